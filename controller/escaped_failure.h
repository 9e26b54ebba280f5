// For a catch (...) block where nobody is left to hand the failure to but standard error.
#pragma once

#include <exception>

namespace control {

// The text of the exception being handled; allocates nothing, so it serves for bad_alloc too.
inline const char *CurrentFailureText() noexcept {
    try {
        throw;
    } catch (const std::exception &known) {
        return known.what();
    } catch (...) {
        return "an unknown exception";
    }
}

}  // namespace control
