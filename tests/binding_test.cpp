// How the program binds the port-line library: by name, at first use, each operation on its
// own; what is missing is reported once and then does nothing.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "call_log.h"
#include "portlines.h"

namespace {

class Binding : public testing::Test {
protected:
    void SetUp() override {
        portlines::SetMissingReport([this](const std::string &message) { reports.push_back(message); });
    }
    void TearDown() override { portlines::SetMissingReport(nullptr); }

    std::vector<std::string> reports;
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

    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("libTIRVO.so"), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("cannot open shared object file"), std::string::npos) << reports[0];
}

using OperationMissing = Binding;

TEST_F(OperationMissing, IsReportedOnceByNameWhileTheOthersWork) {
    EXPECT_EQ(portlines::OPENCOM("COM1:"), 1);
    EXPECT_TRUE(reports.empty());
    portlines::DELAY(0.1);
    portlines::DELAY(0.1);
    portlines::DTR(1);
    portlines::CLOSECOM();
    portlines::CLOSECOM();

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
    EXPECT_TRUE(reports.empty());
}

}  // namespace
