// gif_reader_tests.cpp — the reader, frame disposal and the movie player, on files built
// here and animations made by ImageMagick and composed by it as the reference.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "formats/gif/gif_movie.h"
#include "formats/gif/gif_reader.h"
#include "gif_test_support.h"
#include "tests/harness/fixtures.h"

using namespace formats;
using namespace giftest;
using testing_support::kImageMagick;
using testing_support::RunTool;
using testing_support::TempDir;
using testing_support::ToolAvailable;

namespace {

const std::vector<Rgb> kFour = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

// A screen of the four colours showing the frames.
GifFile FourColourGif(int width, int height, std::vector<Frame> frames = {}) {
    GifFile file;
    file.width = width;
    file.height = height;
    file.globalTable = kFour;
    file.frames = std::move(frames);
    return file;
}

// A frame of one colour index at (left, top).
Frame SolidFrame(int width, int height, std::uint8_t index, int left = 0, int top = 0) {
    Frame f;
    f.left = left;
    f.top = top;
    f.width = width;
    f.height = height;
    f.indices.assign(static_cast<std::size_t>(width * height), index);
    return f;
}

std::string WriteGif(const TempDir& dir, const std::string& name, const GifFile& file) {
    return dir.Write(name, BuildGif(file));
}

// The screens a movie shows during its first pass, 24-bit.
struct Played {
    std::vector<std::vector<Rgb>> screens;
    std::vector<std::int32_t> delays;
    std::vector<bool> userInput;
    int imageDone = 0;
};

Played PlayFirstPass(const std::string& path, TBitmap& target, std::size_t maxFrames = 100) {
    Played played;
    TGIFMovie movie;
    movie.SetTarget(&target);
    movie.SetOnKeepFormat([](bool& keep) { keep = false; });
    movie.OnImageShown = [&](std::int32_t delay, bool user) {
        played.delays.push_back(delay);
        played.userInput.push_back(user);
    };
    movie.OnImageDone = [&](bool&) { ++played.imageDone; };
    movie.LoadMovie(path);
    played.screens.push_back(PixelsOf(target));
    while (played.screens.size() < maxFrames && movie.ShowNextFrame())
        played.screens.push_back(PixelsOf(target));
    return played;
}

// Our screen against ImageMagick's composition: the same colours where the reference is
// opaque; black (the movie's cleared screen) where it is transparent.
void ExpectSameFrames(const std::vector<std::vector<Rgb>>& ours, const std::vector<Image>& reference,
                      const std::string& what) {
    ASSERT_EQ(ours.size(), reference.size()) << what;
    for (std::size_t f = 0; f < ours.size(); ++f) {
        const Image& ref = reference[f];
        ASSERT_EQ(ours[f].size(), ref.pixels.size()) << what << " frame " << f;
        int wrong = 0;
        for (std::size_t i = 0; i < ref.pixels.size(); ++i) {
            const Rgb expected = ref.alpha[i] == 0 ? Rgb{0, 0, 0} : ref.pixels[i];
            if (!(ours[f][i] == expected) && wrong++ < 3)
                ADD_FAILURE() << what << " frame " << f << " pixel " << i % ref.width << "," << i / ref.width;
        }
        EXPECT_EQ(wrong, 0) << what << " frame " << f;
    }
}

std::string MakePpm(const TempDir& dir, const std::string& name, int w, int h, Rgb a, Rgb b) {
    std::vector<Rgb> pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels.push_back((x / 3 + y / 2) % 2 ? a : b);
    const std::string path = dir / name;
    WritePpm(path, w, h, pixels);
    return path;
}

}  // namespace

