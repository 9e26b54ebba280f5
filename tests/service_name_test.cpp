// The names a server is announced under: the service's fits a DNS label, cut at a character's
// boundary where the host's name is long, and a server on one address has a host of its own.
#include <gtest/gtest.h>

#include <string>

#include "instrument/service_name.h"
#include "tests/support/case_names.h"

namespace {

struct NameCase {
    std::string case_name;
    std::string host;
    std::uint16_t port;
    std::string name;
    bool shortened;
};

void PrintTo(const NameCase &c, std::ostream *out) { *out << c.case_name; }

const std::string k49 = std::string(49, 'h');  // with "DDS on " and " (5025)", 63 bytes

const NameCase kNameCases[] = {
    {"short", "bench", 5025, "DDS on bench (5025)", false},
    {"exactly a label", k49, 5025, "DDS on " + k49 + " (5025)", false},
    {"one byte over", k49 + "x", 5025, "DDS on " + k49 + " (5025)", true},
    // "ü" is two bytes: one that would be cut in half goes whole.
    {"a two-byte character across the end", std::string(48, 'h') + "\xC3\xBC", 5025,
     "DDS on " + std::string(48, 'h') + " (5025)", true},
    {"a four-byte character across the end", std::string(47, 'h') + "\xF0\x9F\x94\xAC" + "x", 5025,
     "DDS on " + std::string(47, 'h') + " (5025)", true},
    {"a shorter port leaves more of the host", k49 + "xx", 80, "DDS on " + k49 + "xx (80)", false},
};

class ServiceNames : public testing::TestWithParam<NameCase> {};

TEST_P(ServiceNames, FitALabel) {
    const instrument::ServiceName made = instrument::ServiceNameFor(GetParam().host, GetParam().port);
    EXPECT_EQ(made.name, GetParam().name);
    EXPECT_EQ(made.shortened, GetParam().shortened);
    EXPECT_LE(made.name.size(), instrument::kLongestDnsLabel);
}

INSTANTIATE_TEST_SUITE_P(Announcement, ServiceNames, testing::ValuesIn(kNameCases),
                         [](const testing::TestParamInfo<NameCase> &info) {
                             return testsupport::NumberedName(info.index, info.param.case_name);
                         });

TEST(AddressHostLabel, NamesTheAddressAndThePortAndFitsALabel) {
    EXPECT_EQ(instrument::AddressHostLabel("bench", "192.0.2.10", 5025), "bench-192-0-2-10-5025");
    EXPECT_EQ(instrument::AddressHostLabel("bench", "2001:db8::1", 5025), "bench-2001-db8--1-5025");
    const std::string label = instrument::AddressHostLabel(std::string(60, 'h') + "\xC3\xBC", "192.0.2.10", 5025);
    EXPECT_EQ(label, std::string(63 - 16, 'h') + "-192-0-2-10-5025");
}

}  // namespace
