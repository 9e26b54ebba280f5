#include "application.h"
#include "close_on_signal.h"
#include "form1.h"
#include "help_and_version.h"
#include "standard_descriptors.h"

int main(int argc, char *argv[]) {
    // Before the signal socket and Qt make descriptors of their own.
    if (!process::OpenStandardDescriptors()) return 1;
    if (const std::optional<int> status = AnswerHelpOrVersion(argc, argv)) return *status;
    CatchTerminationSignals();
    Application application(argc, argv);

    Form1 form;
    CloseOnTerminationSignals(&form);
    form.Load();
    form.show();
    return application.exec();
}
