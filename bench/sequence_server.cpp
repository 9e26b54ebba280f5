#include "bench/sequence_server.h"

#include <link.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include "synth/driver.h"
#include "tirvo/monotonic_clock.h"
#include "bench/pause_timing.h"
#include "portlines/portlines.h"
#include "platform/realtime_priority.h"
#include "bench/sequence.h"
#include "bench/stand_in_port.h"

namespace bench {

namespace {

tirvo::Nanoseconds ThreadProcessorTime() {
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<tirvo::Nanoseconds>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The file of the port-line library that the process has loaded, or "" when none is loaded.
std::string LoadedLibrary() {
    std::string found;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *result) {
            const char *name = info->dlpi_name;
            const char *base = std::strrchr(name, '/');
            if (std::strcmp(base != nullptr ? base + 1 : name, "libTIRVO.so") != 0) return 0;
            *static_cast<std::string *>(result) = name;
            return 1;
        },
        &found);
    return found;
}

SequenceFigures Run(Sequence sequence, double kilohertz, bool realtime) {
    std::optional<platform::RealtimePriority> priority;
    if (realtime) priority.emplace();
    ResetPauseTiming();
    const tirvo::Nanoseconds processor_start = ThreadProcessorTime();
    const tirvo::Nanoseconds start = tirvo::MonotonicNow();
    if (sequence == Sequence::kSetFrequency) {
        synth::SetFrequency(kilohertz);
    } else {
        synth::InitSynthesizer(kilohertz);
    }
    const tirvo::Nanoseconds end = tirvo::MonotonicNow();
    const tirvo::Nanoseconds processor_end = ThreadProcessorTime();
    const PauseTiming pauses = CurrentPauseTiming();
    return {end - start, processor_end - processor_start, pauses.shortest_nanoseconds, pauses.count,
            priority && priority->granted()};
}

}  // namespace

int ServeSequences(bool realtime) {
    const StandInPort port;
    setenv("TIRVO_COM1", port.device().c_str(), 1);
    if (portlines::OPENCOM("COM1:") == 0) {
        std::cerr << "line_timing_bench: the library could not open " << port.device() << "\n";
        return 1;
    }
    portlines::DTR(0);
    portlines::RTS(0);
    portlines::TXD(0);
    double kilohertz = 100;
    synth::InitSynthesizer(kilohertz);
    std::cout << "ready " << LoadedLibrary() << std::endl;

    std::string command;
    while (std::getline(std::cin, command)) {
        Sequence sequence;
        if (command == Command(Sequence::kSetFrequency)) {
            sequence = Sequence::kSetFrequency;
            kilohertz += 1;  // as a held slider arrow steps
        } else if (command == Command(Sequence::kInitSynthesizer)) {
            sequence = Sequence::kInitSynthesizer;
        } else {
            std::cerr << "line_timing_bench: unknown command " << command << "\n";
            return 1;
        }
        const SequenceFigures figures = Run(sequence, kilohertz, realtime);
        std::cout << figures.wall_nanoseconds << ' ' << figures.processor_nanoseconds << ' '
                  << figures.shortest_pause_nanoseconds << ' ' << figures.pauses << ' ' << figures.realtime
                  << std::endl;
    }
    portlines::CLOSECOM();
    return 0;
}

}  // namespace bench
