// The FTDI bit-bang port through the real library, libftdi and libusb, on an FT232R emulated at
// the USB device level (umockdev): the bulk writes read back as line levels and words must be
// what the virtual synthesizer takes from the same calls, and each failure must be told with
// its reason.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/bit_bang_decoding.h"
#include "synth/driver.h"
#include "synth/module_wiring.h"
#include "synth/word_lines.h"
#include "tests/support/emulated_ft232r.h"
#include "portlines/portlines.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/usb_access_refusal.h"

namespace {

using testsupport::ControlRequest;
using testsupport::DecodeBitBang;
using testsupport::DecodedStream;
using testsupport::EmulatedAdapter;
using testsupport::EmulatedFt232r;

constexpr double kClockKhz = 50000;
// The opening's writes on an FT232R: its idle pins, then the runs that time the chip's clock, a
// FIFO of 128 and 32 more to fill it and three of 512 timed.
constexpr std::size_t kFillingSamples = 128 + 32, kTimedSamples = 512, kTimedWrites = 3;
constexpr std::size_t kOpeningSamples = 1 + kFillingSamples + kTimedWrites * kTimedSamples;

class FtdiPort : public testing::Test {
protected:
    void SetUp() override {
        std::string why_not;
        if (!testsupport::UnderUmockdev(why_not)) GTEST_SKIP() << why_not;
    }
    // The port is closed while the adapter is still there: an adapter that went away with its
    // test bed would leave the closing's transfers unanswered.
    void TearDown() override {
        testsupport::RefuseUsbAccess(false);
        portlines::CLOSECOM();
        portlines::LastError();
        unsetenv("TIRVO_COM1");
        adapter_.reset();
    }

    EmulatedFt232r *Start(const EmulatedAdapter &adapter = {}) {
        adapter_ = EmulatedFt232r::Start(adapter);
        EXPECT_TRUE(adapter_) << "the test bed did not take the emulated adapter";
        return adapter_.get();
    }

    // What the port session does: the lines to 0, then a start from reset and a frequency, each
    // sequence followed by LASTERROR.
    static std::vector<std::string> OpenAndLoad(const std::string &setting) {
        setenv("TIRVO_COM1", setting.c_str(), 1);
        std::vector<std::string> told;
        if (portlines::OPENCOM("COM1:") == 0) return {"not opened: " + portlines::LastError()};
        told.push_back(portlines::LastError());
        portlines::DTR(0);
        portlines::RTS(0);
        portlines::TXD(0);
        synth::InitSynthesizer(1000, kClockKhz, true);
        told.push_back(portlines::LastError());
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        synth::SetFrequency(2345.678, kClockKhz);
        told.push_back(portlines::LastError());
        getrusage(RUSAGE_SELF, &after);
        load_processor_ms = ProcessorMilliseconds(after) - ProcessorMilliseconds(before);
        portlines::CLOSECOM();
        told.push_back(portlines::LastError());
        return told;
    }

    // Opens the adapter as COM1 with TIRVO_DEBUG set; gives what the opening told on standard
    // error, and whether it opened.
    static std::string OpenTelling(bool &opened) {
        setenv("TIRVO_DEBUG", "1", 1);
        setenv("TIRVO_COM1", "ftdi", 1);
        testing::internal::CaptureStderr();
        opened = portlines::OPENCOM("COM1:") == 1;
        std::string told = testing::internal::GetCapturedStderr();
        unsetenv("TIRVO_DEBUG");
        return told;
    }

    // Opens the adapter as COM1 and gives the sample the port counts its pauses in, in
    // milliseconds, from the opening's TIRVO_DEBUG line: a bit time at the rate it set over the
    // samples a bit time it measured. 0 where it did not open.
    static double OpenCountingSamples() {
        bool opened = false;
        const std::string told = OpenTelling(opened);
        std::smatch said;
        if (!opened || !std::regex_search(told, said, std::regex(R"((\d+) samples a bit time; set to (\d+) baud)"))) {
            ADD_FAILURE() << "not opened, or no sample clock told: " << told << portlines::LastError();
            return 0;
        }
        return 1e3 / (std::stod(said[1]) * std::stod(said[2]));
    }

