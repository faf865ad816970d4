// png_drawing.cpp — drawing a PNG picture with its transparency, exchanging pixels with
// bitmaps and the clipboard, and per-pixel colour access.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cstring>

#include "formats/png/png_object.h"
#include "platform/vcl/graphics/canvas.h"

namespace formats {

namespace {

// Moves pixels between the picture's decoded rows and bitmaps, canvases and clipboard images, and
// reads or sets single pixels. Draw picks a path by TransparencyMode: 2 blends through AlphaPixel,
// 1 leaves out one key colour, and the rest is a plain copy, the last two by way of ExportBitmap.
// Pixels from outside enter through ImportBitmap, which rebuilds the chunk list before
// FillFromBitmap copies the rows. The row layout is shared by all of them: 24-bit pixels lie as
// blue, green, red with alpha in a separate row, and pixels under 8 bits are packed from the high
// bits down.
inline unsigned FieldAt(const std::uint8_t* row, std::uint32_t x, int bits) {
    if (bits == 8) return row[x];
    const std::uint32_t bit = x * std::uint32_t(bits);
    return (row[bit >> 3] >> (8 - bits - int(bit & 7))) & ((1u << bits) - 1);
}

// Adding 255 before the shift makes both ends exact: a = 255 gives s and a = 0 gives d. In between
// the result is cut down: a = 128, s = 200, d = 100 gives 38555 >> 8 = 150. The largest sum is
// 65280, so the result fits a byte.
inline std::uint8_t Blend(std::uint8_t a, std::uint8_t s, std::uint8_t d) {
    return std::uint8_t((a * s + (255 - a) * d + 255) >> 8);
}

TPixelFormat FormatForBits(int bits) {
    switch (bits) {
        case 1:
            return pf1bit;
        case 4:
            return pf4bit;
        case 8:
            return pf8bit;
        case 32:
            return pf32bit;
        default:
            return pf24bit;
    }
}

}  // namespace

// Replaces the bitmap's size, format, palette and pixels with those of the picture. Alpha rows are
// not copied, so of the transparency modes only the key colour of mode 1 survives.
void TPNGObject::ExportBitmap(TBitmap& bitmap) const {
    const TChunkIHDR& h = Header();
    const int bits = h.BitsPerPixel();
    // With the bitmap emptied first, the format change has no old pixels to carry over.
    bitmap.SetSize(0, 0);
    bitmap.SetPixelFormat(FormatForBits(bits));
    bitmap.SetSize(int(h.Width()), int(h.Height()));
    if (bits <= 8) {
        // The palette has an entry for each value a pixel can hold, 16 at 4 bits, and comes from
        // the header's colour table, not from the palette chunk.
        TPalette palette(std::size_t(1) << bits);
        for (std::size_t i = 0; i < palette.size(); ++i) {
            const RGBQuad& e = h.ColorTable()[i];
            palette[i] = RGB(e.red, e.green, e.blue);
        }
        bitmap.SetPalette(palette);
    }
    // The two row lengths may differ, so the shorter one bounds the copy and neither row is
    // overrun.
    const std::size_t n = std::min<std::size_t>(h.BytesPerRow(), std::size_t(bitmap.BytesPerLine()));
    for (std::uint32_t y = 0; y < h.Height(); ++y) std::memcpy(bitmap.ScanLine(int(y)), h.ScanlineAt(y), n);
    if (TransparencyMode() == 1) {
        bitmap.SetTransparentColor(TransparentColor());
        bitmap.SetTransparent(true);
    } else {
        // Clears a setting the caller's bitmap may still have from earlier use.
        bitmap.SetTransparent(false);
    }
    bitmap.Changed();
}

// The old chunks are dropped before anything is built, so if FillFromBitmap throws, the previous
// picture is already gone. The chunks are appended in the order a PNG stream needs: header,
// palette, transparency, data, end.
void TPNGObject::ImportBitmap(const TBitmap& bitmap, bool transparent, TColor transparentColor) {
    ClearChunks();
    const int bits = bitmap.BitsPerPixel();
    TChunkIHDR* header = static_cast<TChunkIHDR*>(chunks_.Append(std::make_unique<TChunkIHDR>(*this)));
    TChunkPLTE* plte = nullptr;
    if (bits < 16) plte = static_cast<TChunkPLTE*>(chunks_.Append(std::make_unique<TChunkPLTE>(*this)));
    TChunktRNS* trns = nullptr;
    if (transparent) trns = static_cast<TChunktRNS*>(chunks_.Append(std::make_unique<TChunktRNS>(*this)));
    chunks_.Append(std::make_unique<TChunkIDAT>(*this));
    chunks_.Append(std::make_unique<TChunkIEND>(*this));
    // The pixels no longer stem from a file, so neither the mark of a partial read nor the source
    // name may outlive the import; together they describe the case EPNGIncompleteImage is for.
    incomplete_ = false;
    sourceFileName_.clear();
    FillFromBitmap(*header, bitmap);
    // The count covers every index the depth allows, 1 << 4 = 16 for a 4-bit bitmap, even if the
    // bitmap's own palette is shorter.
    if (plte) plte->SetCount(1 << bits);
    // Set last, when the header, the colour table and the palette count are already in place.
    if (trns) trns->SetTransparentColor(transparentColor);
}

// The record must be complete before PrepareImage is called; rows and colour table are used only
// after it has succeeded.
void TPNGObject::FillFromBitmap(TChunkIHDR& header, const TBitmap& bitmap) {
    const int bits = bitmap.BitsPerPixel();
    PngHeaderRecord& r = header.Record();
    r.width = std::uint32_t(std::max(0, bitmap.Width()));
    r.height = std::uint32_t(std::max(0, bitmap.Height()));
    // Bit depth counts one channel, not the pixel: a 24-bit bitmap is stored as depth 8 with three
    // channels, while a palette bitmap keeps its own depth.
    r.bitDepth = std::uint8_t(bits < 16 ? bits : 8);
    r.colorType = bits < 16 ? COLOR_PALETTE : COLOR_RGB;
    r.compressionMethod = 0;
    r.filterMethod = 0;
    r.interlaceMethod = 0;
    if (!header.PrepareImage()) throw EPNGCouldNotLoadResource(pnglang::kPNGCouldNotLoadResource);

    const TBitmap* source = &bitmap;
    TBitmap converted;
    // Rows are copied byte for byte, so deeper bitmaps must first have three bytes a pixel. The
    // conversion works on a copy because the caller's bitmap is const; a fourth byte per pixel is
    // lost here.
    if (bits >= 16 && bitmap.PixelFormat() != pf24bit) {
        converted.Assign(&bitmap);
        converted.SetPixelFormat(pf24bit);
        source = &converted;
    }
    if (bits < 16) {
        const TPalette palette = bitmap.Palette();
        // The limit of 256 keeps an oversized palette inside the colour table. RGBQuad is filled
        // in the order blue, green, red, reserved.
        for (std::size_t i = 0; i < palette.size() && i < 256; ++i) {
            const TColor c = palette[i];
            header.ColorTable()[i] = RGBQuad{std::uint8_t(GetBValue(c)), std::uint8_t(GetGValue(c)),
                                             std::uint8_t(GetRValue(c)), 0};
        }
    }
    const std::size_t n = std::min<std::size_t>(header.BytesPerRow(), std::size_t(source->BytesPerLine()));
    for (std::uint32_t y = 0; y < r.height; ++y)
        std::memcpy(header.ScanlineAt(y), source->ScanLine(int(y)), n);
}

// Modes 0 and 1 stretch the picture to the rectangle. Mode 2 takes only the left and top of it and
// draws at the picture's own size. Without a header nothing is drawn.
void TPNGObject::Draw(TCanvas& canvas, const TRect& rect) {
    if (!HasHeader()) return;
    switch (TransparencyMode()) {
        case 1:
            DrawMasked(canvas, rect, TransparentColor());
            break;
        case 2:
            DrawWithAlpha(canvas, rect);
            break;
        default: {
            TBitmap image;
            ExportBitmap(image);
            canvas.StretchBitmap(rect, image, Rect(0, 0, Width(), Height()), SRCCOPY);
            break;
        }
    }
}

void TPNGObject::DrawMasked(TCanvas& canvas, const TRect& rect, TColor transparentColor) const {
    TBitmap image;
    ExportBitmap(image);
    canvas.StretchBitmap(rect, image, Rect(0, 0, Width(), Height()), SRCCOPY, true, transparentColor);
}

// Does no range check, so x and y must lie inside the picture. The caller looks up plte and trns
// once and passes them in, which spares a chunk search for each pixel; trns may be null and then
// means opaque.
void TPNGObject::AlphaPixel(std::uint32_t x, std::uint32_t y, std::uint8_t& r, std::uint8_t& g,
                            std::uint8_t& b, std::uint8_t& a, const TChunkPLTE* plte,
                            const TChunktRNS* trns) const {
    const TChunkIHDR& h = Header();
    const std::uint8_t* row = h.ScanlineAt(y);
    const int bits = h.BitsPerPixel();
    if (bits == 24) {
        b = row[x * 3];
        g = row[x * 3 + 1];
        r = row[x * 3 + 2];
        a = h.AlphaScanline(y)[x];
    } else if (bits == 8 && h.ColorType() == COLOR_GRAYSCALEALPHA) {
        r = g = b = row[x];
        a = h.AlphaScanline(y)[x];
    } else {
        // The raw pixel value indexes both the alpha table and the palette. With no palette chunk
        // there is no colour to return, so this throws.
        const unsigned index = FieldAt(row, x, bits);
        a = trns ? trns->AlphaTable()[index] : 255;
        if (!plte) throw EPngError(pnglang::kPNGUnknownPalEntry);
        const std::uint32_t e = plte->Entry(std::uint8_t(index));
        // An entry holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0x102030 is
        // red 0x10, green 0x20, blue 0x30.
        b = std::uint8_t(e);
        g = std::uint8_t(e >> 8);
        r = std::uint8_t(e >> 16);
    }
}

void TPNGObject::DrawWithAlpha(TCanvas& canvas, const TRect& rect) const {
    const TChunkIHDR& h = Header();
    const TChunkPLTE* plte = chunks_.FirstOfClass<TChunkPLTE>();
    const TChunktRNS* trns = chunks_.FirstOfClass<TChunktRNS>();
    const int w = int(h.Width()), ht = int(h.Height());
    TBitmap* target = canvas.TargetBitmap();
    if (target && (target->PixelFormat() == pf24bit || target->PixelFormat() == pf32bit)) {
        // Blend straight into the bitmap's bytes with the exact rounding of the formula.
        TRect area = Rect(rect.Left, rect.Top, rect.Left + w, rect.Top + ht);
        // The area is cut to the clip rectangle and to the bitmap itself, so every ScanLine index
        // and byte offset below stays in range. If nothing is left, the loops do not run.
        const TRect clip = canvas.ClipRect();
        area.Left = std::max({area.Left, clip.Left, 0});
        area.Top = std::max({area.Top, clip.Top, 0});
        area.Right = std::min({area.Right, clip.Right, target->Width()});
        area.Bottom = std::min({area.Bottom, clip.Bottom, target->Height()});
        const int step = target->PixelFormat() == pf32bit ? 4 : 3;
        for (int ty = area.Top; ty < area.Bottom; ++ty) {
            std::uint8_t* out = target->ScanLine(ty);
            // Source positions count from the uncut rectangle: with rect.Left = -5 the loop starts
            // at tx = 0 and reads source column 5, so clipping does not shift the picture.
            const std::uint32_t y = std::uint32_t(ty - rect.Top);
            for (int tx = area.Left; tx < area.Right; ++tx) {
                std::uint8_t r, g, b, a;
                AlphaPixel(std::uint32_t(tx - rect.Left), y, r, g, b, a, plte, trns);
                std::uint8_t* d = out + std::size_t(tx) * std::size_t(step);
                // Target bytes are blue, green, red. In a 32-bit target the fourth byte is left as
                // it was.
                d[0] = Blend(a, b, d[0]);
                d[1] = Blend(a, g, d[1]);
                d[2] = Blend(a, r, d[2]);
            }
        }
        // The bytes were changed behind the canvas's back, so the change has to be announced by
        // hand, through the canvas's handler if it has one.
        if (canvas.OnChange)
            canvas.OnChange();
        else
            target->Changed();
        return;
    }
    // Any other surface: Qt blends the picture at its own size.
    QImage image(w, ht, QImage::Format_ARGB32);
    for (int y = 0; y < ht; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            std::uint8_t r, g, b, a;
            AlphaPixel(std::uint32_t(x), std::uint32_t(y), r, g, b, a, plte, trns);
            // qRgba packs colour that is not multiplied by alpha, which is what Format_ARGB32
            // expects.
            line[x] = qRgba(r, g, b, a);
        }
    }
    canvas.DrawImage(Rect(rect.Left, rect.Top, rect.Left + w, rect.Top + ht), image);
}

