// disc_names_test.cpp — the names a disc takes: cleaning, the automatic shortening with its
// counter, lengths counted as the disc stores them, and the voice memo names of a picture.
#include <gtest/gtest.h>

#include <string>

#include "publishing/disc/disc_names.h"

using namespace publishing;

namespace {

// Each test starts the program-wide counter afresh.
struct DiscNames : ::testing::Test {
    void SetUp() override { SetDiscNameCounter(0); }
    void TearDown() override { SetDiscNameCounter(0); }
};

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Letters a..z, A..Z, 0..9 in turn, so each position of a long name can be told apart.
std::string Distinct(int n) {
    static const std::string kChars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string out;
    for (int i = 0; i < n; ++i) out += kChars[static_cast<std::size_t>(i) % kChars.size()];
    return out;
}

bool ValidUtf8(const std::string& s) {
    std::string cleaned;
    CleanDiscName(s, cleaned);
    return cleaned == s || (s.empty() && cleaned.empty());
}

TEST_F(DiscNames, CleaningReplacesEveryCharacterADiscRefuses) {
    struct Case {
        const char* name;
        const char* cleaned;
        bool clean;
    };
    const Case kCases[] = {
        {"Beach 2024.jpg", "Beach 2024.jpg", true},
        {"a/b\\c;d:e?f*g<h>i|j", "a_b_c_d_e_f_g_h_i_j", false},
        {"semi;colon.jpg", "semi_colon.jpg", false},
        {"tab\there", "tab_here", false},
        {"line\nbreak", "line_break", false},
        {"del\x7f", "del_", false},
        {"bad\xff"
         "byte",
         "bad_byte", false},         // not UTF-8
        {"cut\xc3", "cut_", false},  // a character cut short
        {"Caf\xc3\xa9.jpg", "Caf\xc3\xa9.jpg", true},
        {"", "", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string cleaned;
        EXPECT_EQ(CleanDiscName(c.name, cleaned), c.clean);
        EXPECT_EQ(cleaned, c.cleaned);
    }
}

TEST_F(DiscNames, LengthsCountUtf16Units) {
    EXPECT_EQ(DiscNameLength("abc"), 3);
    EXPECT_EQ(DiscNameLength(Repeat("\xc3\xa9", 10)), 10);          // é: two bytes, one unit
    EXPECT_EQ(DiscNameLength(Repeat("\xe2\x82\xac", 10)), 10);      // €: three bytes, one unit
    EXPECT_EQ(DiscNameLength(Repeat("\xf0\x9f\x93\xb7", 10)), 20);  // camera emoji: two units
    EXPECT_TRUE(IsDiscNameAllowed(Repeat("\xc3\xa9", 64)));         // 128 bytes, 64 units
    EXPECT_FALSE(IsDiscNameAllowed(Repeat("\xf0\x9f\x93\xb7", 33)));
}

TEST_F(DiscNames, LongNamesGetHeadCounterAndTail) {
    const std::string name = Distinct(70);
    const std::string first = ShortenDiscName(name, 0);
    EXPECT_EQ(first, name.substr(0, 29) + "_0000_" + name.substr(41));
    EXPECT_EQ(first.size(), 64u);
    EXPECT_EQ(ShortenDiscName(name, 0), name.substr(0, 29) + "_0001_" + name.substr(41));
    EXPECT_EQ(DiscNameCounter(), 2u);
}

TEST_F(DiscNames, NamesThatFitAreOnlyCleaned) {
    const std::string exact = Distinct(64);
    EXPECT_TRUE(IsDiscNameAllowed(exact));
    EXPECT_EQ(ShortenDiscName(exact, 0), exact);
    EXPECT_EQ(ShortenDiscName("Trip;1.jpg", 0), "Trip_1.jpg");
    EXPECT_EQ(DiscNameCounter(), 0u);  // no automatic name was made
}

TEST_F(DiscNames, ReserveShortensTheLimit) {
    // Limit 55: 24 + "_" + 4 + "_" + 25.
    const std::string name = Distinct(60);
    const std::string shortened = ShortenDiscName(name, 9);
    EXPECT_EQ(shortened, name.substr(0, 24) + "_0000_" + name.substr(35));
    EXPECT_EQ(shortened.size(), 55u);
}

TEST_F(DiscNames, CounterWrapsAfterFourDigits) {
    const std::string name = Distinct(80);
    SetDiscNameCounter(0xFFFF);
    EXPECT_EQ(ShortenDiscName(name, 0), name.substr(0, 29) + "_FFFF_" + name.substr(51));
    const std::string next = ShortenDiscName(name, 0);
    EXPECT_EQ(next, name.substr(0, 29) + "_0000_" + name.substr(51));
    EXPECT_EQ(next.size(), 64u);
}

TEST_F(DiscNames, ShorteningNeverSplitsACharacter) {
    // 40 emoji are 80 units; the head and tail cannot end inside a pair.
    const std::string emoji = "\xf0\x9f\x93\xb7";
    const std::string shortened = ShortenDiscName(Repeat(emoji, 40), 0);
    EXPECT_TRUE(ValidUtf8(shortened));
    EXPECT_LE(DiscNameLength(shortened), 64);
    EXPECT_EQ(shortened, Repeat(emoji, 14) + "_0000_" + Repeat(emoji, 14));
    // Two-byte letters count one unit each: the cut is by units, not bytes.
    const std::string accents = ShortenDiscName(Repeat("\xc3\xa9", 70), 0);
    EXPECT_EQ(accents, Repeat("\xc3\xa9", 29) + "_0001_" + Repeat("\xc3\xa9", 29));
}

TEST_F(DiscNames, VoiceMemosOfAPicture) {
    const auto names = CommentSoundNames("/Trip/DSCN1234.JPG");
    EXPECT_EQ(names[0], "/Trip/DSCN1234.JPG.WAV");
    EXPECT_EQ(names[1], "/Trip/DSCN1234.WAV");
    EXPECT_EQ(names[2], "/Trip/SND_1234.WAV");
}

}  // namespace
