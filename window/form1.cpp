#include "window/form1.h"

#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <limits>

#include "panel/display_text.h"
#include "window/close_when_destroyed.h"
#include "window/port_button.h"
#include "window/port_button_description.h"
#include "panel/port_buttons.h"
#include "window/scroll_bar.h"
#include "window/twips.h"
#include "window/window_font.h"

namespace {

using panel::Control;
using panel::ControlPlace;
using panel::Kind;

QWidget *MakeControl(QWidget *window, const ControlPlace &place) {
    const QString caption = QString::fromLatin1(place.caption);
    QWidget *control = nullptr;
    switch (place.kind) {
        case Kind::kScrollBar: {
            auto *bar = new HorizontalScrollBar(window);
            bar->setRange(place.range.minimum, place.range.maximum);
            bar->setSingleStep(place.range.arrow_step);
            bar->setPageStep(place.range.page_step);
            bar->setValue(place.value);
            control = bar;
            break;
        }
        case Kind::kLabel: {
            auto *label = new QLabel(caption, window);
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            control = label;
            break;
        }
        case Kind::kButton:
        case Kind::kPortButton: {
            auto *button = place.kind == Kind::kPortButton ? new PortButton(caption, window) : new QPushButton(caption, window);
            button->setAutoDefault(false);
            control = button;
            break;
        }
        case Kind::kTextBox: {
            auto *box = new QLineEdit(window);
            box->setMaxLength(std::numeric_limits<int>::max());
            box->setText(caption);
            control = box;
            break;
        }
    }
    control->setGeometry(PixelsOfTwips(place.left), PixelsOfTwips(place.top), PixelsOfTwips(place.width),
                         PixelsOfTwips(place.height));
    return control;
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

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256}) icon.addFile(QStringLiteral(":/icons/dds-%1.png").arg(size));
    return icon;
}

}  // namespace

Form1::Form1(QWidget *parent, double clock_khz) : QWidget(parent), controls_(), panel_(*this, clock_khz) {
    for (std::size_t at = 0; at < panel::kControlCount; ++at) controls_[at] = MakeControl(this, panel::kControls[at]);
    const auto as = [this](Control control, auto *&member) {
        member = static_cast<std::remove_reference_t<decltype(member)>>(controls_[control]);
    };
    as(panel::HScroll1, HScroll1), as(panel::Label1, Label1), as(panel::CommandFreq1, CommandFreq1);
    as(panel::Text1, Text1), as(panel::CommandFreq2, CommandFreq2), as(panel::Text2, Text2);
    as(panel::CommandCOM1, CommandCOM1), as(panel::CommandCOM2, CommandCOM2), as(panel::CommandCOM3, CommandCOM3);
    as(panel::CommandCOM4, CommandCOM4), as(panel::HScroll2, HScroll2), as(panel::Label2, Label2);
    as(panel::Label3, Label3), as(panel::HScroll3, HScroll3), as(panel::Label4, Label4);

    setWindowTitle(QString::fromLatin1(panel::kTitle));
    setFixedSize(PixelsOfTwips(panel::kClientWidth), PixelsOfTwips(panel::kClientHeight));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    Q_INIT_RESOURCE(icons);
    setWindowIcon(ProgramIcon());
    SetColours(*this);

    std::vector<FixedCaption> captions;
    for (Control label : panel::kLabels) captions.push_back({QString::fromLatin1(panel::kControls[label].caption), controls_[label]->width()});
    for (const char *text : panel::kWidestDisplayTexts) captions.push_back({QString::fromLatin1(text), Label1->width()});
    setFont(WindowFont(captions));

    // Tab walks the controls in the table's order, all but the labels, and wraps round.
    QWidget *previous = nullptr;
    for (std::size_t at = 0; at < panel::kControlCount; ++at) {
        const ControlPlace &place = panel::kControls[at];
        if (place.kind == Kind::kLabel) continue;
        if (previous != nullptr) QWidget::setTabOrder(previous, controls_[at]);
        previous = controls_[at];
        // Buttons are read out by their captions and text boxes by their texts; scroll bars and
        // text boxes take the names of their legends and buttons.
        if (place.named_by != at) controls_[at]->setAccessibleName(QString::fromLatin1(panel::kControls[place.named_by].caption));
    }
    HScroll1->setFocus();
    CloseWhenDestroyedElsewhere(this);

    for (const panel::PortButton &port : panel::kPortButtons) {
        auto *button = static_cast<QPushButton *>(controls_[port.button]);
        DescribePortButton(button, port.number);
        connect(button, &QPushButton::clicked, this, [this, control = port.button] { panel_.Clicked(control); });
    }
    for (const panel::Preset &preset : panel::kPresets) {
        connect(static_cast<QPushButton *>(controls_[preset.button]), &QPushButton::clicked, this,
                [this, control = preset.button] { panel_.Clicked(control); });
    }
    for (Control slider : panel::kSliders) {
        connect(static_cast<QScrollBar *>(controls_[slider]), &QScrollBar::valueChanged, this, [this] { panel_.SliderMoved(); });
    }
}

Form1::~Form1() { Unload(); }