// Returns a null image when there is no header. Mode 2 keeps the alpha of each pixel; mode 1 turns
// pixels of the key colour fully transparent and leaves the others opaque.
QImage TPNGObject::ToClipboardImage() const {
    if (!HasHeader()) return QImage();
    const TChunkIHDR& h = Header();
    const int w = int(h.Width()), ht = int(h.Height());
    const int mode = TransparencyMode();
    QImage image(w, ht, mode == 0 ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    const TChunkPLTE* plte = chunks_.FirstOfClass<TChunkPLTE>();
    const TChunktRNS* trns = chunks_.FirstOfClass<TChunktRNS>();
    const TColor key = mode == 1 ? TransparentColor() : clNone;
    for (int y = 0; y < ht; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            if (mode == 2) {
                std::uint8_t r, g, b, a;
                AlphaPixel(std::uint32_t(x), std::uint32_t(y), r, g, b, a, plte, trns);
                line[x] = qRgba(r, g, b, a);
            } else {
                const TColor c = GetPixelColor(x, y);
                line[x] = qRgba(GetRValue(c), GetGValue(c), GetBValue(c), mode == 1 && c == key ? 0 : 255);
            }
        }
    }
    return image;
}

// The import is made without transparency, so the black passed here is not used.
void TPNGObject::FromClipboardImage(const QImage& image) {
    TBitmap bitmap;
    bitmap.fromQImage(image);
    ImportBitmap(bitmap, false, clBlack);
    Changed();
}

