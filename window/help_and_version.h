// The two options of dds: --help (or -h) and --version print and end the program before any
// window or port is opened. dds takes no other argument, Qt's own included (its settings have
// environment variables, such as QT_QPA_PLATFORM): any other is refused with the usage, before
// any window or port too, so that a mistyped option never opens COM1 and resets the module.
#pragma once

#include <optional>

// The exit status when the program is to end before its window: 0 after printing the help or the
// version, 2 after refusing an argument on standard error.
std::optional<int> AnswerHelpOrVersion(int argc, char *argv[]);
