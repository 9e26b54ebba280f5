// A horizontal scroll bar as the window's sliders behave. Its value is reported once it is set:
// after an arrow, a track click or a key, and once on release of a dragged thumb, never during
// the drag. It takes the keyboard focus, by Tab and by click, and shows it on the thumb; Left and
// Up take one arrow step down, Right and Down one up, Page Up and Page Down one page step, Home
// and End go to the ends. A click in the track always moves by one page step, whatever the
// desktop's style would do.
#pragma once

#include <QScrollBar>

class HorizontalScrollBar : public QScrollBar {
    Q_OBJECT

public:
    explicit HorizontalScrollBar(QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
