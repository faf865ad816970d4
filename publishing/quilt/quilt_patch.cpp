// quilt_patch.cpp — one patch's adjustments towards the source, its frame and its grey.
#include "publishing/quilt/quilt_patch.h"

#include <algorithm>
#include <cmath>

#include "core/base/bitmap_helpers.h"

namespace publishing {

namespace {

// Adjusts one 24-bit patch in place so that it resembles its part of the source, then adds the
// frame and the grey. The TQuiltPatchPainter constructor turns the options into flags,
// percentages, lookup tables and a frame bitmap for one patch size; Paint only reads them, so one
// painter can serve every cell. Paint's steps build on each other's pixels, and their order
// matters. Most brightness changes go through a signed delta plus 127, used as the row index of
// the shift table.
constexpr int kFrameKeepSum = 240;  // frame pixels this light leave the patch alone

// The four corners of the circle frame flooded black up to the outline (4-connected).
void FloodCornersBlack(TBitmap& frame) {
    const int w = frame.Width(), h = frame.Height();
    auto isBlack = [&](int x, int y) {
        const std::uint8_t* p = frame.ScanLine(y) + 3 * x;
        return p[0] == 0 && p[1] == 0 && p[2] == 0;
    };
    // An explicit stack keeps a large patch from exhausting the call stack. On a tiny frame the
    // corners may coincide; the repeats are then already black and are skipped.
    std::vector<std::pair<int, int>> stack = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}};
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        // Neighbours are pushed unchecked and tested here, bounds first so that isBlack never
        // reads outside the bitmap. Black serves both as the barrier and as the visited mark, so
        // the outline must be pure black and closed.
        if (x < 0 || y < 0 || x >= w || y >= h || isBlack(x, y)) continue;
        std::uint8_t* p = frame.ScanLine(y) + 3 * x;
        p[0] = p[1] = p[2] = 0;
        stack.push_back({x + 1, y});
        stack.push_back({x - 1, y});
        stack.push_back({x, y + 1});
        stack.push_back({x, y - 1});
    }
}

}  // namespace

// Stretches values around the midpoint 127.5 by contrast percent; 100 leaves them as they are. At
// 150, 100 becomes 86 and 200 becomes 236, while 20 falls below zero and is written as 0 and 220
// passes 255 and is limited to it.
std::array<std::uint8_t, 256> QuiltTextureContrastTable(int contrast) {
    std::array<std::uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        const int v = int(std::nearbyint(255.0 * ((i / 255.0 - 0.5) * contrast / 100.0 + 0.5)));
        table[std::size_t(i)] = std::uint8_t(v <= 0 ? 0 : std::min(v, 255));
    }
    return table;
}

// Returns null for any other frame value, which Paint takes as no frame to draw.
std::unique_ptr<TBitmap> QuiltFrameBitmap(int frame, TQuiltPatchSize patch) {
    if (frame != kQuiltSquareFrame && frame != kQuiltCircleFrame) return nullptr;
    const int w = std::max(patch.width, 1), h = std::max(patch.height, 1);
    auto bitmap = std::make_unique<TBitmap>(w, h, pf24bit);
    TCanvas& canvas = bitmap->Canvas();
    canvas.Brush().SetColor(clWhite);
    canvas.FillRect(TRect(0, 0, w, h));
    canvas.Pen().SetColor(clBlack);
    // The line is a twentieth of the patch width, at least one pixel: 100 gives 5, and 10 rounds
    // to 0 and is raised to 1.
    canvas.Pen().SetWidth(std::max(1, int(std::nearbyint(patch.width / 20.0))));
    if (frame == kQuiltSquareFrame) {
        canvas.MoveTo(0, 0);
        canvas.LineTo(0, h - 1);
        canvas.LineTo(w - 1, h - 1);
        canvas.LineTo(w - 1, 0);
        canvas.LineTo(0, 0);
    } else {
        canvas.Ellipse(0, 0, w, h);
        // The ellipse fills only its inside, so the corners are still white from FillRect and
        // Frame would leave them uncovered.
        FloodCornersBlack(*bitmap);
    }
    return bitmap;
}

