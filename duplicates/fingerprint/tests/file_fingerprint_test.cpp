// file_fingerprint_test.cpp — fingerprints made from picture files of 8 x 8 solid blocks, the
// pixel limit and the time guard, the entry written into the notes database (its bytes on disk),
// when a stored entry is reused, and the records that must never be replaced.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/base/drive_guard.h"
#include "core/base/text_helpers.h"
#include "database/engine/notes_database.h"
#include "database/tools/quick_signature.h"
#include "database/tools/tests/notes_test_db.h"
#include "duplicates/fingerprint/file_fingerprint.h"
#include "formats/jpeg/jpeg_image.h"
#include "platform/vcl/base/streams.h"
#include "platform/vcl/graphics/bitmap.h"
#include "tests/harness/fixtures.h"

using namespace duplicates;
using testing_support::TempDir;

namespace {

// The colour of block (row, column): every block its own.
void BlockColour(int r, int c, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) {
    // Red runs from 16 to 226 across the columns, green does the same down the rows, and blue
    // falls from 200 to 11 at the last block, so no cast wraps.
    red = static_cast<std::uint8_t>(16 + 30 * c);
    green = static_cast<std::uint8_t>(16 + 30 * r);
    blue = static_cast<std::uint8_t>(200 - 3 * (r * 8 + c));
}

// Lays the colours out as the fingerprint holds them: 8 rows of 24 bytes, three bytes a cell in
// the order red, green, blue. Block (1, 2) therefore starts at byte 24 + 6 = 30.
TFingerPrint BlockFingerprint() {
    TFingerPrint f;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            BlockColour(r, c, f.Data[24 * r + 3 * c], f.Data[24 * r + 3 * c + 1], f.Data[24 * r + 3 * c + 2]);
    return f;
}

std::unique_ptr<TBitmap> BlockBitmap(int width, int height) {
    auto bitmap = std::make_unique<TBitmap>(width, height, pf24bit);
    TBitmap& b = *bitmap;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = b.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            std::uint8_t red = 0, green = 0, blue = 0;
            // Integer division maps a pixel to its block. At width 400, x = 49 gives 392 / 400 = 0
            // and x = 50 gives 1, so blocks are exactly 50 pixels wide. At width 3 the columns
            // become blocks 0, 2 and 5 and the others do not appear.
            BlockColour(y * 8 / height, x * 8 / width, red, green, blue);
            // A 24-bit scan line stores blue first, the reverse of the order in the fingerprint.
            row[3 * x] = blue;
            row[3 * x + 1] = green;
            row[3 * x + 2] = red;
        }
    }
    return bitmap;
}

std::string WriteBmp(const TempDir& dir, const std::string& name, int width, int height) {
    const std::string path = dir / name;
    BlockBitmap(width, height)->SaveToFile(path);
    return path;
}

std::string WriteJpeg(const TempDir& dir, const std::string& name, int width, int height) {
    const std::string path = dir / name;
    const auto b = BlockBitmap(width, height);
    formats::TJPEGImage jpeg;
    jpeg.Assign(b.get());
    // The highest quality keeps the compression loss small enough for the narrow tolerance the
    // JPEG test allows.
    jpeg.SetCompressionQuality(100);
    // The stream is closed when it goes out of scope on return, so the caller can open the
    // finished file at once.
    TFileStream out(path, fmCreate);
    jpeg.SaveToStream(out);
    return path;
}

// The largest channel difference between two fingerprints.
int MaxDifference(const TFingerPrint& a, const TFingerPrint& b) {
    int most = 0;
    // Both bytes are promoted to int before the subtraction, so the difference can be negative and
    // std::abs sees its true size.
    for (std::size_t i = 0; i < a.Data.size(); ++i) most = std::max(most, std::abs(a.Data[i] - b.Data[i]));
    return most;
}

// Each test gets a fresh folder, a fresh run with empty lists and the initial limit, and its own
// copy of the sources, so replacing the clock in one test does not reach the next.
struct Files : ::testing::Test {
    TempDir dir;
    TFingerprintSources sources = DirectFingerprintSources();
    TFingerprintRun run;
};

