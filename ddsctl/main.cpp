// ddsctl: the DDS signal generator module from a shell or a script.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "generator.h"
#include "interruption.h"
#include "port_choice.h"

namespace {

std::string port;  // the port that messages of the port-line calls are about

void TellOnStandardError(const std::string &message) { std::fprintf(stderr, "ddsctl: %s\n", message.c_str()); }

void TellAboutThePort(const std::string &message) { TellOnStandardError(port + ": " + message); }

}  // namespace

int main(int argc, char *argv[]) {
    ddsctl::HoldBackTerminationSignals();
    const auto read =
        ddsctl::ReadCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::getenv(kClockSetting));
    if (const auto *refusal = std::get_if<ddsctl::Refusal>(&read)) {
        TellOnStandardError(refusal->message);
        if (refusal->with_usage) std::fputs(ddsctl::kUsage, stderr);
        return ddsctl::kRefused;
    }
    const ddsctl::Invocation &invocation = std::get<ddsctl::Invocation>(read);
    if (invocation.action == ddsctl::Action::kHelp) {
        std::printf("%s\n%s", ddsctl::kUsage, ddsctl::kHelp);
        return ddsctl::kDone;
    }
    if (invocation.action == ddsctl::Action::kVersion) {
        std::printf("ddsctl %s\n", DDS_VERSION);
        return ddsctl::kDone;
    }
    if (invocation.action == ddsctl::Action::kCalibrate) return ddsctl::CalibrateCommand(invocation);
    port = invocation.port;
    ddsctl::ApplyPortSetting(invocation.port_setting);
    ddsctl::Generator generator(TellAboutThePort, invocation.clock_khz);
    return ddsctl::Perform(generator, invocation, isatty(STDOUT_FILENO) != 0, STDIN_FILENO);
}
