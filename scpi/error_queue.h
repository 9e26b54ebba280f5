// A connection's SCPI error queue and its standard event status register. Errors are read oldest
// first; a queue that is full keeps its oldest errors and has its last one replaced by -350.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "scpi/error_codes.h"

namespace scpi {

// An error with what the instrument adds to say why: "" for none. Quotes in it are doubled, so
// that the error's text stays one string.
struct QueuedError {
    Error error = Error::kNone;
    std::string detail;
};

class ErrorQueue {
public:
    static constexpr std::size_t kCapacity = 16;

    // Queues the error and sets its bit of the event status register.
    void Push(Error error, std::string detail = {});
    // The oldest error, taken from the queue; kNone when it is empty.
    Error Next() { return NextWithDetail().error; }
    QueuedError NextWithDetail();
    // *ESR?: the register, cleared by reading it.
    std::uint8_t TakeEventStatus();
    // *OPC: the operation-complete bit.
    void SetOperationComplete() { event_status_ |= kOperationComplete; }
    // *CLS: the queue and the register emptied.
    void Clear();

    std::size_t size() const { return errors_.size(); }

    static constexpr std::uint8_t kOperationComplete = 1 << 0;
    static constexpr std::uint8_t kQueryError = 1 << 2;
    static constexpr std::uint8_t kDeviceError = 1 << 3;
    static constexpr std::uint8_t kExecutionError = 1 << 4;
    static constexpr std::uint8_t kCommandError = 1 << 5;

private:
    std::deque<QueuedError> errors_;
    std::uint8_t event_status_ = 0;
};

}  // namespace scpi
