// page_packing.cpp — photo sizes and the packing of photo spots onto the page.
#include "publishing/layout/page_packing.h"

#include <algorithm>
#include <cmath>

#include "core/base/size_fitting.h"
#include "platform/vcl/base/sysutils.h"

namespace publishing {

// Returns true only when the value is over the limit by the tolerance or more, and then leaves it
// unchanged. A smaller excess is rounding noise: the value is set to the limit, so callers must go
// on with the changed variable.
bool ExceedsWithTolerance(double& value, double limit) {
    if (value <= limit) return false;
    if (value - limit < kSizeTolerance) {
        value = limit;
        return false;
    }
    return true;
}

// Works in both directions, unlike the test above: a value just below the limit is pulled up to it
// as well.
bool EqualsWithTolerance(double& value, double limit) {
    if (value == limit) return true;
    if (std::fabs(value - limit) < kSizeTolerance) {
        value = limit;
        return true;
    }
    return false;
}

// Cuts to hundredths after adding one, so the result doesn't fall below the input: 3.333 becomes
// 3.343, then 334 hundredths, 3.34.
double PackingInches(double inches) {
    return static_cast<double>(Trunc((inches + 0.01) * 100)) / 100;
}

const std::vector<std::string>& PhotoPresetNames() {
    static const std::vector<std::string> names = {
        "Full Sheet",  "16x20 in.",       "13x19 in.",       "11x14 in.",      "8x10 In.",
        "5x7 In.",     "4x6 In.",         "3.5x5 In.",       "Wallet Size",    "Business Cards",
        "Custom Size", "Replicate Photo", "Fit-2-Perfectly", "Fit-4-Perfectly"};
    return names;
}

// Sizes are in inches. An empty result means the preset has no size of its own and the caller must
// get it elsewhere.
std::optional<PhotoSize> PresetPhotoSize(PhotoPreset preset, double pageW, double pageH) {
    switch (preset) {
        case PhotoPreset::FullSheet:
            return PhotoSize{pageW, pageH};
        case PhotoPreset::Size16x20:
            return PhotoSize{16, 20};
        case PhotoPreset::Size13x19:
            return PhotoSize{13, 19};
        case PhotoPreset::Size11x14:
            return PhotoSize{11, 14};
        case PhotoPreset::Size8x10:
            return PhotoSize{8, 10};
        case PhotoPreset::Size5x7:
            return PhotoSize{5, 7};
        case PhotoPreset::Size4x6:
            return PhotoSize{4, 6};
        case PhotoPreset::Size35x5:
            return PhotoSize{3.5, 5};
        case PhotoPreset::Wallet:
            return PhotoSize{2.5, 3.33333};
        case PhotoPreset::BusinessCards:
            return PhotoSize{2.0, 3.5};
        case PhotoPreset::Fit2:
            // Halves the longer side: an 8 x 10 page gives 8 x 5, an 11 x 8.5 page 5.5 x 8.5. A
            // square page is split across its width.
            return pageH > pageW ? PhotoSize{pageW, pageH / 2} : PhotoSize{pageW / 2, pageH};
        case PhotoPreset::Fit4:
            return PhotoSize{pageW / 2, pageH / 2};
        case PhotoPreset::Custom:
        case PhotoPreset::Replicate:
            break;
    }
    return std::nullopt;
}

std::string PrintAreaText(double pageW, double pageH) {
    return Format("%4.2f", pageW) + "x" + Format("%4.2f", pageH);
}

PhotoSizeResult CheckPhotoSize(double width, double height, double pageW, double pageH) {
    PhotoSizeResult r;
    if (width < 0.1 || height < 0.1) {
        r.Check = PhotoSizeCheck::TooSmall;
        r.Message = "You need a value greater than 0.1 inches.";
        return r;
    }
    // The tolerance test may snap a side to the page; the snapped value is what is taken.
    double w = width, h = height;
    bool fits = !ExceedsWithTolerance(w, pageW) && !ExceedsWithTolerance(h, pageH);
    if (!fits) {
        // The first attempt may have snapped the width before the height failed, so the turned
        // attempt starts from the given numbers.
        w = width;
        h = height;
        fits = !ExceedsWithTolerance(h, pageW) && !ExceedsWithTolerance(w, pageH);
    }
    if (!fits) {
        r.Check = PhotoSizeCheck::TooLarge;
        r.Message = "Your photo size of " + Format("%.2f", width) + "x" + Format("%.2f", height) +
                    " is LARGER than the selected printer paper size (" + PrintAreaText(pageW, pageH) +
                    " inches.). Please click on the \"Printer Setup\" button and then select a larger "
                    "printer paper size, OR select a smaller photo size than the one you just selected.";
        return r;
    }
    r.Width = w;
    r.Height = h;
    return r;
}

// Lays one strip of equal photos along an edge of the free area and shrinks that area by the
// strip. An empty result, with the area untouched, means that nothing more fits;
// BuildLayoutGeometry ends its loop on it.
std::vector<TPrintSpot> PackStrip(FreeRect& free, double w, double h, bool spacing) {
    std::vector<TPrintSpot> spots;
    const double fw = free.Right - free.Left;
    const double fh = free.Bottom - free.Top;
    if (fw <= 0 || fh <= 0 || w <= 0 || h <= 0) return spots;
    // Four ways to lay n photos: upright side by side, upright stacked, turned side by side,
    // turned stacked. The same order numbers the strips 0 to 3 below.
    auto fitsAny = [&](int n) {
        return (fw - n * w >= 0 && fh - h >= 0) || (fh - n * h >= 0 && fw - w >= 0) ||
               (fw - n * h >= 0 && fh - w >= 0) || (fh - n * w >= 0 && fw - h >= 0);
    };
    // Finds the highest count that any arrangement holds; it ends because both sides are above
    // zero. For 4 x 6 photos on 8.5 x 11 this is 2.
    int n = 0;
    while (fitsAny(n + 1)) ++n;
    if (n == 0) return spots;
    const double along[4] = {fw - n * w, fh - n * h, fw - n * h, fh - n * w};
    const double across[4] = {fh - h, fw - w, fh - w, fw - h};
    int strip = -1;
    double best = 999999;
    for (int s = 0; s < 4; ++s) {
        // A negative rest means that this arrangement can't hold n photos. Of the others the one
        // with the smallest rest wins, and a tie keeps the earlier one. In the example strip 0
        // leaves 0.5 and strip 3 leaves 2.5, so strip 0 is taken.
        if (along[s] < 0 || across[s] < 0) continue;
        const double smallest = std::min(along[s], across[s]);
        if (smallest < best) {
            best = smallest;
            strip = s;
        }
    }
    if (strip < 0) return spots;
    // n photos have n + 1 gaps, both ends included: 0.5 inch over 2 photos gives three gaps of
    // about 0.167.
    double gapAlong = along[strip] / (n + 1);
    double gapAcross = n == 1 ? across[strip] / 2 : 0;
    if (!spacing) gapAlong = gapAcross = 0;
    const double L = free.Left, T = free.Top;
    spots.reserve(n);
    for (int k = 1; k <= n; ++k) {
        TPrintSpot s;
        switch (strip) {
            case 0:
                s.Left = L + k * gapAlong + (k - 1) * w;
                s.Top = T + k * gapAcross;
                s.Right = s.Left + w;
                s.Bottom = s.Top + h;
                break;
            case 1:
                s.Left = L + k * gapAcross;
                s.Top = T + k * gapAlong + (k - 1) * h;
                s.Right = s.Left + w;
                s.Bottom = s.Top + h;
                break;
            case 2:
                s.Left = L + k * gapAlong + (k - 1) * h;
                s.Top = T + k * gapAcross;
                s.Right = s.Left + h;
                s.Bottom = s.Top + w;
                s.Rotated = 1;
                break;
            default:
                s.Left = L + k * gapAcross;
                s.Top = T + k * gapAlong + (k - 1) * w;
                s.Right = s.Left + h;
                s.Bottom = s.Top + w;
                s.Rotated = 1;
                break;
        }
        spots.push_back(s);
    }
    // A strip takes the whole width or height of the free area, even where photos don't fill it.
    // In the example 8.5 x 5 remains, enough for one turned photo in the next call.
    switch (strip) {
        case 0:
            free.Top += h;
            break;
        case 1:
            free.Left += w;
            break;
        case 2:
            free.Top += w;
            break;
        default:
            free.Left += h;
            break;
    }
    return spots;
}

namespace {

// Fills row by row with equal gaps, edges included. For turned photos the caller passes the sides
// already swapped; `rotated` only marks the cells. The gaps aren't negative as long as the counts
// come from whole divisions of the page.
std::vector<TPhotoGridCell> GridCells(double pageW, double pageH, double spotW, double spotH, int columns,
                                      int rows, bool rotated, bool spacing) {
    std::vector<TPhotoGridCell> cells;
    const double gapX = spacing ? (pageW - columns * spotW) / (columns + 1) : 0;
    const double gapY = spacing ? (pageH - rows * spotH) / (rows + 1) : 0;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < columns; ++col) {
            if (static_cast<int>(cells.size()) >= kMaxLayoutSlots) return cells;
            TPhotoGridCell c;
            c.Rotated = rotated ? 1 : 0;
            c.Left = col * spotW + (col + 1) * gapX;
            c.Top = row * spotH + (row + 1) * gapY;
            c.Right = c.Left + spotW;
            c.Bottom = c.Top + spotH;
            cells.push_back(c);
        }
    }
    return cells;
}

}  // namespace

