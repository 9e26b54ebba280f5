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

void ShowMessage(QWidget *parent, const QString &text, const QString &informative) {
    EchoMessage(text, informative);
    ShowMessageBox(parent, text, informative);
}

void EchoMessage(const QString &text, const QString &informative) {
    QString lines = QStringLiteral("DDS: ") + text + QLatin1Char('\n');
    if (!informative.isEmpty()) lines += QStringLiteral("DDS: ") + informative + QLatin1Char('\n');
    std::fputs(lines.toLocal8Bit().constData(), stderr);  // in one piece, whichever thread writes too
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
