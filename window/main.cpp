#include <cstdio>
#include <cstdlib>

#include "window/application.h"
#include "window/close_on_signal.h"
#include "window/form1.h"
#include "window/help_and_version.h"
#include "window/message_box.h"
#include "controller/module_clock.h"
#include "window/platform_start.h"
#include "process/standard_descriptors.h"

namespace {

bool Set(const char *variable) {
    const char *value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// Where no platform is named (QT_QPA_PLATFORM) and no desktop's display either, Qt could only
// fail, and with a page of text about its plugins: one line says what is missing instead.
bool HasADisplay() { return Set("QT_QPA_PLATFORM") || Set("DISPLAY") || Set("WAYLAND_DISPLAY"); }

}  // namespace

int main(int argc, char *argv[]) {
    // Before the signal socket and Qt make descriptors of their own.
    if (!process::OpenStandardDescriptors()) return 1;
    if (const std::optional<int> status = AnswerHelpOrVersion(argc, argv)) return *status;
    if (!HasADisplay()) {
        std::fputs("dds: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set): start it "
                   "on the desktop, or use ddsctl in a terminal\n",
                   stderr);
        return 1;
    }
    CatchTerminationSignals();
    HoldPlatformMessagesUntilStarted();
    Application application(argc, argv);
    StartedOnThePlatform();
    const control::ClockReading clock = control::ClockFromSetting(std::getenv(control::kClockSetting));
    if (!clock.ok()) {
        // Refused before the window opens: nothing is sent on a clock the module cannot have. A
        // termination signal closes the message as it would the window's.
        QWidget never_shown;
        CloseOnTerminationSignals(&never_shown);
        ShowMessage(nullptr, QString::fromStdString(clock.refusal));
        return 2;
    }

    Form1 form(nullptr, clock.kilohertz);
    CloseOnTerminationSignals(&form);
    form.Load();
    form.show();
    return application.exec();
}