TEST(GifMovie, FramesMatchTheReferenceForEveryDisposal) {
    if (!ToolAvailable(kImageMagick)) GTEST_SKIP() << "ImageMagick is not installed";
    TempDir dir;
    const std::string base = MakePpm(dir, "base.ppm", 40, 30, {255, 0, 0}, {255, 255, 0});
    const std::string f2 = MakePpm(dir, "f2.ppm", 12, 9, {0, 0, 255}, {0, 255, 255});
    const std::string f3 = MakePpm(dir, "f3.ppm", 10, 10, {0, 255, 0}, {255, 255, 255});
    const std::string f4 = MakePpm(dir, "f4.ppm", 20, 6, {255, 0, 255}, {0, 0, 0});
    for (const char* dispose : {"None", "Background", "Previous"}) {
        const std::string gif = dir / (std::string("anim-") + dispose + ".gif");
        // The second and third frames use the method under test; the last one overlaps the
        // right edge of the screen.
        const auto made = RunTool(
            kImageMagick, {"-delay", "7", "-dispose", "None",   base,        "-dispose", dispose, "-page",
                           "+3+2",   f2,  "-page",    "+15+12", f3,          "-dispose", "None",  "-page",
                           "+25+20", f4,  "+page",    "-page",  "40x30+0+0", gif});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        const TempDir refDir;
        const auto reference = ReferenceFrames(gif, refDir.Path());
        ASSERT_FALSE(reference.empty());
        TBitmap screen;
        const Played played = PlayFirstPass(gif, screen);
        ExpectSameFrames(played.screens, reference, dispose);
        for (std::int32_t d : played.delays) EXPECT_EQ(d, 70);
    }
}

TEST(GifMovie, InterlacedAndTransparentFramesMatchTheReference) {
    if (!ToolAvailable(kImageMagick)) GTEST_SKIP() << "ImageMagick is not installed";
    TempDir dir;
    // Built by hand: an interlaced opaque first frame, then a transparent frame (index 0 is
    // transparent) at an offset; ImageMagick composes it as the reference.
    GifFile file = FourColourGif(16, 13);
    Frame first;
    first.width = 16;
    first.height = 13;
    std::vector<std::uint8_t> rows(16 * 13);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 16; ++x)
            rows[static_cast<std::size_t>(y * 16 + x)] = static_cast<std::uint8_t>(1 + (x + y) % 3);
    first.interlaced = true;
    for (std::uint32_t i = 0; i < 13; ++i) {
        const std::uint32_t y = GifInterlacedRow(i, 13, true);
        first.indices.insert(first.indices.end(), rows.begin() + y * 16, rows.begin() + y * 16 + 16);
    }
    first.control = Control{1, 5, -1, false};
    Frame second;
    second.left = 4;
    second.top = 3;
    second.width = 7;
    second.height = 6;
    for (int i = 0; i < 42; ++i) second.indices.push_back(static_cast<std::uint8_t>(i % 4));
    second.control = Control{1, 0, 0, false};
    file.frames = {first, second};
    const std::string gif = WriteGif(dir, "t.gif", file);
    const auto reference = ReferenceFrames(gif, dir.MakeDir("reference"));
    ASSERT_EQ(reference.size(), 2u);
    TBitmap screen;
    const Played played = PlayFirstPass(gif, screen);
    ExpectSameFrames(played.screens, reference, "interlaced/transparent");
    // A delay of 0 without user input is shown for 20 ms; the end of the pass replays frame 1.
    EXPECT_EQ(played.delays, (std::vector<std::int32_t>{50, 20, 50}));
}

TEST(GifMovie, LoopsOverRecordedFramesAndReportsTheEnd) {
    TempDir dir;
    Frame f = SolidFrame(4, 4, 1);
    f.control = Control{0, 0, -1, true};
    const GifFile file = FourColourGif(4, 4, {f});
    const std::string gif = WriteGif(dir, "one.gif", file);

    TBitmap screen;
    TGIFMovie movie;
    movie.SetTarget(&screen);
    movie.SetOnKeepFormat([](bool& keep) { keep = false; });
    std::vector<std::pair<std::int32_t, bool>> shown;
    int imageDone = 0, movieDone = 0;
    movie.OnImageShown = [&](std::int32_t d, bool u) { shown.emplace_back(d, u); };
    movie.OnImageDone = [&](bool&) { ++imageDone; };
    movie.OnMovieDone = [&] { ++movieDone; };
    movie.Loop = false;
    ASSERT_TRUE(movie.LoadMovie(gif));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], std::make_pair(0, true));  // user input keeps the delay 0
    EXPECT_FALSE(movie.ShowNextFrame());           // the trailer: replay starts
    EXPECT_EQ(imageDone, 2);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_GE(movieDone, 1);
    EXPECT_EQ(PixelsOf(screen), std::vector<Rgb>(16, Rgb{255, 0, 0}));
    const int before = movieDone;
    movie.ShowNextFrame();
    EXPECT_GT(movieDone, before);

    // A name that is no GIF opens nothing.
    EXPECT_TRUE(movie.LoadMovie(dir / "photo.jpg"));
    // A file that is not a GIF fails.
    const std::string bad = dir.Write("bad.gif", std::string(300, 'x'));
    EXPECT_THROW(movie.LoadMovie(bad), EInvalidGraphic);
}