    static double ProcessorMilliseconds(const rusage &usage) {
        auto ms = [](const timeval &time) { return static_cast<double>(time.tv_sec) * 1e3 + time.tv_usec / 1e3; };
        return ms(usage.ru_utime) + ms(usage.ru_stime);
    }

    // The host's processor time for the last frequency load of OpenAndLoad.
    static inline double load_processor_ms = 0;
    testsupport::TemporaryFolder folder;

private:
    std::unique_ptr<EmulatedFt232r> adapter_;
};

std::vector<std::uint16_t> SimWords(const std::string &path) {
    std::ifstream in(path);
    std::vector<std::uint16_t> words;
    const std::regex word(R"(^COM1 0x([0-9A-F]{4}) )");
    std::smatch match;
    for (std::string line; std::getline(in, line);) {
        if (std::regex_search(line, match, word)) words.push_back(static_cast<std::uint16_t>(std::stoul(match[1], nullptr, 16)));
    }
    return words;
}

std::string OpeningFailure(const std::string &setting) {
    setenv("TIRVO_COM1", setting.c_str(), 1);
    if (portlines::OPENCOM("COM1:") != 0) return "opened";
    return portlines::LastError();
}

bool IsBitMode(const ControlRequest &request) { return request.type == 0x40 && request.request == 0x0b; }

TEST_F(FtdiPort, TheStreamCarriesTheWordsTheVirtualSynthesizerTakes) {
    const auto adapter = Start();
    ASSERT_TRUE(adapter);
    const std::vector<std::string> told = OpenAndLoad("ftdi");
    EXPECT_EQ(told, (std::vector<std::string>{"", "", "", ""}));
    const double ftdi_load_ms = load_processor_ms;
    const std::size_t control_transfers = adapter->ControlRequests().size();

    const std::string sim_file = folder.File("sim.txt");
    OpenAndLoad("sim:" + sim_file);
    const std::vector<std::uint16_t> sim_words = SimWords(sim_file);
    ASSERT_EQ(sim_words.size(), 12u);

    const DecodedStream decoded = DecodeBitBang(adapter->BulkWrites());
    EXPECT_TRUE(decoded.faults.empty()) << decoded.faults.front();
    EXPECT_EQ(decoded.words, sim_words);
    // One sample per pause: 68 for each word, after the opening's idle ones.
    EXPECT_EQ(decoded.samples.size(), kOpeningSamples + 12 * 68u);
    // The opening's idle pins and its timing of the clock, then each sequence in one write.
    std::vector<std::size_t> sizes;
    for (const auto &write : adapter->BulkWrites()) sizes.push_back(write.size());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1, kFillingSamples, kTimedSamples, kTimedSamples, kTimedSamples, 7 * 68, 5 * 68}));
    // What a frequency load costs the host here, and how long the stream makes it: printed, not
    // timed.
    std::printf("one frequency load: 1 bulk write of %zu samples = %.1f ms at 10 kHz; %zu control "
                "transfers in all, opening and closing included; host processor time %.2f ms\n",
                sizes.back(), static_cast<double>(sizes.back()) * 0.1, control_transfers, ftdi_load_ms);
}

