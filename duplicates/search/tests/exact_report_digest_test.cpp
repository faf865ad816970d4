// exact_report_digest_test.cpp — the whole report of the exact-copies search over one mixed tree,
// kept as a digest per set of options: equal-size files that are no copies, copies without EXIF,
// copies with EXIF turned by their Orientation, JPEGs one or two bytes longer or shorter than the
// file they copy (and one three bytes longer), bitmaps, movies, pictures too small to take part, a
// JPEG under a bitmap's name, and a set long enough to be regrouped. Any change of which pictures
// are decoded, or when, must leave every line and every result list as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/services/file_kinds.h"
#include "database/engine/shared_notes_database.h"
#include "duplicates/search/tests/search_fixture.h"

using namespace duplicates;
using namespace search_test;

namespace {

// An EXIF block that says "turn a quarter clockwise to show" (Orientation 6), as TExifBlock holds it.
std::vector<std::uint8_t> OrientationSixExif() {
    return {'E',  'x',  'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0,  // TIFF header, IFD0 at 8
            1,    0,                                                  // one entry
            0x12, 0x01, 3,   0,   1, 0, 0,   0,   6,  0, 0, 0,        // Orientation, SHORT, 1, 6
            0,    0,    0,   0};                                      // no next IFD
}

std::string WriteExifJpeg(const std::string& path, const Palette& palette, int width, int height) {
    const auto b = BlockBitmap(palette, width, height);
    formats::TJPEGImage jpeg;
    jpeg.Assign(b.get());
    jpeg.SetCompressionQuality(90);
    const auto exif = OrientationSixExif();
    jpeg.SetExifBlock(true, static_cast<std::int32_t>(exif.size()), exif.data());
    TFileStream out(path, fmCreate);
    jpeg.SaveToStream(out);
    return path;
}

// FNV-1a, 64 bits: the same on every machine and compiler.
struct Digest {
    std::uint64_t value = 14695981039346656037ull;
    void Add(const std::string& text) {
        for (const unsigned char c : text) {
            value ^= c;
            value *= 1099511628211ull;
        }
        value ^= 0xFF;  // the end of one entry
        value *= 1099511628211ull;
    }
    void Add(std::int64_t number) { Add(std::to_string(number)); }
};

struct ExactReportDigest : TreeSearchTest {
    void SetUp() override {
        TreeSearchTest::SetUp();
        MakeTree();
    }
    void WriteChanged(const std::string& from, const std::string& relative,
                      const std::function<void(std::vector<std::uint8_t>&)>& change) {
        auto bytes = testing_support::ReadBytes(from);
        change(bytes);
        testing_support::WriteBytes(Put(relative), bytes);
    }

