// Where a virtual port writes: a file of its own or standard error. Each Write goes straight to
// the operating system, so a program that crashes loses nothing that was already written.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace tirvo {

class OutputFile {
public:
    enum class Mode { kReplace, kAppend };

    // Null when the file cannot be opened for writing; `failure` then holds the reason.
    static std::unique_ptr<OutputFile> Open(const std::string &path, Mode mode, std::string &failure);
    static std::unique_ptr<OutputFile> StandardError();

    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    void Write(std::string_view text);

private:
    OutputFile(int fd, bool owned) : fd_(fd), owned_(owned) {}

    int fd_;
    bool owned_;
};

}  // namespace tirvo
