#include "open_port.h"

#include "serial_port.h"

namespace tirvo {

OpenResult OpenPort(const PortSetting &setting) {
    return OpenSerialPort(setting.target);
}

}  // namespace tirvo
