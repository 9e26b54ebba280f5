#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/address.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/thread-watch.h>
#include <avahi-common/timeval.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <cstring>
#include <optional>

#include "instrument/announcement.h"
#include "instrument/identity.h"
#include "instrument/service_name.h"
#include "net/listen_address.h"
#include "process/output.h"
#include "net/socket_address.h"

namespace instrument {

namespace {

constexpr const char *kServiceType = "_scpi-raw._tcp";

// Where the service is announced: the interface and protocol of the address the server is bound
// to, the port, and whether the address is only this machine's. A server on one address has that
// address announced under a host name of its own, so that clients resolve it there and nowhere
// else; one on every address is the machine's host with all its addresses.
struct Place {
    AvahiIfIndex interface = AVAHI_IF_UNSPEC;
    AvahiProtocol protocol = AVAHI_PROTO_UNSPEC;
    std::uint16_t port = 0;
    bool loopback = true;
    std::optional<AvahiAddress> address;  // none for a wildcard address
    std::string address_text;
};

// How often the announcement looks again for a system bus that is not there.
constexpr unsigned kBusRetryMilliseconds = 1000;

bool SameAddress(const sockaddr &a, const sockaddr_storage &b) {
    if (a.sa_family != b.ss_family) return false;
    if (a.sa_family == AF_INET) {
        return reinterpret_cast<const sockaddr_in &>(a).sin_addr.s_addr ==
               reinterpret_cast<const sockaddr_in &>(b).sin_addr.s_addr;
    }
    return std::memcmp(&reinterpret_cast<const sockaddr_in6 &>(a).sin6_addr,
                       &reinterpret_cast<const sockaddr_in6 &>(b).sin6_addr, sizeof(in6_addr)) == 0;
}

// The interface that holds the address; every interface where none does.
AvahiIfIndex InterfaceOf(const sockaddr_storage &address) {
    ifaddrs *interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return AVAHI_IF_UNSPEC;
    AvahiIfIndex found = AVAHI_IF_UNSPEC;
    for (const ifaddrs *at = interfaces; at != nullptr && found == AVAHI_IF_UNSPEC; at = at->ifa_next) {
        if (at->ifa_addr != nullptr && SameAddress(*at->ifa_addr, address)) {
            if (const unsigned index = if_nametoindex(at->ifa_name); index != 0) found = static_cast<AvahiIfIndex>(index);
        }
    }
    freeifaddrs(interfaces);
    return found;
}

bool IsWildcard(const sockaddr_storage &address) {
    if (address.ss_family == AF_INET) {
        return reinterpret_cast<const sockaddr_in &>(address).sin_addr.s_addr == htonl(INADDR_ANY);
    }
    return IN6_IS_ADDR_UNSPECIFIED(&reinterpret_cast<const sockaddr_in6 &>(address).sin6_addr);
}

std::optional<Place> PlaceOf(const std::string &bound) {
    const std::optional<net::ListenAddress> parts = net::ReadListenAddress(bound);
    if (!parts) return std::nullopt;
    addrinfo hints{};
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(parts->host.c_str(), parts->port.c_str(), &hints, &found) != 0) return std::nullopt;
    sockaddr_storage address{};
    std::memcpy(&address, found->ai_addr, found->ai_addrlen);
    freeaddrinfo(found);

    Place place;
    place.loopback = net::IsLoopback(address);
    place.port = static_cast<std::uint16_t>(std::stoul(parts->port));
    if (IsWildcard(address)) {
        // A socket on "::" takes IPv4 connections as well.
        place.protocol = address.ss_family == AF_INET ? AVAHI_PROTO_INET : AVAHI_PROTO_UNSPEC;
    } else {
        place.protocol = address.ss_family == AF_INET ? AVAHI_PROTO_INET : AVAHI_PROTO_INET6;
        place.interface = InterfaceOf(address);
        AvahiAddress avahi_address{};
        if (avahi_address_parse(parts->host.c_str(), place.protocol, &avahi_address) != nullptr) {
            place.address = avahi_address;
            place.address_text = parts->host;
        }
    }
    return place;
}

// The Avahi client on a thread of its own. Every callback runs on that thread with the poll's
// lock held; the destructor stops the thread before it frees anything.
class AvahiAnnouncement final : public Announcement {
public:
    explicit AvahiAnnouncement(const Place &place) : place_(place) {}

