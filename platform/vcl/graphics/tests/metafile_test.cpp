// metafile_test.cpp — TMetafile: small WMF and EMF files built from their record layouts,
// played on a bitmap and checked pixel by pixel; state records, corrupt sizes and the
// registry's order.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/graphics/metafile.h"
#include "tests/harness/fixtures.h"

using namespace testing_support;

namespace {

struct Out {
    std::vector<std::uint8_t> b;
    void U8(int v) { b.push_back(static_cast<std::uint8_t>(v)); }
    void U16(int v) { U8(v & 0xFF), U8((v >> 8) & 0xFF); }
    void U32(std::uint32_t v) { U16(int(v & 0xFFFF)), U16(int(v >> 16)); }
    void Bytes(const std::vector<std::uint8_t>& v) { b.insert(b.end(), v.begin(), v.end()); }
};

// A 24-bit bottom-up DIB: `rows` top row first, each pixel an RGB TColor.
std::vector<std::uint8_t> Dib(const std::vector<std::vector<TColor>>& rows) {
    const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
    const int stride = (w * 3 + 3) & ~3;
    Out o;
    o.U32(40), o.U32(std::uint32_t(w)), o.U32(std::uint32_t(h)), o.U16(1), o.U16(24), o.U32(0);
    o.U32(std::uint32_t(stride * h)), o.U32(0), o.U32(0), o.U32(0), o.U32(0);
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const TColor c = rows[std::size_t(y)][std::size_t(x)];
            o.U8(GetBValue(c)), o.U8(GetGValue(c)), o.U8(GetRValue(c));
        }
        for (int pad = w * 3; pad < stride; ++pad) o.U8(0);
    }
    return o.b;
}

// A Windows metafile: records of 16-bit words after their function number.
class Wmf {
public:
    // With `placeable`, the 22-byte header gives the box at 96 units per inch.
    explicit Wmf(bool placeable, TRect box = TRect(0, 0, 100, 100)) : placeable_(placeable), box_(box) {}

    Wmf& Rec(int function, const std::vector<int>& words, const std::vector<std::uint8_t>& tail = {}) {
        Out r;
        const std::size_t size = 3 + words.size() + (tail.size() + 1) / 2;
        r.U32(std::uint32_t(size));
        r.U16(function);
        for (int w : words) r.U16(w);
        r.Bytes(tail);
        if (tail.size() % 2) r.U8(0);
        records_.insert(records_.end(), r.b.begin(), r.b.end());
        return *this;
    }
    // A record whose size field says `sizeWords` whatever it holds.
    Wmf& Raw(std::uint32_t sizeWords, int function) {
        Out r;
        r.U32(sizeWords);
        r.U16(function);
        records_.insert(records_.end(), r.b.begin(), r.b.end());
        return *this;
    }
    Wmf& Brush(TColor c, int style = 0) { return Rec(0x02FC, {style, int(c & 0xFFFF), int(c >> 16), 0}); }
    Wmf& Pen(TColor c, int style = 0, int width = 1) {
        return Rec(0x02FA, {style, width, 0, int(c & 0xFFFF), int(c >> 16)});
    }
    Wmf& Select(int i) { return Rec(0x012D, {i}); }
    Wmf& Rectangle(int l, int t, int r, int b) { return Rec(0x041B, {b, r, t, l}); }

    std::vector<std::uint8_t> Bytes(int objects = 8) const {
        Out o;
        if (placeable_) {
            o.U32(0x9AC6CDD7), o.U16(0), o.U16(box_.Left), o.U16(box_.Top), o.U16(box_.Right),
                o.U16(box_.Bottom);
            o.U16(96), o.U32(0), o.U16(0);
        }
        o.U16(1), o.U16(9), o.U16(0x0300), o.U32(std::uint32_t(9 + records_.size() / 2 + 3)), o.U16(objects);
        o.U32(0), o.U16(0);
        o.Bytes(records_);
        o.U32(3), o.U16(0);  // end of file
        return o.b;
    }

private:
    bool placeable_;
    TRect box_;
    std::vector<std::uint8_t> records_;
};

