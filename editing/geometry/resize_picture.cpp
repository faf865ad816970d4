// resize_picture.cpp — the resize roads and the sub-pixel sampler.
#include "editing/geometry/resize_picture.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "core/base/bitmap_helpers.h"
#include "formats/raster/picture_drawing.h"
#include "formats/raster/raster_rows.h"
#include "formats/raster/resampling.h"

namespace editing {

namespace {

// An empty 24-bit bitmap of the size, as the drawing engine wants its target.
void MakeEmpty24(TBitmap& bitmap, int width, int height) {
    // Zero width first, so that neither the format change nor the resizing has old pixels to carry
    // over.
    bitmap.SetWidth(0);
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetHeight(height);
    bitmap.SetWidth(width);
}

}  // namespace

void SmoothResizePicture(std::uint8_t smoothing, TPicture& picture, TPicture& work, int width, int height,
                         int& error) {
    error = 0;
    try {
        if (!core::ConvertPictureTo24Bit(picture)) error = 2;
        const int w = picture.Width(), h = picture.Height();
        // The tests override each other in order: a size that grows on both sides passes the Mixed
        // test too, so the Grow test has to follow it. From 800 x 600, 1000 x 500 ends as Mixed
        // and 1000 x 700 as Grow.
        enum { Shrink, Mixed, Grow } kind = Shrink;
        if (width > w || height > h) kind = Mixed;
        if (width >= w && height >= h) kind = Grow;
        if (kind == Mixed && smoothing == 2) kind = Shrink;

        TBitmap& scratch = work.Bitmap();
        MakeEmpty24(scratch, width, height);
        if (kind != Mixed) {
            const int level = kind == Grow ? 2 : smoothing;
            error = formats::SmoothDrawPicture(false, false, &work, picture, nullptr,
                                               TRect(0, 0, width, height), level);
            if (!formats::CopyPictureExact(work, picture)) error = 2;
            return;
        }
        // First the side that shrinks (or stays), then the other.
        TRect first;
        // Shrinking first keeps the intermediate picture small: 800 x 600 to 1000 x 300 goes
        // through 800 x 300, not 1000 x 600.
        if (width > w) {
            scratch.SetWidth(w);
            first = TRect(0, 0, w, height);
        } else {
            scratch.SetHeight(h);
            first = TRect(0, 0, width, h);
        }
        error = formats::SmoothDrawPicture(false, false, &work, picture, nullptr, first, smoothing);
        // Leaving here keeps the picture's pixels, because the next step empties its bitmap.
        if (error != 0) return;
        // From here on the content exists only in `work`, and a failing second pass cannot bring
        // it back. ResizeByPlan therefore passes in a copy.
        MakeEmpty24(picture.Bitmap(), width, height);
        error = formats::SmoothDrawPicture(false, false, &picture, work, nullptr, TRect(0, 0, width, height),
                                           smoothing);
    } catch (const std::exception&) {
        // Memory for the scratch or the target: the routine's failure code.
        error = 2;
    }
}

// The pointers lead into the bitmap's own memory, so the table must not be used after the bitmap
// is resized, reassigned or destroyed.
TRowTable RowsOf(TBitmap& bitmap) {
    TRowTable rows(static_cast<std::size_t>(std::max(bitmap.Height(), 0)));
    for (int y = 0; y < bitmap.Height(); ++y) rows[static_cast<std::size_t>(y)] = bitmap.ScanLine(y);
    return rows;
}

// Weights each cell by how near its centre (at 50 hundredths) lies to the point, falling to 0 at a
// distance of one pixel. For x = 270, y = 250 the centre cell gets 80 * 100 = 8000 and its right
// neighbour 20 * 100 = 2000. These become 800 and 200 thousandths, so the result is four fifths of
// one pixel and one fifth of the other.
void SampleSubPixel(int x, int y, int width, int height, const TRowTable& rows, std::uint8_t& c0,
                    std::uint8_t& c1, std::uint8_t& c2) {
    const int px = x / 100, py = y / 100;
    // Cells in the order centre row, row above, row below; each px, px + 1, px - 1.
    static constexpr int kDy[3] = {0, -1, 1};
    static constexpr int kDx[3] = {0, 1, -1};
    int weight[9];
    int sum = 0;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            int wx = 100 - std::abs((px + kDx[i]) * 100 + 50 - x);
            int wy = 100 - std::abs((py + kDy[j]) * 100 + 50 - y);
            // Both factors are cleared together, since two negative ones would multiply to a
            // positive weight for a cell that is out of reach.
            if (wx < 0 || wy < 0) wx = wy = 0;
            weight[j * 3 + i] = wx * wy;
            sum += wx * wy;
        }
    if (sum <= 0) sum = 1;
    // Brings the weights to a common total. For a point inside the picture they sum to 10000,
    // giving a scale of 100, and the products stay well within an int.
    const int scale = 1000000 / sum;
    // The entries must follow the order of kDy and kDx, because weights and pixels are paired by
    // index alone.
    const int rowOf[3] = {py, py == 0 ? py : py - 1, py + 1 >= height ? py : py + 1};
    const int colOf[3] = {px, px + 1 >= width ? px : px + 1, px == 0 ? px : px - 1};
    int a0 = 0, a1 = 0, a2 = 0;
    for (int j = 0; j < 3; ++j) {
        const std::uint8_t* row = rows[static_cast<std::size_t>(rowOf[j])];
        for (int i = 0; i < 3; ++i) {
            const int w = scale * weight[j * 3 + i] / 1000;
            const std::uint8_t* p = row + 3 * colOf[i];
            a0 += w * p[0];
            a1 += w * p[1];
            a2 += w * p[2];
        }
    }
    c0 = static_cast<std::uint8_t>(std::min(a0 / 1000, 255));
    c1 = static_cast<std::uint8_t>(std::min(a1 / 1000, 255));
    c2 = static_cast<std::uint8_t>(std::min(a2 / 1000, 255));
}