// Packs strips until the page is full, then compares that count with two plain grids and keeps the
// best. The result is cut to the available resources and scaled to the screen panel. Sizes that
// aren't positive give an empty layout.
PageLayout BuildLayoutGeometry(double pageW, double pageH, double w, double h, bool spacing, int paperWidth,
                               int paperHeight, const ResourceProbe& freeResources) {
    PageLayout layout;
    if (w <= 0 || h <= 0 || pageW <= 0 || pageH <= 0) return layout;
    FreeRect free{0, 0, pageW, pageH};
    std::vector<TPhotoGridCell> packed;
    while (static_cast<int>(packed.size()) < kMaxLayoutSlots) {
        const auto spots = PackStrip(free, w, h, spacing);
        if (spots.empty()) break;
        for (const auto& s : spots) {
            // One strip can hold more spots than the limit still allows, so the loop condition
            // alone isn't enough.
            if (static_cast<int>(packed.size()) >= kMaxLayoutSlots) break;
            packed.push_back({s.Rotated, s.Left, s.Top, s.Right, s.Bottom, {}});
        }
    }
    layout.PackedCount = static_cast<int>(packed.size());
    // 64-bit counts keep the products below from overflowing when tiny photos meet a large page.
    const auto a = static_cast<std::int64_t>(Trunc(pageW / w)),
               b = static_cast<std::int64_t>(Trunc(pageH / h));
    const auto d = static_cast<std::int64_t>(Trunc(pageW / h)),
               c = static_cast<std::int64_t>(Trunc(pageH / w));
    // A grid wins even on a tie, and upright comes before turned. For 4 x 6 on 8.5 x 11 both grids
    // hold 2 while the strips hold 3, so the packed layout stays.
    if (a * b >= layout.PackedCount && a * b > 0) {
        layout.Chosen = PageLayout::Kind::UprightGrid;
        layout.Slots =
            GridCells(pageW, pageH, w, h, static_cast<int>(a), static_cast<int>(b), false, spacing);
    } else if (c * d >= layout.PackedCount && c * d > 0) {
        layout.Chosen = PageLayout::Kind::TurnedGrid;
        layout.Slots = GridCells(pageW, pageH, h, w, static_cast<int>(d), static_cast<int>(c), true, spacing);
    } else {
        layout.Slots = std::move(packed);
    }
    // The resource probe: slots stop where the system runs short.
    if (freeResources) {
        // The probe is asked again for each slot, and the first reading below 5 ends the count.
        // Without a probe no slot is cut.
        std::size_t made = 0;
        while (made < layout.Slots.size() && freeResources() >= 5) ++made;
        if (made < layout.Slots.size()) {
            layout.Slots.resize(made);
            layout.CutForResources = true;
        }
    }
    // The screen template: the page's aspect fitted into the paper panel, centred.
    std::uint32_t tw = 0, th = 0;
    // The factor 100 keeps two decimals of the page size in whole numbers, 850 x 1100 for 8.5 x
    // 11. A negative panel size is raised to 0, since as unsigned it would be huge.
    core::FitSizeKeepAspect(static_cast<std::uint32_t>(Trunc(pageW * 100)),
                            static_cast<std::uint32_t>(Trunc(pageH * 100)),
                            static_cast<std::uint32_t>(std::max(paperWidth, 0)),
                            static_cast<std::uint32_t>(std::max(paperHeight, 0)), tw, th);
    const int left = (paperWidth - static_cast<int>(tw)) / 2;
    const int top = (paperHeight - static_cast<int>(th)) / 2;
    layout.Template = TRect(left, top, left + static_cast<int>(tw), top + static_cast<int>(th));
    const double sx = tw / pageW, sy = th / pageH;
    for (auto& cell : layout.Slots) {
        // Measured from the template's corner, not the panel's. Edges are rounded rather than
        // sizes, so cells that share an edge also share its pixel.
        cell.PixelRect =
            TRect(static_cast<int>(Round(cell.Left * sx)), static_cast<int>(Round(cell.Top * sy)),
                  static_cast<int>(Round(cell.Right * sx)), static_cast<int>(Round(cell.Bottom * sy)));
    }
    return layout;
}

