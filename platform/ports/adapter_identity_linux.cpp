#include "platform/ports/adapter_identity.h"

#include <optional>

#include "platform/ports/device_tree.h"

namespace platform {

AdapterFacts IdentifyAdapter(const std::string &device, const std::string &root) {
    AdapterFacts facts;
    const std::string tty = TtyFolder(root, KernelName(root, device));
    if (const std::string driver = TtyDriver(tty); !driver.empty()) facts.emplace_back("driver", driver);
    const std::optional<std::string> usb = UsbDeviceFolder(tty);
    if (!usb) return facts;
    const std::optional<std::string> vendor = ReadFirstLine(*usb + "/idVendor");
    const std::optional<std::string> product_id = ReadFirstLine(*usb + "/idProduct");
    if (vendor && product_id) facts.emplace_back("USB", *vendor + ":" + *product_id);
    for (const auto &[name, file] : {std::pair{"product", "product"}, std::pair{"maker", "manufacturer"},
                                     std::pair{"serial", "serial"}}) {
        const std::optional<std::string> value = ReadFirstLine(*usb + "/" + file);
        if (value && !value->empty()) facts.emplace_back(name, *value);
    }
    return facts;
}

}  // namespace platform
