// sysutils_tests.cpp — number texts, Format, rounding and text helpers, in any locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "platform/vcl/base/sysutils.h"

namespace {

// Number texts must not follow the process locale: switch to one with a decimal comma when present.
class CommaLocale : public ::testing::Test {
protected:
    void SetUp() override {
        // The text setlocale returns may be overwritten by the next call, so it is copied into a
        // string before the loop changes the locale.
        saved_ = std::setlocale(LC_ALL, nullptr);
        // The first locale installed wins. C.UTF-8 has a decimal point, so where it is the one
        // taken these tests still run but prove nothing about commas.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "C.UTF-8"})
            if (std::setlocale(LC_ALL, name)) break;
    }
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

private:
    std::string saved_;
};

TEST(Round, HalfToEven) {
    struct Case {
        double in;
        std::int64_t out;
    };
    // The halves are exact in binary, so they are true ties: 2.5 goes down to 2 and 3.5 up to 4.
    // The neighbours 2.4999999 and 2.5000001 are no ties and go to the nearest. 1e15 + 0.5 is
    // still exact in a double and lands on the even integer below.
    const Case cases[] = {
        {0.5, 0},   {1.5, 2},   {2.5, 2},       {3.5, 4},       {-0.5, 0},
        {-1.5, -2}, {-2.5, -2}, {2.4999999, 2}, {2.5000001, 3}, {1e15 + 0.5, 1000000000000000LL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Round(c.in), c.out);
    }
    // Trunc cuts toward zero, so -2.7 gives -2, not -3.
    EXPECT_EQ(Trunc(-2.7), -2);
    EXPECT_EQ(Trunc(2.7), 2);
}

TEST(IntegerTexts, ParseByTheClassLibraryRules) {
    struct Case {
        const char* text;
        bool ok;
        std::int32_t value;
    };
    // Blanks are accepted before a number but not after it. Hex digits fill the 32 bits, so
    // $FFFFFFFF is -1 and the first hex value refused is $100000000, while decimal text stops at
    // 2147483647. A sign or a prefix without digits is an error.
    const Case cases[] = {
        {"42", true, 42},
        {"  -17", true, -17},
        {"+5", true, 5},
        {"$1F", true, 31},
        {"0x1F", true, 31},
        {"0X1f", true, 31},
        {"-$10", true, -16},
        {"$FFFFFFFF", true, -1},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"$100000000", false, 0},
        {"", false, 0},
        {" ", false, 0},
        {"12 ", false, 0},
        {"1.5", false, 0},
        {"abc", false, 0},
        {"$", false, 0},
        {"0x", false, 0},
        {"-", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::int32_t v = 0;
        EXPECT_EQ(TryStrToInt(c.text, v), c.ok);
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        }
        // The default -99 is no value in the table, so a refused text cannot pass for a parsed
        // one.
        EXPECT_EQ(StrToIntDef(c.text, -99), c.ok ? c.value : -99);
    }
    EXPECT_THROW(StrToInt("x1"), EConvertError);
    try {
        StrToInt("x1");
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'x1' is not a valid integer value");
    }
    EXPECT_EQ(StrToInt64Def("9223372036854775807", 0), INT64_MAX);
    // One above the largest 64-bit value overflows and yields the default instead of wrapping.
    EXPECT_EQ(StrToInt64Def("9223372036854775808", 7), 7);
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    // The digit count is a minimum and cuts nothing off. A negative value shows the full width of
    // its argument type: 8 digits for 32 bits, 16 for 64.
    EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
    EXPECT_EQ(IntToHex(static_cast<std::int64_t>(-1), 2), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(IntToStr(static_cast<std::int64_t>(-1234567890123LL)), "-1234567890123");
}

TEST_F(CommaLocale, FloatToStrGeneralForm) {
    struct Case {
        double in;
        const char* out;
    };
    // Texts carry at most 15 significant digits, so 2/3 ends in a rounded 7. 123456789012345 has
    // 15 digits before the point and stays plain, while 1e15 needs 16 and turns to the exponent
    // form. On the small side 0.0001 is still plain and 0.00001 is not.
    const Case cases[] = {
        {0, "0"},
        {1.5, "1.5"},
        {-2.25, "-2.25"},
        {0.1, "0.1"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {100, "100"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {1e20, "1E20"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {1.5e-6, "1.5E-6"},
        {0.000012345, "1.2345E-5"},
        {2.2, "2.2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(FloatToStr(c.in), c.out);
        // The parsed value is not compared: 15 digits need not give back the same double, as with
        // 1/3.
        double back = 0;
        EXPECT_TRUE(TryStrToFloat(c.out, back));
    }
    EXPECT_EQ(FloatToStr(INFINITY), "INF");
    EXPECT_EQ(FloatToStr(-INFINITY), "-INF");
    EXPECT_EQ(FloatToStr(NAN), "NAN");
    // Blanks on both sides are accepted here, unlike the integer texts, which refuse a trailing
    // one.
    EXPECT_DOUBLE_EQ(StrToFloat(" 2.5 "), 2.5);
    EXPECT_DOUBLE_EQ(StrToFloat("1E-3"), 0.001);
    // The comma is refused even while the process locale may use it as its decimal sign.
    EXPECT_THROW(StrToFloat("2,5"), EConvertError);
    EXPECT_THROW(StrToFloat("inf"), EConvertError);
    EXPECT_EQ(StrToFloatDef("", 7.5), 7.5);
}

TEST_F(CommaLocale, FormatPatterns) {
    struct Case {
        std::string got;
        const char* expected;
    };
    // The precision changes its meaning with the letter: least digits for d and x (7 with .3 is
    // 007), decimals for f and n (two when not given), significant digits for e (.3 gives
    // 1.23E-004), and a longest length for s. A star takes the width from the arguments, and "1:"
    // picks an argument by its index from 0. An integer is accepted where f wants a float.
    const Case cases[] = {
        {Format("%d", 42), "42"},
        {Format("%5d|%-5d|", 42, 42), "   42|42   |"},
        {Format("%.3d", 7), "007"},
        {Format("%d", -7), "-7"},
        {Format("%x", 255), "FF"},
        {Format("%.4x", 255), "00FF"},
        {Format("%x", -1), "FFFFFFFF"},
        {Format("%f", 4.0), "4.00"},
        {Format("%f", 6.3), "6.30"},
        {Format("%0.1f", 2.25), "2.3"},  // halves away from zero
        {Format("%.0f", 2.5), "3"},
        {Format("%.2f", -0.004), "0.00"},  // no sign on a value shown as zero
        {Format("%n", 1234567.891), "1,234,567.89"},
        {Format("%.0n", 999.0), "999"},
        {Format("%e", 12345.678), "1.23456780000000E+004"},
        {Format("%.3e", 0.00012345), "1.23E-004"},
        {Format("%g", 0.5), "0.5"},
        {Format("%s and %s", "this", std::string("that")), "this and that"},
        {Format("%.2s", "abc"), "ab"},
        {Format("%*d", 4, 1), "   1"},
        {Format("%1:s %0:s", "a", "b"), "b a"},
        {Format("100%%"), "100%"},
        {Format("JPEG error #%d", 12), "JPEG error #12"},
        {Format("Unknown picture file extension (.%s)", "lnk"), "Unknown picture file extension (.lnk)"},
        {Format("%f", 3), "3.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.got, c.expected);
    }
    // The reverse is refused: d takes no float and s no integer. A pattern with more items than
    // arguments throws as well.
    EXPECT_THROW(Format("%d", 1.5), EConvertError);
    EXPECT_THROW(Format("%s", 1), EConvertError);
    EXPECT_THROW(Format("%d %d", 1), EConvertError);
}

TEST_F(CommaLocale, FormatFloatPatterns) {
    struct Case {
        const char* format;
        double value;
        const char* out;
    };
    // A 0 forces a digit and a # shows one only when needed, so 0.5 under "#.##" has no leading
    // zero. Semicolons part the formats for positive, negative and zero values; the negative one
    // gets the value without its sign, so -2.5 gives (2.50). Quoted text is copied as it stands.
    const Case cases[] = {
        {"0.00", 1234.5, "1234.50"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"0", 2.5, "3"},
        {"0.#", 1.25, "1.3"},
        {"0.###", 1.5, "1.5"},
        {"000", 7, "007"},
        {"#.##", 0.5, ".5"},
        {"0.0 'MB'", 3.14159, "3.1 MB"},
        {"0.00;(0.00)", -2.5, "(2.50)"},
        {"0.0;-0.0;'zero'", 0, "zero"},
        {"0.00E+00", 12345, "1.23E+04"},
        {"0.0", -0.04, "0.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatFloat(c.format, c.value), c.out);
    }
}

TEST(Texts, TrimCaseAndCompare) {
    EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(TrimLeft("  a "), "a ");
    EXPECT_EQ(TrimRight("  a "), "  a");
    EXPECT_EQ(UpperCase("abc\xC3\xA4"), "ABC\xC3\xA4");      // ASCII only
    EXPECT_EQ(AnsiUpperCase("abc\xC3\xA4"), "ABC\xC3\x84");  // ä → Ä
    EXPECT_EQ(AnsiLowerCase("\xC3\x84X"), "\xC3\xA4x");
    EXPECT_EQ(CompareText("abc", "ABC"), 0);
    EXPECT_TRUE(SameText("Tolvaro.INI", "tolvaro.ini"));
    EXPECT_LT(CompareText("a", "B"), 0);
    // CompareStr goes by bytes: B is 0x42 and a is 0x61, so the capital comes first, the opposite
    // of CompareText above.
    EXPECT_LT(CompareStr("B", "a"), 0);
    // The fixed case-sensitive order: folded first, then bytes.
    EXPECT_LT(AnsiCompareStr("a", "B"), 0);
    // Both fold to the same letter, so the bytes decide, 0x42 before 0x62.
    EXPECT_LT(AnsiCompareStr("B", "b"), 0);
    EXPECT_NE(AnsiCompareStr("abc", "ABC"), 0);
    EXPECT_LT(CompareText("ab", "abc"), 0);
}

TEST(Texts, PosCopyReplaceQuote) {
    // Positions count from 1, which leaves 0 to mean not found; an empty search text is not found
    // either.
    EXPECT_EQ(Pos("lo", "hello"), 4);
    EXPECT_EQ(Pos("x", "hello"), 0);
    EXPECT_EQ(Pos("", "hello"), 0);
    // The search starts at position 4 itself, so the l at 3 is passed over and the result still
    // counts from the start of the text.
    EXPECT_EQ(PosEx("l", "hello", 4), 4);
    EXPECT_EQ(Copy("hello", 2, 3), "ell");
    // A start below 1 is taken as 1 and the count stays whole, giving two characters.
    EXPECT_EQ(Copy("hello", 0, 2), "he");
    EXPECT_EQ(Copy("hello", 4, 100), "lo");
    EXPECT_EQ(Copy("hello", 6, 1), "");
    EXPECT_EQ(Copy("hello", 3), "llo");
    EXPECT_EQ(StringReplace("a.b.c", ".", "/", rfReplaceAll), "a/b/c");
    EXPECT_EQ(StringReplace("a.b.c", ".", "/", 0), "a/b.c");
    EXPECT_EQ(StringReplace("Abc abc", "ABC", "x", rfReplaceAll | rfIgnoreCase), "x x");
    // Replaced text is not searched again, or this call would never end.
    EXPECT_EQ(StringReplace("aaa", "a", "aa", rfReplaceAll), "aaaaaa");
    EXPECT_EQ(QuotedStr("it's"), "'it''s'");
    EXPECT_EQ(AnsiQuotedStr("say \"hi\"", '"'), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(AnsiDequotedStr("\"say \"\"hi\"\"\"", '"'), "say \"hi\"");
    EXPECT_EQ(AnsiDequotedStr("plain", '"'), "plain");
    // Without a closing quote the text comes back unchanged, opening quote included.
    EXPECT_EQ(AnsiDequotedStr("\"open", '"'), "\"open");
}

TEST(FileNames, SlashPaths) {
    struct Case {
        const char* path;
        const char* filePath;
        const char* dir;
        const char* name;
        const char* ext;
    };
    // ExtractFilePath keeps the last slash and ExtractFileDir drops it, except for the root, which
    // stays "/". The extension starts at the last dot of the name, so a dot in a folder name does
    // not count and a name such as .hidden is all extension.
    const Case cases[] = {
        {"/photos/2005/IMG_1.JPG", "/photos/2005/", "/photos/2005", "IMG_1.JPG", ".JPG"},
        {"/photos/archive.d/readme", "/photos/archive.d/", "/photos/archive.d", "readme", ""},
        {"/a.jpg", "/", "/", "a.jpg", ".jpg"},
        {"name.tar.gz", "", "", "name.tar.gz", ".gz"},
        {"/photos/.hidden", "/photos/", "/photos", ".hidden", ".hidden"},
        {"C:\\x.jpg", "", "", "C:\\x.jpg", ".jpg"},  // "\" and ":" are name characters
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ExtractFilePath(c.path), c.filePath);
        EXPECT_EQ(ExtractFileDir(c.path), c.dir);
        EXPECT_EQ(ExtractFileName(c.path), c.name);
        EXPECT_EQ(ExtractFileExt(c.path), c.ext);
    }
    EXPECT_EQ(ChangeFileExt("/p/a.jpg", ".txt"), "/p/a.txt");
    // The dot belongs to the folder, so the new extension is appended rather than replacing "d/a".
    EXPECT_EQ(ChangeFileExt("/p.d/a", ".txt"), "/p.d/a.txt");
    EXPECT_EQ(ChangeFileExt("/p/a.jpg", ""), "/p/a");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/p"), "/p/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/p/"), "/p/");
    EXPECT_EQ(IncludeTrailingPathDelimiter(""), "");  // never the root
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/p/"), "/p");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
    EXPECT_EQ(ExtractFileDrive("/media/cd/x"), "");
}

TEST(DateTexts, FormatDateTimeLetters) {
    const TDateTime t = EncodeDate(2005, 7, 4) + EncodeTime(13, 5, 9, 42);
    struct Case {
        const char* format;
        const char* out;
    };
    // The letter m means months, except after an hour, where it means minutes. An am/pm mark
    // anywhere in the format turns the hours to the 12-hour clock, so 13 shows as 01 even though
    // the mark comes later. Quoted letters are plain text.
    const Case cases[] = {
        {"yyyy-mm-dd", "2005-07-04"},
        {"m/d/yy", "7/4/05"},
        {"hh:nn:ss", "13:05:09"},
        {"h:mm", "13:05"},  // m after h is minutes
        {"hh:mm:ss.zzz", "13:05:09.042"},
        {"ddd, mmm d", "Mon, Jul 4"},
        {"dddd mmmm", "Monday July"},
        {"hh:nn am/pm", "01:05 pm"},
        {"h a/p", "1 p"},
        {"'at' hh\"h\"", "at 13h"},
        {"c", "07/04/2005 13:05:09"},
        {"ddddd", "07/04/2005"},
        {"t", "13:05"},
        {"tt", "13:05:09"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatDateTime(c.format, t), c.out);
    }
    EXPECT_EQ(DateToStr(t), "07/04/2005");
    EXPECT_EQ(TimeToStr(t), "13:05:09");
    // Hour 0 shows as 12 on the 12-hour clock.
    EXPECT_EQ(FormatDateTime("hh:nn am/pm", EncodeTime(0, 30, 0, 0)), "12:30 am");
}

TEST(Environment, VariablesAndTicks) {
    setenv("TOLVARO_TEST_VAR", "v1", 1);
    EXPECT_EQ(GetEnvironmentVariable("TOLVARO_TEST_VAR"), "v1");
    EXPECT_EQ(GetEnvironmentVariable("TOLVARO_TEST_UNSET_VAR"), "");
    const std::uint64_t a = GetTickCount64();
    Sleep(2);
    EXPECT_GE(GetTickCount64(), a + 2);
}

}  // namespace
