// The window as a person meets it: where each control stands, the font and colours, the focus
// order, what keys and the mouse do to the controls and which events they raise, what a screen
// reader finds, and a walk through the window that checks the words sent.
#include <QAccessible>
#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QtTest>
#include <algorithm>
#include <fstream>
#include <memory>

#include "tests/support/call_log.h"
#include "tests/support/call_summary.h"
#include "tests/support/chip_reading.h"
#include "tests/support/frequency_words.h"
#include "tests/support/window_support.h"
#include "window/form1.h"
#include "window/message_box.h"
#include "tests/support/qtest_printing.h"

using testsupport::DecodeWords;
using testsupport::RecordingFile;

namespace {

using testsupport::Head;
using testsupport::Tail;
using testsupport::kStartUp100Words;

using testsupport::CentreOf;

enum class Kind { ScrollBar, Label, Button, TextBox };

// From 0 up to `maximum`, moved by `arrow` and `page`, standing at `value` as the window opens.
struct ScrollRange {
    int maximum, arrow, page, value;
};

struct ControlRow {
    const char *name;
    QWidget *(*find)(Form1 &);  // the control in a window
    int tab_index;  // the control's place in the focus order
    Kind kind;
    const char *caption;
    int left, top, width, height;  // twips
    ScrollRange range = {};        // scroll bars only
};

template <auto member>
QWidget *Member(Form1 &form) {
    return form.*member;
}

// As the window reads on the screen: row by row from the top, each row from the left.
const ControlRow kControls[] = {
    {"Label1", Member<&Form1::Label1>, 1, Kind::Label, "100 kHz", 2400, 240, 1935, 255},
    {"HScroll1", Member<&Form1::HScroll1>, 0, Kind::ScrollBar, "", 240, 600, 5175, 255, {24000, 10, 100, 0}},
    {"Label2", Member<&Form1::Label2>, 11, Kind::Label, "24 MHz", 5640, 600, 735, 255},
    {"HScroll2", Member<&Form1::HScroll2>, 10, Kind::ScrollBar, "", 240, 1080, 5175, 255, {200, 1, 10, 100}},
    {"Label3", Member<&Form1::Label3>, 12, Kind::Label, "200 kHz", 5640, 1080, 735, 255},
    {"HScroll3", Member<&Form1::HScroll3>, 13, Kind::ScrollBar, "", 240, 1560, 5175, 255, {2000, 1, 10, 0}},
    {"Label4", Member<&Form1::Label4>, 14, Kind::Label, "2000 Hz", 5640, 1560, 735, 255},
    {"CommandFreq1", Member<&Form1::CommandFreq1>, 2, Kind::Button, "Freq 1", 120, 2160, 1215, 375},
    {"Text1", Member<&Form1::Text1>, 3, Kind::TextBox, "100.000", 1560, 2160, 1095, 375},
    {"CommandFreq2", Member<&Form1::CommandFreq2>, 4, Kind::Button, "Freq 2", 2760, 2160, 1215, 375},
    {"Text2", Member<&Form1::Text2>, 5, Kind::TextBox, "200.000", 4200, 2160, 1095, 375},
    {"CommandCOM1", Member<&Form1::CommandCOM1>, 6, Kind::Button, "COM1", 240, 3000, 735, 375},
    {"CommandCOM2", Member<&Form1::CommandCOM2>, 7, Kind::Button, "COM2", 1440, 3000, 735, 375},
    {"CommandCOM3", Member<&Form1::CommandCOM3>, 8, Kind::Button, "COM3", 2640, 3000, 735, 375},
    {"CommandCOM4", Member<&Form1::CommandCOM4>, 9, Kind::Button, "COM4", 3840, 3000, 855, 375},
};

QRect InPixels(const ControlRow &row) { return {row.left / 15, row.top / 15, row.width / 15, row.height / 15}; }

std::vector<const ControlRow *> InFocusOrder() {
    std::vector<const ControlRow *> rows;
    for (const ControlRow &row : kControls) rows.push_back(&row);
    std::sort(rows.begin(), rows.end(),
              [](const ControlRow *a, const ControlRow *b) { return a->tab_index < b->tab_index; });
    return rows;
}

QWidget *Control(Form1 &form, const QByteArray &name) {
    for (const ControlRow &row : kControls) {
        if (name == row.name) return row.find(form);
    }
    return nullptr;
}

QScrollBar *Bar(Form1 &form, const QByteArray &name) { return qobject_cast<QScrollBar *>(Control(form, name)); }

// Drags the thumb in small moves to `to_x` and releases it there. The Changes raised while the
// thumb is held and the moves that the scroll bar saw are counted.
struct Drag {
    int changes_while_dragging = 0;
    int moves_seen = 0;
};
Drag DragThumb(QScrollBar *bar, int to_x, QSignalSpy &changes) {
    Drag drag;
    QSignalSpy moved(bar, &QScrollBar::sliderMoved);
    const auto before = changes.count();
    const QPoint from = CentreOf(bar, QStyle::SC_ScrollBarSlider);
    QTest::mousePress(bar, Qt::LeftButton, {}, from);
    const int steps = 20;
    for (int step = 1; step <= steps; ++step) {
        QTest::mouseMove(bar, QPoint(from.x() + (to_x - from.x()) * step / steps, from.y()));
        drag.changes_while_dragging = int(changes.count() - before);
    }
    drag.moves_seen = int(moved.count());
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(to_x, from.y()));
    return drag;
}

