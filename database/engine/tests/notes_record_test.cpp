// notes_record_test.cpp — the record's bytes, keys, the key order and the search over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/base/record_checksum.h"
#include "database/engine/notes_database.h"
#include "database/engine/notes_record.h"
#include "platform/vcl/base/sysutils.h"

using namespace database;

namespace {

// Reads four bytes with the lowest address as the least significant, so the result does not depend
// on the host's byte order. The top byte is widened to unsigned before its shift, because shifting
// a promoted int of 0x80 or more by 24 would reach the sign bit.
std::uint32_t U32At(const TNotesRecord& r, std::size_t at) {
    return r.Bytes[at] | r.Bytes[at + 1] << 8 | r.Bytes[at + 2] << 16 |
           static_cast<std::uint32_t>(r.Bytes[at + 3]) << 24;
}

TEST(NotesRecord, FieldsSitAtTheirOffsetsLittleEndian) {
    TNotesRecord r;
    r.SetFileName("/photos/a.jpg");
    r.SetFlags(0x0B);
    r.SetFileSize(0x01020304);
    r.SetFileDate(-2);
    r.SetCategory("Cat");
    r.SetType1("T1");
    r.SetType2("T2");
    r.SetValue1(0x11223344);
    r.SetValue2(-1);
    r.SetKeywords("k");
    r.SetNotes("line\r\nnext");
    r.SetDatePhotoTaken("2005-07-04");
    r.SetFileModifiedDate(0x55667788);
    r.SetResX(640);
    r.SetResY(480);
    TFingerPrint fp;
    for (std::size_t i = 0; i < fp.Data.size(); ++i) fp.Data[i] = static_cast<std::uint8_t>(i);
    // Each fingerprint byte holds its own index, so a shifted or shortened copy shows up: the
    // block starts at 832 with value 0 and must end at 832 + 191 = 1023 with value 191.
    SetNotesFingerprint(r, fp);

    // The file name is stored from byte 0 without a length byte and ends at a zero. The short
    // texts further down carry their length in the first byte instead.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.Bytes.data()), 13), "/photos/a.jpg");
    EXPECT_EQ(r.Bytes[13], 0);
    EXPECT_EQ(r.Bytes[305], 0x0B);
    EXPECT_EQ(U32At(r, 306), 0x01020304u);
    EXPECT_EQ(r.Bytes[306], 0x04);
    EXPECT_EQ(U32At(r, 310), 0xFFFFFFFEu);
    // A length byte precedes the text, so the category takes 1 + 25 bytes, 318 to 343, and the
    // next field starts at 344. In the same way 344 + 1 + 15 = 360 is where the second type
    // starts.
    EXPECT_EQ(r.Bytes[318], 3);
    EXPECT_EQ(r.Bytes[319], 'C');
    EXPECT_EQ(r.Bytes[344], 2);
    EXPECT_EQ(r.Bytes[360], 2);
    EXPECT_EQ(U32At(r, 376), 0x11223344u);
    EXPECT_EQ(U32At(r, 380), 0xFFFFFFFFu);
    EXPECT_EQ(r.Bytes[384], 1);
    EXPECT_EQ(r.Bytes[513], 10);
    // The notes have their length at 513 and their text from 514, so the carriage return after
    // "line" lands on 514 + 4 = 518. Line breaks are stored as given.
    EXPECT_EQ(r.Bytes[518], '\r');
    EXPECT_EQ(r.Bytes[714], 10);
    EXPECT_EQ(r.Bytes[715], '2');
    EXPECT_EQ(U32At(r, 816), 0x55667788u);
    EXPECT_EQ(U32At(r, 824), 640u);
    EXPECT_EQ(U32At(r, 828), 480u);
    EXPECT_EQ(r.Bytes[832], 0);
    EXPECT_EQ(r.Bytes[1023], 191);
    // Reserved bytes stay zero.
    for (std::size_t i : {301u, 304u, 725u, 810u, 811u, 815u, 820u, 823u}) EXPECT_EQ(r.Bytes[i], 0) << i;

    EXPECT_EQ(r.FileName(), "/photos/a.jpg");
    EXPECT_EQ(r.Notes(), "line\r\nnext");
    EXPECT_EQ(r.Value2(), -1);
    TFingerPrint back;
    GetNotesFingerprint(r, back);
    EXPECT_EQ(back, fp);

    // Clearing the fingerprint block also resets the resolution but leaves the photo date.
    // Clearing the user fields empties the category and keeps the flags and file size.
    ClearNotesFingerprintBlock(r);
    EXPECT_EQ(r.ResX(), 0);
    EXPECT_EQ(r.Bytes[1023], 0);
    EXPECT_EQ(r.DatePhotoTaken(), "2005-07-04");
    ClearNotesUserFields(r);
    EXPECT_EQ(r.Category(), "");
    EXPECT_EQ(r.Flags(), 0x0B);
    EXPECT_EQ(r.FileSize(), 0x01020304u);
}

TEST(NotesRecord, TextsAreCutAtCodePointsAndTheRestZeroed) {
    struct Case {
        std::string text;
        // The room is the field's capacity in bytes without its length byte. It also selects the
        // setter below: 25 means the category, anything else the first type.
        std::size_t room;
        std::string stored;
    };
    const std::string e = "\xC3\xA9";         // é, 2 bytes
    const std::string euro = "\xE2\x82\xAC";  // €, 3 bytes
    // The cases sit on both sides of the limit. 24 + 2 = 26 bytes exceed 25, so the whole é goes
    // and 24 bytes stay; 23 + 2 = 25 just fit. Likewise 13 + 3 = 16 exceed 15, and 12 + 3 = 15
    // fit.
    const Case cases[] = {
        {"short", 25, "short"},
        {std::string(24, 'a') + e, 25, std::string(24, 'a')},  // é would end past the room
        {std::string(23, 'a') + e, 25, std::string(23, 'a') + e},
        {std::string(13, 'a') + euro, 15, std::string(13, 'a')},
        {std::string(12, 'a') + euro, 15, std::string(12, 'a') + euro},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TNotesRecord r;
        // The non-zero fill stands for leftovers of an earlier text. Without it the zero checks
        // below would pass even if the setter never touched the unused tail.
        r.Bytes.fill(0xAA);
        if (c.room == 25) {
            r.SetCategory(c.text);
            EXPECT_EQ(r.Category(), c.stored);
            for (std::size_t i = 318 + 1 + c.stored.size(); i < 344; ++i) EXPECT_EQ(r.Bytes[i], 0) << i;
        } else {
            r.SetType1(c.text);
            EXPECT_EQ(r.Type1(), c.stored);
            for (std::size_t i = 344 + 1 + c.stored.size(); i < 360; ++i) EXPECT_EQ(r.Bytes[i], 0) << i;
        }
    }
    // A damaged length byte reads no further than the field's room.
    TNotesRecord r;
    r.Bytes[344] = 200;
    EXPECT_EQ(r.Type1().size(), 15u);
}

TEST(NotesRecord, KeysKeepTheirCaseAndAreCutTo300Bytes) {
    TNotesRecord r;
    std::string folder;
    // One call fills two outputs: the record receives the full path as its key, and the folder
    // receives everything up to and including the last slash.
    MakeNotesKey(folder, r, "/Photos/Trip/IMG_01.JPG");
    EXPECT_EQ(r.FileName(), "/Photos/Trip/IMG_01.JPG");
    EXPECT_EQ(folder, "/Photos/Trip/");

    const std::string longName = "/" + std::string(298, 'x') + "\xC3\xA9.jpg";  // é straddles byte 300
    MakeNotesKey(folder, r, longName);
    // The slash and 298 letters make 299 bytes, so é would take bytes 299 and 300, and only the
    // first lies inside the 300-byte key. The cut falls back to 299 bytes rather than keep half a
    // character.
    EXPECT_EQ(r.FileName(), "/" + std::string(298, 'x'));
    EXPECT_EQ(r.Bytes[299], 0);
    EXPECT_EQ(r.Bytes[300], 0);

    // A key field that held a longer key is zero-filled behind the new one.
    MakeNotesKey(folder, r, "/b");
    EXPECT_EQ(r.Bytes[2], 0);
    EXPECT_EQ(r.Bytes[200], 0);
    EXPECT_EQ(folder, "/");
}

TEST(NotesRecord, HeaderRecordBytes) {
    const TNotesRecord h = MakeNotesHeaderRecord();
    for (std::size_t i = 0; i < 300; ++i) ASSERT_EQ(h.Bytes[i], 0xFF) << i;
    EXPECT_EQ(h.Bytes[300], 0);
    EXPECT_EQ(h.Bytes[318], 8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(h.Bytes.data() + 319), 8), "VERSION2");
    for (std::size_t i = 327; i < 1024; ++i) ASSERT_EQ(h.Bytes[i], 0) << i;
    // The two zero loops leave out bytes 314 to 317, between the file date and the category. The
    // header's checksum sits there and is not zero; the match below covers it.
    for (std::size_t i = 301; i < 314; ++i) ASSERT_EQ(h.Bytes[i], 0) << i;
    EXPECT_TRUE(NotesChecksumMatches(h));
    EXPECT_TRUE(IsNotesHeaderRecord(h));
    EXPECT_EQ(NotesHeaderVersion(h), "VERSION2");
    TNotesRecord empty;
    // A blank record also reports this version, so the version text alone does not show that a
    // record is the header. IsNotesHeaderRecord is the test for that.
    EXPECT_EQ(NotesHeaderVersion(empty), "VERSION2");
}

