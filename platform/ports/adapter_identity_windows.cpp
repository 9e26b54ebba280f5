// What identifies the adapter behind a Windows port: the device of the Ports class whose PortName
// is the port's, and its friendly name, driver service, maker and hardware id (USB\VID_...).
#include <windows.h>
#include <setupapi.h>
#include <devguid.h>

#include "platform/ports/adapter_identity.h"
#include "platform/windows_text.h"

namespace platform {

namespace {

// "COM7" for "COM7", "com7:" and "\\.\COM7".
std::wstring PortName(std::string name) {
    if (name.rfind("\\\\.\\", 0) == 0) name.erase(0, 4);
    if (!name.empty() && name.back() == ':') name.pop_back();
    return Wide(name);
}

std::string Property(HDEVINFO devices, SP_DEVINFO_DATA &device, DWORD property) {
    wchar_t text[512] = {};
    if (!SetupDiGetDeviceRegistryPropertyW(devices, &device, property, nullptr, reinterpret_cast<BYTE *>(text),
                                           sizeof text - 2 * sizeof text[0], nullptr)) {
        return {};
    }
    return Utf8(std::wstring(text));  // of a list (the hardware ids), the first
}

}  // namespace

AdapterFacts IdentifyAdapter(const std::string &device_name, const std::string &) {
    AdapterFacts facts;
    const std::wstring port = PortName(device_name);
    const HDEVINFO devices = SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (devices == INVALID_HANDLE_VALUE) return facts;
    SP_DEVINFO_DATA device {};
    device.cbSize = sizeof device;
    for (DWORD index = 0; facts.empty() && SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
        const HKEY key = SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_QUERY_VALUE);
        if (key == INVALID_HANDLE_VALUE) continue;
        wchar_t name[64] = {};
        DWORD size = sizeof name - sizeof name[0];
        DWORD type = 0;
        const bool named = RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE *>(name), &size) ==
                               ERROR_SUCCESS && type == REG_SZ;
        RegCloseKey(key);
        if (!named || _wcsicmp(name, port.c_str()) != 0) continue;
        for (const auto &[fact, property] : {std::pair{"name", SPDRP_FRIENDLYNAME}, std::pair{"driver", SPDRP_SERVICE},
                                             std::pair{"maker", SPDRP_MFG}, std::pair{"hardware", SPDRP_HARDWAREID}}) {
            if (const std::string value = Property(devices, device, property); !value.empty()) facts.emplace_back(fact, value);
        }
    }
    SetupDiDestroyDeviceInfoList(devices);
    return facts;
}

}  // namespace platform
