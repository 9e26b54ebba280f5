// The window's life with the recording port-line library: start-up, the port buttons, a port
// that cannot be opened, and closing, as the calls that reach the library, also when they come
// while the lines are busy.
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>
#include <fstream>
#include <memory>
#include <thread>

#include "tests/support/call_log.h"
#include "tests/support/call_summary.h"
#include "window/form1.h"
#include "tests/support/frequency_words.h"
#include "tests/support/line_hold.h"
#include "window/message_box.h"
#include "tests/support/qtest_printing.h"
#include "tests/support/window_support.h"

using testsupport::DecodeWords;
using testsupport::RecordingFile;

namespace {

using testsupport::Head;
using testsupport::OpeningEntries;
using testsupport::Summary;
using testsupport::Tail;
using testsupport::WaitForLines;
using testsupport::WordsEntry;
using testsupport::ChangeWords;
using testsupport::kStartUp100Words;

const std::vector<std::uint16_t> kStartUp200 = testsupport::StartUpWords(testsupport::WordsFor(200));

}  // namespace

class LifecycleTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        recording = std::make_unique<RecordingFile>();
        messages = std::make_unique<testsupport::MessagesIntoRecording>(*recording);
        form = std::make_unique<Form1>();
    }

    void cleanup() {
        form.reset();
        messages.reset();
        qunsetenv("TIRVO_RECORD_FAIL");
        recording.reset();
    }

    void startUpOpensCom1SetsTheLinesLowAndPrograms100kHz_data() {
        QTest::addColumn<bool>("fails");
        QTest::newRow("COM1 opens") << false;
        QTest::newRow("COM1 cannot be opened") << true;
    }
    void startUpOpensCom1SetsTheLinesLowAndPrograms100kHz() {
        QFETCH(bool, fails);
        if (fails) qputenv("TIRVO_RECORD_FAIL", "COM1:");
        form->Load();
        QVERIFY(WaitForLines(*form));
        const auto calls = recording->Calls();
        const auto opening = OpeningEntries("COM1:", false, fails);
        QCOMPARE(Head(calls, opening.size()), opening);
        const auto decoded = DecodeWords(Tail(calls, opening.size()));
        QCOMPARE(decoded.words, kStartUp100Words);
        QVERIFY(decoded.faults.empty());
        QCOMPARE(form->Frequency(), 100.0);
    }

    // As the program starts it, the window shown at once: the start-up opening's button is shown
    // before its message (a failure, a warning) comes over the window, pressed where it opened.
    void theStartUpOpeningsButtonIsShownBeforeItsMessage_data() {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("message");  // "" for none
        QTest::addColumn<bool>("pressed");
        QTest::newRow("COM1 opens") << QByteArray() << QByteArray() << QString() << true;
        QTest::newRow("COM1 cannot be opened") << QByteArray("TIRVO_RECORD_FAIL") << QByteArray("COM1:")
                                               << QStringLiteral("COM Interface Error") << false;
        QTest::newRow("COM1 opens with a warning")
            << QByteArray("TIRVO_RECORD_NOTICE") << QByteArray("COM1: the break took 40 ms")
            << QStringLiteral("COM1 works, but not as well as it should.") << true;
    }
    void theStartUpOpeningsButtonIsShownBeforeItsMessage() {
        QFETCH(QByteArray, setting);
        QFETCH(QByteArray, value);
        QFETCH(QString, message);
        QFETCH(bool, pressed);
        if (!setting.isEmpty()) qputenv(setting.constData(), value);
        messages.reset();
        QStringList seen;  // each message, with the buttons as they were when it came
        AnswerMessagesWith([&](const QString &text, const QString &) {
            seen << text + (form->CommandCOM1->isChecked() ? ", COM1 pressed" : ", COM1 not pressed");
        });
        form->Load();
        form->show();
        QVERIFY(WaitForLines(*form));
        QTRY_COMPARE_WITH_TIMEOUT(form->CommandCOM1->isChecked(), pressed, 20000);
        AnswerMessagesWith(nullptr);
        if (!setting.isEmpty()) qunsetenv(setting.constData());
        const QString buttons = pressed ? QStringLiteral(", COM1 pressed") : QStringLiteral(", COM1 not pressed");
        QCOMPARE(seen, message.isEmpty() ? QStringList{} : QStringList{message + buttons});
    }

    void portButtonsReopenAndProgramTheCurrentFrequency_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("fails");
        QTest::newRow("COM1 again") << 1 << "COM1:" << false;
        QTest::newRow("COM2") << 2 << "COM2:" << false;
        QTest::newRow("COM3") << 3 << "COM3:" << false;
        QTest::newRow("COM4") << 4 << "COM4:" << false;
        QTest::newRow("COM3 cannot be opened") << 3 << "COM3:" << true;
    }
    void portButtonsReopenAndProgramTheCurrentFrequency() {
        QFETCH(int, button);
        QFETCH(QString, port);
        QFETCH(bool, fails);
        form->Load();
        form->show();
        QVERIFY(WaitForLines(*form));
        if (fails) qputenv("TIRVO_RECORD_FAIL", port.toLatin1());
        recording->Clear();

        QPushButton *buttons[] = {form->CommandCOM1, form->CommandCOM2, form->CommandCOM3, form->CommandCOM4};
        QTest::mouseClick(buttons[button - 1], Qt::LeftButton);
        QVERIFY(WaitForLines(*form));

        const auto calls = recording->Calls();
        const auto expected = OpeningEntries(port.toStdString(), true, fails);
        QCOMPARE(Head(calls, expected.size()), expected);
        QCOMPARE(DecodeWords(Tail(calls, expected.size())).words, kStartUp100Words);
        QCOMPARE(form->Frequency(), 100.0);
    }

    void aPortSwitchProgramsTheFrequencyLastSet() {
        form->Load();
        form->show();
        QTest::mouseClick(form->CommandFreq2, Qt::LeftButton);
        QVERIFY(WaitForLines(*form));
        recording->Clear();
        QTest::mouseClick(form->CommandCOM2, Qt::LeftButton);
        QVERIFY(WaitForLines(*form));
        QCOMPARE(DecodeWords(Tail(recording->Calls(), OpeningEntries("COM2:", true, false).size())).words, kStartUp200);
        QCOMPARE(form->Frequency(), 200.0);
    }

    void aPortButtonAfterAFailedOpeningStillClosesFirst() {
        qputenv("TIRVO_RECORD_FAIL", "COM1:");
        form->Load();
        form->show();
        QVERIFY(WaitForLines(*form));
        recording->Clear();
        QTest::mouseClick(form->CommandCOM1, Qt::LeftButton);
        QVERIFY(WaitForLines(*form));
        const auto opening = OpeningEntries("COM1:", true, true);
        QCOMPARE(Head(recording->Calls(), opening.size()), opening);
    }

    void closingClosesThePortExactlyOnce() {
        form->Load();
        form->show();
        QVERIFY(WaitForLines(*form));
        recording->Clear();
        QVERIFY(form->close());
        form->close();
        form.reset();
        QCOMPARE(recording->Calls(), std::vector<std::string>{"CLOSECOM"});
    }

    // A port button pressed while words go out waits its turn, and programs the newest frequency
    // there: the slider step and the preset that came meanwhile are taken along, not sent first.
    void aPortButtonWhileTheLinesAreBusyKeepsItsPlaceAndTakesTheNewestFrequency() {
        form->Load();
        form->show();
        QVERIFY(WaitForLines(*form));
        recording->Clear();
        const testsupport::LineHold hold;
        hold.Hold();
        QTest::mouseClick(form->CommandFreq2, Qt::LeftButton);
        QTRY_COMPARE(recording->Calls().size(), std::size_t{1});

        QTest::keyClick(form->HScroll3, Qt::Key_Right);
        QTest::mouseClick(form->CommandCOM3, Qt::LeftButton);
        QTest::mouseClick(form->CommandFreq1, Qt::LeftButton);
        QCOMPARE(form->Label1->text(), QStringLiteral(" 100 kHz"));
        QCOMPARE(recording->Calls().size(), std::size_t{1});
        hold.LetGo();
        QVERIFY(WaitForLines(*form));

        std::vector<std::string> expected = {WordsEntry(ChangeWords(100, {200}))};
        for (const std::string &entry : OpeningEntries("COM3:", true, false)) expected.push_back(entry);
        expected.push_back(WordsEntry(kStartUp100Words));
        QCOMPARE(Summary(recording->Calls()), expected);
    }

    // Closing while a frequency waits: it goes out before the port is closed.
    void closingSendsTheWaitingFrequencyFirst() {
        form->Load();
        form->show();
        QVERIFY(WaitForLines(*form));
        recording->Clear();
        const testsupport::LineHold hold;
        hold.Hold();
        QTest::mouseClick(form->CommandFreq1, Qt::LeftButton);
        QTRY_COMPARE(recording->Calls().size(), std::size_t{1});
        QTest::mouseClick(form->CommandFreq2, Qt::LeftButton);

        // The closing waits for the lines; they are let go while it waits or before, alike.
        std::thread let_go([&hold] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            hold.LetGo();
        });
        QVERIFY(form->close());
        let_go.join();
        // 100 kHz is at the output already: its select word alone.
        QCOMPARE(Summary(recording->Calls()),
                 (std::vector<std::string>{WordsEntry(ChangeWords(100, {100, 200})), "CLOSECOM"}));
    }

    // A port that cannot be opened, chosen just before the window closes: its message is told on
    // standard error alone, with no box left to answer, and the program does not hang. The window
    // closes once the opening has begun (an opening still waiting would be dropped) and before
    // the window's thread has seen its message.
    void closingRightAfterAFailingPortButtonShowsNoBox() {
        form->Load();
        form->show();
        QVERIFY(WaitForLines(*form));
        qputenv("TIRVO_RECORD_FAIL", "COM2:");
        recording->Clear();
        QTest::mouseClick(form->CommandCOM2, Qt::LeftButton);
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Summary(recording->Calls()).size() < 2 && std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        QVERIFY(form->close());
        QCoreApplication::processEvents();

        std::vector<std::string> expected = OpeningEntries("COM2:", true, false);
        expected.push_back(WordsEntry(kStartUp100Words));
        expected.push_back("CLOSECOM");
        QCOMPARE(Summary(recording->Calls()), expected);
    }

private:
    const testsupport::MachineWithoutSerialPorts machine;  // before any window
    std::unique_ptr<RecordingFile> recording;
    std::unique_ptr<testsupport::MessagesIntoRecording> messages;
    std::unique_ptr<Form1> form;
};

QTEST_MAIN(LifecycleTest)
#include "lifecycle_test.moc"
