#include "tirvo/virtual/reserved_device_name.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace tirvo {

namespace {

std::string Upper(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// \\.\NAME and \\?\GLOBALROOT\... reach any device by its name, and \??\NAME is handed to the
// system's object names as it stands; \\?\ otherwise goes before an ordinary path (\\?\C:\...,
// \\?\UNC\server\share\...).
bool InDeviceNamespace(const std::string &path) {
    std::string slashes = path;
    std::replace(slashes.begin(), slashes.end(), '/', '\\');
    if (StartsWith(slashes, "\\\\.\\") || StartsWith(slashes, "\\??\\")) return true;
    if (!StartsWith(slashes, "\\\\?\\")) return false;
    const std::string_view rest = std::string_view(slashes).substr(4);
    const bool drive = rest.size() >= 2 && std::isalpha(static_cast<unsigned char>(rest[0])) && rest[1] == ':';
    return !drive && !StartsWith(Upper(rest.substr(0, 4)), "UNC\\");
}

}  // namespace

std::optional<std::string> ReservedDeviceName(const std::string &path) {
    if (InDeviceNamespace(path)) return path;
    // The last part of the path, up to its first dot or colon (COM1.txt, COM1:), without the
    // spaces Windows drops at the end of a name (COM1 .txt).
    const std::size_t folder_end = path.find_last_of("\\/");
    std::string_view name = std::string_view(path).substr(folder_end == std::string::npos ? 0 : folder_end + 1);
    // A drive's letter alone (C:) is no name.
    if (folder_end == std::string::npos && name.size() >= 2 && name[1] == ':') name.remove_prefix(2);
    name = name.substr(0, name.find_first_of(".:"));
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    const std::string upper = Upper(name);

    static const std::array<const char *, 5> kNamed = {"CON", "PRN", "AUX", "CONIN$", "CONOUT$"};
    for (const char *device : kNamed) {
        if (upper == device) return upper;
    }
    // COM0 to COM9 and LPT0 to LPT9, also with the superscript digits 1, 2 and 3 in UTF-8.
    if (upper.size() >= 4 && (StartsWith(upper, "COM") || StartsWith(upper, "LPT"))) {
        const std::string_view number = std::string_view(upper).substr(3);
        const bool digit = number.size() == 1 && std::isdigit(static_cast<unsigned char>(number[0]));
        const bool superscript = number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3";
        if (digit || superscript) return upper;
    }
    return std::nullopt;
}

}  // namespace tirvo