// The percentage of a pixel's own brightness that Compensate adds before the frame goes on; 0
// switches that step off.
int QuiltFrameCompensation(int frame) {
    return frame == kQuiltSquareFrame ? 4 : frame == kQuiltCircleFrame ? 7 : 0;
}

TQuiltPatchPainter::TQuiltPatchPainter(const TQuiltOptions& options, TQuiltPatchSize patch,
                                       const TQuiltTables& tables)
    : tables_(tables), patch_(patch) {
    texture_ = options.texturize;
    invert_ = options.texturize && options.invert;
    solid_ = options.solidColours;
    grey_ = options.blackAndWhite;
    if (texture_) {
        // Texturizing overrides the colour and brightness options: both steps run, and an accuracy
        // of 100 makes every target the source pixel itself, with no share of the cell colour.
        colourOn_ = brightnessOn_ = slidersMoved_ = true;
        strength_ = kQuiltTextureBrightnessStrength;
        colourAccuracy_ = brightnessAccuracy_ = 100;
        contrast_ = QuiltTextureContrastTable(options.textureStrength);
    } else {
        colourOn_ = options.addColours;
        brightnessOn_ = options.addBrightness;
        // Integer arithmetic for a factor of 1.2, rounded down: 7 becomes 8.
        strength_ = options.brightnessStrength * 12 / 10;
        colourAccuracy_ = options.colourAccuracy * 10;
        brightnessAccuracy_ = options.brightnessAccuracy * 10;
        // With both strengths at their minimum, SourceLight aims every pixel at the cell colour
        // and does not mix in source pixels.
        slidersMoved_ = options.colourStrength > options.colourStrengthMinimum ||
                        options.brightnessStrength > options.brightnessStrengthMinimum;
    }
    // The accuracies serve as weights beside 100 minus themselves, so they must stay within 0 to
    // 100 for a mix to remain a valid channel value.
    colourAccuracy_ = std::clamp(colourAccuracy_, 0, 100);
    brightnessAccuracy_ = std::clamp(brightnessAccuracy_, 0, 100);
    frame_ = QuiltFrameBitmap(options.frame, patch);
    compensation_ = QuiltFrameCompensation(options.frame);
    deltas_.resize(256 * 256);
    const float b = float(strength_);
    for (int a = 0; a < 256; ++a)
        for (int t = 0; t < 256; ++t) {
            // The difference from average a to target t, in percent of full range, scaled by the
            // strength and cut towards zero: a = 100, t = 160 and strength 50 give 11. The limits
            // -127 and 128 become 0 and 255 once 127 is added, which keeps the table index in
            // range.
            const float d = (float(t) / 255.0f - float(a) / 255.0f) * 100.0f * b / 100.0f;
            // Beyond the shift table's reach nothing changes any more.
            deltas_[std::size_t(a) * 256 + std::size_t(t)] = std::int16_t(std::clamp(int(d), -127, 128));
        }
}

