// Windows: the raw socket is the one door; there is no VXI-11 door to open.
#include "instrument/vxi11/door.h"

namespace instrument::vxi11 {

struct Door::State {};

Door::Door(const Commands &, PortWorker &, std::function<std::optional<std::string>(std::string_view)>,
           std::function<void()>) {}
Door::~Door() = default;

bool Door::Open(const std::string &, std::string &failure, bool &no_portmapper) {
    failure.clear();
    no_portmapper = false;
    return false;
}

void Door::Close() {}

void Door::Wake() {}

int Door::core_port() const { return 0; }

}  // namespace instrument::vxi11
