#include "bench/key_run.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

#include "window/form1.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// Each line that the chip writes for a select word (frequency register 0 or 1) ends one
// frequency change.
int LoadsTold(const std::string &log) {
    std::ifstream file(log);
    int loads = 0;
    for (std::string line; std::getline(file, line);) {
        if (line.find(" 0x6000 ") != std::string::npos || line.find(" 0x6800 ") != std::string::npos) ++loads;
    }
    return loads;
}

std::string PortSetting(double line_cost_milliseconds, const std::string &log) {
    if (line_cost_milliseconds <= 0) return "sim:" + log;
    char cost[32];
    std::snprintf(cost, sizeof cost, "%gms", line_cost_milliseconds);
    return "sim@" + std::string(cost) + ":" + log;
}

// Asks the slider's value as a screen reader does, once a millisecond, and keeps the longest
// time between two answers.
class ScreenReaderProbe {
public:
    explicit ScreenReaderProbe(QScrollBar *slider) : slider_(slider) {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Ask(); });
    }
    void Start() {
        last_ = Clock::now();
        timer_.start();
    }
    double LongestGap() const { return Milliseconds(longest_); }

private:
    void Ask() {
        QAccessibleInterface *slider = QAccessible::queryAccessibleInterface(slider_);
        if (slider != nullptr && slider->valueInterface() != nullptr) {
            answer_ = slider->valueInterface()->currentValue().toInt();
        }
        const Clock::time_point now = Clock::now();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }

    QScrollBar *slider_;
    QTimer timer_;
    Clock::time_point last_;
    Clock::duration longest_{};
    int answer_ = 0;
};

// Notes when each key reaches the slider.
class KeyWatch : public QObject {
public:
    explicit KeyWatch(std::size_t keys) : handled(keys) {}
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::KeyPress && seen < handled.size()) {
            handled[seen++] = Clock::now();
            if (seen == handled.size() && on_last) QTimer::singleShot(0, this, on_last);
        }
        return false;
    }
    std::vector<Clock::time_point> handled;
    std::size_t seen = 0;
    std::function<void()> on_last;
};

}  // namespace

KeyFigures RunKeys(const KeyPattern &pattern, double line_cost_milliseconds, const std::string &folder) {
    const std::string log = folder + "/chip.log";
    std::remove(log.c_str());
    qputenv("TIRVO_COM1", QByteArray::fromStdString(PortSetting(line_cost_milliseconds, log)));

    KeyFigures figures;
    {
        Form1 form;
        form.Load();
        form.show();
        while (!form.controller().WaitUntilIdle(std::chrono::milliseconds(1))) QCoreApplication::processEvents();
        QScrollBar *slider = form.HScroll1;
        slider->setFocus();
        const auto keys = static_cast<std::size_t>(pattern.keys);

        KeyWatch watch(keys);
        slider->installEventFilter(&watch);
        ScreenReaderProbe probe(slider);
        QEventLoop loop;
        Clock::time_point quiet;
        std::thread waiting_for_lines;
        // Once the last key is in, the lines are watched until they fall idle.
        watch.on_last = [&] {
            waiting_for_lines = std::thread([&] {
                form.controller().WaitUntilIdle();
                quiet = Clock::now();
                QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
            });
        };

        // The keys come from another thread, at their times, as the display server queues them
        // whatever the program is doing.
        // Made here: the first key event sets up the keyboard device, which belongs to this thread.
        std::vector<QKeyEvent *> presses;
        for (std::size_t key = 0; key < keys; ++key) {
            presses.push_back(new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), key > 0));
        }
        std::vector<Clock::time_point> pressed(keys);
        probe.Start();
        const Clock::time_point start = Clock::now();
        std::thread keyboard([&] {
            for (std::size_t key = 0; key < keys; ++key) {
                std::this_thread::sleep_until(
                    start + std::chrono::duration_cast<Clock::duration>(
                                std::chrono::duration<double, std::milli>(pattern.spacing_milliseconds * key)));
                pressed[key] = Clock::now();
                QCoreApplication::postEvent(slider, presses[key]);
            }
        });
        loop.exec();
        keyboard.join();
        waiting_for_lines.join();

        figures.lines_quiet_after = Milliseconds(quiet - pressed.back());
        figures.longest_unanswered = probe.LongestGap();
        for (std::size_t key = 0; key < keys; ++key) {
            const double waited = Milliseconds(watch.handled[key] - pressed[key]);
            figures.longest_key_wait = std::max(figures.longest_key_wait, waited);
        }
    }
    figures.loads_sent = LoadsTold(log) - 1;  // the start-up sequence ends with the same word
    return figures;
}

}  // namespace bench
