// What each port button tells the user and a screen reader about the port behind it, on a device
// tree made for the test.
#include <QAccessible>
#include <QHelpEvent>
#include <QPushButton>
#include <QToolTip>
#include <QtTest>
#include <memory>

#include "fake_device_tree.h"
#include "form1.h"
#include "port_button_description.h"

using testsupport::FakeDeviceTree;
using testsupport::FakeUsbAdapter;

namespace {

const FakeUsbAdapter kFtdi{"ttyUSB0", "2", "FT232R USB UART", "A50285BI"};
const FakeUsbAdapter kAcm{"ttyACM0", "3", "Pico", "E6605838", "2e8a", "000a"};

QString AccessibleDescription(QWidget *widget) {
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible != nullptr ? accessible->text(QAccessible::Description) : QString();
}

QString AccessibleName(QWidget *widget) {
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
}

}  // namespace

class PortButtonTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        tree = std::make_unique<FakeDeviceTree>();
        SetDeviceTreeRoot(tree->root());
    }

    void cleanup() {
        form.reset();
        SetDeviceTreeRoot("/");
        tree.reset();
        for (const char *name : {"TIRVO_COM1", "TIRVO_COM2", "TIRVO_COM3", "TIRVO_COM4"}) qunsetenv(name);
    }

    void eachButtonSaysWhatStandsBehindItsPort() {
        tree->AddBuiltInPort(0, 4);
        tree->AddBuiltInPort(1, 4);
        tree->SetActiveConsoles("ttyS1");
        tree->AddUsbAdapter(kFtdi);
        form = std::make_unique<Form1>();

        const std::vector<std::pair<QPushButton *, QString>> expected = {
            {form->CommandCOM1, QString::fromUtf8("/dev/ttyS0 \u2014 built-in serial port (16550A)")},
            {form->CommandCOM2, QString::fromUtf8("/dev/ttyUSB0 \u2014 FT232R USB UART (A50285BI)")},
            {form->CommandCOM3, QStringLiteral("no serial port")},
            {form->CommandCOM4, QStringLiteral("no serial port")}};
        for (const auto &[button, text] : expected) {
            QCOMPARE(button->toolTip(), text);
            QCOMPARE(AccessibleDescription(button), text);
            QCOMPARE(AccessibleName(button), button->text());  // still read out by its caption
        }
    }

    void aPortThatAVariableSetsSaysSo() {
        qputenv("TIRVO_COM2", "sim");
        form = std::make_unique<Form1>();
        QCOMPARE(form->CommandCOM2->toolTip(), QStringLiteral("sim, set by TIRVO_COM2"));
        QCOMPARE(form->CommandCOM1->toolTip(), QStringLiteral("no serial port"));
    }

    // An adapter plugged in while the window is open shows as soon as the user comes to its
    // button, whichever way.
    void anAdapterPluggedInMeanwhileShowsOnTheButton_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("asking for the tooltip") << QStringLiteral("tooltip");
        QTest::newRow("pointing at the button") << QStringLiteral("enter");
        QTest::newRow("giving it the focus") << QStringLiteral("focus");
    }
    void anAdapterPluggedInMeanwhileShowsOnTheButton() {
        QFETCH(QString, way);
        tree->AddUsbAdapter(kFtdi);
        form = std::make_unique<Form1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QPushButton *button = form->CommandCOM2;
        QCOMPARE(button->toolTip(), QStringLiteral("no serial port"));

        tree->AddUsbAdapter(kAcm);  // in the socket after the first adapter's
        const QString plugged_in = QString::fromUtf8("/dev/ttyACM0 \u2014 Pico (E6605838)");
        if (way == "tooltip") {
            const QPoint middle = button->rect().center();
            QHelpEvent event(QEvent::ToolTip, middle, button->mapToGlobal(middle));
            QApplication::sendEvent(button, &event);
            QTRY_COMPARE(QToolTip::text(), plugged_in);
        } else if (way == "enter") {
            const QPointF middle = button->rect().center();
            QEnterEvent event(middle, middle, button->mapToGlobal(middle));
            QApplication::sendEvent(button, &event);
        } else {
            form->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(form.get()));
            button->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(button->hasFocus());
        }
        QCOMPARE(button->toolTip(), plugged_in);
        QCOMPARE(AccessibleDescription(button), plugged_in);
        QCOMPARE(form->CommandCOM1->toolTip(), QString::fromUtf8("/dev/ttyUSB0 \u2014 FT232R USB UART (A50285BI)"));
    }

private:
    std::unique_ptr<FakeDeviceTree> tree;
    std::unique_ptr<Form1> form;
};

QTEST_MAIN(PortButtonTest)
#include "port_button_test.moc"
