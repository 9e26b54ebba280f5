// What the window's events do: each hands its operation to the controller, which stores and
// checks the frequency and sends it on its line thread. The display changes at once; messages
// from the line thread are shown here, on the window's thread, and the lines wait for them; the
// button of the port that each opening opened is shown pressed.
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include "form1.h"
#include "message_box.h"
#include "preset_range.h"

control::Events Form1::ControllerEvents() {
    control::Events events;
    events.show_frequency = [this](const std::string &text) { Label1->setText(QString::fromStdString(text)); };
    events.message = [this](const control::Message &message, const control::Dismiss &dismiss) {
        TellUser(message, dismiss);
    };
    // On the line thread: the buttons follow each opening's result in order, after what the
    // window was asked before it.
    events.port_opened = [this](const control::PortOpening &opening) {
        if (unloading_) return;
        QMetaObject::invokeMethod(
            this, [this, port = opening.opened ? opening.port_name : std::string()] { ShowOpenPort(port); },
            Qt::QueuedConnection);
    };
    return events;
}

// On the line thread. A port that stopped working no longer shows as open, and its message says
// how to get it back.
void Form1::TellUser(const control::Message &message, const control::Dismiss &dismiss) {
    QString text = QString::fromStdString(message.text);
    QPushButton *failed_port = nullptr;
    if (message.kind == control::MessageKind::kPortFailed) {
        failed_port = PortButtonFor(message.port_name);
        // A port's button has the port's name for its caption.
        const QString caption = QString::fromStdString(message.port_name).chopped(1);
        if (failed_port != nullptr) text += QStringLiteral(" Press %1 to open it again.").arg(caption);
    }
    const QString informative = QString::fromStdString(message.reason);
    EchoMessage(text, informative);
    if (unloading_) return;
    QMetaObject::invokeMethod(
        this,
        [this, text, informative, failed_port, dismiss] {
            if (failed_port != nullptr) failed_port->setChecked(false);
            if (!unloading_) ShowMessageBox(this, text, informative);
            dismiss();
        },
        Qt::QueuedConnection);
}

std::array<Form1::PortButtonOf, 4> Form1::PortButtons() const {
    return {{{CommandCOM1, "COM1:"}, {CommandCOM2, "COM2:"}, {CommandCOM3, "COM3:"}, {CommandCOM4, "COM4:"}}};
}

QPushButton *Form1::PortButtonFor(const std::string &port_name) const {
    for (const PortButtonOf &port : PortButtons()) {
        if (port_name == port.port_name) return port.button;
    }
    return nullptr;
}

void Form1::ShowOpenPort(const std::string &port_name) {
    for (const PortButtonOf &port : PortButtons()) port.button->setChecked(port_name == port.port_name);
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

// On a module clock below 48404 kHz the sliders reach past the range too.
void Form1::ApplySliders() {
    if (!controller_.ApplySliders(HScroll1->value(), HScroll2->value(), HScroll3->value())) {
        ShowMessage(this, QString::fromStdString(PresetRefusal(controller_.ClockKhz())));
    }
}

void Form1::ApplyPreset(const QString &text) {
    if (!controller_.ApplyPreset(text.toStdString())) {
        ShowMessage(this, QString::fromStdString(PresetRefusal(controller_.ClockKhz())));
    }
}
