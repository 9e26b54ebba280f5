// dds --help and --version, and the refusal of any other argument, as the panel answers them
// (panel/arguments.h): printed before any window or port is opened.
#pragma once

#include <optional>

// The exit status when the program is to end before its window: 0 after printing the help or the
// version, 2 after refusing an argument on standard error.
std::optional<int> AnswerHelpOrVersion(int argc, char *argv[]);
