// The command line of ddsctl:
//   ddsctl [-p|--port PORT] [--clock CLOCK] set FREQUENCY
//   ddsctl [-p|--port PORT] [--clock CLOCK] sweep START STOP (--step STEP | --points N)
//          [--spacing lin|log] [--shape up|triangle] [--dwell TIME | --time TIME] [--repeat N]
//   ddsctl [-p|--port PORT] [--clock CLOCK] list [FILE] [--dwell TIME] [--repeat N]
//   ddsctl [-p|--port PORT] [--clock CLOCK] output off|on
//   ddsctl [-p|--port PORT] [--clock CLOCK] phase ANGLE
//   ddsctl [-p|--port PORT] [--clock CLOCK] recall N
//   ddsctl [-p|--port PORT] [--clock CLOCK] run
//   ddsctl [-p|--port PORT] [--clock CLOCK] serve [--listen ADDRESS:PORT] [--no-announce]
//   ddsctl [--clock CLOCK] calibrate SET MEASURED
//   ddsctl [-p|--port PORT] selftest [--report]
//   ddsctl --help | --version
// Options may stand before the command as well as after it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "controller/module_clock.h"
#include "ddsctl/refusal.h"
#include "steps/sweep_request.h"

namespace ddsctl {

enum class Action { kHelp, kVersion, kSet, kSweep, kList, kOutput, kRun, kServe, kCalibrate, kPhase, kRecall, kSelftest };

// Where `serve` listens unless told otherwise: this machine alone.
inline constexpr const char *kDefaultListen = "127.0.0.1:5025";

struct Invocation {
    Action action = Action::kHelp;
    std::string port = "COM1";                // as -p gave it, for messages (port_choice.h)
    std::string port_name = "COM1";           // what the library opens, COM1 to COM4
    std::optional<std::string> port_setting;  // TIRVO_COM1 for this run, for a port not COMn
    double frequency_khz = 0;                 // set
    steps::SweepRequest sweep;                       // sweep
    std::optional<std::string> list_file;     // list: its file, else standard input
    double list_dwell_seconds = 0;            // list: for the lines without a dwell
    std::uint64_t list_repeat = 1;            // list: the passes, 0 until interrupted
    bool output_on = true;                    // output
    double phase_degrees = 0;                 // phase: as given, any finite angle
    int recall_state = 0;                     // recall: 0 to 9
    std::string listen = kDefaultListen;      // serve
    bool announce = true;                     // serve: on the network, unless --no-announce
    double calibrate_set_khz = 0;             // calibrate: the frequency programmed
    double calibrate_measured_khz = 0;        // and the frequency measured
    bool report = false;                      // selftest: with what identifies the adapter
    double clock_khz = control::kNominalClockKhz;      // the module's clock: --clock, else DDS_CLOCK
};

// The arguments after the program's name; `clock_setting` is DDS_CLOCK (nullptr when not set).
std::variant<Invocation, Refusal> ReadCommandLine(const std::vector<std::string> &arguments,
                                                  const char *clock_setting = nullptr);

// The short usage, for usage errors, and the whole help.
extern const char *const kUsage;
extern const char *const kHelp;

}  // namespace ddsctl
