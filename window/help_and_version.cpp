#include "window/help_and_version.h"

#include <cstdio>
#include <string>
#include <vector>

#include "panel/arguments.h"

std::optional<int> AnswerHelpOrVersion(int argc, char *argv[]) {
    const std::optional<panel::Answer> answer = panel::AnswerArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!answer) return std::nullopt;
    std::fputs(answer->output.c_str(), stdout);
    std::fputs(answer->errors.c_str(), stderr);
    return answer->status;
}
