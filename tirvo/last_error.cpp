#include "tirvo/last_error.h"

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

void AddLastError(const std::string &text) noexcept {
    if (recorded.empty()) {
        RecordLastError(text);
        return;
    }
    try {
        recorded += "; " + text;
    } catch (...) {
        // out of memory: what was recorded stays as it was
    }
}

std::string TakeLastError() noexcept {
    std::string taken;
    taken.swap(recorded);
    return taken;
}

void ForgetLastError() noexcept { recorded.clear(); }

}  // namespace tirvo
