// The SCPI errors this instrument gives, by their standard numbers, and their text in an error
// query's answer.
#pragma once

#include <string>

namespace scpi {

enum class Error : int {
    kNone = 0,
    kCommand = -100,
    kSyntax = -102,
    kParameterNotAllowed = -108,
    kMissingParameter = -109,
    kUndefinedHeader = -113,
    kHeaderSuffixOutOfRange = -114,
    kNumericDataNotAllowed = -128,
    kInvalidSuffix = -131,
    kSuffixNotAllowed = -138,
    kCharacterDataNotAllowed = -148,
    kStringDataNotAllowed = -158,
    kInitIgnored = -213,
    kSettingsConflict = -221,
    kDataOutOfRange = -222,
    kTooMuchData = -223,
    kIllegalParameterValue = -224,
    kHardware = -240,
    kHardwareMissing = -241,
    kMassStorage = -250,
    kFileNameNotFound = -256,
    kQueueOverflow = -350,
};

// `-113,"Undefined header"`, `0,"No error"`; with a detail, `-241,"Hardware missing;the ..."`.
std::string ErrorText(Error error, const std::string &detail = {});

}  // namespace scpi
