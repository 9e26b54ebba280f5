// Opens whatever stands behind a port's setting: a real device or a virtual port.
#pragma once

#include "tirvo/open_result.h"
#include "platform/ports/port_setting.h"

namespace tirvo {

OpenResult OpenPort(const platform::PortSetting &setting);

}  // namespace tirvo
