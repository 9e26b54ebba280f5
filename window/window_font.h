// The one font of the window; every control uses it.
#pragma once

#include <QFont>
#include <QString>
#include <vector>

// A caption that has to be read whole in a control of a fixed width, in logical pixels.
struct FixedCaption {
    QString text;
    int width;
};

// "MS Sans Serif", 8.25 points, bold, where the system has it. Elsewhere the system's plain
// sans-serif face of that size and weight, narrowed as far as needed for every caption to fit
// its width: the window's sizes are made for the narrower original face.
QFont WindowFont(const std::vector<FixedCaption> &captions);
