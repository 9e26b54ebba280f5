#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "form1.h"
#include "help_and_version.h"
#include "message_box.h"
#include "module_clock.h"
#include "standard_descriptors.h"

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
    // Before the port-line library opens a virtual port's file as a descriptor of its own.
    if (!process::OpenStandardDescriptors()) return 1;
    if (const std::optional<int> status = win32::AnswerHelpOrVersion(Arguments())) return *status;

    // The controls in the system's current look (the manifest asks for it).
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    const ClockReading clock = ClockFromSetting(std::getenv(kClockSetting));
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
