#include "form1.h"

#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <limits>

#include "close_when_destroyed.h"
#include "port_button.h"
#include "port_button_description.h"
#include "scroll_bar.h"
#include "twips.h"
#include "window_font.h"

namespace {

template <typename Control>
Control *Place(Control *control, int left, int top, int width, int height) {
    control->setGeometry(Twips(left), Twips(top), Twips(width), Twips(height));
    return control;
}

QScrollBar *MakeScrollBar(QWidget *window, int top, int maximum, int arrow_step, int page_step,
                          int value) {
    auto *bar = Place(new HorizontalScrollBar(window), 240, top, 5175, 255);
    bar->setRange(0, maximum);
    bar->setSingleStep(arrow_step);
    bar->setPageStep(page_step);
    bar->setValue(value);
    return bar;
}

QLabel *MakeLabel(QWidget *window, const char *caption, int left, int top, int width) {
    auto *label = Place(new QLabel(QString::fromLatin1(caption), window), left, top, width, 255);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

template <typename Button = QPushButton>
Button *MakeButton(QWidget *window, const char *caption, int left, int top, int width) {
    auto *button = Place(new Button(QString::fromLatin1(caption), window), left, top, width, 375);
    button->setAutoDefault(false);
    return button;
}

QLineEdit *MakeTextBox(QWidget *window, const char *text, int left, int top) {
    auto *box = Place(new QLineEdit(window), left, top, 1095, 375);
    box->setMaxLength(std::numeric_limits<int>::max());
    box->setText(QString::fromLatin1(text));
    return box;
}

// The window is white. The labels write black whatever the desktop's colours, since they stand on
// that white: Label1 paints nothing behind its text, the legends paint their own white.
void SetColours(Form1 &form) {
    QPalette window = form.palette();
    window.setColor(QPalette::Window, Qt::white);
    form.setPalette(window);
    form.setAutoFillBackground(true);

    for (QLabel *label : {form.Label1, form.Label2, form.Label3, form.Label4}) {
        QPalette colours = label->palette();
        colours.setColor(QPalette::Window, Qt::white);
        colours.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(colours);
        label->setAutoFillBackground(label != form.Label1);
    }
}

void SetFont(Form1 &form) {
    std::vector<FixedCaption> captions;
    for (QLabel *label : {form.Label1, form.Label2, form.Label3, form.Label4}) {
        captions.push_back({label->text(), label->width()});
    }
    form.setFont(WindowFont(captions));
}

// Tab walks the scroll bars, buttons and text boxes in this order and wraps round; the labels
// take no focus. The window opens with the focus on HScroll1.
void SetFocusOrder(Form1 &form) {
    QWidget *const order[] = {form.HScroll1,    form.CommandFreq1, form.Text1,       form.CommandFreq2,
                              form.Text2,       form.CommandCOM1,  form.CommandCOM2, form.CommandCOM3,
                              form.CommandCOM4, form.HScroll2,     form.HScroll3};
    for (std::size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    form.HScroll1->setFocus();
}

// Buttons and labels are read out by their captions and the text boxes by their texts; the scroll
// bars take the names of their legends and the text boxes those of their buttons.
void NameForScreenReaders(Form1 &form) {
    form.HScroll1->setAccessibleName(form.Label2->text());
    form.HScroll2->setAccessibleName(form.Label3->text());
    form.HScroll3->setAccessibleName(form.Label4->text());
    form.Text1->setAccessibleName(form.CommandFreq1->text());
    form.Text2->setAccessibleName(form.CommandFreq2->text());
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256}) icon.addFile(QStringLiteral(":/icons/dds-%1.png").arg(size));
    return icon;
}

}  // namespace

Form1::Form1(QWidget *parent, double clock_khz)
    : QWidget(parent),
      HScroll1(MakeScrollBar(this, 600, 24000, 10, 100, 0)),
      Label1(MakeLabel(this, "100 kHz", 2400, 240, 1935)),
      CommandFreq1(MakeButton(this, "Freq 1", 120, 2160, 1215)),
      Text1(MakeTextBox(this, "100.000", 1560, 2160)),
      CommandFreq2(MakeButton(this, "Freq 2", 2760, 2160, 1215)),
      Text2(MakeTextBox(this, "200.000", 4200, 2160)),
      CommandCOM1(MakeButton<PortButton>(this, "COM1", 240, 3000, 735)),
      CommandCOM2(MakeButton<PortButton>(this, "COM2", 1440, 3000, 735)),
      CommandCOM3(MakeButton<PortButton>(this, "COM3", 2640, 3000, 735)),
      CommandCOM4(MakeButton<PortButton>(this, "COM4", 3840, 3000, 855)),
      HScroll2(MakeScrollBar(this, 1080, 200, 1, 10, 100)),
      Label2(MakeLabel(this, "24 MHz", 5640, 600, 735)),
      Label3(MakeLabel(this, "200 kHz", 5640, 1080, 735)),
      HScroll3(MakeScrollBar(this, 1560, 2000, 1, 10, 0)),
      Label4(MakeLabel(this, "2000 Hz", 5640, 1560, 735)),
      controller_(ControllerEvents(), clock_khz) {
    setWindowTitle(QStringLiteral("DDS-Generator PALVEKOR"));
    setFixedSize(Twips(6525), Twips(3735));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    Q_INIT_RESOURCE(icons);
    setWindowIcon(ProgramIcon());
    SetColours(*this);
    SetFont(*this);
    SetFocusOrder(*this);
    NameForScreenReaders(*this);
    CloseWhenDestroyedElsewhere(this);
    int port_number = 1;
    for (const PortButtonOf &port : PortButtons()) {
        DescribePortButton(port.button, port_number++);
        connect(port.button, &QPushButton::clicked, this, [this, name = port.port_name] { SelectPort(name); });
    }
    connect(CommandFreq1, &QPushButton::clicked, this, [this] { ApplyPreset(Text1->text()); });
    connect(CommandFreq2, &QPushButton::clicked, this, [this] { ApplyPreset(Text2->text()); });
    for (QScrollBar *slider : {HScroll1, HScroll2, HScroll3})
        connect(slider, &QScrollBar::valueChanged, this, &Form1::ApplySliders);
}

Form1::~Form1() { Unload(); }
