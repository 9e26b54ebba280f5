#include "tests/support/window_support.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <chrono>
#include <fstream>

#include "tests/support/call_log.h"
#include "window/form1.h"
#include "window/message_box.h"
#include "window/port_button_description.h"

namespace testsupport {

QPoint CentreOf(const QScrollBar *bar, QStyle::SubControl part) {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    option.state |= QStyle::State_Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar).center();
}

bool WaitForLines(const Form1 &form) {
    using namespace std::chrono_literals;
    const auto give_up = std::chrono::steady_clock::now() + 20s;
    while (!form.controller().WaitUntilIdle(1ms)) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        QCoreApplication::processEvents();
    }
    // What the line thread posted last, before it fell idle.
    QCoreApplication::processEvents();
    return true;
}

MessagesIntoRecording::MessagesIntoRecording(const RecordingFile &recording) {
    AnswerMessagesWith([this, path = recording.path()](const QString &text, const QString &informative) {
        std::ofstream(path, std::ios::app) << "MESSAGE " << text.toStdString() << "\n";
        shown_.append({text, informative});
    });
}

MessagesIntoRecording::~MessagesIntoRecording() { AnswerMessagesWith(nullptr); }

MachineWithoutSerialPorts::MachineWithoutSerialPorts() { SetDeviceTreeRoot(tree_.root()); }

MachineWithoutSerialPorts::~MachineWithoutSerialPorts() { SetDeviceTreeRoot("/"); }

}  // namespace testsupport
