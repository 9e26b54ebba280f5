// The port that -p names: one of COM1 to COM4, or anything that a TIRVO_COMn setting takes, which
// ddsctl then opens as COM1 with TIRVO_COM1 set to it for this run alone.
#pragma once

#include <optional>
#include <string>

namespace ddsctl {

struct PortChoice {
    std::string shown;                   // as the user gave it, for messages: "COM2", "/dev/ttyUSB0"
    std::string port_name;               // what the library opens: "COM2"
    std::optional<std::string> setting;  // TIRVO_COM1's value for this run, for a port not COMn
};

// The forms -p takes, for the help and the refusal of an unknown port.
extern const char *const kPortForms;

// "COM2", "com2" or "COM2:"; a device path ("/dev/ttyUSB0", "./port"); a virtual port, "sim",
// "sim:FILE", "vcd:FILE", each optionally with "@TIME" after its kind; an FTDI adapter in
// bit-bang mode, "ftdi" or "ftdi:..." Nothing for anything else. What follows "sim", "vcd" or
// "ftdi:" is left for the library to check when it opens the port.
std::optional<PortChoice> ChoosePort(const std::string &text);

// Whether a setting names a virtual port or an FTDI adapter in bit-bang mode, not a serial device.
bool IsVirtualPort(const std::string &text);

// The port as ddsctl's answers and messages name it: as the user gave it, and where an FTDI
// adapter in bit-bang mode stands behind it (by -p, or by the TIRVO_COMn setting of the COMn
// given), that too: "COM1 (ftdi:A50285BI, an FTDI adapter in bit-bang mode)"; on Windows, the
// Windows port that COM1 to COM4 stand for where it is another: "COM1 (Windows' COM7)". `setting` is -p's
// setting, `environment_setting` the TIRVO_COMn of the port opened.
std::string PortAsTold(const std::string &shown, const std::optional<std::string> &setting,
                       const char *environment_setting);

// Why -p does not take `text`, with the forms it takes; a device's name without its folder
// ("ttyUSB0") is told its path ("/dev/ttyUSB0").
std::string UnknownPortReason(const std::string &text);

// A choice's setting, where it has one, put in this process's environment as TIRVO_COM1; called
// before any thread starts, as the environment may not change under a thread that reads it.
void ApplyPortSetting(const std::optional<std::string> &setting);

}  // namespace ddsctl
