// ddsctl: the DDS signal generator module from a shell or a script.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ddsctl/command_line.h"
#include "ddsctl/commands.h"
#include "instrument/generator.h"
#include "process/interruption.h"
#include "controller/module_clock.h"
#include "process/output.h"
#include "ddsctl/port_choice.h"
#include "process/standard_descriptors.h"

int main(int argc, char *argv[]) {
    // Before any descriptor of the program's own: the signals' included.
    if (!process::OpenStandardDescriptors()) return ddsctl::kPortFailed;
    process::HoldBackTerminationSignals();
    process::PrepareStandardOutput();
    const auto read =
        ddsctl::ReadCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::getenv(control::kClockSetting));
    if (const auto *refusal = std::get_if<ddsctl::Refusal>(&read)) {
        process::WriteErrorLine("ddsctl: " + refusal->message);
        if (refusal->with_usage) process::WriteAll(STDERR_FILENO, ddsctl::kUsage);
        return ddsctl::kRefused;
    }
    ddsctl::Invocation invocation = std::get<ddsctl::Invocation>(read);
    if (invocation.action == ddsctl::Action::kHelp) {
        process::WriteAll(STDOUT_FILENO, std::string(ddsctl::kUsage) + "\n" + ddsctl::kHelp);
        return process::StatusAfterOutput(ddsctl::kDone);
    }
    if (invocation.action == ddsctl::Action::kVersion) {
        process::WriteLine(std::string("ddsctl ") + DDS_VERSION);
        return process::StatusAfterOutput(ddsctl::kDone);
    }
    if (invocation.action == ddsctl::Action::kCalibrate) {
        return process::StatusAfterOutput(ddsctl::CalibrateCommand(invocation));
    }
    invocation.port = ddsctl::PortAsTold(invocation.port, invocation.port_setting,
                                         std::getenv(("TIRVO_" + invocation.port_name).c_str()));
    // Before the port-line library is loaded and before any thread starts.
    ddsctl::ApplyPortSetting(invocation.port_setting);
    // The port's messages on standard error, one line each, naming the port as it was given.
    instrument::Generator generator(
        [&invocation](const std::string &message) {
            process::WriteErrorLine("ddsctl: " + invocation.port + ": " + message);
        },
        invocation.clock_khz, invocation.port);
    return ddsctl::Perform(generator, invocation, isatty(STDOUT_FILENO) != 0, STDIN_FILENO);
}
