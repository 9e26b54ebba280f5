// dds.exe --help (-h, /?) and --version, and the refusal of any other argument, as the panel
// answers them (panel/arguments.h), in Windows' line ends: written before any window or port.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace win32 {

// The program's exit status where it is to end before its window; nothing otherwise.
// `arguments` with the program's own name first.
std::optional<int> AnswerHelpOrVersion(const std::vector<std::wstring> &arguments);

}  // namespace win32
