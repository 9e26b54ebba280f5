// Where a message box stands: centred over the window, following it while the window system
// places or moves it, whole on the screen, and over the program's window for a message that names
// no parent. Offscreen, where every place asked for is the place taken.
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "window/message_box.h"

namespace {

// The geometry of the box while it is up, after `meanwhile` has run; then the box is answered.
QRect BoxPlace(QWidget *parent, const std::function<void()> &meanwhile = {}) {
    QRect place;
    QTimer::singleShot(0, qApp, [&] {
        if (meanwhile) meanwhile();
        QCoreApplication::processEvents();
        if (QWidget *box = QApplication::activeModalWidget()) {
            place = box->frameGeometry();
            qobject_cast<QMessageBox *>(box)->accept();
        }
    });
    ShowMessageBox(parent, QStringLiteral("COM Interface Error"), QStringLiteral("no serial port for COM1"));
    return place;
}

QWidget *Window(const QRect &geometry) {
    auto *window = new QWidget;
    window->setGeometry(geometry);
    return window;
}

}  // namespace

class MessageBoxPlaceTest : public QObject {
    Q_OBJECT

private slots:
    void standsCentredOverTheWindow_data() {
        QTest::addColumn<QRect>("window");
        QTest::newRow("at the screen's top-left") << QRect(0, 0, 435, 249);
        QTest::newRow("in the middle") << QRect(180, 160, 435, 249);
        QTest::newRow("bigger than the box") << QRect(20, 30, 700, 500);
    }
    void standsCentredOverTheWindow() {
        QFETCH(QRect, window);
        std::unique_ptr<QWidget> form(Window(window));
        form->show();
        const QRect box = BoxPlace(form.get());
        QVERIFY(!box.isEmpty());
        QVERIFY2((box.center() - form->frameGeometry().center()).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("box at %1,%2").arg(box.x()).arg(box.y())));
    }

    // At start-up the message comes before the window system has placed the window.
    void followsTheWindowWhenItIsPlacedAfterTheBox() {
        std::unique_ptr<QWidget> form(Window(QRect(0, 0, 435, 249)));
        form->show();
        const QRect box = BoxPlace(form.get(), [&] { form->move(300, 250); });
        QVERIFY(!box.isEmpty());
        QVERIFY((box.center() - form->frameGeometry().center()).manhattanLength() <= 2);
    }

    void staysWholeOnTheScreen() {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        std::unique_ptr<QWidget> form(Window(QRect(screen.right() - 100, screen.bottom() - 60, 435, 249)));
        form->show();
        const QRect box = BoxPlace(form.get());
        QVERIFY(!box.isEmpty());
        QVERIFY2(screen.contains(box), qPrintable(QStringLiteral("box at %1,%2").arg(box.x()).arg(box.y())));
        QVERIFY(box.intersects(form->frameGeometry()));
    }

    // A failure caught by the application names no parent: the box still stands over the window.
    void withoutAParentStandsOverTheProgramsWindow() {
        std::unique_ptr<QWidget> form(Window(QRect(250, 200, 435, 249)));
        form->show();
        const QRect box = BoxPlace(nullptr);
        QVERIFY(!box.isEmpty());
        QVERIFY((box.center() - form->frameGeometry().center()).manhattanLength() <= 2);
    }
};

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    MessageBoxPlaceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "message_box_place_test.moc"
