// How the program binds the port-line library: by name, at first use, each operation on its
// own; what is missing is reported once and then does nothing.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/call_log.h"
#include "portlines/portlines.h"

namespace {

class Binding : public testing::Test {
protected:
    // What the port-line calls have found missing so far; read again, the list is the same.
    static std::vector<std::string> Reports() {
        std::vector<std::string> reports = portlines::MissingReports();
        EXPECT_EQ(portlines::MissingReports(), reports);
        return reports;
    }
};

bool TirvoIsLoaded() {
    void *handle = dlopen("libTIRVO.so", RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) dlclose(handle);
    return handle != nullptr;
}

using LibraryMissing = Binding;

TEST_F(LibraryMissing, IsReportedOnceAndEveryOperationDoesNothing) {
    EXPECT_EQ(portlines::OPENCOM("COM1:"), 0);
    portlines::DTR(0);
    portlines::RTS(1);
    portlines::TXD(0);
    portlines::DELAY(0.1);
    portlines::CLOSECOM();
    EXPECT_EQ(portlines::OPENCOM("COM2:"), 0);
    EXPECT_EQ(portlines::LastError(), "");

    const std::vector<std::string> reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("libTIRVO.so"), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("cannot open shared object file"), std::string::npos) << reports[0];
}

using OperationMissing = Binding;

// The library lacks DELAY and CLOSECOM, and LASTERROR, which is optional and never reported.
TEST_F(OperationMissing, IsReportedOnceByNameWhileTheOthersWork) {
    EXPECT_EQ(portlines::OPENCOM("COM1:"), 1);
    EXPECT_EQ(portlines::LastError(), "");
    EXPECT_EQ(portlines::LastError(), "");
    EXPECT_TRUE(Reports().empty());
    portlines::DELAY(0.1);
    portlines::DELAY(0.1);
    portlines::DTR(1);
    portlines::CLOSECOM();
    portlines::CLOSECOM();

    const std::vector<std::string> reports = Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0].find("DELAY"), std::string::npos) << reports[0];
    EXPECT_NE(reports[1].find("CLOSECOM"), std::string::npos) << reports[1];
}

using LazyBinding = Binding;

TEST_F(LazyBinding, LoadsTheLibraryAtTheFirstCallOnly) {
    testsupport::RecordingFile recording;
    EXPECT_FALSE(TirvoIsLoaded());
    portlines::TXD(1);
    EXPECT_TRUE(TirvoIsLoaded());
    EXPECT_EQ(portlines::OPENCOM("COM4:"), 1);
    EXPECT_EQ(recording.Calls(), (std::vector<std::string>{"TXD 1", "OPENCOM COM4:"}));
    EXPECT_TRUE(Reports().empty());
}

// The recording library's failures, as LastError gives them: once each, and afresh at each opening.
class LastErrorOfTheLibrary : public Binding {
protected:
    void TearDown() override {
        for (const char *name : {"TIRVO_RECORD_FAIL", "TIRVO_RECORD_REASON", "TIRVO_RECORD_GONE", "TIRVO_RECORD_NOTICE"}) {
            unsetenv(name);
        }
    }

    testsupport::RecordingFile recording;
};

TEST_F(LastErrorOfTheLibrary, GivesEachFailureOnce) {
    setenv("TIRVO_RECORD_FAIL", "COM2:", 1);
    setenv("TIRVO_RECORD_REASON", "/dev/ttyUSB0: Permission denied", 1);
    setenv("TIRVO_RECORD_GONE", "COM3:", 1);
    setenv("TIRVO_RECORD_NOTICE", "the adapter emulates the break", 1);

    EXPECT_EQ(portlines::OPENCOM("COM2:"), 0);
    EXPECT_EQ(portlines::LastError(), "/dev/ttyUSB0: Permission denied");
    EXPECT_EQ(portlines::LastError(), "");

    EXPECT_EQ(portlines::OPENCOM("COM1:"), 1);
    EXPECT_EQ(portlines::LastError(), "the adapter emulates the break");
    portlines::DTR(0);
    EXPECT_EQ(portlines::LastError(), "");

    // Pulled out right after the opening: the first line call fails, and only it is told.
    EXPECT_EQ(portlines::OPENCOM("COM3:"), 1);
    portlines::DTR(0);
    portlines::RTS(0);
    EXPECT_EQ(portlines::LastError(), "COM3: the device is gone");
    portlines::TXD(0);
    EXPECT_EQ(portlines::LastError(), "");
    // Opened again, it is told again.
    portlines::CLOSECOM();
    EXPECT_EQ(portlines::OPENCOM("COM3:"), 1);
    EXPECT_EQ(portlines::LastError(), "the adapter emulates the break");
    portlines::TXD(0);
    EXPECT_EQ(portlines::LastError(), "COM3: the device is gone");

    EXPECT_EQ(recording.Calls(), (std::vector<std::string>{"OPENCOM COM2:", "OPENCOM COM1:", "DTR 0", "OPENCOM COM3:",
                                                            "DTR 0", "RTS 0", "TXD 0", "CLOSECOM", "OPENCOM COM3:",
                                                            "TXD 0"}));
    EXPECT_TRUE(Reports().empty());
}

}  // namespace
