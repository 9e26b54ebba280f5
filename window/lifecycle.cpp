// The window's life: opening the port and programming the synthesizer at start-up, moving to
// another port, and closing the port when the window closes.
#include "driver.h"
#include "form1.h"
#include "message_box.h"
#include "portlines.h"

namespace {

void OpenAndClearLines(QWidget *window, const char *port_name) {
    if (portlines::OPENCOM(port_name) == 0) ShowMessage(window, QStringLiteral("COM Interface Error"));
    portlines::DTR(0);
    portlines::RTS(0);
    portlines::TXD(0);
}

}  // namespace

void Form1::Load() {
    OpenAndClearLines(this, "COM1:");
    Frequency = 100;
    synth::InitSynthesizer(100);
}

void Form1::SelectPort(const char *port_name) {
    portlines::CLOSECOM();
    OpenAndClearLines(this, port_name);
    synth::InitSynthesizer(Frequency);
}

void Form1::Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    portlines::CLOSECOM();
}
