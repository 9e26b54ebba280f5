#include "instrument/vxi11/door.h"

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <list>
#include <map>
#include <thread>
#include <vector>

#include <rpc/pmap_clnt.h>
#include <rpc/rpc.h>
#include <rpc/rpc_com.h>

#include "instrument/scpi_connections.h"
#include "instrument/vxi11/links.h"
#include "instrument/vxi11/vxi11.h"  // made by rpcgen from vxi11.x

namespace instrument::vxi11 {

namespace {

using Clock = std::chrono::steady_clock;

// A record may hold the largest write with its call's header and credentials.
constexpr int kMostRecordBytes = static_cast<int>(kMostWriteBytes) + 4096;

Clock::time_point After(unsigned int milliseconds) { return Clock::now() + std::chrono::milliseconds(milliseconds); }

// A call answered later: what it asked, from which connection, and until when it may wait.
struct Waiting {
    enum class Kind { kRead, kWrite, kLock, kCreateLink };
    Waiting(Kind kind, SVCXPRT *transport, std::int32_t link = 0)
        : kind(kind), transport(transport), descriptor(transport->xp_fd), link(link) {}
    Kind kind;
    SVCXPRT *transport;
    int descriptor;
    std::int32_t link;
    Clock::time_point lock_until;
    Clock::time_point io_until;
    std::size_t most = 0;               // a read's requestSize
    std::optional<char> term_char;      // a read's
    std::string data;                   // a write's
    bool end = false;                   // a write's END
};

}  // namespace

struct Door::State {
    State(const Commands &commands, PortWorker &worker, std::function<std::optional<std::string>(std::string_view)> direct,
          std::function<void()> end_sweep)
        : wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
          connections(commands, worker, [this] { Wake(); }),
          links(connections, std::move(direct), std::move(end_sweep)) {}

    void Wake() const {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(wake, &one, sizeof one);
    }

    void Serve();
    void Core(svc_req *request, SVCXPRT *transport);
    void Abort(svc_req *request, SVCXPRT *transport);
    Links::Owner OwnerOf(SVCXPRT *transport);
    bool Held(int descriptor) const;
    // When the call's wait is over: a read's or a write's at its I/O timeout unless another link's
    // lock holds it.
    Clock::time_point Due(const Waiting &call) const {
        const bool io = call.kind == Waiting::Kind::kRead || call.kind == Waiting::Kind::kWrite;
        const bool for_the_answer = io && !links.LockedByAnother(call.link);
        return for_the_answer ? call.io_until : call.lock_until;
    }
    void ForgetGoneConnections();
    void AnswerWaiting();
    // Tries the call once more; true once it has been answered.
    bool TryAnswer(Waiting &waiting);

    int wake;
    ScpiConnections connections;
    Links links;
    int core_socket = -1;
    int abort_socket = -1;
    SVCXPRT *core = nullptr;
    SVCXPRT *abort = nullptr;
    int core_port = 0;
    int abort_port = 0;
    bool registered = false;
    std::atomic<bool> stopping{false};
    std::thread thread;
    std::list<Waiting> waiting;
    struct Connection {
        Links::Owner owner;
        SVCXPRT *transport;
    };
    std::map<int, Connection> owners;  // each open connection that has called, by its descriptor
    Links::Owner next_owner = 1;
};

namespace {

Door::State *serving = nullptr;  // the one door's, for libtirpc's dispatch functions

void CoreDispatch(svc_req *request, SVCXPRT *transport) { serving->Core(request, transport); }
void AbortDispatch(svc_req *request, SVCXPRT *transport) { serving->Abort(request, transport); }

// The encoder of a reply that carries nothing.
bool_t Nothing(XDR *, ...) { return TRUE; }

template <typename T>
bool Reply(SVCXPRT *transport, xdrproc_t encode, const T &reply) {
    return svc_sendreply(transport, encode, reinterpret_cast<char *>(const_cast<T *>(&reply))) != 0;
}

void ReplyError(SVCXPRT *transport, int error) {
    const Device_Error reply{error};
    Reply(transport, reinterpret_cast<xdrproc_t>(xdr_Device_Error), reply);
}

// The call's arguments, decoded and copied; false (and the protocol's refusal sent) when they
// cannot be decoded.
template <typename T>
bool Arguments(SVCXPRT *transport, xdrproc_t decode, T &arguments) {
    std::memset(&arguments, 0, sizeof arguments);
    if (svc_getargs(transport, decode, reinterpret_cast<char *>(&arguments)) == 0) {
        svcerr_decode(transport);
        return false;
    }
    return true;
}

template <typename T>
void Free(SVCXPRT *transport, xdrproc_t decode, T &arguments) {
    svc_freeargs(transport, decode, reinterpret_cast<char *>(&arguments));
}

// A listening socket on `host` at a port the system chooses, or -1 with `failure` set.
int ListenOn(const std::string &host, std::string &failure) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo *found = nullptr;
    const int looked_up = getaddrinfo(host.empty() ? nullptr : host.c_str(), "0", &hints, &found);
    if (looked_up != 0) {
        failure = gai_strerror(looked_up);
        return -1;
    }
    int listener = -1;
    for (const addrinfo *at = found; at != nullptr && listener < 0; at = at->ai_next) {
        listener = socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC, at->ai_protocol);
        if (listener < 0) continue;
        if (bind(listener, at->ai_addr, at->ai_addrlen) != 0 || listen(listener, 16) != 0) {
            failure = std::strerror(errno);
            close(listener);
            listener = -1;
        }
    }
    freeaddrinfo(found);
    return listener;
}

