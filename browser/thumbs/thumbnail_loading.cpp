// thumbnail_loading.cpp — LoadPictureForThumbnail and the temporary drive's room.
#include "browser/thumbs/thumbnail_loading.h"

#include <cstdlib>
#include <memory>

#include "browser/items/header_scan.h"
#include "core/base/drive_guard.h"
#include "core/base/program_globals.h"
#include "formats/exif/exif_reader.h"
#include "formats/extended/photo_cd_graphic.h"
#include "formats/jpeg/jpeg_image.h"
#include "formats/png/png_object.h"
#include "formats/png/png_text_chunks.h"
#include "formats/raster/picture_drawing.h"
#include "platform/os/drive_probe.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/metafile.h"

namespace browser {

namespace {

// Loads a picture file into a TPicture for thumbnailing and tells whether the temporary drive has
// room for stored thumbnails. LoadPictureForThumbnail lets the picture load itself, then goes by
// the class of the graphic it got: a JPEG is finished by DecodeJpeg, a camera RAW by ReadRaw, the
// other kinds in place. Standard exceptions from loading or decoding end there as a one-pixel
// bitmap and a false result. The room test is separate: TempDriveHasRoom compares
// TempDriveFreeBytes with a fixed limit, and a query kept in a function-local static can stand in
// for the real drive.
std::function<std::int64_t()>& FreeBytesOverride() {
    static std::function<std::int64_t()> query;
    return query;
}

// Stands in for a picture that could not be loaded: 1 bit deep when a JPEG failed to decode, 24
// bit for the other failures.
void MakeOnePixel(TPicture& L, bool monochrome) {
    auto bitmap = std::make_unique<TBitmap>(1, 1, monochrome ? pf1bit : pf24bit);
    L.InstallGraphic(std::move(bitmap), false);
}

using Getter = void (formats::TJPEGImage::*)(std::string&, std::string&) const;

// The getter at index i fills texts[i], so reordering the table moves the texts to other places in
// what MergeExifTexts receives.
void CopyJpegExifTexts(const formats::TJPEGImage& jpeg, formats::TExifSummary& exif) {
    static constexpr Getter getters[9] = {
        &formats::TJPEGImage::ExifMake,     &formats::TJPEGImage::ExifModel,
        &formats::TJPEGImage::ExifDateTime, &formats::TJPEGImage::ExifExposureTime,
        &formats::TJPEGImage::ExifFNumber,  &formats::TJPEGImage::ExifFocalLength,
        &formats::TJPEGImage::ExifIsoSpeed, &formats::TJPEGImage::ExifExposureBias,
        &formats::TJPEGImage::ExifFlash,
    };
    formats::TExifTexts texts;
    for (std::size_t i = 0; i < 9; ++i) {
        // Called through a copy: gcc 12's UBSan misreads a call straight through the array's
        // element as a call through a mistyped pointer.
        const Getter getter = getters[i];
        (jpeg.*getter)(texts[i].first, texts[i].second);
    }
    formats::MergeExifTexts(texts, exif);
}

// A JPEG: its full size, decoded at the chosen scale, upright, with its EXIF texts.
void DecodeJpeg(formats::TJPEGImage& jpeg, int WantWidth, bool UseJpegScale, formats::TExifSummary& Exif,
                int& FullW, int& FullH) {
    // Read before the scale is set, because the scale is worked out from this width.
    FullW = jpeg.Width();
    FullH = jpeg.Height();
    jpeg.SetPerformance(formats::jpBestQuality);
    jpeg.SetScale(UseJpegScale ? ThumbnailJpegScale(FullW, WantWidth) : std::uint8_t(formats::jsFullSize));
    if (!jpeg.GetBitmap()) throw formats::EJPEG("JPEG error #0");
    // The reported size is the upright one: 4000 x 3000 stored on its side becomes 3000 x 4000.
    if (jpeg.SwapsWidthHeight()) std::swap(FullW, FullH);
    jpeg.ApplyExifOrientation();
    CopyJpegExifTexts(jpeg, Exif);
}

// The EXIF block is read twice. The first pass, into a scratch summary, gives RawHandler the
// camera's make and model before decoding; the second fills Exif only after the decode succeeded,
// so a failed one leaves Exif untouched.
void ReadRaw(const std::string& FileName, formats::TRAWImage& raw, bool& PreviewUsed,
             formats::TExifSummary& Exif, int& FullW, int& FullH,
             const formats::TRawSettingsEvent& RawHandler) {
    FullW = raw.GetRawWidth();
    FullH = raw.GetRawHeight();
    if (raw.SwapsWidthHeight()) std::swap(FullW, FullH);
    formats::TExifSummary cameraTexts;
    if (raw.GetExifBlockSize() > 0)
        ReadExifSummary(raw.GetExifBlock(), static_cast<std::size_t>(raw.GetExifBlockSize()), cameraTexts);
    formats::TRawColorSettings settings;
    bool handlerSet = false;
    if (RawHandler) {
        RawHandler(FileName, cameraTexts.Make, cameraTexts.Model, settings);
        handlerSet = true;
    }
    formats::TRawColorSettings defaults;
    // Defaults go in first and the handler's settings second, so the handler has the last word.
    formats::ApplyRawColorSettings(raw, defaults);
    if (handlerSet) formats::ApplyRawColorSettings(raw, settings);
    if (!raw.DecodeRawFile()) throw EInvalidGraphic("RAW image failed to load");
    // Only a picture that did not come from the embedded preview is turned upright here. FullW and
    // FullH hold the RAW size in both cases.
    if (raw.FromPreview())
        PreviewUsed = true;
    else
        raw.ApplyExifOrientation();
    if (raw.GetExifBlockSize() > 0)
        ReadExifSummary(raw.GetExifBlock(), static_cast<std::size_t>(raw.GetExifBlockSize()), Exif);
}

}  // namespace

// The comparisons are strict so that the reduced picture stays wider than WantWidth. For 200
// wanted, 1601 gives one eighth, 1600 one quarter (400 wide), 800 one half and 400 full size.
std::uint8_t ThumbnailJpegScale(int width, int WantWidth) {
    // 64 bits keep 8 * want from overflowing. A negative WantWidth counts as 0, so any positive
    // width then gets one eighth.
    const std::int64_t w = width, want = std::max(WantWidth, 0);
    if (w > 8 * want) return formats::jsEighth;
    if (w > 4 * want) return formats::jsQuarter;
    if (w > 2 * want) return formats::jsHalf;
    return formats::jsFullSize;
}

TThumbnailLoadResult LoadPictureForThumbnail(const TThumbnailLoadRequest& request, TPicture& L,
                                             formats::TExifSummary& Exif) {
    const std::string& FileName = request.fileName;
    const int WantWidth = request.wantWidth;
    const formats::TRawSettingsEvent& RawHandler = request.rawHandler;
    // Starts with the request's scale flag, so a return before the graphic's class is known hands
    // it back unchanged.
    TThumbnailLoadResult result{.useJpegScale = request.useJpegScale};
    bool& PreviewUsed = result.previewUsed;
    int& FullW = result.fullWidth;
    int& FullH = result.fullHeight;
    bool& UseJpegScale = result.useJpegScale;
    // Run on the spot, so that each early return becomes result.loaded while the references above
    // fill the other fields.
    result.loaded = [&] {
        PreviewUsed = false;
        FullW = FullH = -1;
        if (core::IsDriveNotReady(FileName)) {
            MakeOnePixel(L, false);
            return false;
        }
        try {
            if (core::DirectoryExists(FileName)) {
                MakeOnePixel(L, false);
                return false;
            }
            L.LoadFromFile(FileName);
            TGraphic* g = L.Graphic();
            if (!g) throw EInvalidGraphic("Empty picture");
            if (auto* jpeg = dynamic_cast<formats::TJPEGImage*>(g)) {
                // Caught separately so that a JPEG that fails to decode gets the monochrome pixel,
                // not the 24-bit one of the outer handler.
                try {
                    DecodeJpeg(*jpeg, WantWidth, UseJpegScale, Exif, FullW, FullH);
                } catch (const std::exception&) {
                    MakeOnePixel(L, true);
                    return false;
                }
                return true;
            }
            UseJpegScale = false;
            if (dynamic_cast<formats::TPCDGraphic*>(g)) {
                // The loaded graphic has a quarter of the full size along each side: 768 x 512 is
                // reported as 3072 x 2048.
                FullW = 4 * g->Width();
                FullH = 4 * g->Height();
            } else if (auto* png = dynamic_cast<formats::TPNGObject*>(g)) {
                if (auto* text = png->Chunks().FindChunk<formats::TChunktEXt>("Properties");
                    text && !text->Text().empty())
                    ReadExifSummary(reinterpret_cast<const std::uint8_t*>(text->Text().data()),
                                    text->Text().size(), Exif);
            } else if (auto* raw = dynamic_cast<formats::TRAWImage*>(g)) {
                ReadRaw(FileName, *raw, PreviewUsed, Exif, FullW, FullH, RawHandler);
            } else if (dynamic_cast<TMetafile*>(g) && WantWidth > 0) {
                // A drawing holds no pixels, only the frame its file claims: it is drawn for the
                // thumbnail at the thumbnail's size (its long side WantWidth) as the smooth
                // drawing shows it, and that is the picture from here on.
                FullW = std::abs(g->Width());
                // The absolute values keep a frame with negative extents from reporting a negative
                // size.
                FullH = std::abs(g->Height());
                auto drawn = std::make_unique<TBitmap>();
                formats::DrawPictureTo24Bit(*g, *drawn, WantWidth, WantWidth);
                L.TakeGraphic(std::move(drawn));
            }
            // Asks L, not g, because a drawing has been replaced by its bitmap by now.
            if (L.Width() < 1 || L.Height() < 1) throw EInvalidGraphic("Empty picture");
            return true;
        } catch (const std::exception&) {
            MakeOnePixel(L, false);
            // Clears a size that ReadRaw or another branch had stored before the exception.
            FullW = FullH = -1;
            return false;
        }
    }();
    return result;
}

std::int64_t TempDriveFreeBytes() {
    if (FreeBytesOverride()) return FreeBytesOverride()();
    const std::string folder = core::GetTempFolder();
    if (folder.empty()) return -1;
    const auto space = os::SharedDriveProbe().Query(folder);
    if (!space) return -1;
    return static_cast<std::int64_t>(space->available);
}

void SetTempDriveFreeBytesForTesting(std::function<std::int64_t()> query) {
    FreeBytesOverride() = std::move(query);
}

// An unknown amount comes as -1, which is below the limit and so counts as no room; exactly 80 MiB
// is enough.
bool TempDriveHasRoom() {
    return TempDriveFreeBytes() >= kTempDriveRoom;
}

}  // namespace browser
