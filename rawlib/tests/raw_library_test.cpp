// raw_library_test.cpp — the RAW library on DNG files made here: what RawInfo reports,
// reading through a file-access table, preview extraction, the full decode into rows
// (size, orientation, settings), and files LibRaw must refuse.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "rawlib/raw_decoder.h"
#include "rawlib/tests/dng_writer.h"
#include "rawlib/tolvaro_raw.h"
#include "tests/harness/fixtures.h"

// A file handle of the test's memory table: the bytes and a position.
struct TRawFileHandle {
    std::vector<std::uint8_t>* bytes;
    std::size_t position;
};

namespace {

using testing_raw::DngOptions;
using testing_raw::WriteDng;
using testing_support::TempDir;

// ---- a file-access table over memory ----

int32_t MemRead(void* buffer, int32_t size, int32_t count, TRawFileHandle* h) {
    if (!h || size <= 0 || count <= 0) return 0;
    const std::size_t want = std::size_t(size) * count;
    const std::size_t have = h->position < h->bytes->size() ? h->bytes->size() - h->position : 0;
    const std::size_t n = std::min(want, have);
    if (n == 0) return 0;
    std::memcpy(buffer, h->bytes->data() + h->position, n);
    h->position += n;
    return int32_t(n / size);
}
int32_t MemWrite(const void* buffer, int32_t size, int32_t count, TRawFileHandle* h) {
    const auto* p = static_cast<const std::uint8_t*>(buffer);
    const std::size_t n = std::size_t(size) * count;
    if (n == 0) return 0;
    if (h->bytes->size() < h->position + n) h->bytes->resize(h->position + n);
    std::memcpy(h->bytes->data() + h->position, p, n);
    h->position += n;
    return count;
}
int32_t MemSeek(TRawFileHandle* h, int32_t offset, int32_t origin) {
    std::int64_t base = origin == 0   ? 0
                        : origin == 1 ? std::int64_t(h->position)
                                      : std::int64_t(h->bytes->size());
    if (origin < 0 || origin > 2 || base + offset < 0) return -1;
    h->position = std::size_t(base + offset);
    return 0;
}
int32_t MemTell(TRawFileHandle* h) {
    return int32_t(h->position);
}

struct MemoryFiles {
    std::vector<std::uint8_t> input, output;
    TRawFileHandle in{&input, 0}, out{&output, 0};
    TRawFileAccess table{};
    explicit MemoryFiles(std::vector<std::uint8_t> bytes) : input(std::move(bytes)) {
        table.TableSize = sizeof table;
        table.Read = MemRead;
        table.Write = MemWrite;
        table.Seek = MemSeek;
        table.Tell = MemTell;
        table.Input = &in;
        table.Output = &out;
    }
};

TRawDecodeSettings DefaultSettings() {
    TRawDecodeSettings s{};
    s.RecordSize = sizeof s;
    s.Gamma = 0.45f;
    s.Brightness = 1.0f;
    s.BlackPoint = -1;
    s.AutoBalance = 1;
    s.OutputColorSpace = 1;
    s.Quality = -1;
    s.Flip = -1;
    s.WhiteLevelMode = 1;
    s.WhiteLevelFactor = 0.02f;
    return s;
}

// Fields of the packed records go to the EXPECT macros as values (+field): the macros
// take references, which packed fields cannot give.
struct Info {
    int32_t result = -99, width = 0, height = 0, colors = 0, bits = 0;
    TRawInfo info{};
    TRawExifLocation exif{};
    char make[64], model[64], date[64];
    uint8_t abort = 9;
};

Info Query(const TRawFileAccess* table, const std::string& name, int selector) {
    Info i;
    i.result = RawInfo(table, &i.exif, &i.info, name.c_str(), selector, &i.width, &i.height, &i.colors,
                       &i.bits, i.make, i.model, i.date, &i.abort);
    return i;
}

// A developed picture: rows of blue, green, red.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::vector<std::uint8_t>> rows;
    explicit Picture(int w, int h) : width(w), height(h), rows(h, std::vector<std::uint8_t>(w * 3, 0)) {}
    std::vector<std::uint8_t*> Table() {
        std::vector<std::uint8_t*> t;
        for (auto& r : rows) t.push_back(r.data());
        return t;
    }
    // Mean of one channel (0 blue, 1 green, 2 red) over a rectangle.
    double Mean(int channel, int x0, int y0, int x1, int y1) const {
        double sum = 0;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) sum += rows[y][x * 3 + channel], ++n;
        return n ? sum / n : 0;
    }
};

