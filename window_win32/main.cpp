#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "panel/arguments.h"
#include "window_win32/form1.h"
#include "window_win32/help_and_version.h"
#include "window_win32/message_box.h"
#include "controller/module_clock.h"
#include "process/standard_descriptors.h"
#include "platform/windows_text.h"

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

// The folder the program runs from, without its closing backslash.
std::wstring ProgramFolder() {
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path.substr(0, path.find_last_of(L"\\/"));
}

// The port-line library, found as the binding looks for it: beside the program or in the
// system's folders. Without it one box says what to do, and the program ends before its window.
bool LibraryIsThere() {
    // Left loaded: the binding takes the same library at its first call.
    if (LoadLibraryExW(L"TIRVO.dll", nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS) != nullptr) return true;
    const std::string reason = platform::ErrorText(GetLastError());
    win32::ShowMessage(nullptr, panel::LibraryNotBesideTheProgram(platform::Utf8(ProgramFolder()), reason));
    return false;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show_command) {
    // Before the port-line library opens a virtual port's file as a descriptor of its own.
    if (!process::OpenStandardDescriptors()) return 1;
    if (const std::optional<int> status = win32::AnswerHelpOrVersion(Arguments())) return *status;

    if (!LibraryIsThere()) return 1;

    // The controls in the system's current look (the manifest asks for it).
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    const control::ClockReading clock = control::ClockFromSetting(std::getenv(control::kClockSetting));
    if (!clock.ok()) {
        // Refused before the window opens: nothing is sent on a clock the module cannot have.
        win32::ShowMessage(nullptr, clock.refusal);
        return 2;
    }

    win32::Form1 form(instance, clock.kilohertz);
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
