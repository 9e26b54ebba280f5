// The program's locale switched to one whose decimal point is a comma (de_DE.UTF-8, made in the
// build tree and found through LOCPATH), for as long as this lives; the C locale again after.
#pragma once

#include <clocale>
#include <cstring>
#include <locale>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace testsupport {

// Why a test in the comma locale is skipped, and what would run it; the locale is looked for in
// `folder`, the build's own, named by LOCPATH.
inline std::string CommaLocaleMissing(const char *folder = std::getenv("LOCPATH")) {
    return std::string("the locale de_DE.UTF-8 is not available (LOCPATH=") + (folder ? folder : "unset") +
           "): the build makes it with localedef; install the package locales and build again";
}

class CommaLocale {
public:
    CommaLocale() {
        try {
            std::locale::global(std::locale("de_DE.UTF-8"));
            active_ = std::strcmp(std::localeconv()->decimal_point, ",") == 0;
        } catch (const std::runtime_error &) {
            active_ = false;
        }
    }
    ~CommaLocale() { std::locale::global(std::locale::classic()); }
    CommaLocale(const CommaLocale &) = delete;
    CommaLocale &operator=(const CommaLocale &) = delete;

    // False when the locale cannot be had or does not write a comma.
    bool active() const { return active_; }

private:
    bool active_ = false;
};

}  // namespace testsupport
