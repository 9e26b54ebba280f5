#include "window_win32/help_and_version.h"

#include <windows.h>

#include "panel/arguments.h"
#include "window_win32/text_conversion.h"

namespace win32 {

namespace {

// Windows' line ends.
std::string WithCarriageReturns(const std::string &text) {
    std::string result;
    for (const char c : text) {
        if (c == '\n') result += '\r';
        result += c;
    }
    return result;
}

// A program without a console of its own writes to the one it was started from, if any; false
// where it has nowhere to write.
bool ReachStandard(DWORD which) {
    HANDLE out = GetStdHandle(which);
    if (out != nullptr && out != INVALID_HANDLE_VALUE) return true;
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && GetLastError() != ERROR_ACCESS_DENIED) return false;
    out = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE) return false;
    SetStdHandle(which, out);
    return true;
}

}  // namespace

std::optional<int> AnswerHelpOrVersion(const std::vector<std::wstring> &arguments) {
    std::vector<std::string> words;
    for (std::size_t at = 1; at < arguments.size(); ++at) words.push_back(Utf8(arguments[at]));
    const std::optional<panel::Answer> answer = panel::AnswerArguments(words);
    if (!answer) return std::nullopt;
    if (!answer->output.empty() && ReachStandard(STD_OUTPUT_HANDLE)) {
        WriteStandard(STD_OUTPUT_HANDLE, WithCarriageReturns(answer->output));
    }
    if (!answer->errors.empty()) {
        // Started from Explorer or a shortcut, with no console to tell: a box tells instead.
        if (ReachStandard(STD_ERROR_HANDLE)) {
            WriteStandard(STD_ERROR_HANDLE, WithCarriageReturns(answer->errors));
        } else {
            MessageBoxW(nullptr, Wide(answer->errors).c_str(), L"DDS", MB_OK | MB_ICONERROR);
        }
    }
    return answer->status;
}

}  // namespace win32
