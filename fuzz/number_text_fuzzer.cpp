// Feeds arbitrary preset texts to the number reader, and what it reads to the number writer.
// Besides the sanitizers' checks, it holds the reader and writer to three promises:
//  - a preset the window reads (ReadPreset) is the number read, finite and held by the double to
//    its precision (0 or a normal double);
//  - the written text reads back as the same number, to the 15 digits it shows;
//    (but for the very largest doubles, whose text reads as an infinity);
//  - writing what was read back gives the same text.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "controller/number_text.h"
#include "controller/frequency_range.h"

namespace {

[[noreturn]] void Fail(const char *promise, std::string_view text, double value, const std::string &written) {
    std::fprintf(stderr, "broken promise: %s\n  text: \"%.*s\"\n  value: %.17g\n  written: \"%s\"\n", promise,
                 static_cast<int>(text.size()), text.data(), value, written.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const double value = control::LeadingNumber(text);
    const std::string written = control::NumberText(value);

    if (const std::optional<double> preset = control::ReadPreset(text)) {
        if (*preset != value) Fail("a preset read is the number read", text, value, written);
        if (!std::isfinite(value)) Fail("a preset read is finite", text, value, written);
        if (value != 0 && std::fabs(value) < std::numeric_limits<double>::min()) {
            Fail("a preset read is held to the double's precision", text, value, written);
        }
    }
    if (std::isfinite(value)) {
        const double read_back = control::LeadingNumber(written);
        // Fifteen digits of the very largest doubles round up past the range and read back as
        // an infinity; everywhere else the text holds the number.
        constexpr double kLargestHeldByFifteenDigits = 1.79769313486231e308;
        if (std::isinf(read_back) && std::fabs(value) > kLargestHeldByFifteenDigits) return 0;
        if (std::fabs(read_back - value) > 1e-14 * std::fabs(value)) {
            Fail("the written text reads back as the number", text, value, written);
        }
        if (control::NumberText(read_back) != written) Fail("writing what was read back gives the same text", text, value, written);
    }
    return 0;
}
