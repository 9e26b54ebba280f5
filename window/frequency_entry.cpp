// Frequency entry and display: the sum of the three sliders or the number of a preset text
// becomes the window's frequency, is shown in Label1 and is sent to the synthesizer.
#include <QLabel>
#include <QScrollBar>

#include "driver.h"
#include "form1.h"
#include "message_box.h"
#include "number_text.h"
#include "preset_range.h"

namespace {

// The common end of both ways: the stored value is shown, then sent.
void ShowAndSend(Form1 &window) {
    window.Label1->setText(QString::fromStdString(NumberText(window.Frequency)) + QStringLiteral(" kHz"));
    synth::SetFrequency(window.Frequency);
}

}  // namespace

void Form1::ApplySliders() {
    const int coarse_and_medium = HScroll1->value() + HScroll2->value();
    Frequency = static_cast<double>(coarse_and_medium) + static_cast<double>(HScroll3->value()) / 1000;
    ShowAndSend(*this);
}

void Form1::ApplyPreset(const QString &text) {
    const double kilohertz = LeadingNumber(text.toStdString());
    if (!PresetInRange(kilohertz)) {
        // Refused before it is stored: the window keeps showing what was sent last.
        ShowMessage(this, QStringLiteral("The frequency must be from 0 kHz up to, but not including, 25000 kHz."));
        return;
    }
    Frequency = kilohertz;
    ShowAndSend(*this);
}
