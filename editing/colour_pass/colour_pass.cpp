// colour_pass.cpp — the colour adjustment pass.
#include "editing/colour_pass/colour_pass.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace editing {

// Renders colour settings from a source bitmap into a target of the same size, pixel by pixel.
// ApplyColorAdjustments prepares the colour steps and their tables, chooses the work area and the
// optional caches, then takes each pixel through region weight, copy transparency, colour steps,
// range blend and mixing. The small functions before it supply the clamping, the exposure flags
// and the colour-range weight. ColorPass is shared state: callbacks run during the pass can set
// its stop flag, which the row loop checks, so the tables and the flag belong to one running pass
// at a time.
TColorPassControl ColorPass;

namespace {

constexpr std::size_t kMemoBytes = 256u * 256u * 256u * 3u;  // 48 MiB
// Fills unused memo bytes. A computed colour may contain this value too, so the lookup treats such
// an entry as empty and computes it again: slower, but the same result.
constexpr std::uint8_t kMemoEmpty = 69;
constexpr std::uint64_t kMemoMinimumMemory = 120ull * 1024 * 1024;
constexpr int kCubeSide = 128;  // the copy-transparency cube
// With the offset of 64 used in the lookup, differences of -63 to 63 become indexes 1 to 127,
// which stay inside the cube's side of 128.
constexpr int kCubeReach = 63;  // colours within 63 of the transparent colour per channel

// The lookup tables, refilled at the start of every pass.
std::vector<std::int32_t> gGammaTable, gBrightnessTable, gContrastTable;

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
// Replacing this with std::round would shift some output pixels by one level.
int Round(double v) {
    return static_cast<int>(std::nearbyint(v));
}

// Returns 0 when the system doesn't tell, which fails the memory test in the pass and so leaves
// the memo off.
std::uint64_t SystemPhysicalMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    return pages > 0 && size > 0 ? std::uint64_t(pages) * std::uint64_t(size) : 0;
}

