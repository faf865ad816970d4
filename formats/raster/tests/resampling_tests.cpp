// resampling_tests.cpp — the kernels at their knots, the contributor lists, the two passes in
// memory and through files, progress and cancel, and the picture-level entry point.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "formats/raster/resampling.h"
#include "platform/vcl/base/exceptions.h"

using namespace formats;

namespace {

// Tests resampling in layers: the weight functions at chosen points, the contributor lists built
// from them, and the bytes that come out after the column pass and then the row pass. A plain
// version of both passes, written out here, is the yardstick for Resample in memory and through
// files. Progress callbacks record how far the second pass got and can stop it. The last tests
// call ResamplePicture, which takes a filter number, can copy the result back, and reports failure
// by a code.
void Gradient(TBitmap& b, int w, int h) {
    b.SetPixelFormat(pf24bit);
    b.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = b.ScanLine(y) + 3 * x;
            // Each channel follows its own rule in x and y, so a mix-up of channels, rows or
            // columns changes bytes. The wrap at 256 adds hard jumps, for example from 222 at x =
            // 6 to 3 at x = 7 in row 0.
            p[0] = static_cast<std::uint8_t>((x * 37 + y * 11) % 256);
            p[1] = static_cast<std::uint8_t>((x * 5 + y * 71) % 256);
            p[2] = static_cast<std::uint8_t>((x * y * 3) % 256);
        }
}

