#include <cstdlib>

#include "application.h"
#include "close_on_signal.h"
#include "form1.h"
#include "help_and_version.h"
#include "message_box.h"
#include "module_clock.h"
#include "standard_descriptors.h"

int main(int argc, char *argv[]) {
    // Before the signal socket and Qt make descriptors of their own.
    if (!process::OpenStandardDescriptors()) return 1;
    if (const std::optional<int> status = AnswerHelpOrVersion(argc, argv)) return *status;
    CatchTerminationSignals();
    Application application(argc, argv);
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
