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

namespace platform {

std::optional<std::string> UsbDeviceFolder(const std::string &tty_folder) {
    std::error_code error;
    fs::path folder = fs::canonical(tty_folder + "/device", error);
    if (error) return std::nullopt;
    for (int level = 0; level < 4 && folder.has_relative_path(); ++level, folder = folder.parent_path()) {
        if (fs::exists(folder / "idVendor", error)) return folder.string();
    }
    return std::nullopt;
}

std::string TtyDriver(const std::string &tty_folder) {
    std::error_code error;
    const fs::path driver = fs::read_symlink(tty_folder + "/device/driver", error);
    return error ? std::string() : LastPart(driver.string());
}

}  // namespace platform
