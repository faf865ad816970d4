// picture_drawing.cpp — the drawing engine, the staged stretch, the palette helpers and the
// soften filter.
#include "formats/raster/picture_drawing.h"

#include <QCursor>
#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace formats {

namespace {

// Draws a graphic into a rectangle of a bitmap or a canvas and reports the outcome as a small
// result code. The public drawing functions pack their arguments into one request and meet in
// Engine, which picks a route from the method and the sizes. ScaleInto runs a smooth scaler on a
// bitmap the scaler can read; the other route is a plain stretch, broken into stages when the
// ratio is extreme. Standard exceptions raised on the way end as result codes in Engine. The
// palette and format helpers serve these routes, while SoftenBitmap is a separate filter that
// works on the pixels in place.
constexpr int kStageRatio = 19;
// Engine compares this with the source area and the target area, and one of them must be strictly
// larger: 2000 x 2000 shows no hourglass, 2001 x 2000 does.
constexpr std::int64_t kHourglassPixels = 4000000;
constexpr TColor kMetafileBackground = RGB(208, 192, 192);

bool IsBitmap(const TGraphic& g) {
    return g.InheritsFrom(GraphicClassOf<TBitmap>());
}

// Compares names up the class chain, so a class derived from TMetafile counts as well.
bool IsMetafile(const TGraphic& g) {
    for (TGraphicClass c = g.ClassType(); c != nullptr; c = c->parent)
        if (std::strcmp(c->name, "TMetafile") == 0) return true;
    return false;
}

bool IsPaletted(TPixelFormat f) {
    return f == pf1bit || f == pf4bit || f == pf8bit;
}

// The palette copy of drawing: the source is only read (a 32-bit source keeps its fourth
// bytes), and only a paletted destination can hold the entries.
void CopyPaletteReadOnly(const TGraphic& graphic, TBitmap& bitmap) {
    if (&graphic == &bitmap) return;
    const TPalette palette = graphic.Palette();
    // An empty palette leaves the bitmap's present entries as they are.
    if (!palette.empty() && IsPaletted(bitmap.PixelFormat())) bitmap.SetPalette(palette);
}

// Shows the hourglass while big pictures are scaled (only where there is a screen).
class HourglassScope {
public:
    // Qt keeps override cursors on a stack, so each one set needs exactly one restore; active_
    // records whether this object owes it. The cast gives null both without an application object
    // and with a console-only one, and then no cursor is touched.
    explicit HourglassScope(bool on) {
        if (!on || qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return;
        // The override cursor directly: this plain code does not reach the forms' Screen.
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        active_ = true;
    }
    ~HourglassScope() {
        if (active_) QGuiApplication::restoreOverrideCursor();
    }
    // A copy would carry active_ along and restore the cursor a second time.
    HourglassScope(const HourglassScope&) = delete;
    HourglassScope& operator=(const HourglassScope&) = delete;

private:
    bool active_ = false;
};

// COLORONCOLOR drops surplus rows and columns instead of blending them, so no mixed colours appear
// that would miss a transparent key or a palette entry. The canvas's former mode is put back
// because the canvas may belong to the caller.
void StretchColourOnColour(TCanvas& canvas, const TRect& rect, TGraphic& graphic) {
    const TStretchBltMode before = canvas.StretchBltMode();
    canvas.SetStretchBltMode(COLORONCOLOR);
    canvas.StretchDraw(rect, &graphic);
    canvas.SetStretchBltMode(before);
}

// One intermediate stage of the staged stretch: `from` drawn into a new bitmap of the size.
std::unique_ptr<TBitmap> StretchStage(TGraphic& from, int width, int height) {
    // A graphic that is not a bitmap has no pixel format to carry over, so its stage is 24-bit.
    TPixelFormat format = pf24bit;
    const TBitmap* fromBitmap = IsBitmap(from) ? static_cast<const TBitmap*>(&from) : nullptr;
    if (fromBitmap != nullptr) format = fromBitmap->PixelFormat();
    auto stage = std::make_unique<TBitmap>(width, height, format);
    if (fromBitmap != nullptr) {
        // The palette has to be in place before the drawing below, which stores its pixels in
        // terms of it.
        if (IsPaletted(format)) stage->SetPalette(fromBitmap->Palette());
        if (fromBitmap->Transparent()) {
            // Transparent parts stay transparent through the stages.
            const TColor key = fromBitmap->TransparentColor();
            // The stage is filled with the key colour first: where the transparent source paints
            // nothing, the key remains, and the next stage treats those pixels as transparent
            // again.
            stage->Canvas().Brush().SetColor(key);
            stage->Canvas().FillRect(Rect(0, 0, width, height));
            stage->SetTransparentColor(key);
            stage->SetTransparent(true);
        }
    }
    StretchColourOnColour(stage->Canvas(), Rect(0, 0, width, height), from);
    return stage;
}

// Brings the source into a form the chosen scaler can read, runs it and passes its result code on.
// `prepared` owns a converted copy when one is needed; `src` points either at that copy or at the
// caller's bitmap.
std::uint8_t ScaleInto(const TSmoothDrawRequest& rq, TBitmap& target, TGraphic& source, int dw, int dh) {
    try {
        std::unique_ptr<TBitmap> prepared;
        const TBitmap* src = nullptr;
        PaletteTable palette{};
        if (!IsBitmap(source)) {
            // A metafile is drawn at the target's size, not at the frame it claims.
            prepared = std::make_unique<TBitmap>();
            DrawPictureTo24Bit(source, *prepared, std::max(std::abs(dw), 1), std::max(std::abs(dh), 1));
            src = prepared.get();
        } else {
            auto& b = static_cast<TBitmap&>(source);
            const TPixelFormat f = b.PixelFormat();
            if (f == pf24bit) {
                src = &b;
            } else {
                PaletteToRGBTriples(b.Palette(), palette, 256);
                // The area-average scaler is given the palette table, so paletted and 32-bit
                // bitmaps go to it unconverted. Other formats, and every bitmap that is not 24-bit
                // under the percent-weighted method, pass through a 24-bit copy first.
                const bool scaleAsIs = rq.method == kDrawSmoothReduce &&
                                       (f == pf1bit || f == pf4bit || f == pf8bit || f == pf32bit);
                if (scaleAsIs) {
                    src = &b;
                } else {
                    prepared = std::make_unique<TBitmap>();
                    DrawPictureTo24Bit(b, *prepared);
                    src = prepared.get();
                }
            }
        }
        // The area starts at 0, 0 because the target is either the whole destination or a
        // temporary of the rectangle's size; Engine applies the rectangle's position afterwards.
        const TRect area = Rect(0, 0, dw, dh);
        if (rq.method == kDrawSmoothAlways)
            return PercentWeightedScale({.mode = rq.mode,
                                         .keyColour = rq.keyColour,
                                         .rect = area,
                                         .secondBitmap = rq.secondBitmap,
                                         .colourTest = rq.colourTest,
                                         .pass1 = rq.pass1,
                                         .pass2 = rq.pass2},
                                        target, *src);
        return AreaAverageScale(*src, target, area, palette);
    } catch (const std::exception&) {
        try {
            // The target may be the caller's own destination, so a half-scaled picture is not left
            // in it. Shrinking can raise too, and that second exception is dropped to keep the
            // failure code.
            target.SetSize(1, 1);
        } catch (const std::exception&) {
        }
        return kScaleFailed;
    }
}

// The staged stretch; true also when it failed part way, so nothing is drawn over it.
bool StagedStretchTried(TCanvas& canvas, const TRect& rect, TGraphic& graphic) {
    try {
        return StagedStretch(canvas, rect, graphic);
    } catch (const std::exception&) {
        return true;
    }
}

// Chooses between smooth scaling and plain stretching. A destination bitmap takes precedence over
// `dc`; with neither, nothing is drawn and the plain route still reports success.
std::uint8_t Engine(const TSmoothDrawRequest& rq, TBitmap* dest, TGraphic* sourcePtr, TCanvas* dc) {
    try {
        if (sourcePtr == nullptr) return kScaleNothing;
        TGraphic& source = *sourcePtr;
        // The system selected the source's palette into a device context here; our canvases
        // draw in true colour and need none.
        if (dest != nullptr) CopyPaletteReadOnly(source, *dest);
        const TRect& rect = rq.rect;
        const int dw = rect.Width(), dh = rect.Height();
        const int sw = std::abs(source.Width()), sh = std::abs(source.Height());
        if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return kScaleNothing;
        // When the rectangle covers the destination exactly, the scaler writes straight into it;
        // otherwise it fills a temporary bitmap that is then placed at the rectangle.
        const bool direct = dest != nullptr && rect == Rect(0, 0, dest->Width(), dest->Height());

        bool smooth = false;
        // A rectangle with a negative width or height goes to the plain stretch. With
        // kDrawSmoothReduce, 800 x 600 into 400 x 600 is smooth, while 400 x 700 is not, because
        // the height grows.
        if (dw > 0 && dh > 0) {
            if (rq.method == kDrawSmoothReduce)
                smooth = dw <= sw && dh <= sh && (dw < sw || dh < sh);
            else if (rq.method == kDrawSmoothAlways)
                smooth = dw != sw || dh != sh;
        }

        if (smooth) {
            TBitmap* target = nullptr;
            std::unique_ptr<TBitmap> temp;
            try {
                if (direct) {
                    target = dest;
                    // The flag matters just here, when scaling directly into the destination. With
                    // the width at 0 the format change has no pixels to convert, and the old
                    // contents are about to be replaced anyway.
                    if (rq.make24Bit) {
                        const int width = target->Width();
                        target->SetWidth(0);
                        target->SetPixelFormat(pf24bit);
                        target->SetWidth(width);
                    }
                } else {
                    temp = std::make_unique<TBitmap>();
                    temp->SetWidth(0);
                    temp->SetPixelFormat(pf24bit);
                    temp->SetHeight(dh);
                    temp->SetWidth(dw);
                    target = temp.get();
                }
            } catch (const std::exception&) {
                return kScaleFailed;
            }
            std::uint8_t result;
            {
                // The products are taken in 64 bits because two int sizes can overflow an int. The
                // block ends right after scaling, so the cursor is back before the result is
                // placed.
                HourglassScope hourglass(std::int64_t(sw) * sh > kHourglassPixels ||
                                         std::int64_t(dw) * dh > kHourglassPixels);
                result = ScaleInto(rq, *target, source, dw, dh);
            }
            // With a temporary, a failed scaling leaves the destination's pixels as they were.
            if (!direct && result == kScaleOk) {
                // The scaled picture has the rectangle's size: a plain copy puts it in place.
                if (dest != nullptr)
                    StretchColourOnColour(dest->Canvas(), rect, *temp);
                else if (dc != nullptr)
                    StretchColourOnColour(*dc, rect, *temp);
            }
            // Called whatever the result, since a failure may already have shrunk the destination
            // to 1 x 1.
            if (direct) target->Changed();
            return result;
        }

        // Bitmaps take this branch whatever the flag says; other graphics do so unless the caller
        // asked for the graphic itself to be drawn.
        if (IsBitmap(source) || !rq.drawGraphicItself) {
            std::unique_ptr<TBitmap> copy;
            TGraphic* drawn = &source;
            if (!IsBitmap(source)) {
                // Drawn from a 24-bit copy (a metafile at the rectangle's size): the caller's
                // picture keeps its own graphic.
                copy = std::make_unique<TBitmap>();
                DrawPictureTo24Bit(source, *copy, std::max(std::abs(rect.Width()), 1),
                                   std::max(std::abs(rect.Height()), 1));
                drawn = copy.get();
            }
            if (dest != nullptr) {
                // Staging is tried first and the single stretch runs when no staging was needed. A
                // bare canvas in this branch goes directly to the single stretch.
                if (!StagedStretchTried(dest->Canvas(), rect, *drawn))
                    StretchColourOnColour(dest->Canvas(), rect, *drawn);
            } else if (dc != nullptr) {
                StretchColourOnColour(*dc, rect, *drawn);
            }
        } else {
            // The graphic draws itself, with stages tried for a bitmap and a bare canvas alike.
            // The single stretch here keeps the canvas's current stretch mode.
            TCanvas* canvas = dest != nullptr ? &dest->Canvas() : dc;
            if (canvas != nullptr && !StagedStretchTried(*canvas, rect, source))
                canvas->StretchDraw(rect, &source);
        }
        return kScaleOk;
    } catch (const std::exception&) {
        return kScaleFailed;
    }
}

}  // namespace

// Fetching the destination's bitmap happens outside Engine, so this overload needs its own handler
// to turn an exception into a code. A null destination sends the drawing to `request.dc`.
std::uint8_t SmoothDraw(const TSmoothDrawRequest& request, TPicture* destination, TPicture& source) {
    try {
        TBitmap* dest = destination != nullptr ? &destination->Bitmap() : nullptr;
        return Engine(request, dest, source.Graphic(), request.dc);
    } catch (const std::exception&) {
        return kScaleFailed;
    }
}

std::uint8_t SmoothDraw(const TSmoothDrawRequest& request, TBitmap* destination, TBitmap& source) {
    return Engine(request, destination, &source, request.dc);
}

// The request is taken by value, so setting the mode here overrides the caller's choice without
// altering the caller's object. ScaleInto passes the mode to the percent-weighted scaler alone.
std::uint8_t SmoothDrawToBitmap(TSmoothDrawRequest request, TPicture* destination, TPicture& source) {
    request.mode = KeyMode::SecondBitmap;
    return SmoothDraw(request, destination, source);
}

std::uint8_t SmoothDrawToBitmap(TSmoothDrawRequest request, TBitmap* destination, TBitmap& source) {
    request.mode = KeyMode::SecondBitmap;
    return SmoothDraw(request, destination, source);
}

std::uint8_t SmoothDrawWithProgress(TSmoothDrawRequest request, TPicture* destination, TPicture& source) {
    request.mode = KeyMode::ColourTest;
    return SmoothDraw(request, destination, source);
}

std::uint8_t SmoothDrawWithProgress(TSmoothDrawRequest request, TBitmap* destination, TBitmap& source) {
    request.mode = KeyMode::ColourTest;
    return SmoothDraw(request, destination, source);
}

// The key fields are left out and keep their defaults, so the mode stays KeyMode::Plain.
// Designated initialisers must follow the order of the fields in TSmoothDrawRequest, which matters
// when fields are added or moved.
std::uint8_t SmoothDrawPicture(bool make24Bit, bool drawGraphicItself, TPicture* destination,
                               TPicture& source, TCanvas* dc, const TRect& rect, int method) {
    return SmoothDraw({.make24Bit = make24Bit,
                       .drawGraphicItself = drawGraphicItself,
                       .rect = rect,
                       .method = method,
                       .dc = dc},
                      destination, source);
}

std::uint8_t SmoothDrawPicture(bool make24Bit, bool drawGraphicItself, TBitmap* destination, TBitmap& source,
                               TCanvas* dc, const TRect& rect, int method) {
    return SmoothDraw({.make24Bit = make24Bit,
                       .drawGraphicItself = drawGraphicItself,
                       .rect = rect,
                       .method = method,
                       .dc = dc},
                      destination, source);
}

std::uint8_t SmoothDrawToBitmap(TColor keyColour, const TBitmap* secondBitmap, bool make24Bit,
                                bool drawGraphicItself, TPicture* destination, TPicture& source, TCanvas* dc,
                                const TRect& rect, int method) {
    // The braced list selects the request overload, and that overload sets the mode.
    return SmoothDrawToBitmap({.keyColour = keyColour,
                               .secondBitmap = secondBitmap,
                               .make24Bit = make24Bit,
                               .drawGraphicItself = drawGraphicItself,
                               .rect = rect,
                               .method = method,
                               .dc = dc},
                              destination, source);
}

std::uint8_t SmoothDrawToBitmap(TColor keyColour, const TBitmap* secondBitmap, bool make24Bit,
                                bool drawGraphicItself, TBitmap* destination, TBitmap& source, TCanvas* dc,
                                const TRect& rect, int method) {
    return SmoothDrawToBitmap({.keyColour = keyColour,
                               .secondBitmap = secondBitmap,
                               .make24Bit = make24Bit,
                               .drawGraphicItself = drawGraphicItself,
                               .rect = rect,
                               .method = method,
                               .dc = dc},
                              destination, source);
}

std::uint8_t SmoothDrawWithProgress(TColor keyColour, int pass1, int pass2, const TColourTest& colourTest,
                                    bool make24Bit, bool drawGraphicItself, TPicture* destination,
                                    TPicture& source, TCanvas* dc, const TRect& rect, int method) {
    return SmoothDrawWithProgress({.keyColour = keyColour,
                                   .pass1 = pass1,
                                   .pass2 = pass2,
                                   .colourTest = colourTest,
                                   .make24Bit = make24Bit,
                                   .drawGraphicItself = drawGraphicItself,
                                   .rect = rect,
                                   .method = method,
                                   .dc = dc},
                                  destination, source);
}

std::uint8_t SmoothDrawWithProgress(TColor keyColour, int pass1, int pass2, const TColourTest& colourTest,
                                    bool make24Bit, bool drawGraphicItself, TBitmap* destination,
                                    TBitmap& source, TCanvas* dc, const TRect& rect, int method) {
    return SmoothDrawWithProgress({.keyColour = keyColour,
                                   .pass1 = pass1,
                                   .pass2 = pass2,
                                   .colourTest = colourTest,
                                   .make24Bit = make24Bit,
                                   .drawGraphicItself = drawGraphicItself,
                                   .rect = rect,
                                   .method = method,
                                   .dc = dc},
                                  destination, source);
}

// Unlike CopyPaletteReadOnly, this may change the graphic it reads from: a 32-bit bitmap is
// converted in place and loses its fourth bytes. Drawing uses the read-only variant for that
// reason.
void CopyPaletteToBitmap(TGraphic* graphic, TBitmap& bitmap) {
    if (graphic == nullptr) return;
    if (IsBitmap(*graphic)) {
        auto& b = static_cast<TBitmap&>(*graphic);
        if (b.PixelFormat() == pf32bit) b.SetPixelFormat(pf24bit);
    }
    CopyPaletteReadOnly(*graphic, bitmap);
}

void PaletteToRGBTriples(const TPalette& palette, PaletteTable& triples, int count) {
    // The count is clamped to 0..256, so 300 fills 256 entries and -1 fills none. Entries from the
    // count onwards keep their old values.
    const int n = count < 0 ? 0 : count > 256 ? 256 : count;
    for (int i = 0; i < n; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const TColor c = index < palette.size() ? palette[index] : clBlack;
        triples[index] = {static_cast<std::uint8_t>(GetRValue(c)), static_cast<std::uint8_t>(GetGValue(c)),
                          static_cast<std::uint8_t>(GetBValue(c))};
    }
}

// The pixels are not kept: at 0 x 0 there is nothing to convert, and the caller has to draw the
// contents afresh.
void SetPixelFormatKeepSize(TBitmap& bitmap, TPixelFormat format) {
    const int w = bitmap.Width(), h = bitmap.Height();
    bitmap.SetSize(0, 0);
    bitmap.SetPixelFormat(format);
    bitmap.SetSize(w, h);
}

void DrawPictureTo24Bit(TGraphic& source, TBitmap& target, int maxWidth, int maxHeight) {
    // A bitmap drawn into itself would be wiped by the resizing below, so it is converted in
    // place; its size stays and the two bounds are not applied.
    if (&source == &target) {
        target.SetPixelFormat(pf24bit);
        return;
    }
    const TPoint size = source.DrawnSize(maxWidth, maxHeight);
    const int w = size.X, h = size.Y;
    // The format is changed at 1 x 1, so no large old picture is converted just to be overwritten.
    target.SetSize(1, 1);
    target.SetPixelFormat(pf24bit);
    target.SetSize(w, h);
    CopyPaletteReadOnly(source, target);
    TCanvas& canvas = target.Canvas();
    // Filled before drawing, so that parts the source does not paint have a defined colour. The
    // brush goes back to black afterwards for later users of this canvas.
    canvas.Brush().SetColor(IsMetafile(source) ? kMetafileBackground : clBlack);
    canvas.FillRect(Rect(0, 0, w, h));
    StretchColourOnColour(canvas, Rect(0, 0, w, h), source);
    canvas.Brush().SetColor(clBlack);
}

// Makes one or two intermediate bitmaps and stretches the last into place. Enlarging 10 to 5000
// goes 10, 190, 3610, 5000; reducing 8000 to 20 goes 8000, 422, 23, 20.
bool StagedStretch(TCanvas& canvas, const TRect& rect, TGraphic& source) {
    const std::int64_t dw = std::abs(rect.Width()), dh = std::abs(rect.Height());
    const std::int64_t sw = std::abs(source.Width()), sh = std::abs(source.Height());
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return false;
    // Enlarging wins when one direction grows and the other shrinks by 19 or more; the shrinking
    // direction then keeps its size until the final stretch.
    const bool enlarge = dw >= kStageRatio * sw || dh >= kStageRatio * sh;
    const bool reduce = !enlarge && (sw >= kStageRatio * dw || sh >= kStageRatio * dh);
    if (!enlarge && !reduce) return false;
    try {
        // The next intermediate size in one direction, from the current size c and the target t.
        auto next = [enlarge](std::int64_t c, std::int64_t t) {
            if (enlarge) return t >= kStageRatio * c ? kStageRatio * c : c;
            // The added 1 keeps a reducing stage above the target: 380 to 20 gives 21, so the
            // final stretch still reduces.
            return c >= kStageRatio * t ? c / kStageRatio + 1 : c;
        };
        auto needs = [enlarge](std::int64_t c, std::int64_t t) {
            return enlarge ? t >= kStageRatio * c : c >= kStageRatio * t;
        };
        std::int64_t iw = next(sw, dw), ih = next(sh, dh);
        std::unique_ptr<TBitmap> stage = StretchStage(source, static_cast<int>(iw), static_cast<int>(ih));
        if (needs(iw, dw) || needs(ih, dh)) {
            iw = next(iw, dw);
            ih = next(ih, dh);
            // The new stage is complete before the assignment frees the old one it was drawn from.
            stage = StretchStage(*stage, static_cast<int>(iw), static_cast<int>(ih));
        }
        // Only this step sees the rectangle itself, with its position and the signs of its
        // extents; the stages work with absolute sizes.
        StretchColourOnColour(canvas, rect, *stage);
    } catch (const std::exception&) {
        // A failed stage leaves the drawing incomplete; the caller carries on.
    }
    return true;
}

void SoftenBitmap(TBitmap& bitmap, int strength) {
    bitmap.SetPixelFormat(pf24bit);
    const int w = bitmap.Width(), h = bitmap.Height();
    if (w == 0 || h == 0) return;
    // 24 is the largest strength whose sums fit in 32 bits: 255 * 2^24 plus eight neighbours of
    // 255 is 4278192120, and one step more would overflow.
    const int s = strength < 0 ? 0 : strength > 24 ? 24 : strength;
    const std::uint32_t selfWeight = std::uint32_t(1) << s;
    // The new image is computed from the original into a copy, then copied back whole.
    TBitmap original;
    // Without the copy, the row above and the pixel to the left would already be softened when
    // they are read as neighbours.
    original.Assign(&bitmap);
    // The rounded quotients of every sum for the three totals a pixel can have (one, two or
    // three columns), looked up instead of divided while the tables stay small.
    auto nearest = [](std::uint32_t sum, std::uint32_t total) {
        std::uint32_t q = sum / total;  // nearest, ties to even
        const std::uint32_t r = sum % total;
        // With a total of 2, a sum of 5 stays at 2 and a sum of 7 goes up from 3 to 4.
        if (2 * r > total || (2 * r == total && (q & 1) != 0)) ++q;
        return q;
    };
    std::vector<std::uint8_t> quotients[3];
    // Strengths up to 10 use tables, the largest having 255 * 1032 + 1 = 263161 entries; above
    // that they stay empty and each quotient is computed.
    if (selfWeight <= 1024)
        for (int columns = 1; columns <= 3; ++columns) {
            const std::uint32_t total = 3 * static_cast<std::uint32_t>(columns) + selfWeight - 1;
            quotients[columns - 1].resize(255 * total + 1);
            for (std::uint32_t sum = 0; sum <= 255 * total; ++sum)
                quotients[columns - 1][sum] = static_cast<std::uint8_t>(nearest(sum, total));
        }
    for (int y = 0; y < h; ++y) {
        // At the top and bottom edges the pixel's own row stands in for the absent one, so three
        // rows are summed throughout. Columns beyond the left and right edges are left out
        // instead, which is why the total varies by column count.
        const int up = y > 0 ? y - 1 : y;
        const int down = y < h - 1 ? y + 1 : y;
        const std::uint8_t* rows[3] = {original.ScanLine(up), original.ScanLine(y), original.ScanLine(down)};
        std::uint8_t* out = bitmap.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            std::uint32_t sum[3];
            int count = 3;
            for (int c = 0; c < 3; ++c)
                sum[c] = rows[0][3 * x + c] + rows[2][3 * x + c] + selfWeight * rows[1][3 * x + c];
            for (int nx : {x - 1, x + 1}) {
                if (nx < 0 || nx >= w) continue;
                count += 3;
                for (int c = 0; c < 3; ++c)
                    sum[c] += std::uint32_t(rows[0][3 * nx + c]) + rows[1][3 * nx + c] + rows[2][3 * nx + c];
            }
            // `count` includes the pixel once, and its weight replaces that 1: at strength 3 an
            // inner pixel has 9 + 8 - 1 = 16. The tables were built with the same formula and must
            // stay in step.
            const std::uint32_t total = static_cast<std::uint32_t>(count) + selfWeight - 1;
            const std::vector<std::uint8_t>& table = quotients[count / 3 - 1];
            int fresh[3];
            bool allJump = true;
            for (int c = 0; c < 3; ++c) {
                fresh[c] = table.empty() ? static_cast<int>(nearest(sum[c], total)) : table[sum[c]];
                // One channel moving by less than 40 is enough for all three to take their new
                // values in full.
                if (std::abs(fresh[c] - rows[1][3 * x + c]) < 40) allJump = false;
            }
            for (int c = 0; c < 3; ++c) {
                const int old = rows[1][3 * x + c];
                // Old 100 and new 160 give 130. The halving truncates toward zero, so old 200 and
                // new 155 give 178.
                out[3 * x + c] = static_cast<std::uint8_t>(allJump ? old + (fresh[c] - old) / 2 : fresh[c]);
            }
        }
    }
    bitmap.Changed();
}

}  // namespace formats
