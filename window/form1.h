// The control window in Qt: three sliders, two presets with their buttons, the frequency display
// and the four port buttons, made from the panel's table of controls. The window draws what the
// panel tells it and hands every user action to the panel (panel/), which decides what follows;
// it never waits on the lines. The button of the port the last opening opened shows pressed.
#pragma once

#include <QWidget>
#include <array>
#include <string>

#include "controller/module_clock.h"
#include "panel/panel.h"
#include "window/port_button.h"

class QCloseEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

class Form1 : public QWidget, private panel::View {
    Q_OBJECT

public:
    // `clock_khz`: the module's master clock (DDS_CLOCK), which the frequencies' range follows.
    explicit Form1(QWidget *parent = nullptr, double clock_khz = control::kNominalClockKhz);
    ~Form1() override;

    // The window's life: Load opens COM1 and programs 100 kHz, Unload closes the port.
    void Load();
    void Unload();

    // The frequency in kHz last stored; the lines carry it as soon as they are free.
    double Frequency() const { return panel_.controller().Frequency(); }
    const control::Controller &controller() const { return panel_.controller(); }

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
    // panel::View
    void ShowFrequency(const std::string &text) override;
    void ShowPortPressed(panel::Control port_button, bool pressed) override;
    void ShowMessage(const std::string &text, const std::string &reason, panel::Severity severity) override;
    int SliderValue(panel::Control slider) const override;
    std::string Text(panel::Control text_box) const override;
    void Post(std::function<void()> task) override;
    void EchoMessage(const std::string &text, const std::string &reason) override;

    std::array<QWidget *, panel::kControlCount> controls_;
    // Last, so that the line thread has ended before the controls go.
    panel::Panel panel_;
};