void TQuiltPatchPainter::Paint(TBitmap& patch, const TBitmap& source, const TBitmap& grid, int column,
                               int row) const {
    if (texture_) Texture(patch);
    // Runs after the texture, because it measures the patch's average brightness from the pixels
    // as they then are.
    if (colourOn_ || brightnessOn_) SourceLight(patch, source, grid, column, row);
    // Comes before the frame, so that the lightening does not touch the frame's own pixels.
    if (compensation_ > 0) Compensate(patch);
    // The flat colour is the average of the already adjusted pixels, so it carries the
    // adjustments; the frame is drawn over it afterwards.
    if (solid_) {
        std::uint64_t sum[3] = {0, 0, 0};
        const std::uint64_t n = std::uint64_t(patch.Width()) * std::uint64_t(patch.Height());
        for (int y = 0; y < patch.Height(); ++y) {
            const std::uint8_t* p = patch.ScanLine(y);
            for (int x = 0; x < patch.Width() * 3; x += 3) {
                sum[0] += p[x];
                sum[1] += p[x + 1];
                sum[2] += p[x + 2];
            }
        }
        if (n > 0)
            for (int y = 0; y < patch.Height(); ++y) {
                std::uint8_t* p = patch.ScanLine(y);
                for (int x = 0; x < patch.Width() * 3; x += 3) {
                    p[x] = std::uint8_t(sum[0] / n);
                    p[x + 1] = std::uint8_t(sum[1] / n);
                    p[x + 2] = std::uint8_t(sum[2] / n);
                }
            }
    }
    if (frame_) Frame(patch);
    // Last, so that colour brought in from the source or blended into the frame is greyed too.
    if (grey_) core::GreyBitmap(patch);
}

void TQuiltPatchPainter::Texture(TBitmap& patch) const {
    for (int y = 0; y < patch.Height(); ++y) {
        std::uint8_t* p = patch.ScanLine(y);
        // Inversion comes before the lookup, so the contrast curve is applied to the negative.
        for (int x = 0; x < patch.Width() * 3; ++x) p[x] = contrast_[invert_ ? 255 - p[x] : p[x]];
    }
}

// Moves each pixel towards a target made from the cell colour and, when the sliders have moved,
// the source pixel beneath it. Brightness is shifted first; colour is then blended in and the
// result rescaled to the brightness it had before the blend.
void TQuiltPatchPainter::SourceLight(TBitmap& patch, const TBitmap& source, const TBitmap& grid, int column,
                                     int row) const {
    const int w = patch.Width(), h = patch.Height();
    const int gx = std::clamp(column, 0, grid.Width() - 1), gy = std::clamp(row, 0, grid.Height() - 1);
    const std::uint8_t* c = grid.ScanLine(gy) + 3 * gx;  // the cell colour C (blue, green, red)
    const int cb = c[0], cg = c[1], cr = c[2];
    int a = 0;
    if (brightnessOn_) {
        std::uint64_t sum[3] = {0, 0, 0};
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* p = patch.ScanLine(y);
            for (int x = 0; x < w * 3; x += 3) {
                sum[0] += p[x];
                sum[1] += p[x + 1];
                sum[2] += p[x + 2];
            }
        }
        const std::uint64_t n = std::max<std::uint64_t>(1, std::uint64_t(w) * std::uint64_t(h));
        // One average for the whole patch: the shift depends on it and on the target, not on the
        // single pixel, so the tile's own detail survives.
        a = QuiltBrightness(int(sum[2] / n), int(sum[1] / n), int(sum[0] / n));
    }
    const int ca = colourAccuracy_, ba = brightnessAccuracy_;
    const int cellTarget = QuiltBrightness(cr, cg, cb);
    // The origin uses the nominal patch size, and the clamps below repeat the source's last row or
    // column where a patch reaches past its edge.
    const int left = patch_.width * column, top = patch_.height * row;
    for (int y = 0; y < h; ++y) {
        std::uint8_t* p = patch.ScanLine(y);
        const int sy = std::clamp(top + y, 0, source.Height() - 1);
        const std::uint8_t* srow = source.ScanLine(sy);
        for (int x = 0; x < w; ++x, p += 3) {
            int tb = cb, tg = cg, tr = cr, target = cellTarget;
            if (slidersMoved_) {
                const std::uint8_t* s = srow + 3 * std::clamp(left + x, 0, source.Width() - 1);
                // A weighted mix of source pixel and cell colour: with accuracy 70, a source value
                // of 200 and a cell value of 100 give 170. The brightness target has its own
                // accuracy and is mixed separately.
                tb = (s[0] * ca + cb * (100 - ca)) / 100;
                tg = (s[1] * ca + cg * (100 - ca)) / 100;
                tr = (s[2] * ca + cr * (100 - ca)) / 100;
                target =
                    QuiltBrightness((s[2] * ba + cr * (100 - ba)) / 100, (s[1] * ba + cg * (100 - ba)) / 100,
                                    (s[0] * ba + cb * (100 - ba)) / 100);
            }
            int vb = p[0], vg = p[1], vr = p[2];
            if (brightnessOn_) {
                const int k = Delta(a, target) + 127;
                vb = tables_.Shift(vb, k);
                vg = tables_.Shift(vg, k);
                vr = tables_.Shift(vr, k);
            }
            if (colourOn_) {
                const int before = QuiltQuickBrightness(vr, vg, vb);
                // Texturizing swaps the two arguments, so the source target takes the place that
                // the patch's value has otherwise.
                if (texture_) {
                    vb = tables_.Blend(tb, vb);
                    vg = tables_.Blend(tg, vg);
                    vr = tables_.Blend(tr, vr);
                } else {
                    vb = tables_.Blend(vb, tb);
                    vg = tables_.Blend(vg, tg);
                    vr = tables_.Blend(vr, tr);
                }
                const int after = QuiltQuickBrightness(vr, vg, vb);
                // Undoes the brightness change of the blend: 120 before and 80 after give 150
                // percent. A black result counts as 1 to avoid dividing by zero, and Scale limits
                // each channel to 255.
                const int ratio = std::min(before * 100 / std::max(1, after), kQuiltScaleRange);
                vb = tables_.Scale(vb, ratio);
                vg = tables_.Scale(vg, ratio);
                vr = tables_.Scale(vr, ratio);
            }
            p[0] = std::uint8_t(vb);
            p[1] = std::uint8_t(vg);
            p[2] = std::uint8_t(vr);
        }
    }
}

