// png_object.h — TPNGObject, the picture class of PNG files: a PNG kept as its ordered
// list of chunks, loaded and saved through streams, drawn with its transparency, and
// exchanged with bitmaps and the clipboard.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "formats/png/png_chunks.h"
#include "formats/png/png_image_data.h"
#include "formats/png/png_text_chunks.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/graphic.h"

class QImage;

namespace formats {

// The chunks of one picture, in file order. Owns them.
class TPNGList {
public:
    explicit TPNGList(TPNGObject& owner) : owner_(&owner) {}

    int Count() const { return int(items_.size()); }
    // Null when index is outside the list.
    TChunk* ItemAt(int index) const {
        return index >= 0 && index < Count() ? items_[std::size_t(index)].get() : nullptr;
    }
    TChunk* Append(std::unique_ptr<TChunk> chunk);
    // Inserts before `index`; an index at or beyond the count does nothing (the chunk is freed).
    TChunk* InsertAt(std::unique_ptr<TChunk> chunk, int index);
    // Takes the chunk out of the list (its last place); null when it is not in it.
    std::unique_ptr<TChunk> RemoveItem(TChunk* chunk);
    // Frees every chunk from `count` on.
    void Trim(int count);
    void Clear() { items_.clear(); }

    // The first chunk of the class or of a class derived from it.
    template <class T>
    T* FirstOfClass() const {
        for (const auto& c : items_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // For a text class: the first chunk of the class (compressed text included) whose
    // keyword equals `keyword` exactly. For any other class: the last chunk of the class.
    template <class T>
    T* FindChunk(std::string_view keyword = {}) const {
        if constexpr (std::is_base_of_v<TChunktEXt, T>) {
            for (const auto& c : items_)
                if (auto* t = dynamic_cast<T*>(c.get()); t && t->Keyword() == keyword) return t;
            return nullptr;
        } else {
            for (auto it = items_.rbegin(); it != items_.rend(); ++it)
                if (auto* t = dynamic_cast<T*>(it->get())) return t;
            return nullptr;
        }
    }
    // Makes a chunk of the class and puts it in its place: gAMA after the header, tRNS after
    // the palette (or before the image data, or after the header), others before IEND.
    // Critical chunks and a second gAMA or tRNS are refused, and so is every chunk while the
    // list lacks its header or end (EPngError).
    template <class T>
    T* NewChunk() {
        return static_cast<T*>(InsertNew(std::make_unique<T>(*owner_)));
    }

private:
    TChunk* InsertNew(std::unique_ptr<TChunk> chunk);
    TPNGObject* owner_;
    std::vector<std::unique_ptr<TChunk>> items_;
};

class TPNGObject : public TGraphic {
public:
    TOLVARO_GRAPHIC_CLASS(TPNGObject)

    TPNGObject();
    ~TPNGObject() override;

    // Gamma tables applied to colour samples and palette entries while reading and writing
    // (identity unless a gAMA chunk was read).
    std::array<std::uint8_t, 256> ReadGamma{};
    std::array<std::uint8_t, 256> WriteGamma{};
    // The row filters the encoder may choose from (pfNone … pfPaeth); the zlib level of
    // image data and compressed text; the interlace method (0 none, 1 Adam7).
    std::uint8_t FilterSet = pfSub;
    std::uint8_t DeflateLevel = 7;
    std::uint8_t InterlaceMode = 0;
    // The size of every full IDAT chunk written; at least 65535.
    std::uint32_t IdatLimit() const { return idatLimit_; }
    void SetIdatLimit(std::uint32_t value) { idatLimit_ = value < 65535 ? 65535 : value; }

    TPNGList& Chunks() { return chunks_; }
    const TPNGList& Chunks() const { return chunks_; }
    void ClearChunks();
    bool HasHeader() const;
    // The first chunk; EPNGHeaderNotPresent without one.
    TChunkIHDR& Header() const;
    RowLayoutInfo RowLayout() const;
    void CopyPNG(const TPNGObject& source);
    TChunktEXt* AddTextChunk(const std::string& keyword, const std::string& text);

    // True when the last load ran out of data (a cut file or compressed data that ended
    // early): what could be read is kept, the rest of the image is black or transparent.
    // Such a picture is never saved over the file it came from (EPNGIncompleteImage).
    bool Incomplete() const { return incomplete_; }
    void MarkIncomplete() { incomplete_ = true; }
    // The file the picture was last loaded from by name ("" when from a stream).
    const std::string& SourceFileName() const { return sourceFileName_; }

    // TGraphic.
    void Assign(const TGraphic* source) override;
    void LoadFromFile(const std::string& fileName) override;
    void SaveToFile(const std::string& fileName) override;
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) override;
    bool Empty() const override { return chunks_.Count() == 0; }
    int Width() const override;
    int Height() const override;
    void SetWidth(int width) override;
    void SetHeight(int height) override;
    bool Transparent() const override;
    // The 256 colour-table entries of gray and palette pictures; empty for the others.
    TPalette Palette() const override;

    // 0 opaque, 1 one transparent colour, 2 alpha per pixel. EPNGHeaderNotPresent without header.
    int TransparencyMode() const;
    TColor TransparentColor() const;

    // Rebuilds the picture from a bitmap: palette pictures from 1, 4 and 8 bits, 8-bit RGB
    // from deeper ones; with `transparent`, a tRNS chunk for `transparentColor`.
    void ImportBitmap(const TBitmap& bitmap, bool transparent, TColor transparentColor);
    // A bitmap of the image (pf1bit, pf4bit, pf8bit or pf24bit; alpha is not carried over).
    void ExportBitmap(TBitmap& bitmap) const;

    // Clipboard, through Qt's image at the boundary. The image for the clipboard keeps the
    // picture's transparency (other programs paste it with its alpha); the import takes the
    // pixels of the clipboard image as an opaque picture.
    QImage ToClipboardImage() const;
    void FromClipboardImage(const QImage& image);
    void SaveToClipboardFormat() const;
    // False when the clipboard holds no image.
    bool LoadFromClipboardFormat();

    TColor GetPixelColor(int x, int y) const;
    void SetPixelColor(int x, int y, TColor color);

    // The colour table cache; dropped whenever the image is prepared anew.
    void DeletePalette() { palette_.reset(); }

protected:
    void Draw(TCanvas& canvas, const TRect& rect) override;
    void AssignTo(TGraphic& dest) const override;

private:
    void DrawMasked(TCanvas& canvas, const TRect& rect, TColor transparentColor) const;
    void DrawWithAlpha(TCanvas& canvas, const TRect& rect) const;
    void FillFromBitmap(TChunkIHDR& header, const TBitmap& bitmap);
    // The source colour and alpha of pixel x of image row y when drawing with alpha.
    void AlphaPixel(std::uint32_t x, std::uint32_t y, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b,
                    std::uint8_t& a, const TChunkPLTE* plte, const TChunktRNS* trns) const;

    TPNGList chunks_;
    std::uint32_t idatLimit_ = 65535;
    bool incomplete_ = false;
    std::string sourceFileName_;
    mutable std::optional<TPalette> palette_;
};

// The picture classes of this module, for the start-up that registers every format in the
// registry's order (the loader's table names TPNGObject for "PNG").
std::vector<TGraphicClass> PngPictureClasses();
// Registers TPNGObject alone for "PNG" ("Portable Network Graphics"), and withdraws it.
void RegisterPngFormat();
void UnregisterPngFormat();

}  // namespace formats
