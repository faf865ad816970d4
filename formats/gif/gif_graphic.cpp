// gif_graphic.cpp — the GIF picture class.
#include "formats/gif/gif_graphic.h"

#include <algorithm>

#include "core/base/drive_guard.h"
#include "formats/gif/gif_reader.h"
#include "formats/raster/colour_reduction.h"
#include "formats/raster/picture_drawing.h"
#include "platform/vcl/graphics/canvas.h"

namespace formats {

TOLVARO_DEFINE_GRAPHIC_CLASS(TGIFGraphic, TBitmapHoldingGraphic)

namespace {

struct CodeRow {
    std::int32_t colours;
    bool standardPalette;
    bool mode236;
};
constexpr CodeRow kCodes[] = {
    {2, false, false},   {4, false, false},  {8, false, false},   {8, true, false},
    {16, false, false},  {16, true, false},  {32, false, false},  {64, false, false},
    {128, false, false}, {236, false, true}, {256, false, false},
};

bool LookUpCode(std::int32_t code, CodeRow& row) {
    if (code < 1 || code > 11) return false;
    row = kCodes[code - 1];
    return true;
}

// The highest palette index the rows of an 8-bit bitmap use.
int HighestIndex(const TBitmap& bitmap) {
    int top = 0;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const std::uint8_t* row = bitmap.ScanLine(y);
        top = std::max<int>(top, *std::max_element(row, row + bitmap.Width()));
    }
    return top;
}

}  // namespace

TGIFGraphic::TGIFGraphic() = default;
TGIFGraphic::~TGIFGraphic() = default;

void TGIFGraphic::Assign(const TGraphic* source) {
    const auto* gif = dynamic_cast<const TGIFGraphic*>(source);
    if (!gif) {
        TGraphic::Assign(source);
        return;
    }
    if (gif == this) return;
    Dither = gif->Dither;
    ColourCode = gif->ColourCode;
    LevelScale = gif->LevelScale;
    TBitmapHoldingGraphic::Assign(source);
}

void TGIFGraphic::LoadFromFile(const std::string& fileName) {
    // Decode into a bitmap of our own so that a failure leaves the picture as it was. A file
    // that is not a GIF is a failure (it would otherwise show as a black screen).
    auto fresh = std::make_unique<TBitmap>(1, 1, pf8bit);
    bool ok = false;
    try {
        if (core::DoesFileExist(fileName)) {
            TGifGraphics reader;
            reader.BackgroundColour = clGray;
            reader.Silent = true;
            reader.NoWait = true;
            ok = reader.DecodeStill(fileName, *fresh);
        }
    } catch (...) {
        // A GIF that cannot be decoded loads nothing; the caller reports the picture as bad.
        ok = false;
    }
    if (!ok) throw EInvalidGraphic("Cannot load a GIF File");
    bitmap_ = std::move(fresh);
    Changed();
}

void TGIFGraphic::LoadFromStream(TStream&) {
    throw EInvalidGraphic("Cannot load a TGIFGraphic from a Stream");
}

void TGIFGraphic::LoadFromClipboardFormat(TClipboardFormat, const TBitmap&, const TPalette&) {
    throw EInvalidGraphic("Cannot load a TGIFGraphic from the Clipboard");
}

void TGIFGraphic::SaveToClipboardFormat(TClipboardFormat&, TBitmap&, TPalette&) {
    throw EInvalidGraphic("Cannot save a TGIFGraphic to the Clipboard");
}

void TGIFGraphic::ColorCountToCode(std::int32_t colourCount, bool standardPalette, std::int32_t& code) {
    switch (colourCount) {
        case 2:
            code = 1;
            break;
        case 4:
            code = 2;
            break;
        case 8:
            code = standardPalette ? 4 : 3;
            break;
        case 16:
            code = standardPalette ? 6 : 5;
            break;
        case 32:
            code = 7;
            break;
        case 64:
            code = 8;
            break;
        case 128:
            code = 9;
            break;
        case 236:
            code = 10;
            break;
        case 256:
            code = 11;
            break;
        default:
            code = 1;
            break;
    }
}

std::int32_t TGIFGraphic::CodeToColorCount(bool& mode236, bool& standardPalette) const {
    CodeRow row{};
    if (!LookUpCode(ColourCode, row)) {
        mode236 = standardPalette = false;
        return 1;
    }
    mode236 = row.mode236;
    standardPalette = row.standardPalette;
    return row.colours;
}

void TGIFGraphic::ReduceColors(std::int32_t code, bool dither, std::int32_t levelScale) {
    ColourCode = code;
    Dither = dither;
    LevelScale = levelScale;
    CodeRow row{};
    if (!LookUpCode(code, row))
        throw EInvalidGraphic("Specify Number of colors gcColors2..gcColors256 for a TGIFGraphic");
    if (!bitmap_) return;
    try {
        TPicture temp;
        DrawPictureTo24Bit(*bitmap_, temp.Bitmap());
        TReduceOptions options;
        options.colours = static_cast<std::uint16_t>(row.colours);
        options.dither = dither;
        options.standardPalette = row.standardPalette;
        options.mode236 = row.mode236;
        options.scale = levelScale;
        TBitmap reduced;
        bool done = false;
        PaletteTable palette6{};
        formats::ReduceColors(options, temp, reduced, done, palette6);
        // Not done: the picture already has few enough colours and keeps its own form.
        if (done) bitmap_->Assign(&reduced);
    } catch (...) {
        // A reduction that fails leaves the picture as it was.
    }
}

void TGIFGraphic::SaveGif(TStream& stream) {
    if (!bitmap_) return;
    try {
        bool mode236 = false, standard = false;
        const std::int32_t count = CodeToColorCount(mode236, standard);
        const int limit = 1 << TGifGraphics::TableBitsFor(count);
        // An 8-bit picture is written as it is only when its indices fit the table; any
        // other one is reduced first (a 24-bit copy is always reduced).
        if (bitmap_->PixelFormat() != pf8bit || HighestIndex(*bitmap_) >= limit) {
            if (bitmap_->PixelFormat() == pf8bit) bitmap_->SetPixelFormat(pf24bit);
            ReduceColors(ColourCode, Dither, LevelScale);
        }
        if (bitmap_->PixelFormat() != pf8bit && bitmap_->PixelFormat() != pf4bit &&
            bitmap_->PixelFormat() != pf1bit)
            throw EInvalidGraphic("Cannot save a GIF File");
        if (bitmap_->PixelFormat() == pf8bit && HighestIndex(*bitmap_) >= limit)
            throw EInvalidGraphic("Cannot save a GIF File");
        TGifGraphics writer;
        writer.ColourCount = static_cast<std::uint16_t>(count);
        writer.WriteGif(stream, *bitmap_);
    } catch (...) {
        // Any failure of the writer is the one save error of the format.
        throw EInvalidGraphic("Cannot save a GIF File");
    }
}

void TGIFGraphic::SaveToStream(TStream& stream) {
    SaveGif(stream);
}

void TGIFGraphic::SaveToFile(const std::string& fileName) {
    if (!bitmap_) return;
    try {
        TGraphic::SaveToFile(fileName);  // through a temporary file renamed over the target
    } catch (const EInvalidGraphic&) {
        throw;
    } catch (...) {
        // Any failure of the file write is the one save error of the format.
        throw EInvalidGraphic("Cannot save a GIF File");
    }
}

std::vector<TGraphicClass> GifPictureClasses() {
    return {GraphicClassOf<TGIFGraphic>()};
}

}  // namespace formats