int PortOf(int socket_descriptor) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(socket_descriptor, reinterpret_cast<sockaddr *>(&address), &length) != 0) return 0;
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in *>(&address)->sin_port);
    return ntohs(reinterpret_cast<sockaddr_in6 *>(&address)->sin6_port);
}

}  // namespace

Links::Owner Door::State::OwnerOf(SVCXPRT *transport) {
    const auto found = owners.find(transport->xp_fd);
    if (found != owners.end()) return found->second.owner;
    const Links::Owner owner = next_owner++;
    owners.emplace(transport->xp_fd, Connection{owner, transport});
    return owner;
}

bool Door::State::Held(int descriptor) const {
    for (const Waiting &call : waiting) {
        if (call.descriptor == descriptor) return true;
    }
    return false;
}

// libtirpc closes a connection by itself (its client went, or sent what is no call): its
// descriptor leaves the table of those polled, and with it go its links and its calls that wait.
// A descriptor is taken again only by an accept on a listener, whose slot comes before every
// connection's, so within one round of svc_getreq_poll a closed one is not yet taken again.
void Door::State::ForgetGoneConnections() {
    for (auto owner = owners.begin(); owner != owners.end();) {
        bool open = false;
        for (int slot = 0; slot < svc_max_pollfd && !open; ++slot) open = svc_pollfd[slot].fd == owner->first;
        if (open) {
            ++owner;
            continue;
        }
        waiting.remove_if([&](const Waiting &call) { return call.descriptor == owner->first; });
        links.DestroyOwnedBy(owner->second.owner);
        owner = owners.erase(owner);
    }
}

void Door::State::Serve() {
    while (!stopping.load()) {
        std::vector<pollfd> polled(svc_pollfd, svc_pollfd + svc_max_pollfd);
        const std::size_t rpc_count = polled.size();
        for (pollfd &entry : polled) {
            // A connection whose call waits is watched only for its end.
            if (entry.fd >= 0 && Held(entry.fd)) entry.events = POLLRDHUP;
        }
        polled.push_back({wake, POLLIN, 0});
        int timeout = -1;
        const Clock::time_point now = Clock::now();
        for (const Waiting &call : waiting) {
            const Clock::time_point until = Due(call);
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count() + 1;
            const int wait = left < 0 ? 0 : static_cast<int>(std::min<long long>(left, 60 * 1000));
            timeout = timeout < 0 ? wait : std::min(timeout, wait);
        }
        const int ready = poll(polled.data(), polled.size(), timeout);
        if (ready < 0 && errno != EINTR) break;
        if (polled.back().revents != 0) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t read_count = read(wake, &count, sizeof count);
            links.TakeFinished();
        }
        int for_rpc = 0;
        for (std::size_t slot = 0; slot < rpc_count; ++slot) {
            pollfd &entry = polled[slot];
            if (entry.revents != 0 && entry.fd >= 0 && Held(entry.fd)) {
                // Its client has gone or shut its side (what it sent before is still read): the
                // answer waits for no one, and libtirpc reads what is left and closes the connection.
                const int gone = entry.fd;
                waiting.remove_if([gone](const Waiting &call) { return call.descriptor == gone; });
                entry.revents = POLLIN;
            }
            if (entry.revents != 0) ++for_rpc;
        }
        if (for_rpc > 0) svc_getreq_poll(polled.data(), for_rpc);
        ForgetGoneConnections();
        AnswerWaiting();
    }
}

