// The program's arguments: --help (or -h, and /? on Windows) and --version print and end the
// program before any window or port is opened. dds takes no other argument, a window system's
// own included (their settings have environment variables, such as QT_QPA_PLATFORM): any other
// is refused with the usage and exit status 2, before any window or port too, so that a mistyped
// option never opens COM1 and resets the module.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace panel {

// Each system's help speaks of its own ports, settings and documents.
enum class System { kLinux, kWindows };

#ifdef _WIN32
inline constexpr System kThisSystem = System::kWindows;
#else
inline constexpr System kThisSystem = System::kLinux;
#endif

// What the program prints before it ends, with "\n" for each line end, and its exit status.
struct Answer {
    int status = 0;
    std::string output;  // for standard output
    std::string errors;  // for standard error
};

// The answer where the program is to end before its window; nothing where it goes on.
// `arguments` without the program's own name, in UTF-8.
std::optional<Answer> AnswerArguments(const std::vector<std::string> &arguments, System system = kThisSystem);

// The usage line and the help that follows it.
std::string HelpText(System system = kThisSystem);

// What the program says, alone, when the port-line library is not beside it on Windows (started
// from inside a zip, say), where `reason` is Windows' word for it and `folder` the program's own.
std::string LibraryNotBesideTheProgram(const std::string &folder, const std::string &reason);

}  // namespace panel