// A sequence longer than one write is cut between two words, never inside one.
TEST_F(FtdiPort, ALongSequenceIsCutOnlyBetweenWords) {
    const auto adapter = Start();
    ASSERT_TRUE(adapter);
    setenv("TIRVO_COM1", "ftdi", 1);
    ASSERT_EQ(portlines::OPENCOM("COM1:"), 1);
    EXPECT_EQ(portlines::LastError(), "");
    std::vector<std::uint16_t> words;
    for (int i = 0; i < 100; ++i) words.push_back(static_cast<std::uint16_t>(0x4000 | (i * 97)));
    for (const std::uint16_t word : words) synth::SendWord(word);
    EXPECT_EQ(portlines::LastError(), "");

    const auto writes = adapter->BulkWrites();
    const DecodedStream decoded = DecodeBitBang(writes);
    EXPECT_TRUE(decoded.faults.empty()) << decoded.faults.front();
    EXPECT_EQ(decoded.words, words);
    ASSERT_EQ(writes.size(), 7u);  // the opening's five, then 6800 samples in two
    for (const auto &write : writes) EXPECT_LE(write.size(), 4096u);
    // The most whole words that fit, and the next word's first sample, still outside its frame.
    EXPECT_EQ(writes[5].size(), 60 * 68u + 1);
}

// A pause is held for the fewest samples that last at least as long as asked, in the samples the
// port set the chip's clock for (that the chip's own are never shorter is SampleClock's to
// hold), and for one sample where it asks for none, so that the change before it still reaches
// the pins. The pauses between two changes of RTS, outside a frame, read back as runs of RTS.
TEST_F(FtdiPort, EachPauseHoldsTheFewestSamplesThatLastAsLongAsAsked) {
    const auto adapter = Start();
    ASSERT_TRUE(adapter);
    const double sample_ms = OpenCountingSamples();
    ASSERT_GT(sample_ms, 0);
    EXPECT_EQ(portlines::LastError(), "");
    struct PauseCase {
        const char *name;
        double milliseconds;
    };
    const std::vector<PauseCase> pauses{
        {"one sample", 0.1},          {"a fifth more", 0.12},      {"half as much again", 0.15},
        {"two and a half", 0.25},     {"half a sample", 0.05},     {"a picosecond", 1e-9},
        {"none", 0},                  {"negative", -1},            {"not a number", std::nan("")},
        {"longer than a write", 500},
    };
    for (const PauseCase &pause : pauses) {
        portlines::RTS(1);
        portlines::DELAY(pause.milliseconds);
        portlines::RTS(0);
        portlines::DELAY(0.1);
    }
    EXPECT_EQ(portlines::LastError(), "");

    const DecodedStream decoded = DecodeBitBang(adapter->BulkWrites());
    EXPECT_TRUE(decoded.faults.empty()) << decoded.faults.front();
    std::vector<std::size_t> held;
    for (std::size_t i = kOpeningSamples; i < decoded.samples.size(); ++i) {
        if (!decoded.samples[i].rts) continue;
        if (i == kOpeningSamples || !decoded.samples[i - 1].rts) held.push_back(0);
        ++held.back();
    }
    ASSERT_EQ(held.size(), pauses.size()) << "a pause left no sample of the level set before it";
    for (std::size_t i = 0; i < pauses.size(); ++i) {
        SCOPED_TRACE(pauses[i].name);
        const double asked = pauses[i].milliseconds;
        const double lasted = static_cast<double>(held[i]) * sample_ms;
        if (asked > 0) {
            EXPECT_GE(lasted, asked) << held[i] << " samples";
            EXPECT_LT(static_cast<double>(held[i] - 1) * sample_ms, asked)
                << held[i] << " samples, one more than it takes";
        } else {
            EXPECT_EQ(held[i], 1u);
        }
    }
}

