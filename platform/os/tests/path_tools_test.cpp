// path_tools_test.cpp — hex digits and the percent codes of paths and file-name parts.
#include "platform/os/path_tools.h"
#include "platform/os/named_mutex.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the hex-digit reader, the percent encoders and the decoder on literal strings, so no case
// touches the disk or depends on another. The encoders differ in which bytes they keep, and the
// last case sends an encoded path back through the decoder.
TEST(PathTools, HexDigitValueReadsBothCasesAndRefusesTheRest) {
    EXPECT_EQ(os::HexDigitValue('0'), 0);
    EXPECT_EQ(os::HexDigitValue('9'), 9);
    EXPECT_EQ(os::HexDigitValue('a'), 10);
    EXPECT_EQ(os::HexDigitValue('F'), 15);
    for (char c : std::string("gG/:@` x%")) EXPECT_EQ(os::HexDigitValue(c), -1) << c;
}

TEST(PathTools, PercentEncodeKeepsLettersDigitsAndTheChosenBytes) {
    // A byte that is not kept becomes % and two upper-case hex digits: the space, 0x20, gives %20,
    // while the underscore survives because the second argument names it.
    EXPECT_EQ(os::PercentEncode("Ab9 _-./", "_"), "Ab9%20_%2D%2E%2F");
    EXPECT_EQ(os::PercentEncode(std::string("a\0b", 3), ""), "a%00b");
    EXPECT_EQ(os::PercentEncode("\xC3\xA9", "-"), "%C3%A9");
}

TEST(PathTools, PathsAndFileNamePartsKeepTheirOwnSets) {
    EXPECT_EQ(os::PercentEncodePath("/a b/c-d.e_f~g%h"), "/a%20b/c-d.e_f~g%25h");
    EXPECT_EQ(os::EncodedFileNamePart("/a b/c-d.e_f~g"), "%2Fa%20b%2Fc-d%2Ee_f%7Eg");
    EXPECT_EQ(os::MutexFileName("x/y"), "mutex-x%2Fy.lock");
}

TEST(PathTools, PercentDecodeReadsEscapesAndKeepsMalformedOnes) {
    EXPECT_EQ(os::PercentDecode("a%20b%c3%A9"), "a b\xC3\xA9");
    EXPECT_EQ(os::PercentDecode("100%"), "100%");
    EXPECT_EQ(os::PercentDecode("%zz%4"), "%zz%4");
    EXPECT_EQ(os::PercentDecode(os::PercentEncodePath("/x y/\x01%")), "/x y/\x01%");
}

}  // namespace