int32_t Develop(const std::string& file, Picture& p, TRawDecodeSettings settings,
                TRawImageSink* sink = nullptr) {
    auto rows = p.Table();
    char make[64], model[64], date[64];
    uint8_t abort = 0;
    TRawInfo info{};
    return FromRawToPSD(nullptr, 0, 0, &info, sink, file.c_str(), "", &settings, rows.data(), &p.width,
                        &p.height, make, model, date, &abort);
}

// ---------------------------------------------------------------------------

TEST(RawLibraryInfo, ReportsSizeCameraAndExifLocationByNameAndThroughTable) {
    TempDir dir;
    DngOptions o;
    o.orientation = 6;
    const auto bytes = WriteDng(o);
    const std::string file = dir.Write("a.dng", bytes);

    MemoryFiles mem(bytes);
    for (const TRawFileAccess* table : std::vector<const TRawFileAccess*>{nullptr, &mem.table}) {
        SCOPED_TRACE(table ? "table" : "by name");
        const Info i = Query(table, file, 0);
        ASSERT_EQ(i.result, TOLVARO_RAW_OK);
        EXPECT_EQ(i.abort, 0);
        // Orientation 6 turns the 96 x 64 sensor picture upright: 64 wide, 96 high.
        EXPECT_EQ(i.width, 64);
        EXPECT_EQ(i.height, 96);
        EXPECT_EQ(+i.info.Rotation, 90);
        EXPECT_STREQ(i.make, "Brontel");
        EXPECT_STREQ(i.model, "Testcam 1");
        EXPECT_STREQ(i.date, "2024:05:06 07:08:09");
        EXPECT_EQ(+i.info.IsoSpeed, 200);
        EXPECT_NEAR(+i.info.ExposureTime, 1.0 / 125, 1e-6);
        EXPECT_NEAR(+i.info.Aperture, 5.6, 1e-5);
        EXPECT_NEAR(+i.info.FocalLength, 50, 1e-5);
        // The whole file is a TIFF structure.
        EXPECT_EQ(+i.exif.Offset, 0u);
        EXPECT_GT(+i.exif.Size, 0u);
    }
}

TEST(RawLibraryInfo, RefusesWhatIsNoRawFileAndCutFiles) {
    TempDir dir;
    const auto bytes = WriteDng({});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {"text", std::vector<std::uint8_t>(5000, 'x')},
        {"empty", {}},
        {"header only", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8)},
        {"cut in the directory", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.Write("bad.dng", c.bytes);
        EXPECT_NE(Query(nullptr, file, 0).result, TOLVARO_RAW_OK);
        MemoryFiles mem(c.bytes);
        EXPECT_NE(Query(&mem.table, file, 0).result, TOLVARO_RAW_OK);
    }
    EXPECT_EQ(Query(nullptr, dir / "missing.dng", 0).result, TOLVARO_RAW_CANNOT_OPEN);
}

TEST(RawLibraryDecode, TurnsThePictureAsTheCameraAsks) {
    TempDir dir;
    for (int orientation : {1, 6, 8, 3}) {
        SCOPED_TRACE(orientation);
        DngOptions o;
        o.orientation = orientation;
        const std::string file = dir.Write("o.dng", WriteDng(o));
        const Info i = Query(nullptr, file, 0);
        ASSERT_EQ(i.result, TOLVARO_RAW_OK);
        Picture p(i.width, i.height);
        ASSERT_EQ(Develop(file, p, DefaultSettings()), TOLVARO_RAW_OK);
        // The bright left third of the sensor ends up left (1), top (6), bottom (8), right (3).
        const double left = p.Mean(1, 0, 0, p.width / 4, p.height);
        const double right = p.Mean(1, p.width * 3 / 4, 0, p.width, p.height);
        const double top = p.Mean(1, 0, 0, p.width, p.height / 4);
        const double bottom = p.Mean(1, 0, p.height * 3 / 4, p.width, p.height);
        switch (orientation) {
            case 1:
                EXPECT_GT(left, right + 50);
                break;
            case 6:
                EXPECT_GT(top, bottom + 50);
                break;
            case 8:
                EXPECT_GT(bottom, top + 50);
                break;
            case 3:
                EXPECT_GT(right, left + 50);
                break;
        }
    }
}

TEST(RawLibraryDecode, WritesOnlyInsideTheRowsGiven) {
    TempDir dir;
    const std::string file = dir.Write("a.dng", WriteDng({}));
    // Fewer and narrower rows than the picture: the rest of each row stays untouched.
    Picture p(40, 30);
    for (auto& r : p.rows) r.resize(r.size() + 16, 0xEE);
    p.width = 40;
    ASSERT_EQ(Develop(file, p, DefaultSettings()), TOLVARO_RAW_OK);
    for (auto& r : p.rows)
        for (std::size_t i = 40 * 3; i < r.size(); ++i) ASSERT_EQ(r[i], 0xEE);
}

