// The window on a virtual synthesizer port, through the real port-line library: what the chip
// would put out after start-up and after a preset.
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include "tests/support/call_log.h"
#include "window/form1.h"
#include "tests/support/sim_log.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/window_support.h"

using testsupport::LastTold;
using testsupport::ReadLines;

class VirtualWindowTest : public QObject {
    Q_OBJECT

private slots:
    void theChipRunsAtTheFrequencyOfEachPresetAndPortSwitch() {
        testsupport::TemporaryFolder folder;
        const std::string com1 = folder.File("com1.log"), com2 = folder.File("com2.log");
        qputenv("TIRVO_COM1", QByteArray::fromStdString("sim:" + com1));
        qputenv("TIRVO_COM2", QByteArray::fromStdString("sim:" + com2));
        {
            Form1 form;
            form.Load();
            form.show();
            QVERIFY(testsupport::WaitForLines(form));
            ExpectRunningAt(LastTold(ReadLines(com1)), 100);

            QTest::mouseClick(form.CommandFreq2, Qt::LeftButton);
            QVERIFY(testsupport::WaitForLines(form));
            ExpectRunningAt(LastTold(ReadLines(com1)), 200);

            QTest::mouseClick(form.CommandCOM2, Qt::LeftButton);
            QVERIFY(testsupport::WaitForLines(form));
            ExpectRunningAt(LastTold(ReadLines(com2)), 200);
            QCOMPARE(ReadLines(com1).back(), std::string("COM1 closed"));
        }
        QCOMPARE(ReadLines(com2).back(), std::string("COM2 closed"));
    }

    // A burst of keys on a port whose line changes are slow: every step is shown as it comes,
    // and the chip ends at the last one.
    void aBurstOfKeysOnASlowPortEndsAtTheLastStep() {
        testsupport::TemporaryFolder folder;
        const std::string com1 = folder.File("com1.log");
        qputenv("TIRVO_COM1", QByteArray::fromStdString("sim@0.25ms:" + com1));
        {
            Form1 form;
            form.Load();
            form.show();
            for (int step = 1; step <= 40; ++step) {
                QTest::keyClick(form.HScroll1, Qt::Key_Right);
                QCOMPARE(form.Label1->text(), QStringLiteral(" %1 kHz").arg(100 + 10 * step));
            }
            QVERIFY(testsupport::WaitForLines(form));
            ExpectRunningAt(LastTold(ReadLines(com1)), 500);
        }
        QCOMPARE(ReadLines(com1).back(), std::string("COM1 closed"));
    }

private:
    static void ExpectRunningAt(const testsupport::Told &told, double kilohertz) {
        QVERIFY2(std::abs(told.kilohertz - kilohertz) <= testsupport::kStepKhz, QByteArray::number(told.kilohertz));
        QVERIFY(told.running);
    }

    const testsupport::MachineWithoutSerialPorts machine;  // before any window
};

QTEST_MAIN(VirtualWindowTest)
#include "virtual_window_test.moc"