void TPNGObject::SaveToClipboardFormat() const {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(ToClipboardImage());
}

// On false the picture is unchanged, since both checks come before the import.
bool TPNGObject::LoadFromClipboardFormat() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    const QImage image = clipboard->image();
    if (image.isNull()) return false;
    FromClipboardImage(image);
    return true;
}

// Positions outside the picture read as black. Palette and gray values pass through ReadGamma;
// 24-bit bytes are returned as stored.
TColor TPNGObject::GetPixelColor(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return clBlack;
    const TChunkIHDR& h = Header();
    const std::uint8_t* row = h.ScanlineAt(std::uint32_t(y));
    const int bits = h.BitsPerPixel();
    switch (h.ColorType()) {
        case COLOR_PALETTE: {
            const unsigned index = FieldAt(row, std::uint32_t(x), bits);
            const TChunkPLTE* plte = chunks_.FirstOfClass<TChunkPLTE>();
            if (!plte) throw EPngError(pnglang::kPNGUnknownPalEntry);
            const std::uint32_t e = plte->Entry(std::uint8_t(index));
            return RGB(ReadGamma[(e >> 16) & 0xFF], ReadGamma[(e >> 8) & 0xFF], ReadGamma[e & 0xFF]);
        }
        case COLOR_GRAYSCALE: {
            const unsigned max = (1u << bits) - 1;
            // Stretches the field to the full 0 to 255 range: at 4 bits, value 5 becomes 5 * 255 /
            // 15 = 85 and 15 becomes 255.
            const unsigned level = FieldAt(row, std::uint32_t(x), bits) * 255 / max;
            const int v = ReadGamma[level];
            return RGB(v, v, v);
        }
        default: {
            if (bits == 24) {
                const std::uint8_t* p = row + std::size_t(x) * 3;
                return RGB(p[2], p[1], p[0]);
            }
            // Gray with alpha: the gray byte through the ramp.
            const RGBQuad& e = h.ColorTable()[row[x]];
            return RGB(e.red, e.green, e.blue);
        }
    }
}