bool IsWhite(QRgb pixel) { return qRed(pixel) == 255 && qGreen(pixel) == 255 && qBlue(pixel) == 255; }
int Brightness(QRgb pixel) { return qGray(pixel); }

}  // namespace

class WindowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        recording = std::make_unique<RecordingFile>();
        messages = std::make_unique<testsupport::MessagesIntoRecording>(*recording);
        Open();
    }

    void cleanup() {
        form.reset();
        messages.reset();
        recording.reset();
    }

    void theWindowHasItsTitleAndAFixedClientArea() {
        QCOMPARE(form->windowTitle(), QStringLiteral("DDS-Generator PALVEKOR"));
        QCOMPARE(form->size(), QSize(435, 249));
        QCOMPARE(form->minimumSize(), form->maximumSize());
        QVERIFY(!form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        form->resize(600, 400);
        QCOMPARE(form->size(), QSize(435, 249));
    }

    void eachControlStandsInItsPlaceWithItsCaption_data() {
        QTest::addColumn<int>("row");
        for (int row = 0; row < int(std::size(kControls)); ++row) QTest::newRow(kControls[row].name) << row;
    }
    void eachControlStandsInItsPlaceWithItsCaption() {
        QFETCH(int, row);
        const ControlRow &expected = kControls[row];
        QWidget *control = Control(*form, expected.name);
        QVERIFY(control != nullptr);
        QCOMPARE(control->geometry(), InPixels(expected));
        QVERIFY(control->isVisible());
        const QString caption = QString::fromLatin1(expected.caption);
        switch (expected.kind) {
            case Kind::ScrollBar:
                QVERIFY(qobject_cast<QScrollBar *>(control) != nullptr);
                QCOMPARE(qobject_cast<QScrollBar *>(control)->orientation(), Qt::Horizontal);
                break;
            case Kind::Label: {
                auto *label = qobject_cast<QLabel *>(control);
                QVERIFY(label != nullptr);
                QCOMPARE(label->text(), caption);
                QVERIFY(label->alignment() & Qt::AlignLeft);
                QCOMPARE(label->frameShape(), QFrame::NoFrame);
                break;
            }
            case Kind::Button: {
                auto *button = qobject_cast<QPushButton *>(control);
                QVERIFY(button != nullptr);
                QCOMPARE(button->text(), caption);
                QVERIFY(!button->isDefault());
                QVERIFY(!button->autoDefault());
                break;
            }
            case Kind::TextBox: {
                auto *box = qobject_cast<QLineEdit *>(control);
                QVERIFY(box != nullptr);
                QCOMPARE(box->text(), caption);
                QVERIFY(box->hasFrame());
                QVERIFY(box->alignment() & Qt::AlignLeft);
                QVERIFY(box->validator() == nullptr);
                QVERIFY(box->inputMask().isEmpty());
                break;
            }
        }
    }

    void noTwoControlsOverlapAndAllLieInTheClientArea() {
        for (std::size_t a = 0; a < std::size(kControls); ++a) {
            QVERIFY2(form->rect().contains(InPixels(kControls[a])), kControls[a].name);
            for (std::size_t b = a + 1; b < std::size(kControls); ++b) {
                const QRect first = Control(*form, kControls[a].name)->geometry();
                const QRect second = Control(*form, kControls[b].name)->geometry();
                QVERIFY2(!first.intersects(second),
                         qPrintable(QStringLiteral("%1 and %2").arg(kControls[a].name, kControls[b].name)));
            }
        }
    }

    void theLayoutStaysWhateverTheCaptions() {
        form->Label1->setText(QStringLiteral(" .666666666666667 kHz and some more words"));
        form->Label2->setText(QString());
        QCoreApplication::processEvents();
        for (const ControlRow &row : kControls) QCOMPARE(Control(*form, row.name)->geometry(), InPixels(row));
        QCOMPARE(form->size(), QSize(435, 249));
    }

    void scrollBarsHaveTheirRangesStepsAndStartValues_data() {
        QTest::addColumn<int>("row");
        for (int row = 0; row < int(std::size(kControls)); ++row) {
            if (kControls[row].kind == Kind::ScrollBar) QTest::newRow(kControls[row].name) << row;
        }
    }
    void scrollBarsHaveTheirRangesStepsAndStartValues() {
        QFETCH(int, row);
        const ControlRow &expected = kControls[row];
        auto *scroll = qobject_cast<QScrollBar *>(expected.find(*form));
        QVERIFY(scroll != nullptr);
        QCOMPARE(scroll->minimum(), 0);
        QCOMPARE(scroll->maximum(), expected.range.maximum);
        QCOMPARE(scroll->singleStep(), expected.range.arrow);
        QCOMPARE(scroll->pageStep(), expected.range.page);
        QCOMPARE(scroll->value(), expected.range.value);
    }

    void everyControlUsesTheWindowsFont() {
        const QFont font = form->font();
        QCOMPARE(font.pointSizeF(), 8.25);
        QCOMPARE(font.weight(), QFont::Bold);
        QVERIFY(!font.italic() && !font.underline() && !font.strikeOut());
        const QFontInfo resolved(font);
        if (QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif"))) {
            QCOMPARE(resolved.family(), QStringLiteral("MS Sans Serif"));
        } else {
            QCOMPARE(resolved.family(), QFontInfo(QFont(QStringLiteral("sans-serif"))).family());
        }
        QVERIFY(resolved.bold());
        QVERIFY(!resolved.fixedPitch());
        for (const ControlRow &row : kControls) {
            QWidget *control = Control(*form, row.name);
            QVERIFY2(!control->testAttribute(Qt::WA_SetFont), row.name);
            QCOMPARE(control->font(), font);
        }
    }

    // What a control leaves for its caption: labels all their width; buttons and text boxes less
    // the style's margins and frame.
    void everyCaptionFitsItsControl_data() {
        QTest::addColumn<QByteArray>("name");
        for (const ControlRow &row : kControls) {
            if (row.kind != Kind::ScrollBar) QTest::newRow(row.name) << QByteArray(row.name);
        }
    }
    void everyCaptionFitsItsControl() {
        QFETCH(QByteArray, name);
        QWidget *control = Control(*form, name);
        const QStyle *style = control->style();
        QString caption;
        int room = control->width();
        if (auto *label = qobject_cast<QLabel *>(control)) {
            caption = label->text();
        } else if (auto *button = qobject_cast<QPushButton *>(control)) {
            caption = button->text();
            room -= 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, control);
        } else if (auto *box = qobject_cast<QLineEdit *>(control)) {
            caption = box->text();
            room -= 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, control) + 4;
        }
        const int needed = QFontMetrics(control->font()).horizontalAdvance(caption);
        QVERIFY2(needed <= room, qPrintable(QStringLiteral("%1 needs %2 of %3 pixels").arg(caption).arg(needed).arg(room)));
    }

    // Label1 paints nothing behind its text and the legends paint white of their own: a window of
    // another colour shows through Label1 only. Whatever the desktop's colours, the labels write
    // dark text on white.
    void labelsWriteDarkTextOnWhite_data() {
        QTest::addColumn<bool>("dark_scheme");
        QTest::newRow("the desktop's colours") << false;
        QTest::newRow("a dark colour scheme") << true;
    }
    void labelsWriteDarkTextOnWhite() {
        QFETCH(bool, dark_scheme);
        const QPalette saved = QApplication::palette();
        if (dark_scheme) {
            QPalette dark;
            for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) dark.setColor(role, QColor(30, 30, 30));
            for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) dark.setColor(role, Qt::white);
            QApplication::setPalette(dark);
            Open();
        }
        const QImage window = form->grab().toImage();
        QApplication::setPalette(saved);
        for (QLabel *label : {form->Label1, form->Label2, form->Label3, form->Label4}) {
            const QImage area = window.copy(label->geometry());
            QVERIFY2(IsWhite(area.pixel(0, 0)) && IsWhite(area.pixel(area.width() - 1, area.height() - 1)),
                     qPrintable(label->text()));
            int darkest = 255;
            for (int y = 0; y < area.height(); ++y) {
                for (int x = 0; x < area.width(); ++x) darkest = std::min(darkest, Brightness(area.pixel(x, y)));
            }
            QVERIFY2(darkest < 64, qPrintable(label->text()));
        }
    }

    void label1LetsTheWindowShowThroughAndTheLegendsAreOpaqueWhite() {
        QPalette coloured = form->palette();
        coloured.setColor(QPalette::Window, QColor(255, 0, 0));
        form->setPalette(coloured);
        const QImage window = form->grab().toImage();
        QCOMPARE(QColor(window.pixel(form->Label1->geometry().topLeft())), QColor(255, 0, 0));
        for (QLabel *legend : {form->Label2, form->Label3, form->Label4}) {
            QCOMPARE(QColor(window.pixel(legend->geometry().topLeft())), QColor(Qt::white));
        }
        QCOMPARE(QColor(window.pixel(0, 0)), QColor(255, 0, 0));
    }

    void focusStartsOnHScroll1AndTabWalksTheOrderRoundAndBack() {
        QCOMPARE(QApplication::focusWidget(), form->HScroll1);
        QList<QWidget *> order;
        for (const ControlRow *row : InFocusOrder()) {
            if (row->kind != Kind::Label) order.append(row->find(*form));
        }
        for (int step = 1; step <= order.size(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), order[step % order.size()]);
        }
        for (int step = order.size() - 1; step >= 0; --step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QCOMPARE(QApplication::focusWidget(), order[step]);
        }
    }

    void aFocusedScrollBarShowsItsFocus() {
        const QImage focused = form->HScroll1->grab().toImage();
        form->Text1->setFocus(Qt::MouseFocusReason);
        QCOMPARE(QApplication::focusWidget(), form->Text1);
        QVERIFY(form->HScroll1->grab().toImage() != focused);
    }

    void keysMoveTheFocusedScrollBarByItsSteps_data() {
        QTest::addColumn<QByteArray>("bar");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("HScroll1 Right") << QByteArray("HScroll1") << int(Qt::Key_Right) << 1000 << 1010;
        QTest::newRow("HScroll1 Down") << QByteArray("HScroll1") << int(Qt::Key_Down) << 1000 << 1010;
        QTest::newRow("HScroll1 Left") << QByteArray("HScroll1") << int(Qt::Key_Left) << 1000 << 990;
        QTest::newRow("HScroll1 Up") << QByteArray("HScroll1") << int(Qt::Key_Up) << 1000 << 990;
        QTest::newRow("HScroll1 Page Down") << QByteArray("HScroll1") << int(Qt::Key_PageDown) << 1000 << 1100;
        QTest::newRow("HScroll1 Page Up") << QByteArray("HScroll1") << int(Qt::Key_PageUp) << 1000 << 900;
        QTest::newRow("HScroll1 Home") << QByteArray("HScroll1") << int(Qt::Key_Home) << 1000 << 0;
        QTest::newRow("HScroll1 End") << QByteArray("HScroll1") << int(Qt::Key_End) << 1000 << 24000;
        QTest::newRow("HScroll1 Left at the start") << QByteArray("HScroll1") << int(Qt::Key_Left) << 0 << 0;
        QTest::newRow("HScroll1 Page Down near the end") << QByteArray("HScroll1") << int(Qt::Key_PageDown) << 23950 << 24000;
        QTest::newRow("HScroll2 Right") << QByteArray("HScroll2") << int(Qt::Key_Right) << 100 << 101;
        QTest::newRow("HScroll2 Page Up") << QByteArray("HScroll2") << int(Qt::Key_PageUp) << 100 << 90;
        QTest::newRow("HScroll3 Right") << QByteArray("HScroll3") << int(Qt::Key_Right) << 0 << 1;
        QTest::newRow("HScroll3 Page Down") << QByteArray("HScroll3") << int(Qt::Key_PageDown) << 0 << 10;
        QTest::newRow("HScroll3 End at the end") << QByteArray("HScroll3") << int(Qt::Key_End) << 2000 << 2000;
    }
    void keysMoveTheFocusedScrollBarByItsSteps() {
        QFETCH(QByteArray, bar);
        QFETCH(int, key);
        QFETCH(int, from);
        QFETCH(int, to);
        QScrollBar *scroll = Bar(*form, bar);
        scroll->setValue(from);
        scroll->setFocus(Qt::TabFocusReason);
        QSignalSpy changes(scroll, &QScrollBar::valueChanged);
        QTest::keyClick(scroll, Qt::Key(key));
        QCOMPARE(scroll->value(), to);
        QCOMPARE(changes.count(), from == to ? 0 : 1);
    }

    void clicksOnArrowsAndTrackMoveByOneStep_data() {
        QTest::addColumn<QByteArray>("bar");
        QTest::addColumn<int>("part");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("HScroll3 right arrow") << QByteArray("HScroll3") << int(QStyle::SC_ScrollBarAddLine) << 0 << 1;
        QTest::newRow("HScroll3 left arrow") << QByteArray("HScroll3") << int(QStyle::SC_ScrollBarSubLine) << 5 << 4;
        QTest::newRow("HScroll2 track right") << QByteArray("HScroll2") << int(QStyle::SC_ScrollBarAddPage) << 100 << 110;
        QTest::newRow("HScroll2 track left") << QByteArray("HScroll2") << int(QStyle::SC_ScrollBarSubPage) << 100 << 90;
        QTest::newRow("HScroll1 right arrow") << QByteArray("HScroll1") << int(QStyle::SC_ScrollBarAddLine) << 0 << 10;
        QTest::newRow("HScroll1 track right") << QByteArray("HScroll1") << int(QStyle::SC_ScrollBarAddPage) << 0 << 100;
        QTest::newRow("HScroll1 left arrow at the start") << QByteArray("HScroll1") << int(QStyle::SC_ScrollBarSubLine) << 0 << 0;
    }
    void clicksOnArrowsAndTrackMoveByOneStep() {
        QFETCH(QByteArray, bar);
        QFETCH(int, part);
        QFETCH(int, from);
        QFETCH(int, to);
        QScrollBar *scroll = Bar(*form, bar);
        scroll->setValue(from);
        QSignalSpy changes(scroll, &QScrollBar::valueChanged);
        QTest::mouseClick(scroll, Qt::LeftButton, {}, CentreOf(scroll, QStyle::SubControl(part)));
        QCOMPARE(scroll->value(), to);
        QCOMPARE(changes.count(), from == to ? 0 : 1);
        QCOMPARE(QApplication::focusWidget(), scroll);
    }

    void aDragRaisesOneChangeAtRelease_data() {
        QTest::addColumn<QByteArray>("bar");
        QTest::addColumn<bool>("rightwards");
        QTest::newRow("HScroll1 to the right end") << QByteArray("HScroll1") << true;
        QTest::newRow("HScroll2 to the left end") << QByteArray("HScroll2") << false;
        QTest::newRow("HScroll3 to the right end") << QByteArray("HScroll3") << true;
    }
    void aDragRaisesOneChangeAtRelease() {
        QFETCH(QByteArray, bar);
        QFETCH(bool, rightwards);
        QScrollBar *scroll = Bar(*form, bar);
        QSignalSpy changes(scroll, &QScrollBar::valueChanged);
        const Drag drag = DragThumb(scroll, rightwards ? scroll->width() + 20 : -20, changes);
        QVERIFY(drag.moves_seen > 1);
        QCOMPARE(drag.changes_while_dragging, 0);
        const int end = rightwards ? scroll->maximum() : scroll->minimum();
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.first().first().toInt(), end);
        QCOMPARE(scroll->value(), end);
    }

    // Typing in a text box, Enter and Escape included, sets nothing off: no button, no slider and
    // no call of the port-line library.
    void typingInATextBoxDoesNothing_data() {
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("Text1 a number and a unit") << QByteArray("Text1") << "12.5kHz" << 0 << "12.5kHz";
        QTest::newRow("Text2 no number") << QByteArray("Text2") << "abc" << 0 << "abc";
        QTest::newRow("Text1 Enter") << QByteArray("Text1") << "300" << int(Qt::Key_Return) << "300";
        QTest::newRow("Text2 keypad Enter") << QByteArray("Text2") << "300" << int(Qt::Key_Enter) << "300";
        QTest::newRow("Text1 Escape") << QByteArray("Text1") << "300" << int(Qt::Key_Escape) << "300";
    }
    void typingInATextBoxDoesNothing() {
        QFETCH(QByteArray, box);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, text);
        auto *edit = qobject_cast<QLineEdit *>(Control(*form, box));
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (QPushButton *button : Buttons()) spies.push_back(std::make_unique<QSignalSpy>(button, &QPushButton::clicked));
        for (QScrollBar *bar : {form->HScroll1, form->HScroll2, form->HScroll3}) {
            spies.push_back(std::make_unique<QSignalSpy>(bar, &QScrollBar::valueChanged));
        }
        recording->Clear();

        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        if (key != 0) QTest::keyClick(edit, Qt::Key(key));

        QCOMPARE(edit->text(), text);
        for (const auto &spy : spies) QCOMPARE(spy->count(), 0);
        QVERIFY(testsupport::WaitForLines(*form));
        QCOMPARE(recording->Calls(), std::vector<std::string>{});
        QCOMPARE(form->Label1->text(), QStringLiteral("100 kHz"));
        QCOMPARE(QApplication::focusWidget(), edit);
    }

    void aTextBoxTakesATextOfAnyLength() {
        const QString text(40000, QLatin1Char('7'));
        form->Text1->selectAll();
        form->Text1->insert(text);
        QCOMPARE(form->Text1->text(), text);
    }

    void spaceOnAFocusedButtonIsAClick_data() {
        QTest::addColumn<QByteArray>("button");
        for (const ControlRow &row : kControls) {
            if (row.kind == Kind::Button) QTest::newRow(row.name) << QByteArray(row.name);
        }
    }
    void spaceOnAFocusedButtonIsAClick() {
        QFETCH(QByteArray, button);
        auto *pressed = qobject_cast<QPushButton *>(Control(*form, button));
        QSignalSpy clicks(pressed, &QPushButton::clicked);
        pressed->setFocus(Qt::TabFocusReason);
        QTest::keyClick(pressed, Qt::Key_Space);
        QCOMPARE(clicks.count(), 1);
    }

    void aScreenReaderFindsEveryControl_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("spoken");
        QTest::addColumn<QString>("value");
        QTest::newRow("HScroll1") << QByteArray("HScroll1") << int(QAccessible::ScrollBar) << "24 MHz" << "0";
        QTest::newRow("HScroll2") << QByteArray("HScroll2") << int(QAccessible::ScrollBar) << "200 kHz" << "100";
        QTest::newRow("HScroll3") << QByteArray("HScroll3") << int(QAccessible::ScrollBar) << "2000 Hz" << "0";
        QTest::newRow("Label1") << QByteArray("Label1") << int(QAccessible::StaticText) << "100 kHz" << "";
        QTest::newRow("Label2") << QByteArray("Label2") << int(QAccessible::StaticText) << "24 MHz" << "";
        QTest::newRow("Label3") << QByteArray("Label3") << int(QAccessible::StaticText) << "200 kHz" << "";
        QTest::newRow("Label4") << QByteArray("Label4") << int(QAccessible::StaticText) << "2000 Hz" << "";
        QTest::newRow("Text1") << QByteArray("Text1") << int(QAccessible::EditableText) << "Freq 1" << "100.000";
        QTest::newRow("Text2") << QByteArray("Text2") << int(QAccessible::EditableText) << "Freq 2" << "200.000";
        // A port button is checkable, checked while its port is open: Qt gives such a button the
        // role of a check box.
        for (const ControlRow &row : kControls) {
            if (row.kind == Kind::Button) {
                const bool port = QByteArray(row.name).startsWith("CommandCOM");
                QTest::newRow(row.name) << QByteArray(row.name) << int(port ? QAccessible::CheckBox : QAccessible::Button)
                                        << row.caption << "";
            }
        }
    }
    void aScreenReaderFindsEveryControl() {
        QFETCH(QByteArray, name);
        QFETCH(int, role);
        QFETCH(QString, spoken);
        QFETCH(QString, value);
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(form.get());
        QAccessibleInterface *control = QAccessible::queryAccessibleInterface(Control(*form, name));
        QVERIFY(window != nullptr && control != nullptr);
        QVERIFY(window->indexOfChild(control) >= 0);
        QCOMPARE(int(control->role()), role);
        QCOMPARE(control->text(QAccessible::Name), spoken);
        if (control->valueInterface() != nullptr) {
            QCOMPARE(control->valueInterface()->currentValue().toString(), value);
        } else if (!value.isEmpty()) {
            QCOMPARE(control->text(QAccessible::Value), value);
        }
    }

    void aScreenReaderHearsTheNewValue() {
        QTest::keyClick(form->HScroll1, Qt::Key_PageDown);
        form->Label1->setText(QStringLiteral(" 200 kHz"));
        QCOMPARE(QAccessible::queryAccessibleInterface(form->HScroll1)->valueInterface()->currentValue().toInt(), 100);
        QCOMPARE(QAccessible::queryAccessibleInterface(form->Label1)->text(QAccessible::Name), QStringLiteral(" 200 kHz"));
    }

    // A person at the keyboard and the mouse: port buttons by Space and by click, each slider
    // by keys, by its arrows and track and by dragging its thumb, and a preset typed and applied;
    // every step sends its words once and the display follows.
    void walkingThroughTheWindow() {
        QSignalSpy coarse(form->HScroll1, &QScrollBar::valueChanged);
        QCOMPARE(QApplication::focusWidget(), form->HScroll1);
        QCOMPARE(form->Label1->text(), QStringLiteral("100 kHz"));

        recording->Clear();
        Tab(7);
        QCOMPARE(QApplication::focusWidget(), form->CommandCOM3);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        ExpectSwitchTo("COM3:", kStartUp100Words);

        recording->Clear();
        QTest::mouseClick(form->CommandCOM2, Qt::LeftButton);
        ExpectSwitchTo("COM2:", kStartUp100Words);
        QCOMPARE(form->Label1->text(), QStringLiteral("100 kHz"));

        Tab(3);
        QCOMPARE(QApplication::focusWidget(), form->HScroll2);
        Step([&] { QTest::keyClick(form->HScroll2, Qt::Key_Right); }, 101, " 101 kHz");
        Step([&] { ClickOn(form->HScroll2, QStyle::SC_ScrollBarAddPage); }, 111, " 111 kHz");

        Tab(1);
        QCOMPARE(QApplication::focusWidget(), form->HScroll3);
        Step([&] { QTest::keyClick(form->HScroll3, Qt::Key_End); }, 113, " 113 kHz");
        Step([&] { ClickOn(form->HScroll3, QStyle::SC_ScrollBarSubLine); }, 112.999, " 112.999 kHz");

        Tab(1);
        QCOMPARE(QApplication::focusWidget(), form->HScroll1);
        Step([&] { QTest::keyClick(form->HScroll1, Qt::Key_PageDown); }, 212.999, " 212.999 kHz");
        recording->Clear();
        const Drag drag = DragThumb(form->HScroll1, form->HScroll1->width() / 2, coarse);
        QCOMPARE(drag.changes_while_dragging, 0);
        const double dragged = form->HScroll1->value() + 111 + 1.999;
        QVERIFY(form->HScroll1->value() > 100);
        ExpectSent(dragged, " " + QString::number(dragged, 'f', 3) + " kHz");

        // A preset typed into Text2 and applied from the keyboard; the sliders keep their places.
        Tab(4);
        QCOMPARE(QApplication::focusWidget(), form->Text2);
        QTest::keyClick(form->Text2, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(form->Text2, "12.5kHz");
        QTest::keyClick(form->Text2, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), form->CommandFreq2);
        Step([&] { QTest::keyClick(form->CommandFreq2, Qt::Key_Space); }, 12.5, " 12.5 kHz");
        QCOMPARE(form->HScroll2->value(), 111);

        // The next port button programs the preset's frequency there.
        recording->Clear();
        QTest::mouseClick(form->CommandCOM4, Qt::LeftButton);
        ExpectSwitchTo("COM4:", testsupport::StartUpWords(testsupport::WordsFor(12.5)));
        QCOMPARE(form->Label1->text(), QStringLiteral(" 12.5 kHz"));
    }

