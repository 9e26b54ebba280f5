// The window's modal message: title "DDS", the text, an OK button and no icon. The text goes to
// standard error too; once the program is asked to end, only there.
// Every message of the program goes through here, so a test can answer it instead of a person.
#pragma once

#include <QString>
#include <functional>

class QWidget;

// EchoMessage, then ShowMessageBox.
void ShowMessage(QWidget *parent, const QString &text);

// The text on standard error, where a desktop session keeps it and a terminal shows it. Safe on
// any thread.
void EchoMessage(const QString &text);

// The modal box alone, on the window's thread; returns when it is dismissed.
void ShowMessageBox(QWidget *parent, const QString &text);

// Replaces the modal box with `answer` (nullptr brings the box back).
using MessageAnswer = std::function<void(const QString &text)>;
void AnswerMessagesWith(MessageAnswer answer);
