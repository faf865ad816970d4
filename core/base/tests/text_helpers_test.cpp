// text_helpers_test.cpp — the program's text forms of dates, numbers, tokens, CSV fields and widths.
#include "core/base/text_helpers.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <cmath>

#include "platform/vcl/base/datetime.h"

namespace core {
namespace {

// Pins the exact texts and values the helpers give, mostly as tables of input and expected result.
// The splitting helpers keep their place in the caller's variables, a position or a text that
// shrinks, so their tests call them repeatedly until the input is used up. The width helpers take
// the measuring function as an argument, and the tests pass one that counts characters, so no font
// affects the results. kUnknown is what the DOS date forms return for values they reject.
constexpr const char* kUnknown = "?\?/?\?/?\?";

// Packs the fields as DOS does: years since 1980 from bit 25, month from 21, day from 16, hour
// from 11, minute from 5, and half the seconds at the bottom. 2005 is stored as 25 and 8 seconds
// as 4; an odd second is rounded down. The shifts are unsigned because years from 2044 on reach
// the sign bit.
std::int32_t Dos(int y, int mo, int d, int h, int mi, int s) {
    return static_cast<std::int32_t>(
        (static_cast<std::uint32_t>(y - 1980) << 25) | (static_cast<std::uint32_t>(mo) << 21) |
        (static_cast<std::uint32_t>(d) << 16) | (static_cast<std::uint32_t>(h) << 11) |
        (static_cast<std::uint32_t>(mi) << 5) | static_cast<std::uint32_t>(s / 2));
}

TEST(DateTexts, DatesAndTimesInTheProgramsForms) {
    EXPECT_EQ(DateToText(EncodeDate(2005, 7, 4)), "07/04/2005");
    // Month and day are padded to two digits, the year is not.
    EXPECT_EQ(DateToText(EncodeDate(812, 12, 25)), "12/25/812");
    EXPECT_EQ(DateToText(0), "12/30/1899");
    // This value is beyond year 9999 and the next is not a number. Both are turned away before the
    // date is decoded.
    EXPECT_EQ(DateToText(1e12), "00/00/00");
    EXPECT_EQ(DateToText(std::nan("")), "00/00/00");

    struct Case {
        int h, m, s;
        const char* text;
    };
    // The switch to pm comes at hour 13, which is also where 12 is subtracted: 13 becomes 01,
    // while hours 0 and 12 stay as they are.
    const Case cases[] = {
        {12, 30, 5, "12:30:05am"},  // noon keeps "am"
        {0, 5, 0, "00:05:00am"},    {13, 0, 0, "01:00:00pm"},
        {23, 59, 59, "11:59:59pm"}, {9, 7, 3, "09:07:03am"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The date is added to show that the whole days do not affect the time text.
        EXPECT_EQ(TimeToAmPmText(EncodeDate(2001, 2, 3) + EncodeTime(c.h, c.m, c.s, 0)), c.text);
    }
    EXPECT_EQ(TimeToAmPmText(std::nan("")), "00:00:00am");
}

TEST(DateTexts, DosValues) {
    const std::int32_t v = Dos(2005, 7, 4, 13, 5, 8);
    EXPECT_EQ(DosDateToIsoText(v), "2005-07-04");
    EXPECT_EQ(DosDateToText(v), "07/04/2005");
    EXPECT_EQ(DosDateToTimeText(v), "01:05:08pm");

    // 13 fits the four bits of the month but is no date, and the three forms fall back
    // differently: day zero, the unknown text, and a time without am or pm.
    const std::int32_t month13 = Dos(2005, 13, 4, 1, 0, 0);
    EXPECT_EQ(DosDateToIsoText(month13), "1899-12-30");
    EXPECT_EQ(DosDateToText(month13), kUnknown);
    EXPECT_EQ(DosDateToTimeText(month13), "00:00:00");
    EXPECT_EQ(DosDateToText(-1), kUnknown);
    // -1 is tested ahead of the conversion, so it gives the unknown text and not the 00:00:00 of
    // other bad values.
    EXPECT_EQ(DosDateToTimeText(-1), kUnknown);
}

TEST(DateTexts, MissingFileReadsAsDayZero) {
    // A date that cannot be converted is replaced by 0, which reads as 30 December 1899 at
    // midnight.
    EXPECT_EQ(FileDateText("/no/such/file.jpg", true), "12/30/1899");
    EXPECT_EQ(FileModifiedTimeText("/no/such/file.jpg"), "00:00:00am");
}

TEST(Timing, TickDifferenceAcrossTheWrap) {
    EXPECT_EQ(TickDiff(100, 250), 150u);
    EXPECT_EQ(TickDiff(0xFFFFFFFAu, 5), 10u);
}

TEST(Timing, WaitsAreCutIntoFortyMillisecondSlices) {
    // Two whole slices of 40, then the remainder 100 % 40 = 20.
    EXPECT_EQ(DelaySlices(100), (std::vector<int>{40, 40, 20}));
    EXPECT_EQ(DelaySlices(40), (std::vector<int>{40}));
    EXPECT_EQ(DelaySlices(7), (std::vector<int>{7}));
    // An exact multiple above 40 ends with a slice of 0. The wait does not sleep for it but still
    // serves events once more.
    EXPECT_EQ(DelaySlices(80), (std::vector<int>{40, 40, 0}));
}

TEST(Timing, AWaitKeepsTheEventLoopTurning) {
    bool fired = false;
    // A timer of 0 ms fires when events are processed, which the wait does after its slices of 40
    // and 10. Without an application object it would just sleep and fired would stay false.
    QTimer::singleShot(0, [&] { fired = true; });
    DelayWithMessages(50);
    EXPECT_TRUE(fired);
}

TEST(Timing, TimeStampDigitsAreTheLastDigitsOfTheMillisecondCount) {
    const std::string four = TimeStampDigits(4);
    // Shortly after midnight the count is shorter than four digits: 250 ms past gives "250", with
    // no padding.
    EXPECT_LE(four.size(), 4u);
    for (char c : four) EXPECT_TRUE(c >= '0' && c <= '9');
    EXPECT_EQ(TimeStampDigits(0), "");
}

TEST(NumberTexts, Padding) {
    struct Case {
        std::int64_t value;
        int width;
        const char* zero;
        const char* left;
        const char* right;
    };
    // Padding never cuts a number that is too long. For 5 at width 30, 29 characters are missing,
    // but the caps of 17 and 20 leave texts of 18 and 21 characters.
    const Case cases[] = {
        {7, 3, "007", "  7", "7  "},
        {12345, 3, "12345", "12345", "12345"},
        {0, 1, "0", "0", "0"},
        {5, 30, "000000000000000005", "                    5",
         "5                    "},  // 17 zeros, 20 blanks at most
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(IntToTextZeroPad(c.value, c.width), c.zero);
        EXPECT_EQ(IntToTextSpacePad(c.value, c.width, true), c.left);
        EXPECT_EQ(IntToTextSpacePad(c.value, c.width, false), c.right);
    }
    EXPECT_EQ(IntToTwoDigits(4), "04");
    EXPECT_EQ(IntToTwoDigits(123), "123");
}

TEST(NumberTexts, Thousands) {
    struct Case {
        std::int64_t value;
        const char* text;
    };
    // A comma goes in where the digits still to come are a multiple of three. The sign is added
    // after grouping, so it is not counted as a digit.
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1234567, "1,234,567"},
        {4294967296LL, "4,294,967,296"},
        {-1234, "-1,234"},
        {INT64_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases) EXPECT_EQ(IntToTextThousands(c.value), c.text);
}

TEST(NumberTexts, TextToIntFollowsValRules) {
    struct Case {
        const char* text;
        std::int64_t value;
    };
    // The sign comes before the $ or 0x prefix, so -$10 is -16. Texts without a digit give 0, and
    // so does the 20-digit number, which overflows 64 bits.
    const Case cases[] = {
        {"42", 42},    {"  -17", -17},
        {"+8", 8},     {"$1F", 31},
        {"0x1f", 31},  {"-$10", -16},
        {"", 0},       {"abc", 0},
        {"  ", 0},     {"-", 0},
        {"12abc", 12}, {"-12abc", 12},  // stopped at a stray character: digits so far, no sign
        {"7 ", 7},     {"99999999999999999999", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextToInt(c.text), c.value);
    }
}

TEST(NumberTexts, SmallForms) {
    // Room for the longest result, 11 characters with the sign, and the closing zero.
    char buffer[12];
    EXPECT_STREQ(IntToPChar(-2147483647 - 1, buffer), "-2147483648");
    EXPECT_EQ(BoolToText(true), "TRUE");
    EXPECT_EQ(BoolToText(false), "FALSE");
    struct Case {
        const char* text;
        int value;
    };
    // A character outside 0-9 and A-F counts as -1, and small letters are outside. G0 is therefore
    // -1 * 16 + 0 = -16.
    const Case cases[] = {{"FF", 255}, {"0A", 10}, {"7", 7}, {"", 0}, {"G0", -16}, {"a0", -16}};
    for (const auto& c : cases) EXPECT_EQ(HexPairToInt(c.text), c.value) << c.text;
}

TEST(StringTexts, ProperCase) {
    struct Case {
        const char* in;
        const char* out;
    };
    // In o'neil the apostrophe is an opener and the n has a letter after it, so it is raised. In
    // don't the t ends the text and stays small.
    const Case cases[] = {
        {"o'neil (the ARTIST)", "O'Neil (The Artist)"},
        {"don't", "Don't"},
        {"HELLO world", "Hello World"},
        {"x'", "X'"},
        {"[a]", "[a]"},  // after an opener only a letter followed by a letter is upper-cased
        {"[ab]", "[Ab]"},
        {"(1st)", "(1St)"},  // a letter after a digit starts a word
        {"élodie DURAND", "Élodie Durand"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ProperCase(c.in), c.out) << c.in;
    // A text that is not UTF-8 keeps every byte; only ASCII letters change.
    EXPECT_EQ(ProperCase("ab\xff"
                         "cd"),
              "Ab\xff"
              "Cd");
}

TEST(StringTexts, TrimAndSlashes) {
    // Blanks alone are trimmed, so the tab stays and becomes the last character.
    EXPECT_EQ(TrimSpaces("  a b\t "), "a b\t");
    EXPECT_EQ(TrimSpaces("   "), "");
    EXPECT_EQ(SpaceAroundSlashes("a/b\\c"), "a / b \\ c");
    // A slash at either end gets no blank on its outer side, and a blank already there is not
    // doubled.
    EXPECT_EQ(SpaceAroundSlashes("/x/"), "/ x /");
    EXPECT_EQ(SpaceAroundSlashes("a /b"), "a / b");
    char buffer[] = "abc-xyz";
    // The length counts the hyphen too, so five characters reach as far as the x.
    UpperCaseBuffer(buffer, 5);
    EXPECT_STREQ(buffer, "ABC-Xyz");
}

TEST(PathTexts, TrailingSlashesAndTurns) {
    // An empty path stays empty; adding a slash would turn it into the root folder.
    EXPECT_EQ(IncludeTrailingSlash(""), "");
    EXPECT_EQ(IncludeTrailingSlash("/photos"), "/photos/");
    EXPECT_EQ(IncludeTrailingSlash("/photos/"), "/photos/");
    EXPECT_EQ(ExcludeTrailingSlash("/photos/"), "/photos");
    // One slash is taken off, not the whole run.
    EXPECT_EQ(ExcludeTrailingSlash("/photos//"), "/photos/");
    std::string p = "/a/";
    StripTrailingSlash(p);
    EXPECT_EQ(p, "/a");
    EXPECT_EQ(SlashesToBackslashes("C:/x/y"), "C:\\x\\y");
    EXPECT_EQ(BackslashesToSlashes("C:\\x\\y"), "C:/x/y");
}

TEST(Splitting, CommandLineTokens) {
    struct Case {
        const char* line;
        std::vector<std::string> tokens;
    };
    // The last case yields an empty token, so a caller must go by the return value and not by
    // whether the token has text.
    const Case cases[] = {
        {"zarnell /SHOW  \"/photos/my trip\" x", {"zarnell", "/SHOW", "/photos/my trip", "x"}},
        {"a \"open quote runs on", {"a", "open quote runs on"}},
        {"   ", {}},
        {"\"\" b", {"", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> got;
        std::size_t pos = 0;
        std::string token;
        while (NextCommandLineToken(c.line, pos, token)) got.push_back(token);
        EXPECT_EQ(got, c.tokens);
    }
    // A position past the end is normal: after the last token of "abc" it is 3 + 1 = 4. The call
    // must refuse it before it reads the line.
    std::size_t pos = 99;
    std::string token;
    EXPECT_FALSE(NextCommandLineToken("abc", pos, token));
}

TEST(Splitting, CsvFields) {
    struct Case {
        const char* line;
        std::vector<std::string> fields;
    };
    // Inside quotes a comma is text and a doubled quote stands for one. Whatever stands between
    // the closing quote and the next comma is dropped.
    const Case cases[] = {
        {"\"a,b\"\"c\",d", {"a,b\"c", "d"}},
        {"x,,y", {"x", "", "y"}},
        {"\"quoted\" junk ,next", {"quoted", "next"}},
        {"\"never closed, at all", {"never closed, at all"}},
        {"\"\"\"\"", {"\""}},
        {"plain", {"plain"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string line = c.line, field;
        std::vector<std::string> got;
        do {
            NextCsvField(line, field);
            got.push_back(field);
        } while (!line.empty());
        EXPECT_EQ(got, c.fields);
    }
}

TEST(Splitting, WordsAndSeparators) {
    std::string text = "    ab cd", word;
    EXPECT_TRUE(SplitFirstWord(text, word));
    EXPECT_EQ(word, "ab");
    EXPECT_EQ(text, "cd");
    // The last word comes with false, and text keeps it. A loop that runs while the result is true
    // must still handle that word afterwards.
    EXPECT_FALSE(SplitFirstWord(text, word));
    EXPECT_EQ(word, "cd");

    // A comma, a tab and a blank in a row count as one gap, so no empty words arise between them.
    text = "one,\t two";
    EXPECT_TRUE(SplitFirstWord(text, word));
    EXPECT_EQ(word, "one");
    EXPECT_EQ(text, "two");

    text = "  \t";
    EXPECT_FALSE(SplitFirstWord(text, word));
    EXPECT_EQ(word, "");

    std::string rest = "k=v=w", head;
    SplitAtChar(rest, '=', head);
    EXPECT_EQ(head, "k");
    // The cut is at the first match, so later ones stay in the rest.
    EXPECT_EQ(rest, "v=w");
    rest = "none";
    SplitAtComma(rest, head);
    EXPECT_EQ(head, "none");
    EXPECT_EQ(rest, "");
}

// One pixel per character, so the widths can be checked by eye.
int OnePixelEach(const std::string& s) {
    int n = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so ä is one pixel
    // wide.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

TEST(WidthFitting, ShortenKeepsTheFirstThreeCharacters) {
    std::string out;
    // Characters after the third are dropped one at a time. The first cut gives 3 + 2 + 6 = 11
    // characters, more than the original 10, and the fourth gives 3 + 2 + 3 = 8, which fits.
    ShortenTextToWidth("abcdefghij", 8, OnePixelEach, out);
    EXPECT_EQ(out, "abc..hij");
    ShortenTextToWidth("abcdefghij", 20, OnePixelEach, out);
    EXPECT_EQ(out, "abcdefghij");
    // Shortening stops at five characters, so the result can still be wider than asked.
    ShortenTextToWidth("abcdefghij", 1, OnePixelEach, out);
    EXPECT_EQ(out, "abc..");
    ShortenTextToWidth("äöüßéèê", 6, OnePixelEach, out);  // characters, not bytes
    EXPECT_EQ(out, "äöü..ê");
}

TEST(WidthFitting, FitCutsTheMiddle) {
    struct Case {
        const char* text;
        int width;
        std::size_t length;
        const char* out;
    };
    // Head and tail start at half the text each. For width 7 the cuts of abcdefgh have 4+4, 4+3,
    // 3+3 and 3+2 characters around the two dots, and 3 + 2 + 2 = 7 fits.
    const Case cases[] = {
        {"abcdefgh", 100, 100, "abcdefgh"},
        {"abcdefgh", 8, 8, "abcdefgh"},
        {"abcdefgh", 7, 100, "abc..gh"},
        {"abcdefghij", 100, 9, "abcd..hij"},  // the tail shrinks first, then the head
        {"abcdefgh", 1, 100, "ab..gh"},       // the shortest form
        {"/home/me/Pictures/2019/Summer/IMG_0001.JPG", 20, 100, "/home/me/.._0001.JPG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string out;
        FitTextToWidthAndLength(c.width, c.length, c.text, OnePixelEach, out);
        EXPECT_EQ(out, c.out);
    }
    std::string out;
    // This form sets no limit on the length, so width 9 alone leads to the same cut as length 9
    // did above.
    FitTextToWidth(9, "abcdefghij", OnePixelEach, out);
    EXPECT_EQ(out, "abcd..hij");
}

}  // namespace
}  // namespace core