TEST(RawLibraryDecode, SettingsReachLibRaw) {
    TempDir dir;
    const std::string file = dir.Write("a.dng", WriteDng({}));
    const Info i = Query(nullptr, file, 0);
    ASSERT_EQ(i.result, TOLVARO_RAW_OK);
    auto develop = [&](TRawDecodeSettings s) {
        Picture p(i.width, i.height);
        EXPECT_EQ(Develop(file, p, s), TOLVARO_RAW_OK);
        return p;
    };
    const TRawDecodeSettings base = [] {
        TRawDecodeSettings s = DefaultSettings();
        s.NoAutoBrightness = 1;
        s.AutoBalance = 0;
        return s;
    }();
    const Picture normal = develop(base);
    const double darkGreen = normal.Mean(1, 60, 0, 96, 64);

    TRawDecodeSettings brighter = base;
    brighter.Brightness = 3.0f;
    EXPECT_GT(develop(brighter).Mean(1, 60, 0, 96, 64), darkGreen + 20);

    TRawDecodeSettings reddish = base;
    reddish.UseMultipliers = 1;
    reddish.Multipliers[0] = 4.0f, reddish.Multipliers[1] = 1.0f, reddish.Multipliers[2] = 1.0f,
    reddish.Multipliers[3] = 1.0f;
    const Picture red = develop(reddish);
    EXPECT_GT(red.Mean(2, 60, 0, 96, 64), red.Mean(0, 60, 0, 96, 64) + 30);

    // Multipliers without their flag are not used.
    TRawDecodeSettings ignored = reddish;
    ignored.UseMultipliers = 0;
    const Picture grey = develop(ignored);
    EXPECT_NEAR(grey.Mean(2, 60, 0, 96, 64), grey.Mean(0, 60, 0, 96, 64), 12);

    // A black point above the dark grey makes it black.
    TRawDecodeSettings black = base;
    black.BlackPoint = 600;
    EXPECT_LT(develop(black).Mean(1, 60, 0, 96, 64), 3);

    // The flip setting overrides the camera's orientation.
    TRawDecodeSettings turned = base;
    turned.Flip = 6;
    Picture p(i.height, i.width);
    EXPECT_EQ(Develop(file, p, turned), TOLVARO_RAW_OK);
    EXPECT_GT(p.Mean(1, 0, 0, p.width, p.height / 4), p.Mean(1, 0, p.height * 3 / 4, p.width, p.height) + 50);
}

TEST(RawLibraryDecode, MapsTheSettingsRecordFieldByField) {
    TRawDecodeSettings s = DefaultSettings();
    s.Gamma = 0.6f;
    s.Brightness = 2.5f;
    s.BlackPoint = 128;
    s.UseMultipliers = 1;
    s.Multipliers[0] = 2, s.Multipliers[1] = 1, s.Multipliers[2] = 1.5f, s.Multipliers[3] = 1;
    s.CameraBalance = 1;
    s.OutputColorSpace = 2;
    s.Highlights = 12;
    s.NoAutoBrightness = 1;
    s.PreviewSelector = 1;
    s.Quality = 3;
    s.Flip = 5;
    s.NoiseReduction = 300;
    LibRaw raw;
    auto& p = raw.imgdata.params;
    ASSERT_TRUE(rawlib::MapDecodeSettings(s, p));
    EXPECT_FLOAT_EQ(p.gamm[0], 0.6f);
    EXPECT_FLOAT_EQ(p.bright, 2.5f);
    EXPECT_EQ(p.user_black, 128);
    EXPECT_FLOAT_EQ(p.user_mul[0], 2);
    EXPECT_FLOAT_EQ(p.user_mul[2], 1.5f);
    // Given multipliers take the place of either automatic balance.
    EXPECT_EQ(p.use_camera_wb, 0);
    EXPECT_EQ(p.use_auto_wb, 0);
    EXPECT_EQ(p.output_color, 2);
    EXPECT_EQ(p.highlight, 9);
    EXPECT_EQ(p.no_auto_bright, 1);
    EXPECT_EQ(p.half_size, 1);
    EXPECT_EQ(p.user_qual, 3);
    EXPECT_EQ(p.user_flip, 5);
    EXPECT_FLOAT_EQ(p.threshold, 300);
    EXPECT_EQ(p.max_raw_memory_mb, rawlib::kMaxRawMemoryMb);

    s.UseMultipliers = 0;
    s.OutputColorSpace = 77;
    ASSERT_TRUE(rawlib::MapDecodeSettings(s, p));
    EXPECT_EQ(p.use_camera_wb, 1);
    EXPECT_FLOAT_EQ(p.user_mul[0], 0);
    EXPECT_EQ(p.output_color, 1);

    s.RecordSize = 100;
    EXPECT_FALSE(rawlib::MapDecodeSettings(s, p));
}