void Door::State::AnswerWaiting() {
    for (auto call = waiting.begin(); call != waiting.end();) {
        if (TryAnswer(*call)) {
            call = waiting.erase(call);
        } else {
            ++call;
        }
    }
}

bool Door::State::TryAnswer(Waiting &call) {
    const Clock::time_point now = Clock::now();
    const bool lock_due = now >= call.lock_until;
    if (call.kind == Waiting::Kind::kCreateLink) {
        if (links.LockedByAnother(0)) {
            if (!lock_due) return false;
            const Create_LinkResp reply{kDeviceLockedByAnotherLink, 0, static_cast<u_short>(abort_port), 0};
            Reply(call.transport, reinterpret_cast<xdrproc_t>(xdr_Create_LinkResp), reply);
            return true;
        }
        const std::optional<std::int32_t> link = links.Create(OwnerOf(call.transport));
        Create_LinkResp reply{kOutOfResources, 0, static_cast<u_short>(abort_port),
                              static_cast<u_int>(kMostWriteBytes)};
        if (link) {
            links.Lock(*link);
            reply.error = kNoError;
            reply.lid = *link;
        }
        Reply(call.transport, reinterpret_cast<xdrproc_t>(xdr_Create_LinkResp), reply);
        return true;
    }
    if (!links.Exists(call.link)) {
        if (call.kind == Waiting::Kind::kRead) {
            const Device_ReadResp reply{kInvalidLinkIdentifier, 0, {0, nullptr}};
            Reply(call.transport, reinterpret_cast<xdrproc_t>(xdr_Device_ReadResp), reply);
        } else if (call.kind == Waiting::Kind::kWrite) {
            const Device_WriteResp reply{kInvalidLinkIdentifier, 0};
            Reply(call.transport, reinterpret_cast<xdrproc_t>(xdr_Device_WriteResp), reply);
        } else {
            ReplyError(call.transport, kInvalidLinkIdentifier);
        }
        return true;
    }
    const bool locked = links.LockedByAnother(call.link);
    switch (call.kind) {
    case Waiting::Kind::kLock: {
        if (locked && !lock_due) return false;
        ReplyError(call.transport, links.Lock(call.link));
        return true;
    }
    case Waiting::Kind::kWrite: {
        if (locked && !lock_due) return false;
        Device_WriteResp reply{kDeviceLockedByAnotherLink, 0};
        if (!locked && !links.HasRoom(call.link)) {
            // The link's client writes and does not read, or faster than its lines run.
            if (now < call.io_until) return false;
            reply.error = kIoTimeout;
        } else if (!locked) {
            reply.error = links.Write(call.link, call.data, call.end);
            if (reply.error == kNoError) reply.size = static_cast<u_int>(call.data.size());
        }
        Reply(call.transport, reinterpret_cast<xdrproc_t>(xdr_Device_WriteResp), reply);
        return true;
    }
    case Waiting::Kind::kRead: {
        if (locked) {
            if (!lock_due) return false;
            const Device_ReadResp reply{kDeviceLockedByAnotherLink, 0, {0, nullptr}};
            Reply(call.transport, reinterpret_cast<xdrproc_t>(xdr_Device_ReadResp), reply);
            return true;
        }
        std::optional<Links::Read> read = links.TakeRead(call.link, call.most, call.term_char);
        if (!read) {
            if (now < call.io_until) return false;
            const Device_ReadResp reply{kIoTimeout, 0, {0, nullptr}};
            Reply(call.transport, reinterpret_cast<xdrproc_t>(xdr_Device_ReadResp), reply);
            return true;
        }
        const Device_ReadResp reply{kNoError, read->reason,
                                    {static_cast<u_int>(read->data.size()), read->data.data()}};
        Reply(call.transport, reinterpret_cast<xdrproc_t>(xdr_Device_ReadResp), reply);
        return true;
    }
    case Waiting::Kind::kCreateLink: break;
    }
    return true;
}

