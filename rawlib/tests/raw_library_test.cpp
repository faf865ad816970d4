// raw_library_test.cpp — the RAW library on DNG files made here: what RawInfo reports,
// reading through a file-access table, preview extraction, the full decode into rows
// (size, orientation, settings), and files LibRaw must refuse.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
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
    // Refusing a size or count of 0 here also keeps the division by `size` at the end of the
    // function valid.
    if (!h || size <= 0 || count <= 0) return 0;
    const std::size_t want = std::size_t(size) * count;
    // A seek may leave the position past the end. The comparison turns that into 0 bytes left,
    // where a plain unsigned subtraction would wrap to a huge count.
    const std::size_t have = h->position < h->bytes->size() ? h->bytes->size() - h->position : 0;
    const std::size_t n = std::min(want, have);
    if (n == 0) return 0;
    std::memcpy(buffer, h->bytes->data() + h->position, n);
    h->position += n;
    // Counts whole items as fread does, though the position moves by every byte copied. With 10
    // bytes left, a request for 10 items of 4 copies 10 bytes and returns 2.
    return int32_t(n / size);
}
int32_t MemWrite(const void* buffer, int32_t size, int32_t count, TRawFileHandle* h) {
    const auto* p = static_cast<const std::uint8_t*>(buffer);
    const std::size_t n = std::size_t(size) * count;
    if (n == 0) return 0;
    // Grows the output only when the write runs past its end, so a write after a seek backwards
    // overwrites in place. A gap left by a seek past the end is filled with zeros by resize.
    if (h->bytes->size() < h->position + n) h->bytes->resize(h->position + n);
    std::memcpy(h->bytes->data() + h->position, p, n);
    h->position += n;
    return count;
}
int32_t MemSeek(TRawFileHandle* h, int32_t offset, int32_t origin) {
    // Origins follow fseek: 0 from the start, 1 from the current position, 2 from the end. The
    // 64-bit base keeps the sum with a 32-bit offset from overflowing.
    std::int64_t base = origin == 0   ? 0
                        : origin == 1 ? std::int64_t(h->position)
                                      : std::int64_t(h->bytes->size());
    // A refused seek leaves the position as it was. Only a target before the start is refused; one
    // past the end is accepted, and MemRead then returns 0.
    if (origin < 0 || origin > 2 || base + offset < 0) return -1;
    h->position = std::size_t(base + offset);
    return 0;
}
int32_t MemTell(TRawFileHandle* h) {
    return int32_t(h->position);
}

// One input and one output file in memory, with a table that reaches both. The handles point at
// this object's own vectors and the table at its own handles, so an instance must stay where it
// was built: a copy would still read and write through the first one. Slots not set in the
// constructor stay null.
struct MemoryFiles {
    std::vector<std::uint8_t> input, output;
    TRawFileHandle in{&input, 0}, out{&output, 0};
    TRawFileAccess table{};
    explicit MemoryFiles(std::vector<std::uint8_t> bytes) : input(std::move(bytes)) {
        // The table holds native pointers, so its size depends on the platform and is taken from
        // the type.
        table.TableSize = sizeof table;
        table.Read = MemRead;
        table.Write = MemWrite;
        table.Seek = MemSeek;
        table.Tell = MemTell;
        table.Input = &in;
        table.Output = &out;
    }
};

// The record as a caller with no special wishes would send it. Zero-initialising comes first
// because every byte not named must be 0; -1 then means the camera's own value for the black point
// and the flip, and LibRaw's default interpolation for the quality. Tests change single fields of
// the copy they get.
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
    // No result code is -99, so a call that returned nothing meaningful cannot pass for success.
    // The 9 in `abort` works the same way: a test that expects 0 there proves the library wrote
    // the flag.
    int32_t result = -99, width = 0, height = 0, colors = 0, bits = 0;
    TRawInfo info{};
    TRawExifLocation exif{};
    // The texts have no initial value, so they are compared only after the result has been
    // asserted to be OK.
    char make[64], model[64], date[64];
    uint8_t abort = 9;
};

