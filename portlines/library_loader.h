// Loading a shared library by its bare name and finding its operations, on the host system.
#pragma once

#include <string>

namespace portlines {

struct LoadedSymbol {
    void *address = nullptr;
    std::string failure;  // the loader's reason when address is null
};

// The file that the bare library name stands for on this system ("TIRVO" -> "libTIRVO.so").
std::string LibraryFileName(const std::string &name);

// Loads the library by its file name through the system's normal search; `handle` is null and
// `failure` says why when it cannot be loaded.
struct LoadedLibrary {
    void *handle = nullptr;
    std::string failure;
};
LoadedLibrary LoadLibrary(const std::string &file_name);

LoadedSymbol FindSymbol(void *library, const char *name);

}  // namespace portlines