    // False, with the line told, where the announcement's thread cannot run. Without a system bus
    // it looks again every second.
    bool Start() {
        poll_ = avahi_threaded_poll_new();
        if (poll_ == nullptr) return Refuse("the announcement's thread could not be made");
        ConnectOrWait();
        if (avahi_threaded_poll_start(poll_) < 0) return Refuse("the announcement's thread could not be started");
        return true;
    }

    ~AvahiAnnouncement() override {
        if (poll_ == nullptr) return;
        avahi_threaded_poll_stop(poll_);
        Disconnect();  // the group's entries go with the client
        if (retry_ != nullptr) avahi_threaded_poll_get(poll_)->timeout_free(retry_);
        avahi_threaded_poll_free(poll_);
    }

private:
    // With AVAHI_CLIENT_NO_FAIL the client waits for a daemon that is not (yet) running, and the
    // service is published once one runs; it cannot be made at all without a system bus.
    bool Connect() {
        int error = 0;
        client_ = avahi_client_new(avahi_threaded_poll_get(poll_), AVAHI_CLIENT_NO_FAIL, &ClientChanged, this, &error);
        return client_ != nullptr;
    }

    void ConnectOrWait() {
        if (Connect()) return;
        TellMissing("no system bus runs: the server is not announced on the network until it and an Avahi daemon run "
                    "(start dbus, then avahi-daemon)");
        const AvahiPoll *api = avahi_threaded_poll_get(poll_);
        timeval when{};
        avahi_elapse_time(&when, kBusRetryMilliseconds, 0);
        if (retry_ == nullptr) {
            retry_ = api->timeout_new(api, &when, &RetryNow, this);
        } else {
            api->timeout_update(retry_, &when);
        }
    }

    static void RetryNow(AvahiTimeout *, void *self) { static_cast<AvahiAnnouncement *>(self)->ConnectOrWait(); }

    // One line, the first time something is missing: what comes back later is announced silently.
    void TellMissing(const std::string &what) {
        if (told_) return;
        process::WriteErrorLine("ddsctl: " + what);
        told_ = true;
    }

    void Disconnect() {
        if (client_ != nullptr) avahi_client_free(client_);
        client_ = nullptr;
        group_ = nullptr;
    }

    bool Refuse(const std::string &reason) {
        process::WriteErrorLine("ddsctl: the server is not announced on the network: " + reason);
        told_ = true;
        return false;
    }

    static void ClientChanged(AvahiClient *client, AvahiClientState state, void *self) {
        static_cast<AvahiAnnouncement *>(self)->ClientChanged(client, state);
    }

    void ClientChanged(AvahiClient *client, AvahiClientState state) {
        client_ = client;  // the first call comes before avahi_client_new has returned
        switch (state) {
        case AVAHI_CLIENT_S_RUNNING:
            Publish();
            break;
        case AVAHI_CLIENT_S_COLLISION:
        case AVAHI_CLIENT_S_REGISTERING:
            // The host's name is being settled again: the service waits for it.
            if (group_ != nullptr) avahi_entry_group_reset(group_);
            break;
        case AVAHI_CLIENT_CONNECTING:
            TellMissing("no Avahi daemon runs: the server is not announced on the network until one starts "
                        "(start avahi-daemon)");
            break;
        case AVAHI_CLIENT_FAILURE:
            if (avahi_client_errno(client) == AVAHI_ERR_DISCONNECTED) {
                // The daemon or the system bus ended: a new client waits for the next ones.
                Disconnect();
                ConnectOrWait();
            } else {
                Refuse(avahi_strerror(avahi_client_errno(client)));
            }
            break;
        }
    }

    static void GroupChanged(AvahiEntryGroup *group, AvahiEntryGroupState state, void *self) {
        static_cast<AvahiAnnouncement *>(self)->GroupChanged(group, state);
    }

