#include "window/message_box.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <algorithm>
#include <cstdio>

#include "window/close_on_signal.h"
#include "controller/port_session.h"

namespace {

MessageAnswer &Answer() {
    static MessageAnswer answer;
    return answer;
}

// The window a box stands over: its parent's, or for a message without one, the program's
// window, the active one or else the first one shown.
QWidget *WindowUnder(QWidget *parent) {
    if (parent != nullptr) return parent->window();
    if (QWidget *active = QApplication::activeWindow()) return active;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && qobject_cast<QMessageBox *>(widget) == nullptr) return widget;
    }
    return nullptr;
}

// A message box that stands centred over the window, and stays there while the window moves:
// the window system may place the window only after the box is up, as at start-up, when the
// message of a failed opening comes before the window has found its place.
class BoxOverWindow : public QMessageBox {
public:
    BoxOverWindow(const QString &text, QWidget *parent)
        : QMessageBox(QMessageBox::NoIcon, QStringLiteral("DDS"), text, QMessageBox::Ok, parent),
          window_(WindowUnder(parent)) {
        if (window_ != nullptr) window_->installEventFilter(this);
    }
    ~BoxOverWindow() override {
        if (window_ != nullptr) window_->removeEventFilter(this);
    }

protected:
    void showEvent(QShowEvent *event) override {
        QMessageBox::showEvent(event);
        StandOverWindow();
    }
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == window_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize) && isVisible()) {
            StandOverWindow();
        }
        return QMessageBox::eventFilter(watched, event);
    }

private:
    // Centred over the window's frame, but whole on the window's screen.
    void StandOverWindow() {
        if (window_ == nullptr) return;
        QRect place(QPoint(), frameGeometry().size());
        place.moveCenter(window_->frameGeometry().center());
        if (const QScreen *screen = window_->screen()) {
            const QRect room = screen->availableGeometry();
            place.moveLeft(std::max(room.left(), std::min(place.left(), room.right() + 1 - place.width())));
            place.moveTop(std::max(room.top(), std::min(place.top(), room.bottom() + 1 - place.height())));
        }
        move(place.topLeft());
    }

    QPointer<QWidget> window_;
};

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
    BoxOverWindow box(text, parent);
    if (!informative.isEmpty()) box.setInformativeText(informative);
    box.exec();
}

void AnswerMessagesWith(MessageAnswer answer) { Answer() = std::move(answer); }
