// Windows takes certain file names, in any folder, with any extension and in any letter case, for
// a device of its own: COM1.txt is the serial port COM1, con.log the console. A virtual port must
// never write to such a name: it would open the device itself and change its lines.
#pragma once

#include <optional>
#include <string>

namespace tirvo {

// The device that Windows would open for `path` ("COM1", "CON", or the path itself where it names
// the device namespace: \\.\COM7), or nothing for a file. NUL is not counted: like /dev/null it
// takes whatever is written and acts on nothing.
std::optional<std::string> ReservedDeviceName(const std::string &path);

}  // namespace tirvo
