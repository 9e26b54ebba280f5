// The sliders and presets of the window, driven as a user drives them, with the recording
// port-line library: what Label1 shows, what Frequency holds and which words reach the chip.
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QtTest>
#include <clocale>
#include <fstream>
#include <memory>

#include "tests/support/call_log.h"
#include "tests/support/chip_reading.h"
#include "tests/support/comma_locale.h"
#include "tests/support/frequency_words.h"
#include "tests/support/line_hold.h"
#include "tests/support/window_support.h"
#include "window/form1.h"
#include "window/message_box.h"
#include "tests/support/qtest_printing.h"

using testsupport::DecodeWords;
using testsupport::RecordingFile;

namespace {

using testsupport::CentreOf;
using testsupport::WaitForLines;

const QString kRefusal = QStringLiteral("The frequency must be from 0 kHz up to, but not including, 25000 kHz.");

using Words = std::vector<std::uint16_t>;

// The words of the changes to the frequencies after the start-up at 100 kHz, as the shared
// table writes them out: five for each, one for a frequency a register holds already.
Words ChangeWords(const std::vector<double> &changes) { return testsupport::ChangeWords(100, changes); }
// Those of the last change alone.
Words LastChangeWords(const std::vector<double> &changes) {
    const Words all = ChangeWords(changes);
    const Words before = ChangeWords(std::vector<double>(changes.begin(), changes.end() - 1));
    return Words(all.begin() + static_cast<std::ptrdiff_t>(before.size()), all.end());
}

// A frequency written with all its digits, so that QCOMPARE tells doubles apart exactly.
QString Exact(double kilohertz) { return QString::number(kilohertz, 'g', 17); }

// What the user does to a scroll bar.
enum class Move { ArrowRight, ArrowLeft, TrackRight, TrackLeft, HomeKey, EndKey };

void Apply(QScrollBar *bar, Move move) {
    switch (move) {
    case Move::HomeKey: return QTest::keyClick(bar, Qt::Key_Home);
    case Move::EndKey: return QTest::keyClick(bar, Qt::Key_End);
    case Move::ArrowRight: return QTest::mouseClick(bar, Qt::LeftButton, {}, CentreOf(bar, QStyle::SC_ScrollBarAddLine));
    case Move::ArrowLeft: return QTest::mouseClick(bar, Qt::LeftButton, {}, CentreOf(bar, QStyle::SC_ScrollBarSubLine));
    case Move::TrackRight: return QTest::mouseClick(bar, Qt::LeftButton, {}, CentreOf(bar, QStyle::SC_ScrollBarAddPage));
    case Move::TrackLeft: return QTest::mouseClick(bar, Qt::LeftButton, {}, CentreOf(bar, QStyle::SC_ScrollBarSubPage));
    }
}

void MoveHeld(QWidget *widget, QPoint to) {
    QMouseEvent move(QEvent::MouseMove, to, widget->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

}  // namespace

Q_DECLARE_METATYPE(Words)
Q_DECLARE_METATYPE(Move)

class FrequencyEntryTest : public QObject {
    Q_OBJECT

private slots:
    // In the run under a comma locale, make sure it really is one.
    void initTestCase() {
        if (!qEnvironmentVariableIsSet("DDS_EXPECT_COMMA_LOCALE")) return;
        if (std::localeconv()->decimal_point != QByteArray(",") || QLocale::system().decimalPoint() != u',')
            QSKIP(testsupport::CommaLocaleMissing().c_str());
    }

    void init() {
        recording = std::make_unique<RecordingFile>();
        messages.clear();
        AnswerMessagesWith([this](const QString &text, const QString &) { messages << text; });
        form = std::make_unique<Form1>();
        form->Load();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY(WaitForLines(*form));
        recording->Clear();
    }

    void cleanup() {
        form.reset();
        AnswerMessagesWith(nullptr);
        recording.reset();
    }

    void aSliderStepShowsAndSendsTheSumOfAllThree_data() {
        QTest::addColumn<int>("coarse");
        QTest::addColumn<int>("medium");
        QTest::addColumn<int>("fine");
        QTest::addColumn<int>("slider");
        QTest::addColumn<Move>("move");
        QTest::addColumn<double>("frequency");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<Words>("words");
        QTest::newRow("all three at 0") << 0 << 0 << 1 << 3 << Move::ArrowLeft << 0.0 << " 0 kHz"
                                        << ChangeWords({0});
        QTest::newRow("fine at 1") << 0 << 0 << 0 << 3 << Move::ArrowRight << 0.001 << " .001 kHz"
                                   << ChangeWords({0.001});
        QTest::newRow("all three at their maximum") << 24000 << 200 << 1999 << 3 << Move::EndKey << 24202.0
                                                    << " 24202 kHz" << ChangeWords({24202});
        QTest::newRow("one hertz below the maximum") << 24000 << 200 << 2000 << 3 << Move::ArrowLeft << 24201.999
                                                     << " 24201.999 kHz" << ChangeWords({24201.999});
        QTest::newRow("from the start, fine to 1") << 0 << 100 << 0 << 3 << Move::ArrowRight << 100.001
                                                   << " 100.001 kHz" << ChangeWords({100.001});
        QTest::newRow("from the start, medium page to 110") << 0 << 100 << 0 << 2 << Move::TrackRight
                                                                 << 110.0 << " 110 kHz" << ChangeWords({110});
        QTest::newRow("from the start, medium page to 90") << 0 << 100 << 0 << 2 << Move::TrackLeft
                                                                 << 90.0 << " 90 kHz" << ChangeWords({90});
        QTest::newRow("medium to 150 with the others at 0") << 0 << 149 << 0 << 2 << Move::ArrowRight << 150.0
                                                            << " 150 kHz" << ChangeWords({150});
        QTest::newRow("coarse an arrow step up") << 0 << 100 << 0 << 1 << Move::ArrowRight << 110.0 << " 110 kHz"
                                                 << ChangeWords({110});
        QTest::newRow("coarse to its start, others kept") << 5000 << 37 << 250 << 1 << Move::HomeKey << 37.25
                                                          << " 37.25 kHz" << ChangeWords({37.25});
    }
    void aSliderStepShowsAndSendsTheSumOfAllThree() {
        QFETCH(int, coarse);
        QFETCH(int, medium);
        QFETCH(int, fine);
        QFETCH(int, slider);
        QFETCH(Move, move);
        QFETCH(double, frequency);
        QFETCH(QString, shown);
        QFETCH(Words, words);
        PlaceSliders(coarse, medium, fine);

        QScrollBar *bars[] = {form->HScroll1, form->HScroll2, form->HScroll3};
        Apply(bars[slider - 1], move);

        QCOMPARE(Exact(form->Frequency()), Exact(frequency));
        QCOMPARE(form->Label1->text(), shown);
        QCOMPARE(SentWords(), words);
    }

    void draggingAThumbSendsOnceAtRelease() {
        QScrollBar *bar = form->HScroll2;
        const QPoint start = CentreOf(bar, QStyle::SC_ScrollBarSlider);
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, start);
        for (const int offset : {-20, -60, -100}) MoveHeld(bar, start + QPoint(offset, 0));
        QVERIFY(WaitForLines(*form));
        QVERIFY(recording->Calls().empty());
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, start + QPoint(-100, 0));

        QVERIFY(bar->value() < 100);
        QCOMPARE(Exact(form->Frequency()), Exact(bar->value()));
        QCOMPARE(QString::fromStdString(testsupport::ChangeFaultOnChip(SentWords(), bar->value())), QString());
    }

