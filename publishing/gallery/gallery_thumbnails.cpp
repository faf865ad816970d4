// gallery_thumbnails.cpp — decoding a picture at the smallest size that still fills the box (the
// JPEG decoder's own reduction), fitting and saving it.
#include "publishing/gallery/gallery_thumbnails.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "core/base/size_fitting.h"
#include "core/services/file_kinds.h"
#include "formats/jpeg/jpeg_image.h"
#include "formats/jpeg/jpeg_scale.h"
#include "formats/raster/picture_drawing.h"
#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/base/exceptions.h"
#include "platform/vcl/base/streams.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/graphics/graphic.h"

namespace publishing {

namespace {

// Makes gallery thumbnails: a picture is decoded, fitted to a size chosen by the caller's rule,
// drawn onto a 24-bit bitmap and saved as JPEG. MakeThumbnails shares the jobs among a few
// threads, and each job runs through MakeThumbnail, LoadPictureFitted and this scaling step. A
// picture that cannot be decoded is reported in the result rather than thrown, and a grey box
// takes its place. Sizes below 1 are raised to 1 here, and a drawing error gives a null bitmap.
std::unique_ptr<TBitmap> ScaleTo(TBitmap& source, int w, int h) {
    auto out = std::make_unique<TBitmap>(std::max(w, 1), std::max(h, 1), pf24bit);
    if (formats::SmoothDrawPicture(true, false, nullptr, source, &out->Canvas(),
                                   TRect(0, 0, out->Width(), out->Height()), formats::kDrawSmoothAlways) != 0)
        return nullptr;
    return out;
}

}  // namespace

// The fit rule receives the size as the picture is shown, after any EXIF turn, and answers with
// the target size. On false the bitmap is not usable, yet the width and height may already be
// filled in.
bool LoadPictureFitted(const std::string& file, const TFitRule& fit, TFittedPicture& out) {
    out = {};
    try {
        if (core::IsJpegFileName(file)) {
            formats::TJPEGImage jpeg;
            {
                // The stream lives only in this block, so the file is closed again before the
                // bitmap is asked for.
                TFileStream stream(file, fmOpenRead);
                jpeg.LoadFromStream(stream);
            }
            const std::int32_t w = jpeg.Width(), h = jpeg.Height();
            if (w <= 0 || h <= 0) return false;
            const bool swaps = jpeg.SwapsWidthHeight();
            out.width = swaps ? h : w;
            out.height = swaps ? w : h;
            int fw = 0, fh = 0;
            fit(out.width, out.height, fw, fh);
            // The decoder works on the stored, unturned picture, so the target is turned back for
            // it. A picture stored as 4000x3000 but shown as 3000x4000, with a target of 90x120,
            // is asked to cover 120x90. The scale has to be set before GetBitmap to take effect on
            // the decoding.
            jpeg.SetScale(formats::JpegScaleCovering(w, h, std::uint32_t(swaps ? fh : fw),
                                                     std::uint32_t(swaps ? fw : fh)));
            TBitmap* decoded = jpeg.GetBitmap();
            if (!decoded || decoded->Empty()) return false;
            // Orientation 1 is upright in EXIF. The turn must come before ScaleTo, whose target
            // size is that of the turned picture, and the bitmap is fetched anew afterwards.
            if (jpeg.Orientation() > 1) jpeg.ApplyExifOrientation();
            out.exif = jpeg.ExifBlock();
            out.bitmap = ScaleTo(*jpeg.GetBitmap(), fw, fh);
        } else {
            // Other formats are loaded at full size and reduced only by ScaleTo; they leave the
            // EXIF block empty.
            TPicture picture;
            picture.LoadFromFile(file);
            if (picture.Width() <= 0 || picture.Height() <= 0) return false;
            out.width = picture.Width();
            out.height = picture.Height();
            int fw = 0, fh = 0;
            fit(out.width, out.height, fw, fh);
            out.bitmap = ScaleTo(picture.Bitmap(), fw, fh);
        }
    } catch (...) {
        // A damaged or unreadable picture: the caller reports it.
        out.bitmap.reset();
        return false;
    }
    return out.bitmap != nullptr && !out.bitmap->Empty();
}

namespace {

bool SaveJpeg(const TBitmap& bitmap, const std::string& dest) {
    try {
        // The whole JPEG is built in memory first, so a failed encoding never touches the target
        // file.
        const std::vector<std::uint8_t> bytes = formats::EncodeJpegBytes(bitmap, kGalleryThumbnailQuality);
        WriteFileAtomically(dest, bytes.data(), bytes.size());
        return true;
    } catch (...) {
        // Encoding or writing failed (a full or read-only target): reported by the caller.
        return false;
    }
}

}  // namespace

// The rendered and saved fields are independent: an unreadable source gives rendered false, while
// its grey box may still be saved.
TGalleryThumbnail MakeThumbnail(const std::string& source, const std::string& dest, int maxWidth,
                                int maxHeight) {
    TGalleryThumbnail t;
    TFittedPicture picture;
    t.rendered = LoadPictureFitted(
        source,
        [&](int w, int h, int& fw, int& fh) {
            std::uint32_t a = 0, b = 0;
            core::FitSizeKeepAspect(std::uint32_t(w), std::uint32_t(h), std::uint32_t(maxWidth),
                                    std::uint32_t(maxHeight), a, b);
            fw = int(a);
            fh = int(b);
        },
        picture);
    std::unique_ptr<TBitmap> bitmap = std::move(picture.bitmap);
    t.pictureWidth = picture.width;
    t.pictureHeight = picture.height;
    if (!bitmap) {
        // The placeholder fills the whole box, since there is no picture whose proportions could
        // be kept.
        bitmap = std::make_unique<TBitmap>(std::max(maxWidth, 1), std::max(maxHeight, 1), pf24bit);
        bitmap->Canvas().Brush().SetColor(clGray);
        bitmap->Canvas().FillRect(TRect(0, 0, bitmap->Width(), bitmap->Height()));
        // Loading can fail after the size was stored, so it is cleared here to keep it from
        // describing a picture that was not rendered.
        t.pictureWidth = t.pictureHeight = 0;
    }
    t.width = bitmap->Width();
    t.height = bitmap->Height();
    t.saved = SaveJpeg(*bitmap, dest);
    return t;
}

// Each result has the index of its job, whatever order the threads finish in. Jobs should name
// different targets, because they are written at the same time. The wait function runs on the
// calling thread.
std::vector<TGalleryThumbnail> MakeThumbnails(const std::vector<TThumbnailJob>& jobs, int maxWidth,
                                              int maxHeight, const std::function<void()>& wait) {
    std::vector<TGalleryThumbnail> results(jobs.size());
    // Without this return the upper limit below would be 0 and the lower one 1, which std::clamp
    // does not allow.
    if (jobs.empty()) return results;
    // A few threads: the machine is shared with the rest of the desktop.
    const unsigned workers = std::clamp<unsigned>(std::thread::hardware_concurrency() / 2, 1u,
                                                  std::min<unsigned>(4u, unsigned(jobs.size())));
    std::atomic<std::size_t> nextJob{0};
    const auto work = [&] {
        // The atomic increment hands each index to one worker only. As the results were sized
        // beforehand and each worker writes its own elements, no lock is needed.
        for (std::size_t i = nextJob++; i < jobs.size(); i = nextJob++)
            results[i] = MakeThumbnail(jobs[i].source, jobs[i].dest, maxWidth, maxHeight);
    };
    // A future from std::async waits for its thread when destroyed. If the wait function throws,
    // the workers therefore still finish before the results and the counter they use go away.
    std::vector<std::future<void>> running;
    for (unsigned w = 0; w < workers; ++w) running.push_back(std::async(std::launch::async, work));
    for (auto& f : running) {
        // While a worker is busy, the caller gets a turn about every 25 milliseconds; an empty
        // function is skipped.
        while (f.wait_for(std::chrono::milliseconds(25)) != std::future_status::ready)
            if (wait) wait();
        // Passes on an exception that escaped from the worker.
        f.get();
    }
    return results;
}

}  // namespace publishing
