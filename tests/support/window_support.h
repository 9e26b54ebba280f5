// Helpers for the tests that drive the window.
#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QStyle>
#include <utility>

#include "tests/support/fake_device_tree.h"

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

// A message box's text and informative text ("" for none).
using ShownMessage = std::pair<QString, QString>;

// Answers the window's messages by writing "MESSAGE <text>" into the recording, so their place
// among the port-line calls shows, and keeps each with its informative text; ends when this goes.
class MessagesIntoRecording {
public:
    explicit MessagesIntoRecording(const RecordingFile &recording);
    ~MessagesIntoRecording();
    MessagesIntoRecording(const MessagesIntoRecording &) = delete;
    MessagesIntoRecording &operator=(const MessagesIntoRecording &) = delete;

    // Every message answered so far, in order.
    const QList<ShownMessage> &Shown() const { return shown_; }

private:
    QList<ShownMessage> shown_;
};

// While this lives, the port buttons describe their ports from an empty device tree of the
// test's own, so that no test depends on the serial ports of the machine it runs on.
class MachineWithoutSerialPorts {
public:
    MachineWithoutSerialPorts();
    ~MachineWithoutSerialPorts();
    MachineWithoutSerialPorts(const MachineWithoutSerialPorts &) = delete;
    MachineWithoutSerialPorts &operator=(const MachineWithoutSerialPorts &) = delete;

private:
    FakeDeviceTree tree_;
};

}  // namespace testsupport
