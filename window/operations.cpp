// What the window's events do: each hands its operation to the controller, which stores and
// checks the frequency and sends it on its line thread. The display changes at once; messages
// from the line thread are shown here, on the window's thread, and the lines wait for them.
#include <QCloseEvent>
#include <QLabel>
#include <QScrollBar>

#include "form1.h"
#include "message_box.h"
#include "preset_range.h"

control::Events Form1::ControllerEvents() {
    control::Events events;
    events.show_frequency = [this](const std::string &text) { Label1->setText(QString::fromStdString(text)); };
    events.message = [this](const std::string &text, const control::Dismiss &dismiss) { TellUser(text, dismiss); };
    return events;
}

// On the line thread.
void Form1::TellUser(const std::string &text, const control::Dismiss &dismiss) {
    const QString message = QString::fromStdString(text);
    EchoMessage(message);
    if (unloading_) return;
    QMetaObject::invokeMethod(
        this,
        [this, message, dismiss] {
            if (!unloading_) ShowMessageBox(this, message);
            dismiss();
        },
        Qt::QueuedConnection);
}

void Form1::Load() { controller_.Load(); }

void Form1::SelectPort(const char *port_name) { controller_.SelectPort(port_name); }

void Form1::Unload() {
    if (unloading_.exchange(true)) return;
    controller_.Unload();
}

void Form1::closeEvent(QCloseEvent *event) {
    Unload();
    event->accept();
}

void Form1::ApplySliders() { controller_.ApplySliders(HScroll1->value(), HScroll2->value(), HScroll3->value()); }

void Form1::ApplyPreset(const QString &text) {
    if (!controller_.ApplyPreset(text.toStdString())) ShowMessage(this, QString::fromLatin1(kPresetRefusal));
}
