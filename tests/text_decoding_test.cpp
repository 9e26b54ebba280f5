// The decoding of list files and of `run`'s input as Windows tools write them: each case fed
// whole and again one byte at a time, which must give the same text, so that a mark, a UTF-16
// unit or a surrogate pair split between two reads is still read as one.
#include <gtest/gtest.h>

#include <string>

#include "process/text_decoding.h"

namespace {

using namespace std::string_literals;

struct Decoded {
    const char *name;
    std::string bytes;
    bool ends_at_control_z;
    std::string text;
    bool ended;
};

// "1Δ" and a CR LF in UTF-16, little and big endian, with their marks.
const std::string kLittle = "\xFF\xFE" "1\0\x94\x03\r\0\n\0"s;
const std::string kBig = "\xFE\xFF" "\0" "1\x03\x94\0\r\0\n"s;

const Decoded kDecoded[] = {
    {"PlainTextAsItIs", "100\n200 1s\n", false, "100\n200 1s\n", false},
    {"Utf8MarkDropped", "\xEF\xBB\xBF" "100 kHz\r\n", false, "100 kHz\r\n", false},
    {"Utf8MarkOnlyAtTheStart", "1\xEF\xBB\xBF", false, "1\xEF\xBB\xBF", false},
    {"Utf16LittleEndian", kLittle, false, "1\xCE\x94\r\n", false},
    {"Utf16BigEndian", kBig, false, "1\xCE\x94\r\n", false},
    {"SurrogatePair", "\xFF\xFE" "\x3D\xD8\x00\xDE"s, false, "\xF0\x9F\x98\x80", false},
    {"LoneHighSurrogateBeforeAUnit", "\xFF\xFE" "\x3D\xD8" "2\0"s, false, "\xEF\xBF\xBD" "2", false},
    {"LoneLowSurrogate", "\xFF\xFE" "\x00\xDE"s, false, "\xEF\xBF\xBD", false},
    {"HighSurrogateAtTheEnd", "\xFF\xFE" "1\0\x3D\xD8"s, false, "1\xEF\xBF\xBD", false},
    {"HalfAUnitAtTheEnd", "\xFF\xFE" "1\0" "2"s, false, "1\xEF\xBF\xBD", false},
    {"AMarksStartAloneIsText", "\xEF\xBB", false, "\xEF\xBB", false},
    {"AnOnlyByteIsText", "7", false, "7", false},
    {"NothingAtAll", "", false, "", false},
    {"ControlZEndsTheText", "100\r\n200\r\n\x1A", true, "100\r\n200\r\n", true},
    {"NothingAfterControlZIsRead", "100\x1A" "200\n", true, "100", true},
    {"ControlZInUtf16", "\xFF\xFE" "1\0\x1A\0" "2\0"s, true, "1", true},
    {"ControlZRightAfterTheMark", "\xEF\xBB\xBF\x1A" "5", true, "", true},
    {"ControlZKeptWhereItEndsNothing", "100\x1A\n", false, "100\x1A\n", false},
};

class TextDecoding : public testing::TestWithParam<Decoded> {};

TEST_P(TextDecoding, GivesTheUtf8TextWholeOrByteByByte) {
    const Decoded &c = GetParam();
    process::TextDecoder whole(c.ends_at_control_z);
    std::string at_once = whole.Decode(c.bytes);
    at_once += whole.Finish();
    EXPECT_EQ(at_once, c.text);
    EXPECT_EQ(whole.ended(), c.ended);

    process::TextDecoder bytewise(c.ends_at_control_z);
    std::string piece_by_piece;
    for (const char byte : c.bytes) piece_by_piece += bytewise.Decode(std::string(1, byte));
    piece_by_piece += bytewise.Finish();
    EXPECT_EQ(piece_by_piece, c.text);
    EXPECT_EQ(bytewise.ended(), c.ended);
}

INSTANTIATE_TEST_SUITE_P(Inputs, TextDecoding, testing::ValuesIn(kDecoded), [](const auto &info) { return info.param.name; });

}  // namespace