// Takes three bytes a pixel from each scan line and leaves out any padding behind them, so the
// result can be compared directly with the raw files, whose rows follow each other without gaps.
std::vector<std::uint8_t> Rows(const TBitmap& b) {
    std::vector<std::uint8_t> out;
    for (int y = 0; y < b.Height(); ++y) out.insert(out.end(), b.ScanLine(y), b.ScanLine(y) + 3 * b.Width());
    return out;
}

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty vector,
// which then fails the comparison.
std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(ResampleKernels, ValuesAtTheirKnots) {
    struct Case {
        const char* name;
        float x;
        float value;
    };
    // Box counts at 0.5 but not at -0.5, so a pixel exactly on the border between two outputs goes
    // to one of them only. Reed is the mean of Mitchell and Lanczos3: at 0 that is (8/9 + 1) / 2,
    // and at 1 it is (1/18 + 0) / 2 = 1/36.
    const Case cases[] = {
        {"Box", 0.0f, 1.0f},
        {"Box", 0.5f, 1.0f},
        {"Box", -0.5f, 0.0f},
        {"Box", 0.51f, 0.0f},
        {"Triangle", 0.0f, 1.0f},
        {"Triangle", 0.5f, 0.5f},
        {"Triangle", -1.0f, 0.0f},
        {"Hermite", 0.0f, 1.0f},
        {"Hermite", 0.5f, 0.5f},
        {"Hermite", 1.0f, 0.0f},
        {"Bell", 0.0f, 0.75f},
        {"Bell", 0.5f, 0.5f},
        {"Bell", 1.0f, 0.125f},
        {"Bell", 1.5f, 0.0f},
        {"B-Spline", 0.0f, 2.0f / 3.0f},
        {"B-Spline", 1.0f, 1.0f / 6.0f},
        {"B-Spline", 2.0f, 0.0f},
        {"Lanczos3", 0.0f, 1.0f},
        {"Lanczos3", 1.0f, 0.0f},
        {"Lanczos3", 2.0f, 0.0f},
        {"Lanczos3", 3.0f, 0.0f},
        {"Mitchell", 0.0f, 8.0f / 9.0f},
        {"Mitchell", 1.0f, 1.0f / 18.0f},
        {"Mitchell", 2.0f, 0.0f},
        {"Reed", 0.0f, (8.0f / 9.0f + 1.0f) / 2.0f},
        {"Reed", 1.0f, 1.0f / 36.0f},
        {"Reed", 3.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const TResampleFilter* f = nullptr;
        for (const TResampleFilter& row : ResampleFilters)
            if (std::string(row.Name) == c.name) f = &row;
        // Stops the test here when a name is not in the table, since the next line calls through
        // the pointer.
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_NEAR(f->Filter(c.x), c.value, 1e-6f) << c.name << " at " << c.x;
    }
    // Lanczos3 between its knots: sinc(0.5) sinc(1/6).
    const double expected = (std::sin(M_PI * 0.5) / (M_PI * 0.5)) * (std::sin(M_PI / 6) / (M_PI / 6));
    EXPECT_NEAR(Lanczos3Filter(0.5f), expected, 1e-6);
    // These indexes are places in the table, not filter numbers: number 4 is Lanczos3 with support
    // 3, while the row at index 3 has support 1.5.
    EXPECT_FLOAT_EQ(ResampleFilters[3].Support, 1.5f);
    EXPECT_FLOAT_EQ(ResampleFilters[5].Support, 3.0f);
}

TEST(ResampleKernels, NumbersSelectRowsOutOfTableOrder) {
    // Listed by filter number, so number n belongs to names[n - 1].
    const char* names[] = {"Box", "Bell", "Hermite", "Lanczos3", "B-Spline", "Mitchell", "Reed", "Triangle"};
    for (int n = 1; n <= 8; ++n) {
        ASSERT_NE(ResampleFilterByNumber(n), nullptr);
        EXPECT_STREQ(ResampleFilterByNumber(n)->Name, names[n - 1]);
    }
    // The numbers just outside 1 to 8 give null, so a caller has to test the pointer before using
    // it.
    EXPECT_EQ(ResampleFilterByNumber(0), nullptr);
    EXPECT_EQ(ResampleFilterByNumber(9), nullptr);
}

TEST(Contributors, SkipZeroWeightsAndRepeatTheEdgePixels) {
    // Box at 2:1: two pairs of 0.5 each.
    const ContributorList half = MakeContributors(4, 2, BoxFilter, 0.5f);
    ASSERT_EQ(half.Count(0), 2);
    EXPECT_EQ(half.index[0], 0);
    EXPECT_EQ(half.index[1], 1);
    EXPECT_FLOAT_EQ(half.weight[0], 0.5f);
    EXPECT_FLOAT_EQ(half.weight[1], 0.5f);
    // Triangle enlarging 2 -> 4: output 0 centres at -0.25, so source -1 (the edge again) counts.
    const ContributorList up = MakeContributors(2, 4, TriangleFilter, 1.0f);
    // Source -1 lies 0.75 from the centre and weighs 0.25, source 0 lies 0.25 away and weighs
    // 0.75. Both refer to pixel 0 and stay two separate entries, not one merged entry.
    ASSERT_EQ(up.Count(0), 2);
    EXPECT_EQ(up.index[0], 0);
    EXPECT_EQ(up.index[1], 0);
    EXPECT_FLOAT_EQ(up.weight[0] + up.weight[1], 1.0f);
    for (float w : up.weight) EXPECT_NE(w, 0.0f);
}

TEST(Resample, BoxCopiesAtOneToOneAndAveragesPairsAtTwoToOne) {
    TBitmap src;
    Gradient(src, 6, 4);
    TBitmap same(6, 4, pf24bit);
    // At equal size each output has a single source pixel of weight 1, so both passes must hand
    // the bytes through unchanged.
    EXPECT_TRUE(Resample(src, same, {}, {}, 6, 4, BoxFilter, 0.5f));
    EXPECT_EQ(Rows(same), Rows(src));

    TBitmap half(3, 4, pf24bit);
    EXPECT_TRUE(Resample(src, half, {}, {}, 3, 4, BoxFilter, 0.5f));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            for (int c = 0; c < 3; ++c) {
                const int a = src.ScanLine(y)[3 * (2 * x) + c], b = src.ScanLine(y)[3 * (2 * x + 1) + c];
                // Halves are exact in float, so ties do occur, and nearbyint takes them to the
                // even neighbour: 3 and 4 give 3.5 and become 4, while 4 and 5 give 4.5 and become
                // 4 as well.
                const float mean = 0.5f * a + 0.5f * b;
                EXPECT_EQ(half.ScanLine(y)[3 * x + c], static_cast<int>(std::nearbyint(mean)))
                    << x << "," << y;
            }
}

TEST(Resample, OnePixelEnlargedIsTheColourTimesTheWeightSums) {
    // Numbers 4, 6 and 8 are Lanczos3, Mitchell and Triangle.
    for (int number : {4, 6, 8}) {
        const TResampleFilter* f = ResampleFilterByNumber(number);
        SCOPED_TRACE(f->Name);
        TBitmap src(1, 1, pf24bit);
        src.ScanLine(0)[0] = 200;
        src.ScanLine(0)[1] = 100;
        src.ScanLine(0)[2] = 10;
        TBitmap dst(5, 5, pf24bit);
        ASSERT_TRUE(Resample(src, dst, {}, {}, 5, 5, f->Filter, f->Support));
        // Width and height both go from 1 to 5, so one list serves the column pass and the row
        // pass.
        const ContributorList lists = MakeContributors(1, 5, f->Filter, f->Support);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                for (int c = 0; c < 3; ++c) {
                    // Both passes: value times the weight sum, rounded and clamped each time.
                    auto pass = [&](int i, float v) {
                        float sum = 0.0f;
                        for (std::uint32_t k = lists.start[i]; k < lists.start[i + 1]; ++k)
                            sum += lists.weight[k] * v;
                        return sum > 255.0f ? 255.0f : sum < 0.0f ? 0.0f : std::nearbyint(sum);
                    };
                    // The inner call is the column pass and its rounded result feeds the row pass.
                    // Multiplying both weight sums first and rounding once could give another
                    // byte.
                    const float expected = pass(y, pass(x, src.ScanLine(0)[c]));
                    EXPECT_EQ(dst.ScanLine(y)[3 * x + c], static_cast<int>(expected));
                }
        if (number == 8) {
            // The triangle's weights sum to one: the colour itself.
            EXPECT_EQ(dst.ScanLine(2)[6], 200);
        }
    }
    // Lanczos3 does not sum to one at every position: the enlarged colour differs somewhere.
    TBitmap src(1, 1, pf24bit);
    src.ScanLine(0)[0] = src.ScanLine(0)[1] = src.ScanLine(0)[2] = 200;
    TBitmap dst(5, 5, pf24bit);
    ASSERT_TRUE(Resample(src, dst, {}, {}, 5, 5, Lanczos3Filter, 3.0f));
    // A single differing byte is enough; which positions differ is left open.
    bool differs = false;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 15; ++x) differs = differs || dst.ScanLine(y)[x] != 200;
    EXPECT_TRUE(differs);
}

