// change_entries_test.cpp — change entries and the field codec, with names Linux allows.
#include "core/base/change_entries.h"
#include "core/base/field_escape.h"

#include <gtest/gtest.h>

namespace core {
namespace {

// The names cover the escape character itself, text that already looks like a code, the entry
// separator, line breaks, an empty name and UTF-8 bytes. "/photos/literal%2A.jpg" survives only
// because "%" is escaped too; otherwise reading it back would give "literal*.jpg".
TEST(FieldEscape, RoundTripsAwkwardNames) {
    const char* names[] = {
        "/photos/a.jpg",
        "/photos/star*name.jpg",
        "/photos/100%.jpg",
        "/photos/literal%2A.jpg",
        "/photos/%25%",
        "/photos/line\nbreak.jpg",
        "/photos/cr\rhere",
        "/photos/***",
        "%",
        "",
        "/фото/été 2019/ü*ß.jpg",
    };
    for (const char* n : names) {
        SCOPED_TRACE(n);
        const std::string escaped = EscapeField(n);
        // An escaped field must be free of "*", which separates the fields of a change entry, and
        // of newlines, so that an entry stays on one line.
        EXPECT_EQ(escaped.find('*'), std::string::npos);
        EXPECT_EQ(escaped.find('\n'), std::string::npos);
        EXPECT_EQ(UnescapeField(escaped), n);
    }
    EXPECT_EQ(EscapeField("a*b%c"), "a%2Ab%25c");
}

TEST(FieldEscape, TextsWithoutCodesReadUnchanged) {
    EXPECT_EQ(UnescapeField("/photos/plain name.jpg"), "/photos/plain name.jpg");
    // A code needs two hex digits after the "%": "% s" and "%zz" have none, and "%2" ends one
    // digit short, so all three stay as text.
    EXPECT_EQ(UnescapeField("100% sure %zz %2"), "100% sure %zz %2");  // stray "%" stays
    // Hex digits are read in either case, although EscapeField writes capitals.
    EXPECT_EQ(UnescapeField("%2a%0d%0A"), "*\r\n");
}

TEST(ChangeEntries, TextForms) {
    // Starting with text in the string shows that the entry is replaced, not appended to.
    std::string entry = "untouched";
    MakeChangeEntry("/p/a.jpg", "/p/b.jpg", 0, entry);
    EXPECT_EQ(entry, "*R*/p/a.jpg*/p/b.jpg");
    MakeChangeEntry("/p/a.jpg", "/q/a.jpg", 1, entry);
    EXPECT_EQ(entry, "*C*/p/a.jpg*/q/a.jpg");
    // Kind 2 drops the caller's second path and writes "?" instead, so the entry still has both
    // separators and parses like the other kinds.
    MakeChangeEntry("/p/a.jpg", "ignored", 2, entry);
    EXPECT_EQ(entry, "*D*/p/a.jpg*?");
    MakeChangeEntry("/p/a.jpg", "/p/b.jpg", 3, entry);
    EXPECT_EQ(entry, "*D*/p/a.jpg*?");  // an unknown kind leaves the entry alone

    std::string first, second;
    int kind = -1;
    ParseChangeEntry("*D*/p/a.jpg*?", first, second, kind);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(first, "/p/a.jpg");
    EXPECT_EQ(second, "?");
}

TEST(ChangeEntries, HeadsAndMissingSeparators) {
    struct Case {
        const char* entry;
        int kind;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"*R*/a*/b", 0, "/a", "/b"},
        {"*C*/a*/b", 1, "/a", "/b"},
        {"*X*/a*/b", 1, "/a", "/b"},  // unknown head: a copy
        {"*R*/only-one-path", 0, "", ""},
        {"", 1, "", ""},
        {"*R", 1, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // Both strings start non-empty, so the cases that expect "" prove that the parser clears
        // them.
        std::string first = "x", second = "y";
        int kind = -1;
        ParseChangeEntry(c.entry, first, second, kind);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
    }
}

TEST(ChangeEntries, RoundTripsPathsWithSeparatorsInThem) {
    struct Case {
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"/p/a*b.jpg", "/p/c*d*.jpg"},     {"/p/%2A.jpg", "/p/%25.jpg"}, {"/p/x%", "/p/*"},
        {"/p/new\nline.jpg", "/p/ok.jpg"}, {"/p/?", "/p/?*?"},
    };
    // Kind 2 is left out because it stores "?" for the second path, which could not come back.
    for (int kind = 0; kind <= 1; ++kind) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.first);
            std::string entry, first, second;
            int parsed = -1;
            MakeChangeEntry(c.first, c.second, kind, entry);
            EXPECT_EQ(entry.find('\n'), std::string::npos);
            ParseChangeEntry(entry, first, second, parsed);
            EXPECT_EQ(parsed, kind);
            EXPECT_EQ(first, c.first);
            EXPECT_EQ(second, c.second);

            std::string stamped;
            AddTimeStampPrefix(entry, stamped);
            std::int32_t dos = -1;
            EXPECT_TRUE(ParseStampedChangeEntry(stamped, dos, first, second));
            // The parser reports -1 for no stamp and 0 for an invalid one, so a positive value
            // shows that the stamp was found and read.
            EXPECT_GT(dos, 0);
            EXPECT_EQ(first, c.first);
            EXPECT_EQ(second, c.second);
        }
    }
}

TEST(ChangeEntries, Stamps) {
    EXPECT_EQ(ChangeEntryStamp(2008, 3, 7, 14, 5, 9), "<2008,3,7,14,5,9>");

    std::int32_t dos = 0;
    std::string first, second;
    EXPECT_TRUE(ParseStampedChangeEntry("*D*/p/a.jpg*?", dos, first, second));
    EXPECT_EQ(dos, -1);

    // A DOS date packs the years since 1980, month, day, hour, minute and half seconds: 2008
    // becomes 28, and second 9 becomes 9 / 2 = 4.
    const std::uint32_t expected = (28u << 25) | (3u << 21) | (7u << 16) | (14u << 11) | (5u << 5) | 4u;
    EXPECT_TRUE(ParseStampedChangeEntry("<2008,3,7,14,5,9>*R*/a.jpg*/b.jpg", dos, first, second));
    EXPECT_EQ(static_cast<std::uint32_t>(dos), expected);
    EXPECT_EQ(first, "/a.jpg");
    EXPECT_EQ(second, "/b.jpg");

    struct Bad {
        const char* line;
    };
    // Each stamp breaks one limit of the date: month 13, a year before 1980, the year 2100, 30
    // February, and day 0.
    const Bad bad[] = {
        {"<2008,13,7,14,5,9>*R*/a*/b"},  // month 13
        {"<1979,12,31,23,59,59>*R*/a*/b"}, {"<2100,1,1,0,0,0>*R*/a*/b"},
        {"<2008,2,30,0,0,0>*R*/a*/b"},     {"<2008,3>*R*/a*/b"},  // missing numbers count as 0: day 0
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.line);
        // A bad stamp costs only the date: the call still succeeds and the paths are filled in.
        EXPECT_TRUE(ParseStampedChangeEntry(b.line, dos, first, second));
        EXPECT_EQ(dos, 0);
        EXPECT_EQ(first, "/a");
    }
    // A valid stamp does not help an entry that lacks the second separator; the whole line is
    // refused.
    EXPECT_FALSE(ParseStampedChangeEntry("<2008,3,7,14,5,9>*R*/a", dos, first, second));
}

}  // namespace
}  // namespace core
