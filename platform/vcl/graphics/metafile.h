// metafile.h — TMetafile, the picture class of Windows metafiles (".wmf", with or without
// the placeable header, and enhanced metafiles ".emf"): a small player of the records that
// pictures use, drawing on a TCanvas.
//
// Played: polygons, polylines, rectangles, round rectangles, ellipses, lines, text, DIB blits
// (StretchDIBits, BitBlt and StretchBlt with a DIB), pens, brushes and fonts with select and
// delete, colours and background mode, window and viewport origins and extents, map modes,
// and the SaveDC / RestoreDC stack. Other records are skipped. Every record's size is checked
// against the data before it is read; a corrupt size ends the picture where it is.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vcl/graphics/geometry.h"
#include "platform/vcl/graphics/graphic.h"

class TMetafile : public TGraphic {
public:
    TOLVARO_GRAPHIC_CLASS(TMetafile)

    TMetafile();
    ~TMetafile() override;

    // Reads the whole metafile. Raises EInvalidGraphic "Invalid metafile" when the data is
    // neither kind or its header does not hold; the picture is unchanged then.
    void LoadFromStream(TStream& stream) override;
    void LoadFromBytes(const std::uint8_t* data, std::size_t size);
    // Writes the file as it was read.
    void SaveToStream(TStream& stream) override;

    void Assign(const TGraphic* source) override;
    // Into a bitmap: a 24-bit picture of the metafile's size on white, or, when that is larger
    // than kMetafileBitmapBound in either direction, fitted into that box with its shape kept.
    void AssignTo(TGraphic& dest) const override;
    // The size drawn into a box of maxWidth x maxHeight: the picture's own, or fitted into it
    // with its shape kept (a box without area leaves the picture's own).
    TPoint DrawnSize(int maxWidth, int maxHeight) const override;
    // Makes `bitmap` a 24-bit picture of the metafile on white at DrawnSize(maxWidth,
    // maxHeight): the size of the display or page it is shown on, never more than the frame.
    void DrawInto(TBitmap& bitmap, int maxWidth, int maxHeight) const;

    bool Empty() const override { return data_.empty(); }
    // The picture's size in pixels: the placeable header's box at its units per inch
    // (shown at 96 dots per inch), a plain metafile's window extent, or the enhanced
    // header's bounds. Setting them changes the size the picture is drawn at.
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void SetWidth(int width) override;
    void SetHeight(int height) override;
    // Metafiles draw only what their records paint.
    bool Transparent() const override { return true; }

    bool Enhanced() const { return enhanced_; }
    const std::vector<std::uint8_t>& Data() const { return data_; }
    // The records played, and skipped as unknown or malformed, by the last drawing.
    int PlayedRecords() const { return played_; }
    int SkippedRecords() const { return skipped_; }

protected:
    // Plays the records scaled so that the picture fills `rect`.
    void Draw(TCanvas& canvas, const TRect& rect) override;

private:
    void PlayWmf(TCanvas& canvas, const TRect& rect);
    void PlayEmf(TCanvas& canvas, const TRect& rect);

    std::vector<std::uint8_t> data_;
    bool enhanced_ = false;
    bool placeable_ = false;
    TRect frame_;              // the picture's box in its own (logical or device) units
    std::size_t records_ = 0;  // where the records start
    int width_ = 0;
    int height_ = 0;
    int played_ = 0;
    int skipped_ = 0;
};
