#include "platform/ports/line_requests.h"

namespace platform {

namespace {

constexpr const char *kPart = ",lines=";

}  // namespace

DeviceSetting ReadDeviceSetting(const std::string &target) {
    DeviceSetting read;
    const std::size_t part = target.rfind(kPart);
    if (part == std::string::npos) {
        read.device = target;
        return read;
    }
    read.device = target.substr(0, part);
    read.chosen = true;
    const std::string value = target.substr(part + std::char_traits<char>::length(kPart));
    if (value == "both") {
        read.requests = LineRequests::kBoth;
    } else if (value != "each") {
        read.refusal = "\"" + target + "\": lines= takes each (one request a line, the default) or both (DTR and RTS "
                       "in one request)";
    }
    return read;
}

std::string LineRequestsSetting(LineRequests requests) {
    return requests == LineRequests::kBoth ? "lines=both" : "lines=each";
}

}  // namespace platform
