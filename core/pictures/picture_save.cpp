// picture_save.cpp — the picture save routine and the JPEG quality estimate.
#include "core/pictures/picture_save.h"

#include <sys/stat.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <string_view>

#include "core/services/file_kinds.h"
#include "formats/jpeg/exif_fitting.h"
#include "formats/gif/gif_graphic.h"
#include "formats/jpeg/jpeg_image.h"
#include "formats/png/png_image_data.h"
#include "formats/png/png_object.h"
#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/base/streams.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/canvas.h"

namespace core {

namespace {

// The picture as a 24-bit bitmap without converting the caller's picture: a held bitmap is
// used as it is, any other graphic is drawn onto a fresh bitmap of its size.
class PictureBitmap {
public:
    explicit PictureBitmap(TPicture& picture) {
        TGraphic* graphic = picture.Graphic();
        if (auto* bitmap = dynamic_cast<TBitmap*>(graphic)) {
            bitmap_ = bitmap;
            return;
        }
        own_ =
            std::make_unique<TBitmap>(std::max(picture.Width(), 0), std::max(picture.Height(), 0), pf24bit);
        if (graphic && !graphic->Empty()) own_->Canvas().Draw(0, 0, graphic);
        bitmap_ = own_.get();
    }
    TBitmap& get() { return *bitmap_; }

private:
    std::unique_ptr<TBitmap> own_;
    TBitmap* bitmap_ = nullptr;
};

bool EndsWithNoCase(std::string_view name, std::string_view ending) {
    if (name.size() < ending.size()) return false;
    auto tail = name.substr(name.size() - ending.size());
    return std::equal(tail.begin(), tail.end(), ending.begin(),
                      [](char a, char b) { return (a >= 'a' && a <= 'z' ? char(a - 32) : a) == b; });
}

std::int64_t FileSizeOf(const std::string& fileName) {
    struct stat st {};
    if (::stat(fileName.c_str(), &st) != 0) return 0;
    return static_cast<std::int64_t>(st.st_size);
}

// The size-fit search: the highest quality tried whose encoding fits, or the last one tried.
constexpr std::int32_t kFitFirstQuality = 97;
constexpr std::int32_t kFitLowestQuality = 10;
constexpr std::int32_t kFitStep = 2;
constexpr std::int32_t kNoSizeLimit = 999'999'999;

std::int32_t SaveJpegFittedToSize(std::int32_t sizeLimit, const std::string& fileName, TPicture& picture,
                                  const formats::TExifBlock& exif) {
    if (sizeLimit < 1) sizeLimit = kNoSizeLimit;
    // The qualities are tried in memory and only the chosen encoding is written, so the
    // original file is replaced once and never left at an intermediate quality.
    std::string chosen;
    std::int32_t q = kFitFirstQuality;
    try {
        for (;;) {
            chosen = EncodeJpeg(q, picture, exif);
            if (static_cast<std::int64_t>(chosen.size()) <= sizeLimit || q <= kFitLowestQuality) break;
            q -= kFitStep;
        }
        // One step finer may still fit: keep it only when it does.
        if (q > kFitLowestQuality) {
            std::string finer = EncodeJpeg(q + 1, picture, exif);
            if (static_cast<std::int64_t>(finer.size()) <= sizeLimit) chosen = std::move(finer);
        }
    } catch (const std::exception&) {
        return kSaveEncodeFailed;
    }
    try {
        WriteFileAtomically(fileName, chosen);
    } catch (const std::exception&) {
        return kSaveWriteFailed;
    }
    return kSaveWritten;
}

std::int32_t SaveGif(std::int32_t mode, const std::string& fileName, TPicture& picture) {
    formats::TGIFGraphic gif;
    TBitmap& bitmap = gif.EnsureBitmap();
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(picture.Width(), picture.Height());
    if (picture.Graphic()) bitmap.Canvas().Draw(0, 0, picture.Graphic());
    static constexpr std::int32_t kColourCounts[] = {256, 128, 64, 32};
    if (mode >= 1 && mode <= 4) {
        std::int32_t code = 0;
        formats::TGIFGraphic::ColorCountToCode(kColourCounts[mode - 1], false, code);
        gif.ReduceColors(code, mode <= 3, 128);
    }
    gif.SaveToFile(fileName);
    return kSaveWritten;
}

std::int32_t SavePng(const std::string& fileName, TPicture& picture, const formats::TExifBlock& exif) {
    formats::TPNGObject png;
    PictureBitmap source(picture);
    png.Assign(&source.get());
    png.FilterSet = formats::pfSub;
    png.DeflateLevel = 6;
    // The block's bytes, one character each, as the loader reads them back.
    if (exif.Present) {
        formats::TExifBlock fitted = exif;
        formats::FitExifBlockToPicture(fitted, source.get());
        png.AddTextChunk("Properties",
                         std::string(reinterpret_cast<const char*>(fitted.Data.data()), fitted.Data.size()));
    }
    png.SaveToFile(fileName);
    return kSaveWritten;
}

}  // namespace

std::string EncodeJpeg(std::int32_t quality, TPicture& picture, const formats::TExifBlock& exif) {
    formats::TJPEGImage jpeg;
    jpeg.SetPixelFormat(formats::jf24Bit);
    jpeg.SetCompressionQuality(
        static_cast<std::uint8_t>(quality == kJpegDefaultQuality ? 92 : std::clamp(quality, 1, 100)));
    jpeg.SetGrayscale(false);
    PictureBitmap source(picture);
    jpeg.Assign(&source.get());
    // The block tells the size, orientation and thumbnail of the pixels written with it.
    formats::TExifBlock fitted = exif;
    formats::FitExifBlockToPicture(fitted, source.get());
    jpeg.SetExifBlock(fitted.Present, static_cast<std::int32_t>(fitted.Data.size()), fitted.Data.data());
    jpeg.Compress();
    jpeg.EnsureCompressed();
    TMemoryStream stream;
    jpeg.SaveToStream(stream);
    return std::string(reinterpret_cast<const char*>(stream.Memory()),
                       static_cast<std::size_t>(stream.Size()));
}

std::int64_t SaveJpegAtQuality(std::int32_t Quality, std::int32_t& Error, TPicture& Picture,
                               const formats::TExifBlock& ExifBlock, const std::string& FileName) {
    Error = kSaveWritten;
    std::string data;
    try {
        data = EncodeJpeg(Quality, Picture, ExifBlock);
    } catch (const std::exception&) {
        Error = kSaveEncodeFailed;
        return FileSizeOf(FileName);
    }
    // The new file is written beside the old one and renamed over it: a failed write (a full
    // disk, a size limit) leaves the photo as it was instead of deleting it first.
    try {
        WriteFileAtomically(FileName, data);
    } catch (const std::exception&) {
        Error = kSaveWriteFailed;
    }
    return FileSizeOf(FileName);
}

std::int64_t MeasureJpegAtQuality(std::int32_t Quality, std::int32_t& Error, TPicture& Picture,
                                  const formats::TExifBlock& ExifBlock) {
    Error = kSaveWritten;
    try {
        return static_cast<std::int64_t>(EncodeJpeg(Quality, Picture, ExifBlock).size());
    } catch (const std::exception&) {
        Error = kSaveEncodeFailed;
        return -1;
    }
}

std::int32_t FindJpegQualityForSize(std::int64_t TargetSize, const std::string& /*FileName*/,
                                    TPicture& Picture, std::int32_t& Quality,
                                    const formats::TExifBlock& ExifBlock) {
    // Measuring happens in memory only: the file's attributes and content stay as they are.
    std::int32_t error = kSaveWritten;
    try {
        std::int32_t lo = 10, hi = 97;
        while (hi >= lo) {
            const std::int32_t mid = (lo + hi) / 2;
            const std::int64_t size = MeasureJpegAtQuality(mid, error, Picture, ExifBlock);
            if (error != kSaveWritten) return error;
            if (size < TargetSize)
                lo = mid + 1;
            else
                hi = mid - 1;
        }
        MeasureJpegAtQuality(lo + 1, error, Picture, ExifBlock);
        if (error == kSaveWritten) Quality = lo + 1;
        return error;
    } catch (...) {
        // Any failure while sizing the JPEG is the save result "write failed".
        return kSaveWriteFailed;
    }
}

std::int32_t SavePictureFile(std::int32_t QualityOrMode, std::int32_t SizeLimit, const std::string& FileName,
                             TPicture& Picture, const formats::TExifBlock& ExifBlock) {
    try {
        // A read-only target is replaced (the new file takes the cleared permission bits).
        ClearFileAttributes(FileName);
        if (IsJpegFileName(FileName)) {
            if (QualityOrMode == kJpegFitToSize)
                return SaveJpegFittedToSize(SizeLimit, FileName, Picture, ExifBlock);
            std::int32_t error = kSaveWritten;
            SaveJpegAtQuality(QualityOrMode, error, Picture, ExifBlock, FileName);
            return error;
        }
        if (EndsWithNoCase(FileName, ".PNG")) return SavePng(FileName, Picture, ExifBlock);
        if (EndsWithNoCase(FileName, ".GIF")) return SaveGif(QualityOrMode, FileName, Picture);
        // Other names are written as a Windows bitmap, whatever kind of graphic is held (a held
        // JPEG saving itself would put JPEG data under a ".bmp" name).
        if (!Picture.Graphic()) return kSaveWriteFailed;
        PictureBitmap bitmap(Picture);
        bitmap.get().SaveToFile(FileName);
        return kSaveWritten;
    } catch (...) {
        // Any failure while writing is the save result "write failed"; the caller reports it.
        return kSaveWriteFailed;
    }
}

}  // namespace core
