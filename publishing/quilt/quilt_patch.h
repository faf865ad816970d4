// quilt_patch.h — what happens to one patch of the quilt after its tile is cropped and resized:
// the texture's negative and contrast, the light and colour of the source laid over it, the
// framing compensation, "Solid Colors", the frame and the grey of "Black && White Photo".
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/vcl/graphics/bitmap.h"
#include "publishing/quilt/quilt_assembly.h"
#include "publishing/quilt/quilt_matching.h"

namespace publishing {

class TQuiltPatchPainter {
public:
    // The options read once for the assembly; `tables` are the matcher's for the same colour
    // percentage.
    TQuiltPatchPainter(const TQuiltOptions& options, TQuiltPatchSize patch, const TQuiltTables& tables);

    // Paints the patch of cell (column, row) in place: `source` is the source at output size,
    // `grid` the grid picture (one pixel a cell).
    void Paint(TBitmap& patch, const TBitmap& source, const TBitmap& grid, int column, int row) const;

    bool ColourOn() const { return colourOn_; }
    bool BrightnessOn() const { return brightnessOn_; }
    int BrightnessStrength() const { return strength_; }  // B
    bool SlidersMoved() const { return slidersMoved_; }

private:
    // d = Trunc((target / 255 - a / 255) x 100 x B / 100), single precision.
    int Delta(int a, int target) const { return deltas_[std::size_t(a) * 256 + std::size_t(target)]; }
    void Texture(TBitmap& patch) const;
    void SourceLight(TBitmap& patch, const TBitmap& source, const TBitmap& grid, int column, int row) const;
    void Compensate(TBitmap& patch) const;
    void Frame(TBitmap& patch) const;

    const TQuiltTables& tables_;
    TQuiltPatchSize patch_;
    bool texture_ = false, invert_ = false, colourOn_ = false, brightnessOn_ = false, slidersMoved_ = false;
    bool solid_ = false, grey_ = false;
    int strength_ = 0, colourAccuracy_ = 0, brightnessAccuracy_ = 0, compensation_ = 0;
    std::array<std::uint8_t, 256> contrast_{};
    std::vector<std::int16_t> deltas_;
    std::unique_ptr<TBitmap> frame_;
};

}  // namespace publishing