    void GroupChanged(AvahiEntryGroup *group, AvahiEntryGroupState state) {
        if (state == AVAHI_ENTRY_GROUP_COLLISION) {
            // Another machine has the service's name, or the address's host name.
            TakeNextName();
            if (!host_.empty()) TakeNextHostName();
            group_ = group;
            Publish();
        } else if (state == AVAHI_ENTRY_GROUP_ESTABLISHED && name_ != told_name_) {
            // On standard error, as the other lines of this thread: standard output's state is
            // the serving thread's.
            process::WriteErrorLine("ddsctl: announced on the network as \"" + name_ + "\" (" + kServiceType + ")" +
                                    (shortened_ ? ", the host's name shortened to fit DNS-SD's 63 bytes" : ""));
            told_name_ = name_;
        } else if (state == AVAHI_ENTRY_GROUP_FAILURE) {
            Refuse(avahi_strerror(avahi_client_errno(avahi_entry_group_get_client(group))));
        }
    }

    void Publish() {
        if (group_ == nullptr) {
            group_ = avahi_entry_group_new(client_, &GroupChanged, this);
            if (group_ == nullptr) {
                Refuse(avahi_strerror(avahi_client_errno(client_)));
                return;
            }
        }
        if (name_.empty()) {
            const ServiceName service = ServiceNameFor(avahi_client_get_host_name(client_), place_.port);
            name_ = service.name;
            shortened_ = service.shortened;
        }
        if (place_.address && host_label_.empty()) {
            host_label_ = AddressHostLabel(avahi_client_get_host_name(client_), place_.address_text, place_.port);
        }
        const std::string manufacturer = std::string("Manufacturer=") + kMaker;
        const std::string model = std::string("Model=") + kModel;
        const std::string version = std::string("FirmwareVersion=") + DDS_VERSION;
        int added = AVAHI_ERR_COLLISION;
        // A name of this machine's own is told at once: then the next one, of the service or of
        // the address's host, whichever it was.
        for (int tries = 0; added == AVAHI_ERR_COLLISION && tries < 100; ++tries) {
            avahi_entry_group_reset(group_);
            added = AVAHI_OK;
            if (place_.address) {
                host_ = host_label_ + "." + avahi_client_get_domain_name(client_);
                // The machine's own host record tells the address's reverse name already.
                added = avahi_entry_group_add_address(group_, place_.interface, place_.protocol, AVAHI_PUBLISH_NO_REVERSE,
                                                      host_.c_str(), &*place_.address);
                if (added == AVAHI_ERR_COLLISION) {
                    TakeNextHostName();
                    continue;
                }
            }
            if (added < 0) break;
            added = avahi_entry_group_add_service(group_, place_.interface, place_.protocol, AvahiPublishFlags{},
                                                  name_.c_str(), kServiceType, nullptr,
                                                  host_.empty() ? nullptr : host_.c_str(), place_.port,
                                                  "txtvers=1", manufacturer.c_str(), model.c_str(), version.c_str(),
                                                  static_cast<const char *>(nullptr));
            if (added == AVAHI_ERR_COLLISION) TakeNextName();
        }
        if (added < 0 || avahi_entry_group_commit(group_) < 0) Refuse(avahi_strerror(avahi_client_errno(client_)));
    }

    // "DDS on bench (5025)", then "DDS on bench (5025) #2", "#3"...
    void TakeNextName() {
        char *alternative = avahi_alternative_service_name(name_.c_str());
        name_ = alternative;
        avahi_free(alternative);
    }

    // "bench-192-0-2-10-5025", then "bench-192-0-2-10-5025-2"...
    void TakeNextHostName() {
        char *alternative = avahi_alternative_host_name(host_label_.c_str());
        host_label_ = alternative;
        avahi_free(alternative);
    }

    const Place place_;
    AvahiThreadedPoll *poll_ = nullptr;
    AvahiTimeout *retry_ = nullptr;     // the next look for a system bus
    AvahiClient *client_ = nullptr;
    AvahiEntryGroup *group_ = nullptr;  // the client's: freed with it
    std::string name_;                  // once the first publishing has made it
    bool shortened_ = false;            // the host's name in it was cut to fit
    std::string host_label_;            // a server on one address: its host's label
    std::string host_;                  // and that host's name in the domain
    std::string told_name_;             // the name last told as established
    bool told_ = false;                 // a line on standard error said why it is not announced
};

}  // namespace

std::unique_ptr<Announcement> Announce(const std::string &bound) {
    const std::optional<Place> place = PlaceOf(bound);
    if (!place || place->loopback) return nullptr;
    auto announcement = std::make_unique<AvahiAnnouncement>(*place);
    if (!announcement->Start()) return nullptr;
    return announcement;
}

}  // namespace instrument
