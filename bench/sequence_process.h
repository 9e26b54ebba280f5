// A measuring process of the benchmark (see sequence_server.h), started with one kind of pause:
// the library beside the benchmark, as the program finds it, or one in a folder named by
// LD_LIBRARY_PATH; with `realtime`, each sequence at a real-time priority where one is granted.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <optional>
#include <string>

#include "bench/sequence.h"

namespace bench {

class SequenceProcess {
public:
    // Starts `program --serve` and waits until it is ready. Throws std::runtime_error when it
    // cannot be started or does not get ready.
    SequenceProcess(const std::string &program, const std::optional<std::string> &library_folder,
                    bool realtime = false);
    ~SequenceProcess();
    SequenceProcess(const SequenceProcess &) = delete;
    SequenceProcess &operator=(const SequenceProcess &) = delete;

    // The libTIRVO.so file that the process loaded.
    const std::string &library() const { return library_; }

    // Throws std::runtime_error when the process gives no figures.
    SequenceFigures Run(Sequence sequence);

private:
    std::string ReadLine();
    void Stop();

    pid_t pid_ = -1;
    std::FILE *commands_ = nullptr;
    std::FILE *answers_ = nullptr;
    std::string library_;
};

}  // namespace bench
