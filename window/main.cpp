#include "application.h"
#include "close_on_signal.h"
#include "form1.h"
#include "help_and_version.h"

int main(int argc, char *argv[]) {
    if (const std::optional<int> status = AnswerHelpOrVersion(argc, argv)) return *status;
    CatchTerminationSignals();
    Application application(argc, argv);

    Form1 form;
    CloseOnTerminationSignals(&form);
    form.Load();
    form.show();
    return application.exec();
}
