#include "form1.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "twips.h"

namespace {

template <typename Control>
Control *Place(Control *control, int left, int top, int width, int height) {
    control->setGeometry(Twips(left), Twips(top), Twips(width), Twips(height));
    return control;
}

QScrollBar *MakeScrollBar(QWidget *window, int top, int maximum, int arrow_step, int page_step,
                          int value) {
    auto *bar = Place(new QScrollBar(Qt::Horizontal, window), 240, top, 5175, 255);
    bar->setRange(0, maximum);
    bar->setSingleStep(arrow_step);
    bar->setPageStep(page_step);
    bar->setValue(value);
    // A dragged thumb reports its new value once, when it is released.
    bar->setTracking(false);
    return bar;
}

QLabel *MakeLabel(QWidget *window, const char *caption, int left, int top, int width) {
    return Place(new QLabel(QString::fromLatin1(caption), window), left, top, width, 255);
}

QPushButton *MakeButton(QWidget *window, const char *caption, int left, int top, int width) {
    auto *button = Place(new QPushButton(QString::fromLatin1(caption), window), left, top, width, 375);
    button->setAutoDefault(false);
    return button;
}

QLineEdit *MakeTextBox(QWidget *window, const char *text, int left, int top) {
    return Place(new QLineEdit(QString::fromLatin1(text), window), left, top, 1095, 375);
}

}  // namespace

Form1::Form1(QWidget *parent)
    : QWidget(parent),
      HScroll1(MakeScrollBar(this, 600, 24000, 10, 100, 0)),
      Label1(MakeLabel(this, "100 kHz", 2400, 240, 1935)),
      CommandFreq1(MakeButton(this, "Freq 1", 120, 2160, 1215)),
      Text1(MakeTextBox(this, "100.000", 1560, 2160)),
      CommandFreq2(MakeButton(this, "Freq 2", 2760, 2160, 1215)),
      Text2(MakeTextBox(this, "200.000", 4200, 2160)),
      CommandCOM1(MakeButton(this, "COM1", 240, 3000, 735)),
      CommandCOM2(MakeButton(this, "COM2", 1440, 3000, 735)),
      CommandCOM3(MakeButton(this, "COM3", 2640, 3000, 735)),
      CommandCOM4(MakeButton(this, "COM4", 3840, 3000, 855)),
      HScroll2(MakeScrollBar(this, 1080, 200, 1, 10, 100)),
      Label2(MakeLabel(this, "24 MHz", 5640, 600, 735)),
      Label3(MakeLabel(this, "200 kHz", 5640, 1080, 735)),
      HScroll3(MakeScrollBar(this, 1560, 2000, 1, 10, 0)),
      Label4(MakeLabel(this, "2000 Hz", 5640, 1560, 735)) {
    setWindowTitle(QStringLiteral("DDS-Generator PALVEKOR"));
    setFixedSize(Twips(6525), Twips(3735));

    connect(CommandCOM1, &QPushButton::clicked, this, [this] { SelectPort("COM1:"); });
    connect(CommandCOM2, &QPushButton::clicked, this, [this] { SelectPort("COM2:"); });
    connect(CommandCOM3, &QPushButton::clicked, this, [this] { SelectPort("COM3:"); });
    connect(CommandCOM4, &QPushButton::clicked, this, [this] { SelectPort("COM4:"); });
    connect(CommandFreq1, &QPushButton::clicked, this, [this] { ApplyPreset(Text1->text()); });
    connect(CommandFreq2, &QPushButton::clicked, this, [this] { ApplyPreset(Text2->text()); });
    for (QScrollBar *slider : {HScroll1, HScroll2, HScroll3})
        connect(slider, &QScrollBar::valueChanged, this, &Form1::ApplySliders);
}

Form1::~Form1() { Unload(); }

void Form1::closeEvent(QCloseEvent *event) {
    Unload();
    event->accept();
}
