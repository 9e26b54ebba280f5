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
    form.Load();
    form.show();
    CloseOnTerminationSignals(&form);
    return application.exec();
}