// Runs RawInfo into a fresh Info, so nothing carries over between queries. A null `table` makes
// the library open `name` itself; selector 0 asks for the developed size and 1 for the preview's.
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
    // Rows start black and are separate vectors, three bytes per pixel without padding.
    explicit Picture(int w, int h) : width(w), height(h), rows(h, std::vector<std::uint8_t>(w * 3, 0)) {}
    // The pointers lead into the rows themselves and hold only until a row is resized, so the
    // table is built right before each call.
    std::vector<std::uint8_t*> Table() {
        std::vector<std::uint8_t*> t;
        for (auto& r : rows) t.push_back(r.data());
        return t;
    }
    // Mean of one channel (0 blue, 1 green, 2 red) over a rectangle.
    double Mean(int channel, int x0, int y0, int x1, int y1) const {
        // The right and bottom edges are exclusive, so neighbouring rectangles share no pixel. An
        // empty rectangle gives 0 instead of dividing by 0.
        double sum = 0;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) sum += rows[y][x * 3 + channel], ++n;
        return n ? sum / n : 0;
    }
};

// Full decode of a file on disk, with no access table. The settings come by value, so whatever the
// library writes into the record stays out of the caller's copy, and one record can serve several
// developments.
int32_t Develop(const std::string& file, Picture& p, TRawDecodeSettings settings,
                TRawImageSink* sink = nullptr) {
    auto rows = p.Table();
    char make[64], model[64], date[64];
    uint8_t abort = 0;
    TRawInfo info{};
    // The picture's own width and height are the limits handed over together with the row
    // pointers, so they must match the rows that exist.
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
    // Both ways in must give the same answers: first the library opens the path itself, then it
    // reads the same bytes through the memory table.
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
        // The record holds 32-bit floats, so the values are compared with a tolerance and not for
        // equality.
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
    // Each case overwrites the same file and is tried by name and through the table. Only failure
    // is required, not a particular code, since the damage may show at different stages.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.Write("bad.dng", c.bytes);
        EXPECT_NE(Query(nullptr, file, 0).result, TOLVARO_RAW_OK);
        MemoryFiles mem(c.bytes);
        EXPECT_NE(Query(&mem.table, file, 0).result, TOLVARO_RAW_OK);
    }
    // A missing file has its own code, apart from a file that opens but is not a RAW picture.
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
        // The buffer takes the size RawInfo reports, which is already turned: 96 x 64 for
        // orientations 1 and 3, 64 x 96 for 6 and 8.
        Picture p(i.width, i.height);
        ASSERT_EQ(Develop(file, p, DefaultSettings()), TOLVARO_RAW_OK);
        // The bright left third of the sensor ends up left (1), top (6), bottom (8), right (3).
        const double left = p.Mean(1, 0, 0, p.width / 4, p.height);
        const double right = p.Mean(1, p.width * 3 / 4, 0, p.width, p.height);
        const double top = p.Mean(1, 0, 0, p.width, p.height / 4);
        const double bottom = p.Mean(1, 0, p.height * 3 / 4, p.width, p.height);
        // Only the pair of strips along the sensor's long side is compared. The other two both
        // cross the bright third and would have much the same mean.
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
    // Adds 16 guard bytes behind the 120 that 40 pixels take. This must come before Develop builds
    // its pointer table, because resizing can move the bytes.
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
    // The checks inside are EXPECT and not ASSERT because a gtest ASSERT returns without a value,
    // which a lambda returning a Picture cannot do.
    auto develop = [&](TRawDecodeSettings s) {
        Picture p(i.width, i.height);
        EXPECT_EQ(Develop(file, p, s), TOLVARO_RAW_OK);
        return p;
    };
    // Automatic brightness and balance adapt to the picture and could hide or cancel a change.
    // With both off, a difference from `normal` comes from the one field a step alters.
    const TRawDecodeSettings base = [] {
        TRawDecodeSettings s = DefaultSettings();
        s.NoAutoBrightness = 1;
        s.AutoBalance = 0;
        return s;
    }();
    const Picture normal = develop(base);
    // Columns 60 to 95 lie well to the right of the bright third, so this measures the dark grey
    // only. The later steps use the same rectangle to stay comparable.
    const double darkGreen = normal.Mean(1, 60, 0, 96, 64);

    TRawDecodeSettings brighter = base;
    brighter.Brightness = 3.0f;
    EXPECT_GT(develop(brighter).Mean(1, 60, 0, 96, 64), darkGreen + 20);

    TRawDecodeSettings reddish = base;
    reddish.UseMultipliers = 1;
    // Red gets four times the weight of the other channels, so a neutral grey must come out with
    // clearly more red than blue.
    reddish.Multipliers[0] = 4.0f, reddish.Multipliers[1] = 1.0f, reddish.Multipliers[2] = 1.0f,
    reddish.Multipliers[3] = 1.0f;
    const Picture red = develop(reddish);
    EXPECT_GT(red.Mean(2, 60, 0, 96, 64), red.Mean(0, 60, 0, 96, 64) + 30);

    // Multipliers without their flag are not used.
    TRawDecodeSettings ignored = reddish;
    // The multipliers themselves stay in the record; only the flag changes, and red and blue must
    // come back close together.
    ignored.UseMultipliers = 0;
    const Picture grey = develop(ignored);
    EXPECT_NEAR(grey.Mean(2, 60, 0, 96, 64), grey.Mean(0, 60, 0, 96, 64), 12);

    // A black point above the dark grey makes it black.
    TRawDecodeSettings black = base;
    black.BlackPoint = 600;
    EXPECT_LT(develop(black).Mean(1, 60, 0, 96, 64), 3);

    // The flip setting overrides the camera's orientation.
    TRawDecodeSettings turned = base;
    // The file itself asks for no turn here. Flip 6 is a quarter turn clockwise, so the buffer
    // swaps the sides to 64 x 96 and the bright left third must land at the top.
    turned.Flip = 6;
    Picture p(i.height, i.width);
    EXPECT_EQ(Develop(file, p, turned), TOLVARO_RAW_OK);
    EXPECT_GT(p.Mean(1, 0, 0, p.width, p.height / 4), p.Mean(1, 0, p.height * 3 / 4, p.width, p.height) + 50);
}

