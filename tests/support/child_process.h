// A program started with arguments and an environment of its own, its standard input a pipe that
// the test writes to, its standard output and standard error kept for the test to read while it
// runs and after it ends; standard output can be a terminal instead. A test that fails before the
// program ends still leaves no program behind.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace testsupport {

class ChildProcess {
public:
    struct Options {
        std::map<std::string, std::string> environment;  // added to this process's
        bool output_on_terminal = false;                  // a pseudo-terminal in raw mode
        bool output_never_read = false;                   // a pipe of one page that is never read
        bool input_closed = false;                        // no standard input at all, as `<&-`
    };

    ChildProcess(const std::string &program, const std::vector<std::string> &arguments, const Options &options);
    ~ChildProcess();  // kills the program if it is still running
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    void Write(const std::string &text);
    void CloseInput();

    // What the program has written so far ("" with output_never_read).
    std::string Output();
    // With output_never_read, how many bytes wait in the pipe.
    std::size_t OutputWaiting() const;
    std::string Errors() const;

    void Signal(int signal_number) const;
    pid_t pid() const { return pid_; }

    // Closes the input, waits for the end and gives the wait status; kills the program if it has
    // not ended within 20 s.
    int Wait();

private:
    void ReadTerminal();

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;  // a memory file, or the terminal's master side
    int errors_ = -1;  // a memory file
    bool terminal_ = false;
    bool never_read_ = false;
    std::string terminal_output_;
};

// Runs the program to its end with the input given.
struct Finished {
    int status = -1;  // the wait status
    std::string output;
    std::string errors;
};
Finished RunProgram(const std::string &program, const std::vector<std::string> &arguments,
                    const std::map<std::string, std::string> &environment, const std::string &input = {});

}  // namespace testsupport
