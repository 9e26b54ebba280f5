// The control window: three sliders, two presets with their buttons, the frequency display and
// the four port buttons. Each control event calls one operation of the window, nothing more.
#pragma once

#include <QWidget>

class QCloseEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

class Form1 : public QWidget {
    Q_OBJECT

public:
    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    // The window's life (lifecycle.cpp).
    void Load();
    void Unload();
    void SelectPort(const char *port_name);

    // Frequency entry and display (frequency_entry.cpp).
    void ApplySliders();
    void ApplyPreset(const QString &text);

    // The frequency in kHz that was last programmed.
    double Frequency = 100;

    QScrollBar *HScroll1;
    QLabel *Label1;
    QPushButton *CommandFreq1;
    QLineEdit *Text1;
    QPushButton *CommandFreq2;
    QLineEdit *Text2;
    QPushButton *CommandCOM1;
    QPushButton *CommandCOM2;
    QPushButton *CommandCOM3;
    QPushButton *CommandCOM4;
    QScrollBar *HScroll2;
    QLabel *Label2;
    QLabel *Label3;
    QScrollBar *HScroll3;
    QLabel *Label4;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool unloaded_ = false;
};