// A caller that binds only the six operations never asks LASTERROR, so nothing comes later to
// send what the port still holds: each word must have gone out by the time the pause that ends
// its frame returns, the first word after the opening and a frame that a long pause has cut at
// the write limit among them.
TEST_F(FtdiPort, ACallerThatNeverAsksGetsEachWordWrittenAsItsFrameEnds) {
    const auto adapter = Start();
    ASSERT_TRUE(adapter);
    const double sample_ms = OpenCountingSamples();
    ASSERT_GT(sample_ms, 0);

    // A word as the driver clocks it, with its last pause inside the frame as long as it takes
    // for the frame's samples to fill one write exactly: the word's first sample, outside the
    // frame, goes in a write of its own, then the frame's 65 samples before that pause and the
    // pause's own make the next, and nothing of the frame is held when it ends.
    struct LongFramePins {
        double last_pause_in_frame_ms;
        int pauses = 0;
        void Set(synth::ChipPin pin, bool level) {
            const synth::Wire &wire = synth::WireOfPin(pin);
            const std::int16_t line_level = level != wire.inverted ? 1 : 0;
            switch (wire.line) {
            case synth::PortLine::kDtr: portlines::DTR(line_level); break;
            case synth::PortLine::kRts: portlines::RTS(line_level); break;
            case synth::PortLine::kTxd: portlines::TXD(line_level); break;
            }
        }
        void Pause() { portlines::DELAY(++pauses == 67 ? last_pause_in_frame_ms : synth::kPauseMilliseconds); }
    };
    constexpr std::size_t kWriteLimit = 4096, kFrameSamplesBefore = 65;
    const double filling_pause_ms =
        (static_cast<double>(kWriteLimit - kFrameSamplesBefore) - 0.5) * sample_ms;

    struct Sent {
        const char *name;
        std::uint16_t word;
        bool long_frame;
    };
    const std::vector<Sent> sequence{
        {"the first word after the opening", 0xF800, false},
        {"a word after another", 0x306E, false},
        {"a frame that fills a write", 0x2112, true},
        {"the word after it", 0x8000, false},
    };
    std::vector<std::uint16_t> sent;
    for (const Sent &step : sequence) {
        SCOPED_TRACE(step.name);
        if (step.long_frame) {
            LongFramePins pins{filling_pause_ms};
            synth::ClockWord(step.word, pins);
        } else {
            synth::SendWord(step.word);
        }
        sent.push_back(step.word);
        const DecodedStream decoded = DecodeBitBang(adapter->BulkWrites());
        EXPECT_EQ(decoded.words, sent);
        ASSERT_FALSE(decoded.samples.empty());
        EXPECT_FALSE(decoded.samples.back().dtr) << "the frame's end is still held";
    }
}

TEST_F(FtdiPort, OpensInBitBangModeAndGivesTheAdapterBackInUartMode) {
    const auto adapter = Start();
    ASSERT_TRUE(adapter);
    EXPECT_TRUE(adapter->KernelDriverBound());
    setenv("TIRVO_COM1", "ftdi:A50285BI", 1);
    ASSERT_EQ(portlines::OPENCOM("COM1:"), 1) << portlines::LastError();
    EXPECT_FALSE(adapter->KernelDriverBound());
    std::vector<ControlRequest> requests = adapter->ControlRequests();
    ASSERT_FALSE(requests.empty());
    bool bit_bang = false, clock = false;
    for (const ControlRequest &request : requests) {
        // D0, D2 and D4 as outputs, asynchronous bit-bang; 625 baud, 16 samples a bit: 10 kHz.
        if (IsBitMode(request) && request.value == 0x0115) bit_bang = true;
        if (request.type == 0x40 && request.request == 0x03 && request.value == 4800) clock = true;
    }
    EXPECT_TRUE(bit_bang);
    EXPECT_TRUE(clock);

    portlines::CLOSECOM();
    EXPECT_EQ(portlines::LastError(), "");
    requests = adapter->ControlRequests();
    std::vector<ControlRequest> modes;
    for (const ControlRequest &request : requests) {
        if (IsBitMode(request)) modes.push_back(request);
    }
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes.back().value, 0x0000) << "the chip is not back in its UART mode";
    EXPECT_TRUE(adapter->KernelDriverBound());
}

