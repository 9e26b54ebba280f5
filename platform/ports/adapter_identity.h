// What identifies the adapter behind a port, for a report of a tested adapter: on Linux the
// kernel's driver and, for a USB adapter, its vendor:product, product, maker and serial strings as
// sysfs gives them; on Windows the device manager's friendly name, driver service, maker and
// hardware id. Each as a name and a value, only those the system gives.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform {

using AdapterFacts = std::vector<std::pair<std::string, std::string>>;

// `device`: the port's device ("/dev/ttyUSB0", "COM7"); `root` as for the device tree ("/").
AdapterFacts IdentifyAdapter(const std::string &device, const std::string &root);

}  // namespace platform
