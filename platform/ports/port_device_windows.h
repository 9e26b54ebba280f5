// The device manager's device behind a Windows port: the device of the Ports class whose PortName
// is the port's name, found by the descriptions and the adapter identity alike.
#pragma once

#include <windows.h>
#include <setupapi.h>

#include <functional>
#include <string>

namespace platform {

// "COM7" for "COM7", "com7:" and "\\.\COM7".
std::string WindowsPortName(std::string name);

// Calls `visit` with the device whose PortName is `port` ("COM7", any letter case), while the
// device list is open; false where none is.
bool VisitPortDevice(const std::string &port, const std::function<void(HDEVINFO devices, SP_DEVINFO_DATA &device)> &visit);

// A device's registry property as text: the first of a list (the hardware ids); "" for none.
std::string DeviceProperty(HDEVINFO devices, SP_DEVINFO_DATA &device, DWORD property);

}  // namespace platform