TEST(NotesRecord, ChecksumIsTheWeightedSumWithoutItsOwnField) {
    TNotesRecord r;
    r.SetFileName("abc");
    // Each byte is multiplied by its offset plus one: 97 * 1 + 98 * 2 + 99 * 3 = 590. The weight
    // makes swapped bytes change the sum, and a 1 in byte 1023 adds 1024.
    EXPECT_EQ(ComputeNotesChecksum(r), 590u);
    r.SetChecksum(0xDEADBEEF);  // its own bytes do not count
    EXPECT_EQ(ComputeNotesChecksum(r), 590u);
    r.Bytes[1023] = 1;
    EXPECT_EQ(ComputeNotesChecksum(r), 590u + 1024u);
    r.SetChecksum(ComputeNotesChecksum(r));
    EXPECT_TRUE(NotesChecksumMatches(r));
    // Byte 500 was zero, so the flip adds 16 * 501 to the computed sum while the stored one stays
    // as it was.
    r.Bytes[500] ^= 0x10;
    EXPECT_FALSE(NotesChecksumMatches(r));
}

TEST(NotesRecord, FlagTests) {
    struct Case {
        std::uint8_t flags;
        // In the cases below, notes need bits 0x01 and 0x08 together. Flags have content with 0x02
        // or 0x08, whatever 0x01 says, while a record also needs 0x01. That is why 0x08 alone
        // gives different answers in the last two columns.
        bool lacksNotes, flagsLackContent, recordLacksContent;
    };
    const Case cases[] = {
        {0x00, true, true, true},    {0x01, true, true, true},   {0x09, false, false, false},
        {0x08, true, false, true},   {0x03, true, false, false}, {0x02, true, false, true},
        {0x0B, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.flags));
        TNotesRecord r;
        r.SetFlags(c.flags);
        EXPECT_EQ(NotesRecordLacksNotes(r), c.lacksNotes);
        EXPECT_EQ(NotesFlagsLackContent(c.flags), c.flagsLackContent);
        EXPECT_EQ(NotesRecordLacksContent(r), c.recordLacksContent);
    }
    EXPECT_TRUE(IsCorruptedNotesKey("$CORRUPTED\\\\/photos/a.jpg"));
    // The prefix is matched without regard to case, unlike ordinary keys, but both backslashes
    // after the word are required.
    EXPECT_TRUE(IsCorruptedNotesKey("$corrupted\\\\x"));
    EXPECT_FALSE(IsCorruptedNotesKey("$CORRUPTED\\/x"));
    EXPECT_FALSE(IsCorruptedNotesKey("$CORRUPT"));
}

