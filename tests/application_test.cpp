// A failure thrown by an event handler reaches the user as a message, and the program goes on.
#include <QTimer>
#include <QtTest>
#include <memory>
#include <stdexcept>

#include "window/application.h"
#include "window/message_box.h"

class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        messages.clear();
        AnswerMessagesWith([this](const QString &text, const QString &) { messages << text; });
    }
    void cleanup() { AnswerMessagesWith(nullptr); }

    void aFailureInAHandlerIsShownAndTheEventLoopGoesOn_data() {
        QTest::addColumn<bool>("standard");
        QTest::addColumn<QString>("message");
        QTest::newRow("a standard exception") << true << "the port went away";
        QTest::newRow("anything else thrown") << false << "An unexpected error occurred.";
    }
    void aFailureInAHandlerIsShownAndTheEventLoopGoesOn() {
        QFETCH(bool, standard);
        QFETCH(QString, message);
        bool went_on = false;
        QTimer::singleShot(0, qApp, [standard] {
            if (standard) throw std::runtime_error("the port went away");
            throw 42;
        });
        QTimer::singleShot(0, qApp, [&went_on] {
            went_on = true;
            QCoreApplication::exit(0);
        });

        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(went_on);
        QCOMPARE(messages, QStringList{message});
    }

private:
    QStringList messages;
};

int main(int argc, char *argv[]) {
    Application application(argc, argv);
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "application_test.moc"
