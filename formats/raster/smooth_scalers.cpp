// smooth_scalers.cpp — the area-average and percent-weighted scalers.
#include "formats/raster/smooth_scalers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <system_error>
#include <thread>
#include <vector>

namespace formats {

namespace {

// Both scalers must pass this check before they write, since they store three bytes a pixel
// straight into the target's rows. A larger target is accepted, and its pixels right of dw and
// below dh stay as they were.
bool TargetFits(const TBitmap& target, int dw, int dh) {
    return target.PixelFormat() == pf24bit && target.Width() >= dw && target.Height() >= dh;
}

// The hundredths of consecutive source pixels under one target pixel: the first source
// pixel and the shares of it and of those that follow.
struct ShareList {
    // Below the source length for each target position 0 .. n - 1.
    int first = 0;
    std::vector<std::uint8_t> shares;
};

// Target position i of n over a source of length len covering `span` hundredths.
ShareList MakeShares(int i, int len, int n, int span) {
    // With 5 source pixels on 2 targets and a span of 250, target 0 gets first = 0 and shares 100,
    // 100, 50; target 1 starts at 2.5, so it gets first = 2 and shares 50, 100, 100. The list has
    // at least one entry, which the callers rely on when they divide by the summed weights.
    ShareList list;
    // i * len / n and its fraction in exact integer arithmetic (the fraction's hundredths truncated).
    const std::int64_t num = std::int64_t(i) * len;
    list.first = static_cast<int>(num / n);
    // The part of the first source pixel right of the start position, 1 to 100: a start at 2.5
    // leaves 50.
    const int share = 100 - static_cast<int>((num % n) * 100 / n);
    int total = 0;
    for (int k = 0;; ++k) {
        const int s = k == 0 ? share : 100;
        total += s;
        if (total >= span) {
            // The pixel that reaches the span was counted as 100, so the overshoot comes off it: a
            // total of 300 against a span of 250 stores 50. If the first pixel already covers the
            // span, the number may exceed its real part (share 50, span 50 stores 100), but a lone
            // entry weights its whole axis alike and, truncation aside, drops out in the division.
            list.shares.push_back(static_cast<std::uint8_t>(span - total + 100));
            break;
        }
        list.shares.push_back(static_cast<std::uint8_t>(s));
    }
    // Rounding never reaches past the source's end; the list is cut there all the same.
    const int room = len - list.first;
    if (static_cast<int>(list.shares.size()) > room)
        list.shares.resize(static_cast<std::size_t>(std::max(room, 1)));
    return list;
}

// The plain (keyless) weighted scale of target rows [rowBegin, rowEnd): for each target row the
// source rows under it are added up one after another, each over all target columns, from
// column tables laid out flat. The sums are those of the general loop, taken in another
// order: integer sums, so every byte comes out the same. They stay inside 32 bits by the
// choice of the weight table (see PercentWeightedScale).
struct FlatColumns {
    std::vector<int> first;            // first source column of each target column
    std::vector<std::uint32_t> begin;  // where its shares start in `shares` (one more entry at the end)
    std::vector<std::uint8_t> shares;
};

// Runs on several threads at once, so it keeps its sums to itself, only reads the tables and
// writes no target row outside its range.
void PlainWeightedRows(int rowBegin, int rowEnd, int H, int dh, int yspan, int dw, const FlatColumns& columns,
                       const std::vector<std::uint32_t>& weights, TBitmap& target, const TBitmap& source) {
    // Four slots a target column: the summed weight, then blue, green and red, each multiplied by
    // its weight.
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(dw) * 4);
    for (int j = rowBegin; j < rowEnd; ++j) {
        const ShareList vertical = MakeShares(j, H, dh, yspan);
        // The buffer serves all rows of the band; without clearing, a row would start with the
        // sums of the one before.
        std::fill(sums.begin(), sums.end(), 0u);
        for (std::size_t v = 0; v < vertical.shares.size(); ++v) {
            const std::uint8_t* srow = source.ScanLine(vertical.first + static_cast<int>(v));
            // The vertical share picks a table row of 128 entries, the horizontal share the entry
            // in it: shares 50 and 100 read weights[50 * 128 + 100], entry 6500.
            const std::uint32_t* wrow = &weights[static_cast<std::size_t>(vertical.shares[v]) * 128];
            std::uint32_t* sum = sums.data();
            for (int i = 0; i < dw; ++i, sum += 4) {
                const std::uint8_t* p = srow + 3 * columns.first[static_cast<std::size_t>(i)];
                const std::uint8_t* share =
                    columns.shares.data() + columns.begin[static_cast<std::size_t>(i)];
                const std::uint8_t* end =
                    columns.shares.data() + columns.begin[static_cast<std::size_t>(i) + 1];
                std::uint32_t total = 0, b = 0, g = 0, r = 0;
                for (; share != end; ++share, p += 3) {
                    const std::uint32_t w = wrow[*share];
                    total += w;
                    b += w * p[0];
                    g += w * p[1];
                    r += w * p[2];
                }
                sum[0] += total, sum[1] += b, sum[2] += g, sum[3] += r;
            }
        }
        std::uint8_t* out = target.ScanLine(j);
        const std::uint32_t* sum = sums.data();
        for (int i = 0; i < dw; ++i, sum += 4, out += 3) {
            // Widened to 64 bits so that adding half the total cannot wrap. That half rounds to
            // nearest: a sum of 28 under a total of 10 gives (28 + 5) / 10 = 3, where plain
            // division gives 2. The total is at least 1, as the weight table holds no zero.
            const std::uint64_t total = sum[0];
            out[0] = static_cast<std::uint8_t>((sum[1] + total / 2) / total);
            out[1] = static_cast<std::uint8_t>((sum[2] + total / 2) / total);
            out[2] = static_cast<std::uint8_t>((sum[3] + total / 2) / total);
        }
    }
}

// Target rows in bands on a few threads when the picture is big enough to be worth it; each
// band writes its own rows only.
void PlainWeightedScale(int H, int dh, int yspan, int dw, const std::vector<ShareList>& columnLists,
                        const std::vector<std::uint32_t>& weights, TBitmap& target, const TBitmap& source) {
    // Packs the per-column lists end to end: two lists of 3 shares give begin = 0, 3, 6.
    FlatColumns columns;
    columns.first.reserve(columnLists.size());
    columns.begin.reserve(columnLists.size() + 1);
    for (const ShareList& list : columnLists) {
        columns.first.push_back(list.first);
        columns.begin.push_back(static_cast<std::uint32_t>(columns.shares.size()));
        columns.shares.insert(columns.shares.end(), list.shares.begin(), list.shares.end());
    }
    // The closing entry lets the last column find its end through begin[i + 1].
    columns.begin.push_back(static_cast<std::uint32_t>(columns.shares.size()));
    // Work in source pixels read: about a megapixel a band at least.
    const std::int64_t work = static_cast<std::int64_t>(columns.shares.size()) * dh * (yspan / 100 + 2);
    // hardware_concurrency may answer 0; the floor of 1 keeps the clamp's upper bound from falling
    // under its lower one.
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // 1000 column shares, 1000 target rows and a yspan of 250 make 1000 * 1000 * 4 = 4,000,000
    // reads and so 4 bands, given four cores.
    const int bands = static_cast<int>(std::clamp<std::int64_t>(work / 1'000'000, 1, std::min(cores, 4)));
    if (bands <= 1) {
        PlainWeightedRows(0, dh, H, dh, yspan, dw, columns, weights, target, source);
        return;
    }
    std::vector<std::thread> helpers;
    // Rounded up so that the bands cover all rows: 10 rows in 4 bands run 0-2, 3-5, 6-8 and 9.
    // With 5 rows in 4 bands the fourth would begin at row 6, which the break below catches.
    const int rowsPerBand = (dh + bands - 1) / bands;
    try {
        // Band 0 is kept for the calling thread, so helpers[k] does band k + 1.
        for (int b = 1; b < bands; ++b) {
            const int begin = b * rowsPerBand, end = std::min(dh, begin + rowsPerBand);
            if (begin >= end) break;
            // The row range is copied, as begin and end differ from band to band; the tables and
            // bitmaps are shared by reference and must outlive the join below.
            helpers.emplace_back([=, &columns, &weights, &target, &source] {
                PlainWeightedRows(begin, end, H, dh, yspan, dw, columns, weights, target, source);
            });
        }
    } catch (const std::system_error&) {
        // No thread to be had: the rows of the bands that did not start are done here.
        const int started = static_cast<int>(helpers.size());
        // With 10 rows in bands of 3 and only one helper started, band 1 is running, so rows 6 to
        // 9 are done here and band 0 follows below as usual.
        PlainWeightedRows((started + 1) * rowsPerBand, dh, H, dh, yspan, dw, columns, weights, target,
                          source);
    }
    PlainWeightedRows(0, std::min(dh, rowsPerBand), H, dh, yspan, dw, columns, weights, target, source);
    // The helpers still refer to the local columns, so they must end before this returns; only
    // then is the target complete.
    for (auto& t : helpers) t.join();
}

}  // namespace