TEST(RawLibraryDecode, CutPixelDataFailsTheDecode) {
    TempDir dir;
    const auto bytes = WriteDng({});
    const std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 3000);
    const std::string file = dir.Write("cut.dng", cut);
    const Info i = Query(nullptr, file, 0);
    ASSERT_EQ(i.result, TOLVARO_RAW_OK);  // the directories are all there
    Picture p(i.width, i.height);
    EXPECT_NE(Develop(file, p, DefaultSettings()), TOLVARO_RAW_OK);
}

TEST(RawLibraryPreview, ExtractsJpegAndBitmapPreviews) {
    TempDir dir;
    if (!testing_support::ToolAvailable("cjpeg")) GTEST_SKIP() << "cjpeg missing";
    const auto ppm = testing_raw::MakePpm(48, 32, testing_raw::RedOverBlue(48, 32));
    const auto jpeg = testing_support::RunTool("cjpeg", {"-quality", "90"}, ppm);
    ASSERT_EQ(jpeg.exitCode, 0);

    DngOptions withJpeg;
    withJpeg.jpegPreview.assign(jpeg.out.begin(), jpeg.out.end());
    withJpeg.previewWidth = 48, withJpeg.previewHeight = 32;
    DngOptions withBitmap;
    withBitmap.rgbPreview = testing_raw::RedOverBlue(40, 24);
    withBitmap.previewWidth = 40, withBitmap.previewHeight = 24;
    withBitmap.orientation = 6;

    struct Case {
        const char* name;
        DngOptions options;
        int kind, width, height, turn;
    };
    const Case cases[] = {{"jpeg", withJpeg, 1, 48, 32, 0}, {"bitmap", withBitmap, 2, 40, 24, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFiles mem(WriteDng(c.options));
        const Info i = Query(&mem.table, "p.dng", 1);
        ASSERT_EQ(i.result, TOLVARO_RAW_OK);
        EXPECT_EQ(i.width, c.width);
        EXPECT_EQ(i.height, c.height);
        EXPECT_EQ(+i.info.PreviewTurn, c.turn);

        TRawDecodeSettings s = DefaultSettings();
        s.ExtractPreview = 1;
        int32_t size = 0;
        char make[64], model[64], date[64];
        uint8_t abort = 0;
        TRawInfo info{};
        mem.in.position = 0;
        ASSERT_EQ(FromRawToPSD(&mem.table, 0, 0, &info, nullptr, "p.dng", "", &s, nullptr, &size, &size, make,
                               model, date, &abort),
                  TOLVARO_RAW_OK);
        EXPECT_EQ(+s.PreviewKind, c.kind);
        if (c.kind == 1) {
            EXPECT_EQ(mem.output, withJpeg.jpegPreview);
        } else {
            const std::string header = "P6\n40 24\n255\n";
            ASSERT_GT(mem.output.size(), header.size());
            EXPECT_EQ(std::string(mem.output.begin(), mem.output.begin() + header.size()), header);
            EXPECT_EQ(mem.output.size(), header.size() + 40 * 24 * 3);
        }
    }

    // Without a preview the extraction says so, and the preview size is the reduced decode's.
    MemoryFiles none(WriteDng({}));
    const Info i = Query(&none.table, "n.dng", 1);
    ASSERT_EQ(i.result, TOLVARO_RAW_OK);
    EXPECT_EQ(i.width, 48);
    EXPECT_EQ(i.height, 32);
    TRawDecodeSettings s = DefaultSettings();
    s.ExtractPreview = 1;
    int32_t size = 0;
    char make[64], model[64], date[64];
    uint8_t abort = 0;
    TRawInfo info{};
    EXPECT_EQ(FromRawToPSD(&none.table, 0, 0, &info, nullptr, "n.dng", "", &s, nullptr, &size, &size, make,
                           model, date, &abort),
              TOLVARO_RAW_NO_PREVIEW);
    EXPECT_EQ(+s.PreviewKind, 0);
}

TEST(RawLibraryHelpers, JpegFrameSizeStaysInsideTheBytes) {
    const std::uint8_t good[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0, 0, 0xFF, 0xC0, 0, 11, 8, 0, 32, 0, 48, 3};
    std::int32_t w = 0, h = 0;
    EXPECT_TRUE(rawlib::JpegFrameSize(good, w, h));
    EXPECT_EQ(w, 48);
    EXPECT_EQ(h, 32);
    for (std::size_t n = 0; n < sizeof good - 1; ++n)
        EXPECT_FALSE(rawlib::JpegFrameSize(std::span(good, n), w, h)) << n;
    const std::uint8_t loop[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0};
    EXPECT_FALSE(rawlib::JpegFrameSize(loop, w, h));
}

}  // namespace
