#include "message_box.h"

#include <QMessageBox>
#include <cstdio>

#include "close_on_signal.h"
#include "port_session.h"

namespace {

MessageAnswer &Answer() {
    static MessageAnswer answer;
    return answer;
}

}  // namespace

void ShowMessage(QWidget *parent, const QString &text, const QString &informative) {
    EchoMessage(text, informative);
    ShowMessageBox(parent, text, informative);
}

void EchoMessage(const QString &text, const QString &informative) {
    control::Message message;
    message.text = text.toStdString();
    message.reason = informative.toStdString();
    const QString line = QStringLiteral("DDS: ") + QString::fromStdString(control::MessageLine(message)) + QLatin1Char('\n');
    std::fputs(line.toLocal8Bit().constData(), stderr);  // in one piece, whichever thread writes too
}

void ShowMessageBox(QWidget *parent, const QString &text, const QString &informative) {
    if (TerminationRequested()) return;
    if (Answer()) {
        Answer()(text, informative);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("DDS"), text, QMessageBox::Ok, parent);
    if (!informative.isEmpty()) box.setInformativeText(informative);
    box.exec();
}

void AnswerMessagesWith(MessageAnswer answer) { Answer() = std::move(answer); }