// Only differences between two calls matter, so a replacement clock may start anywhere as long as
// it counts milliseconds.
std::int64_t Now() {
    if (ColorPass.NowMs) return ColorPass.NowMs();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// 24-bit rows store blue, green, red, so the bytes are swapped into r, g, b here and swapped back
// in PutPixel.
TRgb8 PixelAt(const std::uint8_t* row, int x) {
    return {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
}

// The casts keep the low 8 bits only, so callers must bring components into 0..255 first; 256
// would be written as 0.
void PutPixel(std::uint8_t* row, int x, const TRgb8& c) {
    row[3 * x] = static_cast<std::uint8_t>(c.b);
    row[3 * x + 1] = static_cast<std::uint8_t>(c.g);
    row[3 * x + 2] = static_cast<std::uint8_t>(c.r);
}

// ColorToRGB comes first because a TColor can name a system colour, whose bytes are no channel
// values until it is resolved.
TRgb8 Components(TColor c) {
    c = ColorToRGB(c);
    return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

// Restores the busy counter and the cursor however the pass ends.
struct PassScope {
    // Remembered so that the destructor switches the cursor back exactly when the constructor
    // asked for it to be switched.
    bool cursor;
    explicit PassScope(bool withCursor) : cursor(withCursor) {
        ++ColorPass.Busy;
        if (cursor && ColorPass.BusyCursor) ColorPass.BusyCursor(true);
    }
    ~PassScope() {
        if (cursor && ColorPass.BusyCursor) ColorPass.BusyCursor(false);
        --ColorPass.Busy;
    }
};

}  // namespace

// ---- Pieces -------------------------------------------------------------------------------------

TExposureFlags ClampWithExposureFlags(int& r, int& g, int& b) {
    TExposureFlags f;
    // Has to be tested before the loop, which cuts the channels down to 255 and would make this
    // condition false for good.
    f.white = r > 255 && g > 255 && b > 255;
    for (int* c : {&r, &g, &b}) {
        if (*c > 255) {
            if (*c > 265) f.clipped = true;
            *c = 255;
        } else if (*c < 0) {
            *c = 0;
            // Undershoot has no tolerance, unlike overshoot: -1 counts as clipped, while 260 is
            // cut to 255 without a flag.
            f.clipped = true;
        }
    }
    return f;
}

// Compares with the earlier colour so that pixels which were already at the limit don't count.
// From (255, 200, 100) to (255, 255, 100) is clipped because of green; red alone would not have
// set the flag.
TExposureFlags ExposureChangeFlags(const TRgb8& now, const TRgb8& before) {
    TExposureFlags f;
    const TRgb8 white{255, 255, 255};
    f.white = now == white && !(before == white);
    f.clipped = (now.r == 255 && before.r < 255) || (now.g == 255 && before.g < 255) ||
                (now.b == 255 && before.b < 255);
    return f;
}

void NormalizeChroma(double& r, double& g, double& b) {
    if (r + g + b < 64) {
        // The equal lift greys very dark colours, whose hue would otherwise be blown up by the
        // scaling. (10, 0, 0) is lifted by 27 to (37, 27, 27) and scales to about (255, 186, 186)
        // instead of pure red.
        const double lift = (64 - std::max({r, g, b})) / 2;
        r += lift, g += lift, b += lift;
    }
    const double top = std::max({r, g, b});
    // Protects the division below. Components of 0 or more always leave the lift with a positive
    // maximum, so only strongly negative input arrives here.
    if (top <= 0) {
        r = g = b = 255;
        return;
    }
    const double scale = 255 / top;
    r *= scale, g *= scale, b *= scale;
}

// Without the shade part the weight is 1 - d / R, cut off at 0, where d is the squared chroma
// distance and R the cube of half the sensitivity. At sensitivity 55, R is about 20797, so d =
// 10000 gives about 0.52. The factor 800 is in both s and Rs and cancels out.
double ColorRangeWeight(const TRgb8& c, const TRgb8& k, int colorSensitivity, int shadeSensitivity) {
    double cr = c.r, cg = c.g, cb = c.b, kr = k.r, kg = k.g, kb = k.b;
    NormalizeChroma(cr, cg, cb);
    NormalizeChroma(kr, kg, kb);
    const double d = (cr - kr) * (cr - kr) + (cg - kg) * (cg - kg) + (cb - kb) * (cb - kb);
    const double R = std::pow(colorSensitivity / 2.0, 3);
    double s = (R - d) * 800;
    const double Rs = R * 800;
    if (shadeSensitivity >= 0) {
        // Uses the original colours, since NormalizeChroma has removed the brightness difference
        // that this test is meant to measure.
        const int D = std::abs(IntLuma(c.r, c.g, c.b) - IntLuma(k.r, k.g, k.b));
        if (D > 5 * shadeSensitivity) {
            // Starts at 1 just past the limit and falls to 0 at a difference of 255, so the weight
            // has no jump. With shade sensitivity 10 the limit is 50; a difference of 100 gives
            // 155 / 204, about 0.76, and its cube is about 0.44. Sensitivities of 51 and up put
            // the limit at 255 or more, so the divisor isn't reached at 0 or below for lumas of
            // 0..255.
            double f = (255.0 - D) / (254.0 - 5 * shadeSensitivity);
            f = std::clamp(f, 0.0, 1.0);
            s *= f * f * f;
        }
    }
    if (s < 0) return 0;
    if (Rs <= 0) return 1;  // no sensitivity: only the very colour (s is then 0)
    return std::min(s, Rs) / Rs;
}

// ---- The pass -----------------------------------------------------------------------------------

void ApplyColorAdjustments(const TColorPassInput& in, TColorPassOutput& out) {
    // Setup.
    PassScope scope(in.FullSize);
    // A stop request left over from before the pass is dropped here; one raised later, for
    // instance from the message pump, counts.
    ColorPass.StopRequested = false;
    out = TColorPassOutput{};
    std::int64_t marked = 0;
    int W = 0, H = 0;
    const TRegionStuff& region = in.Region;
    const TExtraAdjustments& extra = in.Extra;
    const bool regionMode = region.RegionKind == rkAdjust || region.RegionKind == rkCopy;
    const TBitmap* copy = region.CopyPicture;
    // A copy region without a usable picture still counts as a region, but its pixels are then
    // adjusted from the source as in rkAdjust.
    const bool copyMode = region.RegionKind == rkCopy && copy && copy->Width() != 0 && copy->Height() != 0;
    if (in.FullSize && in.OnProgress) in.OnProgress(0);

    std::unique_ptr<std::uint8_t[]> memo;
    std::unique_ptr<std::int32_t[]> cube;

    try {
        // The colour steps and their tables.
        TColorSettings s;
        // Defaults go in first, then the caller's values overwrite them; everything must be in
        // place before PrepareColorSteps reads the settings.
        InitColorSettings(s);
        s.Contrast = in.Contrast;
        s.Brightness = in.Brightness;
        s.BrightnessChannel = extra.BrightnessChannel;
        s.ContrastChannel = extra.ContrastChannel;
        s.GammaChannel = extra.GammaChannel;
        s.Gamma = in.Gamma;
        s.ShadowStrength = in.ShadowStrength;
        s.HighlightStrength = in.HighlightStrength;
        s.StepOrder = extra.StepOrder;
        s.Saturation = in.Saturation;
        s.Hue = in.Hue;
        s.RGBByStrength = extra.RGBByStrength;
        s.MoreLessRed = extra.MoreLessRed;
        s.MoreLessGreen = extra.MoreLessGreen;
        s.MoreLessBlue = extra.MoreLessBlue;
        s.BalanceColor = in.BalanceColor;
        s.BalanceStrength = in.BalanceStrength;
        s.Negative = in.Negative;
        s.GrayScale = extra.GrayScale;
        s.Sepia = in.Sepia;
        s.RGBShuffle = extra.RGBShuffle;
        TColorStepContext steps = PrepareColorSteps(s, in.ToneCurve, in.BalanceMeans);
        FillChannelTable(steps.gamma, gGammaTable);
        FillChannelTable(steps.brightness, gBrightnessTable);
        FillChannelTable(steps.contrast, gContrastTable);
        // The steps keep raw pointers into the shared vectors, so these are taken after the fills,
        // which may reallocate, and the vectors must stay untouched until the row loop ends.
        steps.gamma.table = gGammaTable.data();
        steps.brightness.table = gBrightnessTable.data();
        steps.contrast.table = gContrastTable.data();

        // The copy's tolerances on the spans of the main sensitivity sliders.
        const int n = region.ToleranceMax - region.ToleranceMin + 1;
        // Maps the copy's tolerance linearly onto the main slider's span, counting both ends. With
        // a sensitivity span of 4..80 and a tolerance span of 0..100, tolerance 0 gives 4 + 1 - 1
        // = 4, 50 gives 4 + 39 - 1 = 42, and 100 gives 4 + 77 - 1 = 80.
        const int copyColorSensitivity =
            extra.ColorSensitivityMin +
            Round(double(extra.ColorSensitivityMax - extra.ColorSensitivityMin + 1) *
                  (region.ColorTolerance - region.ToleranceMin + 1) / n) -
            1;
        const int copyShadeSensitivity =
            extra.ShadeSensitivityMin +
            Round(double(extra.ShadeSensitivityMax - extra.ShadeSensitivityMin + 1) *
                  (region.ShadeTolerance - region.ToleranceMin + 1) / n) -
            1;

        bool empty = false;
        // Pumps once before any bitmap is touched, so an interactive pass that is already outdated
        // ends with the target unchanged. Row -1 tells this call apart from those in the loop.
        if (in.Mode == pmInteractive) {
            if (ColorPass.PumpMessages) ColorPass.PumpMessages(-1);
            if (ColorPass.StopRequested) {
                out.Aborted = true;
                empty = true;
            }
        }

        TBitmap* source = in.FullSize ? in.FullSource : in.PreviewSource;
        TBitmap* target = in.FullSize ? in.FullTarget : in.PreviewTarget;
        // With either bitmap null the pass does no work; W and H stay 0 and the marked percentage
        // comes out as 0.
        if (!empty && source && target) {
            // Converts the caller's source bitmap itself, because the row access below assumes
            // three bytes per pixel.
            source->SetPixelFormat(pf24bit);
            W = source->Width();
            H = source->Height();
            // In region kinds the pixels come from the region's source, kept at the same size.
            const TBitmap* read = source;
            if (regionMode) {
                const TBitmap* r = in.FullSize ? region.SourcePicture : region.SourcePreview;
                // A region picture of another size or format is passed over in favour of the plain
                // source, since rows are read with this W, H and pixel layout.
                if (r && r->Width() == W && r->Height() == H && r->PixelFormat() == pf24bit) read = r;
            }
            target->SetPixelFormat(pf24bit);
            target->SetSize(W, H);
            // Pixels outside the region are skipped by the loop, so they must already hold the
            // source picture.
            if (regionMode)
                for (int y = 0; y < H; ++y)
                    std::memcpy(target->ScanLine(y), read->ScanLine(y), 3 * std::size_t(W));

            if (std::int64_t(W) * H > 0) {
                // The memo rule, and the transparency cube under the same size rule.
                const std::int64_t pixels = std::int64_t(W) * H;
                // Counts the pixels that will really be processed: in a reversed region, those
                // outside the outline.
                const std::int64_t regionPixels =
                    region.ReverseRegion ? pixels - region.RegionPixelCount : region.RegionPixelCount;
                // Clearing and filling the tables only pays off over many pixels. At the default
                // threshold, a million-pixel picture with a 200000-pixel region uses no memo, but
                // the same region reversed leaves 800000 pixels and does.
                const bool bigEnough = pixels >= ColorPass.MemoThreshold &&
                                       (!regionMode || regionPixels >= ColorPass.MemoThreshold);
                if (bigEnough && copyMode && region.Transparent) {
                    // Takes 8 MiB. If the allocation fails the pointer stays null and each
                    // transparency is computed directly, with the same result.
                    cube.reset(new (std::nothrow)
                                   std::int32_t[std::size_t(kCubeSide) * kCubeSide * kCubeSide]);
                    if (cube)
                        std::memset(cube.get(), 0xFF,
                                    sizeof(std::int32_t) * kCubeSide * kCubeSide * kCubeSide);
                }
                const std::uint64_t memory =
                    ColorPass.PhysicalMemory ? ColorPass.PhysicalMemory() : SystemPhysicalMemory();
                if (bigEnough && ColorPass.MemoAllowed && memory > kMemoMinimumMemory) {
                    memo.reset(new (std::nothrow) std::uint8_t[kMemoBytes]);
                    if (memo) std::memset(memo.get(), kMemoEmpty, kMemoBytes);
                }
                out.UsedMemo = memo != nullptr;
                out.UsedTransparencyCache = cube != nullptr;

                // The work area: the mask's box plus one pixel in an adjust region.
                int y0 = 0, y1 = H - 1, x0 = 0, x1 = W - 1;
                // Mask coordinates are scaled to this bitmap; the extra pixel on each side covers
                // rounding and the max and min keep the box inside the picture. A reversed region
                // needs the whole picture, as its pixels lie outside the box.
                if (regionMode && !region.ReverseRegion) {
                    y0 = std::max(0, Round(region.MaskRect.Top * region.ScaleY) - 1);
                    y1 = std::min(H - 1, Round(region.MaskRect.Bottom * region.ScaleY) + 1);
                    x0 = std::max(0, Round(region.MaskRect.Left * region.ScaleX) - 1);
                    x1 = std::min(W - 1, Round(region.MaskRect.Right * region.ScaleX) + 1);
                }
                const std::int64_t start = Now();
                const TRgb8 rangeColor = Components(extra.ColorRangeColor);
                const TRgb8 transparentColor = Components(region.TransparentColor);
                const TRgb8 flood = Components(region.FloodFillColor);
                // Brings the width to the scale of the edge map, whose values are compared with
                // it: width 5 becomes 500, so a map value of 250 gives weight 0.5.
                const double feather = region.FeatherWidth * 100.0;
                const bool hasOutline = region.RegionHandle != nullptr;
                const TFCache* edges = region.EdgeMap;
                const TRect mr = region.MaskRect;
                // A flood fill replaces the input colour with one fixed colour, so limiting the
                // change by the pixel's own colour is switched off.
                const bool rangeOn = !region.FloodFill && extra.ColorRangeOn;

                for (int y = y0; y <= y1; ++y) {
                    const std::uint8_t* copyRow = nullptr;
                    if (copyMode) {
                        // Outside the copy's rows copyRow stays null, and the pixels there keep
                        // the source colour as their input.
                        const int cy = y - region.RegionBox.Top;
                        if (cy >= 0 && cy < copy->Height()) copyRow = copy->ScanLine(cy);
                    }
                    // Measured against the picture's height, not the work area: a region that
                    // begins at row 60 of 80 starts at 75.
                    out.Progress = int(std::int64_t(y) * 100 / H);
                    // Goes by the absolute row, so a work area that begins at row 10 makes its
                    // first callback at row 150.
                    if (y % 150 == 0) {
                        if (in.FullSize && in.OnProgress) in.OnProgress(out.Progress);
                        if (in.Mode != pmUninterrupted && ColorPass.PumpMessages) ColorPass.PumpMessages(y);
                    }
                    // An interactive pass stops at the next row, a patient one only after more
                    // than 500 ms, and an uninterrupted one runs through. Rows already written
                    // stay in the target.
                    if (ColorPass.StopRequested &&
                        (in.Mode == pmInteractive || (in.Mode == pmPatient && Now() - start > 500))) {
                        out.Aborted = true;
                        break;
                    }
                    const std::uint8_t* srcRow = read->ScanLine(y);
                    std::uint8_t* dstRow = target->ScanLine(y);
                    for (int x = x0; x <= x1; ++x) {
                        // 1. The region weight.
                        double L = 1;
                        if (regionMode) {
                            // Goes back from picture to mask coordinates, the reverse of the
                            // scaling used for the work area.
                            const int mx = Round(x / region.ScaleX), my = Round(y / region.ScaleY);
                            bool inside = false;
                            if (hasOutline && edges && mx >= mr.Left && mx < mr.Right && my >= mr.Top &&
                                my < mr.Bottom) {
                                const std::size_t at =
                                    std::size_t(my - mr.Top) * region.MaskWidth + (mx - mr.Left);
                                // The index is checked against the map's real size; a position
                                // beyond it counts as outside the region.
                                const std::int32_t m = at < edges->size() ? (*edges)[at] : 0;
                                if (m > 0) {
                                    inside = true;
                                    // Map values grow from the edge inwards, up to full weight
                                    // beyond the feather. With a feather of 0 every positive value
                                    // exceeds it, so the division by zero is never reached.
                                    L = m > feather ? 1 : m / feather;
                                    if (L > 0.9999999) L = 1;
                                }
                            }
                            if (!inside) L = 0;
                            if (region.ReverseRegion)
                                L = 1 - L;
                            else if (!inside)
                                continue;
                        }
                        // 2. Source and input colours.
                        const TRgb8 P = PixelAt(srcRow, x);
                        TRgb8 C = P;
                        if (copyMode) {
                            const int cx = x - region.RegionBox.Left;
                            if (copyRow && cx >= 0 && cx < copy->Width()) C = PixelAt(copyRow, cx);
                        }
                        // Comes after the copy lookup and therefore overrides a copied pixel as
                        // well.
                        if (region.FloodFill) C = flood;
                        // 3. Transparency of the copy.
                        int t = 255;
                        // Where the region weight is this small the mix can't change a pixel by a
                        // whole level, so the costly weight is not computed.
                        if (copyMode && region.Transparent && L > 0.0001) {
                            std::int32_t* cached = nullptr;
                            const int dr = C.r - transparentColor.r, dg = C.g - transparentColor.g,
                                      db = C.b - transparentColor.b;
                            if (cube && std::abs(dr) <= kCubeReach && std::abs(dg) <= kCubeReach &&
                                std::abs(db) <= kCubeReach)
                                cached = &cube[(std::size_t(dr + 64) * kCubeSide + (dg + 64)) * kCubeSide +
                                               (db + 64)];
                            // The cube was filled with 0xFF bytes, so 0xFFFF in the low half means
                            // not computed yet; stored values are 0..255 and can't be mistaken for
                            // it.
                            if (cached && (*cached & 0xFFFF) != 0xFFFF) {
                                t = *cached & 0xFFFF;
                            } else {
                                const double w = ColorRangeWeight(C, transparentColor, copyColorSensitivity,
                                                                  copyShadeSensitivity);
                                // 255 is opaque and 0 fully transparent. A weight of 0.4 gives 153
                                // and one of 0.6 gives 102; without FadeOut these become 255 and
                                // 0, a hard edge.
                                t = Round(255 * (1 - w));
                                if (!region.FadeOut) t = t >= 128 ? 255 : 0;
                                if (cached) *cached = t;
                            }
                        }
                        // 4. No processing while the editor picks a colour.
                        if (extra.NoProcessing) {
                            PutPixel(dstRow, x, copyMode ? C : P);
                            continue;
                        }
                        // 5. and 6. The adjusted colour, from the memo or computed.
                        TRgb8 A;
                        TExposureFlags flags;
                        // The memo is indexed by the input colour alone, so whatever is stored may
                        // depend only on C and on settings fixed for the pass. Region weight,
                        // transparency and position must stay out of it.
                        std::uint8_t* entry =
                            memo ? &memo[((std::size_t(C.r) * 256 + C.g) * 256 + C.b) * 3] : nullptr;
                        if (entry && entry[0] != kMemoEmpty && entry[1] != kMemoEmpty &&
                            entry[2] != kMemoEmpty) {
                            A = {entry[0], entry[1], entry[2]};
                        } else {
                            // The steps work on tenths of a level, 200 being passed as 2000, which
                            // keeps fractions between steps; rounding and clamping to 8 bits
                            // follow once at the end.
                            int r = C.r * 10, g = C.g * 10, b = C.b * 10;
                            RunColorSteps(steps, r, g, b);
                            r = Round(r / 10.0);
                            g = Round(g / 10.0);
                            b = Round(b / 10.0);
                            flags = ClampWithExposureFlags(r, g, b);
                            A = {r, g, b};
                            if (rangeOn) {
                                // Without a copy C equals P here, because flood fill turns the
                                // range off. The blended result therefore depends on C alone and
                                // may be stored in the memo.
                                const TRgb8& base = copyMode ? C : P;
                                double w = ColorRangeWeight(base, rangeColor, extra.ColorSensitivity,
                                                            extra.ShadeSensitivity);
                                if (extra.ColorRangeReverse) w = Round(255 * (1 - w)) / 255.0;
                                // Blends from the unadjusted to the adjusted colour: base 100,
                                // adjusted 200 and weight 0.25 give 125.
                                A = {Round(A.r * w + base.r * (1 - w)), Round(A.g * w + base.g * (1 - w)),
                                     Round(A.b * w + base.b * (1 - w))};
                            }
                            if (entry) {
                                entry[0] = static_cast<std::uint8_t>(A.r);
                                entry[1] = static_cast<std::uint8_t>(A.g);
                                entry[2] = static_cast<std::uint8_t>(A.b);
                            }
                        }
                        // 7. Mixing.
                        if (copyMode) {
                            // Transparency in percent moves strength from the copy to the picture
                            // beneath. With t = 102, e is 60; strengths of 20 for the main picture
                            // and 80 for the copy become 80 and 20, so P = 200 and A = 100 give
                            // 180. The two needn't add up to 100, hence ClampByte.
                            const double e = (255 - t) * 100 / 255.0;
                            const int pMain = Round(std::clamp(e + region.MainStrength, 0.0, 100.0));
                            const int pCopy = Round(std::clamp(region.CopyStrength - e, 0.0, 100.0));
                            A = {ClampByte((P.r * pMain + A.r * pCopy) / 100.0),
                                 ClampByte((P.g * pMain + A.g * pCopy) / 100.0),
                                 ClampByte((P.b * pMain + A.b * pCopy) / 100.0)};
                        }
                        TRgb8 output = A;
                        // Soft edges mix the source back in: P = 200, A = 100 and L = 0.25 give
                        // 175.
                        if (regionMode)
                            output = {Round(P.r - (P.r - A.r) * L), Round(P.g - (P.g - A.g) * L),
                                      Round(P.b - (P.b - A.b) * L)};
                        PutPixel(dstRow, x, output);
                        // 8. Exposure marks on the preview.
                        if (!in.FullSize && flags.clipped) {
                            // Judged again on the blended output, since a soft edge or the copy
                            // mix may have pulled the pixel back below the limit.
                            if (regionMode) flags = ExposureChangeFlags(output, P);
                            bool mark = false;
                            switch (in.MarkMode) {
                                case -1:
                                    mark = flags.clipped && !flags.white;
                                    break;
                                case 1:
                                    mark = flags.white;
                                    break;
                                case 2:
                                    mark = flags.clipped;
                                    break;
                                default:
                                    break;
                            }
                            if (mark) {
                                // Overwrites the finished pixel in the preview target, so the
                                // marks become part of that bitmap.
                                PutPixel(dstRow, x, Components(in.MarkColor));
                                ++marked;
                            }
                        }
                    }
                }
            }
        }
    } catch (...) {  // an error ends the pass quietly: the target keeps what was written
    }

    // Finish.
    if (ColorPass.StopRequested) out.Aborted = true;
    // Relates to the whole picture even when only a region was processed: 96 marks in 120 x 80
    // pixels are 1 percent.
    out.MarkedPercent = std::int64_t(W) * H > 0 ? double(marked) / (double(W) * H) * 100 : 0;
    cube.reset();
    memo.reset();
    // Sent after a stop or a caught error too, so a progress display reaches its end in those
    // cases as well.
    if (in.FullSize && in.OnProgress) in.OnProgress(100);
}

}  // namespace editing