    // On idle lines each step goes out as it comes, once.
    void stepsOnIdleLinesAreEachSentOnce() {
        for (int step = 0; step < 3; ++step) {
            Apply(form->HScroll3, Move::ArrowRight);
            QVERIFY(WaitForLines(*form));
        }
        QCOMPARE(SentWords(), ChangeWords({100.001, 100.002, 100.003}));
        QCOMPARE(form->Label1->text(), QStringLiteral(" 100.003 kHz"));
    }

    // While a port takes its time over the words of one step, the window goes on answering: each
    // further key moves the slider, shows its frequency and is heard by a screen reader, and once
    // the lines are free only the newest of them goes out.
    void stepsWhileTheLinesAreBusyAreEachShownAndTheLastIsSent() {
        const testsupport::LineHold hold;
        hold.Hold();
        QTest::keyClick(form->HScroll1, Qt::Key_Right);
        QTRY_COMPARE(recording->Calls().size(), std::size_t{1});

        QAccessibleValueInterface *heard = QAccessible::queryAccessibleInterface(form->HScroll1)->valueInterface();
        for (int step = 2; step <= 40; ++step) {
            QTest::keyClick(form->HScroll1, Qt::Key_Right);
            QCOMPARE(form->HScroll1->value(), 10 * step);
            QCOMPARE(form->Label1->text(), QStringLiteral(" %1 kHz").arg(100 + 10 * step));
            QCOMPARE(heard->currentValue().toInt(), 10 * step);
        }
        QCOMPARE(recording->Calls().size(), std::size_t{1});  // the lines were held all along
        hold.LetGo();

        QCOMPARE(SentWords(), ChangeWords({110, 500}));
        QCOMPARE(Exact(form->Frequency()), Exact(500));
    }

