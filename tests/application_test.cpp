// A failure thrown by an event handler reaches the user as a message, and the program goes on.
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <stdexcept>

#include "application.h"
#include "call_log.h"
#include "form1.h"
#include "message_box.h"

class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        messages.clear();
        AnswerMessagesWith([this](const QString &text) { messages << text; });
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

    // A port switch with a frequency that the synthesizer cannot take fails inside the button's
    // handler; the window is still there and still sends.
    void aDriverFailureInTheWindowLeavesItWorking() {
        testsupport::RecordingFile recording;
        Form1 form;
        form.Load();
        form.show();
        form.Frequency = 30000;
        QTest::mouseClick(form.CommandCOM2, Qt::LeftButton);
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.front().contains("does not fit"));

        recording.Clear();
        QTest::mouseClick(form.CommandFreq2, Qt::LeftButton);
        QCOMPARE(testsupport::DecodeWords(recording.Calls()).words.size(), std::size_t{5});
        QVERIFY(form.isVisible());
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
