// The window's modal message: title "DDS", the text, an OK button and no icon; below the text, in
// smaller type, the informative text where there is one (why: the port-line library's reason).
// Both go to standard error too, as one line; once the program is asked to end, only there.
// Every message of the program goes through here, so a test can answer it instead of a person.
#pragma once

#include <QString>
#include <functional>

class QWidget;

// EchoMessage, then ShowMessageBox.
void ShowMessage(QWidget *parent, const QString &text, const QString &informative = {});

// One line on standard error, where a desktop session keeps it and a terminal shows it: "DDS: ",
// the text, then the informative text as control::MessageLine joins them. Safe on any thread.
void EchoMessage(const QString &text, const QString &informative = {});

// The modal box alone, on the window's thread; returns when it is dismissed.
void ShowMessageBox(QWidget *parent, const QString &text, const QString &informative = {});

// Replaces the modal box with `answer` (nullptr brings the box back); `informative` is "" for a
// box without an informative text.
using MessageAnswer = std::function<void(const QString &text, const QString &informative)>;
void AnswerMessagesWith(MessageAnswer answer);
