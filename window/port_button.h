// A port button: checkable, and checked while its port is the one open, so that it looks pressed
// and a screen reader says so. Every way of pressing it (the mouse, Space, an assistive tool's
// "Press" or "Toggle") asks for the opening through `clicked` and leaves the checked state alone;
// only the window sets it (setChecked), from each opening's result.
#pragma once

#include <QPushButton>

class PortButton : public QPushButton {
    Q_OBJECT

public:
    PortButton(const QString &caption, QWidget *parent);

protected:
    void nextCheckState() override {}
};
