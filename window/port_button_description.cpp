#include "window/port_button_description.h"

#include <QEvent>
#include <QPushButton>

#include "platform/ports/port_description.h"

namespace {

std::string &DeviceTreeRoot() {
    static std::string root = "/";
    return root;
}

class PortButtonDescription : public QObject {
public:
    PortButtonDescription(QPushButton *button, int port_number, std::string root)
        : QObject(button), button_(button), port_number_(port_number), root_(std::move(root)) {
        button->installEventFilter(this);
        Refresh();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        switch (event->type()) {
            case QEvent::ToolTip:
            case QEvent::Enter:
            case QEvent::FocusIn:
                Refresh();
                break;
            default:
                break;
        }
        return false;  // the button goes on to show the tooltip, or to take the focus
    }

private:
    void Refresh() {
        const QString text = QString::fromStdString(platform::DescribePort(port_number_, root_));
        if (text == button_->toolTip()) return;
        button_->setToolTip(text);
        button_->setAccessibleDescription(text);
    }

    QPushButton *button_;
    int port_number_;
    std::string root_;
};

}  // namespace

void DescribePortButton(QPushButton *button, int port_number) {
    new PortButtonDescription(button, port_number, DeviceTreeRoot());
}

void SetDeviceTreeRoot(const std::string &root) { DeviceTreeRoot() = root; }
