#include "scpi/error_queue.h"

#include <utility>

namespace scpi {

namespace {

const char *Description(Error error) {
    switch (error) {
    case Error::kNone: return "No error";
    case Error::kCommand: return "Command error";
    case Error::kSyntax: return "Syntax error";
    case Error::kParameterNotAllowed: return "Parameter not allowed";
    case Error::kMissingParameter: return "Missing parameter";
    case Error::kUndefinedHeader: return "Undefined header";
    case Error::kHeaderSuffixOutOfRange: return "Header suffix out of range";
    case Error::kNumericDataNotAllowed: return "Numeric data not allowed";
    case Error::kInvalidSuffix: return "Invalid suffix";
    case Error::kSuffixNotAllowed: return "Suffix not allowed";
    case Error::kCharacterDataNotAllowed: return "Character data not allowed";
    case Error::kStringDataNotAllowed: return "String data not allowed";
    case Error::kInitIgnored: return "Init ignored";
    case Error::kSettingsConflict: return "Settings conflict";
    case Error::kDataOutOfRange: return "Data out of range";
    case Error::kTooMuchData: return "Too much data";
    case Error::kIllegalParameterValue: return "Illegal parameter value";
    case Error::kHardware: return "Hardware error";
    case Error::kHardwareMissing: return "Hardware missing";
    case Error::kMassStorage: return "Mass storage error";
    case Error::kFileNameNotFound: return "File name not found";
    case Error::kQueueOverflow: return "Queue overflow";
    }
    return "Unknown error";
}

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

std::string ErrorText(Error error, const std::string &detail) {
    std::string text = std::to_string(static_cast<int>(error)) + ",\"" + Description(error);
    if (!detail.empty()) text += ";";
    for (const char c : detail) text += c == '"' ? std::string("\"\"") : std::string(1, c);
    return text + "\"";
}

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
