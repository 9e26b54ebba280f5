// What the panel tells the window to draw, and the window's life. The panel posts what comes
// from the line thread; it runs here on the window's thread, and never once the window is gone.
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "window/form1.h"
#include "window/message_box.h"

void Form1::Load() { panel_.Load(); }

void Form1::Unload() { panel_.Unload(); }

void Form1::closeEvent(QCloseEvent *event) {
    Unload();
    event->accept();
}

void Form1::ShowFrequency(const std::string &text) { Label1->setText(QString::fromStdString(text)); }

void Form1::ShowPortPressed(panel::Control port_button, bool pressed) {
    static_cast<QPushButton *>(controls_[port_button])->setChecked(pressed);
}

// The Qt window's message has no icon, whatever it tells.
void Form1::ShowMessage(const std::string &text, const std::string &reason, panel::Severity) {
    ::ShowMessage(this, QString::fromStdString(text), QString::fromStdString(reason));
}

int Form1::SliderValue(panel::Control slider) const { return static_cast<QScrollBar *>(controls_[slider])->value(); }

std::string Form1::Text(panel::Control text_box) const {
    return static_cast<QLineEdit *>(controls_[text_box])->text().toStdString();
}

void Form1::Post(std::function<void()> task) { QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection); }

void Form1::EchoMessage(const std::string &text, const std::string &reason) {
    ::EchoMessage(QString::fromStdString(text), QString::fromStdString(reason));
}
