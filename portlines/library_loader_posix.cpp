#include <dlfcn.h>

#include "library_loader.h"

namespace portlines {

namespace {

std::string LastError() {
    const char *error = dlerror();
    return error != nullptr ? error : "unknown reason";
}

}  // namespace

std::string LibraryFileName(const std::string &name) { return "lib" + name + ".so"; }

// A name without a slash makes the loader search LD_LIBRARY_PATH, then the program's run path
// ($ORIGIN, stored as RUNPATH), then the system's directories, and never the current directory.
LoadedLibrary LoadLibrary(const std::string &file_name) {
    void *handle = dlopen(file_name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return {nullptr, LastError()};
    return {handle, {}};
}

LoadedSymbol FindSymbol(void *library, const char *name) {
    dlerror();
    void *address = dlsym(library, name);
    if (address == nullptr) return {nullptr, LastError()};
    return {address, {}};
}

}  // namespace portlines
