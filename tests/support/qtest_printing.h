// Lets Qt Test print the standard containers that the tests compare.
#pragma once

#include <QtTest>
#include <sstream>
#include <string>
#include <vector>

namespace QTest {

template <typename T>
char *toString(const std::vector<T> &values) {
    std::ostringstream text;
    text << "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text << ", ";
        if constexpr (std::is_same_v<T, std::string>) {
            text << '"' << values[i] << '"';
        } else {
            text << "0x" << std::hex << static_cast<unsigned long>(values[i]) << std::dec;
        }
    }
    text << "]";
    return qstrdup(text.str().c_str());
}

}  // namespace QTest
