// The control window: three sliders, two presets with their buttons, the frequency display and
// the four port buttons. Each control event calls one operation of the window, which hands it to
// the controller; the window shows what the controller tells it and never waits on the lines. The
// button of the port the last opening opened shows pressed.
#pragma once

#include <QWidget>
#include <array>
#include <atomic>
#include <string>

#include "controller.h"
#include "port_button.h"

class QCloseEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

class Form1 : public QWidget {
    Q_OBJECT

public:
    // `clock_khz`: the module's master clock (DDS_CLOCK), which the frequencies' range follows.
    explicit Form1(QWidget *parent = nullptr, double clock_khz = kNominalClockKhz);
    ~Form1() override;

    // The window's life and frequency entry (operations.cpp).
    void Load();
    void Unload();
    void SelectPort(const char *port_name);
    void ApplySliders();
    void ApplyPreset(const QString &text);

    // The frequency in kHz last stored; the lines carry it as soon as they are free.
    double Frequency() const { return controller_.Frequency(); }
    const control::Controller &controller() const { return controller_; }

    QScrollBar *HScroll1;
    QLabel *Label1;
    QPushButton *CommandFreq1;
    QLineEdit *Text1;
    QPushButton *CommandFreq2;
    QLineEdit *Text2;
    PortButton *CommandCOM1;
    PortButton *CommandCOM2;
    PortButton *CommandCOM3;
    PortButton *CommandCOM4;
    QScrollBar *HScroll2;
    QLabel *Label2;
    QLabel *Label3;
    QScrollBar *HScroll3;
    QLabel *Label4;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct PortButtonOf {
        PortButton *button;
        const char *port_name;  // "COM1:"
    };
    std::array<PortButtonOf, 4> PortButtons() const;
    QPushButton *PortButtonFor(const std::string &port_name) const;

    control::Events ControllerEvents();
    void TellUser(const control::Message &message, const control::Dismiss &dismiss);
    // The button of `port_name` checked, the others not; none for "".
    void ShowOpenPort(const std::string &port_name);

    std::atomic<bool> unloading_ = false;
    // Last, so that the line thread has ended before the controls go.
    control::Controller controller_;
};
