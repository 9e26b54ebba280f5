#include "scpi/error_queue.h"

#include <utility>

namespace scpi {

namespace {

// The event status bit of an error's class: -1xx command, -2xx execution, -3xx device, -4xx query.
std::uint8_t StatusBit(Error error) {
    const int code = -static_cast<int>(error);
    if (code >= 100 && code < 200) return ErrorQueue::kCommandError;
    if (code >= 200 && code < 300) return ErrorQueue::kExecutionError;
    if (code >= 300 && code < 400) return ErrorQueue::kDeviceError;
    if (code >= 400 && code < 500) return ErrorQueue::kQueryError;
    return 0;
}

}  // namespace

void ErrorQueue::Push(Error error, std::string detail) {
    event_status_ |= StatusBit(error);
    if (errors_.size() < kCapacity) {
        errors_.push_back({error, std::move(detail)});
    } else if (errors_.back().error != Error::kQueueOverflow) {
        errors_.back() = {Error::kQueueOverflow, {}};
        event_status_ |= StatusBit(Error::kQueueOverflow);
    }
}

QueuedError ErrorQueue::NextWithDetail() {
    if (errors_.empty()) return {};
    QueuedError error = std::move(errors_.front());
    errors_.pop_front();
    return error;
}

std::uint8_t ErrorQueue::TakeEventStatus() {
    const std::uint8_t status = event_status_;
    event_status_ = 0;
    return status;
}

void ErrorQueue::Clear() {
    errors_.clear();
    event_status_ = 0;
}

}  // namespace scpi
