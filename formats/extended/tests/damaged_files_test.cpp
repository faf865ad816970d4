// damaged_files_test.cpp — sound files of every extended reader with bytes changed and
// cut off at random (a fixed seed): each load either succeeds or raises one of the
// library's exceptions; nothing else escapes (an allocation failure would mean a size was
// trusted before it was checked), and under the sanitizers nothing reads out of bounds.
#include <gtest/gtest.h>

#include <functional>

#include "formats/extended/paint_program_graphics.h"
#include "formats/extended/photo_cd_graphic.h"
#include "formats/extended/small_format_graphics.h"
#include "formats/extended/tests/reader_test_support.h"
#include "platform/vcl/base/streams.h"

using namespace formats;
using namespace testing_support;
using namespace reader_tests;

namespace {

// Feeds damaged pictures to the readers and checks how they fail. A small repeatable generator
// drives the mutation of a sound file; the hammering loop first proves that this file loads, then
// loads changed copies into fresh readers and reports any standard exception that is not one of
// the library's. Sound files come from ImageMagick or are built by hand in the tests. The Photo CD
// packs filled with noise have a loop of their own, which also checks the width.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint32_t Next() {
        // Shifts and exclusive-ors never leave a state of zero, so the seed must not be zero; the
        // seeds used here are not.
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<std::uint32_t>(state_ >> 11);
    }
    // A bound of 0 gives 0 instead of dividing by zero.
    std::uint32_t Below(std::uint32_t n) { return n ? Next() % n : 0; }

private:
    std::uint64_t state_;
};

std::vector<std::uint8_t> Mutate(std::vector<std::uint8_t> f, Random& random, std::size_t focus) {
    const int changes = 1 + int(random.Below(6));
    for (int i = 0; i < changes && !f.empty(); ++i) {
        // Taken anew for each change, because an earlier one may have shortened the file. A focus
        // keeps the changes in the first bytes, where the headers are.
        const std::size_t span = std::min(f.size(), focus);
        const std::size_t at = random.Below(std::uint32_t(span));
        switch (random.Below(5)) {
            case 0:
                f[at] = 0xFF;
                break;
            case 1:
                f[at] = 0;
                break;
            case 2:
                // Cuts the file after the chosen byte, so at least one byte remains.
                f.resize(at + 1);
                break;
            default:
                f[at] = static_cast<std::uint8_t>(random.Next());
        }
    }
    return f;
}

void Hammer(const char* name, const std::vector<std::uint8_t>& seed,
            const std::function<std::unique_ptr<TGraphicExGraphic>()>& make, int rounds,
            std::size_t focus = SIZE_MAX) {
    SCOPED_TRACE(name);
    // A failed ASSERT leaves only this function; the calling test goes on with its next file.
    ASSERT_FALSE(seed.empty());
    {
        // The seed itself loads.
        auto g = make();
        TMemoryStream s;
        s.Write(seed.data(), std::int32_t(seed.size()));
        s.Seek(0, soBeginning);
        // Without this check a broken seed would be refused in every round, and the test would
        // pass without reaching the decoders.
        ASSERT_NO_THROW(g->LoadFromStream(s));
        ASSERT_GT(g->Width(), 0);
    }
    // The generator depends only on the length of the seed file, so the same file gives the same
    // changes on each run and a reported round can be repeated.
    Random random(0x5eed + seed.size());
    for (int round = 0; round < rounds; ++round) {
        const std::vector<std::uint8_t> bytes = Mutate(seed, random, focus);
        // A new reader for each round, so a failure cannot stem from state left by an earlier
        // file.
        auto g = make();
        TMemoryStream s;
        s.Write(bytes.data(), std::int32_t(bytes.size()));
        s.Seek(0, soBeginning);
        try {
            g->LoadFromStream(s);
            EXPECT_LE(std::uint64_t(g->Width()) * std::uint64_t(g->Height()), kMaxBitmapPixels);
        } catch (const Exception&) {
        } catch (const std::exception& e) {
            // The library's own exceptions were accepted by the handler above, which has to come
            // first. What arrives here is something else, such as std::bad_alloc from an unchecked
            // size.
            ADD_FAILURE() << "round " << round << ": " << e.what();
        }
    }
}

