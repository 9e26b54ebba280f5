// Which virtual-port file names Windows would resolve to a device of its own, in every form a
// user may write one; worked out on any system, so each form is tested without Windows.
#include <gtest/gtest.h>

#include "tests/support/case_names.h"
#include "tirvo/virtual/reserved_device_name.h"

namespace {

struct Named {
    std::string path;
    std::string device;  // what is refused; "" for a file
};

void PrintTo(const Named &c, std::ostream *out) { *out << c.path; }

const Named kNamed[] = {
    // The device namespace, with either slash, is refused whatever it names.
    {"\\\\.\\COM1", "\\\\.\\COM1"},
    {"//./COM1", "//./COM1"},
    {"\\\\.\\COM10", "\\\\.\\COM10"},
    {"/\\./pipe/x", "/\\./pipe/x"},
    {"\\\\?\\GLOBALROOT\\Device\\Serial0", "\\\\?\\GLOBALROOT\\Device\\Serial0"},
    {"\\\\?\\COM1", "\\\\?\\COM1"},
    {"\\??\\COM1", "\\??\\COM1"},
    // A device's name as the last part, with a colon, an extension, spaces or dots after it.
    {"COM1", "COM1"},
    {"COM1:", "COM1"},
    {"com1:.txt", "COM1"},
    {"C:\\logs\\COM1.txt", "COM1"},
    {"C:COM1", "COM1"},
    {"logs/com9.vcd", "COM9"},
    {"COM1 .txt", "COM1"},
    {"COM1.", "COM1"},
    {"lpt0", "LPT0"},
    {"COM\xC2\xB9.txt", "COM\xC2\xB9"},
    {"lpt\xC2\xB3", "LPT\xC2\xB3"},
    {"Con", "CON"},
    {"aux.log", "AUX"},
    {"prn.txt", "PRN"},
    {"conin$", "CONIN$"},
    {"CONOUT$.txt", "CONOUT$"},
    // Files.
    {"COM10.txt", ""},
    {"COM.txt", ""},
    {"COM1x", ""},
    {"COM\xC2\xB4", ""},
    {"chip.com1", ""},
    {"COM1\\chip.txt", ""},
    {"\\\\?\\C:\\logs\\chip.txt", ""},
    {"\\\\?\\UNC\\server\\share\\chip.txt", ""},
    {"\\\\server\\share\\chip.txt", ""},
    {"console.log", ""},
    {"NUL", ""},
    {"C:", ""},
};

class ReservedDeviceName : public testing::TestWithParam<Named> {};

TEST_P(ReservedDeviceName, IsFoundInEveryForm) {
    const std::optional<std::string> device = tirvo::ReservedDeviceName(GetParam().path);
    EXPECT_EQ(device.value_or(""), GetParam().device);
}

INSTANTIATE_TEST_SUITE_P(Paths, ReservedDeviceName, testing::ValuesIn(kNamed), [](const auto &info) {
    return testsupport::NumberedName(info.index, info.param.path);
});

}  // namespace
