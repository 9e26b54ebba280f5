// What a line change costs on the virtual ports, against the pause of 0.1 ms that follows every
// change: the recording must not stretch the pattern it records. Prints figures; run by hand:
//   build/virtual_port_benchmark
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tirvo/include/TIRVO.h"

namespace {

class OpenVirtualPort {
public:
    explicit OpenVirtualPort(const std::string &kind) {
        char pattern[] = "/tmp/dds-benchmark-XXXXXX";
        close(mkstemp(pattern));
        path_ = pattern;
        setenv("TIRVO_COM1", (kind + ":" + path_).c_str(), 1);
        opened_ = OPENCOM("COM1:") != 0;
    }
    ~OpenVirtualPort() {
        CLOSECOM();
        unlink(path_.c_str());
    }
    bool opened() const { return opened_; }

private:
    std::string path_;
    bool opened_ = false;
};

// One change of TXD per iteration.
void LineChange(benchmark::State &state, const char *kind) {
    OpenVirtualPort port(kind);
    if (!port.opened()) {
        state.SkipWithError("cannot open the virtual port");
        return;
    }
    DTR(1);
    int16_t level = 0;
    for (auto _ : state) {
        level = static_cast<int16_t>(1 - level);
        TXD(level);
    }
}

// The 51 line changes of one command word, without its pauses.
void Word(benchmark::State &state, const char *kind) {
    OpenVirtualPort port(kind);
    if (!port.opened()) {
        state.SkipWithError("cannot open the virtual port");
        return;
    }
    for (auto _ : state) {
        TXD(0);
        DTR(1);
        for (int32_t mask = 0x8000; mask != 0; mask /= 2) {
            RTS((0x306E & mask) != 0 ? 0 : 1);
            TXD(1);
            TXD(0);
        }
        DTR(0);
    }
}

BENCHMARK_CAPTURE(LineChange, vcd, "vcd");
BENCHMARK_CAPTURE(LineChange, sim, "sim");
BENCHMARK_CAPTURE(Word, vcd, "vcd");
BENCHMARK_CAPTURE(Word, sim, "sim");

}  // namespace

BENCHMARK_MAIN();