template <class T>
std::unique_ptr<TGraphicExGraphic> Make() {
    return std::make_unique<T>();
}

std::vector<std::uint8_t> Made(const TempDir& dir, const std::string& options, const std::string& target) {
    // The exclamation mark makes ImageMagick use exactly 16 by 12 pixels instead of keeping the
    // proportions.
    std::vector<std::string> args{"rose:", "-resize", "16x12!"};
    for (auto& a : Split(options)) args.push_back(a);
    // A format prefix must stay in front of the whole path: "sgi:a.sgi" becomes "sgi:" followed by
    // the file in the temporary directory, while "a.psd" is just the path.
    const std::size_t colon = target.find(':');
    const std::string file = dir / (colon == std::string::npos ? target : target.substr(colon + 1));
    args.push_back(colon == std::string::npos ? file : target.substr(0, colon + 1) + file);
    RunOk(kImageMagick, args);
    return ReadBytes(file);
}

TEST(DamagedFiles, ImageMagickFilesNeverEscapeTheReaders) {
    if (!ToolAvailable(kImageMagick)) GTEST_SKIP() << "ImageMagick missing";
    TempDir dir;
    Hammer("sgi rle 16-bit", Made(dir, "-depth 16 -compress RLE", "sgi:a.sgi"), Make<TSGIGraphic>, 300);
    Hammer("sgi verbatim", Made(dir, "-compress None", "sgi:b.sgi"), Make<TSGIGraphic>, 200);
    Hammer("psd rle", Made(dir, "-compress RLE", "a.psd"), Make<TPSDGraphic>, 300);
    Hammer("psd cmyk raw 16-bit", Made(dir, "-colorspace cmyk -depth 16 -compress None", "b.psd"),
           Make<TPSDGraphic>, 200);
    Hammer("psd indexed", Made(dir, "-colors 8 -type palette -compress RLE", "c.psd"), Make<TPSDGraphic>,
           200);
    Hammer("ppm binary 16-bit", Made(dir, "-depth 16", "a.ppm"), Make<TPPMGraphic>, 200);
    Hammer("pbm binary", Made(dir, "-monochrome", "a.pbm"), Make<TPPMGraphic>, 200);
    const std::vector<std::uint8_t> tif = Made(dir, "-compress lzw", "a.tif");
    std::vector<std::uint8_t> eps = {0xC5, 0xD0, 0xD3, 0xC6};
    // With the 4 magic bytes, these six values and the two bytes after them make the 30-byte
    // header. The fifth value lands at byte 20 as the preview's offset, the sixth at byte 24 as
    // its length.
    for (std::uint32_t v : {30u, 0u, 0u, 0u, 30u, std::uint32_t(tif.size())}) PutLE32(eps, v);
    PutLE16(eps, 0xFFFF);
    eps.insert(eps.end(), tif.begin(), tif.end());
    // The focus of 200 keeps the changes within the EPS header and the first 170 bytes of the
    // TIFF.
    Hammer("eps", eps, Make<TEPSGraphic>, 200, 200);
}

