// Helpers for the tests that drive the window.
#pragma once

#include <QPoint>
#include <QStyle>

class QScrollBar;

namespace testsupport {

class RecordingFile;

// The middle of a part of a scroll bar (an arrow, the track on either side of the thumb, the
// thumb) where the window's style draws it now.
QPoint CentreOf(const QScrollBar *bar, QStyle::SubControl part);

// Answers the window's messages by writing "MESSAGE <text>" into the recording, so their place
// among the port-line calls shows; ends when this goes.
class MessagesIntoRecording {
public:
    explicit MessagesIntoRecording(const RecordingFile &recording);
    ~MessagesIntoRecording();
    MessagesIntoRecording(const MessagesIntoRecording &) = delete;
    MessagesIntoRecording &operator=(const MessagesIntoRecording &) = delete;
};

}  // namespace testsupport