TEST_F(FtdiPort, EachWayOfNamingTheAdapterFindsItAndAnotherNameIsRefused) {
    const auto adapter = Start();
    ASSERT_TRUE(adapter);
    for (const char *setting : {"ftdi", "ftdi:A50285BI", "ftdi:1:2"}) {
        EXPECT_EQ(OpeningFailure(setting), "opened") << setting;
        portlines::CLOSECOM();
    }
    EXPECT_EQ(OpeningFailure("ftdi:B0000000"), "ftdi:B0000000: no such FTDI adapter (found: ftdi:A50285BI)");
    EXPECT_EQ(OpeningFailure("ftdi:1:3"), "ftdi:1:3: no such FTDI adapter (found: ftdi:1:2)");
    EXPECT_EQ(OpeningFailure("ftdi:1:x"), "\"ftdi:1:x\": an FTDI adapter is ftdi, ftdi:SERIAL or ftdi:BUS:DEVICE");
}

// The adapter's place is two plain decimal numbers within their ranges, as sysfs writes them:
// anything else that the system's number reading would take is refused, so it can never name
// another adapter (4294967297 wraps to 1 in 32 bits). A serial too long for USB is refused
// with the setting quoted once, cut.
TEST_F(FtdiPort, OnlyPlainNumbersNameAPlace) {
    const auto adapter = Start();
    ASSERT_TRUE(adapter);
    EXPECT_EQ(OpeningFailure("ftdi:001:002"), "opened");
    portlines::CLOSECOM();
    for (const char *setting : {"ftdi: 1:2", "ftdi:+1:+2", "ftdi:1: 2", "ftdi:1:2 ", "ftdi:4294967297:2", "ftdi:1:4294967298",
                                "ftdi:0:2", "ftdi:256:2", "ftdi:1:0", "ftdi:1:128", "ftdi:1:2:3", "ftdi::2", "ftdi:1:", "ftdi:0x1:2"}) {
        EXPECT_EQ(OpeningFailure(setting), "\"" + std::string(setting) + "\": an FTDI adapter is ftdi, ftdi:SERIAL or ftdi:BUS:DEVICE");
    }
    const std::string serial(127, 'A');
    EXPECT_EQ(OpeningFailure("ftdi:" + serial),
              "\"ftdi:" + serial.substr(0, 35) + "...\" (cut): an FTDI adapter is ftdi, ftdi:SERIAL or ftdi:BUS:DEVICE");
    EXPECT_EQ(OpeningFailure("ftdi:" + serial.substr(1)), "ftdi:" + serial.substr(1) + ": no such FTDI adapter (found: ftdi:A50285BI)");
}

// The opening times the chip's clock and sets the divisor for samples of 0.1 ms, never shorter,
// whichever number of samples a bit time the chip plays; the closing waits until the chip has
// played every sample before it puts the chip back in its UART mode, by the modem status or,
// where that cannot be read, by the stream's own playing time.
struct ClockCase {
    const char *name;
    int samples_per_baud;
    bool modem_status_readable;
};

void PrintTo(const ClockCase &c, std::ostream *os) { *os << c.name; }

class SampleClock : public FtdiPort, public testing::WithParamInterface<ClockCase> {};

