#include "scpi/error_codes.h"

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

}  // namespace

std::string ErrorText(Error error, const std::string &detail) {
    std::string text = std::to_string(static_cast<int>(error)) + ",\"" + Description(error);
    if (!detail.empty()) text += ";";
    for (const char c : detail) text += c == '"' ? std::string("\"\"") : std::string(1, c);
    return text + "\"";
}

}  // namespace scpi
