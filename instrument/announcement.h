// The SCPI server made known on the local network by DNS-SD, as lab software looks for
// instruments: a service of type _scpi-raw._tcp named "DDS on HOST (PORT)", whose TXT record
// gives txtvers=1, the maker, the model and the version, published through the machine's Avahi
// daemon. It runs on a thread of its own beside the server, takes another name where the network
// has the name already, comes back when the daemon starts again, and is withdrawn when the
// announcement is destroyed. Windows has no Avahi: there nothing is announced.
#pragma once

#include <memory>
#include <string>

namespace instrument {

class Announcement {
public:
    virtual ~Announcement() = default;
};

// Announces the server bound to `bound` (net::TextServer::bound(): "192.168.1.20:5025", "0.0.0.0:5025",
// "[::]:5025"): on the interface that holds the address, or on every interface for a wildcard
// address. Loopback is never announced. Without a daemon to announce it, says so in one line on
// standard error. Nothing where nothing is announced.
// With `vxi11`, the same name is also given to a service of type _vxi-11._tcp at the portmapper's
// port, 111, where VXI-11 clients ask for the instrument's core channel.
std::unique_ptr<Announcement> Announce(const std::string &bound, bool vxi11 = false);

}  // namespace instrument