// Checks the mapping alone, without a file or a decode. The values differ from the defaults where
// it matters, so a field that is not carried over shows up.
TEST(RawLibraryDecode, MapsTheSettingsRecordFieldByField) {
    TRawDecodeSettings s = DefaultSettings();
    s.Gamma = 0.6f;
    s.Brightness = 2.5f;
    s.BlackPoint = 128;
    s.UseMultipliers = 1;
    s.Multipliers[0] = 2, s.Multipliers[1] = 1, s.Multipliers[2] = 1.5f, s.Multipliers[3] = 1;
    // The automatic balance is already on from the defaults. With the camera's balance on too, the
    // multipliers have to switch off both.
    s.CameraBalance = 1;
    s.OutputColorSpace = 2;
    // Above the highest mode, so the mapping must clamp it: 12 becomes 9.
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

    // The same params object is mapped a second time. The first multiplier must fall from 2 back
    // to 0 and the camera's balance return to 1, so the mapping has to write these fields even
    // when the record does not set them.
    s.UseMultipliers = 0;
    // Not a known colour space, so the mapping falls back to 1, sRGB.
    s.OutputColorSpace = 77;
    ASSERT_TRUE(rawlib::MapDecodeSettings(s, p));
    EXPECT_EQ(p.use_camera_wb, 1);
    EXPECT_FLOAT_EQ(p.user_mul[0], 0);
    EXPECT_EQ(p.output_color, 1);

    // The declared size is neither 0 nor 235, so the layout of the record cannot be relied on and
    // the mapping reports false.
    s.RecordSize = 100;
    EXPECT_FALSE(rawlib::MapDecodeSettings(s, p));
}

