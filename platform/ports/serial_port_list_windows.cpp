// The machine's serial ports on Windows: those the system lists under
// HKLM\HARDWARE\DEVICEMAP\SERIALCOMM (one value for each port its drivers have, built-in ports
// and USB adapters alike), in the order of their numbers: COM2 before COM10. Which of them COM1:
// to COM4: open is windows_port_numbers.h.
#include <windows.h>

#include <algorithm>
#include <cwctype>

#include "platform/ports/serial_port_list.h"

namespace platform {

namespace {

std::string Narrow(const std::wstring &text) {
    std::string result;
    for (const wchar_t c : text) result += c < 0x80 ? static_cast<char>(c) : '?';
    return result;
}

// 7 for "COM7"; a name that is not COM and a number comes after all those that are.
unsigned long PortOrder(const std::string &name) {
    if (name.size() < 4 || _strnicmp(name.c_str(), "COM", 3) != 0) return ~0ul;
    unsigned long number = 0;
    for (std::size_t i = 3; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return ~0ul;
        number = number * 10 + static_cast<unsigned long>(name[i] - '0');
    }
    return number;
}

}  // namespace

std::vector<SerialDevice> ListSerialPorts(const std::string &) {
    std::vector<SerialDevice> ports;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
        return ports;
    }
    for (DWORD index = 0;; ++index) {
        wchar_t value_name[256];
        DWORD name_length = static_cast<DWORD>(std::size(value_name));
        wchar_t data[256] = {};
        DWORD data_size = sizeof data - sizeof data[0];  // room left for a closing NUL
        DWORD type = 0;
        const LSTATUS status = RegEnumValueW(key, index, value_name, &name_length, nullptr, &type,
                                             reinterpret_cast<BYTE *>(data), &data_size);
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status != ERROR_SUCCESS || type != REG_SZ) continue;
        const std::string port = Narrow(data);
        if (!port.empty()) ports.push_back({port, port});
    }
    RegCloseKey(key);
    std::sort(ports.begin(), ports.end(), [](const SerialDevice &a, const SerialDevice &b) {
        const unsigned long left = PortOrder(a.path), right = PortOrder(b.path);
        return left != right ? left < right : a.path < b.path;
    });
    ports.erase(std::unique(ports.begin(), ports.end(),
                            [](const SerialDevice &a, const SerialDevice &b) { return a.path == b.path; }),
                ports.end());
    return ports;
}

}  // namespace platform