// Text that isn't a number counts as 0, so callers can't tell it from a typed zero.
double CustomEditNumber(const std::string& text) {
    return StrToFloatDef(Trim(text), 0);
}

// Returns new text only when the value was cut to the page. A tiny excess is snapped in `value`
// without new text. On an 11 inch side in centimetres, 30 becomes "27.94".
std::optional<std::string> ClampCustomValue(double& value, double pageInches, SizeUnit unit) {
    const double page = unit == SizeUnit::Centimeters ? pageInches * 2.54 : pageInches;
    if (!ExceedsWithTolerance(value, page)) return std::nullopt;
    value = page;
    return Format("%4.2f", page);
}

EditCheck ValidateCustomEdit(const std::string& text, double pageInches, SizeUnit unit, bool editGuard) {
    EditCheck r;
    // While the guard is set the text is not judged at all, so no warning or new text comes back.
    if (editGuard) return r;
    double value = 0;
    if (!TryStrToFloat(Trim(text), value)) {
        r.Warning = "The number is INVALID, you must enter a NUMERIC value LARGER than 0.1";
        return r;
    }
    if (value < 0.1) {
        r.Warning = "The number is too small, you must enter a number LARGER than 0.1";
        return r;
    }
    r.NewText = ClampCustomValue(value, pageInches, unit);
    r.Passed = true;
    return r;
}

