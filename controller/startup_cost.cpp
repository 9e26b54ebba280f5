#include "controller/startup_cost.h"

#include <cmath>

#include "tirvo/break_timing.h"

namespace control {

namespace {

constexpr std::size_t kFrequencyChangeWords = 5;  // a clean change's: four load the idle register, one switches
// A load in bit-bang mode: its 340 samples of 0.1 ms, and the USB frame its write may wait for.
constexpr tirvo::Nanoseconds kBitBangLoad = 35'000'000;

constexpr const char *kEstimate = ", so one frequency change will take about ";
constexpr const char *kFasterBefore = "loads a frequency about ";
constexpr const char *kFasterAfter = " times faster in bit-bang mode";

}  // namespace

std::string NoticeWithStartupCost(const std::string &reason, tirvo::Nanoseconds startup, std::size_t words) {
    if (words == 0) return reason;
    const tirvo::Nanoseconds change =
        startup * static_cast<tirvo::Nanoseconds>(kFrequencyChangeWords) / static_cast<tirvo::Nanoseconds>(words);
    const std::string measured = "the start-up's " + std::to_string(words) + " words took " +
                                 tirvo::ReadableDuration(startup) + " here";
    const std::size_t estimate = reason.find(kEstimate);
    if (estimate != std::string::npos) {
        return reason.substr(0, estimate) + "; " + measured + ", so one frequency change takes about " +
               tirvo::ReadableDuration(change);
    }
    const std::size_t faster = reason.find(kFasterBefore);
    const std::size_t faster_end = faster == std::string::npos ? faster : reason.find(kFasterAfter, faster);
    if (faster_end != std::string::npos) {
        const double times = static_cast<double>(change) / static_cast<double>(kBitBangLoad);
        const std::string how = times >= 1.5 ? "about " + std::to_string(std::lround(times)) + " times faster"
                                             : "about as fast";
        return reason.substr(0, faster) + "loads a frequency " + how + " in bit-bang mode" +
               reason.substr(faster_end + std::string(kFasterAfter).size()) + "; " + measured +
               ", so one frequency change takes about " + tirvo::ReadableDuration(change);
    }
    return reason + "; " + measured + ", so one frequency change takes about " + tirvo::ReadableDuration(change);
}

}  // namespace control
