#include "application.h"
#include "close_on_signal.h"
#include "form1.h"

int main(int argc, char *argv[]) {
    CatchTerminationSignals();
    Application application(argc, argv);

    Form1 form;
    CloseOnTerminationSignals(&form);
    form.Load();
    form.show();
    return application.exec();
}
