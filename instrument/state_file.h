// The one file of the instrument's saved states, as the operating system keeps it: where it lives
// (the user's state folder), read whole, and written whole or not at all.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace instrument {

// $XDG_STATE_HOME/dds/saved-states, with ~/.local/state where XDG_STATE_HOME is unset or not an
// absolute path; on Windows %LOCALAPPDATA%\DDS\saved-states. Empty when no folder can be named.
std::filesystem::path SavedStatesPath();

// A file that is not there, told apart from one that cannot be read.
struct FileMissing {};
struct FileFailure {
    std::string reason;
};
std::variant<std::string, FileMissing, FileFailure> ReadWholeFile(const std::filesystem::path &path);

// Written beside the file under a temporary name, flushed to the disk, then renamed over it, so
// that the file holds either the old text or the new, never a part; the folder is made where
// missing. The reason where it could not be done.
std::optional<std::string> WriteWholeFile(const std::filesystem::path &path, const std::string &text);

// The path as the messages show it.
std::string PathText(const std::filesystem::path &path);

}  // namespace instrument
