// What identifies the adapter behind a Windows port: the device of the Ports class whose PortName
// is the port's, and its friendly name, driver service, maker and hardware id (USB\VID_...).
#include "platform/ports/adapter_identity.h"

#include <utility>

#include "platform/ports/port_device_windows.h"

namespace platform {

AdapterFacts IdentifyAdapter(const std::string &device_name, const std::string &) {
    AdapterFacts facts;
    VisitPortDevice(WindowsPortName(device_name), [&facts](HDEVINFO devices, SP_DEVINFO_DATA &device) {
        for (const auto &[fact, property] : {std::pair{"name", SPDRP_FRIENDLYNAME}, std::pair{"driver", SPDRP_SERVICE},
                                             std::pair{"maker", SPDRP_MFG}, std::pair{"hardware", SPDRP_HARDWAREID}}) {
            if (const std::string value = DeviceProperty(devices, device, property); !value.empty()) {
                facts.emplace_back(fact, value);
            }
        }
    });
    return facts;
}

}  // namespace platform
