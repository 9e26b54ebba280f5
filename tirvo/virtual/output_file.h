// Where a virtual port writes: a file of its own or standard error. Each Write goes straight to
// the operating system, so a program that crashes loses nothing that was already written.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace tirvo {

class OutputFile {
public:
    enum class Mode { kReplace, kAppend };

    // A regular file, one that does not exist yet (it is made), or a device that takes whatever
    // is written at once (/dev/null, /dev/zero, /dev/full). Anything else is refused before it is
    // opened, as it could keep the opening or the line calls waiting (a FIFO without a reader, a
    // terminal) or act on something else (a terminal's own lines). Null when refused or when the
    // file cannot be opened; `failure` then holds the reason.
    static std::unique_ptr<OutputFile> Open(const std::string &path, Mode mode, std::string &failure);
    static std::unique_ptr<OutputFile> StandardError();

    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Throws a LineFailure with the reason when the text cannot be written (a full disk).
    void Write(std::string_view text);

private:
    OutputFile(int fd, bool owned, std::string name) : fd_(fd), owned_(owned), name_(std::move(name)) {}

    // The system's own (output_file_posix.cpp, output_file_windows.cpp): one write of the text's
    // beginning, as much as the system takes at once; the bytes written, or -1 with errno set.
    long WriteSome(std::string_view text);

    int fd_;
    bool owned_;
    std::string name_;  // for the reason of a failure
};

}  // namespace tirvo
