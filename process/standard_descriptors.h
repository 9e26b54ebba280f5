// Descriptors 0, 1 and 2 are standard input, output and error, whatever else the program opens.
// A program started with one of them closed (`ddsctl run <&-`, `dds 2>&-`) would otherwise give
// that number to the first descriptor it makes itself, a signal's or a port's, and then read it
// as input or write its messages into it.
#pragma once

namespace process {

// Opens /dev/null (NUL on Windows) on each of descriptors 0 to 2 that is closed. To be called first thing in main,
// before the program or any library makes a descriptor. False when /dev/null cannot be opened.
bool OpenStandardDescriptors();

}  // namespace process