// Walks the source once, top to bottom. Each source pixel adds its step to a counter, and when
// that reaches 10,000 the pixels gathered so far become one target pixel; rows work the same way.
// For 5 columns onto 2 the step is 4000: the counter runs 4000, 8000, 12000, closing a group of 3,
// then 6000, 10000, closing a group of 2. A source pixel closes at most one group, so this cannot
// enlarge.
std::uint8_t AreaAverageScale(const TBitmap& source, TBitmap& target, const TRect& rect,
                              const PaletteTable& palette) {
    const int W = source.Width(), H = source.Height();
    const int dw = rect.Width(), dh = rect.Height();
    if (W <= 0 || H <= 0 || dw <= 0 || dh <= 0) return kScaleNothing;
    const TPixelFormat sf = source.PixelFormat();
    if (sf != pf1bit && sf != pf4bit && sf != pf8bit && sf != pf24bit && sf != pf32bit)
        return kScaleNoScanLines;
    if (!TargetFits(target, dw, dh)) return kScaleNoScanLines;

    const auto xstep = static_cast<std::uint16_t>(std::nearbyint(double(dw) * 10000.0 / W));
    const auto ystep = static_cast<std::uint16_t>(std::nearbyint(double(dh) * 10000.0 / H));
    // Blue, green and red sums for each source column over the rows of the current group.
    std::vector<std::uint32_t> acc(static_cast<std::size_t>(W) * 3);

    int rowsInGroup = 0;
    int rowCounter = 0;
    int emitted = 0;
    for (int y = 0; y < H; ++y) {
        const std::uint8_t* row = source.ScanLine(y);
        // The first row of a group overwrites the sums, which is why they are not cleared between
        // groups.
        const bool first = rowsInGroup == 0;
        for (int x = 0; x < W; ++x) {
            std::uint32_t b, g, r;
            switch (sf) {
                case pf1bit: {
                    // The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1
                    // shifted right by 5.
                    const std::uint32_t v = ((row[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0;
                    b = g = r = v;
                    break;
                }
                case pf4bit: {
                    // Even positions sit in the high half of the byte, odd ones in the low half.
                    const RGBTriple& e = palette[(x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4)];
                    b = e.Blue, g = e.Green, r = e.Red;
                    break;
                }
                case pf8bit: {
                    const RGBTriple& e = palette[row[x]];
                    b = e.Blue, g = e.Green, r = e.Red;
                    break;
                }
                case pf24bit:
                    b = row[3 * x], g = row[3 * x + 1], r = row[3 * x + 2];
                    break;
                // Only pf32bit gets here, as the format check above turned the rest away; the
                // fourth byte of a pixel is skipped.
                default:
                    b = row[4 * x], g = row[4 * x + 1], r = row[4 * x + 2];
                    break;
            }
            std::uint32_t* a = &acc[static_cast<std::size_t>(3 * x)];
            if (first) {
                a[0] = b, a[1] = g, a[2] = r;
            } else {
                a[0] += b, a[1] += g, a[2] += r;
            }
        }
        ++rowsInGroup;
        rowCounter += ystep;
        // The last row closes its group even when rounding left the counter short: 3 rows onto 1
        // give a step of 3333 and a final count of 9999.
        if (rowCounter > 9999 || y == H - 1) {
            // Steps rounded up can close a group too many on a large source, so groups past dh are
            // dropped, as are columns past dw below.
            if (emitted < dh) {
                std::uint8_t* out = target.ScanLine(emitted);
                int colCounter = 0, columns = 0, written = 0;
                std::uint32_t sum[3] = {0, 0, 0};
                const auto rows = static_cast<std::uint32_t>(rowsInGroup);
                for (int x = 0; x < W; ++x) {
                    const std::uint32_t* a = &acc[static_cast<std::size_t>(3 * x)];
                    // Division truncates twice, first by rows and then by columns, and the exact
                    // bytes depend on it: column sums 3 and 5 over two rows give 1 + 2 = 3, then 3
                    // / 2 = 1, while 8 / 4 would be 2.
                    sum[0] += a[0] / rows, sum[1] += a[1] / rows, sum[2] += a[2] / rows;
                    ++columns;
                    colCounter += xstep;
                    if (colCounter > 9999 || x == W - 1) {
                        if (written < dw) {
                            const auto c = static_cast<std::uint32_t>(columns);
                            out[3 * written] = static_cast<std::uint8_t>(sum[0] / c);
                            out[3 * written + 1] = static_cast<std::uint8_t>(sum[1] / c);
                            out[3 * written + 2] = static_cast<std::uint8_t>(sum[2] / c);
                            ++written;
                        }
                        // Subtracted rather than reset, so the surplus counts towards the next
                        // group and group sizes even out over the row.
                        colCounter -= 10000;
                        sum[0] = sum[1] = sum[2] = 0;
                        columns = 0;
                    }
                }
                ++emitted;
            }
            rowCounter -= 10000;
            rowsInGroup = 0;
        }
    }
    target.Changed();
    return kScaleOk;
}

// Builds the weight table and the column shares, then splits: without a key the rows go to the
// banded scaler, with one the loop below decides pixel by pixel whether the key colour wins.
std::uint8_t PercentWeightedScale(const TPercentScaleRequest& request, TBitmap& target,
                                  const TBitmap& source) {
    const KeyMode mode = request.mode;
    const TColor keyColour = request.keyColour;
    const int pass1 = request.pass1, pass2 = request.pass2;
    const TRect& rect = request.rect;
    const TBitmap* secondBitmap = request.secondBitmap;
    const TColourTest& colourTest = request.colourTest;
    const int W = source.Width(), H = source.Height();
    const int dw = rect.Width(), dh = rect.Height();
    if (dw <= 0 || dh <= 0 || W <= 0 || H <= 0) return kScaleNothing;
    if (source.PixelFormat() != pf24bit || !TargetFits(target, dw, dh)) return kScaleNoScanLines;
    // The second bitmap is read at the source's own coordinates, so it must cover the whole
    // source.
    if (mode == KeyMode::SecondBitmap && (secondBitmap == nullptr || secondBitmap->PixelFormat() != pf24bit ||
                                          secondBitmap->Width() < W || secondBitmap->Height() < H))
        return kScaleNoScanLines;

    const int xspan = static_cast<int>(std::int64_t(W) * 100 / dw);
    const int yspan = static_cast<int>(std::int64_t(H) * 100 / dh);
    // 2147483647 / 2550000: keeps the sums of weight x channel inside 32 bits.
    const double q = 842.15044980392156865 / ((double(W) / dw + 3.0) * (double(H) / dh + 3.0));
    // Indexed by vertical share * 128 + horizontal share. At equal sizes q is about 52.634, so a
    // full pixel (100 x 100) weighs 526344, and 16 of them at channel value 255 sum to 2147483520,
    // just inside the limit.
    std::vector<std::uint32_t> weights(128 * 128);
    for (int i = 0; i < 128; ++i)
        for (int j = 0; j < 128; ++j) {
            const auto w = static_cast<std::uint32_t>(std::trunc(double(i) * j * q));
            // No weight may be 0, or a total could be 0 in the division: one source column
            // stretched over 200 has a span of 0, and its first share is 0 too.
            weights[static_cast<std::size_t>(i * 128 + j)] = w == 0 ? 1 : w;
        }

    // The column shares are the same for each target row, so they are worked out once.
    std::vector<ShareList> columns(static_cast<std::size_t>(dw));
    for (int i = 0; i < dw; ++i) columns[static_cast<std::size_t>(i)] = MakeShares(i, W, dw, xspan);

    if (mode == KeyMode::Plain) {
        PlainWeightedScale(H, dh, yspan, dw, columns, weights, target, source);
        target.Changed();
        return kScaleOk;
    }

    const int keyR = GetRValue(keyColour), keyG = GetGValue(keyColour), keyB = GetBValue(keyColour);
    // Mode 2: the colour test's answer per difference triple (-32..31 each); INT_MIN = not asked yet.
    std::vector<std::int32_t> testCache;
    // The key colour is fixed during a call, so a difference triple stands for one colour and the
    // test is asked at most once for it.
    if (mode == KeyMode::ColourTest) testCache.assign(64 * 64 * 64, INT_MIN);

    for (int j = 0; j < dh; ++j) {
        const ShareList vertical = MakeShares(j, H, dh, yspan);
        std::uint8_t* out = target.ScanLine(j);
        for (int i = 0; i < dw; ++i) {
            const ShareList& horizontal = columns[static_cast<std::size_t>(i)];
            std::uint64_t total = 0, keyWeight = 0, sb = 0, sg = 0, sr = 0;
            int keyCount = 0;
            for (std::size_t v = 0; v < vertical.shares.size(); ++v) {
                const int sy = vertical.first + static_cast<int>(v);
                const std::uint8_t* srow = source.ScanLine(sy);
                const std::uint8_t* second =
                    mode == KeyMode::SecondBitmap ? secondBitmap->ScanLine(sy) : nullptr;
                const std::uint32_t* wrow = &weights[static_cast<std::size_t>(vertical.shares[v]) * 128];
                for (std::size_t h = 0; h < horizontal.shares.size(); ++h) {
                    const int sx = horizontal.first + static_cast<int>(h);
                    const std::uint32_t w = wrow[horizontal.shares[h]];
                    const std::uint8_t* p = srow + 3 * sx;
                    int b = p[0], g = p[1], r = p[2];
                    if (mode == KeyMode::SecondBitmap) {
                        // Replaced pixels still count in the sums with their new colour; keyWeight
                        // only records how much of the target pixel they cover.
                        if (r == keyR && g == keyG && b == keyB) {
                            const std::uint8_t* s = second + 3 * sx;
                            b = s[0], g = s[1], r = s[2];
                            keyWeight += w;
                        }
                    } else if (mode == KeyMode::ColourTest && keyCount == 0) {
                        // Reached only until one pixel is found to be key, since that alone
                        // settles the target pixel. A channel more than 31 away rules the pixel
                        // out without asking.
                        const int dr = r - keyR, dg = g - keyG, db = b - keyB;
                        if (std::abs(dr) <= 31 && std::abs(dg) <= 31 && std::abs(db) <= 31) {
                            std::int32_t& answer = testCache[static_cast<std::size_t>(
                                ((dr + 32) * 64 + (dg + 32)) * 64 + (db + 32))];
                            if (answer == INT_MIN) {
                                // An empty test answers INT_MAX, so nothing is key. If the test
                                // throws, the rows already written stay in the target.
                                try {
                                    answer = colourTest ? colourTest(static_cast<std::uint8_t>(r),
                                                                     static_cast<std::uint8_t>(g),
                                                                     static_cast<std::uint8_t>(b), keyColour,
                                                                     pass1, pass2)
                                                        : INT_MAX;
                                } catch (...) {
                                    // A colour test that fails ends the scale with its own result code.
                                    return kScaleColourTestFailed;
                                }
                                // INT_MIN marks an unasked entry, so a real answer of that value
                                // moves up by one; it is still below 32.
                                if (answer == INT_MIN) answer = INT_MIN + 1;
                            }
                            if (answer < 32) {
                                b = keyB, g = keyG, r = keyR;
                                ++keyCount;
                            }
                        }
                    }
                    total += w;
                    sb += std::uint64_t(w) * b;
                    sg += std::uint64_t(w) * g;
                    sr += std::uint64_t(w) * r;
                }
            }
            std::uint8_t* o = out + 3 * i;
            // The weights are integers of at least 1, so the two sums are equal only if no other
            // pixel contributed. A single ordinary pixel makes the result a blend instead.
            if ((mode == KeyMode::SecondBitmap && keyWeight == total) || keyCount > 0) {
                o[0] = static_cast<std::uint8_t>(keyB);
                o[1] = static_cast<std::uint8_t>(keyG);
                o[2] = static_cast<std::uint8_t>(keyR);
            } else {
                o[0] = static_cast<std::uint8_t>((sb + total / 2) / total);
                o[1] = static_cast<std::uint8_t>((sg + total / 2) / total);
                o[2] = static_cast<std::uint8_t>((sr + total / 2) / total);
            }
        }
    }
    target.Changed();
    return kScaleOk;
}

}  // namespace formats
