// A command run through the shell, for the tests that look at what other tools say.
#pragma once

#include <string>

namespace testsupport {

struct CommandOutput {
    int status = -1;     // the exit status; -1 when the command did not end normally
    std::string output;  // standard output and standard error together
};

CommandOutput RunCommand(const std::string &command);

// The text in single quotes for the shell, whatever it holds.
std::string ShellQuoted(const std::string &text);

}  // namespace testsupport
