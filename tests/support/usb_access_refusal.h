// Stands in for a user without access to the USB device nodes: while refused, opening anything
// below /dev/bus/usb/ fails with EACCES, as it does for a user that no udev rule gives the
// adapter to. The test program defines open itself and exports it, so that libusb's and the
// library's calls come here first, then go on to umockdev's.
#pragma once

namespace testsupport {

void RefuseUsbAccess(bool refused);

}  // namespace testsupport
