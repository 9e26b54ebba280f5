// The two options of dds: --help (or -h) and --version print and end the program before any
// window or port is opened. Everything else on the command line is left to Qt.
#pragma once

#include <optional>

// The exit status when the command line asks for the help or the version, which is then printed.
std::optional<int> AnswerHelpOrVersion(int argc, char *argv[]);
