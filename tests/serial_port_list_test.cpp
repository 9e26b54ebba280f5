// Which serial ports COM1: to COM4: name, and what the user is told stands behind each, on
// device trees made for the test: never the machine's own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ports/windows_port_numbers.h"
#include "tests/support/fake_device_tree.h"
#include "platform/ports/adapter_identity.h"
#include "platform/ports/port_description.h"
#include "platform/ports/port_setting.h"
#include "platform/ports/serial_port_list.h"

namespace {

using testsupport::FakeDeviceTree;
using testsupport::FakeUsbAdapter;

const FakeUsbAdapter kFtdi{"ttyUSB0", "2", "FT232R USB UART", "A50285BI"};
const FakeUsbAdapter kCh340{"ttyUSB1", "1.4", "USB Serial", "", "1a86", "7523"};
const FakeUsbAdapter kAcm{"ttyACM0", "3", "Pico", "E6605838", "2e8a", "000a"};

std::vector<std::string> Paths(const std::string &root) {
    std::vector<std::string> paths;
    for (const platform::SerialDevice &port : platform::ListSerialPorts(root)) paths.push_back(port.path);
    return paths;
}

class WithoutPortVariables : public testing::Test {
protected:
    void SetUp() override { UnsetVariables(); }
    void TearDown() override { UnsetVariables(); }

    static void UnsetVariables() {
        for (const char *name : {"TIRVO_COM1", "TIRVO_COM2", "TIRVO_COM3", "TIRVO_COM4"}) unsetenv(name);
    }