TEST(DamagedFiles, HandBuiltFilesNeverEscapeTheReaders) {
    Hammer(
        "ppm plain",
        [] {
            // Six pixels of three samples need the 18 numbers given; the comment line takes the
            // reader through that path too.
            const std::string t = "P3\n# c\n3 2\n255\n1 2 3 4 5 6 7 8 9\n10 11 12 13 14 15 16 17 18\n";
            return std::vector<std::uint8_t>(t.begin(), t.end());
        }(),
        Make<TPPMGraphic>, 300);
    Hammer(
        "pbm plain",
        [] {
            // Nine pixels a row reach into a second byte of the scan line, and the digits stand
            // without separators.
            const std::string t = "P1\n9 2\n101010101\n010101010\n";
            return std::vector<std::uint8_t>(t.begin(), t.end());
        }(),
        Make<TPPMGraphic>, 300);
    // 4 by 2 pixels, then two bytes the reader skips, then the packed rows. No palette file is
    // set, so the grey ramp is used.
    const std::vector<std::uint8_t> cut = {4, 0, 2, 0, 0, 0, 5, 0, 0x84, 2, 0, 7, 0, 3, 1, 0, 3, 0x81, 1, 0};
    Hammer("cut", cut, Make<TCUTGraphic>, 300);
    const std::vector<std::uint8_t> palette = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};
    const PspLayer rgb{
        1, {{0, {255, 64, 1, 2}}, {1, {200, 10, 3, 4}}, {2, {100, 20, 5, 6}}, {3, {50, 30, 7, 8}}}};
    Hammer("psp 5 rle", PspBuilder(5, 1).Build(2, 2, 24, false, {}, {rgb}), Make<TPSPGraphic>, 400);
    Hammer("psp 3 deflate", PspBuilder(3, 2).Build(2, 2, 8, false, palette, {{0, {{0, {2, 1, 0, 2}}}}}),
           Make<TPSPGraphic>, 400);
    Hammer("psp 5 raw 4-bit", PspBuilder(5, 0).Build(4, 2, 4, false, palette, {{1, {{0, {1, 16, 17, 0}}}}}),
           Make<TPSPGraphic>, 400);
}

TEST(DamagedFiles, PhotoCdPacksNeverEscapeTheReader) {
    // An overview pack (small to decode), its header and base rows changed.
    std::vector<std::uint8_t> f(5 * 2048, 0);
    std::memcpy(f.data(), "PCD_OPA", 7);
    // Each pass adds two rows of 192 bytes and two of 96, so 64 passes append 36864 bytes.
    for (int pair = 0; pair < 64; ++pair) {
        f.insert(f.end(), 2 * 192, std::uint8_t(pair));
        f.insert(f.end(), 96, 156);
        f.insert(f.end(), 96, 137);
    }
    Hammer(
        "pcd overview", f, [] { return std::unique_ptr<TGraphicExGraphic>(new TPCDGraphic); }, 60, 4096);

    // Image packs whose residual data is noise, with runs of set bits so that row
    // headers turn up: the decoder stays inside its planes.
    std::vector<std::uint8_t> pack(96 * 2048, 0);
    std::memcpy(&pack[2048], "PCD_IPI", 7);
    // The pack now has 196608 + 589824 + 8192 = 794624 bytes, which is 388 sectors of 2048; each
    // round appends its table and noise after them.
    pack.resize(pack.size() + 768 * 512 * 3 / 2 + 8192, 128);
    // One generator serves all rounds, so each gets different noise and the run as a whole still
    // repeats.
    Random random(7);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::uint8_t> bytes = pack;
        const std::uint8_t table[] = {3, 1,    0x00, 0x00, 5,  2,    0x80, 0x00, 0xFB,
                                      7, 0xC0, 0x00, 0x40, 15, 0xFF, 0xFE, 9};
        bytes.insert(bytes.end(), table, table + sizeof table);
        for (int i = 0; i < 40000; ++i)
            bytes.push_back(random.Below(8) == 0 ? 0xFF : static_cast<std::uint8_t>(random.Next()));
        TPCDGraphic pcd;
        pcd.SetResolution(round < 5 ? 3 : 4);
        TMemoryStream s;
        s.Write(bytes.data(), std::int32_t(bytes.size()));
        s.Seek(0, soBeginning);
        try {
            pcd.LoadFromStream(s);
        } catch (const Exception&) {
        }
        // Checked whether or not the load raised: the picture must have its full size even when
        // the noise stops the decoder. The first five rounds ask for resolution 3, the last for 4,
        // which doubles the width.
        EXPECT_EQ(pcd.Width(), round < 5 ? 1536 : 3072);
    }
}

}  // namespace
