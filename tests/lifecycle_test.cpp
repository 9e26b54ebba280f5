// The window's life with the recording port-line library: start-up, the port buttons, a port
// that cannot be opened, and closing, as the calls that reach the library.
#include <QPushButton>
#include <QtTest>
#include <fstream>
#include <memory>

#include "call_log.h"
#include "form1.h"
#include "message_box.h"
#include "qtest_printing.h"
#include "window_support.h"

using testsupport::DecodeWords;
using testsupport::RecordingFile;

namespace {

using testsupport::Head;
using testsupport::Tail;
using testsupport::kInit100Words;

const std::vector<std::uint16_t> kInit200 = {0xF800, 0x30DD, 0x2124, 0x3206, 0x2301, 0x8000, 0xC000};

// The calls that open a port and set its lines low, with the message where it is shown.
std::vector<std::string> Opening(const std::string &port, bool fails) {
    std::vector<std::string> calls = {"OPENCOM " + port};
    if (fails) calls.push_back("MESSAGE COM Interface Error");
    for (const char *line : {"DTR 0", "RTS 0", "TXD 0"}) calls.push_back(line);
    return calls;
}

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
        const auto calls = recording->Calls();
        const auto opening = Opening("COM1:", fails);
        QCOMPARE(Head(calls, opening.size()), opening);
        const auto decoded = DecodeWords(Tail(calls, opening.size()));
        QCOMPARE(decoded.words, kInit100Words);
        QVERIFY(decoded.faults.empty());
        QCOMPARE(form->Frequency, 100.0);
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
        if (fails) qputenv("TIRVO_RECORD_FAIL", port.toLatin1());
        recording->Clear();

        QPushButton *buttons[] = {form->CommandCOM1, form->CommandCOM2, form->CommandCOM3, form->CommandCOM4};
        QTest::mouseClick(buttons[button - 1], Qt::LeftButton);

        const auto calls = recording->Calls();
        auto expected = Opening(port.toStdString(), fails);
        expected.insert(expected.begin(), "CLOSECOM");
        QCOMPARE(Head(calls, expected.size()), expected);
        QCOMPARE(DecodeWords(Tail(calls, expected.size())).words, kInit100Words);
        QCOMPARE(form->Frequency, 100.0);
    }

    void aPortSwitchProgramsTheFrequencyLastSet() {
        form->Load();
        form->Frequency = 200;
        recording->Clear();
        QTest::mouseClick(form->CommandCOM2, Qt::LeftButton);
        QCOMPARE(DecodeWords(Tail(recording->Calls(), 5)).words, kInit200);
        QCOMPARE(form->Frequency, 200.0);
    }

    void aPortButtonAfterAFailedOpeningStillClosesFirst() {
        qputenv("TIRVO_RECORD_FAIL", "COM1:");
        form->Load();
        recording->Clear();
        QTest::mouseClick(form->CommandCOM1, Qt::LeftButton);
        const auto calls = recording->Calls();
        QCOMPARE(Head(calls, 3), (std::vector<std::string>{"CLOSECOM", "OPENCOM COM1:", "MESSAGE COM Interface Error"}));
    }

    void closingClosesThePortExactlyOnce() {
        form->Load();
        form->show();
        recording->Clear();
        QVERIFY(form->close());
        form->close();
        form.reset();
        QCOMPARE(recording->Calls(), std::vector<std::string>{"CLOSECOM"});
    }

private:
    std::unique_ptr<RecordingFile> recording;
    std::unique_ptr<testsupport::MessagesIntoRecording> messages;
    std::unique_ptr<Form1> form;
};

QTEST_MAIN(LifecycleTest)
#include "lifecycle_test.moc"
