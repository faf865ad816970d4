// rotate_image.h — turning a bitmap by any angle with bilinear sampling, the alignment
// grid laid over the turned picture, and TRotateImage, the picture control that shows
// its picture turned (used by the free-rotation window).
#pragma once

#include <memory>
#include <vector>

#include "platform/vcl/forms/controls.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/graphic.h"

namespace controls {

// The bounding box of a `w` x `h` picture turned by `angleDegrees`.
TSize RotatedSize(int w, int h, double angleDegrees);
// The side of the square that holds a `w` x `h` picture at every angle.
int UniqueSquareSide(int w, int h);
// The rows (or columns) of a `length`-pixel bitmap that carry the grid's black lines
// (each followed by a white line one further on).
std::vector<int> GridLines(int length, int gridBase, int gridMod);

// A new 24-bit bitmap with `source` turned by `angleDegrees` (counter-clockwise on the
// screen for positive angles) about its centre; the corners take `background` (an RGB
// colour). `source` is made 24-bit.
std::unique_ptr<TBitmap> RotateBitmapBilinear(TBitmap& source, TColor background, double angleDegrees);
// Turns `bitmap` and, with `grid`, draws the grid onto the result, square to the screen.
std::unique_ptr<TBitmap> RotateBitmapWithGrid(TBitmap& bitmap, TColor color, bool grid, int gridBaseY,
                                              int gridBaseX, int gridMod, double angleDegrees);

// ---------------------------------------------------------------------------
class TRotateImage : public TGraphicControl {
public:
    explicit TRotateImage(TComponent* AOwner);
    ~TRotateImage() override;

    TPicture& Picture() { return picture_; }
    // Copies the picture in (nullptr empties it).
    void SetPicture(const TPicture* picture);

    double Angle() const { return angle_; }
    void SetAngle(double degrees);
    bool Center() const { return center_; }
    void SetCenter(bool v);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool v);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    // The displayed bitmap is a square that holds the picture at every angle, so the
    // control keeps its size while the user turns the picture.
    bool UniqueSize() const { return uniqueSize_; }
    void SetUniqueSize(bool v);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    bool IncrementalDisplay() const { return incrementalDisplay_; }
    void SetIncrementalDisplay(bool v) { incrementalDisplay_ = v; }

    bool Grid() const { return grid_; }
    void SetGrid(bool v);
    int GridMod() const { return gridMod_; }
    void SetGridMod(int v);
    int GridBaseX() const { return gridBaseX_; }
    void SetGridBaseX(int v);
    int GridBaseY() const { return gridBaseY_; }
    void SetGridBaseY(int v);

    // The background of the turned picture's empty corners and of the square.
    TColor Color() const { return color_; }
    void SetColor(TColor color);

    // What Paint draws, and where.
    const TBitmap& DisplayedBitmap() const { return displayed_; }
    TRect DestRect() const;
    // The size the control takes with AutoSize (by Align, as the class library sizes).
    bool CanAutoSize(int& newWidth, int& newHeight) const;

    TProgressEvent OnProgress;

protected:
    void Paint() override;

private:
    void PictureChanged();
    void BuildRotated();

    TPicture picture_;
    TBitmap displayed_;
    double angle_ = 0;
    bool center_ = false;
    bool stretch_ = false;
    bool transparent_ = false;
    bool uniqueSize_ = true;
    bool autoSize_ = false;
    bool incrementalDisplay_ = false;
    bool grid_ = false;
    int gridMod_ = 20;
    int gridBaseX_ = 0;
    int gridBaseY_ = 0;
    TColor color_ = clBtnFace;
    bool drawing_ = false;
};

}  // namespace controls
