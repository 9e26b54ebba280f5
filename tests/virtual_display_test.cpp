// The virtual X server of the tests and benchmarks (testbed/virtual_display.h): a display
// number of its own for each, a client still setting up its connection kept when the last other
// client leaves, and the server ended and waited for when the object goes. The clients speak the
// X protocol's connection set-up themselves, over the server's local socket.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "testbed/virtual_display.h"

namespace {

// A connection to the display's local (abstract) socket, its set-up not sent yet.
class Connection {
public:
    explicit Connection(const std::string &display) : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string name = "/tmp/.X11-unix/X" + display.substr(1);
        std::memcpy(address.sun_path + 1, name.data(), name.size());  // sun_path[0] == 0: abstract
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        connected_ = fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr *>(&address), length) == 0;
    }
    ~Connection() {
        if (fd_ >= 0) close(fd_);
    }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    bool connected() const { return connected_; }

    // Whether the server closes the connection within the time.
    bool ClosedWithin(int milliseconds) const {
        pollfd ready{fd_, POLLIN, 0};
        char byte;
        return poll(&ready, 1, milliseconds) == 1 && recv(fd_, &byte, 1, MSG_PEEK) == 0;
    }

    // Sends the connection set-up (little-endian, protocol 11.0, no authorization) and gives
    // whether the server accepts it.
    bool SetUp() const {
        const unsigned char request[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        if (send(fd_, request, sizeof request, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof request)) return false;
        pollfd ready{fd_, POLLIN, 0};
        unsigned char status = 0;
        return poll(&ready, 1, 20000) == 1 && recv(fd_, &status, 1, 0) == 1 && status == 1;
    }

private:
    int fd_;
    bool connected_ = false;
};

TEST(VirtualDisplay, EachHasADisplayOfItsOwn) {
    const testbed::VirtualDisplay first, second;
    EXPECT_NE(first.name(), second.name());
    for (const auto *display : {&first, &second}) {
        const Connection client(display->name());
        ASSERT_TRUE(client.connected()) << display->name();
        EXPECT_TRUE(client.SetUp()) << display->name();
    }
}

// A program that starts while a test polls for its window with one short-lived client after
// another: the program's connection is still being set up when the last poller leaves.
TEST(VirtualDisplay, AClientSettingUpIsKeptWhenTheLastOtherLeaves) {
    const testbed::VirtualDisplay display;
    const Connection starting(display.name());
    ASSERT_TRUE(starting.connected());
    {
        const Connection poller(display.name());
        ASSERT_TRUE(poller.SetUp());
    }
    EXPECT_FALSE(starting.ClosedWithin(2000)) << "the server closed it as it reset";
    EXPECT_TRUE(starting.SetUp());
}

// Waited for, the server's process is gone at once, with no zombie left. (Its display number is
// free then, and another test's server may take it at once, so a connection to it tells nothing.)
TEST(VirtualDisplay, EndsTheServerAndWaitsForItWhenItGoes) {
    auto display = std::make_unique<testbed::VirtualDisplay>();
    const pid_t server = display->pid();
    ASSERT_EQ(kill(server, 0), 0);
    display.reset();
    errno = 0;
    EXPECT_EQ(kill(server, 0), -1);
    EXPECT_EQ(errno, ESRCH) << "the server is still there, or not waited for";
}

}  // namespace
