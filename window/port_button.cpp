#include "window/port_button.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// What assistive tools see of a port button. Qt's own interface for a checkable button turns
// "Toggle" into a change of the checked state with no click, which would show a port as open that
// nobody opened; here both actions click, as the mouse and Space do, and the rest is read from
// the button as Qt reads it.
class PortButtonAccessible : public QAccessibleWidget {
public:
    explicit PortButtonAccessible(PortButton *button) : QAccessibleWidget(button, QAccessible::CheckBox) {
        addControllingSignal(QStringLiteral("toggled(bool)"));
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = Button()->isChecked();
        state.pressed = Button()->isDown();
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) return Button()->text().remove(u'&');
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override {
        QStringList names;
        if (widget()->isEnabled()) names << toggleAction() << pressAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override {
        if (action == toggleAction() || action == pressAction()) {
            if (widget()->isEnabled()) Button()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    PortButton *Button() const { return static_cast<PortButton *>(widget()); }
};

QAccessibleInterface *PortButtonInterface(const QString &class_name, QObject *object) {
    if (class_name != QLatin1String(PortButton::staticMetaObject.className())) return nullptr;
    return new PortButtonAccessible(static_cast<PortButton *>(object));
}

}  // namespace

PortButton::PortButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent) {
    setCheckable(true);
    QAccessible::installFactory(PortButtonInterface);  // once: a factory installed again is ignored
}
