// The program's application object: a failure thrown by an event handler is shown to the user
// and the program goes on, instead of the exception unwinding through the event loop.
#pragma once

#include <QApplication>

class Application : public QApplication {
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