// Each road builds its result in a separate object and assigns it to the picture as the last step.
// An exception on the way leaves the switch and ends in the common Failed return, also on the
// resampler road; ResamplerFailed stands only for a result code other than kResampleOk.
TResizeOutcome ResizeByPlan(TPicture& picture, const TResizePlan& plan, const TResizeProgress& progress) {
    try {
        switch (plan.road) {
            // This is the road a TResizePlan starts with, so a plan that PlanResize gave up on
            // ends here.
            case TResizeRoad::Fail:
                return TResizeOutcome::Failed;
            case TResizeRoad::DimensionsOnly: {
                if (!core::ConvertPictureTo24Bit(picture)) return TResizeOutcome::Failed;
                // New pixels of a grown 24-bit bitmap are zero bytes: black.
                TBitmap result;
                // The size is changed on a copy that already holds the pixels, so the content is
                // cut or extended but not scaled.
                result.Assign(&picture.Bitmap());
                result.SetWidth(plan.width);
                result.SetHeight(plan.height);
                picture.Assign(&result);
                return TResizeOutcome::Done;
            }
            case TResizeRoad::Resample: {
                TBitmap result;
                // Passes on the percentage alone. The caller may supply an empty function, which
                // would throw if called, hence the test.
                const formats::TResampleProgress report = [&](bool, int percent, int, int, bool&) {
                    if (progress) progress(percent);
                };
                if (formats::ResamplePicture({.newWidth = plan.width,
                                              .newHeight = plan.height,
                                              .filter = plan.filter,
                                              .progress = report},
                                             picture, result)
                        .code != formats::kResampleOk)
                    return TResizeOutcome::ResamplerFailed;
                picture.Assign(&result);
                return TResizeOutcome::Done;
            }
            case TResizeRoad::Smooth: {
                // Worked on a copy: the caller's picture changes only with the finished result.
                TPicture copy, work;
                copy.Assign(&picture);
                int error = 0;
                // PlanResize limits the level to 0..2, so the narrowing cast loses nothing.
                SmoothResizePicture(static_cast<std::uint8_t>(plan.smoothing), copy, work, plan.width,
                                    plan.height, error);
                if (error != 0) return TResizeOutcome::Failed;
                picture.Assign(&copy);
                return TResizeOutcome::Done;
            }
        }
    } catch (const std::exception&) {
        // Out of memory for a copy or the result: the resize failed, the picture is unchanged.
    }
    return TResizeOutcome::Failed;
}

}  // namespace editing