private:
    void Open() {
        form.reset();
        form = std::make_unique<Form1>();
        form->Load();
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QVERIFY(testsupport::WaitForLines(*form));
    }

    std::vector<QPushButton *> Buttons() const {
        return {form->CommandFreq1, form->CommandFreq2, form->CommandCOM1,
                form->CommandCOM2,  form->CommandCOM3,  form->CommandCOM4};
    }

    static void Tab(int times) {
        for (int i = 0; i < times; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }

    void ExpectSwitchTo(const std::string &port, const std::vector<std::uint16_t> &words) {
        QVERIFY(testsupport::WaitForLines(*form));
        const auto calls = recording->Calls();
        const auto switching = testsupport::OpeningEntries(port, true, false);
        QCOMPARE(Head(calls, switching.size()), switching);
        const auto decoded = DecodeWords(Tail(calls, switching.size()));
        QCOMPARE(decoded.words, words);
        QVERIFY(decoded.faults.empty());
    }

    // What one user action sends: the five words of a change to the frequency, as the chip reads
    // them, and the display showing it.
    void ExpectSent(double kilohertz, const QString &display) {
        QVERIFY(testsupport::WaitForLines(*form));
        const auto decoded = DecodeWords(recording->Calls());
        QCOMPARE(QString::fromStdString(testsupport::ChangeFaultOnChip(decoded.words, kilohertz)), QString());
        QVERIFY(decoded.faults.empty());
        QCOMPARE(form->Label1->text(), display);
        QCOMPARE(form->Frequency(), kilohertz);
    }

    template <typename Action>
    void Step(Action action, double kilohertz, const char *display) {
        recording->Clear();
        action();
        ExpectSent(kilohertz, QString::fromLatin1(display));
    }

    void ClickOn(QScrollBar *bar, QStyle::SubControl part) { QTest::mouseClick(bar, Qt::LeftButton, {}, CentreOf(bar, part)); }

    const testsupport::MachineWithoutSerialPorts machine;  // before any window
    std::unique_ptr<RecordingFile> recording;
    std::unique_ptr<testsupport::MessagesIntoRecording> messages;
    std::unique_ptr<Form1> form;
};

QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
