// quick_signature_test.cpp — the sampled file signature and the fingerprint reset.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/base/record_checksum.h"
#include "database/tools/quick_signature.h"
#include "database/tools/tests/notes_test_db.h"
#include "tests/harness/fixtures.h"

using namespace database;
using testing_support::TempDir;

namespace {

// Checks which bytes of a file enter its quick signature, and that clearing fingerprints leaves
// the rest of each record alone. Bytes makes predictable content and Expected rebuilds the sample
// buffer by hand, so ComputeQuickFileSignature is compared with an independent choice of offsets.
// The clearing tests fill a scratch database through notes_test, run ClearFingerprintsOf and fetch
// the records again.
std::string Bytes(std::size_t n) {
    std::string s(n, '\0');
    // The pattern repeats only every 251 bytes, so pieces taken 250 or 1,000 bytes apart differ
    // and a wrong offset changes the sum.
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 31 + 7) % 251);
    return s;
}

// The sum of a 1,000-byte buffer holding these pieces of `file` at 0, 250, 500, 750.
std::int32_t Expected(const std::string& file,
                      const std::vector<std::pair<std::size_t, std::size_t>>& pieces) {
    // Starts zeroed because bytes that no piece fills still count, as zeros: a 999-byte file
    // leaves buffer[999] at 0.
    std::array<std::uint8_t, 1000> buffer{};
    std::size_t at = 0;
    for (const auto& [offset, length] : pieces) {
        for (std::size_t i = 0; i < length && offset + i < file.size(); ++i)
            buffer[at + i] = static_cast<std::uint8_t>(file[offset + i]);
        // Advances by the nominal length even if the file ended early, so each later piece keeps
        // its place.
        at += length;
    }
    return static_cast<std::int32_t>(core::WeightedByteSum(buffer.data(), buffer.size()));
}

}  // namespace

TEST(QuickSignature, SamplesAtMostAThousandBytes) {
    TempDir dir;
    struct Case {
        std::size_t size;
        std::vector<std::pair<std::size_t, std::size_t>> pieces;
    };
    // From 1,000 bytes up, the offsets are 0, q, 2q and 3q with q = size / 4 rounded down: 4,003
    // gives 1,000. Below that, the file is one piece.
    const Case cases[] = {
        {0, {}},                                                    // 1,000 zero bytes: 0
        {999, {{0, 999}}},                                          // read whole
        {1000, {{0, 250}, {250, 250}, {500, 250}, {750, 250}}},     // four pieces cover it whole
        {4003, {{0, 250}, {1000, 250}, {2000, 250}, {3000, 250}}},  // q = 1,000
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string content = Bytes(c.size);
        const std::string path = dir.Write("f" + std::to_string(c.size), content);
        std::int32_t less1 = 0, less2 = 0;
        EXPECT_EQ(ComputeQuickFileSignature(path, 0, less1, less2), Expected(content, c.pieces));
        // Mode 0 does not compute the two shorter signatures; -1 marks them as absent.
        EXPECT_EQ(less1, -1);
        EXPECT_EQ(less2, -1);
    }
    std::int32_t a = 0, b = 0;
    // An empty file has a signature, 0, unlike an unreadable one, which gives -1.
    EXPECT_EQ(ComputeQuickFileSignature(dir.Write("empty", ""), 0, a, b), 0);
}

TEST(QuickSignature, ModeOneSamplesTheTwoShorterSizes) {
    TempDir dir;
    const std::string content = Bytes(1001);
    const std::string path = dir.Write("f", content);
    std::int32_t less1 = 0, less2 = 0;
    // Size 1,001 and 1,000 both have q = 250; size 999 is one piece of 999 bytes.
    const std::int32_t whole = Expected(content, {{0, 250}, {250, 250}, {500, 250}, {750, 250}});
    // The pieces end at byte 999, so dropping the last of 1,001 bytes changes nothing and less1
    // equals whole. Dropping two gives 999 bytes, where buffer[999] is 0 instead of 103, so less2
    // differs.
    EXPECT_EQ(ComputeQuickFileSignature(path, 1, less1, less2), whole);
    EXPECT_EQ(less1, whole);
    EXPECT_EQ(less2, Expected(content, {{0, 999}}));
    EXPECT_NE(less2, whole);
}

TEST(QuickSignature, ModeOneGivesTheSampledSignaturesAtEverySize) {
    // Small files are read once whole, larger ones sampled; both must give the sampled values.
    TempDir dir;
    // The smallest size is 2 because size - 2 below is unsigned and would wrap. The sizes around
    // 65,536 also move q: 65,536 gives 16,384 and 65,535 gives 16,383, so the shorter signatures
    // sample other offsets.
    for (const std::size_t size : {2u, 3u, 999u, 1000u, 1002u, 4003u, 65535u, 65536u, 65537u, 200001u}) {
        SCOPED_TRACE(size);
        const std::string content = Bytes(size);
        const std::string path = dir.Write("m" + std::to_string(size), content);
        std::int32_t less1 = 0, less2 = 0, unused1 = 0, unused2 = 0;
        const std::int32_t whole = ComputeQuickFileSignature(path, 1, less1, less2);
        EXPECT_EQ(whole, ComputeQuickFileSignature(path, 0, unused1, unused2));
        // Files that really are one and two bytes shorter, signed in mode 0, serve as the
        // reference for less1 and less2.
        const std::string p1 = dir.Write("m1_" + std::to_string(size), content.substr(0, size - 1));
        const std::string p2 = dir.Write("m2_" + std::to_string(size), content.substr(0, size - 2));
        EXPECT_EQ(less1, ComputeQuickFileSignature(p1, 0, unused1, unused2));
        EXPECT_EQ(less2, ComputeQuickFileSignature(p2, 0, unused1, unused2));
    }
}

