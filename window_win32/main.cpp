#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "form1.h"
#include "help_and_version.h"

namespace {

std::vector<std::wstring> Arguments() {
    std::vector<std::wstring> arguments;
    int count = 0;
    if (wchar_t **words = CommandLineToArgvW(GetCommandLineW(), &count)) {
        arguments.assign(words, words + count);
        LocalFree(words);
    }
    return arguments;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show_command) {
    if (const std::optional<int> status = win32::AnswerHelpOrVersion(Arguments())) return *status;

    // The controls in the system's current look (the manifest asks for it).
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    win32::Form1 form(instance);
    if (form.handle() == nullptr) return 1;
    form.Load(show_command);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (form.TakeDialogKey(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