// The comparison form of a key, built the long way.
std::string FormOf(const std::string& key) {
    const auto last = key.rfind('/');
    std::string out;
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (key[i] == '/' && i != last)
            out += " \\";
        else
            out += key[i];
    }
    return out;
}

// Comparisons are judged by sign alone, since the size of a non-zero result carries no meaning.
int Sign(int v) {
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

TEST(NotesKeyOrder, IsTheFixedOrderOverTheComparisonForm) {
    const std::vector<std::string> keys = {
        "",     "/",   "/a",        "/A",  "/a/b",  "/a/B",         "/a b/c",   "/a/b/c",     "/a/b c",
        "/a_b", "/aB", "/Ab",       "/a[", "/a\\b", "/a/b/c/d.jpg", "/a/b.jpg", "/p/a/b.jpg", "/p \\a/b.jpg",
        "/Z",   "/z",  "/\xC3\xA9", "/e",  "/E",
    };
    for (const auto& a : keys)
        for (const auto& b : keys) {
            SCOPED_TRACE(a + " | " + b);
            int expected = Sign(AnsiCompareStr(FormOf(a), FormOf(b)));
            // Distinct keys can share one form: "/p/a/b.jpg" and "/p \a/b.jpg" both give " \p
            // \a/b.jpg". The raw bytes then decide, so only identical keys compare equal.
            if (expected == 0) expected = Sign(a.compare(b));
            EXPECT_EQ(Sign(CompareNotesKeys(a, b)), expected);
        }
}

TEST(NotesKeyOrder, OnlyIdenticalKeysAreEqualAndTheHeaderSortsLast) {
    // Different paths whose comparison forms coincide still differ.
    EXPECT_NE(CompareNotesKeys("/p/a/b.jpg", "/p \\a/b.jpg"), 0);
    EXPECT_EQ(Sign(CompareNotesKeys("/p/a/b.jpg", "/p \\a/b.jpg")),
              -Sign(CompareNotesKeys("/p \\a/b.jpg", "/p/a/b.jpg")));
    // Case makes a different key, sorted beside its folded twin.
    EXPECT_LT(CompareNotesKeys("/Photos/A.jpg", "/Photos/a.jpg"), 0);
    // By bytes 'B' comes before 'a'. Letters are compared folded first, and case only separates
    // keys that are otherwise the same.
    EXPECT_LT(CompareNotesKeys("/Photos/a.jpg", "/Photos/B.jpg"), 0);
    // A folder's sub-folders come before its own files.
    EXPECT_LT(CompareNotesKeys("/p/sub/x.jpg", "/p/a.jpg"), 0);
    const std::string sentinel(300, '\xFF');
    EXPECT_GT(CompareNotesKeys(sentinel, "/\xFF\xFF"), 0);
    EXPECT_GT(CompareNotesKeys(sentinel, "\xFF\xFF\xFF"), 0);
    // Any key that begins like the header's is taken for it (writes refuse such keys).
    EXPECT_EQ(CompareNotesKeys(sentinel, std::string(299, '\xFF')), 0);
    EXPECT_EQ(CompareNotesKeys(sentinel, sentinel), 0);
}

TEST(NotesKeyOrder, IsATotalOrderOnRandomKeys) {
    // The fixed seed yields the same keys on each run, so a failure can be reproduced.
    std::mt19937 rng(7);
    const char alphabet[] = "/aAbB _\\[";
    std::vector<std::string> keys;
    for (int i = 0; i < 300; ++i) {
        std::string k;
        const int n = 1 + static_cast<int>(rng() % 6);
        // Subtracting one keeps the terminating zero out of the alphabet. Few characters and at
        // most six per key make duplicates likely, which exercises the equal case below.
        for (int j = 0; j < n; ++j) k += alphabet[rng() % (sizeof alphabet - 1)];
        keys.push_back(k);
    }
    std::sort(keys.begin(), keys.end(),
              [](const std::string& a, const std::string& b) { return CompareNotesKeys(a, b) < 0; });
    for (std::size_t i = 1; i < keys.size(); ++i) {
        ASSERT_LE(CompareNotesKeys(keys[i - 1], keys[i]), 0);
        ASSERT_EQ(CompareNotesKeys(keys[i - 1], keys[i]) == 0, keys[i - 1] == keys[i]);
    }
}

// Binary search against a plain walk, for every size up to 2,000 and every insertion point.
TEST(NotesSearch, AgreesWithALinearSearchForEverySizeAndPlace) {
    constexpr int kMax = 2000;
    // Keys with even numbers are stored; odd numbers fall between them.
    std::vector<std::string> all;
    // The range yields 2 * kMax + 2 names, hence kMax + 1 stored keys. The extra one gives the
    // sentinel a slot to occupy at n = kMax.
    for (int i = 0; i <= 2 * kMax + 1; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "/%c%04d", i % 2 ? 'x' : 'X', i);
        all.push_back(name);
    }
    std::sort(all.begin(), all.end(),
              [](const std::string& a, const std::string& b) { return CompareNotesKeys(a, b) < 0; });
    std::vector<std::string> stored, between;
    // After sorting, even places are stored and odd ones are not, so between[q] falls directly
    // behind stored[q] and its insertion place is q + 1.
    for (std::size_t i = 0; i < all.size(); ++i) (i % 2 ? between : stored).push_back(all[i]);
    const std::string sentinel(300, '\xFF');

    // The plain walk over all stored keys, once per sought key. Over the first n keys followed by
    // the header's sentinel it gives the same place when that lies among them, else n.
    struct Walk {
        std::int32_t position;
        bool found;
    };
    const auto walk = [&](std::string_view key) {
        for (std::size_t p = 0; p < stored.size(); ++p) {
            const int c = CompareNotesKeys(stored[p], key);
            // The first stored key not below the sought one marks the place, whether it is a match
            // or the insertion point.
            if (c >= 0) return Walk{static_cast<std::int32_t>(p), c == 0};
        }
        return Walk{static_cast<std::int32_t>(stored.size()), false};
    };
    std::vector<Walk> walkBetween, walkStored;
    for (const auto& k : between) walkBetween.push_back(walk(k));
    for (const auto& k : stored) walkStored.push_back(walk(k));

    // The views point into the stored strings, so that vector must not change while the index is
    // in use.
    std::vector<std::string_view> index(stored.begin(), stored.end());
    for (int n = 0; n <= kMax; ++n) {
        // Only one slot changes per size and is put back at the end of the round, so the index
        // need not be rebuilt for each n.
        const std::string_view saved = index[static_cast<std::size_t>(n)];
        index[static_cast<std::size_t>(n)] = sentinel;  // the index as a database of n records holds it
        // The sentinel counts as an entry, so even an empty database has a count of 1.
        const auto count = static_cast<std::int32_t>(n + 1);
        const auto keyAt = [&](std::int32_t p) { return index[static_cast<std::size_t>(p)]; };
        const auto check = [&](std::string_view key, Walk w) {
            // A place at or past n lies behind the sentinel and cannot be seen at this size. With
            // n = 3, a walk result of 3 or more becomes place 3, not found.
            if (w.position >= n) w = Walk{n, false};
            bool found = false;
            // No valid place is negative, so a search that leaves its output unset fails the
            // comparison. A failing ASSERT here leaves only the lambda, and the loops go on.
            std::int32_t position = -1;
            FindSortedNotesPosition(count, keyAt, key, found, position);
            ASSERT_EQ(found, w.found) << n << " " << key;
            ASSERT_EQ(position, w.position) << n << " " << key;
        };
        for (int q = 0; q <= n; ++q) {
            check(between[static_cast<std::size_t>(q)], walkBetween[static_cast<std::size_t>(q)]);
            // The key at q = n is hidden by the sentinel in this round, so only the first n stored
            // keys are sought as matches.
            if (q < n) check(stored[static_cast<std::size_t>(q)], walkStored[static_cast<std::size_t>(q)]);
        }
        index[static_cast<std::size_t>(n)] = saved;
    }
}

}  // namespace
