#include "message_box.h"

#include <QMessageBox>
#include <cstdio>

#include "close_on_signal.h"

namespace {

MessageAnswer &Answer() {
    static MessageAnswer answer;
    return answer;
}

}  // namespace

void ShowMessage(QWidget *parent, const QString &text) {
    EchoMessage(text);
    ShowMessageBox(parent, text);
}

void EchoMessage(const QString &text) { std::fprintf(stderr, "DDS: %s\n", text.toLocal8Bit().constData()); }

void ShowMessageBox(QWidget *parent, const QString &text) {
    if (TerminationRequested()) return;
    if (Answer()) {
        Answer()(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("DDS"), text, QMessageBox::Ok, parent);
    box.exec();
}

void AnswerMessagesWith(MessageAnswer answer) { Answer() = std::move(answer); }
