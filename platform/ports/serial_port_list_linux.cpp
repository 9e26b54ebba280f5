#include "platform/ports/serial_port_list.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "platform/ports/device_tree.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// "ttyS" followed by a number, and the like.
bool IsNumbered(const std::string &name, const std::string &prefix) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), IsDigit);
}

// Names compared with their runs of digits read as numbers: "usb-0:2:1.0" before "usb-0:10:1.0".
bool NaturalLess(const std::string &a, const std::string &b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            const std::size_t a_start = i, b_start = j;
            while (i < a.size() && IsDigit(a[i])) ++i;
            while (j < b.size() && IsDigit(b[j])) ++j;
            std::string x = a.substr(a_start, i - a_start), y = b.substr(b_start, j - b_start);
            x.erase(0, std::min(x.find_first_not_of('0'), x.size()));
            y.erase(0, std::min(y.find_first_not_of('0'), y.size()));
            if (x.size() != y.size()) return x.size() < y.size();
            if (x != y) return x < y;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    if (i == a.size() && j == b.size()) return a < b;  // equal but for leading zeros
    return i == a.size();
}

std::set<std::string> ActiveConsoles(const std::string &root) {
    std::set<std::string> consoles;
    const std::optional<std::string> active = ReadFirstLine(TtyFolder(root, "console") + "/active");
    if (!active) return consoles;
    std::istringstream names(*active);
    for (std::string name; names >> name;) consoles.insert(name);
    return consoles;
}

// The names of the folder's entries; none when it cannot be read.
std::vector<std::string> EntryNames(const std::string &folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        names.push_back(entry->path().filename().string());
    }
    return names;
}

// Each adapter's name under /dev/serial/by-path/, by the kernel name its link leads to.
std::map<std::string, std::string> SocketNames(const std::string &root) {
    std::map<std::string, std::string> names;
    const std::string folder = UnderRoot(root, "/dev/serial/by-path");
    for (const std::string &link : EntryNames(folder)) {
        std::error_code error;
        const fs::path target = fs::read_symlink(folder + "/" + link, error);
        if (error) continue;
        auto [place, added] = names.emplace(LastPart(target.string()), link);
        if (!added && NaturalLess(link, place->second)) place->second = link;
    }
    return names;
}

}  // namespace

std::vector<SerialDevice> ListSerialPorts(const std::string &root) {
    const std::set<std::string> consoles = ActiveConsoles(root);
    std::vector<std::string> built_in, adapters;
    for (const std::string &name : EntryNames(UnderRoot(root, "/sys/class/tty"))) {
        if (consoles.count(name) != 0) continue;
        if (IsNumbered(name, "ttyS")) {
            if (UartType(root, name) > 0) built_in.push_back(name);
        } else if (IsNumbered(name, "ttyUSB") || IsNumbered(name, "ttyACM")) {
            adapters.push_back(name);
        }
    }
    std::sort(built_in.begin(), built_in.end(), NaturalLess);

    const std::map<std::string, std::string> sockets = SocketNames(root);
    auto socket_of = [&](const std::string &name) {
        const auto found = sockets.find(name);
        return found == sockets.end() ? nullptr : &found->second;
    };
    std::sort(adapters.begin(), adapters.end(), [&](const std::string &a, const std::string &b) {
        const std::string *socket_a = socket_of(a), *socket_b = socket_of(b);
        if (socket_a != nullptr && socket_b != nullptr) return NaturalLess(*socket_a, *socket_b);
        if ((socket_a != nullptr) != (socket_b != nullptr)) return socket_a != nullptr;
        return NaturalLess(a, b);
    });

    std::vector<SerialDevice> ports;
    for (const auto *group : {&built_in, &adapters}) {
        for (const std::string &name : *group) ports.push_back({name, "/dev/" + name});
    }
    return ports;
}

}  // namespace platform