// An enhanced metafile with bounds (0, 0)-(w - 1, h - 1).
class Emf {
public:
    Emf(int w, int h) : w_(w), h_(h) {}
    // One record: its type, then 32-bit values, then raw bytes.
    Emf& Rec(std::uint32_t type, const std::vector<std::int64_t>& values,
             const std::vector<std::uint8_t>& tail = {}) {
        Out r;
        const std::size_t size = 8 + values.size() * 4 + ((tail.size() + 3) & ~std::size_t(3));
        r.U32(type), r.U32(std::uint32_t(size));
        for (std::int64_t v : values) r.U32(static_cast<std::uint32_t>(v));
        r.Bytes(tail);
        while (r.b.size() < size) r.U8(0);
        records_.insert(records_.end(), r.b.begin(), r.b.end());
        return *this;
    }
    Emf& Raw(std::uint32_t type, std::uint32_t size) {
        Out r;
        r.U32(type), r.U32(size);
        records_.insert(records_.end(), r.b.begin(), r.b.end());
        return *this;
    }
    std::vector<std::uint8_t> Bytes() const {
        Out o;
        o.U32(1), o.U32(88);
        o.U32(0), o.U32(0), o.U32(std::uint32_t(w_ - 1)), o.U32(std::uint32_t(h_ - 1));    // bounds
        o.U32(0), o.U32(0), o.U32(std::uint32_t(w_ * 26)), o.U32(std::uint32_t(h_ * 26));  // frame, 0.01 mm
        o.U32(0x464D4520), o.U32(0x10000), o.U32(std::uint32_t(88 + records_.size() + 20)), o.U32(0);
        o.U16(8), o.U16(0), o.U32(0), o.U32(0), o.U32(0);
        o.U32(1024), o.U32(768), o.U32(270), o.U32(203);
        o.Bytes(records_);
        o.U32(14), o.U32(20), o.U32(0), o.U32(16), o.U32(20);  // EOF
        return o.b;
    }

private:
    int w_, h_;
    std::vector<std::uint8_t> records_;
};

// Plays the metafile into a white 24-bit bitmap of the size.
std::unique_ptr<TBitmap> Play(TMetafile& m, int w, int h) {
    auto b = std::make_unique<TBitmap>(w, h, pf24bit);
    b->Canvas().Brush().SetColor(clWhite);
    b->Canvas().FillRect(Rect(0, 0, w, h));
    b->Canvas().StretchDraw(Rect(0, 0, w, h), &m);
    return b;
}

int CountColour(const TBitmap& b, const TRect& r, TColor colour) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (b.PixelColor(x, y) == colour) ++n;
    return n;
}

int DarkPixels(const TBitmap& b, const TRect& r) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) {
            const TColor c = b.PixelColor(x, y);
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 300) ++n;
        }
    return n;
}

}  // namespace

TEST(WmfPlayer, ShapesOfAPlaceableFile) {
    Wmf w(true);
    w.Brush(clRed).Select(0).Pen(clBlack, 5).Select(1).Rectangle(10, 10, 50, 50);
    w.Brush(clBlue).Select(2);
    // A triangle and an ellipse.
    w.Rec(0x0324, {3, 60, 10, 90, 10, 90, 40});
    w.Rec(0x0418, {95, 95, 60, 60});
    TMetafile m;
    const auto bytes = w.Bytes();
    m.LoadFromBytes(bytes.data(), bytes.size());
    EXPECT_FALSE(m.Enhanced());
    EXPECT_EQ(m.Width(), 100);
    EXPECT_EQ(m.Height(), 100);

    const auto b = Play(m, 100, 100);
    EXPECT_EQ(b->PixelColor(30, 30), clRed);
    EXPECT_EQ(b->PixelColor(10, 10), clRed);    // a null pen leaves no outline
    EXPECT_EQ(b->PixelColor(50, 50), clWhite);  // right and bottom edges are outside
    EXPECT_EQ(b->PixelColor(85, 15), clBlue);
    EXPECT_EQ(b->PixelColor(65, 35), clWhite);
    EXPECT_EQ(b->PixelColor(77, 77), clBlue);
    EXPECT_EQ(b->PixelColor(61, 61), clWhite);
    EXPECT_EQ(m.SkippedRecords(), 0);

    // Drawn at twice the size, everything doubles.
    const auto big = Play(m, 200, 200);
    EXPECT_EQ(big->PixelColor(25, 25), clRed);
    EXPECT_EQ(big->PixelColor(95, 95), clRed);
    EXPECT_EQ(big->PixelColor(105, 105), clWhite);
}