void TQuiltPatchPainter::Compensate(TBitmap& patch) const {
    for (int y = 0; y < patch.Height(); ++y) {
        std::uint8_t* p = patch.ScanLine(y);
        for (int x = 0; x < patch.Width(); ++x, p += 3) {
            // Computed from all three channels before any is overwritten. At 7 percent a
            // brightness of 200 adds 14, giving index 141, while anything below 15 adds nothing.
            const int k = compensation_ * QuiltBrightness(p[2], p[1], p[0]) / 100 + 127;
            p[0] = tables_.Shift(p[0], k);
            p[1] = tables_.Shift(p[1], k);
            p[2] = tables_.Shift(p[2], k);
        }
    }
}

void TQuiltPatchPainter::Frame(TBitmap& patch) const {
    // Only the area common to both bitmaps is drawn, so a patch of another size is not overrun.
    const int w = std::min(patch.Width(), frame_->Width()), h = std::min(patch.Height(), frame_->Height());
    for (int y = 0; y < h; ++y) {
        std::uint8_t* p = patch.ScanLine(y);
        const std::uint8_t* f = frame_->ScanLine(y);
        for (int x = 0; x < w; ++x, p += 3, f += 3) {
            if (f[0] + f[1] + f[2] >= kFrameKeepSum) continue;
            // Frame pixels cover the patch at 95 percent: black over a value of 200 leaves 10.
            for (int i = 0; i < 3; ++i) p[i] = std::uint8_t((95 * f[i] + 5 * p[i]) / 100);
            // The mixed pixel's brightness is taken as a target against a fixed average of 100, so
            // darker results are pushed darker still. At strength 50 a brightness of 10 gives a
            // delta of -17 and index 110.
            const int k = Delta(100, QuiltBrightness(p[2], p[1], p[0])) + 127;
            for (int i = 0; i < 3; ++i) p[i] = tables_.Shift(p[i], k);
        }
    }
}

}  // namespace publishing
