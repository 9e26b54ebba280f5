// The breaks among the bytes a terminal device gives with its errors marked: 0377 0 0 a break,
// 0377 0 c a byte c with an error, 0377 0377 one data byte 0377; a mark may be split between reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tirvo/marked_input.h"

namespace {

struct MarkedCase {
    const char *name;
    std::vector<std::string> reads;  // the bytes of each read, in order
    int breaks;
};

void PrintTo(const MarkedCase &c, std::ostream *os) { *os << c.name; }

class MarkedBytes : public testing::TestWithParam<MarkedCase> {};

TEST_P(MarkedBytes, CountTheBreaksAmongThem) {
    tirvo::MarkedInput input;
    int breaks = 0;
    for (const std::string &bytes : GetParam().reads) {
        breaks += input.Breaks(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
    }
    EXPECT_EQ(breaks, GetParam().breaks);
}

std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (const int value : values) bytes.push_back(static_cast<char>(value));
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Reads, MarkedBytes,
    testing::Values(MarkedCase{"OneBreak", {Bytes({0377, 0, 0})}, 1},
                    MarkedCase{"TwoBreaksAmongData", {Bytes({'a', 0377, 0, 0, 'b', 0377, 0, 0})}, 2},
                    MarkedCase{"PlainNulsAreData", {Bytes({0, 0, 0})}, 0},
                    MarkedCase{"AByteWithAFramingError", {Bytes({0377, 0, 'x'})}, 0},
                    MarkedCase{"DoubledMarkThenNulsIsData", {Bytes({0377, 0377, 0, 0})}, 0},
                    MarkedCase{"BreakSplitAfterTheMark", {Bytes({0377}), Bytes({0, 0})}, 1},
                    MarkedCase{"BreakSplitAfterTheZero", {Bytes({'a', 0377, 0}), Bytes({0})}, 1},
                    MarkedCase{"DoubledMarkSplit", {Bytes({0377}), Bytes({0377, 0, 0})}, 0}),
    [](const testing::TestParamInfo<MarkedCase> &info) { return std::string(info.param.name); });

}  // namespace