TEST(WmfPlayer, WindowViewportAndSavedStates) {
    // A plain file: its size is its window, 200 x 100 logical units from (100, 0).
    Wmf w(false);
    w.Rec(0x020B, {0, 100}).Rec(0x020C, {100, 200});
    w.Brush(clLime).Select(0).Pen(0, 5).Select(1);
    w.Rec(0x001E, {});                                // SaveDC
    w.Brush(clBlue).Select(2).Rec(0x0127, {0xFFFF});  // RestoreDC(-1): lime again
    w.Rectangle(100, 0, 200, 50);
    w.Rec(0x7777, {1, 2, 3});  // unknown: skipped
    w.Rec(0x020E, {2, 2});     // viewport extent against a window of 2 x 2
    w.Rec(0x020C, {2, 2});
    w.Brush(clRed).Select(3).Rectangle(1, 1, 2, 2);
    TMetafile m;
    const auto bytes = w.Bytes();
    m.LoadFromBytes(bytes.data(), bytes.size());
    EXPECT_EQ(m.Width(), 200);
    EXPECT_EQ(m.Height(), 100);
    const auto b = Play(m, 100, 50);
    EXPECT_EQ(b->PixelColor(10, 10), clLime);
    EXPECT_EQ(b->PixelColor(48, 23), clLime);  // a null pen leaves the last row and column
    EXPECT_EQ(b->PixelColor(51, 10), clWhite);
    EXPECT_EQ(b->PixelColor(10, 30), clWhite);
    EXPECT_EQ(m.SkippedRecords(), 1);
    // (1,1)-(2,2) of a 2 x 2 window with a 2 x 2 viewport from (100, 0): device (-99,..)
    // lies outside the picture; nothing red is drawn inside it.
    EXPECT_EQ(CountColour(*b, Rect(0, 0, 100, 50), clRed), 0);
}

TEST(WmfPlayer, DibBlitsAndText) {
    const auto dib = Dib({{clRed, clLime}, {clBlue, clYellow}});
    Wmf w(true);
    // StretchDIBits of the whole 2 x 2 DIB onto (10,10) 40 x 40.
    Out p;
    p.U32(cmSrcCopy), p.U16(0), p.U16(2), p.U16(2), p.U16(0), p.U16(0), p.U16(40), p.U16(40), p.U16(10),
        p.U16(10);
    p.Bytes(dib);
    w.Rec(0x0F43, {}, p.b);
    // DibBitBlt of the DIB's lower-right pixel (counted from the top) to (60, 60), 2 x 2 at 1:1.
    Out q;
    q.U32(cmSrcCopy), q.U16(1), q.U16(1), q.U16(1), q.U16(1), q.U16(60), q.U16(60);
    q.Bytes(dib);
    w.Rec(0x0940, {}, q.b);
    TMetafile m;
    const auto bytes = w.Bytes();
    m.LoadFromBytes(bytes.data(), bytes.size());
    const auto b = Play(m, 100, 100);
    EXPECT_EQ(b->PixelColor(15, 15), clRed);
    EXPECT_EQ(b->PixelColor(45, 15), clLime);
    EXPECT_EQ(b->PixelColor(15, 45), clBlue);
    EXPECT_EQ(b->PixelColor(45, 45), clYellow);
    EXPECT_EQ(b->PixelColor(60, 60), clYellow);
    EXPECT_EQ(b->PixelColor(62, 62), clWhite);

    if (!FontInstalled("Liberation Sans")) GTEST_SKIP() << "Liberation Sans missing";
    Wmf t(true);
    std::vector<std::uint8_t> font(50, 0);
    font[0] = static_cast<std::uint8_t>(-30 & 0xFF), font[1] = 0xFF;  // height -30
    font[8] = 0x90, font[9] = 0x01;                                   // weight 400
    const std::string face = "Liberation Sans";
    std::copy(face.begin(), face.end(), font.begin() + 18);
    t.Rec(0x02FB, {}, font).Select(0);
    t.Rec(0x0102, {1});                            // SetBkMode TRANSPARENT
    t.Rec(0x0209, {0x0000, 0x0000});               // SetTextColor black
    t.Rec(0x0521, {2, 'H' | ('H' << 8), 10, 10});  // TextOut "HH" at (10, 10)
    TMetafile tm;
    const auto tb = t.Bytes();
    tm.LoadFromBytes(tb.data(), tb.size());
    const auto drawn = Play(tm, 100, 100);
    EXPECT_GT(DarkPixels(*drawn, Rect(10, 10, 60, 45)), 40);
    EXPECT_EQ(DarkPixels(*drawn, Rect(0, 50, 100, 100)), 0);
    EXPECT_EQ(DarkPixels(*drawn, Rect(0, 0, 100, 8)), 0);
}

