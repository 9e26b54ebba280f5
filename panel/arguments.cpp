#include "panel/arguments.h"

namespace panel {

namespace {

constexpr const char *kUsage = "usage: dds [-h|--help] [--version]\n";
constexpr int kUsageError = 2;

constexpr const char *kAbout =
    "\n"
    "The control panel of the DDS signal generator module on a serial port: three sliders and\n"
    "two presets set the frequency, four buttons choose the port, COM1 to COM4. At start-up it\n"
    "opens COM1 and programs 100 kHz; closing the window closes the port.\n"
    "\n";

constexpr const char *kLinuxPorts =
    "COM1 to COM4 are the machine's serial ports: built-in ones first, then USB adapters by\n"
    "their sockets. TIRVO_COM1 to TIRVO_COM4 name another device behind a port, or a virtual\n"
    "one: vcd:FILE, sim or sim:FILE.\n";

constexpr const char *kWindowsPorts =
    "COM1 to COM4 are the first four serial ports Windows has, in the order of their numbers.\n"
    "TIRVO_COM1 to TIRVO_COM4 name another port behind a button (set TIRVO_COM1=COM7, or setx\n"
    "to keep it), or a virtual one: vcd:FILE, sim or sim:FILE.\n";

constexpr const char *kClock =
    "DDS_CLOCK gives the module's master clock when it is not 50 MHz, as a frequency\n"
    "(49999.2kHz) or an offset in ppm (-16ppm); the presets' range ends at half of it.\n";

constexpr const char *kLinuxMore =
    "ddsctl(1) drives the module from a shell or a script; the README in /usr/share/doc/dds/\n"
    "tells the rest.\n";

constexpr const char *kWindowsMore =
    "ddsctl drives the module from a command prompt or a script (the \"DDS command line\"\n"
    "shortcut); README.txt beside the program tells the rest.\n";

bool AsksForHelp(const std::string &argument, System system) {
    return argument == "--help" || argument == "-h" || (system == System::kWindows && argument == "/?");
}

}  // namespace

std::string HelpText(System system) {
    const bool windows = system == System::kWindows;
    return std::string(kUsage) + kAbout + (windows ? kWindowsPorts : kLinuxPorts) + kClock +
           (windows ? kWindowsMore : kLinuxMore);
}

std::string LibraryNotBesideTheProgram(const std::string &folder, const std::string &reason) {
    return "DDS cannot start: its port-line library TIRVO.dll is not beside dds.exe in " + folder + " (" + reason +
           ").\n\nUnpack the whole folder of the zip, with TIRVO.dll beside dds.exe, and start dds.exe from there; "
           "or install DDS again.";
}

std::optional<Answer> AnswerArguments(const std::vector<std::string> &arguments, System system) {
    for (const std::string &argument : arguments) {
        if (!AsksForHelp(argument, system) && argument != "--version") {
            return Answer{kUsageError, "", "dds: unknown argument \"" + argument + "\"\n" + kUsage};
        }
    }
    for (const std::string &argument : arguments) {
        if (AsksForHelp(argument, system)) return Answer{0, HelpText(system), ""};
        if (argument == "--version") return Answer{0, std::string("dds ") + DDS_VERSION + "\n", ""};
    }
    return std::nullopt;
}

}  // namespace panel