TEST_F(Files, BlockPicturesGiveTheirBlockColours) {
    // Square pictures: the 200-pixel fit and the 8 x 8 cells fall on block edges.
    const std::string bmp = WriteBmp(dir, "blocks.bmp", 400, 400);
    const auto fromBmp = MakeFingerprintFromFile(bmp, run, sources);
    ASSERT_TRUE(fromBmp.Made);
    // A bitmap loses nothing and its cells fall on block edges, so the match must be exact here,
    // unlike for the JPEG files below.
    EXPECT_EQ(fromBmp.Fingerprint, BlockFingerprint());
    EXPECT_EQ(fromBmp.Width, 400);
    EXPECT_EQ(fromBmp.Height, 400);
    // A small JPEG takes the scaled load; a large one the cell road at a reduced DCT scale.
    for (const auto& [name, side] : {std::pair{"small.jpg", 800}, std::pair{"large.jpg", 1600}}) {
        SCOPED_TRACE(name);
        const auto made = MakeFingerprintFromFile(WriteJpeg(dir, name, side, side), run, sources);
        ASSERT_TRUE(made.Made);
        // JPEG rounding may move a channel by a step or two; a larger difference would mean that
        // cells were taken from the wrong place or mixed with their neighbours.
        EXPECT_LE(MaxDifference(made.Fingerprint, BlockFingerprint()), 2);
        EXPECT_EQ(made.Width, side);
    }
    EXPECT_TRUE(run.NotLoaded.empty());
}

TEST_F(Files, DamagedPicturesAreListedAsNotLoaded) {
    const std::string jpeg = WriteJpeg(dir, "cut.jpg", 320, 320);
    auto bytes = testing_support::ReadBytes(jpeg);
    // The file still begins like a JPEG, but 300 bytes cannot hold the picture. The other file has
    // a picture's extension with plain text inside, so both kinds of damage go through the same
    // loader.
    bytes.resize(300);
    testing_support::WriteBytes(jpeg, bytes);
    const std::string garbage = dir.Write("garbage.png", "this is no picture at all");
    for (const auto& file : {jpeg, garbage})
        EXPECT_FALSE(MakeFingerprintFromFile(file, run, sources).Made) << file;
    // The failed files are listed by full path in the order they were tried.
    EXPECT_EQ(run.NotLoaded, (std::vector<std::string>{jpeg, garbage}));
}

TEST_F(Files, PixelLimitAndTheTimeGuard) {
    const std::string big = WriteBmp(dir, "big.bmp", 400, 400);
    const std::string bigger = WriteBmp(dir, "bigger.bmp", 400, 401);
    // The picture has 160000 pixels and the limit is 159999, so it is one pixel too large. It goes
    // to TooLarge, not to NotLoaded.
    run.PixelLimit = 400 * 400 - 1;
    EXPECT_FALSE(MakeFingerprintFromFile(big, run, sources).Made);
    EXPECT_EQ(run.TooLarge, std::vector<std::string>{big});

    // One picture that took 50 seconds lowers the limit to 80 % of its pixels.
    run = {};
    // The first reading is 1000 and the next 51000, which makes 50000 ms for the first picture.
    // The repeated values let the second picture see a clock that stands still.
    std::vector<std::uint32_t> ticks = {1000, 51000, 51000, 51000};
    std::size_t next = 0;
    // Once the list is used up the last value is repeated, so the test does not depend on the
    // exact number of readings. The lambda holds references, which is why the new list and the
    // reset position further down take effect without setting it again.
    sources.Ticks = [&] { return ticks[std::min(next++, ticks.size() - 1)]; };
    EXPECT_TRUE(MakeFingerprintFromFile(big, run, sources).Made);
    // 400 x 400 = 160000 pixels, and 80 % of that is 128000. The slow picture itself is still
    // made; the lower limit applies from the next one on.
    EXPECT_EQ(run.PixelLimit, 128000);
    EXPECT_FALSE(MakeFingerprintFromFile(bigger, run, sources).Made);
    // 400 x 401 = 160400 pixels is over the lowered limit. The run was reset before, so this is
    // the only entry in the list.
    EXPECT_EQ(run.TooLarge, std::vector<std::string>{bigger});

    // A tick count that went backwards counts as no time.
    run = {};
    // Plain unsigned subtraction would turn 10 - 60000 into 4294907306 ms, and the guard would
    // lower the limit for a picture that took no such time.
    ticks = {60000, 10};
    next = 0;
    EXPECT_TRUE(MakeFingerprintFromFile(big, run, sources).Made);
    EXPECT_EQ(run.PixelLimit, kInitialPixelLimit);
}

// ---- The entry in the notes database ----

struct Entry : Files {
    // Must stay before db, which is built from it: members are initialised in the order they are
    // declared. The folder belongs to the base class, so it exists before the database opens and
    // is removed after the database is gone.
    std::string base = dir / "QX_Database";
    notes_test::TestDb db{base};