    FakeDeviceTree tree;
};

struct ListCase {
    const char *name;
    std::function<void(FakeDeviceTree &)> make;
    std::vector<std::string> expected;
};

void PrintTo(const ListCase &c, std::ostream *out) { *out << c.name; }

class PortList : public WithoutPortVariables, public testing::WithParamInterface<ListCase> {};

TEST_P(PortList, NamesTheMachinesPortsInTheirOrder) {
    GetParam().make(tree);
    EXPECT_EQ(Paths(tree.root()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Trees, PortList,
    testing::Values(
        ListCase{"NoPortsAtAll", [](FakeDeviceTree &) {}, {}},
        ListCase{"BuiltInPortsWithAUartBehindThemByNumber",
                 [](FakeDeviceTree &t) {
                     t.AddBuiltInPort(10, 4);
                     t.AddBuiltInPort(0, 0);  // the kernel found no UART: most PCs' ttyS0 to ttyS3
                     t.AddBuiltInPort(2, 4);
                     t.AddBuiltInPort(1, 1);
                 },
                 {"/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS10"}},
        ListCase{"AdaptersAfterBuiltInPortsInTheOrderOfTheirSockets",
                 [](FakeDeviceTree &t) {
                     t.AddUsbAdapter(kFtdi);   // socket 2
                     t.AddUsbAdapter(kCh340);  // socket 1.4, behind a hub in socket 1
                     t.AddUsbAdapter(kAcm);    // socket 3
                     t.AddBuiltInPort(0, 4);
                 },
                 {"/dev/ttyS0", "/dev/ttyUSB1", "/dev/ttyUSB0", "/dev/ttyACM0"}},
        ListCase{"SocketNumbersCompareAsNumbers",
                 [](FakeDeviceTree &t) {
                     t.AddUsbAdapter({"ttyUSB0", "10", "A", "1"});
                     t.AddUsbAdapter({"ttyUSB1", "9", "B", "2"});
                 },
                 {"/dev/ttyUSB1", "/dev/ttyUSB0"}},
        ListCase{"AdaptersThatUdevHasNotNamedComeLastByKernelName",
                 [](FakeDeviceTree &t) {
                     t.AddUsbAdapter({"ttyUSB10", "", "A", "1"});
                     t.AddUsbAdapter({"ttyUSB2", "", "B", "2"});
                     t.AddUsbAdapter({"ttyACM0", "", "C", "3"});
                     t.AddUsbAdapter({"ttyUSB0", "4", "D", "4"});
                 },
                 {"/dev/ttyUSB0", "/dev/ttyACM0", "/dev/ttyUSB2", "/dev/ttyUSB10"}},
        ListCase{"TheActiveConsoleIsLeftOut",
                 [](FakeDeviceTree &t) {
                     t.AddBuiltInPort(0, 4);
                     t.AddBuiltInPort(1, 4);
                     t.AddUsbAdapter(kFtdi);
                     t.AddOtherTerminal("tty0");
                     t.SetActiveConsoles("tty0 ttyS0");
                 },
                 {"/dev/ttyS1", "/dev/ttyUSB0"}},
        ListCase{"AnAdapterThatIsTheConsoleIsLeftOut",
                 [](FakeDeviceTree &t) {
                     t.AddUsbAdapter(kFtdi);
                     t.AddUsbAdapter(kCh340);
                     t.SetActiveConsoles("ttyUSB1");
                 },
                 {"/dev/ttyUSB0"}},
        ListCase{"TerminalsThatAreNoSerialPortsAreLeftOut",
                 [](FakeDeviceTree &t) {
                     for (const char *name : {"tty0", "tty1", "ptmx", "ttyprintk", "ttySX", "ttyS"}) t.AddOtherTerminal(name);
                     t.AddBuiltInPort(3, 4);
                 },
                 {"/dev/ttyS3"}}),
    [](const testing::TestParamInfo<ListCase> &info) { return info.param.name; });

TEST_F(WithoutPortVariables, ATreeThatCannotBeReadHasNoPorts) {
    EXPECT_TRUE(Paths(tree.root() + "/no/such/root").empty());
}

struct SettingCase {
    const char *name;     // the port name given to OPENCOM
    const char *target;   // the target found, or nullptr when it fails
    const char *failure;  // the reason when it fails
};

void PrintTo(const SettingCase &c, std::ostream *out) { *out << '"' << c.name << '"'; }

class PortSetting : public WithoutPortVariables, public testing::WithParamInterface<SettingCase> {};

TEST_P(PortSetting, ComesFromThePortList) {
    tree.AddBuiltInPort(0, 4);
    tree.AddUsbAdapter(kFtdi);
    const SettingCase &c = GetParam();
    const platform::PortLookup lookup = platform::FindPortSetting(c.name, tree.root());
    if (c.target != nullptr) {
        ASSERT_TRUE(lookup.setting) << lookup.failure;
        EXPECT_EQ(lookup.setting->target, c.target);
        EXPECT_EQ(lookup.setting->number, c.name[3] - '0');
    } else {
        EXPECT_FALSE(lookup.setting);
        EXPECT_EQ(lookup.failure, c.failure);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, PortSetting,
    testing::Values(SettingCase{"COM1:", "/dev/ttyS0", nullptr}, SettingCase{"com2", "/dev/ttyUSB0", nullptr},
                    SettingCase{"COM3:", nullptr, "no serial port for COM3 (found: /dev/ttyS0, /dev/ttyUSB0)"},
                    SettingCase{"COM4:", nullptr, "no serial port for COM4 (found: /dev/ttyS0, /dev/ttyUSB0)"},
                    SettingCase{"COM5:", nullptr, "not a port name (COM1: to COM4:)"},
                    SettingCase{"COM0:", nullptr, "not a port name (COM1: to COM4:)"},
                    SettingCase{"COM1::", nullptr, "not a port name (COM1: to COM4:)"},
                    SettingCase{"LPT1:", nullptr, "not a port name (COM1: to COM4:)"}));

TEST_F(WithoutPortVariables, AMachineWithoutSerialPortsSaysNoneWereFoundAndHowToTryAVirtualOne) {
    tree.AddBuiltInPort(0, 0);
    const platform::PortLookup lookup = platform::FindPortSetting("COM1:", tree.root());
    EXPECT_FALSE(lookup.setting);
    EXPECT_EQ(lookup.failure, "no serial port for COM1 (none found; to try without the module: TIRVO_COM1=sim, or ddsctl -p sim)");
    EXPECT_EQ(platform::FindPortSetting("COM3", tree.root()).failure,
              "no serial port for COM3 (none found; to try without the module: TIRVO_COM3=sim, or ddsctl -p sim)");
    EXPECT_EQ(platform::FindPortSetting(nullptr, tree.root()).failure, "not a port name (COM1: to COM4:)");
}

// TIRVO_COMn replaces its own port only: the others keep their places in the machine's order.
TEST_F(WithoutPortVariables, AVariableSetsItsPortEvenBeyondThoseThere) {
    tree.AddUsbAdapter(kFtdi);
    tree.AddUsbAdapter(kAcm);
    setenv("TIRVO_COM1", "sim", 1);
    setenv("TIRVO_COM4", "/dev/ttyS7", 1);
    setenv("TIRVO_COM3", "", 1);  // empty: as if not set
    std::vector<std::string> targets;
    for (const char *name : {"COM1:", "COM2:", "COM4:"}) {
        const platform::PortLookup lookup = platform::FindPortSetting(name, tree.root());
        ASSERT_TRUE(lookup.setting) << name << ": " << lookup.failure;
        targets.push_back(lookup.setting->target);
    }
    EXPECT_EQ(targets, (std::vector<std::string>{"sim", "/dev/ttyACM0", "/dev/ttyS7"}));
    EXPECT_EQ(platform::FindPortSetting("COM3:", tree.root()).failure,
              "no serial port for COM3 (found: /dev/ttyUSB0, /dev/ttyACM0)");
}

struct DescriptionCase {
    const char *name;
    std::function<void(FakeDeviceTree &)> make;
    std::vector<std::string> expected;  // COM1 to COM4
};

void PrintTo(const DescriptionCase &c, std::ostream *out) { *out << c.name; }

class PortDescription : public WithoutPortVariables, public testing::WithParamInterface<DescriptionCase> {};

TEST_P(PortDescription, SaysWhatStandsBehindEachPort) {
    GetParam().make(tree);
    std::vector<std::string> descriptions;
    for (int number = 1; number <= 4; ++number) descriptions.push_back(platform::DescribePort(number, tree.root()));
    EXPECT_EQ(descriptions, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Trees, PortDescription,
    testing::Values(
        DescriptionCase{"NoPorts", [](FakeDeviceTree &) {},
                        {"no serial port", "no serial port", "no serial port", "no serial port"}},
        DescriptionCase{"AdaptersByProductAndSerialNumber",
                        [](FakeDeviceTree &t) {
                            t.AddUsbAdapter(kFtdi);
                            t.AddUsbAdapter(kCh340);  // no serial number
                            t.AddUsbAdapter(kAcm);
                            t.AddUsbAdapter({"ttyUSB2", "5", "", "", "067b", "2303"});  // no product either
                        },
                        {"/dev/ttyUSB1 \u2014 USB Serial", "/dev/ttyUSB0 \u2014 FT232R USB UART (A50285BI)",
                         "/dev/ttyACM0 \u2014 Pico (E6605838)", "/dev/ttyUSB2 \u2014 USB serial adapter 067b:2303"}},
        DescriptionCase{"BuiltInPortsByTheirUart",
                        [](FakeDeviceTree &t) {
                            t.AddBuiltInPort(0, 4);
                            t.AddBuiltInPort(1, 1);
                            t.AddBuiltInPort(2, 77);  // a type without a common name
                        },
                        {"/dev/ttyS0 \u2014 built-in serial port (16550A)", "/dev/ttyS1 \u2014 built-in serial port (8250)",
                         "/dev/ttyS2 \u2014 built-in serial port", "no serial port"}}),
    [](const testing::TestParamInfo<DescriptionCase> &info) { return info.param.name; });

TEST_F(WithoutPortVariables, APortSetByAVariableSaysSoAndDescribesTheDeviceItNames) {
    tree.AddUsbAdapter(kFtdi);
    tree.AddBuiltInPort(0, 4);
    const std::string by_id = "/dev/serial/by-id/" + FakeDeviceTree::ByIdName(kFtdi);
    setenv("TIRVO_COM1", "sim:/tmp/chip.log", 1);
    setenv("TIRVO_COM2", by_id.c_str(), 1);
    setenv("TIRVO_COM3", "/dev/ttyS0", 1);
    setenv("TIRVO_COM4", "/dev/pts/7", 1);
    EXPECT_EQ(platform::DescribePort(1, tree.root()), "sim:/tmp/chip.log, set by TIRVO_COM1");
    EXPECT_EQ(platform::DescribePort(2, tree.root()), by_id + " \u2014 FT232R USB UART (A50285BI), set by TIRVO_COM2");
    EXPECT_EQ(platform::DescribePort(3, tree.root()), "/dev/ttyS0 \u2014 built-in serial port (16550A), set by TIRVO_COM3");
    EXPECT_EQ(platform::DescribePort(4, tree.root()), "/dev/pts/7, set by TIRVO_COM4");
}

// A port set to an FTDI adapter in bit-bang mode says so; an FTDI adapter found as a serial port
// is named by the setting that would drive it in bit-bang mode, and no other adapter is.
TEST_F(WithoutPortVariables, FtdiAdaptersAndTheirBitBangSetting) {
    setenv("TIRVO_COM1", "ftdi:A50285BI", 1);
    EXPECT_EQ(platform::DescribePort(1, tree.root()), "ftdi:A50285BI \u2014 FTDI adapter in bit-bang mode, set by TIRVO_COM1");
    tree.AddUsbAdapter(kFtdi);
    tree.AddUsbAdapter(kCh340);
    tree.AddUsbAdapter({"ttyUSB2", "5", "FT232R USB UART", ""});  // no serial number, no bus number
    EXPECT_EQ(platform::BitBangSetting("/dev/ttyUSB0", tree.root()), "ftdi:A50285BI");
    EXPECT_EQ(platform::BitBangSetting("/dev/ttyUSB1", tree.root()), std::nullopt);
    EXPECT_EQ(platform::BitBangSetting("/dev/ttyUSB2", tree.root()), "ftdi");
    EXPECT_EQ(platform::BitBangSetting("/dev/ttyS0", tree.root()), std::nullopt);
}

// The tree is read at each call: an adapter plugged in meanwhile shows at once.
TEST_F(WithoutPortVariables, EachCallReadsTheTreeAfresh) {
    EXPECT_EQ(platform::DescribePort(1, tree.root()), "no serial port");
    tree.AddUsbAdapter(kFtdi);
    EXPECT_EQ(platform::DescribePort(1, tree.root()), "/dev/ttyUSB0 \u2014 FT232R USB UART (A50285BI)");
    EXPECT_EQ(platform::FindPortSetting("COM1:", tree.root()).setting->target, "/dev/ttyUSB0");
}

// Windows' numbering: COMn is Windows' own COMn where it has one; each of COM1 to COM4 that it
// has not takes, from COM1 up, one of the ports above COM4, so that no port opens under two names.
struct WindowsNumbering {
    const char *name;
    std::vector<std::string> windows_ports;  // as Windows lists them, in the order of their numbers
    std::array<const char *, 4> opened;      // what COM1 to COM4 open, nullptr for none
};

const WindowsNumbering kWindowsNumberings[] = {
    {"OwnNamesOnly", {"COM3", "COM4"}, {nullptr, nullptr, "COM3", "COM4"}},
    {"AllFour", {"COM1", "COM2", "COM3", "COM4"}, {"COM1", "COM2", "COM3", "COM4"}},
    {"AnAdapterAloneIsCom1", {"COM7"}, {"COM7", nullptr, nullptr, nullptr}},
    {"AdaptersFillTheNamesWindowsHasNot", {"COM1", "COM3", "COM5", "COM12"}, {"COM1", "COM5", "COM3", "COM12"}},
    {"MoreAdaptersThanNamesLeft", {"COM2", "COM5", "COM6", "COM7", "COM8"}, {"COM5", "COM2", "COM6", "COM7"}},
    {"LowerCaseIsTheSamePort", {"com2"}, {nullptr, "COM2", nullptr, nullptr}},
    {"AnOddNameComesAfterTheNumbered", {"COM9", "Serial0"}, {"COM9", "Serial0", nullptr, nullptr}},
    {"None", {}, {nullptr, nullptr, nullptr, nullptr}},
};

class WindowsPortNumbers : public testing::TestWithParam<WindowsNumbering> {};

TEST_P(WindowsPortNumbers, OpenWindowsOwnNameFirstAndNoPortTwice) {
    std::vector<platform::SerialDevice> ports;
    for (const std::string &port : GetParam().windows_ports) ports.push_back({port, port});
    for (int number = 1; number <= 4; ++number) {
        const std::optional<std::string> opened = platform::WindowsPortFor(number, ports);
        const char *expected = GetParam().opened[static_cast<std::size_t>(number) - 1];
        EXPECT_EQ(opened, expected != nullptr ? std::optional<std::string>(expected) : std::nullopt) << "COM" << number;
    }
    EXPECT_EQ(platform::WindowsPortFor(0, ports), std::nullopt);
    EXPECT_EQ(platform::WindowsPortFor(5, ports), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Ports, WindowsPortNumbers, testing::ValuesIn(kWindowsNumberings),
                         [](const auto &info) { return info.param.name; });

TEST(WindowsPortNumbers, APortWithoutOneSaysWhyWithoutContradictingTheList) {
    const std::vector<platform::SerialDevice> ports = {{"COM3", "COM3"}, {"COM4", "COM4"}};
    EXPECT_EQ(platform::NoWindowsPortReason(1, ports),
              "Windows has no COM1, and no port above COM4 is left for it; found: COM3, COM4");
    EXPECT_EQ(platform::NoWindowsPortReason(1, {}), "none found");
}

// What identifies an adapter for a report: its driver and what its USB descriptors give, each only
// where the system gives it.
TEST(AdapterIdentity, IsWhatTheDeviceTreeGivesOfTheAdapter) {
    testsupport::FakeDeviceTree tree;
    testsupport::FakeUsbAdapter ftdi{"ttyUSB0", "2", "FT232R USB UART", "A50285BI"};
    ftdi.maker = "FTDI";
    ftdi.driver = "ftdi_sio";
    testsupport::FakeUsbAdapter acm{"ttyACM0", "3", "", ""};
    acm.vendor_id = "2341";
    acm.product_id = "0043";
    acm.driver = "cdc_acm";
    tree.AddUsbAdapter(ftdi);
    tree.AddUsbAdapter(acm);
    tree.AddBuiltInPort(0, 4);
    using Facts = platform::AdapterFacts;
    EXPECT_EQ(platform::IdentifyAdapter("/dev/ttyUSB0", tree.root()),
              (Facts{{"driver", "ftdi_sio"}, {"USB", "0403:6001"}, {"product", "FT232R USB UART"}, {"maker", "FTDI"},
                     {"serial", "A50285BI"}}));
    EXPECT_EQ(platform::IdentifyAdapter("/dev/serial/by-id/" + testsupport::FakeDeviceTree::ByIdName(ftdi), tree.root()),
              platform::IdentifyAdapter("/dev/ttyUSB0", tree.root()));
    EXPECT_EQ(platform::IdentifyAdapter("/dev/ttyACM0", tree.root()), (Facts{{"driver", "cdc_acm"}, {"USB", "2341:0043"}}));
    EXPECT_EQ(platform::IdentifyAdapter("/dev/ttyS0", tree.root()), Facts{});
}

}  // namespace