    void aPresetShowsAndSendsItsNumber_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("frequency");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<Words>("words");
        QTest::newRow("Freq 1 as it starts") << 1 << "100.000" << 100.0 << " 100 kHz"
                                             << ChangeWords({100});
        QTest::newRow("Freq 2 as it starts") << 2 << "200.000" << 200.0 << " 200 kHz"
                                             << ChangeWords({200});
        QTest::newRow("empty") << 1 << "" << 0.0 << " 0 kHz" << ChangeWords({0});
        QTest::newRow("no number") << 2 << "abc" << 0.0 << " 0 kHz" << ChangeWords({0});
        QTest::newRow("a unit alone") << 1 << "kHz" << 0.0 << " 0 kHz" << ChangeWords({0});
        QTest::newRow("a unit after the number") << 2 << "12.5kHz" << 12.5 << " 12.5 kHz" << ChangeWords({12.5});
        QTest::newRow("a comma ends the number") << 1 << "100,5" << 100.0 << " 100 kHz" << ChangeWords({100});
        QTest::newRow("blanks inside") << 2 << " 1 000" << 1000.0 << " 1000 kHz" << ChangeWords({1000});
        QTest::newRow("no zero before the point") << 1 << ".5" << 0.5 << " .5 kHz" << ChangeWords({0.5});
        QTest::newRow("an exponent") << 2 << "1e3" << 1000.0 << " 1000 kHz" << ChangeWords({1000});
        QTest::newRow("finer than one hertz") << 1 << "100.0005" << 100.0005 << " 100.0005 kHz"
                                              << ChangeWords({100.0005});
        QTest::newRow("a fraction of a kHz") << 2 << "100.5" << 100.5 << " 100.5 kHz"
                                             << ChangeWords({100.5});
        QTest::newRow("the highest tuning word") << 1 << "24999.99999" << 24999.99999 << " 24999.99999 kHz"
                                                 << ChangeWords({24999.99999});
        QTest::newRow("the last double below 25000") << 2 << "24999.999999999996" << std::nextafter(25000.0, 0.0)
                                                     << " 25000 kHz" << ChangeWords({24999.99999});
        // As many significant digits as the display holds with its unit.
        QTest::newRow("fourteen digits shown") << 1 << "12345.67890123456" << 12345.67890123456
                                               << " 12345.678901235 kHz" << ChangeWords({12345.67890123456});
        QTest::newRow("a long preset keeps its unit") << 2 << "195.312494179234" << 195.312494179234
                                                      << " 195.31249417923 kHz" << ChangeWords({195.312494179234});
        QTest::newRow("a small one with a power of ten") << 1 << "1.23456789012345e-20" << 1.23456789012345e-20
                                                         << " 1.23456789E-20 kHz" << ChangeWords({0});
    }
    void aPresetShowsAndSendsItsNumber() {
        QFETCH(int, button);
        QFETCH(QString, text);
        QFETCH(double, frequency);
        QFETCH(QString, shown);
        QFETCH(Words, words);
        QLineEdit *box = button == 1 ? form->Text1 : form->Text2;
        if (box->text() != text) {
            box->clear();
            QTest::keyClicks(box, text);
            QVERIFY(WaitForLines(*form));
            QVERIFY(recording->Calls().empty());
        }

        QTest::mouseClick(button == 1 ? form->CommandFreq1 : form->CommandFreq2, Qt::LeftButton);

        QCOMPARE(Exact(form->Frequency()), Exact(frequency));
        QCOMPARE(form->Label1->text(), shown);
        QVERIFY2(form->Label1->fontMetrics().horizontalAdvance(shown) <= form->Label1->contentsRect().width(),
                 "the display's text is wider than the display");
        QCOMPARE(SentWords(), words);
        QCOMPARE(messages, QStringList());
    }

    void aPresetOutsideTheRangeIsRefusedAndChangesNothing_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("negative") << "-5";
        QTest::newRow("just below 0") << "-0.001";
        QTest::newRow("negative, its size in range") << "-24999";
        QTest::newRow("25000") << "25000";
        QTest::newRow("just above 25000") << "25000.0001";
        QTest::newRow("with a unit") << "30000 kHz";
        QTest::newRow("too large for a double") << "1e400";
        QTest::newRow("too large and negative") << "-1e400";
    }
    void aPresetOutsideTheRangeIsRefusedAndChangesNothing() {
        QFETCH(QString, text);
        QTest::mouseClick(form->CommandFreq2, Qt::LeftButton);
        QVERIFY(WaitForLines(*form));
        recording->Clear();
        form->Text1->setText(text);

        QTest::mouseClick(form->CommandFreq1, Qt::LeftButton);
        QVERIFY(WaitForLines(*form));

        QCOMPARE(messages, QStringList{kRefusal});
        QCOMPARE(recording->Calls(), std::vector<std::string>{});
        QCOMPARE(Exact(form->Frequency()), Exact(200));
        QCOMPARE(form->Label1->text(), QStringLiteral(" 200 kHz"));
        QCOMPARE(form->Text1->text(), text);
    }

    // On the module's own clock the range ends at half of it, for the presets and the sliders alike,
    // and the words carry the clock's tuning word.
    void theRangeAndTheWordsFollowTheModulesClock() {
        form.reset();
        form = std::make_unique<Form1>(nullptr, 49999.2);
        form->Load();
        QVERIFY(WaitForLines(*form));
        recording->Clear();

        form->Text1->setText("24999.7");
        QTest::mouseClick(form->CommandFreq1, Qt::LeftButton);
        QVERIFY(WaitForLines(*form));
        QCOMPARE(messages, QStringList{"The frequency must be from 0 kHz up to, but not including, 24999.6 kHz."});
        QCOMPARE(recording->Calls(), std::vector<std::string>{});

        // floor(10000 / 49999.2 x 2^32) = 859007203 = 0x333368E3, into frequency register 1.
        form->Text1->setText("10000");
        QTest::mouseClick(form->CommandFreq1, Qt::LeftButton);
        QVERIFY(WaitForLines(*form));
        QCOMPARE(SentWords(), (Words{0x34E3, 0x2568, 0x3633, 0x2733, 0x6800}));
        QCOMPARE(form->Label1->text(), QStringLiteral(" 10000 kHz"));

        // A clock of 40 MHz ends the range at 20000 kHz, below the coarse slider's end.
        form.reset();
        messages.clear();
        form = std::make_unique<Form1>(nullptr, 40000);
        form->Load();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY(WaitForLines(*form));
        recording->Clear();
        Apply(form->HScroll1, Move::EndKey);
        QCOMPARE(messages, QStringList{"The frequency must be from 0 kHz up to, but not including, 20000 kHz."});
        QCOMPARE(recording->Calls(), std::vector<std::string>{});
        QCOMPARE(form->Label1->text(), QStringLiteral("100 kHz"));
    }

    void theTwoWaysLeaveEachOtherAlone() {
        QTest::mouseClick(form->CommandFreq2, Qt::LeftButton);
        QVERIFY(WaitForLines(*form));
        QCOMPARE(form->HScroll1->value(), 0);
        QCOMPARE(form->HScroll2->value(), 100);
        QCOMPARE(form->HScroll3->value(), 0);
        recording->Clear();

        Apply(form->HScroll3, Move::ArrowRight);

        QCOMPARE(form->Label1->text(), QStringLiteral(" 100.001 kHz"));
        QCOMPARE(SentWords(), LastChangeWords({200, 100.001}));
        QCOMPARE(form->Text1->text(), QStringLiteral("100.000"));
        QCOMPARE(form->Text2->text(), QStringLiteral("200.000"));
    }

    // The second time the register at the output holds it: its select word alone.
    void pressingAPresetTwiceOnIdleLinesSendsItTwice() {
        QTest::mouseClick(form->CommandFreq2, Qt::LeftButton);
        QVERIFY(WaitForLines(*form));
        QTest::mouseClick(form->CommandFreq2, Qt::LeftButton);
        QCOMPARE(SentWords(), ChangeWords({200, 200}));
    }

private:
    // Stands the sliders where a test starts from, as if the user had left them there.
    void PlaceSliders(int coarse, int medium, int fine) {
        const QSignalBlocker b1(form->HScroll1), b2(form->HScroll2), b3(form->HScroll3);
        form->HScroll1->setValue(coarse);
        form->HScroll2->setValue(medium);
        form->HScroll3->setValue(fine);
    }

    // The words clocked out since the recording was last cleared, once the lines are idle,
    // checked against the protocol.
    Words SentWords() const {
        if (!WaitForLines(*form)) qWarning("the lines are still busy");
        const auto decoded = DecodeWords(recording->Calls());
        if (!decoded.faults.empty()) qWarning("line protocol: %s", decoded.faults.front().c_str());
        return decoded.faults.empty() ? decoded.words : Words{};
    }

    const testsupport::MachineWithoutSerialPorts machine;  // before any window
    std::unique_ptr<RecordingFile> recording;
    std::unique_ptr<Form1> form;
    QStringList messages;
};

QTEST_MAIN(FrequencyEntryTest)
#include "frequency_entry_test.moc"