    void MakeTree() {
        std::vector<std::string> p;
        for (int i = 0; i < 8; ++i)
            p.push_back(
                WriteJpeg(Put("src/p" + std::to_string(i) + ".jpg"), {.seed = i}, 96 + 16 * i, 80 + 12 * i));
        // Copies without EXIF, under other names and folders, and one under the same name.
        Copy(p[0], "a/p0 copy.jpg");
        Copy(p[0], "b/p0.jpg");
        Copy(p[1], "a/p1.JPG");
        Copy(p[1], "b/deep/p1.jpeg");
        // A JPEG under a bitmap's name: the name decides how it is read.
        Copy(p[1], "b/p1.bmp");
        // One or two bytes more or fewer than a JPEG is still its copy; three more is not.
        WriteChanged(p[2], "c/p2 plus2.jpg", [](auto& b) { b.push_back(0xFF), b.push_back(0xD9); });
        WriteChanged(p[3], "c/p3 plus1.jpg", [](auto& b) { b.push_back('x'); });
        WriteChanged(p[4], "c/p4 plus3.jpg", [](auto& b) { b.insert(b.end(), {'a', 'b', 'c'}); });
        WriteChanged(p[5], "c/p5 less2.jpg", [](auto& b) { b.resize(b.size() - 2); });
        // Equal sizes, other bytes: a changed byte, and two other pictures padded to one size.
        WriteChanged(p[6], "d/p6 changed.jpg", [](auto& b) { b[b.size() / 2] ^= 0x20; });
        WriteChanged(p[6], "d/p6 changed late.jpg", [](auto& b) { b[b.size() - 40] ^= 0x01; });
        {
            const std::string q0 = WriteJpeg(Put("e/q0.jpg"), {.seed = 20}, 200, 150);
            const std::string q1 = WriteJpeg(Put("e/q1.jpg"), {.seed = 21}, 200, 150);
            auto b0 = testing_support::ReadBytes(q0), b1 = testing_support::ReadBytes(q1);
            const std::size_t size = std::max(b0.size(), b1.size()) + 4;
            b0.resize(size, 0), b1.resize(size, 0);
            testing_support::WriteBytes(q0, b0);
            testing_support::WriteBytes(q1, b1);
            WriteChanged(q0, "e/q0 again.jpg", [](auto&) {});
        }
        // Copies with EXIF, shown upright as 500 x 720.
        const std::string e0 = WriteExifJpeg(Put("f/e0.jpg"), {.seed = 30}, 720, 500);
        Copy(e0, "g/e0.jpg");
        Copy(e0, "g/e0 copy.jpg");
        const std::string e1 = WriteExifJpeg(Put("f/e1.jpg"), {.seed = 31}, 300, 200);
        Copy(e1, "g/e1.jpg");
        // Bitmaps, large and small.
        const std::string bmp = WriteBmp(Put("h/block.bmp"), {.seed = 40}, 700, 500);
        Copy(bmp, "h/block copy.bmp");
        const std::string tiny = WriteJpeg(Put("h/tiny.jpg"), {.seed = 41}, 48, 60);
        Copy(tiny, "h/tiny copy.jpg");
        // Movies: compared by their bytes only.
        testing_support::WriteBytes(Put("m/clip.mov"), std::string(3000, '\x42'));
        Copy(root + "/m/clip.mov", "m/clip copy.mov");
        // A long set: regrouped into sub-groups, and a folder proposed for exclusion.
        for (int i = 0; i < 16; ++i) Copy(p[7], "many/p7 copy " + std::to_string(i) + ".jpg");
        // Dates for the search that compares them.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            if (entry.is_regular_file())
                testing_support::SetModificationTime(entry.path().string(), 1600000000);
        testing_support::SetModificationTime(root + "/b/p0.jpg", 1600007200);

        Collect([](const std::string& path) { return path.find("/a/") != std::string::npos; });
    }

