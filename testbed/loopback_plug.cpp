#include "testbed/loopback_plug.h"

#include <linux/serial.h>
#include <sys/ioctl.h>

#include <cstdlib>
#include <sstream>

namespace testbed {

std::optional<PlugFaults> ReadPlugFaults(const std::string &text) {
    PlugFaults faults;
    std::istringstream parts(text);
    std::string part;
    bool any = false;
    while (std::getline(parts, part, ',')) {
        any = true;
        if (part == "wired") continue;
        if (part == "no-cts") {
            faults.cts_unwired = true;
        } else if (part == "rts-alone-dropped") {
            faults.rts_alone_dropped = true;
        } else if (part == "inputs-on") {
            faults.inputs_on = true;
        } else if (part.rfind("slow=", 0) == 0) {
            char *end = nullptr;
            faults.change_milliseconds = std::strtod(part.c_str() + 5, &end);
            if (end == part.c_str() + 5 || *end != '\0' || !(faults.change_milliseconds >= 0)) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (!any) return std::nullopt;
    return faults;
}

bool LoopbackPlug::Takes(unsigned long request) {
    return request == TIOCMGET || request == TIOCMSET || request == TIOCMBIS || request == TIOCMBIC ||
           request == TIOCSBRK || request == TIOCCBRK || request == TIOCGICOUNT;
}

std::optional<int> LoopbackPlug::Answer(unsigned long request, void *argument) {
    if (!Takes(request)) return std::nullopt;
    const std::lock_guard<std::mutex> lock(mutex_);
    Land();
    int *const bits = static_cast<int *>(argument);
    const int lines = TIOCM_DTR | TIOCM_RTS;
    switch (request) {
    case TIOCMGET:
        *bits = set_outputs_ | InputBits();
        return 0;
    case TIOCGICOUNT: {
        serial_icounter_struct counts {};
        counts.brk = breaks_;
        *static_cast<serial_icounter_struct *>(argument) = counts;
        return 0;
    }
    case TIOCSBRK:
        Send(set_outputs_, true);
        return 0;
    case TIOCCBRK:
        return 0;
    default:
        break;
    }
    int outputs = set_outputs_;
    if (request == TIOCMSET) outputs = *bits & lines;
    if (request == TIOCMBIS) outputs |= *bits & lines;
    if (request == TIOCMBIC) outputs &= ~(*bits & lines);
    const bool names_rts_alone = request != TIOCMSET && (*bits & lines) == TIOCM_RTS;
    const bool changes_rts_alone = (outputs ^ set_outputs_) == TIOCM_RTS;
    const bool lost = faults_.rts_alone_dropped &&
                      ((names_rts_alone) || (lose_next_rts_change_ && changes_rts_alone));
    lose_next_rts_change_ = false;
    if (lost) return 0;  // taken, and never sent
    set_outputs_ = outputs;
    Send(outputs, false);
    return 0;
}

void LoopbackPlug::Send(int outputs, bool break_came) {
    const auto delay = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double, std::milli>(faults_.change_milliseconds));
    // A port whose inputs are held on gives back no break either.
    on_the_way_.push_back({Clock::now() + delay, outputs, break_came && !faults_.inputs_on});
    Land();
}

void LoopbackPlug::Land() {
    const Clock::time_point now = Clock::now();
    while (!on_the_way_.empty() && on_the_way_.front().due <= now) {
        landed_outputs_ = on_the_way_.front().outputs;
        if (on_the_way_.front().break_came) {
            ++breaks_;
            ++bytes_waiting_;
        }
        on_the_way_.pop_front();
    }
}

int LoopbackPlug::BytesWaiting() {
    const std::lock_guard<std::mutex> lock(mutex_);
    Land();
    return bytes_waiting_;
}

int LoopbackPlug::ReadBytes(unsigned char *bytes, int size) {
    const std::lock_guard<std::mutex> lock(mutex_);
    Land();
    int got = 0;
    for (; got < size && bytes_waiting_ > 0; ++got, --bytes_waiting_) bytes[got] = 0;
    return got;
}

int LoopbackPlug::InputBits() const {
    if (faults_.inputs_on) return TIOCM_CTS | TIOCM_DSR | TIOCM_CAR;
    int bits = 0;
    if ((landed_outputs_ & TIOCM_RTS) != 0 && !faults_.cts_unwired) bits |= TIOCM_CTS;
    if ((landed_outputs_ & TIOCM_DTR) != 0) bits |= TIOCM_DSR | TIOCM_CAR;
    return bits;
}

}  // namespace testbed
