// The opening of a list's file for reading. It never waits: a FIFO without a writer yet opens at
// once, and the wait for its first line is then a wait for input that a termination signal ends,
// as every other wait of ddsctl. A folder is refused as such.
#pragma once

#include <string>

namespace ddsctl {

// The descriptor, or -1 with the reason in `failure` ("it is a folder", the system's error).
int OpenListFile(const std::string &path, std::string &failure);

}  // namespace ddsctl
