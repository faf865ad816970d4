// icon_test.cpp — icon files: DIB entries with their AND masks, PNG entries, the choice
// among entries, damaged files, drawing with transparency and conversion to a bitmap.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "platform/vcl/base/streams.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/graphics/icon.h"

namespace {

// Builds small icon files byte by byte and checks what TIcon and DecodeIconFile make of them. The
// two entry builders produce image data, IconFile puts a directory in front of it, and Load passes
// the finished bytes through a memory stream into a TIcon. Integers go in low byte first. The
// damaged and mutated files are cut or patched at positions counted from these layouts, so a
// change to a builder means recounting them. The write test starts from a QImage instead and reads
// its own output back.
void Put16(std::vector<std::uint8_t>& v, unsigned x) {
    v.push_back(static_cast<std::uint8_t>(x));
    v.push_back(static_cast<std::uint8_t>(x >> 8));
}
void Put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
}

// A 2 x 2 24-bit DIB entry: top row red, green; bottom row blue, white; the AND mask
// makes the top-left pixel transparent.
std::vector<std::uint8_t> DibEntry() {
    std::vector<std::uint8_t> v;
    Put32(v, 40);
    Put32(v, 2);
    Put32(v, 4);  // image and mask
    Put16(v, 1);
    Put16(v, 24);
    // Six zero fields fill the header up to its 40 bytes: 16 written so far plus 24.
    for (int i = 0; i < 6; ++i) Put32(v, 0);
    // Each pixel is stored blue, green, red. Two pixels take 6 bytes, padded to 8 because DIB rows
    // end on a 4-byte boundary.
    const std::uint8_t rows[] = {255, 0, 0,   255, 255, 255, 0, 0,   // bottom: blue, white
                                 0,   0, 255, 0,   255, 0,   0, 0};  // top: red, green
    v.insert(v.end(), std::begin(rows), std::end(rows));
    // One bit per pixel with the highest bit leftmost, so 0x80 marks pixel 0; these rows are
    // padded to 4 bytes too. The whole entry comes to 40 + 16 + 8 = 64 bytes.
    const std::uint8_t mask[] = {0x00, 0, 0, 0,   // bottom row opaque
                                 0x80, 0, 0, 0};  // top row: first pixel transparent
    v.insert(v.end(), std::begin(mask), std::end(mask));
    return v;
}

std::vector<std::uint8_t> PngEntry(int size) {
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(qRgba(0, 0, 255, 255));
    img.setPixel(0, 0, qRgba(0, 0, 0, 0));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

struct Entry {
    int w, h, bits;
    std::vector<std::uint8_t> data;
};

std::vector<std::uint8_t> IconFile(const std::vector<Entry>& entries) {
    std::vector<std::uint8_t> v;
    Put16(v, 0);
    Put16(v, 1);
    Put16(v, static_cast<unsigned>(entries.size()));
    // Image data starts after the 6-byte header and one 16-byte record per entry: at 22 for one
    // entry, at 38 for two. With the 64-byte DIB first of two, the second entry starts at 102.
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(entries.size());
    for (const Entry& e : entries) {
        v.push_back(static_cast<std::uint8_t>(e.w));
        v.push_back(static_cast<std::uint8_t>(e.h));
        v.push_back(0);
        v.push_back(0);
        Put16(v, 1);
        Put16(v, static_cast<unsigned>(e.bits));
        Put32(v, static_cast<std::uint32_t>(e.data.size()));
        Put32(v, offset);
        offset += static_cast<std::uint32_t>(e.data.size());
    }
    for (const Entry& e : entries) v.insert(v.end(), e.data.begin(), e.data.end());
    return v;
}

std::unique_ptr<TIcon> Load(const std::vector<std::uint8_t>& file) {
    TMemoryStream s;
    s.WriteBuffer(file.data(), static_cast<std::int32_t>(file.size()));
    // Writing leaves the position behind the data, so the load has to start from a rewound stream.
    s.SetPosition(0);
    auto icon = std::make_unique<TIcon>();
    icon->LoadFromStream(s);
    return icon;
}

}  // namespace