void Door::State::Core(svc_req *request, SVCXPRT *transport) {
    const auto decode = [](auto function) { return reinterpret_cast<xdrproc_t>(function); };
    OwnerOf(transport);
    switch (request->rq_proc) {
    case NULLPROC:
        svc_sendreply(transport, Nothing, nullptr);
        return;
    case create_link: {
        Create_LinkParms call;
        if (!Arguments(transport, decode(xdr_Create_LinkParms), call)) return;
        Waiting waiting_call(Waiting::Kind::kCreateLink, transport);
        waiting_call.lock_until = After(call.lock_timeout);
        waiting_call.io_until = waiting_call.lock_until;
        const bool lock = call.lockDevice != 0;
        Free(transport, decode(xdr_Create_LinkParms), call);
        if (lock) {
            if (!TryAnswer(waiting_call)) waiting.push_back(waiting_call);
            return;
        }
        const std::optional<std::int32_t> link = links.Create(OwnerOf(transport));
        const Create_LinkResp reply{link ? kNoError : kOutOfResources, link.value_or(0),
                                    static_cast<u_short>(abort_port), static_cast<u_int>(kMostWriteBytes)};
        Reply(transport, decode(xdr_Create_LinkResp), reply);
        return;
    }
    case device_write: {
        Device_WriteParms call;
        if (!Arguments(transport, decode(xdr_Device_WriteParms), call)) return;
        Waiting waiting_call(Waiting::Kind::kWrite, transport, call.lid);
        waiting_call.lock_until = After((call.flags & kFlagWaitLock) != 0 ? call.lock_timeout : 0);
        waiting_call.io_until = After(call.io_timeout);
        waiting_call.end = (call.flags & kFlagEnd) != 0;
        const std::size_t length = call.data.data_len;
        if (length <= kMostWriteBytes) waiting_call.data.assign(call.data.data_val, length);
        Free(transport, decode(xdr_Device_WriteParms), call);
        if (length > kMostWriteBytes && links.Exists(waiting_call.link)) {
            const Device_WriteResp reply{kParameterError, 0};
            Reply(transport, decode(xdr_Device_WriteResp), reply);
            return;
        }
        if (!TryAnswer(waiting_call)) waiting.push_back(std::move(waiting_call));
        return;
    }
    case device_read: {
        Device_ReadParms call;
        if (!Arguments(transport, decode(xdr_Device_ReadParms), call)) return;
        Waiting waiting_call(Waiting::Kind::kRead, transport, call.lid);
        waiting_call.lock_until = After((call.flags & kFlagWaitLock) != 0 ? call.lock_timeout : 0);
        waiting_call.io_until = After(call.io_timeout);
        waiting_call.most = call.requestSize;
        if ((call.flags & kFlagTermCharSet) != 0) waiting_call.term_char = call.termChar;
        Free(transport, decode(xdr_Device_ReadParms), call);
        if (!TryAnswer(waiting_call)) waiting.push_back(std::move(waiting_call));
        return;
    }
    case device_lock: {
        Device_LockParms call;
        if (!Arguments(transport, decode(xdr_Device_LockParms), call)) return;
        Waiting waiting_call(Waiting::Kind::kLock, transport, call.lid);
        waiting_call.lock_until = After((call.flags & kFlagWaitLock) != 0 ? call.lock_timeout : 0);
        waiting_call.io_until = waiting_call.lock_until;
        Free(transport, decode(xdr_Device_LockParms), call);
        if (!TryAnswer(waiting_call)) waiting.push_back(std::move(waiting_call));
        return;
    }
    case device_readstb:
    case device_trigger:
    case device_clear:
    case device_remote:
    case device_local: {
        Device_GenericParms call;
        if (!Arguments(transport, decode(xdr_Device_GenericParms), call)) return;
        Free(transport, decode(xdr_Device_GenericParms), call);
        const bool exists = links.Exists(call.lid);
        if (request->rq_proc == device_readstb) {
            const Device_ReadStbResp reply{exists ? kNoError : kInvalidLinkIdentifier,
                                           static_cast<u_char>(exists ? links.StatusByte(call.lid) : 0)};
            Reply(transport, decode(xdr_Device_ReadStbResp), reply);
            return;
        }
        int error = kNoError;
        if (!exists) {
            error = kInvalidLinkIdentifier;
        } else if (links.LockedByAnother(call.lid)) {
            error = kDeviceLockedByAnotherLink;
        } else if (request->rq_proc == device_trigger) {
            error = kOperationNotSupported;  // the module has no trigger
        } else if (request->rq_proc == device_clear) {
            links.Clear(call.lid);
        }
        ReplyError(transport, error);
        return;
    }
    case device_unlock:
    case destroy_link: {
        Device_Link link = 0;
        if (!Arguments(transport, decode(xdr_Device_Link), link)) return;
        if (!links.Exists(link)) {
            ReplyError(transport, kInvalidLinkIdentifier);
        } else if (request->rq_proc == device_unlock) {
            ReplyError(transport, links.Unlock(link));
        } else {
            links.Destroy(link);
            ReplyError(transport, kNoError);
        }
        return;
    }
    case device_enable_srq: {
        Device_EnableSrqParms call;
        if (!Arguments(transport, decode(xdr_Device_EnableSrqParms), call)) return;
        Free(transport, decode(xdr_Device_EnableSrqParms), call);
        ReplyError(transport, links.Exists(call.lid) ? kOperationNotSupported : kInvalidLinkIdentifier);
        return;
    }
    case device_docmd: {
        Device_DocmdParms call;
        if (!Arguments(transport, decode(xdr_Device_DocmdParms), call)) return;
        Free(transport, decode(xdr_Device_DocmdParms), call);
        const Device_DocmdResp reply{links.Exists(call.lid) ? kOperationNotSupported : kInvalidLinkIdentifier, {0, nullptr}};
        Reply(transport, decode(xdr_Device_DocmdResp), reply);
        return;
    }
    case create_intr_chan: {
        // No interrupt channel: service requests are not sent.
        Device_RemoteFunc call;
        if (!Arguments(transport, decode(xdr_Device_RemoteFunc), call)) return;
        Free(transport, decode(xdr_Device_RemoteFunc), call);
        ReplyError(transport, kOperationNotSupported);
        return;
    }
    case destroy_intr_chan:
        ReplyError(transport, kChannelNotEstablished);
        return;
    default:
        svcerr_noproc(transport);
        return;
    }
}