TEST(GifMovie, TwoPlayersOfOneFileKeepTheirOwnSavedAreas) {
    TempDir dir;
    // Frame 2 is disposed of to the previous state; two players step through the file in
    // lockstep and must both show the base again under frame 3.
    Frame base = SolidFrame(8, 8, 1);
    base.control = Control{1, 3, -1, false};
    Frame over = SolidFrame(4, 4, 2, 2, 2);
    over.control = Control{3, 3, -1, false};
    Frame last = SolidFrame(2, 2, 3);
    last.control = Control{1, 3, -1, false};
    const GifFile file = FourColourGif(8, 8, {base, over, last});
    const std::string gif = WriteGif(dir, "prev.gif", file);

    TBitmap a, b;
    TGIFMovie ma, mb;
    for (auto [m, t] : {std::pair{&ma, &a}, std::pair{&mb, &b}}) {
        m->SetTarget(t);
        m->SetOnKeepFormat([](bool& keep) { keep = false; });
        m->OnImageShown = [](std::int32_t, bool) {};
        m->LoadMovie(gif);
    }
    ASSERT_TRUE(ma.ShowNextFrame());
    ASSERT_TRUE(mb.ShowNextFrame());
    ASSERT_TRUE(ma.ShowNextFrame());
    ASSERT_TRUE(mb.ShowNextFrame());
    for (const TBitmap* s : {&a, &b}) {
        const auto px = PixelsOf(*s);
        EXPECT_EQ(px[0], (Rgb{0, 0, 255}));
        EXPECT_EQ(px[3 * 8 + 3], (Rgb{255, 0, 0}));  // frame 2's area is the base again
    }
}

TEST(GifReader, ScanStillAndDamage) {
    TempDir dir;
    Frame f;
    f.width = 6;
    f.height = 4;
    for (int i = 0; i < 24; ++i) f.indices.push_back(static_cast<std::uint8_t>(i % 4));
    GifFile still = FourColourGif(6, 4, {f});
    still.gif89 = false;
    const std::string g87 = WriteGif(dir, "still.gif", still);

    GifFile anim = still;
    anim.gif89 = true;
    anim.comment = "made here";
    anim.frames = {f, f};
    anim.frames[0].control = Control{1, 10, -1, false};
    const std::string g89 = WriteGif(dir, "anim.gif", anim);

    {
        TGifGraphics reader;
        reader.CheckGifFile(g87);
        EXPECT_FALSE(reader.IsAnimated());
        reader.CheckGifFile(g89);
        EXPECT_TRUE(reader.IsAnimated());
    }
    {
        TGifGraphics reader;
        TBitmap bitmap;
        ASSERT_TRUE(reader.DecodeStill(g89, bitmap));
        EXPECT_EQ(bitmap.PixelFormat(), pf8bit);
        ASSERT_EQ(bitmap.Width(), 6);
        for (int i = 0; i < 24; ++i) EXPECT_EQ(bitmap.PixelIndex(i % 6, i / 6), i % 4);
    }
    // A MacBinary header in front reads the same.
    {
        auto bytes = BuildGif(still);
        bytes.insert(bytes.begin(), 128, 0);
        const std::string mac = dir.Write("mac.gif", bytes);
        TGifGraphics reader;
        TBitmap bitmap;
        ASSERT_TRUE(reader.DecodeStill(mac, bitmap));
        EXPECT_EQ(bitmap.PixelIndex(5, 3), 3);
    }
    // Header and trailer only: the black 640 x 480 screen, no failure.
    {
        GifFile empty = still;
        empty.frames.clear();
        const std::string path = WriteGif(dir, "empty.gif", empty);
        TGifGraphics reader;
        TBitmap bitmap;
        EXPECT_TRUE(reader.DecodeStill(path, bitmap));
        EXPECT_EQ(bitmap.Width(), 640);
        EXPECT_EQ(bitmap.Height(), 480);
    }
    // Damage: a stream with an invalid code keeps what came before it; a stream that stops
    // without end code or terminator keeps its pixels; the screen is never left undecoded.
    {
        GifFile damaged = still;
        CodeWriter w;
        w.Put(4, 3);
        w.Put(2, 3);
        w.Put(7, 3);
        damaged.frames[0].rawData = w.Bytes();
        const std::string path = WriteGif(dir, "invalid.gif", damaged);
        TGifGraphics reader;
        TBitmap bitmap;
        reader.DecodeStill(path, bitmap);
        EXPECT_TRUE(reader.Aborted());
        ASSERT_EQ(bitmap.Width(), 6);
        EXPECT_EQ(bitmap.PixelIndex(0, 0), 2);
    }
    {
        GifFile cut = still;
        cut.frames[0].terminator = false;
        cut.trailer = false;
        const std::string path = WriteGif(dir, "cut.gif", cut);
        TGifGraphics reader;
        TBitmap bitmap;
        reader.DecodeStill(path, bitmap);
        ASSERT_EQ(bitmap.Width(), 6);
        EXPECT_EQ(bitmap.PixelIndex(5, 3), 3);
    }
}

