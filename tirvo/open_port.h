// Opens whatever stands behind a port's setting: a real device or a virtual port.
#pragma once

#include "open_result.h"
#include "port_setting.h"

namespace tirvo {

OpenResult OpenPort(const platform::PortSetting &setting);

}  // namespace tirvo
