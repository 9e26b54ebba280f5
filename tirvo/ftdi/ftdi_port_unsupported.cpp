// Where bit-bang is not built (Windows, which needs another driver for it): the setting is known,
// and refused with the reason.
#include "tirvo/ftdi/ftdi_port.h"

namespace tirvo {

OpenResult OpenFtdiPort(const std::string &target) {
    return Failed("\"" + target + "\": FTDI adapters in bit-bang mode are driven on Linux only; use the adapter's COM port");
}

}  // namespace tirvo