TEST(EmfPlayer, ShapesBlitsTextAndStockObjects) {
    Emf e(100, 100);
    e.Rec(39, {1, 0, 0x00FF00, 0});  // CreateBrushIndirect ih 1: solid lime
    e.Rec(37, {1});                  // SelectObject 1
    e.Rec(37, {0x80000008});         // stock NULL_PEN
    e.Rec(43, {0, 0, 40, 40});       // Rectangle
    e.Rec(37, {0x80000004});         // stock BLACK_BRUSH
    e.Rec(42, {60, 0, 100, 40});     // Ellipse
    // Polygon16: bounds, count 3, points.
    Out poly;
    for (int v : {0, 60, 30, 60, 0, 90}) poly.U16(v);
    e.Rec(86, {0, 0, 0, 0, 3}, poly.b);
    // StretchDIBits of a 2 x 1 DIB to (50, 50) 40 x 20.
    const auto dib = Dib({{clRed, clBlue}});
    e.Rec(81,
          {0, 0, 0, 0, 50, 50, 0, 0, 2, 1, 80, 40, 120, std::int64_t(dib.size()) - 40, 0, cmSrcCopy, 40, 20},
          dib);
    const auto bytes = e.Bytes();
    TMetafile m;
    m.LoadFromBytes(bytes.data(), bytes.size());
    EXPECT_TRUE(m.Enhanced());
    EXPECT_EQ(m.Width(), 100);
    EXPECT_EQ(m.Height(), 100);
    const auto b = Play(m, 100, 100);
    EXPECT_EQ(b->PixelColor(20, 20), clLime);
    EXPECT_EQ(b->PixelColor(0, 0), clLime);
    EXPECT_EQ(b->PixelColor(80, 20), clBlack);
    EXPECT_EQ(b->PixelColor(61, 1), clWhite);
    EXPECT_EQ(b->PixelColor(5, 70), clBlack);
    EXPECT_EQ(b->PixelColor(25, 85), clWhite);
    EXPECT_EQ(b->PixelColor(60, 60), clRed);
    EXPECT_EQ(b->PixelColor(85, 65), clBlue);
    EXPECT_EQ(m.SkippedRecords(), 0);

    if (!FontInstalled("Liberation Sans")) GTEST_SKIP() << "Liberation Sans missing";
    Emf t(100, 100);
    std::vector<std::uint8_t> logfont(92, 0);
    const std::int32_t height = -30;
    for (int i = 0; i < 4; ++i) logfont[std::size_t(i)] = static_cast<std::uint8_t>(height >> (8 * i));
    const std::u16string face = u"Liberation Sans";
    for (std::size_t i = 0; i < face.size(); ++i) logfont[28 + i * 2] = static_cast<std::uint8_t>(face[i]);
    t.Rec(82, {2}, logfont);  // ExtCreateFontIndirectW ih 2
    t.Rec(37, {2});
    t.Rec(18, {1});  // transparent
    // ExtTextOutW: bounds, mode, scales, then the text record: reference, chars, offset, options, rect,
    // offDx.
    Out text;
    text.U16('E'), text.U16('E');
    t.Rec(84, {0, 0, 0, 0, 1, 0, 0, 10, 50, 2, 76, 0, 0, 0, 0, 0, 0}, text.b);
    const auto tb = t.Bytes();
    TMetafile tm;
    tm.LoadFromBytes(tb.data(), tb.size());
    const auto drawn = Play(tm, 100, 100);
    EXPECT_GT(DarkPixels(*drawn, Rect(10, 50, 60, 85)), 40);
    EXPECT_EQ(DarkPixels(*drawn, Rect(0, 0, 100, 45)), 0);
}

