#include "platform/ports/device_tree.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace platform {

namespace fs = std::filesystem;

std::string UnderRoot(const std::string &root, const std::string &path) {
    std::string base = root;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + path;
}

std::optional<std::string> ReadFirstLine(const std::string &path) {
    std::ifstream file(path);
    std::string line;
    if (!file || !std::getline(file, line)) return std::nullopt;
    return line;
}

std::string LastPart(const std::string &path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string KernelName(const std::string &root, const std::string &device) {
    std::error_code error;
    const fs::path resolved = fs::canonical(UnderRoot(root, device), error);
    if (!error) return resolved.filename().string();
    const fs::path target = fs::read_symlink(UnderRoot(root, device), error);
    if (!error) return LastPart(target.string());
    return LastPart(device);
}

std::string TtyFolder(const std::string &root, const std::string &kernel_name) {
    return UnderRoot(root, "/sys/class/tty/" + kernel_name);
}

int UartType(const std::string &root, const std::string &kernel_name) {
    const std::optional<std::string> type = ReadFirstLine(TtyFolder(root, kernel_name) + "/type");
    if (!type) return 0;
    char *end = nullptr;
    const long value = std::strtol(type->c_str(), &end, 10);
    if (end == type->c_str() || value < 0 || value > 1000) return 0;
    return static_cast<int>(value);
}

}  // namespace platform
