// What the window shows of each opening, with the recording port-line library: the library's
// reason in the "COM Interface Error" box, a port that stops working, a warning about a port that
// opened, and the pressed button of the open port.
//
// Run twice: once with the recording library, once with a build of it that lacks LASTERROR
// (DDS_EXPECT_NO_LAST_ERROR set), with which the boxes are as they were before the library gave
// reasons, and the buttons the same.
#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "tests/support/call_log.h"
#include "window/form1.h"
#include "tests/support/line_hold.h"
#include "tests/support/window_support.h"

using testsupport::RecordingFile;
using testsupport::ShownMessage;
using testsupport::WaitForLines;

namespace {

bool LibraryGivesReasons() { return !qEnvironmentVariableIsSet("DDS_EXPECT_NO_LAST_ERROR"); }

// The messages the window shows: as given with a library that has LASTERROR, none of them at all
// without it but "COM Interface Error", which then has no informative text.
QList<ShownMessage> Expected(const QList<ShownMessage> &with_reasons) {
    QList<ShownMessage> expected;
    for (const ShownMessage &message : with_reasons) {
        if (LibraryGivesReasons()) {
            expected.append(message);
        } else if (message.first == QStringLiteral("COM Interface Error")) {
            expected.append({message.first, QString()});
        }
    }
    return expected;
}

const char *const kRecordingSettings[] = {"TIRVO_RECORD_FAIL", "TIRVO_RECORD_REASON", "TIRVO_RECORD_GONE",
                                          "TIRVO_RECORD_GONE_REASON", "TIRVO_RECORD_NOTICE"};

}  // namespace

class PortStateTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        recording = std::make_unique<RecordingFile>();
        messages = std::make_unique<testsupport::MessagesIntoRecording>(*recording);
        form = std::make_unique<Form1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void cleanup() {
        form.reset();
        messages.reset();
        recording.reset();
        for (const char *name : kRecordingSettings) qunsetenv(name);
    }

    void theFailureBoxGivesTheLibrarysReason_data() {
        QTest::addColumn<int>("button");  // 0: the opening at start-up
        QTest::addColumn<QByteArray>("port");
        QTest::newRow("at start-up") << 0 << QByteArray("COM1:");
        QTest::newRow("on a port button") << 3 << QByteArray("COM3:");
    }
    void theFailureBoxGivesTheLibrarysReason() {
        QFETCH(int, button);
        QFETCH(QByteArray, port);
        const QString reason = QString::fromUtf8("/dev/ttyUSB0: Permission denied \u2014 the user needs to be in the group dialout");
        qputenv("TIRVO_RECORD_FAIL", port);
        qputenv("TIRVO_RECORD_REASON", reason.toUtf8());
        form->Load();
        QVERIFY(WaitForLines(*form));
        if (button != 0) QTest::mouseClick(Buttons()[button - 1], Qt::LeftButton);
        QVERIFY(WaitForLines(*form));
        QCOMPARE(messages->Shown(), Expected({{QStringLiteral("COM Interface Error"), reason}}));
    }

    // The box itself, as the user sees it: the reason below its text, in smaller type.
    void theBoxKeepsItsTitleTextAndButtonAndAddsTheReason() {
        const QString reason = QStringLiteral("/dev/ttyUSB0: Permission denied");
        qputenv("TIRVO_RECORD_FAIL", "COM1:");
        qputenv("TIRVO_RECORD_REASON", reason.toUtf8());
        messages.reset();
        QStringList seen;  // title, text, informative text, whether OK is its one button and it has no icon
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&seen] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            const bool plain = box->standardButtons() == QMessageBox::Ok && box->icon() == QMessageBox::NoIcon;
            seen << box->windowTitle() << box->text() << box->informativeText() << (plain ? "plain" : "not plain");
            box->button(QMessageBox::Ok)->click();
        });
        answer.start(10);
        form->Load();
        QVERIFY(WaitForLines(*form));
        QCOMPARE(seen, (QStringList{QStringLiteral("DDS"), QStringLiteral("COM Interface Error"),
                                    LibraryGivesReasons() ? reason : QString(), QStringLiteral("plain")}));
    }

    // An adapter pulled out right after the opening: its line calls fail from then on.
    void aPortThatStopsWorkingIsToldOnceForEachOpening() {
        const QString reason = QStringLiteral("/dev/ttyUSB0: setting DTR failed: Input/output error (the device is gone)");
        qputenv("TIRVO_RECORD_GONE", "COM2:");
        qputenv("TIRVO_RECORD_GONE_REASON", reason.toUtf8());
        const ShownMessage stopped{QStringLiteral("COM2 stopped working. Press COM2 to open it again."), reason};
        form->Load();
        QTest::mouseClick(form->CommandCOM2, Qt::LeftButton);
        QVERIFY(WaitForLines(*form));
        QCOMPARE(messages->Shown(), Expected({stopped}));
        QCOMPARE(Pressed(), LibraryGivesReasons() ? QList<int>{} : QList<int>{2});

        QTest::mouseClick(form->CommandFreq2, Qt::LeftButton);
        QVERIFY(WaitForLines(*form));
        QCOMPARE(messages->Shown(), Expected({stopped}));

        QTest::mouseClick(form->CommandCOM2, Qt::LeftButton);
        QVERIFY(WaitForLines(*form));
        QCOMPARE(messages->Shown(), Expected({stopped, stopped}));
    }

    void aWarningAboutThePortIsToldOnceAfterTheStartUpWords() {
        const QString warning = QStringLiteral("/dev/ttyUSB0: the adapter emulates the break (setting and clearing it "
                                               "took 241 ms), so one frequency change will take about 19 s");
        qputenv("TIRVO_RECORD_NOTICE", warning.toUtf8());
        form->Load();
        QVERIFY(WaitForLines(*form));
        QTest::mouseClick(form->CommandFreq2, Qt::LeftButton);
        QVERIFY(WaitForLines(*form));
        if (LibraryGivesReasons()) {
            // The library's estimate gives way to what the start-up words took.
            const QString measured = messages->Shown().value(0).second;
            QVERIFY2(QRegularExpression(QStringLiteral("^/dev/ttyUSB0: the adapter emulates the break \\(setting and "
                                                       "clearing it took 241 ms\\); the start-up's 9 words took .* "
                                                       "here, so one frequency change takes about .*$"))
                         .match(measured)
                         .hasMatch(),
                     qPrintable(measured));
            QCOMPARE(messages->Shown().size(), 1);
            const std::vector<std::string> calls = recording->Calls();
            QCOMPARE(calls.front(), std::string("OPENCOM COM1:"));
            QVERIFY(std::find(calls.begin(), calls.end(), "MESSAGE COM1 works, but not as well as it should.") >
                    std::find(calls.begin(), calls.end(), "TXD 0"));
        } else {
            QCOMPARE(messages->Shown(), Expected({{QStringLiteral("COM1 works, but not as well as it should."), warning}}));
        }
        QCOMPARE(Pressed(), QList<int>{1});  // it works
    }

    void thePressedButtonIsThatOfThePortLastOpened_data() {
        QTest::addColumn<QByteArray>("failing");  // TIRVO_RECORD_FAIL
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QList<int>>("pressed");
        QTest::newRow("COM1 opened at start-up") << QByteArray() << QList<int>{} << QList<int>{1};
        QTest::newRow("COM1 failed at start-up") << QByteArray("COM1:") << QList<int>{} << QList<int>{};
        QTest::newRow("the open port's button again") << QByteArray() << QList<int>{1} << QList<int>{1};
        QTest::newRow("twice more") << QByteArray() << QList<int>{1, 1} << QList<int>{1};
        QTest::newRow("another port") << QByteArray() << QList<int>{3} << QList<int>{3};
        QTest::newRow("one port after another") << QByteArray() << QList<int>{2, 4} << QList<int>{4};
        QTest::newRow("a port that fails") << QByteArray("COM4:") << QList<int>{4} << QList<int>{};
        QTest::newRow("a port that opens after one that failed") << QByteArray("COM1:") << QList<int>{2} << QList<int>{2};
        QTest::newRow("a port that fails after one that opened") << QByteArray("COM3:") << QList<int>{2, 3} << QList<int>{};
    }
    void thePressedButtonIsThatOfThePortLastOpened() {
        QFETCH(QByteArray, failing);
        QFETCH(QList<int>, clicks);
        QFETCH(QList<int>, pressed);
        qputenv("TIRVO_RECORD_FAIL", failing);
        form->Load();
        for (const int button : clicks) QTest::mouseClick(Buttons()[button - 1], Qt::LeftButton);
        QVERIFY(WaitForLines(*form));
        QCOMPARE(Pressed(), pressed);
        for (QPushButton *button : Buttons()) {
            QVERIFY(button->isCheckable());
            const QAccessible::State state = QAccessible::queryAccessibleInterface(button)->state();
            QVERIFY(state.checkable);
            QCOMPARE(bool(state.checked), button->isChecked());
        }
    }

    // The click alone changes no button, whichever it is: until the opening's result comes, the
    // button of the port open before stays pressed and the one clicked does not.
    void aClickLeavesTheButtonsAsTheyAreUntilTheOpeningsResult_data() {
        QTest::addColumn<int>("button");
        QTest::newRow("another port's button") << 3;
        QTest::newRow("the open port's button") << 1;
    }
    void aClickLeavesTheButtonsAsTheyAreUntilTheOpeningsResult() {
        QFETCH(int, button);
        form->Load();
        QVERIFY(WaitForLines(*form));
        const testsupport::LineHold hold;
        hold.Hold();
        recording->Clear();
        QTest::mouseClick(Buttons()[button - 1], Qt::LeftButton);
        QTRY_COMPARE(recording->Calls(), std::vector<std::string>{"CLOSECOM"});
        QCoreApplication::processEvents();
        QCOMPARE(Pressed(), QList<int>{1});
        hold.LetGo();
        QVERIFY(WaitForLines(*form));
        QCOMPARE(Pressed(), QList<int>{button});
    }

    // Presses while the lines are held in the first press's opening: only that opening and the
    // last press's go out, and the last press's result is what the buttons show.
    void pressesWhileAnOpeningIsOnTheLinesEndWithTheLastOne_data() {
        QTest::addColumn<QByteArray>("failing");  // TIRVO_RECORD_FAIL
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QList<int>>("pressed");
        QTest::addColumn<QStringList>("opened");  // the OPENCOM calls that reach the library
        QTest::newRow("the last opens") << QByteArray() << QList<int>{2, 3, 4, 1, 3} << QList<int>{3}
                                        << QStringList{"OPENCOM COM2:", "OPENCOM COM3:"};
        QTest::newRow("the last fails") << QByteArray("COM4:") << QList<int>{3, 2, 1, 4} << QList<int>{}
                                        << QStringList{"OPENCOM COM3:", "OPENCOM COM4:"};
        QTest::newRow("the first fails, the last opens") << QByteArray("COM2:") << QList<int>{2, 4, 1} << QList<int>{1}
                                                         << QStringList{"OPENCOM COM2:", "OPENCOM COM1:"};
    }
    void pressesWhileAnOpeningIsOnTheLinesEndWithTheLastOne() {
        QFETCH(QByteArray, failing);
        QFETCH(QList<int>, clicks);
        QFETCH(QList<int>, pressed);
        QFETCH(QStringList, opened);
        form->Load();
        QVERIFY(WaitForLines(*form));
        qputenv("TIRVO_RECORD_FAIL", failing);
        const testsupport::LineHold hold;
        hold.Hold();
        recording->Clear();
        QTest::mouseClick(Buttons()[clicks.front() - 1], Qt::LeftButton);
        QTRY_COMPARE(recording->Calls(), std::vector<std::string>{"CLOSECOM"});
        for (qsizetype at = 1; at < clicks.size(); ++at) QTest::mouseClick(Buttons()[clicks[at] - 1], Qt::LeftButton);
        hold.LetGo();
        QVERIFY(WaitForLines(*form));
        QCOMPARE(Pressed(), pressed);
        QStringList openings;
        for (const std::string &call : recording->Calls()) {
            if (call.rfind("OPENCOM ", 0) == 0) openings << QString::fromStdString(call);
        }
        QCOMPARE(openings, opened);
    }

private:
    std::vector<QPushButton *> Buttons() const {
        return {form->CommandCOM1, form->CommandCOM2, form->CommandCOM3, form->CommandCOM4};
    }

    // The numbers of the port buttons that are checked.
    QList<int> Pressed() const {
        QList<int> pressed;
        for (int number = 1; number <= 4; ++number) {
            if (Buttons()[number - 1]->isChecked()) pressed.append(number);
        }
        return pressed;
    }

    const testsupport::MachineWithoutSerialPorts machine;  // before any window
    std::unique_ptr<RecordingFile> recording;
    std::unique_ptr<testsupport::MessagesIntoRecording> messages;
    std::unique_ptr<Form1> form;
};

QTEST_MAIN(PortStateTest)
#include "port_state_test.moc"
