// The instrument's saved states, *SAV and *RCL 0 to 9: the frequency, the output switch, the
// phase and the sweep and list settings, ten of them in one text file (state_file.h).
//
// The file begins with its own first line and holds each saved state as a block of named lines:
//
//     DDS saved states, version 1
//     state 3
//     frequency 100
//     ...
//     end
//
// A file that is not there holds no state yet; one that is empty, that begins otherwise
// (foreign) or whose blocks do not read (corrupt) is refused by both *SAV and *RCL, with what is
// wrong and how to clear it, so that a state is never written over a file the user may want back.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "instrument/state_file.h"
#include "instrument/sweep_settings.h"
#include "scpi/error_codes.h"

namespace instrument {

inline constexpr int kSavedStateCount = 10;

struct SavedState {
    double frequency_khz = 100;
    bool output_on = true;
    double phase_degrees = 0;
    SweepSettings settings;
};

using SavedStateSlots = std::array<std::optional<SavedState>, kSavedStateCount>;

// The file's text for the states saved, and back: the slots, or why the text is not such a file.
std::string SavedStatesText(const SavedStateSlots &slots);
struct NotSavedStates {
    bool foreign = false;  // the first line is not ours; else the blocks are corrupt
    std::string reason;    // "line 7: ..."
};
std::variant<SavedStateSlots, NotSavedStates> ReadSavedStates(const std::string &text);

// What *SAV or *RCL could not do: the SCPI error and what the instrument adds to it.
struct StateRefusal {
    scpi::Error error = scpi::Error::kNone;
    std::string detail;
};

class SavedStateFile {
public:
    explicit SavedStateFile(std::filesystem::path path = SavedStatesPath());

    std::variant<SavedState, StateRefusal> Recall(int slot) const;
    std::optional<StateRefusal> Save(int slot, const SavedState &state);

    const std::filesystem::path &path() const { return path_; }

private:
    // The slots now in the file: none saved where it is missing (when `missing_is_empty`).
    std::variant<SavedStateSlots, StateRefusal> Slots(bool missing_is_empty) const;

    std::filesystem::path path_;
};

}  // namespace instrument
