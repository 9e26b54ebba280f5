// ddsctl: the DDS signal generator module from a shell or a script.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "generator.h"
#include "interruption.h"
#include "module_clock.h"
#include "output.h"
#include "port_choice.h"
#include "standard_descriptors.h"

int main(int argc, char *argv[]) {
    // Before any descriptor of the program's own: the signals' included.
    if (!process::OpenStandardDescriptors()) return ddsctl::kPortFailed;
    ddsctl::HoldBackTerminationSignals();
    ddsctl::PrepareStandardOutput();
    const auto read =
        ddsctl::ReadCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::getenv(control::kClockSetting));
    if (const auto *refusal = std::get_if<ddsctl::Refusal>(&read)) {
        ddsctl::WriteErrorLine("ddsctl: " + refusal->message);
        if (refusal->with_usage) ddsctl::WriteAll(STDERR_FILENO, ddsctl::kUsage);
        return ddsctl::kRefused;
    }
    ddsctl::Invocation invocation = std::get<ddsctl::Invocation>(read);
    if (invocation.action == ddsctl::Action::kHelp) {
        ddsctl::WriteAll(STDOUT_FILENO, std::string(ddsctl::kUsage) + "\n" + ddsctl::kHelp);
        return ddsctl::StatusAfterOutput(ddsctl::kDone);
    }
    if (invocation.action == ddsctl::Action::kVersion) {
        ddsctl::WriteLine(std::string("ddsctl ") + DDS_VERSION);
        return ddsctl::StatusAfterOutput(ddsctl::kDone);
    }
    if (invocation.action == ddsctl::Action::kCalibrate) {
        return ddsctl::StatusAfterOutput(ddsctl::CalibrateCommand(invocation));
    }
    invocation.port = ddsctl::PortAsTold(invocation.port, invocation.port_setting,
                                         std::getenv(("TIRVO_" + invocation.port_name).c_str()));
    // Before the port-line library is loaded and before any thread starts.
    ddsctl::ApplyPortSetting(invocation.port_setting);
    // The port's messages on standard error, one line each, naming the port as it was given.
    ddsctl::Generator generator(
        [&invocation](const std::string &message) {
            ddsctl::WriteErrorLine("ddsctl: " + invocation.port + ": " + message);
        },
        invocation.clock_khz, invocation.port);
    return ddsctl::Perform(generator, invocation, isatty(STDOUT_FILENO) != 0, STDIN_FILENO);
}
