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
    // Also on standard error, where a desktop session keeps it and a terminal shows it.
    std::fprintf(stderr, "DDS: %s\n", text.toLocal8Bit().constData());
    if (TerminationRequested()) return;
    if (Answer()) {
        Answer()(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("DDS"), text, QMessageBox::Ok, parent);
    box.exec();
}

void AnswerMessagesWith(MessageAnswer answer) { Answer() = std::move(answer); }