    database::TNotesRecord Read(const std::string& file, std::uint16_t& result) {
        return notes_test::Fetch(db.db, file, result);
    }
};

std::int32_t I32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // The bytes are copied instead of read through a cast pointer, because nothing guarantees that
    // the offset is aligned for a 32-bit value.
    std::int32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);  // the machines we build for are little-endian, as the file is
    return v;
}

TEST_F(Entry, ANewRecordOnDiskHoldsTheEntry) {
    const std::string photo = WriteBmp(dir, "photo.bmp", 400, 400);
    const auto made = MakeFingerprintFromFile(photo, run, sources);
    ASSERT_TRUE(made.Made);
    ASSERT_EQ(StoreFingerprint(db.db, photo, made), TFingerprintStore::Stored);
    std::uint16_t result = 0, flush = 0;
    std::string text;
    // The checks below read the .NAM file directly, so the record has to be written out first.
    database::FlushNotesDatabase(db.db, flush, text);
    const auto r = Read(photo, result);
    ASSERT_EQ(result, database::kNotesOk);
    // The record was created only to carry a fingerprint, and it is given this category and the
    // file's own date.
    EXPECT_EQ(r.Category(), "[FingerPrint]");
    EXPECT_EQ(r.DatePhotoTaken(), core::DosDateToIsoText(core::FileAge(photo)));
    EXPECT_TRUE(r.Flags() & database::kNotesHasFingerprint);

    // Record 1 of the data file, bytes 811 to 1023.
    const auto bytes = testing_support::ReadBytes(base + ".NAM");
    // Record 0 fills the first kNotesRecordSize bytes, so the file must be at least two records
    // long before record 1 can be cut out of it.
    ASSERT_GE(bytes.size(), 2 * database::kNotesRecordSize);
    const std::vector<std::uint8_t> record(bytes.begin() + database::kNotesRecordSize,
                                           bytes.begin() + 2 * database::kNotesRecordSize);
    std::int32_t less1 = 0, less2 = 0;
    EXPECT_EQ(record[811], 1);
    // The signature, date and size are worked out again from the picture file; these are the
    // values a later reuse is judged by.
    EXPECT_EQ(I32(record, 812), database::ComputeQuickFileSignature(photo, 0, less1, less2));
    EXPECT_EQ(I32(record, 816), core::FileAge(photo));
    EXPECT_EQ(I32(record, 820), static_cast<std::int32_t>(core::GetFileSizeByName(photo)));
    EXPECT_EQ(I32(record, 824), 400);
    EXPECT_EQ(I32(record, 828), 400);
    const TFingerPrint expected = BlockFingerprint();
    // The 192 colour bytes run from 832 to 1023, the end of the range checked here.
    EXPECT_TRUE(std::equal(expected.Data.begin(), expected.Data.end(), record.begin() + 832));
}

TEST_F(Entry, AnExistingRecordKeepsItsNotes) {
    const std::string photo = WriteBmp(dir, "noted.bmp", 400, 400);
    auto r = notes_test::MakeRecord(photo, "my notes");
    // The record exists with notes before the fingerprint is stored, so this takes the path that
    // updates a record instead of creating one.
    ASSERT_EQ(notes_test::Store(db.db, r, database::kNotesHasNotes), database::kNotesOk);
    ASSERT_EQ(StoreFingerprint(db.db, photo, MakeFingerprintFromFile(photo, run, sources)),
              TFingerprintStore::Stored);
    std::uint16_t result = 0;
    const auto after = Read(photo, result);
    EXPECT_EQ(after.Notes(), "my notes");
    EXPECT_EQ(after.Category(), "Family");
    // The mask leaves other flags out of the comparison. Both bits must be set: the fingerprint is
    // added to the notes and does not replace them.
    EXPECT_EQ(after.Flags() & (database::kNotesHasNotes | database::kNotesHasFingerprint),
              database::kNotesHasNotes | database::kNotesHasFingerprint);
}