TEST(GifReader, PaletteColoursKeepAllEightBits) {
    // Entries whose low two bits matter (1, 2, 3 and 44, 46, 47 differ from each other), in a
    // global table and in a local one, against giftopnm and ImageMagick.
    std::vector<Rgb> table;
    for (int i = 0; i < 16; ++i) {
        const auto v = static_cast<std::uint8_t>(i < 4 ? i : i < 8 ? 40 + i : 240 + i);
        table.push_back({v, static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(v ^ 0x5B)});
    }
    Frame f;
    f.width = 16;
    f.height = 3;
    for (int i = 0; i < 48; ++i) f.indices.push_back(static_cast<std::uint8_t>((i * 5) % 16));
    GifFile file;
    file.width = 16;
    file.height = 3;
    file.globalTable = table;
    file.frames = {f};
    GifFile local = file;
    local.globalTable = kFour;
    local.frames[0].localTable = table;

    TempDir dir;
    for (const auto& [name, gif] : {std::pair{"global.gif", file}, std::pair{"local.gif", local}}) {
        SCOPED_TRACE(name);
        const std::string path = WriteGif(dir, name, gif);
        std::vector<Rgb> expected;
        for (std::uint8_t index : f.indices) expected.push_back(table[index]);

        TGifGraphics reader;
        TBitmap bitmap;
        ASSERT_TRUE(reader.DecodeStill(path, bitmap));
        EXPECT_EQ(PixelsOf(bitmap), expected);

        for (const auto& tool : {std::string("giftopnm"), std::string(kImageMagick)}) {
            if (!ToolAvailable(tool)) continue;
            const std::string ppm = dir / (tool + "-" + name + ".ppm");
            const auto r =
                tool == "giftopnm" ? RunTool(tool, {"-quiet", path}) : RunTool(tool, {path + "[0]", ppm});
            ASSERT_EQ(r.exitCode, 0) << tool << r.err;
            if (tool == "giftopnm") dir.Write(tool + "-" + name + ".ppm", r.out);
            Image ref;
            ASSERT_TRUE(ReadNetpbm(ppm, ref)) << tool;
            EXPECT_EQ(ref.pixels, PixelsOf(bitmap)) << tool;
        }
    }
}

TEST(GifReader, RefusesScreensAboveThePixelCap) {
    TempDir dir;
    const GifFile huge = FourColourGif(65535, 65535, {SolidFrame(2, 2, 1)});
    const std::string path = WriteGif(dir, "huge.gif", huge);
    TGifGraphics reader;
    TBitmap bitmap;
    EXPECT_FALSE(reader.DecodeStill(path, bitmap));
    EXPECT_EQ(reader.ErrorText, kGifTooLarge);
    EXPECT_LE(std::uint64_t(bitmap.Width()) * std::uint64_t(bitmap.Height()), 640u * 480u);

    // A frame beyond the screen in a later image only sets the clipped flag.
    Frame a = SolidFrame(4, 4, 1);
    a.control = Control{1, 1, -1, false};
    const GifFile clip = FourColourGif(4, 4, {a, SolidFrame(3, 3, 2, 3, 3)});
    TBitmap screen;
    TGIFMovie movie;
    movie.SetTarget(&screen);
    movie.OnImageShown = [](std::int32_t, bool) {};
    movie.LoadMovie(WriteGif(dir, "clip.gif", clip));
    movie.ShowNextFrame();
    EXPECT_EQ(screen.Width(), 4);
    EXPECT_EQ(screen.PixelIndex(3, 3), 2);
    movie.FetchDamageReport();
    EXPECT_EQ(movie.DamageText(), kGifClippedText);
}

