#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include "portlines/library_loader.h"

namespace portlines {

namespace {

std::string LastError() {
    const char *error = dlerror();
    return error != nullptr ? error : "unknown reason";
}

std::string ProgramFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    const std::string program(path, static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/'));
}

}  // namespace

std::string LibraryFileName(const std::string &name) { return "lib" + name + ".so"; }

// A name without a slash makes the loader search LD_LIBRARY_PATH, then the program's run path
// ($ORIGIN, stored as RUNPATH), then the system's directories, and never the current directory.
// Where something between the program and the loader hides the run path (a sanitizer's dlopen,
// for one), the program's own folder is tried last by its full path, so $ORIGIN still holds.
LoadedLibrary LoadLibrary(const std::string &file_name) {
    void *handle = dlopen(file_name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle != nullptr) return {handle, {}};
    const std::string failure = LastError();
    const std::string folder = ProgramFolder();
    const std::string beside_program = folder + "/" + file_name;
    if (folder.empty() || access(beside_program.c_str(), F_OK) != 0) return {nullptr, failure};
    handle = dlopen(beside_program.c_str(), RTLD_NOW | RTLD_LOCAL);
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
