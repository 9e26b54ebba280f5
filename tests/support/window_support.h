// Helpers for the tests that drive the window.
#pragma once

#include <QPoint>
#include <QStyle>

class Form1;
class QScrollBar;

namespace testsupport {

class RecordingFile;

// The middle of a part of a scroll bar (an arrow, the track on either side of the thumb, the
// thumb) where the window's style draws it now.
QPoint CentreOf(const QScrollBar *bar, QStyle::SubControl part);

// Runs the window's event loop until its lines are idle: what the window has asked for has
// reached the port-line library, and every message the lines asked for has been shown. False if
// that takes more than 20 s.
bool WaitForLines(const Form1 &form);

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
