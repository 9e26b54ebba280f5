#include "window/application.h"

#include <exception>

#include "window/message_box.h"

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("DDS"));
    // Names the desktop entry dds.desktop, by which the desktop finds the program's name and icon.
    setDesktopFileName(QStringLiteral("dds"));
}

bool Application::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &failure) {
        ShowMessage(nullptr, QString::fromUtf8(failure.what()));
    } catch (...) {
        ShowMessage(nullptr, QStringLiteral("An unexpected error occurred."));
    }
    return false;
}