namespace {

// The two passes written out plainly, one multiply and one add a term in the order of the
// lists: the yardstick of the fast passes, which must give the same bytes.
std::uint8_t PlainByte(float sum) {
    // Limits come before the conversion, because turning a float outside 0 to 255 into a byte is
    // undefined in C++. A sum of -0.2 gives 0, and 254.5 goes to the even 254.
    if (sum > 255.0f) return 255;
    if (sum < 0.0f) return 0;
    return static_cast<std::uint8_t>(std::nearbyint(sum));
}

// Runs the column pass over each source row into a work picture of the new width and old height,
// then the row pass over that. From 61 by 37 to 13 by 9 the work picture has 13 * 3 * 37 = 1443
// bytes and the result 351, packed without row padding.
std::vector<std::uint8_t> PlainResample(const TBitmap& source, int newWidth, int newHeight,
                                        const TResampleFilter& f) {
    const int w = source.Width(), h = source.Height();
    const ContributorList cols = MakeContributors(w, newWidth, f.Filter, f.Support);
    const ContributorList rows = MakeContributors(h, newHeight, f.Filter, f.Support);
    // The work picture holds bytes, not floats: rounding and limiting between the passes are part
    // of the expected result, and keeping floats here would shift some bytes.
    std::vector<std::uint8_t> work(std::size_t(newWidth) * 3 * std::size_t(h)), out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < newWidth; ++x)
            for (int c = 0; c < 3; ++c) {
                float sum = 0.0f;
                // The entries of output x run from start[x] up to but not including start[x + 1],
                // so the list needs one start more than it has outputs.
                for (std::uint32_t k = cols.start[std::size_t(x)]; k < cols.start[std::size_t(x) + 1]; ++k) {
                    const float term =
                        cols.weight[k] * static_cast<float>(source.ScanLine(y)[3 * cols.index[k] + c]);
                    sum += term;
                }
                work[(std::size_t(y) * std::size_t(newWidth) + std::size_t(x)) * 3 + std::size_t(c)] =
                    PlainByte(sum);
            }
    // The row pass treats all three channels alike, so it walks over bytes instead of pixels.
    for (int y = 0; y < newHeight; ++y)
        for (int x = 0; x < newWidth * 3; ++x) {
            float sum = 0.0f;
            for (std::uint32_t k = rows.start[std::size_t(y)]; k < rows.start[std::size_t(y) + 1]; ++k) {
                const float term =
                    rows.weight[k] *
                    static_cast<float>(
                        work[std::size_t(rows.index[k]) * std::size_t(newWidth) * 3 + std::size_t(x)]);
                sum += term;
            }
            out.push_back(PlainByte(sum));
        }
    return out;
}

}  // namespace