void Door::State::Abort(svc_req *request, SVCXPRT *transport) {
    if (request->rq_proc == NULLPROC) {
        svc_sendreply(transport, Nothing, nullptr);
        return;
    }
    if (request->rq_proc != device_abort) {
        svcerr_noproc(transport);
        return;
    }
    Device_Link link = 0;
    if (!Arguments(transport, reinterpret_cast<xdrproc_t>(xdr_Device_Link), link)) return;
    if (!links.Exists(link)) {
        ReplyError(transport, kInvalidLinkIdentifier);
        return;
    }
    // The link's call that waits ends now with the protocol's abort.
    for (auto call = waiting.begin(); call != waiting.end();) {
        if (call->link == link && call->kind != Waiting::Kind::kCreateLink) {
            if (call->kind == Waiting::Kind::kRead) {
                const Device_ReadResp reply{kAbort, 0, {0, nullptr}};
                Reply(call->transport, reinterpret_cast<xdrproc_t>(xdr_Device_ReadResp), reply);
            } else if (call->kind == Waiting::Kind::kWrite) {
                const Device_WriteResp reply{kAbort, 0};
                Reply(call->transport, reinterpret_cast<xdrproc_t>(xdr_Device_WriteResp), reply);
            } else {
                ReplyError(call->transport, kAbort);
            }
            call = waiting.erase(call);
        } else {
            ++call;
        }
    }
    ReplyError(transport, kNoError);
}