TEST(RawLibraryDecode, CutPixelDataFailsTheDecode) {
    TempDir dir;
    const auto bytes = WriteDng({});
    // Takes the bytes off the end, where pixel data is lost but the header survives. RawInfo
    // therefore still succeeds and the failure must come from the decode.
    const std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 3000);
    const std::string file = dir.Write("cut.dng", cut);
    const Info i = Query(nullptr, file, 0);
    ASSERT_EQ(i.result, TOLVARO_RAW_OK);  // the directories are all there
    Picture p(i.width, i.height);
    EXPECT_NE(Develop(file, p, DefaultSettings()), TOLVARO_RAW_OK);
}

TEST(RawLibraryDecode, MultipliersCountOnlyWithRedGreenAndBlue) {
    // In turn: green and blue missing, red missing, blue negative, blue not a number. NaN makes
    // every ordered comparison false, so a check has to ask whether a value is above 0; asking
    // whether it is 0 or less would let NaN through.
    const std::array<float, 4> cases[] = {{3, 0, 0, 0}, {0, 1, 1, 1}, {2, 1, -1, 1}, {2, 1, NAN, 1}};
    for (const auto& m : cases) {
        TRawDecodeSettings s = DefaultSettings();
        s.UseMultipliers = 1;
        for (int i = 0; i < 4; ++i) s.Multipliers[i] = m[i];
        libraw_output_params_t p{};
        ASSERT_TRUE(rawlib::MapDecodeSettings(s, p));
        for (float u : p.user_mul) EXPECT_EQ(u, 0.0f);
        // A rejected set must not switch the automatic balance off as a valid one does. The params
        // start zeroed, so the 1 comes from the mapping.
        EXPECT_EQ(p.use_auto_wb, 1);  // the automatic balance the record asks for stays
    }
    TRawDecodeSettings s = DefaultSettings();
    s.UseMultipliers = 1;
    // Only the second green is missing, which is allowed: the set counts and switches the
    // automatic balance off.
    s.Multipliers[0] = 2, s.Multipliers[1] = 1, s.Multipliers[2] = 1.5f, s.Multipliers[3] = 0;
    libraw_output_params_t p{};
    ASSERT_TRUE(rawlib::MapDecodeSettings(s, p));
    EXPECT_FLOAT_EQ(p.user_mul[0], 2);
    EXPECT_FLOAT_EQ(p.user_mul[3], 0);  // LibRaw takes the first green for it
    EXPECT_EQ(p.use_auto_wb, 0);
}

// ---- the development hook ----

// What a hook saw: the reads of the file before each call, the camera's multipliers, and the
// picture of each development; `steps` change the settings before each answer 1.
struct HookLog {
    // One step is used per hook call, in order; when they run out the hook answers 0. An empty
    // list therefore means a single development.
    std::vector<std::function<void(TRawDecodeSettings&)>> steps;
    std::vector<int> readsBefore;
    std::vector<std::array<float, 4>> camera;
    std::vector<Picture> pictures;
    // Points at the picture DevelopHooked is decoding into, a local of that function, so it is for
    // the hook to use during the call only.
    Picture* picture = nullptr;
};
// A global because the Read slot receives only the file handle and has no place for a log.
// DevelopHooked sets it back to 0 for each decode.
int g_reads = 0;

int32_t CountingRead(void* buffer, int32_t size, int32_t count, TRawFileHandle* h) {
    ++g_reads;
    return MemRead(buffer, size, count, h);
}