TEST(GifReader, ScreenTheFileCannotReachIsRefusedBeforeItIsMade) {
    // A few dozen bytes that declare a screen of 16000 x 16000 (under the cap): no code stream of
    // that length can fill it, so it is refused as damaged instead of made at 256 megapixels.
    TempDir dir;
    const GifFile claim = FourColourGif(16000, 16000, {SolidFrame(2, 2, 1)});
    const std::string path = WriteGif(dir, "claim.gif", claim);
    TGifGraphics reader;
    TBitmap bitmap;
    EXPECT_FALSE(reader.DecodeStill(path, bitmap));
    EXPECT_EQ(reader.ErrorText, kGifCorrupted);
    EXPECT_LE(std::uint64_t(bitmap.Width()) * std::uint64_t(bitmap.Height()), 640u * 480u);
}

TEST(GifReader, DamagedFilesNeverBreakTheReader) {
    // Every byte of a small animation changed in turn, and random cuts: the reader must
    // end each run cleanly with a bitmap of a sane size.
    TempDir dir;
    GifFile file = FourColourGif(9, 7);
    Frame a;
    a.width = 9;
    a.height = 7;
    for (int i = 0; i < 63; ++i) a.indices.push_back(static_cast<std::uint8_t>(i * 7 % 4));
    a.control = Control{2, 1, 1, false};
    Frame b = a;
    b.left = 2;
    b.width = 5;
    b.height = 3;
    b.indices.resize(15);
    b.interlaced = true;
    b.control = Control{3, 1, -1, false};
    file.frames = {a, b, a};
    const auto good = BuildGif(file);
    std::uint32_t seed = 99;
    for (std::size_t at = 0; at < good.size(); ++at) {
        for (int variant = 0; variant < 3; ++variant) {
            auto bytes = good;
            seed = seed * 1664525u + 1013904223u;
            if (variant == 2)
                bytes.resize(at);
            else
                bytes[at] = static_cast<std::uint8_t>(variant == 0 ? seed >> 24 : 0xFF);
            const std::string path = dir.Write("fuzz.gif", bytes);
            TBitmap still;
            TGifGraphics reader;
            reader.DecodeStill(path, still);
            EXPECT_LE(std::uint64_t(still.Width()) * std::uint64_t(still.Height()), kMaxBitmapPixels);
            TBitmap screen;
            TGIFMovie movie;
            movie.SetTarget(&screen);
            movie.OnImageShown = [](std::int32_t, bool) {};
            try {
                movie.LoadMovie(path);
                for (int i = 0; i < 6; ++i) movie.ShowNextFrame();
            } catch (const EInvalidGraphic&) {
            }
        }
    }
}

TEST(GifReader, PlainTextBlocksAreSkippedAndMarkTheFile) {
    TempDir dir;
    const GifFile file = FourColourGif(5, 5, {SolidFrame(5, 5, 3)});
    auto bytes = BuildGif(file);
    // A plain-text block (grid, cell size, colours, one text sub-block) before the image.
    const std::vector<std::uint8_t> text = {0x21, 0x01, 12, 0, 0, 0, 0,   5,   0,   5,
                                            0,    5,    5,  1, 0, 3, 'a', 'b', 'c', 0};
    const std::size_t imageAt = 13 + 3 * 4;
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(imageAt), text.begin(), text.end());
    const std::string path = dir.Write("text.gif", bytes);

    TGifGraphics reader;
    TBitmap bitmap;
    ASSERT_TRUE(reader.DecodeStill(path, bitmap));
    EXPECT_TRUE(reader.IsTextOnly());
    ASSERT_EQ(bitmap.Width(), 5);
    EXPECT_EQ(bitmap.PixelIndex(4, 4), 3);
    TGifGraphics scan;
    scan.CheckGifFile(path);
    EXPECT_TRUE(scan.IsAnimated());
}
