#include "message_box.h"

#include <QMessageBox>

namespace {

MessageAnswer &Answer() {
    static MessageAnswer answer;
    return answer;
}

}  // namespace

void ShowMessage(QWidget *parent, const QString &text) {
    if (Answer()) {
        Answer()(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("DDS"), text, QMessageBox::Ok, parent);
    box.exec();
}

void AnswerMessagesWith(MessageAnswer answer) { Answer() = std::move(answer); }