// Positions outside the picture are ignored. Indexed and gray pixels get the closest colour on
// offer, and alpha is not touched.
void TPNGObject::SetPixelColor(int x, int y, TColor color) {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
    TChunkIHDR& h = Header();
    std::uint8_t* row = h.ScanlineAt(std::uint32_t(y));
    const int bits = h.BitsPerPixel();
    // Resolves system colour constants to real components before they are compared or stored.
    const TColor rgb = ColorToRGB(color);
    const int r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
    if (h.ColorType() == COLOR_GRAYSCALE || h.ColorType() == COLOR_PALETTE) {
        // The nearest entry among those the pixel's bit field can hold.
        const TPalette palette = Palette();
        const std::size_t entries = std::min<std::size_t>(palette.size(), std::size_t(1) << bits);
        std::size_t best = 0;
        long bestDistance = -1;
        for (std::size_t i = 0; i < entries; ++i) {
            const long dr = GetRValue(palette[i]) - r, dg = GetGValue(palette[i]) - g,
                       db = GetBValue(palette[i]) - b;
            const long d = dr * dr + dg * dg + db * db;
            // The strict comparison keeps the lowest index when two entries are equally close; -1
            // marks that none has been measured yet.
            if (bestDistance < 0 || d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        if (bits == 8) {
            row[x] = std::uint8_t(best);
        } else {
            // Replaces only this pixel's bits and keeps its neighbours in the byte. At 4 bits, x =
            // 2 gives bit 8, so byte 1, shift 4 and mask 0xF0; writing index 5 turns 0xAB into
            // 0x5B.
            const std::uint32_t bit = std::uint32_t(x) * std::uint32_t(bits);
            const int shift = 8 - bits - int(bit & 7);
            const unsigned mask = ((1u << bits) - 1) << shift;
            row[bit >> 3] = std::uint8_t((row[bit >> 3] & ~mask) | ((unsigned(best) << shift) & mask));
        }
    } else if (bits == 24) {
        std::uint8_t* p = row + std::size_t(x) * 3;
        p[0] = std::uint8_t(b);
        p[1] = std::uint8_t(g);
        p[2] = std::uint8_t(r);
    }
}

}  // namespace formats
