#include "help_and_version.h"

#include <cstdio>
#include <string_view>

namespace {

constexpr const char *kUsage = "usage: dds [-h|--help] [--version]\n";

constexpr const char *kHelp =
    "\n"
    "The control panel of the DDS signal generator module on a serial port: three sliders and\n"
    "two presets set the frequency, four buttons choose the port, COM1 to COM4. At start-up it\n"
    "opens COM1 and programs 100 kHz; closing the window closes the port.\n"
    "\n"
    "COM1 to COM4 are the machine's serial ports: built-in ones first, then USB adapters by\n"
    "their sockets. TIRVO_COM1 to TIRVO_COM4 name another device behind a port, or a virtual\n"
    "one: vcd:FILE, sim or sim:FILE.\n"
    "DDS_CLOCK gives the module's master clock when it is not 50 MHz, as a frequency\n"
    "(49999.2kHz) or an offset in ppm (-16ppm); the presets' range ends at half of it.\n"
    "ddsctl(1) drives the module from a shell or a script; the README in /usr/share/doc/dds/\n"
    "tells the rest.\n";

constexpr int kUsageError = 2;

bool AsksForHelp(std::string_view argument) { return argument == "--help" || argument == "-h"; }

}  // namespace

std::optional<int> AnswerHelpOrVersion(int argc, char *argv[]) {
    for (int at = 1; at < argc; ++at) {
        const std::string_view argument = argv[at];
        if (!AsksForHelp(argument) && argument != "--version") {
            std::fprintf(stderr, "dds: unknown argument \"%s\"\n%s", argv[at], kUsage);
            return kUsageError;
        }
    }
    for (int at = 1; at < argc; ++at) {
        const std::string_view argument = argv[at];
        if (AsksForHelp(argument)) {
            std::fputs(kUsage, stdout);
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (argument == "--version") {
            std::printf("dds %s\n", DDS_VERSION);
            return 0;
        }
    }
    return std::nullopt;
}