TEST(QuickSignature, UnreadableFilesHaveNone) {
    TempDir dir;
    for (int mode : {0, 1}) {
        std::int32_t less1 = 0, less2 = 0;
        EXPECT_EQ(ComputeQuickFileSignature(dir / "missing.jpg", mode, less1, less2), -1);
        EXPECT_EQ(ComputeQuickFileSignature(dir.MakeDir("folder"), mode, less1, less2), -1);
        EXPECT_EQ(less1, -1);
    }
}

TEST(ClearFingerprints, ClearsEveryIndexedRecordKeepingSizeAndDate) {
    TempDir dir;
    notes_test::TestDb t(dir / "QX_Database");
    ASSERT_EQ(t.result, kNotesOk);
    for (const char* name : {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"})
        ASSERT_EQ(notes_test::Store(t.db, notes_test::MakeRecord(name, "n")), kNotesOk);
    std::uint16_t result = 0;
    std::string text;
    DeleteNotesRecordOfFile(t.db, "/p/b.jpg", result, text);
    ASSERT_EQ(result, kNotesOk);

    std::vector<std::int32_t> calls;
    const auto cleared = ClearFingerprintsOf(
        t.db, [&](void*, const std::string&, std::int32_t percent) { calls.push_back(percent); }, nullptr);
    // The count is 3 although b was deleted: a deleted record is still indexed, and it is cleared
    // too.
    EXPECT_EQ(cleared, 3);
    // Negative values are not percentages: -1 reports the start and -2 the end. Three records
    // bring no report in between.
    EXPECT_EQ(calls, (std::vector<std::int32_t>{-1, -2}));
    for (const char* name : {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"}) {
        SCOPED_TRACE(name);
        const TNotesRecord r = notes_test::Fetch(t.db, name, result);
        ASSERT_EQ(result, kNotesOk);
        EXPECT_FALSE(r.Flags() & kNotesHasFingerprint);
        EXPECT_EQ(r.ResX(), 0);
        // Picture size and modified date go together with the fingerprint, while FileSize and
        // FileDate stay.
        EXPECT_EQ(r.FileModifiedDate(), 0);
        TFingerPrint fp;
        GetNotesFingerprint(r, fp);
        EXPECT_EQ(fp, TFingerPrint{});
        EXPECT_EQ(r.Notes(), "n");
        EXPECT_EQ(r.FileSize(), 1000u);
        EXPECT_EQ(r.FileDate(), 0x12345678);
        // Clearing rewrites the record but must not bring a deleted one back to life.
        EXPECT_EQ(static_cast<bool>(r.Flags() & kNotesLive), std::string(name) != "/p/b.jpg");
    }
}

TEST(ClearFingerprints, EmptyDatabaseOnlyReportsStartAndEnd) {
    TempDir dir;
    notes_test::TestDb t(dir / "QX_Database");
    std::vector<std::int32_t> calls;
    EXPECT_EQ(ClearFingerprintsOf(
                  t.db, [&](void*, const std::string&, std::int32_t percent) { calls.push_back(percent); },
                  nullptr),
              0);
    // Start and end are reported even with nothing to do, so a caller can rely on the pair.
    EXPECT_EQ(calls, (std::vector<std::int32_t>{-1, -2}));
}

TEST(ClearFingerprints, StopsAtADamagedRecord) {
    TempDir dir;
    const std::string base = dir / "QX_Database";
    {
        // The inner scope closes the database before its file is edited, and the changed bytes are
        // then read by a fresh open.
        notes_test::TestDb t(base);
        for (const char* name : {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"})
            ASSERT_EQ(notes_test::Store(t.db, notes_test::MakeRecord(name, "n")), kNotesOk);
    }
    // Record 2 ("/p/b.jpg", the second in index order) loses a byte of its notes.
    auto bytes = testing_support::ReadBytes(base + ".NAM");
    // Record n starts at n * kNotesRecordSize. Flipping one bit changes the notes while the file
    // length and the index stay as they were.
    bytes[2 * kNotesRecordSize + kNotesNotesOffset + 1] ^= 0x20;
    testing_support::WriteBytes(base + ".NAM", bytes);

    notes_test::TestDb t(base);
    // The progress callback may be empty. Only a is cleared: the run stops at b, so c keeps its
    // fingerprint.
    EXPECT_EQ(ClearFingerprintsOf(t.db, {}, nullptr), 1);
    std::uint16_t result = 0;
    EXPECT_FALSE(notes_test::Fetch(t.db, "/p/a.jpg", result).Flags() & kNotesHasFingerprint);
    EXPECT_TRUE(notes_test::Fetch(t.db, "/p/c.jpg", result).Flags() & kNotesHasFingerprint);
}
