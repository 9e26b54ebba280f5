// The links of the VXI-11 door: what each client's link holds between its calls, without the RPC.
// A link is one client's view of the instrument with its own SCPI connection (its error queue and
// status), made through the same handler of lines as the raw socket's connections
// (ScpiConnections), so that a link's commands run by the same rules of turns: what runs at once
// is answered here, port work waits for the port's worker and the link's next message waits
// until it is over.
//
// A message is the bytes of the writes up to one marked END; its lines (split at LF) run in
// order, and each answer is a message of its own that reads return with END. One link at a time
// may hold the lock; the others' writes and reads wait for it (the door's job). Everything runs
// on the door's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "instrument/scpi_connections.h"

namespace instrument::vxi11 {

// The protocol's error codes that this door gives.
enum ErrorCode : int {
    kNoError = 0,
    kInvalidLinkIdentifier = 4,
    kParameterError = 5,
    kChannelNotEstablished = 6,
    kOperationNotSupported = 8,
    kOutOfResources = 9,
    kDeviceLockedByAnotherLink = 11,
    kNoLockHeldByThisLink = 12,
    kIoTimeout = 15,
    kAbort = 23,
};

// Flags of a call and reasons of a read's end, as the protocol numbers them.
inline constexpr int kFlagWaitLock = 1;
inline constexpr int kFlagEnd = 8;
inline constexpr int kFlagTermCharSet = 128;
inline constexpr int kReasonRequestCount = 1;
inline constexpr int kReasonTermChar = 2;
inline constexpr int kReasonEnd = 4;

// The most bytes one write may carry (told to the client by create_link), and the most that the
// writes of one message may add up to before it is refused.
inline constexpr std::size_t kMostWriteBytes = 64 * 1024;
inline constexpr std::size_t kMostMessageBytes = 16 * kMostWriteBytes;
inline constexpr std::size_t kMostLinks = 64;
// A link's write waits (up to its I/O timeout) while this many of its lines wait to run or this
// many bytes of its answers wait to be read, as the raw socket stops reading such a client.
inline constexpr std::size_t kMostWaitingLines = 64;
inline constexpr std::size_t kMostUnreadBytes = 1024 * 1024;

class Links {
public:
    using Owner = std::uint64_t;  // the RPC connection that made the link
    // `direct` answers a line outside the SCPI grammar before the handler sees it (nothing for one
    // it leaves to the handler); `end_sweep` ends a sweep that goes on, as ABOR does.
    Links(ScpiConnections &handler, std::function<std::optional<std::string>(std::string_view line)> direct,
          std::function<void()> end_sweep);

    // A new link's number, never 0 and never used twice; nothing where there are kMostLinks.
    std::optional<std::int32_t> Create(Owner owner);
    bool Exists(std::int32_t link) const;
    // The link is gone for its client at once; the lines it wrote before still run, as the raw
    // socket's lines of a client that has gone do, and their answers are dropped.
    void Destroy(std::int32_t link);
    // Every link the connection made: when it is gone.
    void DestroyOwnedBy(Owner owner);

    ErrorCode Write(std::int32_t link, std::string_view data, bool end);
    // Whether the link takes a write now (HasRoom false: its lines or its unread answers are at
    // their most).
    bool HasRoom(std::int32_t link) const;

    // What a read gives now: nothing while the link's answer is still to come.
    struct Read {
        int reason = 0;
        std::string data;
    };
    std::optional<Read> TakeRead(std::int32_t link, std::size_t most, std::optional<char> term_char);
    // Whether a read waits in vain: no answer to come, none to read.
    bool NothingToCome(std::int32_t link) const;

    // The lock of the instrument, held by one link at a time.
    bool LockedByAnother(std::int32_t link) const { return locker_ != 0 && locker_ != link; }
    ErrorCode Lock(std::int32_t link);
    ErrorCode Unlock(std::int32_t link);

    // device_clear: the link's unread input and output dropped, the answer of a line that goes on
    // dropped when it comes, a sweep that goes on ended as ABOR ends it, and the link's error
    // queue and event status cleared as *CLS clears them.
    void Clear(std::int32_t link);

    // The status byte: 0x10 an answer waits to be read, 0x04 the error queue holds errors.
    std::uint8_t StatusByte(std::int32_t link) const;

    // The lines that went on elsewhere and are over (after the handler's wake).
    void TakeFinished();

private:
    struct Link {
        Owner owner = 0;
        std::string input;               // the message being written, before its END
        std::deque<std::string> lines;   // waiting to run
        bool running = false;            // a line of it goes on elsewhere
        bool drop_answer = false;        // that line's answer is not to be read (a clear came)
        std::deque<std::string> answers; // each a message to read
        std::size_t read_at = 0;         // of the first answer
        std::size_t unread = 0;          // bytes of the answers, less those read
        bool gone = false;               // destroyed, its lines still running
    };
    void Advance(std::int32_t number, Link &link);
    static void Keep(Link &link, std::string answer);
    // A link that is gone and whose lines are over is let go of.
    void LetGoIfOver(std::map<std::int32_t, Link>::iterator link);

    ScpiConnections &handler_;
    std::function<std::optional<std::string>(std::string_view)> direct_;
    std::function<void()> end_sweep_;
    std::map<std::int32_t, Link> links_;
    std::int32_t next_ = 1;
    std::int32_t locker_ = 0;
};

}  // namespace instrument::vxi11
