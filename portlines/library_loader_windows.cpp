#include <windows.h>

// windows.h names its own LoadLibrary; this file defines the loader's.
#undef LoadLibrary

#include "portlines/library_loader.h"
#include "platform/windows_text.h"

namespace portlines {

std::string LibraryFileName(const std::string &name) { return name + ".dll"; }

// The library is looked for in the program's own folder, then in the system's folders; never in
// the current folder or along PATH, so that no stray TIRVO.dll is loaded by chance.
LoadedLibrary LoadLibrary(const std::string &file_name) {
    HMODULE handle = LoadLibraryExW(platform::Wide(file_name).c_str(), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (handle == nullptr) return {nullptr, platform::ErrorText(GetLastError())};
    return {reinterpret_cast<void *>(handle), {}};
}

LoadedSymbol FindSymbol(void *library, const char *name) {
    FARPROC address = GetProcAddress(static_cast<HMODULE>(library), name);
    if (address == nullptr) return {nullptr, platform::ErrorText(GetLastError())};
    return {reinterpret_cast<void *>(address), {}};
}

}  // namespace portlines
