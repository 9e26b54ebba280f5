#include "instrument/state_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace instrument {

namespace fs = std::filesystem;

namespace {

constexpr const char *kFileName = "saved-states";

#ifdef _WIN32
std::optional<fs::path> Setting(const wchar_t *name) {
    const wchar_t *value = _wgetenv(name);
    if (value == nullptr || value[0] == L'\0') return std::nullopt;
    return fs::path(value);
}
#else
std::optional<fs::path> Setting(const char *name) {
    const char *value = std::getenv(name);
    if (value == nullptr || value[0] == '\0') return std::nullopt;
    return fs::path(value);
}
#endif

std::string SystemReason() { return std::strerror(errno); }

#ifndef _WIN32
// Flushes what was written under the folder's names (the rename) to the disk.
void SyncFolder(const fs::path &folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}
#endif

}  // namespace

fs::path SavedStatesPath() {
#ifdef _WIN32
    const std::optional<fs::path> local = Setting(L"LOCALAPPDATA");
    if (!local) return {};
    return *local / "DDS" / kFileName;
#else
    // XDG_STATE_HOME counts only as an absolute path; any other is taken as unset, as the XDG base
    // directory rules have it.
    if (const std::optional<fs::path> state = Setting("XDG_STATE_HOME"); state && state->is_absolute()) {
        return *state / "dds" / kFileName;
    }
    const std::optional<fs::path> home = Setting("HOME");
    if (!home) return {};
    return *home / ".local" / "state" / "dds" / kFileName;
#endif
}

std::string PathText(const fs::path &path) { return path.u8string(); }

std::variant<std::string, FileMissing, FileFailure> ReadWholeFile(const fs::path &path) {
    std::error_code error;
    if (!fs::exists(path, error)) {
        if (error) return FileFailure{error.message()};
        return FileMissing{};
    }
#ifdef _WIN32
    FILE *file = _wfopen(path.c_str(), L"rb");
#else
    FILE *file = std::fopen(path.c_str(), "rbe");
#endif
    if (file == nullptr) return FileFailure{SystemReason()};
    std::string text;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return FileFailure{"it could not be read"};
    return text;
}

std::optional<std::string> WriteWholeFile(const fs::path &path, const std::string &text) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    if (error) return "its folder cannot be made: " + error.message();
    fs::path temporary = path;
    temporary += ".new";
#ifdef _WIN32
    const int fd = _wopen(temporary.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
#endif
    if (fd < 0) return "it cannot be written: " + SystemReason();
    std::size_t written = 0;
    bool failed = false;
    while (written < text.size() && !failed) {
#ifdef _WIN32
        const int n = _write(fd, text.data() + written, static_cast<unsigned>(text.size() - written));
#else
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
#endif
        if (n <= 0) failed = true;
        else written += static_cast<std::size_t>(n);
    }
    std::string reason = failed ? SystemReason() : std::string();
#ifdef _WIN32
    if (!failed && _commit(fd) != 0) reason = SystemReason(), failed = true;
    _close(fd);
#else
    if (!failed && fsync(fd) != 0) reason = SystemReason(), failed = true;
    if (close(fd) != 0 && !failed) reason = SystemReason(), failed = true;
#endif
    if (failed) {
        fs::remove(temporary, error);
        return "it cannot be written: " + reason;
    }
#ifdef _WIN32
    if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        fs::remove(temporary, error);
        return "it cannot be replaced (Windows error " + std::to_string(GetLastError()) + ")";
    }
#else
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        reason = SystemReason();
        fs::remove(temporary, error);
        return "it cannot be replaced: " + reason;
    }
    SyncFolder(path.parent_path());
#endif
    return std::nullopt;
}

}  // namespace instrument
