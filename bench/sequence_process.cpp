#include "bench/sequence_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <sstream>
#include <stdexcept>
#include <vector>

extern char **environ;

namespace bench {

namespace {

// This process's environment without LD_LIBRARY_PATH and the port settings, plus the folder.
std::vector<std::string> ChildEnvironment(const std::optional<std::string> &library_folder) {
    std::vector<std::string> environment;
    for (char **variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        if (entry.rfind("LD_LIBRARY_PATH=", 0) == 0 || entry.rfind("TIRVO_COM", 0) == 0) continue;
        environment.push_back(entry);
    }
    if (library_folder) environment.push_back("LD_LIBRARY_PATH=" + *library_folder);
    return environment;
}

}  // namespace

SequenceProcess::SequenceProcess(const std::string &program,
                                 const std::optional<std::string> &library_folder, bool realtime) {
    int to_child[2];
    int from_child[2];
    if (pipe2(to_child, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    if (pipe2(from_child, O_CLOEXEC) != 0) {
        close(to_child[0]);
        close(to_child[1]);
        throw std::runtime_error("cannot make a pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
    // The pipes themselves close on exec; only the copies on standard input and output stay.
    std::vector<std::string> environment = ChildEnvironment(library_folder);
    std::vector<char *> environment_pointers;
    for (std::string &entry : environment) environment_pointers.push_back(entry.data());
    environment_pointers.push_back(nullptr);
    std::string serve = "--serve";
    std::string realtime_argument = "--realtime";
    std::string program_copy = program;
    char *arguments[] = {program_copy.data(), serve.data(), realtime ? realtime_argument.data() : nullptr, nullptr};
    const int error = posix_spawn(&pid_, program.c_str(), &actions, nullptr, arguments,
                                  environment_pointers.data());
    posix_spawn_file_actions_destroy(&actions);
    close(to_child[0]);
    close(from_child[1]);
    commands_ = fdopen(to_child[1], "w");
    answers_ = fdopen(from_child[0], "r");
    if (error != 0) {
        pid_ = -1;
        Stop();
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(error));
    }
    try {
        const std::string ready = ReadLine();
        if (ready.rfind("ready ", 0) != 0) throw std::runtime_error("the measuring process did not get ready");
        library_ = ready.substr(6);
    } catch (...) {
        Stop();
        throw;
    }
}

SequenceProcess::~SequenceProcess() { Stop(); }

// Closing its input ends the process.
void SequenceProcess::Stop() {
    if (commands_ != nullptr) std::fclose(commands_);
    if (answers_ != nullptr) std::fclose(answers_);
    commands_ = answers_ = nullptr;
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

std::string SequenceProcess::ReadLine() {
    std::string line;
    int character;
    while ((character = std::fgetc(answers_)) != EOF && character != '\n') line += static_cast<char>(character);
    if (character == EOF) throw std::runtime_error("the measuring process ended early");
    return line;
}

SequenceFigures SequenceProcess::Run(Sequence sequence) {
    std::fprintf(commands_, "%s\n", Command(sequence));
    std::fflush(commands_);
    std::istringstream answer(ReadLine());
    SequenceFigures figures;
    answer >> figures.wall_nanoseconds >> figures.processor_nanoseconds >>
        figures.shortest_pause_nanoseconds >> figures.pauses >> figures.realtime;
    if (!answer) throw std::runtime_error("the measuring process gave no figures");
    return figures;
}

}  // namespace bench