// Every kernel, reducing and enlarging to odd sizes (fewer than four, and not a multiple of
// sixteen bytes, of output pixels a row), in memory and through files.
TEST(Resample, EveryFilterGivesThePlainSumsBytes) {
    TBitmap source;
    Gradient(source, 61, 37);
    // Overwrites each seventh byte with a second pattern. Since 7 is not a multiple of 3, the
    // changes fall on all three channels and put steep steps between neighbours.
    for (int y = 0; y < 37; ++y)
        for (int x = 0; x < 61 * 3; x += 7)
            source.ScanLine(y)[x] = static_cast<std::uint8_t>((x * 131 + y * 17) % 256);
    // The sizes cover shrinking both sides, growing both, and keeping both; 29 by 41 narrows the
    // picture while making it taller, so the two passes work in opposite directions.
    const std::pair<int, int> sizes[] = {{13, 9}, {3, 2}, {1, 1}, {29, 41}, {127, 75}, {61, 37}};
    for (const TResampleFilter& f : ResampleFilters)
        for (const auto& [w, h] : sizes) {
            SCOPED_TRACE(std::string(f.Name) + " to " + std::to_string(w) + " x " + std::to_string(h));
            TBitmap target(w, h, pf24bit);
            ASSERT_TRUE(Resample(source, target, {}, {}, w, h, f.Filter, f.Support));
            const std::vector<std::uint8_t> expected = PlainResample(source, w, h, f);
            EXPECT_EQ(Rows(target), expected);
            const std::string file = testing::TempDir() + "resample_plain.raw";
            // In file mode the result goes to the named file, so the expected bytes are looked for
            // there and not in the bitmap.
            ASSERT_TRUE(Resample(source, target, file, {}, w, h, f.Filter, f.Support));
            EXPECT_EQ(FileBytes(file), expected);
            // Removed each time, so the next size cannot be compared with a file left over from
            // this one.
            std::remove(file.c_str());
        }
}

TEST(Resample, OnePixelWidePictures) {
    TBitmap column(1, 10, pf24bit);
    for (int y = 0; y < 10; ++y)
        column.ScanLine(y)[0] = column.ScanLine(y)[1] = column.ScanLine(y)[2] =
            static_cast<std::uint8_t>(y * 20);
    TBitmap half(1, 5, pf24bit);
    // Rows 2y and 2y + 1 hold 40y and 40y + 20. For y = 2 these are 80 and 100, and the mean is
    // 90.
    ASSERT_TRUE(Resample(column, half, {}, {}, 1, 5, BoxFilter, 0.5f));
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(half.ScanLine(y)[0],
                  static_cast<int>(std::nearbyint(0.5f * (40 * y) + 0.5f * (40 * y + 20))));
    TBitmap wide(7, 3, pf24bit);
    // Shrinks the height from 10 to 3 and widens from 1 to 7 in the same call, so the column lists
    // can point at column 0 only.
    ASSERT_TRUE(Resample(column, wide, {}, {}, 7, 3, MitchellFilter, 2.0f));
    // Every column of the enlargement repeats the one source column.
    for (int y = 0; y < 3; ++y)
        for (int x = 1; x < 7; ++x) EXPECT_EQ(wide.ScanLine(y)[3 * x], wide.ScanLine(y)[0]);
}

TEST(Resample, OvershootingKernelsClampAtBlackAndWhite) {
    // A hard black-white edge: Lanczos3 and Mitchell ring, and the ringing clamps.
    TBitmap edge(12, 1, pf24bit);
    // Columns 0 to 5 stay black and 6 to 11 turn white. Enlarged three times, the edge lies
    // between columns 17 and 18 of the target.
    for (int x = 6; x < 12; ++x)
        edge.ScanLine(0)[3 * x] = edge.ScanLine(0)[3 * x + 1] = edge.ScanLine(0)[3 * x + 2] = 255;
    for (int number : {4, 6}) {
        const TResampleFilter* f = ResampleFilterByNumber(number);
        TBitmap up(36, 1, pf24bit);
        ASSERT_TRUE(Resample(edge, up, {}, {}, 36, 1, f->Filter, f->Support));
        // Far from the edge: exactly black and white; next to it the values never wrap around.
        EXPECT_EQ(up.ScanLine(0)[0], 0) << f->Name;
        EXPECT_EQ(*std::max_element(up.ScanLine(0), up.ScanLine(0) + 3 * 36), 255) << f->Name;
        // A value of -10 that wrapped around would read 246 and break the upper limit on the dark
        // side. Columns 14 to 21, next to the edge, are left unchecked because the blend there
        // depends on the kernel.
        for (int x = 0; x < 36; ++x) {
            const int v = up.ScanLine(0)[3 * x];
            if (x < 14) {
                EXPECT_LE(v, 20) << f->Name << " at " << x;
            }
            if (x > 21) {
                EXPECT_GE(v, 235) << f->Name << " at " << x;
            }
        }
    }
}