// Records the state first and then decides, so the last development is logged as well. The sink's
// Host slot carries the log.
int32_t LoggingHook(TRawImageSink* sink, const float* camera, TRawDecodeSettings* settings) {
    auto* log = static_cast<HookLog*>(sink->Host);
    log->readsBefore.push_back(g_reads);
    log->camera.push_back({camera[0], camera[1], camera[2], camera[3]});
    // Copies the whole picture, since the next development writes into the same rows.
    log->pictures.push_back(*log->picture);
    // The index of this call, counted from 0. With two steps, calls 0 and 1 change the settings
    // and return 1, and call 2 finds no step and returns 0, which leaves three pictures.
    const std::size_t call = log->pictures.size() - 1;
    if (call >= log->steps.size()) return 0;
    log->steps[call](*settings);
    return 1;
}

// Decodes from memory with LoggingHook in the sink. A first query finds the picture size; the
// decode then runs on the same memory file.
int32_t DevelopHooked(const std::vector<std::uint8_t>& dng, HookLog& log, TRawDecodeSettings settings) {
    MemoryFiles mem(dng);
    mem.table.Read = CountingRead;
    const Info i = Query(&mem.table, "h.dng", 0);
    // The query leaves the position wherever it stopped reading, so the decode is given the file
    // from its start again.
    mem.in.position = 0;
    // Reset after the query, so that `readsBefore` holds the reads of the decode alone.
    g_reads = 0;
    Picture p(i.width, i.height);
    log.picture = &p;
    TRawImageSink sink{};
    // The full size tells the library that the Develop slot is part of this table.
    sink.TableSize = sizeof sink;
    sink.Host = &log;
    sink.Develop = LoggingHook;
    auto rows = p.Table();
    char make[64], model[64], date[64];
    uint8_t abort = 0;
    TRawInfo info{};
    return FromRawToPSD(&mem.table, 0, 0, &info, &sink, "h.dng", "", &settings, rows.data(), &p.width,
                        &p.height, make, model, date, &abort);
}

TEST(RawLibraryDevelopHook, EachAnswerOneDevelopsAgainFromTheUnpackedData) {
    TRawDecodeSettings base = DefaultSettings();
    base.NoAutoBrightness = 1;
    base.AutoBalance = 0;
    HookLog log;
    // Both steps work on the one settings record of the call, so their changes add up: the third
    // picture is developed with brightness 3 and red multiplier 4.
    log.steps = {[](TRawDecodeSettings& s) { s.Brightness = 3.0f; },
                 [](TRawDecodeSettings& s) {
                     s.UseMultipliers = 1;
                     s.Multipliers[0] = 4.0f, s.Multipliers[1] = 1.0f, s.Multipliers[2] = 1.0f,
                     s.Multipliers[3] = 1.0f;
                 }};
    ASSERT_EQ(DevelopHooked(WriteDng({}), log, base), TOLVARO_RAW_OK);
    ASSERT_EQ(log.pictures.size(), 3u);  // two answers 1, then 0 ends
    // The file is read once, before the first call: the developments after it unpack nothing.
    EXPECT_GT(log.readsBefore[0], 0);
    // Equal counts show that no development after the first went back to the file.
    EXPECT_EQ(log.readsBefore[1], log.readsBefore[0]);
    EXPECT_EQ(log.readsBefore[2], log.readsBefore[0]);
    const double dark = log.pictures[0].Mean(1, 60, 0, 96, 64);
    EXPECT_GT(log.pictures[1].Mean(1, 60, 0, 96, 64), dark + 20);  // brighter
    const Picture& red = log.pictures[2];
    EXPECT_GT(red.Mean(2, 60, 0, 96, 64), red.Mean(0, 60, 0, 96, 64) + 30);  // reprocessed
    // The camera's white balance comes along; a camera without one gives zeros.
    EXPECT_GT(log.camera[0][0], 0.0f);
    EXPECT_GT(log.camera[0][1], 0.0f);
    // A log without steps: the hook answers 0 at once, so exactly one set of camera multipliers is
    // recorded.
    HookLog none;
    ASSERT_EQ(DevelopHooked(WriteDng({.asShotNeutral = false}), none, base), TOLVARO_RAW_OK);
    ASSERT_EQ(none.camera.size(), 1u);
    for (float m : none.camera[0]) EXPECT_EQ(m, 0.0f);
}

