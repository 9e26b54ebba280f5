#include "application.h"
#include "close_on_signal.h"
#include "form1.h"
#include "message_box.h"
#include "portlines.h"

int main(int argc, char *argv[]) {
    CatchTerminationSignals();
    Application application(argc, argv);
    portlines::SetMissingReport(
        [](const std::string &message) { ShowMessage(nullptr, QString::fromStdString(message)); });

    Form1 form;
    CloseOnTerminationSignals(&form);
    form.Load();
    // Asked to end while a start-up message was open: the window is never shown.
    if (TerminationRequested()) {
        form.close();
        return 0;
    }
    form.show();
    return application.exec();
}
