// tool_bar_images.cpp — building the bar's normal and hot image lists.
#include "mainwindow/ui/windows/tool_bar_images.h"

#include <QImage>
#include <QPainter>

#include <cmath>

#include "core/ui/shared_images.h"
#include "formats/raster/picture_drawing.h"
#include "formats/raster/resampling.h"
#include "platform/vcl/forms/imglist.h"
#include "platform/vcl/forms/tool_bar.h"
#include "platform/vcl/graphics/bitmap.h"

namespace mainwindow {

namespace {

// The pictures side by side (one spare cell at the end) over the bar's colour, and their masks:
// white where a picture is transparent, black where it is not.
void DrawStrips(const TImageList& source, TColor barColour, TBitmap& pictures, TBitmap& masks) {
    const int w = source.Width(), h = source.Height(), cells = source.Count() + 1;
    const QColor back(GetRValue(ColorToRGB(barColour)), GetGValue(ColorToRGB(barColour)),
                      GetBValue(ColorToRGB(barColour)));
    QImage strip(w * cells, h, QImage::Format_RGB32);
    // The bar's colour goes down first, so half-transparent edge pixels blend with it when the
    // pictures are drawn on top.
    strip.fill(back);
    QImage mask(w * cells, h, QImage::Format_RGB32);
    mask.fill(Qt::white);
    QPainter p(&strip);
    for (int i = 0; i < source.Count(); ++i) {
        const QImage& image = source.Image(i);
        p.drawImage(i * w, 0, image);
        // The bounds stop at the smaller of cell and picture, so the uncovered part of a cell
        // stays white, that is transparent. Alpha 128 and above counts as opaque, 127 as
        // transparent.
        for (int y = 0; y < std::min(h, image.height()); ++y)
            for (int x = 0; x < std::min(w, image.width()); ++x)
                if (qAlpha(image.pixel(x, y)) >= 128) mask.setPixel(i * w + x, y, qRgb(0, 0, 0));
    }
    p.end();
    pictures.fromQImage(strip);
    // BuildToolBarImageList steps through the rows three bytes at a time, so both strips must
    // leave here with 24 bits a pixel.
    pictures.SetPixelFormat(pf24bit);
    masks.fromQImage(mask);
    masks.SetPixelFormat(pf24bit);
}

// At normal size the strip already has the wanted size and is returned untouched, so the filter
// does not soften it. Otherwise the result is built in a second bitmap, because the source is read
// while the target is written.
void Resampled(TBitmap& bitmap, int width, int height) {
    if (bitmap.Width() == width && bitmap.Height() == height) return;
    const formats::TResampleFilter* filter = formats::ResampleFilterByNumber(7);
    TBitmap target;
    target.SetPixelFormat(pf24bit);
    target.SetSize(width, height);
    formats::Resample(bitmap, target, "", {}, width, height, filter->Filter, filter->Support);
    bitmap.Assign(&target);
}

void SmoothScaled(TBitmap& bitmap, int width, int height) {
    TBitmap target;
    target.SetPixelFormat(pf24bit);
    target.SetSize(width, height);
    formats::SmoothDrawPicture(true, false, &target, bitmap, nullptr, TRect{0, 0, width, height},
                               formats::kDrawSmoothAlways);
    bitmap.Assign(&target);
}

}  // namespace

// Scales all pictures as one strip and lets the list cut it into cells again. The normal and hot
// branches differ in the scaling and in what they do to the pixels afterwards.
void BuildToolBarImageList(TColor barColour, const TImageList& source, TImageList& target, bool large,
                           bool hot) {
    const double s = large ? 1.5 : 1.0;
    // nearbyint rounds halves to the even number in the default rounding mode: 15 * 1.5 = 22.5
    // becomes 22, while 17 * 1.5 = 25.5 becomes 26.
    const int w = static_cast<int>(std::nearbyint(source.Width() * s));
    const int h = static_cast<int>(std::nearbyint(source.Height() * s));
    target.Clear();
    target.SetSize(w, h);
    // An empty source still leaves the target cleared and set to the new cell size.
    if (source.Count() == 0) return;
    TBitmap pictures, masks;
    DrawStrips(source, barColour, pictures, masks);
    // Computed from the rounded cell width, not from the scaled strip, so that cells start at
    // exact multiples of `w`. Three 15-pixel pictures enlarged give 22 * 4 = 88, where 60 * 1.5
    // would give 90 and shift the later cells.
    const int stripWidth = w * (source.Count() + 1);
    if (!hot) {
        Resampled(pictures, stripWidth, h);
        Resampled(masks, stripWidth, h);
        for (int y = 0; y < masks.Height(); ++y) {
            std::uint8_t* row = masks.ScanLine(y);
            for (int x = 0; x < masks.Width(); ++x) {
                // Resampling leaves greys along the edges of the mask. Values above 191 become
                // white (transparent) and the rest black, so an edge pixel is kept unless it is
                // mostly transparent. One byte is enough to judge by, since the mask is grey.
                const std::uint8_t v = row[x * 3] > 191 ? 255 : 0;
                row[x * 3] = row[x * 3 + 1] = row[x * 3 + 2] = v;
            }
        }
        masks.Changed();
    } else {
        SmoothScaled(pictures, stripWidth, h);
        SmoothScaled(masks, stripWidth, h);
        // Pixels whose x + y is odd turn white: (0,0) keeps its colour, (1,0) and (0,1) do not.
        for (int y = 0; y < pictures.Height(); ++y) {
            std::uint8_t* row = pictures.ScanLine(y);
            for (int x = 0; x < pictures.Width(); ++x)
                if ((x + y) % 2 == 1) row[x * 3] = row[x * 3 + 1] = row[x * 3 + 2] = 255;
        }
        pictures.Changed();
        // Red everywhere: the hot pictures have no transparent parts.
        for (int y = 0; y < masks.Height(); ++y) {
            std::uint8_t* row = masks.ScanLine(y);
            for (int x = 0; x < masks.Width(); ++x) {
                // The bytes of a 24-bit pixel lie in the order blue, green, red, so the third one
                // makes it red.
                row[x * 3] = 0;
                row[x * 3 + 1] = 0;
                row[x * 3 + 2] = 255;
            }
        }
        masks.Changed();
    }
    target.Add(&pictures, &masks);
    // The spare cell at the end is not a picture.
    while (target.Count() > source.Count()) target.Delete(target.Count() - 1);
}

bool SetupToolBarImages(const ToolBarImagesRequest& request, core::ButtonBar& bar, ToolBarImageSize& size) {
    const bool large = request.options.showLarge;
    const bool rebuild = size.NeedsBuild(large);
    // Only the size decides: a different `barColour` alone does not rebuild the lists. A rebuild
    // uses `source` and both target lists without a null check, while captions and rows below are
    // applied on every call.
    if (rebuild) {
        BuildToolBarImageList(request.barColour, *request.source, *request.normalList, large, false);
        BuildToolBarImageList(request.barColour, *request.source, *request.hotList, large, true);
    }
    bar.showCaptions = request.options.showCaptions;
    core::LayoutButtonBar(bar, request.options.show2Rows);
    return rebuild;
}

bool SetupMainToolBarImages(core::ButtonBar& bar, const core::ButtonBarOptions& options, TColor barColour) {
    // Kept between calls, so all bars set up through this function share one record, just as they
    // share the lists.
    static ToolBarImageSize size;
    core::TFZarnellU4* u4 = core::FZarnellU4;
    // Leaves before the bar is touched, so its captions and rows also stay as they were.
    if (!u4 || !u4->ImageList1 || !u4->ImageListNormal || !u4->ImageListHot) return false;
    // Lists that hold nothing yet (a newly made set) are built whatever size was built last.
    if (u4->ImageListNormal->Count() == 0 && u4->ImageList1->Count() != 0) size = ToolBarImageSize();
    return SetupToolBarImages({.source = u4->ImageList1,
                               .normalList = u4->ImageListNormal,
                               .hotList = u4->ImageListHot,
                               .options = options,
                               .barColour = barColour},
                              bar, size);
}

int MainToolBarButtonHeight(const TToolBar* bar, bool large, bool captions) {
    const core::TFZarnellU4* u4 = core::FZarnellU4;
    const int glyph = u4 && u4->ImageList1 ? u4->ImageList1->Height() : 0;
    // Rounded just as BuildToolBarImageList rounds the cell height, so the button fits the
    // enlarged picture: a 15-pixel glyph gives 22 in both places.
    const int picture = static_cast<int>(std::nearbyint(glyph * (large ? 1.5 : 1.0)));
    if (!bar) return picture + 6;
    return bar->NeededButtonHeight(picture, captions);
}

}  // namespace mainwindow
