// One connection's SCPI commands, run on the shared instrument: each connection has its own error
// queue, event status and header path.
//
//   *IDN?  *RST  *CLS  *OPC  *OPC?  *WAI  *ESR?
//   SYSTem:ERRor[:NEXT]?  SYSTem:VERSion?
//   [SOURce:]FREQuency[:CW|:FIXed] <value>|MINimum|MAXimum|DEFault    value in Hz, or with
//       HZ, KHZ, MHZ or MAHZ (both mega), GHZ
//   [SOURce:]FREQuency[:CW|:FIXed]? [MINimum|MAXimum]                   the actual frequency, Hz
//   OUTPut[:STATe] ON|OFF|1|0   OUTPut[:STATe]?
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "error_queue.h"
#include "instrument.h"

namespace scpi {

struct Unit;

inline constexpr double kDefaultKhz = 100;  // *RST and DEFault: the start-up frequency
inline constexpr const char *kScpiVersion = "1999.0";

class Session {
public:
    explicit Session(Instrument &instrument) : instrument_(instrument) {}

    // Runs the commands of one line in order; the answers of its queries, joined by ";", without
    // the line end. Empty when the line asked nothing (or its queries failed).
    std::optional<std::string> Execute(std::string_view line);

    // An error that the connection caused outside a command, a line too long to hold.
    void Push(Error error) { errors_.Push(error); }

    const ErrorQueue &errors() const { return errors_; }

private:
    // The answer of a query, nothing for a command or a failure (queued).
    std::optional<std::string> Run(const Unit &unit);
    std::optional<std::string> RunCommon(const Unit &unit);
    std::optional<std::string> Frequency(const Unit &unit, bool query);
    std::optional<std::string> Output(const Unit &unit, bool query);
    std::optional<std::string> Fail(Error error);

    Instrument &instrument_;
    ErrorQueue errors_;
    std::vector<std::string> path_;  // the header path that a following ";" command starts from
};

// The frequency that the chip makes for `kilohertz` on the clock, in Hz, as an NR3 answer:
// "9.999999972E+05".
std::string ActualFrequencyText(double kilohertz, double clock_khz);

// The largest frequency the clock takes, in kHz: the one of the largest tuning word.
double MaximumKhz(double clock_khz);

// A frequency parameter in kHz: a decimal number with an optional suffix (no suffix: Hz).
// Empty when the text is not one.
std::optional<double> ReadFrequencyParameter(std::string_view text);

}  // namespace scpi
