#include "ddsctl/selftest_command.h"

#include <stdlib.h>

#include <optional>

#include "platform/ports/adapter_identity.h"
#include "selftest/check_report.h"
#include "ddsctl/commands.h"
#include "ddsctl/port_choice.h"
#include "controller/start_up.h"
#include "process/interruption.h"
#include "platform/ports/line_requests.h"
#include "process/output.h"
#include "selftest/port_loopback_lines.h"
#include "platform/ports/port_setting.h"

namespace ddsctl {

namespace {

void SetEnvironment(const std::string &name, const std::optional<std::string> &value) {
#ifdef _WIN32
    _putenv_s(name.c_str(), value ? value->c_str() : "");
#else
    if (value) {
        setenv(name.c_str(), value->c_str(), 1);
    } else {
        unsetenv(name.c_str());
    }
#endif
}

// The port's serial device and its way of setting the lines, where it is a serial device.
std::optional<platform::DeviceSetting> SerialDeviceOf(const Invocation &invocation) {
    const platform::PortLookup lookup = platform::FindPortSetting((invocation.port_name + ":").c_str(), "/");
    if (!lookup.setting || IsVirtualPort(lookup.setting->target)) return std::nullopt;
    platform::DeviceSetting device = platform::ReadDeviceSetting(lookup.setting->target);
    if (!device.refusal.empty()) return std::nullopt;
    return device;
}

// The modem-line patterns again, the port opened with the other way of setting the lines: its
// TIRVO_COMn for that opening alone.
std::optional<selftest::CheckResult> CheckTheOtherWay(instrument::Generator &generator, const Invocation &invocation,
                                                      const std::string &other_target) {
    const std::string variable = "TIRVO_" + invocation.port_name;
    const char *kept = getenv(variable.c_str());
    const std::optional<std::string> previous = kept != nullptr ? std::optional<std::string>(kept) : std::nullopt;
    SetEnvironment(variable, other_target);
    std::optional<selftest::CheckResult> result;
    if (generator.Open(invocation.port_name)) {
        selftest::PortLoopbackLines lines([] { return process::TerminationSignal() != 0; });
        result = selftest::RunCheck(lines, selftest::ModemLinePatterns());
    }
    generator.Close();
    SetEnvironment(variable, previous);
    return result;
}

void WriteReport(const Invocation &invocation, const std::optional<platform::DeviceSetting> &device,
                 const selftest::CheckTelling &telling) {
    process::WriteLine("report of " + invocation.port + ":");
    if (device) {
        process::WriteLine("  device: " + device->device);
        for (const auto &[name, value] : platform::IdentifyAdapter(device->device, "/")) process::WriteLine("  " + name + ": " + value);
    }
    process::WriteLine(std::string("  ddsctl: ") + DDS_VERSION);
    for (const std::string &line : telling.lines) process::WriteLine("  " + line);
}

}  // namespace

int SelftestCommand(instrument::Generator &generator, const Invocation &invocation) {
    process::WriteLine("Take the module off " + invocation.port +
              " first: it would take these line changes as words. Checking the lines through a loopback plug...");
    if (!generator.Open(invocation.port_name)) {
        generator.Close();
        return kPortFailed;
    }
    selftest::PortLoopbackLines lines([] { return process::TerminationSignal() != 0; });
    selftest::CheckOutcome outcome;
    outcome.port = invocation.port;
    outcome.result = selftest::RunCheck(lines, selftest::AllPatterns());
    outcome.kilohertz = control::kStartKilohertz;
    outcome.clock_khz = invocation.clock_khz;
    generator.Close();

    const std::optional<platform::DeviceSetting> device = SerialDeviceOf(invocation);
    if (device && !outcome.result.stopped && process::TerminationSignal() == 0) {
        const platform::LineRequests other = device->requests == platform::LineRequests::kEach
                                                 ? platform::LineRequests::kBoth
                                                 : platform::LineRequests::kEach;
        outcome.way = platform::LineRequestsSetting(device->requests);
        outcome.other_way = platform::LineRequestsSetting(other);
        outcome.other_way_port = device->device + "," + outcome.other_way;
        outcome.other_way_result = CheckTheOtherWay(generator, invocation, outcome.other_way_port);
    }
    const selftest::CheckTelling telling = selftest::TellOutcome(outcome);
    for (const std::string &line : telling.lines) process::WriteLine(line);
    if (invocation.report) WriteReport(invocation, device, telling);
    if (process::TerminationSignal() != 0) return 128 + process::TerminationSignal();
    return process::StatusAfterOutput(telling.status);
}

}  // namespace ddsctl
