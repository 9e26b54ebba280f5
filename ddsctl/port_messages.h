// What ddsctl tells about its port on standard error, a line for each message:
// "ddsctl: COM2: COM Interface Error: the reason". The last message is kept, so that `run` can
// answer with it a line whose words could not go out.
#pragma once

#include <mutex>
#include <string>

namespace ddsctl {

class PortMessages {
public:
    explicit PortMessages(std::string port) : port_(std::move(port)) {}

    // May be called from any thread.
    void Tell(const std::string &message);
    std::string Last() const;

private:
    const std::string port_;
    mutable std::mutex mutex_;
    std::string last_;
};

}  // namespace ddsctl
