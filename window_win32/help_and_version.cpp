#include "help_and_version.h"

#include <windows.h>

#include "text_conversion.h"

namespace win32 {

namespace {

constexpr const char *kHelp =
    "usage: dds [-h|--help] [--version]\r\n"
    "\r\n"
    "The control panel of the DDS signal generator module on a serial port: three sliders and\r\n"
    "two presets set the frequency, four buttons choose the port, COM1 to COM4. At start-up it\r\n"
    "opens COM1 and programs 100 kHz; closing the window closes the port.\r\n"
    "\r\n"
    "COM1 to COM4 are the first four serial ports Windows has, in the order of their numbers.\r\n"
    "TIRVO_COM1 to TIRVO_COM4 name another port behind a button (COM7), or a virtual one:\r\n"
    "vcd:FILE, sim or sim:FILE.\r\n"
    "ddsctl drives the module from a command prompt or a script; the README beside the program\r\n"
    "tells the rest.\r\n";

// A program without a console of its own writes to the one it was started from, if any.
void Write(const std::string &text) {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if ((out == nullptr || out == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        SetStdHandle(STD_OUTPUT_HANDLE, CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                                                    OPEN_EXISTING, 0, nullptr));
    }
    WriteStandard(STD_OUTPUT_HANDLE, text);
}

}  // namespace

std::optional<int> AnswerHelpOrVersion(const std::vector<std::wstring> &arguments) {
    for (std::size_t at = 1; at < arguments.size(); ++at) {
        if (arguments[at] == L"--help" || arguments[at] == L"-h" || arguments[at] == L"/?") {
            Write(kHelp);
            return 0;
        }
        if (arguments[at] == L"--version") {
            Write(std::string("dds ") + DDS_VERSION + "\r\n");
            return 0;
        }
    }
    return std::nullopt;
}

}  // namespace win32