TEST(MetafilePlayer, CorruptSizesEndThePictureCleanly) {
    // Each damaged file plays the rectangle before the bad record and nothing after it.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    for (std::uint32_t bad : {0u, 2u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        Wmf w(true);
        w.Brush(clRed)
            .Select(0)
            .Rectangle(0, 0, 50, 50)
            .Raw(bad, 0x041B)
            .Brush(clBlue)
            .Select(1)
            .Rectangle(50, 50, 100, 100);
        cases.push_back({"wmf", w.Bytes()});
        Emf e(100, 100);
        e.Rec(39, {1, 0, 0x0000FF, 0})
            .Rec(37, {1})
            .Rec(43, {0, 0, 50, 50})
            .Raw(43, bad)
            .Rec(37, {0x80000004});
        e.Rec(43, {50, 50, 100, 100});
        cases.push_back({"emf", e.Bytes()});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMetafile m;
        m.LoadFromBytes(c.bytes.data(), c.bytes.size());
        const auto b = Play(m, 100, 100);
        EXPECT_EQ(b->PixelColor(25, 25), clRed);
        EXPECT_EQ(b->PixelColor(75, 75), clWhite);
    }
    // A polygon whose count passes its record is skipped; the next record still plays.
    Wmf w(true);
    w.Brush(clRed).Select(0).Rec(0x0324, {400, 1, 2}).Rectangle(0, 0, 10, 10);
    TMetafile m;
    const auto bytes = w.Bytes();
    m.LoadFromBytes(bytes.data(), bytes.size());
    const auto b = Play(m, 100, 100);
    EXPECT_EQ(b->PixelColor(5, 5), clRed);
    EXPECT_EQ(m.SkippedRecords(), 1);

    // Headers that do not hold.
    const auto wmf = Wmf(true).Bytes();
    const auto emf = Emf(10, 10).Bytes();
    const std::vector<std::vector<std::uint8_t>> bad = {
        {},
        {0xD7, 0xCD, 0xC6, 0x9A, 0, 0},
        std::vector<std::uint8_t>(wmf.begin(), wmf.begin() + 30),
        Wmf(false).Bytes(),  // no window: no size
        std::vector<std::uint8_t>(emf.begin(), emf.begin() + 60),
        Emf(0, 10).Bytes(),
    };
    for (std::size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        TMetafile keep;
        const auto good = Wmf(true).Bytes();
        keep.LoadFromBytes(good.data(), good.size());
        EXPECT_THROW(keep.LoadFromBytes(bad[i].data(), bad[i].size()), EInvalidGraphic);
        EXPECT_EQ(keep.Width(), 100);
    }
}

TEST(MetafileRegistry, MetafilesComeFirstAndLoadByExtension) {
    const auto& e = TFileFormatsList::Instance().Entries();
    ASSERT_GE(e.size(), 4u);
    EXPECT_EQ(e[0].extension, "wmf");
    EXPECT_EQ(e[1].extension, "emf");
    EXPECT_EQ(e[2].extension, "ico");
    EXPECT_EQ(e[3].extension, "bmp");
    EXPECT_EQ(e[0].graphicClass, GraphicClassOf<TMetafile>());

    TempDir dir;
    Wmf w(true);
    w.Brush(clRed).Select(0).Rectangle(0, 0, 100, 100);
    const auto file = w.Bytes();
    const std::string path = dir.Write("a.wmf", std::string(file.begin(), file.end()));
    TPicture picture;
    picture.LoadByExtension(path);
    ASSERT_NE(dynamic_cast<TMetafile*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 100);
    // Converting to a bitmap plays it.
    EXPECT_EQ(picture.Bitmap().PixelColor(50, 50), clRed);

    // Saving writes the file as it was read.
    TMetafile m;
    m.LoadFromFile(path);
    m.SaveToFile(dir / "b.wmf");
    EXPECT_EQ(ReadBytes(dir / "b.wmf"), ReadBytes(path));
}
