#include "platform/ports/port_device_windows.h"

#include <devguid.h>

#include "platform/ports/port_name.h"
#include "platform/windows_text.h"

namespace platform {

std::string WindowsPortName(std::string name) {
    if (name.rfind("\\\\.\\", 0) == 0) name.erase(0, 4);
    return WithoutColon(std::move(name));
}

bool VisitPortDevice(const std::string &port, const std::function<void(HDEVINFO devices, SP_DEVINFO_DATA &device)> &visit) {
    const HDEVINFO devices = SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (devices == INVALID_HANDLE_VALUE) return false;
    const std::wstring wanted = Wide(port);
    bool found = false;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD index = 0; !found && SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
        const HKEY key = SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_QUERY_VALUE);
        if (key == INVALID_HANDLE_VALUE) continue;
        wchar_t name[64] = {};
        DWORD size = sizeof name - sizeof name[0];
        DWORD type = 0;
        const bool named = RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE *>(name), &size) ==
                               ERROR_SUCCESS && type == REG_SZ;
        RegCloseKey(key);
        if (!named || _wcsicmp(name, wanted.c_str()) != 0) continue;
        found = true;
        visit(devices, device);
    }
    SetupDiDestroyDeviceInfoList(devices);
    return found;
}

std::string DeviceProperty(HDEVINFO devices, SP_DEVINFO_DATA &device, DWORD property) {
    wchar_t text[512] = {};
    if (!SetupDiGetDeviceRegistryPropertyW(devices, &device, property, nullptr, reinterpret_cast<BYTE *>(text),
                                           sizeof text - 2 * sizeof text[0], nullptr)) {
        return {};
    }
    return Utf8(std::wstring(text));
}

}  // namespace platform