TEST(IconRead, DibEntryUsesItsMask) {
    auto iconp = Load(IconFile({{2, 2, 24, DibEntry()}}));
    TIcon& icon = *iconp;
    ASSERT_EQ(icon.Width(), 2);
    ASSERT_EQ(icon.Height(), 2);
    EXPECT_EQ(qAlpha(icon.Image().pixel(0, 0)), 0);
    // qRgb sets alpha to 255, so this also proves that the pixel is opaque.
    EXPECT_EQ(icon.Image().pixel(1, 0), qRgb(0, 255, 0));
    EXPECT_EQ(icon.Image().pixel(0, 1), qRgb(0, 0, 255));
    // Drawn on a bitmap, the transparent pixel leaves what was there.
    TBitmap b(2, 2);
    b.Canvas().Brush().SetColor(clYellow);
    b.Canvas().FillRect(Rect(0, 0, 2, 2));
    b.Canvas().Draw(0, 0, &icon);
    EXPECT_EQ(b.PixelColor(0, 0), clYellow);
    EXPECT_EQ(b.PixelColor(1, 0), clLime);
    EXPECT_EQ(b.PixelColor(1, 1), clWhite);
}

TEST(IconRead, LargestEntryIsChosenAndPngEntriesDecode) {
    // The larger entry comes second, so a reader that simply took the first would report a width
    // of 2.
    auto iconp = Load(IconFile({{2, 2, 24, DibEntry()}, {3, 3, 32, PngEntry(3)}}));
    TIcon& icon = *iconp;
    EXPECT_EQ(icon.Width(), 3);
    EXPECT_EQ(qAlpha(icon.Image().pixel(0, 0)), 0);
    EXPECT_EQ(icon.Image().pixel(2, 2), qRgb(0, 0, 255));
    TBitmap b;
    b.Assign(&icon);
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.PixelColor(1, 1), clBlue);
}

TEST(IconRead, DamagedFilesRaiseInvalidGraphic) {
    auto good = IconFile({{2, 2, 24, DibEntry()}});
    std::vector<std::vector<std::uint8_t>> bad;
    bad.push_back(std::vector<std::uint8_t>(good.begin(), good.begin() + 5));
    // The DIB starts at byte 22, so 8 of its 64 bytes remain while the directory still promises
    // them all.
    bad.push_back(std::vector<std::uint8_t>(good.begin(), good.begin() + 30));  // entry data missing
    {
        auto f = good;
        // Bytes 18 to 21 hold the first entry's offset; it becomes 65535 in a file of 86 bytes.
        f[18] = 0xFF;  // offset far past the end
        f[19] = 0xFF;
        bad.push_back(f);
    }
    {
        auto f = good;
        f[2] = 7;  // neither icon nor cursor
        bad.push_back(f);
    }
    {
        // Colour data cut short inside the entry.
        auto entry = DibEntry();
        // Keeps the 40-byte header and 5 of the 16 colour bytes. IconFile records 45 as the size,
        // so the directory agrees with the data and the shortage lies within the DIB itself.
        entry.resize(45);
        bad.push_back(IconFile({{2, 2, 24, entry}}));
    }
    for (std::size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_THROW(Load(bad[i]), EInvalidGraphic);
    }
}

TEST(IconWrite, SavedIconReadsBackTheSame) {
    TIcon icon;
    // Unequal sides, three different channel values and a transparent pixel in the last corner
    // expose swapped dimensions, swapped channels or flipped rows.
    QImage img(2, 3, QImage::Format_ARGB32);
    img.fill(qRgba(10, 20, 30, 255));
    img.setPixel(1, 2, qRgba(0, 0, 0, 0));
    icon.SetImage(img);
    TMemoryStream s;
    icon.SaveToStream(s);
    s.SetPosition(0);
    TIcon back;
    back.LoadFromStream(s);
    EXPECT_EQ(back.Width(), 2);
    EXPECT_EQ(back.Height(), 3);
    EXPECT_EQ(back.Image().pixel(0, 0), qRgba(10, 20, 30, 255));
    EXPECT_EQ(qAlpha(back.Image().pixel(1, 2)), 0);
}

TEST(IconRead, MutatedFilesNeverCrash) {
    const auto seed = IconFile({{2, 2, 24, DibEntry()}, {3, 3, 32, PngEntry(3)}});
    // A fixed start value gives the same mutations on each run, so a failing round can be
    // repeated.
    std::uint32_t state = 99;
    auto next = [&] { return state = state * 1664525u + 1013904223u; };
    for (int round = 0; round < 2000; ++round) {
        auto f = seed;
        // The first 120 bytes cover the directory (0 to 37), the DIB (38 to 101) and the start of
        // the PNG data.
        for (int i = 0; i < 3; ++i) f[(next() >> 8) % 120] = static_cast<std::uint8_t>(next() >> 24);
        // The remainder is below the current size, so this shortens the file, possibly to nothing.
        if (round % 7 == 0) f.resize((next() >> 8) % f.size());
        try {
            // Either a decoded image or EInvalidGraphic is accepted; another exception type would
            // escape the catch and fail the test.
            DecodeIconFile(f.data(), f.size());
        } catch (const EInvalidGraphic&) {
        }
    }
}
