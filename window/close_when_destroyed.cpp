#include "window/close_when_destroyed.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace {

class DestroyedElsewhere : public QObject, public QAbstractNativeEventFilter {
public:
    explicit DestroyedElsewhere(QWidget *window) : QObject(window), window_(window) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~DestroyedElsewhere() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override {
        if (type != "xcb_generic_event_t" || window_ == nullptr) return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY) return false;
        const auto *destroyed = static_cast<const xcb_destroy_notify_event_t *>(message);
        // internalWinId, unlike winId, makes no native window where there is none yet.
        if (window_->internalWinId() == 0 || destroyed->window != window_->internalWinId()) return false;
        // After the event, from the event loop: closed as if by its close button, a message box
        // that is open with it.
        QMetaObject::invokeMethod(window_, [window = window_] { window->close(); }, Qt::QueuedConnection);
        return false;
    }

private:
    QPointer<QWidget> window_;
};

}  // namespace

void CloseWhenDestroyedElsewhere(QWidget *window) { new DestroyedElsewhere(window); }