TEST(Resample, CancelStopsTheSecondPassAndLeavesTheRestOfTheTarget) {
    TBitmap src;
    Gradient(src, 40, 40);
    // The same job without a cancel, as reference for the rows that are finished before the stop.
    TBitmap full(20, 20, pf24bit);
    ASSERT_TRUE(Resample(src, full, {}, {}, 20, 20, Lanczos3Filter, 3.0f));

    TBitmap target(20, 20, pf24bit);
    // 60 bytes are 20 pixels of three channels; the marker shows which rows were never written.
    for (int y = 0; y < 20; ++y) std::fill(target.ScanLine(y), target.ScanLine(y) + 60, std::uint8_t(0xAB));
    std::vector<int> currents, percents;
    const TResampleProgress progress = [&](bool inBitmap, int percent, int current, int total, bool& cancel) {
        EXPECT_TRUE(inBitmap);
        // The total is the new height: progress counts the rows of the second pass only.
        EXPECT_EQ(total, 20);
        currents.push_back(current);
        percents.push_back(percent);
        // The call for a row comes before that row is written. Cancelling at current 8, counted
        // from 1, therefore leaves seven finished rows, 0 to 6, and the marker from row 7 on.
        if (current == 8) cancel = true;
    };
    EXPECT_FALSE(Resample(src, target, {}, progress, 20, 20, Lanczos3Filter, 3.0f));
    EXPECT_EQ(currents, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // With 20 rows each row adds 5 percent, so here each row up to the cancel has its own call.
    EXPECT_EQ(percents, (std::vector<int>{5, 10, 15, 20, 25, 30, 35, 40}));
    for (int y = 0; y < 20; ++y) {
        for (int i = 0; i < 60; ++i)
            EXPECT_EQ(target.ScanLine(y)[i], y < 7 ? full.ScanLine(y)[i] : 0xAB) << "row " << y;
    }
}

TEST(Resample, ProgressOnlyWhenThePercentChanges) {
    TBitmap src;
    Gradient(src, 10, 400);
    TBitmap target(5, 300, pf24bit);
    std::vector<int> currents;
    const TResampleProgress progress = [&](bool, int, int current, int, bool&) {
        currents.push_back(current);
    };
    EXPECT_TRUE(Resample(src, target, {}, progress, 5, 300, TriangleFilter, 1.0f));
    ASSERT_EQ(currents.size(), 101u);  // percents 0 .. 100
    EXPECT_EQ(currents[0], 1);
    // The percent is current * 100 / 300 rounded down: rows 1 and 2 both give 0, so the second
    // call comes at row 3 with 1 percent.
    EXPECT_EQ(currents[1], 3);
    EXPECT_EQ(currents.back(), 300);
}

TEST(Resample, EmptySourceRaises) {
    TBitmap empty, target(4, 4, pf24bit);
    // Resample itself raises on a source without pixels, while ResamplePicture turns an empty
    // picture into kResampleFailed, so direct callers have to be ready for the exception.
    EXPECT_THROW(Resample(empty, target, {}, {}, 4, 4, BoxFilter, 0.5f), Exception);
}

TEST(Resample, FileModeWritesTheSameRowsAndRemovesItsWorkFile) {
    // Wider than one 1024-column strip.
    TBitmap src;
    Gradient(src, 1500, 30);
    // The target is 1100 columns wide, so the second strip is a partial one of 76 columns and the
    // seam between the strips is covered.
    TBitmap inMemory(1100, 17, pf24bit);
    ASSERT_TRUE(Resample(src, inMemory, {}, {}, 1100, 17, Lanczos3Filter, 3.0f));

    const std::string tempName = std::filesystem::temp_directory_path().string() + "/resample_file_mode.raw";
    // Size and depth do not fit the job on purpose: in file mode the target bitmap must be left
    // exactly as it was.
    TBitmap untouched(3, 3, pf8bit);
    bool sawFileMode = false;
    // Leaves the cancel flag alone, so the job runs to its end, and keeps the mode reported by the
    // last call.
    const TResampleProgress progress = [&](bool inBitmap, int, int, int, bool&) { sawFileMode = !inBitmap; };
    ASSERT_TRUE(Resample(src, untouched, tempName, progress, 1100, 17, Lanczos3Filter, 3.0f));
    EXPECT_TRUE(sawFileMode);
    // The file holds the bare rows without any header.
    EXPECT_EQ(FileBytes(tempName), Rows(inMemory));
    // The work file takes the caller's name with an ending added, and must be gone once the call
    // returns.
    EXPECT_FALSE(std::filesystem::exists(tempName + ".A.tmp"));
    EXPECT_EQ(untouched.Width(), 3);
    EXPECT_EQ(untouched.PixelFormat(), pf8bit);
    std::filesystem::remove(tempName);
}

TEST(ResamplePicture, ResizesAndCopiesBack) {
    TPicture picture;
    TBitmap src;
    Gradient(src, 30, 20);
    picture.Assign(&src);
    TBitmap result;
    // Starts non-empty, so the check below proves that a run in memory clears the name.
    std::string tempName = "stale";
    // The first true asks for the result to be copied back into the picture, and the false after
    // the name keeps the work in memory. The last argument is the filter number, here Lanczos3.
    EXPECT_EQ(ResamplePicture(picture, result, true, {}, tempName, false, 12, 8, 4), kResampleOk);
    EXPECT_TRUE(tempName.empty());
    EXPECT_EQ(result.Width(), 12);
    EXPECT_EQ(result.Height(), 8);
    EXPECT_EQ(picture.Width(), 12);
    EXPECT_EQ(picture.Height(), 8);
    EXPECT_EQ(Rows(picture.Bitmap()), Rows(result));
}

TEST(ResamplePicture, ThroughATemporaryFileNamedForTheCaller) {
    TPicture picture;
    TBitmap src;
    Gradient(src, 30, 20);
    picture.Assign(&src);
    TBitmap result;
    std::string tempName;
    // With the file flag set the result exists only in the file: the picture keeps its width of 30
    // and the bitmap stays empty, even though copying back was asked for.
    EXPECT_EQ(ResamplePicture(picture, result, true, {}, tempName, true, 15, 10, 1), kResampleOk);
    ASSERT_FALSE(tempName.empty());
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(std::filesystem::path(tempName).filename().string().rfind("~zm", 0), 0u);
    EXPECT_EQ(FileBytes(tempName).size(), 15u * 10u * 3u);
    EXPECT_EQ(picture.Width(), 30);
    EXPECT_TRUE(result.Empty());
    // The file is still there after the call, so deleting it is up to the caller.
    std::filesystem::remove(tempName);
}

TEST(ResamplePicture, CancelLeavesThePictureAsItWas) {
    TPicture picture;
    TBitmap src;
    Gradient(src, 30, 20);
    picture.Assign(&src);
    // A copy of the bytes taken beforehand, because the same picture object is handed to the call.
    const std::vector<std::uint8_t> before = Rows(picture.Bitmap());
    TBitmap result;
    std::string tempName;
    const TResampleProgress cancelAtOnce = [](bool, int, int, int, bool& cancel) { cancel = true; };
    // A cancelled run also returns kResampleOk, so a caller learns of the cancel from its own
    // callback and not from the code.
    EXPECT_EQ(ResamplePicture(picture, result, true, cancelAtOnce, tempName, false, 10, 10, 6), kResampleOk);
    EXPECT_EQ(picture.Width(), 30);
    EXPECT_EQ(Rows(picture.Bitmap()), before);
}

TEST(ResamplePicture, FailuresGiveOne) {
    TPicture empty;
    TBitmap result;
    std::string tempName;
    EXPECT_EQ(ResamplePicture(empty, result, false, {}, tempName, false, 10, 10, 1), kResampleFailed);
    TPicture picture;
    TBitmap src;
    Gradient(src, 4, 4);
    picture.Assign(&src);
    // Filter number 0 has no row in the table, and the next call has a width of 0; both give the
    // same code as the empty picture.
    EXPECT_EQ(ResamplePicture(picture, result, false, {}, tempName, false, 10, 10, 0), kResampleFailed);
    EXPECT_EQ(ResamplePicture(picture, result, false, {}, tempName, false, 0, 10, 1), kResampleFailed);
}
