// Texts between the library's UTF-8 and Windows' wide characters, and the system's words for an
// error code.
#pragma once

#include <windows.h>

#include <string>

namespace platform {

std::string Utf8(const std::wstring &text);
std::wstring Wide(const std::string &text);

// FormatMessage's text for `error`, without its closing full stop and line end: "Access denied".
std::string ErrorText(DWORD error);

}  // namespace platform
