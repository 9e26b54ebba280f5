// Each port button's tooltip and accessible description say what stands behind its port: the
// device and, for a USB adapter, its product and serial number, or "no serial port". They are read
// from the machine's device tree, never through the port-line library, which may be busy with the
// lines, and read afresh whenever the user comes to the button (hovers over it, asks for its
// tooltip, gives it the focus), so an adapter plugged in meanwhile shows.
#pragma once

#include <string>

class QPushButton;

// `port_number` is 1 to 4 for COM1 to COM4.
void DescribePortButton(QPushButton *button, int port_number);

// Where the device tree is read: "/" for the machine's own; tests hand in a folder of their own.
// Takes effect for the buttons described after it.
void SetDeviceTreeRoot(const std::string &root);
