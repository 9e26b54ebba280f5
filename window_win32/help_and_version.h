// dds.exe --help and --version: answered on standard output without a window or a port.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace win32 {

// The program's exit status where the arguments ask for help or the version; nothing otherwise.
std::optional<int> AnswerHelpOrVersion(const std::vector<std::wstring> &arguments);

}  // namespace win32