Door::Door(const Commands &commands, PortWorker &worker, std::function<std::optional<std::string>(std::string_view)> direct,
           std::function<void()> end_sweep)
    : state_(std::make_unique<State>(commands, worker, std::move(direct), std::move(end_sweep))) {}

Door::~Door() {
    Close();
    if (state_->wake >= 0) close(state_->wake);
}

int Door::core_port() const { return state_->core_port; }

void Door::Wake() { state_->Wake(); }

bool Door::Open(const std::string &host, std::string &failure, bool &no_portmapper) {
    State &state = *state_;
    no_portmapper = false;
    if (state.wake < 0) {
        failure = std::strerror(errno);
        return false;
    }
    state.core_socket = ListenOn(host, failure);
    if (state.core_socket >= 0) state.abort_socket = ListenOn(host, failure);
    if (state.abort_socket < 0) {
        Close();
        return false;
    }
    state.core_port = PortOf(state.core_socket);
    state.abort_port = PortOf(state.abort_socket);
    // Connections are read without blocking, a record at most this long: a call cut short waits
    // for its rest without holding up the others, and one that claims more closes its connection.
    int most = kMostRecordBytes;
    rpc_control(RPC_SVC_CONNMAXREC_SET, &most);
    state.core = svc_vc_create(state.core_socket, 0, 0);
    state.abort = svc_vc_create(state.abort_socket, 0, 0);
    serving = &state;
    if (state.core == nullptr || state.abort == nullptr ||
        !svc_reg(state.core, DEVICE_CORE, DEVICE_CORE_VERSION, CoreDispatch, nullptr) ||
        !svc_reg(state.abort, DEVICE_ASYNC, DEVICE_ASYNC_VERSION, AbortDispatch, nullptr)) {
        failure = "the RPC service could not be made";
        Close();
        return false;
    }
    pmap_unset(DEVICE_CORE, DEVICE_CORE_VERSION);  // a registration left by a server that was killed
    if (!pmap_set(DEVICE_CORE, DEVICE_CORE_VERSION, IPPROTO_TCP, static_cast<u_short>(state.core_port))) {
        no_portmapper = true;
        failure = "no portmapper answers";
        Close();
        return false;
    }
    state.registered = true;
    state.thread = std::thread([&state] { state.Serve(); });
    return true;
}

void Door::Close() {
    State &state = *state_;
    state.stopping = true;
    state.Wake();
    if (state.thread.joinable()) state.thread.join();
    if (state.registered) pmap_unset(DEVICE_CORE, DEVICE_CORE_VERSION);
    state.registered = false;
    state.waiting.clear();
    // Every connection is ended the way libtirpc ends one whose client has gone: shut down, then
    // read once more, which frees its transport and closes its socket.
    std::vector<pollfd> ending;
    for (int slot = 0; slot < svc_max_pollfd; ++slot) {
        pollfd entry = svc_pollfd[slot];
        if (entry.fd >= 0 && entry.fd != state.core_socket && entry.fd != state.abort_socket) {
            shutdown(entry.fd, SHUT_RDWR);
            entry.revents = POLLIN;
        } else {
            entry.revents = 0;
        }
        ending.push_back(entry);
    }
    const auto connections = std::count_if(ending.begin(), ending.end(), [](const pollfd &entry) { return entry.revents != 0; });
    if (connections > 0) svc_getreq_poll(ending.data(), static_cast<int>(connections));
    for (const auto &[descriptor, connection] : state.owners) state.links.DestroyOwnedBy(connection.owner);
    state.owners.clear();
    if (state.core != nullptr) {
        svc_unreg(DEVICE_CORE, DEVICE_CORE_VERSION);
        svc_destroy(state.core);
    } else if (state.core_socket >= 0) {
        close(state.core_socket);
    }
    if (state.abort != nullptr) {
        svc_unreg(DEVICE_ASYNC, DEVICE_ASYNC_VERSION);
        svc_destroy(state.abort);
    } else if (state.abort_socket >= 0) {
        close(state.abort_socket);
    }
    state.core = state.abort = nullptr;
    state.core_socket = state.abort_socket = -1;
    if (serving == &state) serving = nullptr;
}

}  // namespace instrument::vxi11