TEST_F(Entry, ReuseOnlyWhileDateSizeAndFirstBytesStay) {
    const std::string photo = WriteBmp(dir, "reuse.bmp", 400, 400);
    ASSERT_EQ(StoreFingerprint(db.db, photo, MakeFingerprintFromFile(photo, run, sources)),
              TFingerprintStore::Stored);
    TFileFingerprint out;
    // The third argument asks for the first bytes of the file to be checked as well as its date
    // and size.
    ASSERT_TRUE(ReuseStoredFingerprint(db.db, photo, true, out));
    EXPECT_EQ(out.Fingerprint, BlockFingerprint());
    EXPECT_EQ(out.Width, 400);

    const std::int32_t date = core::FileAge(photo);
    auto bytes = testing_support::ReadBytes(photo);
    // The first bytes changed, size and date kept: only the exact-copies search takes it.
    bytes[0] ^= 0xFF;
    testing_support::WriteBytes(photo, bytes);
    // Writing the file gave it a new date, so the old one is put back; otherwise the date would
    // cause the refusal and the first bytes would not be tested.
    core::SetFileDateByName(photo, date);
    EXPECT_FALSE(ReuseStoredFingerprint(db.db, photo, true, out));
    EXPECT_TRUE(ReuseStoredFingerprint(db.db, photo, false, out));
    // A changed date.
    bytes[0] ^= 0xFF;
    // The second XOR with 0xFF has restored the first byte, so the date set next is the only
    // difference left.
    testing_support::WriteBytes(photo, bytes);
    testing_support::SetModificationTime(photo, 1120478400);
    EXPECT_FALSE(ReuseStoredFingerprint(db.db, photo, false, out));
    // A changed size.
    core::SetFileDateByName(photo, date);
    // With the date back the entry is accepted again, which shows that the refusals did not remove
    // it and that the next one comes from the size alone.
    EXPECT_TRUE(ReuseStoredFingerprint(db.db, photo, true, out));
    bytes.push_back(0);
    testing_support::WriteBytes(photo, bytes);
    core::SetFileDateByName(photo, date);
    EXPECT_FALSE(ReuseStoredFingerprint(db.db, photo, false, out));
}

TEST_F(Entry, AWidthOfThreeIsStoredAsZeroAndNeverReused) {
    const std::string photo = WriteBmp(dir, "thin.bmp", 3, 40);
    const auto made = MakeFingerprintFromFile(photo, run, sources);
    ASSERT_TRUE(made.Made);
    ASSERT_EQ(StoreFingerprint(db.db, photo, made), TFingerprintStore::Stored);
    std::uint16_t result = 0;
    const auto r = Read(photo, result);
    // Only the width is replaced by zero; the height of 40 is kept as it is. The zero is what
    // makes the entry unusable, even though the file has not changed.
    EXPECT_EQ(r.ResX(), 0);
    EXPECT_EQ(r.ResY(), 40);
    TFileFingerprint out;
    EXPECT_FALSE(ReuseStoredFingerprint(db.db, photo, false, out));
}

TEST_F(Entry, ADamagedRecordIsNeverReplaced) {
    const std::string photo = WriteBmp(dir, "damaged.bmp", 400, 400);
    ASSERT_EQ(notes_test::Store(db.db, notes_test::MakeRecord(photo, "precious"), database::kNotesHasNotes),
              database::kNotesOk);
    std::uint16_t result = 0;
    std::string text;
    database::CloseNotesDatabase(db.db, result, text);
    auto data = testing_support::ReadBytes(base + ".NAM");
    // Skips record 0 and flips one bit inside the notes area of record 1. The database is closed
    // at this point, so it cannot write over the change.
    data[database::kNotesRecordSize + database::kNotesNotesOffset + 3] ^= 0x20;
    testing_support::WriteBytes(base + ".NAM", data);
    // Opening succeeds in spite of the damage; it is the attempt to store into this record that
    // has to be refused.
    database::OpenNotesDatabaseFiles(base, db.db, database::kNotesRecordLimit, result);
    ASSERT_EQ(result, database::kNotesOk);
    db.db.CommitDelayMs = 0;

    const auto made = MakeFingerprintFromFile(photo, run, sources);
    ASSERT_TRUE(made.Made);
    EXPECT_EQ(StoreFingerprint(db.db, photo, made), TFingerprintStore::NotStored);
    // Closing comes before the comparison so that a write still waiting would show up. The whole
    // file must be unchanged, not just the damaged record.
    database::CloseNotesDatabase(db.db, result, text);
    EXPECT_EQ(testing_support::ReadBytes(base + ".NAM"), data);
}

TEST_F(Entry, AClosedDatabaseStoresNothing) {
    const std::string photo = WriteBmp(dir, "closed.bmp", 400, 400);
    std::uint16_t result = 0;
    std::string text;
    database::CloseNotesDatabase(db.db, result, text);
    EXPECT_EQ(StoreFingerprint(db.db, photo, MakeFingerprintFromFile(photo, run, sources)),
              TFingerprintStore::NotStored);
}

}  // namespace
