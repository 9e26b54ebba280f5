#include "window_support.h"

#include <QScrollBar>
#include <QStyleOptionSlider>
#include <fstream>

#include "call_log.h"
#include "message_box.h"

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

MessagesIntoRecording::MessagesIntoRecording(const RecordingFile &recording) {
    AnswerMessagesWith([path = recording.path()](const QString &text) {
        std::ofstream(path, std::ios::app) << "MESSAGE " << text.toStdString() << "\n";
    });
}

MessagesIntoRecording::~MessagesIntoRecording() { AnswerMessagesWith(nullptr); }

}  // namespace testsupport