    // Every report line, result list and count, the tree's folder left out of the paths.
    std::uint64_t ReportDigest() {
        const TDuplicateSearchResult r = Search();
        Digest d;
        const std::string base = dir.Path();
        for (std::string line : lines) {
            for (std::size_t at; (at = line.find(base)) != std::string::npos;)
                line.replace(at, base.size(), "<dir>");
            d.Add(line);
        }
        for (std::size_t i = 0; i < r.ResultFiles.size(); ++i) {
            d.Add(r.ResultFiles[i].substr(root.size() + 1));
            d.Add(r.ResultLineNumbers[i]);
            d.Add(r.ResultDates[i]);
            d.Add(r.ResultSizes[i]);
        }
        for (const std::int64_t n :
             {std::int64_t(r.GroupCount), r.RecoverableBytes, std::int64_t(r.FailedCount),
              std::int64_t(r.TooLargeCount), r.PixelLimit, std::int64_t(r.Cancelled), std::int64_t(r.Aborted),
              std::int64_t(r.ExcludedCount), std::int64_t(r.NoExifCount), std::int64_t(r.SmallCount),
              std::int64_t(r.ResultsStart), std::int64_t(r.ResultsEnd)})
            d.Add(n);
        return d.value;
    }
};

struct DigestCase {
    const char* what;
    std::function<void(TDuplicateSearchOptions&)> set;
    std::uint64_t digest;
};

const DigestCase kCases[] = {
    {"every option off", [](TDuplicateSearchOptions&) {}, 0xafd7dde1e7f156e4ull},
    // The one report that changed when pictures that are nobody's copy stopped being read: with
    // names compared, the JPEG under a bitmap's name ("b/p1.bmp") has no partner and is no longer
    // listed among the files that could not be loaded (0xb89eb7bfb7a8da95 before).
    {"names must agree", [](TDuplicateSearchOptions& o) { o.NamesMayDiffer = false; }, 0xc3d7b869001c978aull},
    {"dates must agree", [](TDuplicateSearchOptions& o) { o.DatesMayDiffer = false; }, 0xcfbc01d1e067d0a9ull},
    {"only EXIF pictures", [](TDuplicateSearchOptions& o) { o.ExifOnly = true; }, 0x828d2db7c1e71bd3ull},
    {"only 640 x 480 or more", [](TDuplicateSearchOptions& o) { o.LargeOnly = true; }, 0xfe6e3b457741579aull},
    {"no movies", [](TDuplicateSearchOptions& o) { o.SearchMovies = false; }, 0x198de58c25ce16d1ull},
    {"wrong colouring, no brightness",
     [](TDuplicateSearchOptions& o) { o.Flags = {.Brightness = false, .Grey = true}; },
     0xcc393a6e41b8342cull},
    {"exact match, close dimensions",
     [](TDuplicateSearchOptions& o) {
         o.Closeness = kExactMatch;
         o.Flags.CloseDimensions = true;
     },
     0xc083d00ff2b6b43dull},
    {"tagged files against the rest", [](TDuplicateSearchOptions& o) { o.CompareTagged = true; },
     0x6b8fe5f69c491747ull},
};

TEST_F(ExactReportDigest, EveryReportStaysTheSame) {
    for (const DigestCase& c : kCases) {
        SCOPED_TRACE(c.what);
        options = {.Method = TSearchMethod::ExactCopies, .ExifOnly = false, .LargeOnly = false};
        c.set(options);
        EXPECT_EQ(ReportDigest(), c.digest) << std::hex << "0x" << ReportDigest();
    }
}

// Only pictures whose fingerprint can decide a pair are decoded: a JPEG and its copy one byte
// longer (other bytes, so perhaps another picture); not a picture and its byte-for-byte copy, nor
// pictures that are nobody's copy.
TEST_F(SearchTest, ExactSearchDecodesOnlyWhatCanDecideAPair) {
    options = {.Method = TSearchMethod::ExactCopies, .ExifOnly = false, .LargeOnly = false};
    int decodes = 0;
    const TFingerprintSources direct = DirectFingerprintSources();
    ports.Sources = direct;
    ports.Sources.LoadScaled = [&](const std::string& f, int size, TReducedPicture& out) {
        ++decodes;
        return direct.LoadScaled(f, size, out);
    };
    ports.Sources.RenderCell = [&](const std::string& f, int w, int h, TReducedPicture& out) {
        ++decodes;
        return direct.RenderCell(f, w, h, out);
    };
    for (int i = 0; i < 6; ++i)
        Add(WriteJpeg(dir / ("alone" + std::to_string(i) + ".jpg"), {.seed = i}, 120, 90));
    const std::string a = WriteJpeg(dir / "a.jpg", {.seed = 10}, 160, 120);
    std::filesystem::copy_file(a, dir / "a copy.jpg");
    Add(a);
    Add(dir / "a copy.jpg");
    const std::string b = WriteJpeg(dir / "b.jpg", {.seed = 11}, 160, 120);
    auto bytes = testing_support::ReadBytes(b);
    bytes.push_back('x');
    testing_support::WriteBytes(dir / "b plus1.jpg", bytes);
    Add(b);
    Add(dir / "b plus1.jpg");
    const TDuplicateSearchResult r = Search();
    EXPECT_EQ(r.GroupCount, 2);
    EXPECT_EQ(decodes, 2);
}

// With the notes database: the first search stores what it made, the second takes it from there;
// both write the report of a search without the database.
TEST_F(ExactReportDigest, StoredFingerprintsGiveTheSameReport) {
    database::DatabasePath = dir.MakeDir("db") + "/QX_Database";
    database::TNotesDatabaseUse use;
    database::OpenNotesDatabase(use);
    ASSERT_TRUE(database::SharedNotesDatabase().Open);
    ports.Database = &database::SharedNotesDatabase();
    options = {.Method = TSearchMethod::ExactCopies, .ExifOnly = false, .LargeOnly = false};
    EXPECT_EQ(ReportDigest(), kCases[0].digest);
    EXPECT_EQ(ReportDigest(), kCases[0].digest);
    database::ReleaseNotesDatabase(use);
    database::CloseSharedNotesDatabase();
    database::DatabasePath = "KVNOTES";
}

}  // namespace
