// What each port button tells the user and a screen reader about the port behind it, on a device
// tree made for the test; and that every way of pressing it opens its port, with the pressed
// button following what the opening did, never the press.
#include <QAccessible>
#include <QHelpEvent>
#include <QPushButton>
#include <QToolTip>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "tests/support/call_log.h"
#include "tests/support/fake_device_tree.h"
#include "window/form1.h"
#include "window/port_button_description.h"
#include "tests/support/window_support.h"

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

// The numbers of the port buttons that show as checked, to the eye and to a screen reader; the
// two must agree.
QList<int> CheckedPorts(const Form1 &form) {
    QList<int> checked;
    const QPushButton *buttons[] = {form.CommandCOM1, form.CommandCOM2, form.CommandCOM3, form.CommandCOM4};
    for (int number = 1; number <= 4; ++number) {
        const QPushButton *button = buttons[number - 1];
        const bool accessible_checked =
            QAccessible::queryAccessibleInterface(const_cast<QPushButton *>(button))->state().checked;
        if (button->isChecked() != accessible_checked) return {-number};  // told apart in the failure
        if (button->isChecked()) checked.append(number);
    }
    return checked;
}

// Presses a button as a person or an assistive tool does: "mouse", "space", or an accessible
// action's name.
void Press(QPushButton *button, const QString &way) {
    if (way == QLatin1String("mouse")) {
        QTest::mouseClick(button, Qt::LeftButton);
    } else if (way == QLatin1String("space")) {
        QTest::keyClick(button, Qt::Key_Space);
    } else {
        QAccessibleActionInterface *actions = QAccessible::queryAccessibleInterface(button)->actionInterface();
        QVERIFY(actions != nullptr);
        QVERIFY2(actions->actionNames().contains(way), qPrintable(actions->actionNames().join(u',')));
        actions->doAction(way);
    }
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
        for (const char *name : {"TIRVO_COM1", "TIRVO_COM2", "TIRVO_COM3", "TIRVO_COM4", "TIRVO_RECORD_FAIL"})
            qunsetenv(name);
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

    // Each way of pressing COM2 while COM1 is open asks for COM2's opening; the press itself
    // changes no checked state, and once the opening is done the button of the port open is the
    // one checked, or none when the opening failed.
    void everyPressOpensItsPortAndTheCheckedButtonIsThePortOpen_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("opens");
        const QString ways[] = {QStringLiteral("mouse"), QStringLiteral("space"),
                                QAccessibleActionInterface::toggleAction(), QAccessibleActionInterface::pressAction()};
        for (const QString &way : ways) {
            QTest::newRow(qPrintable(way + QStringLiteral(", the port opens"))) << way << true;
            QTest::newRow(qPrintable(way + QStringLiteral(", the opening fails"))) << way << false;
        }
    }
    void everyPressOpensItsPortAndTheCheckedButtonIsThePortOpen() {
        QFETCH(QString, way);
        QFETCH(bool, opens);
        const testsupport::RecordingFile recording;
        const testsupport::MessagesIntoRecording messages(recording);
        if (!opens) qputenv("TIRVO_RECORD_FAIL", "COM2:");
        form = std::make_unique<Form1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->Load();
        QVERIFY(testsupport::WaitForLines(*form));
        QCOMPARE(CheckedPorts(*form), QList<int>{1});
        recording.Clear();

        Press(form->CommandCOM2, way);
        QCOMPARE(CheckedPorts(*form), QList<int>{1});  // before the opening's result

        QVERIFY(testsupport::WaitForLines(*form));
        const std::vector<std::string> calls = recording.Calls();
        QVERIFY2(std::count(calls.begin(), calls.end(), "OPENCOM COM2:") == 1, "COM2 opened once");
        QCOMPARE(CheckedPorts(*form), opens ? QList<int>{2} : QList<int>{});
        QCOMPARE(messages.Shown().size(), opens ? 0 : 1);
        qunsetenv("TIRVO_RECORD_FAIL");
    }

private:
    std::unique_ptr<FakeDeviceTree> tree;
    std::unique_ptr<Form1> form;
};

QTEST_MAIN(PortButtonTest)
#include "port_button_test.moc"