TEST(RawLibraryDevelopHook, ASinkWithoutTheHookDevelopsOnce) {
    TempDir dir;
    const std::string file = dir.Write("a.dng", WriteDng({}));
    const Info i = Query(nullptr, file, 0);
    TRawImageSink sink{};
    // The table is declared to end right before the Develop slot, as one from a caller that does
    // not know the hook. The Host stays null, so LoggingHook would have no log to write to if it
    // were called.
    sink.TableSize = TOLVARO_RAW_SINK_SIZE_WITHOUT_DEVELOP;
    sink.Develop = LoggingHook;  // beyond the table's size: never called
    Picture p(i.width, i.height);
    EXPECT_EQ(Develop(file, p, DefaultSettings(), &sink), TOLVARO_RAW_OK);
    // One byte less cuts into the fixed slots, which a sink must have in full, so the call is
    // refused.
    sink.TableSize = TOLVARO_RAW_SINK_SIZE_WITHOUT_DEVELOP - 1;
    EXPECT_EQ(Develop(file, p, DefaultSettings(), &sink), TOLVARO_RAW_BAD_ARGUMENTS);
}

TEST(RawLibraryPreview, ExtractsJpegAndBitmapPreviews) {
    TempDir dir;
    // The JPEG preview is made by an outside program, so the test is skipped where that is not
    // installed.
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
    // A quarter turn shows what happens to a bitmap preview: its size is still reported unturned,
    // 40 x 24, and PreviewTurn becomes 1 to leave the turning to the caller.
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
        // Rewinds after the query, which shares this input handle.
        mem.in.position = 0;
        // No rows are needed because the preview goes to the table's Output. Width and height can
        // share one variable since this test uses neither afterwards.
        ASSERT_EQ(FromRawToPSD(&mem.table, 0, 0, &info, nullptr, "p.dng", "", &s, nullptr, &size, &size, make,
                               model, date, &abort),
                  TOLVARO_RAW_OK);
        EXPECT_EQ(+s.PreviewKind, c.kind);
        if (c.kind == 1) {
            // The JPEG must arrive byte for byte, not encoded again.
            EXPECT_EQ(mem.output, withJpeg.jpegPreview);
        } else {
            // The header is 13 bytes and the pixels 40 * 24 * 3 = 2880, so the whole output must
            // be 2893 bytes.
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
    // Half of the 96 x 64 picture on each side.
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
    // The kind stays 0 when nothing was extracted, so a caller can tell that Output holds no
    // preview.
    EXPECT_EQ(+s.PreviewKind, 0);
}

TEST(RawLibraryHelpers, JpegFrameSizeStaysInsideTheBytes) {
    const std::uint8_t good[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0, 0, 0xFF, 0xC0, 0, 11, 8, 0, 32, 0, 48, 3};
    std::int32_t w = 0, h = 0;
    EXPECT_TRUE(rawlib::JpegFrameSize(good, w, h));
    EXPECT_EQ(w, 48);
    EXPECT_EQ(h, 32);
    // Every shorter piece up to 16 bytes must be refused. The longest of them ends just before the
    // 48, so the width is still incomplete.
    for (std::size_t n = 0; n < sizeof good - 1; ++n)
        EXPECT_FALSE(rawlib::JpegFrameSize(std::span(good, n), w, h)) << n;
    // A JPEG segment length counts its own two bytes, so 0 is impossible. A scan that moved on by
    // it would make no headway; the function has to give up instead.
    const std::uint8_t loop[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0};
    EXPECT_FALSE(rawlib::JpegFrameSize(loop, w, h));
}

}  // namespace