TEST_P(SampleClock, IsMeasuredAndTheClosingCutsNothing) {
    EmulatedAdapter chip;
    chip.samples_per_baud = GetParam().samples_per_baud;
    chip.modem_status_readable = GetParam().modem_status_readable;
    const auto adapter = Start(chip);
    ASSERT_TRUE(adapter);
    bool opened = false;
    const std::string told = OpenTelling(opened);
    ASSERT_TRUE(opened) << portlines::LastError();
    EXPECT_EQ(portlines::LastError(), "");

    // The chip's own sample, from the divisor it was given: never shorter than 0.1 ms, and longer
    // only by the divisor's step, unless this host looked at the filling write's return late.
    // Then the timed run came out short by as much, and a run more than 1 % short gives the
    // next whole number of samples a bit time, samples one such step longer.
    const std::vector<testsupport::WriteTiming> times = adapter->WriteTimes();
    ASSERT_GE(times.size(), 2 + kTimedWrites);
    const double host_late = std::chrono::duration<double>(times[2].submitted - times[1].taken).count() /
                             std::chrono::duration<double>(times[1 + kTimedWrites].taken - times[1].taken).count();
    const double longest = host_late < 0.01 ? 101.0 : 100.0 * (chip.samples_per_baud + 1.0) / chip.samples_per_baud + 1;
    EXPECT_GE(adapter->SampleMicroseconds(), 100.0);
    EXPECT_LT(adapter->SampleMicroseconds(), longest) << "the host looked late by " << host_late * 100 << " % of the run";
    // The opening's line gives what it measured, scaled to the divisor it set.
    std::smatch said;
    ASSERT_TRUE(std::regex_search(told, said, std::regex(R"(ftdi: the adapter's sample clock, measured: .* samples a bit )"
                                                         R"(time; set to \d+ baud, ([0-9.]+) µs a sample\n)")))
        << told;
    const double measured = std::stod(said[1]);
    EXPECT_GE(measured, 99.0) << told;
    EXPECT_LT(measured, 110.0) << told;

    synth::SetFrequency(1000, kClockKhz);
    portlines::CLOSECOM();
    EXPECT_EQ(portlines::LastError(), "");
    const testsupport::PlayAtReset played = adapter->PlayedAtLastReset();
    ASSERT_TRUE(played.reset_seen);
    EXPECT_EQ(played.samples_written, kOpeningSamples + 5 * 68u);
    EXPECT_EQ(played.samples_played, played.samples_written) << "the bit-mode reset cut the stream's last samples";
}

INSTANTIATE_TEST_SUITE_P(Chips, SampleClock,
                         testing::Values(ClockCase{"SixteenSamplesABitTime", 16, true},
                                         ClockCase{"FourSamplesABitTime", 4, true},
                                         ClockCase{"ModemStatusUnreadable", 16, false}),
                         [](const testing::TestParamInfo<ClockCase> &info) { return std::string(info.param.name); });

struct RefusalCase {
    const char *name;
    EmulatedAdapter adapter;
    const char *reason;
};

void PrintTo(const RefusalCase &c, std::ostream *os) { *os << c.name; }

class Refusal : public FtdiPort, public testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, FailsTheOpeningWithTheReasonAndLeavesTheAdapterAsItWas) {
    const auto adapter = Start(GetParam().adapter);
    ASSERT_TRUE(adapter);
    const bool driver_bound = adapter->KernelDriverBound();
    const std::string failure = OpeningFailure("ftdi");
    EXPECT_NE(failure.find(GetParam().reason), std::string::npos) << failure;
    EXPECT_EQ(adapter->KernelDriverBound(), driver_bound);
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, Refusal,
    testing::Values(RefusalCase{"OldChipWithoutBitBang", {"A1", 0x0200, false, false}, "has no bit-bang mode"},
                    RefusalCase{"BitModeRefused", {"A1", 0x0600, true, false}, "the adapter cannot bit-bang"},
                    RefusalCase{"ClaimedByAnotherProgram", {"A1", 0x0600, false, true}, "the adapter is busy"}),
    [](const testing::TestParamInfo<RefusalCase> &info) { return std::string(info.param.name); });

TEST_F(FtdiPort, NoAccessNamesTheUdevRule) {
    ASSERT_TRUE(Start());
    testsupport::RefuseUsbAccess(true);
    const std::string failure = OpeningFailure("ftdi");
    EXPECT_NE(failure.find("ftdi: no access to the adapter's USB device /dev/bus/usb/001/002 (" +
                           std::string(std::strerror(EACCES)) + ")"),
              std::string::npos)
        << failure;
    EXPECT_NE(failure.find("70-dds-ftdi.rules"), std::string::npos) << failure;
}

TEST_F(FtdiPort, NoAdapterAtAll) {
    EXPECT_EQ(OpeningFailure("ftdi"), "ftdi: no such FTDI adapter (none found)");
}