// `to` is the new unit, and the text is taken to be in the other one. The minimum applies before
// converting: "0" turned into centimetres gives 0.254.
std::string ConvertCustomText(const std::string& text, SizeUnit to) {
    double value = CustomEditNumber(text);
    if (value < 0.1) value = 0.1;
    return FloatToStr(to == SizeUnit::Centimeters ? value * 2.54 : value / 2.54);
}

PhotoSize CustomSizeInches(double width, double height, SizeUnit unit) {
    if (unit == SizeUnit::Centimeters) return {width / 2.54, height / 2.54};
    return {width, height};
}

// Width is the short side whichever way the photo lies: 3000 x 2000 pixels with a short side of 4
// gives 4 x 6. Sides of 0 count as 1, which avoids a division by zero, and the ratio's floor
// limits the height to 100 times the width.
ReplicateSize ReplicatePhotoSize(int photoWidth, int photoHeight, double shortSide) {
    const double pw = std::max(photoWidth, 1), ph = std::max(photoHeight, 1);
    const double ratio = std::max(std::min(pw, ph) / std::max(pw, ph), 0.01);
    ReplicateSize r;
    r.Width = shortSide;
    if (r.Width < 0.7) {
        r.Width = 0.7;
        r.Adjusted = true;
    }
    r.Height = std::max(r.Width / ratio, 0.1);
    return r;
}

}  // namespace publishing
