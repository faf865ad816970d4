// bitmap_helpers.cpp — conversions, turns, colour work and the disabled look, on scan lines.
#include "core/base/bitmap_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

namespace core {

namespace {

// Changes a 1-bit or 4-bit bitmap to 8-bit (a deeper table keeps every index, so every
// colour). False when the larger buffer cannot be had.
bool EnsureRowFormat(TBitmap& bitmap) {
    if (BytesPerPixelOf(bitmap.PixelFormat()) != 0) return true;
    try {
        bitmap.SetPixelFormat(pf8bit);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

TBitmap* HeldBitmap(TPicture& picture) {
    // Null when the picture is empty or holds another kind of graphic; callers take that as the
    // sign to convert first.
    return dynamic_cast<TBitmap*>(picture.Graphic());
}

// Draws with a plain copy whatever copy mode the canvas was left in.
void DrawCopy(TCanvas& canvas, int x, int y, TGraphic* graphic) {
    const TCopyMode mode = canvas.CopyMode();
    canvas.SetCopyMode(cmSrcCopy);
    canvas.Draw(x, y, graphic);
    canvas.SetCopyMode(mode);
}

void FillColor(TBitmap& bitmap, TColor color) {
    TCanvas& canvas = bitmap.Canvas();
    const TColor old = canvas.Brush().Color();
    canvas.Brush().SetColor(color);
    canvas.FillRect(Rect(0, 0, bitmap.Width(), bitmap.Height()));
    canvas.Brush().SetColor(old);
}

// The size a graphic is drawn whole at: its own, but a drawing whose frame is only a claim is
// fitted into a bounded box.
TPoint DrawnSize(const TGraphic* graphic) {
    return graphic ? graphic->DrawnSize(kMetafileBitmapBound, kMetafileBitmapBound) : TPoint(0, 0);
}

// Draws the graphic whole at the top left, at DrawnSize, with a plain copy whatever copy mode
// the canvas was left in.
void DrawWhole(TCanvas& canvas, TGraphic* graphic) {
    const TPoint size = DrawnSize(graphic);
    const TCopyMode mode = canvas.CopyMode();
    canvas.SetCopyMode(cmSrcCopy);
    canvas.StretchDraw(TRect(0, 0, size.X, size.Y), graphic);
    canvas.SetCopyMode(mode);
}

// The picture's graphic replaced by (or changed into) a bitmap of `format` that shows what
// the graphic showed. `fresh` makes the bitmap start from nothing (height 0, 8-bit) first.
void RebuildAsBitmap(TPicture& picture, TPixelFormat format, bool fresh) {
    TGraphic* graphic = picture.Graphic();
    const TPoint size = DrawnSize(graphic);
    // The graphic is drawn and converted in a temporary bitmap first, so a failure up to that
    // point leaves the picture as it was.
    auto drawn =
        std::make_unique<TBitmap>(size.X, size.Y, pf24bit);  // raises EOutOfResources past the pixel limit
    TBitmap& temp = *drawn;
    // Transparent pixels end on white, as the thumbnail cells show them.
    if (graphic && graphic->Transparent() && !temp.Empty()) FillColor(temp, clWhite);
    if (graphic && !graphic->Empty()) DrawWhole(temp.Canvas(), graphic);
    if (format != pf24bit) temp.SetPixelFormat(format);

    TBitmap* bitmap = HeldBitmap(picture);
    if (!bitmap) {
        // Nothing of another graphic is kept: the drawn bitmap itself becomes the picture's
        // (the rows a new bitmap would copy from it are the same).
        picture.InstallGraphic(std::move(drawn), true);
        HeldBitmap(picture)->Changed();
        return;
    }
    bitmap->SetWidth(temp.Width());
    // Dropping the rows first means the format changes below have no old pixels to convert.
    if (fresh) {
        bitmap->SetHeight(0);
        bitmap->SetPixelFormat(pf8bit);
    }
    bitmap->SetPixelFormat(format);
    bitmap->SetHeight(temp.Height());
    if (bitmap->Width() != temp.Width()) bitmap->SetWidth(temp.Width());
    // Same size and format now: the rows are copied as they are (a paletted bitmap takes the
    // temporary one's colour table with its indexes).
    if (format != pf24bit) bitmap->SetPalette(temp.Palette());
    for (int y = 0; y < temp.Height(); ++y)
        std::memcpy(bitmap->ScanLine(y), temp.ScanLine(y), static_cast<std::size_t>(temp.BytesPerLine()));
    // Writing through ScanLine bypasses the canvas, so the bitmap has to be told that its pixels
    // are new.
    bitmap->Changed();
}

template <typename PixelFn>
void ForEach24BitPixel(TBitmap& bitmap, PixelFn fn) {
    // Other depths are skipped silently, so a caller that needs the change made converts to 24
    // bits first, as InvertPicture does. fn gets a pointer to three bytes in the order blue,
    // green, red.
    if (bitmap.PixelFormat() != pf24bit || bitmap.Empty()) return;
    const int width = bitmap.Width();
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::uint8_t* p = bitmap.ScanLine(y);
        for (int x = 0; x < width; ++x, p += 3) fn(p);
    }
    bitmap.Changed();
}

void PutColor(std::uint8_t* p, TColor rgb) {
    // Blue comes first in memory: RGB(255, 128, 0) is stored as the bytes 0, 128, 255.
    p[0] = static_cast<std::uint8_t>(GetBValue(rgb));
    p[1] = static_cast<std::uint8_t>(GetGValue(rgb));
    p[2] = static_cast<std::uint8_t>(GetRValue(rgb));
}

void ReplaceNearReference(TBitmap& bitmap, bool useReference, TColor newColor, int tolerance) {
    if (bitmap.PixelFormat() != pf24bit || bitmap.Empty()) return;
    // The bottom left pixel is the reference. It is read before the loop, which may overwrite it.
    const TColor reference = bitmap.Canvas().Pixels(0, bitmap.Height() - 1);
    const int rr = GetRValue(reference), rg = GetGValue(reference), rb = GetBValue(reference);
    const TColor target = useReference ? reference : ColorToRGB(newColor);
    ForEach24BitPixel(bitmap, [&](std::uint8_t* p) {
        // The tolerance holds for each channel by itself: with reference (200, 200, 200) and
        // tolerance 10, (209, 195, 190) is replaced and (211, 200, 200) is not.
        if (std::abs(p[2] - rr) <= tolerance && std::abs(p[1] - rg) <= tolerance &&
            std::abs(p[0] - rb) <= tolerance)
            PutColor(p, target);
    });
}

}  // namespace

// ---- Conversions ----

bool BitmapNeedsRebuild(TPicture& picture) {
    TBitmap* bitmap = HeldBitmap(picture);
    if (!bitmap || bitmap->PixelFormat() != pf24bit || bitmap->Empty()) return false;
    std::uint8_t* first = bitmap->ScanLine(0);
    std::uint8_t saved[3];
    // The probe writes a black and then a white pixel through the scan line and reads each back
    // through the canvas. If either comes back different, the rows and the canvas do not show the
    // same pixels. The pixel's own bytes are put back before the result is returned.
    std::memcpy(saved, first, 3);
    std::memset(first, 0, 3);
    const TColor dark = bitmap->Canvas().Pixels(0, 0);
    std::memset(first, 255, 3);
    const TColor light = bitmap->Canvas().Pixels(0, 0);
    std::memcpy(first, saved, 3);
    return !(dark == clBlack && light == clWhite);
}

bool ConvertPictureTo24Bit(TPicture& picture) {
    try {
        const TBitmap* bitmap = HeldBitmap(picture);
        bool fresh = false;
        // A 24-bit bitmap that passes the probe is left untouched; one that fails it is rebuilt
        // from nothing. After a true result the picture holds a 24-bit bitmap, which InvertPicture
        // and RotatePicture90 count on when they use HeldBitmap without a null check.
        if (bitmap && bitmap->PixelFormat() == pf24bit) {
            if (!BitmapNeedsRebuild(picture)) return true;
            fresh = true;
        }
        RebuildAsBitmap(picture, pf24bit, fresh);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool ConvertPictureTo8Bit(TPicture& picture) {
    try {
        // A bitmap changes depth in place: the deeper table keeps 1-bit and 4-bit colours
        // exactly, where drawing through a 24-bit copy would move them to the standard table.
        if (TBitmap* bitmap = HeldBitmap(picture)) {
            if (bitmap->PixelFormat() != pf8bit) bitmap->SetPixelFormat(pf8bit);
            return true;
        }
        RebuildAsBitmap(picture, pf8bit, true);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

namespace {

bool GraphicToBitmap24(TGraphic* graphic, TBitmap& bitmap, bool onWhite) {
    try {
        // Full sizes: a picture wider or higher than 65,535 pixels keeps its size (bounded by
        // the bitmap's pixel limit) instead of wrapping to a small one.
        const TPoint size = DrawnSize(graphic);
        const int width = size.X, height = size.Y;
        if (bitmap.Width() != width || bitmap.Height() != height || bitmap.PixelFormat() != pf24bit) {
            // The width goes to 0 first, so depth and height change with no pixels to convert or
            // keep.
            bitmap.SetWidth(0);
            bitmap.SetPixelFormat(pf24bit);
            bitmap.SetHeight(height);
            bitmap.SetWidth(width);
        }
        // Transparent pixels end on white, as the thumbnail cells show them.
        if ((onWhite || (graphic && graphic != &bitmap && graphic->Transparent())) && !bitmap.Empty()) {
            for (int y = 0; y < height; ++y)
                std::memset(bitmap.ScanLine(y), 0xFF, static_cast<std::size_t>(width) * 3);
            bitmap.Changed();
        }
        // A bitmap is not drawn onto itself: PictureToBitmap24 can be handed the picture's own
        // bitmap as the target.
        if (graphic && graphic != &bitmap && !graphic->Empty()) DrawWhole(bitmap.Canvas(), graphic);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

bool PictureToBitmap24(TPicture& picture, TBitmap& bitmap, bool onWhite) {
    return GraphicToBitmap24(picture.Graphic(), bitmap, onWhite);
}

bool BitmapToBitmap24(TBitmap& source, TBitmap& dest, bool onWhite) {
    // Nothing is converted when both are the same bitmap; the result just tells whether it is
    // 24-bit already.
    if (&source == &dest) return source.PixelFormat() == pf24bit;
    return GraphicToBitmap24(&source, dest, onWhite);
}

// ---- Geometry ----

void RotatePicture90(TPicture& picture, bool clockwise, bool& done) {
    try {
        if (!HeldBitmap(picture) && !ConvertPictureTo24Bit(picture)) {
            done = false;
            return;
        }
        TBitmap* bitmap = HeldBitmap(picture);
        const int w = bitmap->Width(), h = bitmap->Height();
        // An empty bitmap has nothing to turn, and done keeps the value the caller gave it.
        if (w == 0 || h == 0) return;
        int bpp = BytesPerPixelOf(bitmap->PixelFormat());
        // A pixel must fill whole bytes to be moved by memcpy, so the packed depths go to 8 bits
        // first. Moving the indexes is enough there, as the turn does not touch the colour table.
        if (bpp == 0) {
            if (!ConvertPictureTo8Bit(picture)) {
                done = false;
                return;
            }
            bitmap = HeldBitmap(picture);
            bpp = 1;
        }
        // The turned image is h wide and w high; its rows are packed in the buffer.
        const std::size_t unit = static_cast<std::size_t>(bpp);
        const std::size_t newRow = static_cast<std::size_t>(h) * unit;
        std::vector<std::uint8_t> turned(newRow * static_cast<std::size_t>(w));
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* src = bitmap->ScanLine(y);
            for (int x = 0; x < w; ++x) {
                // Clockwise, source column x becomes row x and source row y becomes column h - 1 -
                // y. In an image 3 wide and 2 high, the top left pixel goes to row 0, column 1,
                // the new top right; the other way it goes to row 2, column 0, the new bottom
                // left.
                const std::size_t row =
                    clockwise ? static_cast<std::size_t>(x) : static_cast<std::size_t>(w - 1 - x);
                const std::size_t col =
                    clockwise ? static_cast<std::size_t>(h - 1 - y) : static_cast<std::size_t>(y);
                std::memcpy(&turned[row * newRow + col * unit], src + static_cast<std::size_t>(x) * unit,
                            unit);
            }
        }
        try {
            // The height goes to 0 before the width changes, so no in-between size is needed: a
            // bitmap 100 wide and 4000 high would otherwise pass through 4000 x 4000.
            bitmap->SetHeight(0);
            bitmap->SetWidth(h);
            bitmap->SetHeight(w);
        } catch (const std::exception&) {
            done = false;
            return;
        }
        for (int row = 0; row < w; ++row)
            std::memcpy(bitmap->ScanLine(row), &turned[static_cast<std::size_t>(row) * newRow], newRow);
        bitmap->Changed();
        done = true;
    } catch (const std::exception&) {
        done = false;
    }
}

void MirrorBitmapColumns(TBitmap& bitmap, int fromCol, int toCol) {
    if (bitmap.Empty() || !EnsureRowFormat(bitmap)) return;
    // Both ends belong to the range and are cut to the bitmap; an empty or one-column range
    // changes nothing.
    fromCol = std::max(fromCol, 0);
    toCol = std::min(toCol, bitmap.Width() - 1);
    if (fromCol >= toCol) return;
    const std::size_t unit = static_cast<std::size_t>(BytesPerPixelOf(bitmap.PixelFormat()));
    // The middle column of an odd range stays where it is: columns 2 to 6 give 2 swaps, 2 with 6
    // and 3 with 5.
    const int swaps = (toCol - fromCol + 1) / 2;
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        for (int i = 0; i < swaps; ++i)
            std::swap_ranges(row + static_cast<std::size_t>(fromCol + i) * unit,
                             row + static_cast<std::size_t>(fromCol + i + 1) * unit,
                             row + static_cast<std::size_t>(toCol - i) * unit);
    }
    bitmap.Changed();
}

void FlipBitmapRows(TBitmap& bitmap, int fromRow, int toRow) {
    if (bitmap.Empty() || !EnsureRowFormat(bitmap)) return;
    fromRow = std::max(fromRow, 0);
    toRow = std::min(toRow, bitmap.Height() - 1);
    if (fromRow >= toRow) return;
    const std::size_t stride = static_cast<std::size_t>(bitmap.BytesPerLine());
    std::vector<std::uint8_t> buffer(stride);
    // Rows 0 to 3 give 2 swaps, 0 with 3 and 1 with 2, each going through the one-row buffer.
    const int swaps = (toRow - fromRow + 1) / 2;
    for (int i = 0; i < swaps; ++i) {
        std::uint8_t* a = bitmap.ScanLine(fromRow + i);
        std::uint8_t* b = bitmap.ScanLine(toRow - i);
        std::memcpy(buffer.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, buffer.data(), stride);
    }
    bitmap.Changed();
}

bool MirrorPicture(TPicture& picture) {
    if (!HeldBitmap(picture) && !ConvertPictureTo24Bit(picture)) return false;
    TBitmap* bitmap = HeldBitmap(picture);
    MirrorBitmapColumns(*bitmap, 0, bitmap->Width() - 1);
    return true;
}

bool FlipPicture(TPicture& picture) {
    if (!HeldBitmap(picture) && !ConvertPictureTo24Bit(picture)) return false;
    TBitmap* bitmap = HeldBitmap(picture);
    FlipBitmapRows(*bitmap, 0, bitmap->Height() - 1);
    return true;
}

// ---- Colour ----

bool GreyBitmap(TBitmap& bitmap) {
    EnsureRowFormat(bitmap);
    ForEach24BitPixel(bitmap, [](std::uint8_t* p) {
        const auto l = static_cast<std::uint8_t>(Luma(p[2], p[1], p[0]));
        p[0] = p[1] = p[2] = l;
    });
    return true;
}

bool SepiaBitmap(TBitmap& bitmap) {
    ForEach24BitPixel(bitmap, [](std::uint8_t* p) {
        const int l = Luma(p[2], p[1], p[0]);
        // A luma of 128 gives red 163, green 118 and blue 88. The clamp matters at both ends: luma
        // 230 would give red 265 and luma 20 would give blue -20, and both would wrap in a byte.
        p[2] = static_cast<std::uint8_t>(ClampChannel(l + 35));
        p[1] = static_cast<std::uint8_t>(ClampChannel(l - 10));
        p[0] = static_cast<std::uint8_t>(ClampChannel(l - 40));
    });
    return true;
}

bool InvertPicture(TPicture& picture) {
    if (!ConvertPictureTo24Bit(picture)) return false;
    ForEach24BitPixel(*HeldBitmap(picture), [](std::uint8_t* p) {
        p[0] = static_cast<std::uint8_t>(255 - p[0]);
        p[1] = static_cast<std::uint8_t>(255 - p[1]);
        p[2] = static_cast<std::uint8_t>(255 - p[2]);
    });
    return true;
}

TColor BlendColors(TColor color1, TColor color2, int percent) {
    const TColor a = ColorToRGB(color1), b = ColorToRGB(color2);
    auto mix = [percent](int c1, int c2) {
        // percent is the share of color2: 0 gives color1, 100 gives color2, and a channel of 200
        // blended with 255 at 40 gives (12000 + 10200) * 0.01 = 222. Shares outside 0 to 100
        // overshoot and are held in range by the clamp.
        const double v =
            (static_cast<double>(c1) * (100 - percent) + static_cast<double>(c2) * percent) * 0.01;
        return ClampChannel(static_cast<int>(std::nearbyint(v)));
    };
    return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)),
               mix(GetBValue(a), GetBValue(b)));
}

void AddColorCast(int& c1, int& c2, int& c3, int cast1, int cast2, int cast3, int percent) {
    // The average is noted so that the cast shifts the hue but roughly keeps the brightness. (100,
    // 100, 100) with cast (255, 0, 0) at 20 percent becomes (151, 100, 100), and the average goes
    // from 100 to 117; f is then 25600 / 117 = 218, which gives (128, 85, 85).
    const int before = (c1 + c2 + c3) * 100 / 300;
    const int p = std::abs(percent);
    if (percent < 0) {
        // A negative percent adds the complement of the cast, which moves the colour away from it:
        // -20 with cast (255, 0, 0) adds 51 to the second and third channels and nothing to the
        // first.
        c1 += p * (255 - cast1) / 100;
        c2 += p * (255 - cast2) / 100;
        c3 += p * (255 - cast3) / 100;
    } else {
        c1 += p * cast1 / 100;
        c2 += p * cast2 / 100;
        c3 += p * cast3 / 100;
    }
    const int after = (c1 + c2 + c3) * 100 / 300;
    // An average of 0 cannot be divided by, so channels that dark are left unscaled.
    if (after != 0) {
        const int f = before * 256 / after;
        c1 = ClampChannel(f * c1 / 256);
        c2 = ClampChannel(f * c2 / 256);
        c3 = ClampChannel(f * c3 / 256);
    }
}

TColor ShiftColorChannels(TColor color, int delta) {
    const TColor c = ColorToRGB(color);
    // (250, 100, 5) moved by 10 becomes (255, 110, 15). A channel stops at its limit, so moving
    // back by -10 gives 245 there and not the old 250.
    return RGB(ClampChannel(GetRValue(c) + delta), ClampChannel(GetGValue(c) + delta),
               ClampChannel(GetBValue(c) + delta));
}

void ReplaceTransparentColor(TBitmap& bitmap, TColor newColor, int tolerance) {
    ReplaceNearReference(bitmap, false, newColor, tolerance);
}

void SnapToTransparentColor(TBitmap& bitmap, int tolerance) {
    // newColor is not looked at when useReference is true, so clNone merely fills the place.
    // Shades near the bottom left pixel's colour become exactly that colour.
    ReplaceNearReference(bitmap, true, clNone, tolerance);
}

void TwoToneBitmap(TBitmap& bitmap, TColor keepColor, TColor lightColor, TColor darkColor) {
    const TColor keep = ColorToRGB(keepColor), light = ColorToRGB(lightColor), dark = ColorToRGB(darkColor);
    ForEach24BitPixel(bitmap, [&](std::uint8_t* p) {
        if (RGB(p[2], p[1], p[0]) == keep) return;
        // Luma 128 still counts as dark and 129 as light.
        PutColor(p, Luma(p[2], p[1], p[0]) < 129 ? dark : light);
    });
}

void MakeDisabledBitmap(TBitmap& bitmap, TBitmap& work, TColor baseColor) {
    if (&bitmap == &work) return;
    try {
        const TColor base = ColorToRGB(baseColor);
        const TColor light = BlendColors(base, clWhite, 40);
        const TColor dark = BlendColors(base, clBlack, 25);
        constexpr TColor key = RGB(193, 193, 193);

        work.SetPixelFormat(bitmap.PixelFormat());
        work.SetSize(bitmap.Width(), bitmap.Height());
        // The copy drawn at (1, 1) does not reach the top row and left column, which keep the key
        // colour. TwoToneBitmap passes over that colour, so they are not toned as if they were
        // part of the image.
        FillColor(work, key);
        DrawCopy(work.Canvas(), 1, 1, &bitmap);
        bitmap.SetTransparent(true);
        DrawCopy(work.Canvas(), 1, 1, &bitmap);

        TwoToneBitmap(work, key, base, light);  // the shifted copy: dark parts light, light parts base
        TwoToneBitmap(bitmap, key, light, dark);

        // The toned bitmap goes on top while it is still transparent, so the shifted copy shows
        // through as an edge one pixel to the lower right.
        DrawCopy(work.Canvas(), 0, 0, &bitmap);
        // Switched off here and in the handler, so the caller gets the bitmap back opaque whether
        // or not the work succeeded.
        bitmap.SetTransparent(false);
        DrawCopy(bitmap.Canvas(), 0, 0, &work);
    } catch (const std::exception&) {
        bitmap.SetTransparent(false);
    }
}

std::unique_ptr<TBitmap> MakeDisabledStrip(int imageWidth, int imageHeight, int count,
                                           const std::function<void(TCanvas& tile, int index)>& drawImage) {
    if (imageWidth <= 0 || imageHeight <= 0 || count <= 0) return nullptr;
    // The product is taken in 64 bits: 70000 x 40000 is 2,800,000,000, past the largest int, and
    // would overflow before it could be refused.
    const std::int64_t stripWidth = std::int64_t(imageWidth) * count;
    if (stripWidth > 0x7FFFFFFF) return nullptr;
    try {
        auto strip = std::make_unique<TBitmap>(static_cast<int>(stripWidth), imageHeight, pf24bit);
        TBitmap tile(imageWidth, imageHeight, pf24bit);
        for (int i = 0; i < count; ++i) {
            // One tile serves for all the images, so the one before must be painted over; without
            // a drawImage the tiles stay white.
            FillColor(tile, clWhite);
            if (drawImage) drawImage(tile.Canvas(), i);
            // Image i starts i * imageWidth * 3 bytes into the strip's row: with images 16 pixels
            // wide, image 2 starts at byte 96.
            for (int y = 0; y < imageHeight; ++y)
                std::memcpy(strip->ScanLine(y) + static_cast<std::size_t>(i) * imageWidth * 3,
                            tile.ScanLine(y), static_cast<std::size_t>(imageWidth) * 3);
        }
        strip->Changed();
        TBitmap work;
        // The strip was made 24-bit because TwoToneBitmap, which does the toning, changes no other
        // depth.
        MakeDisabledBitmap(*strip, work, clBtnFace);
        return strip;
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace core
