#include "tirvo/virtual/vcd_port.h"

#include <time.h>

#include <cstdio>

#include "tirvo/line_failure.h"
#include "tirvo/monotonic_clock.h"
#include "tirvo/virtual/output_file.h"
#include "tirvo/virtual/no_inputs.h"

namespace tirvo {

namespace {

enum Line { kDtr, kRts, kTxd, kLineCount };
constexpr const char *kLineNames[kLineCount] = {"DTR", "RTS", "TXD"};
constexpr char kLineCodes[kLineCount] = {'D', 'R', 'T'};

std::string Header(const std::string &port_name, Nanoseconds start_time) {
    const timespec start = ToTimespec(start_time);
    char date[64] = "";
    const time_t wall = time(nullptr);
    tm local {};
    if (localtime_r(&wall, &local) != nullptr) strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local);
    char clock[64];
    std::snprintf(clock, sizeof clock, "%lld.%09ld s", static_cast<long long>(start.tv_sec), start.tv_nsec);

    std::string text;
    text += "$date\n\t" + std::string(date) + "\n$end\n";
    text += "$version\n\tDDS port-line library, virtual port " + port_name + "\n$end\n";
    text += "$comment\n\tTime 0 is the opening of " + port_name + ", at " + clock + " on the monotonic clock.\n$end\n";
    text += "$timescale 1 us $end\n";
    text += "$scope module " + port_name + " $end\n";
    for (int line = 0; line < kLineCount; ++line) {
        text += "$var wire 1 " + std::string(1, kLineCodes[line]) + " " + kLineNames[line] + " $end\n";
    }
    text += "$upscope $end\n$enddefinitions $end\n#0\n$dumpvars\n";
    for (int line = 0; line < kLineCount; ++line) text += "0" + std::string(1, kLineCodes[line]) + "\n";
    text += "$end\n";
    return text;
}

class VcdPort final : public LinePort {
public:
    VcdPort(std::unique_ptr<OutputFile> file, const std::string &port_name, Nanoseconds start)
        : file_(std::move(file)), start_(start) {
        file_->Write(Header(port_name, start));
    }
    ~VcdPort() override {
        try {
            Finish();
        } catch (...) {
            // the program ends without closing the port: nobody is left to tell
        }
    }
    VcdPort(const VcdPort &) = delete;
    VcdPort &operator=(const VcdPort &) = delete;

    void SetDtr(bool high) override { Change(kDtr, high); }
    void SetRts(bool high) override { Change(kRts, high); }
    void SetTxd(bool high) override { Change(kTxd, high); }
    void Close() override { Finish(); }
    InputLevels ReadInputs() override { ThrowNoInputs(); }
    bool TakeReceivedBreak() override { ThrowNoInputs(); }

private:
    // Stamps the time of closing, once.
    void Finish() {
        if (finished_) return;
        finished_ = true;
        const std::int64_t now = Elapsed();
        if (now > last_stamp_) file_->Write(Stamp(now));
    }

    // Microseconds since the opening, rounded down: two changes a pause apart stay a pause apart.
    std::int64_t Elapsed() const { return (MonotonicNow() - start_) / 1000; }

    static std::string Stamp(std::int64_t time) { return "#" + std::to_string(time) + "\n"; }

    // A call that leaves the level as it is records nothing.
    void Change(Line line, bool high) {
        if (levels_[line] == high) return;
        levels_[line] = high;
        const std::int64_t now = Elapsed();
        std::string text;
        if (now > last_stamp_) {
            text = Stamp(now);
            last_stamp_ = now;
        }
        text += high ? '1' : '0';
        text += kLineCodes[line];
        text += '\n';
        file_->Write(text);
    }

    std::unique_ptr<OutputFile> file_;
    Nanoseconds start_;  // on the monotonic clock
    std::int64_t last_stamp_ = 0;
    bool levels_[kLineCount] = {false, false, false};
    bool finished_ = false;
};

}  // namespace

OpenResult OpenVcdPort(const std::string &path, const std::string &port_name) {
    std::string failure;
    std::unique_ptr<OutputFile> file = OutputFile::Open(path, OutputFile::Mode::kReplace, failure);
    if (!file) return Failed(failure);
    try {
        return Opened(std::make_unique<VcdPort>(std::move(file), port_name, MonotonicNow()));
    } catch (const LineFailure &header_not_written) {
        return Failed(header_not_written.what());
    }
}

}  // namespace tirvo
