// raw_callbacks_test.cpp — the program's slots of the RAW library's tables: file access
// over TFastFile, the tone curve, histograms, white levels, the green balance, progress
// throttling and the buffer stash.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "formats/raw/raw_callbacks.h"
#include "formats/raw/raw_image.h"
#include "formats/raw/raw_library.h"
#include "tests/harness/fixtures.h"

namespace formats {
namespace {

using testing_support::ReadBytes;
using testing_support::TempDir;

std::string Text(const std::vector<std::uint8_t>& b) {
    return std::string(b.begin(), b.end());
}

// A handle the library got from the open slot, closed when the test is done with it.
struct Opened {
    TRawFileHandle* h;
    Opened(const std::string& path, const char* mode) : h(RawFileOpen(path.c_str(), mode)) {}
    ~Opened() { RawFileClose(h); }
};

TEST(RawFileAccess, OpenModesReadCreateAndAppend) {
    TempDir dir;
    const std::string file = dir.Write("f.bin", "0123456789");
    {
        Opened r(file, "rb");
        ASSERT_NE(r.h, nullptr);
        char buf[4] = {};
        EXPECT_EQ(RawFileRead(buf, 1, 3, r.h), 3);
        EXPECT_EQ(std::string(buf, 3), "012");
        EXPECT_EQ(RawFileTell(r.h), 3);
        // Read only: a write does not change the file.
        RawFileWrite("x", 1, 1, r.h);
    }
    EXPECT_EQ(Text(ReadBytes(file)), "0123456789");
    {
        Opened w(file, "w+b");
        ASSERT_NE(w.h, nullptr);
        EXPECT_EQ(RawFileWrite("ab", 1, 2, w.h), 2);
    }
    EXPECT_EQ(Text(ReadBytes(file)), "ab");
    {
        Opened a(file, "ab");
        ASSERT_NE(a.h, nullptr);
        EXPECT_EQ(RawFileSeek(a.h, 0, 0), 0);
        EXPECT_EQ(RawFileWrite("cd", 1, 2, a.h), 2);
        EXPECT_EQ(RawFileSeek(a.h, 1, 0), 0);
        EXPECT_EQ(RawFileWriteByte('e', a.h), 'e');
        EXPECT_EQ(RawFileWriteText("fg", a.h), 1);
    }
    EXPECT_EQ(Text(ReadBytes(file)), "abcdefg");
    EXPECT_EQ(RawFileOpen((dir / "missing").c_str(), "rb"), nullptr);
}

TEST(RawFileAccess, ReadLineItemsSeekAndEnd) {
    TempDir dir;
    const std::string file = dir.Write("lines.txt", "abcdefghijklmn\nxy\n");
    Opened f(file, "r");
    ASSERT_NE(f.h, nullptr);
    char line[32];
    // Count 10: nine bytes, the tenth stays for the next read.
    ASSERT_EQ(RawFileReadLine(line, 10, f.h), line);
    EXPECT_STREQ(line, "abcdefghi");
    ASSERT_EQ(RawFileReadLine(line, 10, f.h), line);
    EXPECT_STREQ(line, "jklmn");
    ASSERT_EQ(RawFileReadLine(line, 10, f.h), line);
    EXPECT_STREQ(line, "xy");
    EXPECT_EQ(RawFileAtEnd(f.h), -1);
    EXPECT_EQ(RawFileReadLine(line, 10, f.h), nullptr);

    // Item size 2, five items, seven bytes left: three whole items.
    ASSERT_EQ(RawFileSeek(f.h, -7, 2), 0);
    EXPECT_EQ(RawFileAtEnd(f.h), 0);
    char items[10];
    EXPECT_EQ(RawFileRead(items, 2, 5, f.h), 3);

    // Origin 3 is refused and does not move.
    ASSERT_EQ(RawFileSeek(f.h, 2, 0), 0);
    EXPECT_EQ(RawFileSeek(f.h, 5, 3), -1);
    EXPECT_EQ(RawFileTell(f.h), 2);
    EXPECT_EQ(RawFileReadByte(f.h), 'c');
    EXPECT_GE(RawFileNumber(f.h), 10);
}

TEST(RawFileAccess, ForeignHandlesAreRefused) {
    TRawFileHandle forged;  // tag not set
    char buf[4];
    EXPECT_EQ(RawFileRead(buf, 1, 1, &forged), -1);
    EXPECT_EQ(RawFileWrite(buf, 1, 1, &forged), -1);
    EXPECT_EQ(RawFileTell(&forged), -1);
    EXPECT_EQ(RawFileSeek(&forged, 0, 0), -1);
    EXPECT_EQ(RawFileAtEnd(&forged), -1);
    EXPECT_EQ(RawFileNumber(&forged), -1);
    EXPECT_STREQ(RawFileReadLine(buf, 4, &forged), "");
    EXPECT_EQ(RawFileReadByte(nullptr), -1);
    EXPECT_EQ(RawFileClose(&forged), 0);
}

TEST(RawToneCurve, MapsBlackToZeroAndClipsAboveWhite) {
    std::vector<std::uint8_t> table(65536);
    BuildToneCurve(table.data(), 8192, 8, {0.45, 1.0, 0.0});
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[65535], 255);
    for (int i = 1; i < 65536; ++i) ASSERT_GE(table[i], table[i - 1]) << i;
    // White 8,191 and divisor 1: the top of the range is just white.
    BuildToneCurve(table.data(), 8191, 1, {0.45, 1.0, 0.0});
    EXPECT_EQ(table[65528], 255);
    EXPECT_LT(table[32768], 255);
    EXPECT_GT(table[32768], 150);
    // Contrast and the adder move the middle.
    std::vector<std::uint8_t> brighter(65536);
    BuildToneCurve(brighter.data(), 8191, 1, {0.45, 1.0, 0.1});
    EXPECT_NEAR(brighter[20000] - table[20000], 25, 1);
    // Divisor and white below the floor do not divide by zero.
    BuildToneCurve(table.data(), 0, 0, {0.45, 1.0, 0.0});
    EXPECT_EQ(table[64], 255);
}

TEST(RawHistogram, CountsAndWhiteLevels) {
    // 6 x 4 pixels, all channels 800: mode 3 with three colours counts three times a pixel.
    std::vector<std::uint16_t> pixels(6 * 4 * 4, 800);
    auto* image = reinterpret_cast<TRawPixel*>(pixels.data());
    std::vector<std::int32_t> hist(4 * 8192, 0);
    RawSinkHistogram(nullptr, hist.data(), nullptr, 0, 6, 4, 3, 3, &image, nullptr);
    EXPECT_EQ(hist[0 * 8192 + 100] + hist[1 * 8192 + 100] + hist[2 * 8192 + 100], 3 * 24);
    EXPECT_EQ(hist[3 * 8192 + 100], 0);

    // Mode 1: the largest channel of every pixel, in channel 0; a highlight near the border
    // counts as much as one in the centre.
    std::fill(hist.begin(), hist.end(), 0);
    pixels[(0 * 6 + 0) * 4 + 1] = 4000;
    RawSinkHistogram(nullptr, hist.data(), nullptr, 0, 6, 4, 3, 1, &image, nullptr);
    std::int64_t counted = 0;
    for (int b = 0; b < 8192; ++b) counted += hist[b];
    EXPECT_EQ(counted, 6 * 4);
    EXPECT_EQ(hist[4000 >> 3], 1);
    EXPECT_EQ(hist[1 * 8192 + (4000 >> 3)], 0);

    std::vector<std::int32_t> empty(4 * 8192, 0);
    EXPECT_EQ(RawSinkWhiteLevel(nullptr, empty.data(), 0, 6, 4, 3, 3, 0.02f, nullptr, nullptr), 30);
    EXPECT_EQ(RawSinkWhiteLevel(nullptr, empty.data(), 0, 6, 4, 3, 7, 0.02f, nullptr, nullptr), 0);

    // Mode 3: the highest bin below which more than 64 counts lie, over the channels.
    std::vector<std::int32_t> h3(4 * 8192, 0);
    h3[5000] = 100;
    h3[8192 + 6000] = 65;
    EXPECT_EQ(RawSinkWhiteLevel(nullptr, h3.data(), 0, 6, 4, 3, 3, 0.02f, nullptr, nullptr), 6000);

    // Mode 2: from the top down while the sum stays within half the count times the factor:
    // the 1 % brightest pixels lie above the answer.
    std::vector<std::int32_t> h2(8192, 0);
    h2[1000] = 990;
    h2[7000] = 10;  // 1 % of 1,000 pixels
    EXPECT_EQ(WhiteLevelByHalf(h2.data(), 0.02f), 1001);
    h2[7000] = 11;
    EXPECT_EQ(WhiteLevelByHalf(h2.data(), 0.02f), 8191);

    // Mode 1 on a picture spread evenly over bins 100..899.
    std::vector<std::int32_t> h1(8192, 0);
    for (int b = 100; b < 900; ++b) h1[b] = 10;
    const int white = WhiteLevelByMedian(h1.data(), 0.02f);
    EXPECT_GT(white, 800);
    EXPECT_LT(white, 900);
}

TEST(RawGreenBalance, EvensOutTheGreensOrLeavesThem) {
    // Channel 1 at 1,000, channel 3 at 1,200: both end at 1,100.
    std::vector<std::uint16_t> px;
    for (int i = 0; i < 100; ++i) px.insert(px.end(), {500, 1000, 300, 1200});
    BalanceGreenChannels(reinterpret_cast<TRawPixel*>(px.data()), 100);
    EXPECT_EQ(px[1], 1100);
    EXPECT_EQ(px[3], 1100);
    EXPECT_EQ(px[0], 500);

    std::vector<std::uint16_t> noG2;
    for (int i = 0; i < 100; ++i) noG2.insert(noG2.end(), {500, 1000, 300, 0});
    const auto before = noG2;
    BalanceGreenChannels(reinterpret_cast<TRawPixel*>(noG2.data()), 100);
    EXPECT_EQ(noG2, before);

    // Through the slot: only for an "RGBG" sensor with three colours.
    TRawImageDescription d{};
    std::memcpy(d.FilterText, "RGBG", 4);
    d.Colors = 4;
    TRawImageSink sink{};
    sink.Description = &d;
    std::vector<std::uint16_t> four = {0, 1000, 0, 1200};
    auto* image = reinterpret_cast<TRawPixel*>(four.data());
    RawSinkColorFilter(&sink, &image, 0, 1, 1);
    EXPECT_EQ(four[1], 1000);
    d.Colors = 3;
    RawSinkColorFilter(&sink, &image, 0, 1, 1);
    EXPECT_EQ(four[1], 1100);
}

TEST(RawProgress, DropsRepeatsAndReportsCloserThan100msAndTheFirst) {
    TRAWImage picture;
    std::vector<int> seen;
    picture.OnProgress = [&](TGraphic*, TProgressStage, std::uint8_t percent, bool, const TRect&,
                             const std::string&) { seen.push_back(percent); };
    ReportRawProgress(picture, 1, 100, 10, "", 1000);  // starts the clock only
    ReportRawProgress(picture, 1, 100, 20, "", 1050);  // 50 ms later: dropped
    ReportRawProgress(picture, 1, 100, 30, "", 1100);
    ReportRawProgress(picture, 1, 100, 30, "", 1500);  // same percent: dropped
    ReportRawProgress(picture, 1, 100, 40, "", 1600);
    ReportRawProgress(picture, 1, 100, 400, "", 1800);  // done beyond total: 100 %
    EXPECT_EQ(seen, (std::vector<int>{30, 40, 100}));
    EXPECT_EQ(RawProgressPercent(0, 5), 0);
    EXPECT_EQ(RawProgressPercent(3, 1), 33);

    // A cancel from the handler leaves the report.
    picture.OnProgress = [](TGraphic*, TProgressStage, std::uint8_t, bool, const TRect&, const std::string&) {
        throw EAbort("");
    };
    EXPECT_THROW(ReportRawProgress(picture, 1, 100, 90, "", 5000), EAbort);
}

class RawStash : public ::testing::Test {
protected:
    void SetUp() override { saved_ = RawStashEnvironment(); }
    void TearDown() override { RawStashEnvironment() = saved_; }
    TRawStashEnvironment saved_;
};

TEST_F(RawStash, FileWhenMemoryFailsAndSpaceSuffices) {
    TempDir dir;
    constexpr std::int64_t kMB = 1 << 20;
    // A 200 x 100 buffer (160,000 bytes) stands for the 30 MB one: the margin is what counts.
    std::vector<std::uint16_t> pixels(200 * 100 * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint16_t>(i * 7);
    const auto original = pixels;
    struct Case {
        std::int64_t free;
        int mode, location;
    };
    const Case cases[] = {{140 * kMB, 1, 1}, {100 * kMB, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.free);
        RawStashEnvironment() = {[](std::uint64_t) { return false; },
                                 [&](const std::string&) { return c.free; }, [&] { return dir.Path(); }};
        TRawStash stash;
        RawSinkStashInit(&stash);
        auto* buffer = reinterpret_cast<TRawPixel*>(pixels.data());
        RawSinkStash(&buffer, 200, 100, &stash);
        EXPECT_EQ(stash.Mode, c.mode);
        EXPECT_EQ(stash.Location, c.location);
        std::string name;
        if (c.location == 1) {
            name = stash.TempFileName;
            EXPECT_EQ(name.rfind(dir.Path() + "MSdcraw", 0), 0u) << name;
            struct stat st {};
            ASSERT_EQ(::stat(name.c_str(), &st), 0);
            EXPECT_EQ(st.st_size, 160000);
        }
        std::fill(pixels.begin(), pixels.end(), 0);
        RawSinkRestore(&buffer, 200, 100, &stash);
        EXPECT_EQ(pixels, original);
        RawSinkRelease(&stash);
        EXPECT_EQ(stash.Memory, nullptr);
        EXPECT_EQ(stash.File, nullptr);
        if (!name.empty()) {
            struct stat st {};
            EXPECT_NE(::stat(name.c_str(), &st), 0);
        }
    }
}

TEST_F(RawStash, MemoryWhenTheProbePasses) {
    RawStashEnvironment() = {[](std::uint64_t) { return true; }, [](const std::string&) { return -1; },
                             [] { return std::string("/nonexistent/"); }};
    std::vector<std::uint16_t> pixels(8 * 8 * 4, 77);
    auto* buffer = reinterpret_cast<TRawPixel*>(pixels.data());
    TRawStash stash;
    RawSinkStashInit(&stash);
    RawSinkStash(&buffer, 8, 8, &stash);
    EXPECT_EQ(stash.Mode, 2);
    ASSERT_NE(stash.Memory, nullptr);
    // A later, larger buffer gets a block of its own size.
    std::vector<std::uint16_t> larger(16 * 16 * 4, 9);
    auto* big = reinterpret_cast<TRawPixel*>(larger.data());
    RawSinkStash(&big, 16, 16, &stash);
    std::fill(larger.begin(), larger.end(), 0);
    RawSinkRestore(&big, 16, 16, &stash);
    EXPECT_EQ(larger[16 * 16 * 4 - 1], 9);
    RawSinkRelease(&stash);
}

TEST(RawCurveParameters, ScopePutsThePreviousOnesBack) {
    EXPECT_DOUBLE_EQ(RawCurveParameters().Gamma, 0.45);
    {
        RawCurveScope scope({0.6, 1.2, 0.1});
        EXPECT_DOUBLE_EQ(RawCurveParameters().Gamma, 0.6);
    }
    EXPECT_DOUBLE_EQ(RawCurveParameters().Gamma, 0.45);
    EXPECT_DOUBLE_EQ(RawCurveParameters().Contrast, 1.0);
}

}  // namespace
}  // namespace formats