TEST_F(FtdiPort, PulledOutMidLoadIsToldOnceAndNothingGoesOutAfter) {
    const auto adapter = Start();
    ASSERT_TRUE(adapter);
    setenv("TIRVO_COM1", "ftdi", 1);
    ASSERT_EQ(portlines::OPENCOM("COM1:"), 1);
    EXPECT_EQ(portlines::LastError(), "");
    adapter->PullOut();
    synth::SetFrequency(1000, kClockKhz);
    const std::string told = portlines::LastError();
    EXPECT_NE(told.find("ftdi: the adapter stopped taking the stream"), std::string::npos) << told;
    EXPECT_NE(told.find("(the adapter is gone, or no longer answers)"), std::string::npos) << told;
    const std::size_t writes = adapter->BulkWrites().size();
    const std::size_t requests = adapter->ControlRequests().size();
    synth::SetFrequency(2000, kClockKhz);
    EXPECT_EQ(portlines::LastError(), "");
    portlines::CLOSECOM();
    EXPECT_EQ(portlines::LastError(), "");
    EXPECT_EQ(adapter->BulkWrites().size(), writes);
    EXPECT_EQ(adapter->ControlRequests().size(), requests);
}

// The decoder catches each fault a port could make: a fixture of each, built from a good word.
std::vector<std::uint8_t> WordStream(std::uint16_t word, std::uint8_t dtr, std::uint8_t rts, std::uint8_t txd,
                                     bool inverted, bool data_with_clock) {
    // A line at 1 is its pin low; `inverted` gets that wrong.
    auto pins = [&](bool d, bool r, bool t) {
        std::uint8_t byte = 0;
        byte |= (d == inverted) ? dtr : 0;
        byte |= (r == inverted) ? rts : 0;
        byte |= (t == inverted) ? txd : 0;
        return byte;
    };
    std::vector<std::uint8_t> stream{pins(false, false, false), pins(true, false, false)};
    bool rts_level = false;
    for (int bit = 15; bit >= 0; --bit) {
        const bool next_rts = ((word >> bit) & 1) == 0;
        if (!data_with_clock) stream.push_back(pins(true, next_rts, false));
        rts_level = next_rts;
        stream.push_back(pins(true, rts_level, true));
        stream.push_back(pins(true, rts_level, false));
        stream.push_back(pins(true, rts_level, false));
    }
    stream.push_back(pins(true, rts_level, false));
    stream.push_back(pins(false, rts_level, false));
    return stream;
}

TEST(BitBangDecoding, ReadsAGoodWordAndCatchesEachFault) {
    const std::uint16_t word = 0x5A3C;
    const DecodedStream good = DecodeBitBang({{0x15}, WordStream(word, 0x10, 0x04, 0x01, false, false)});
    EXPECT_TRUE(good.faults.empty());
    EXPECT_EQ(good.words, (std::vector<std::uint16_t>{word}));

    struct Fault {
        const char *name;
        std::vector<std::vector<std::uint8_t>> writes;
    };
    const std::vector<std::uint8_t> whole = WordStream(word, 0x10, 0x04, 0x01, false, false);
    const std::vector<Fault> faults{
        {"WrongPin", {{0x15}, WordStream(word, 0x10, 0x02, 0x01, false, false)}},
        {"WrongPolarity", {WordStream(word, 0x10, 0x04, 0x01, true, false)}},
        {"DataWithTheClock", {{0x15}, WordStream(word, 0x10, 0x04, 0x01, false, true)}},
        {"TornWord", {{0x15}, {whole.begin(), whole.begin() + 20}, {whole.begin() + 20, whole.end()}}},
    };
    for (const Fault &fault : faults) {
        const DecodedStream decoded = DecodeBitBang(fault.writes);
        EXPECT_FALSE(decoded.faults.empty() && decoded.words == good.words) << fault.name << " passes unseen";
        EXPECT_FALSE(decoded.faults.empty()) << fault.name;
    }
}

}  // namespace
