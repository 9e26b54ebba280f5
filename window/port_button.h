// A port button: checkable, and checked while its port is the one open, so that it looks pressed
// and a screen reader says so. A click asks for the opening but leaves the checked state alone;
// the window sets it from the opening's result.
#pragma once

#include <QPushButton>

class PortButton : public QPushButton {
public:
    PortButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent) { setCheckable(true); }

protected:
    void nextCheckState() override {}
};
