#include <windows.h>

// windows.h names its own LoadLibrary; this file defines the loader's.
#undef LoadLibrary

#include "library_loader.h"

namespace portlines {

namespace {

std::string Utf8(const wchar_t *text, int length) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text, length, result.data(), size, nullptr, nullptr);
    return result;
}

// The system's text for an error code, without its closing full stop and line end.
std::string ErrorText(DWORD error) {
    wchar_t *buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    std::string text = length > 0 ? Utf8(buffer, static_cast<int>(length)) : "";
    LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.')) {
        text.pop_back();
    }
    if (text.empty()) text = "error " + std::to_string(error);
    return text;
}

std::wstring Wide(const std::string &text) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring result(static_cast<std::size_t>(size > 0 ? size : 1), L'\0');
    if (size > 0) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, result.data(), size);
    result.pop_back();  // the terminating NUL
    return result;
}

}  // namespace

std::string LibraryFileName(const std::string &name) { return name + ".dll"; }

// The library is looked for in the program's own folder, then in the system's folders; never in
// the current folder or along PATH, so that no stray TIRVO.dll is loaded by chance.
LoadedLibrary LoadLibrary(const std::string &file_name) {
    HMODULE handle = LoadLibraryExW(Wide(file_name).c_str(), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (handle == nullptr) return {nullptr, ErrorText(GetLastError())};
    return {reinterpret_cast<void *>(handle), {}};
}

LoadedSymbol FindSymbol(void *library, const char *name) {
    FARPROC address = GetProcAddress(static_cast<HMODULE>(library), name);
    if (address == nullptr) return {nullptr, ErrorText(GetLastError())};
    return {reinterpret_cast<void *>(address), {}};
}

}  // namespace portlines
