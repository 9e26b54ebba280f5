#include "last_error.h"

#include <utility>

namespace tirvo {

namespace {

std::string recorded;

}  // namespace

void RecordLastError(const std::string &text) noexcept {
    try {
        recorded = text;
    } catch (...) {
        recorded.clear();  // out of memory: better no text than a wrong one
    }
}

std::string TakeLastError() noexcept {
    std::string taken;
    taken.swap(recorded);
    return taken;
}

void ForgetLastError() noexcept { recorded.clear(); }

}  // namespace tirvo
