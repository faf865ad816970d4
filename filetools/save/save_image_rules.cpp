// save_image_rules.cpp — tables, names, encodings and the safe write of the save-image window.
#include "filetools/save/save_image_rules.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "core/base/drive_guard.h"
#include "core/base/path_helpers.h"
#include "core/services/file_kinds.h"
#include "formats/jpeg/exif_fitting.h"
#include "formats/gif/gif_graphic.h"
#include "formats/jpeg/jpeg_image.h"
#include "formats/png/png_image_data.h"
#include "formats/png/png_object.h"
#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/base/streams.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/canvas.h"

namespace filetools {

// Turns the window's control values and a picture into file bytes, a size estimate with a preview,
// or a file on disk. SaveEncodingOf runs the raw control indices through the tables and yields a
// TSaveEncoding, which EncodeSaveImage and EstimateSaveImage read. Both share the JPEG, GIF and
// PNG helpers, so a preview shows what those encoders do to the picture. WriteSaveTarget knows
// nothing of pictures and takes finished bytes, so encoding has to succeed before a target is
// touched. The two globals live for the whole run and keep their values from one save to the next
// until they are reset.
TSaveImageSettings LastSaveSettings;
bool AskBeforeOverwrite = true;

void ResetSaveImageState() {
    LastSaveSettings = {};
    AskBeforeOverwrite = true;
}

std::int32_t JpegQualityOf(const TSaveImageSettings& s) {
    // The bounds keep the index inside the five presets; the custom item and a negative index both
    // fall through to the custom value. The default index 1 gives 92, while item 5 with a custom
    // value of 140 gives 100.
    if (s.JpegQuality >= 0 && s.JpegQuality < kCustomQualityItem) return JpegQualityPresets[s.JpegQuality];
    return std::clamp(s.CustomQuality, 0, 100);
}

void GifLevel(std::int32_t index, std::int32_t& colourCount, bool& fewColours) {
    static constexpr std::int32_t kCounts[8] = {256, 236, 128, 64, 32, 16, 8, 2};
    // Clamped before both uses, so that the count and the flag describe the same level: index 9
    // becomes 7 and gives 2 colours.
    index = std::clamp(index, 0, 7);
    colourCount = kCounts[index];
    // The flag goes with the 16 and 8 colour levels, but not with the 2 colour level at index 7.
    fewColours = index == 5 || index == 6;
}

std::int32_t GifBrightnessValue(std::int32_t position) {
    static constexpr std::int32_t kValues[5] = {80, 110, 128, 160, 200};
    return kValues[std::clamp(position, 0, 4)];
}

std::int32_t GifColourCode(std::int32_t index) {
    std::int32_t count = 256, code = 0;
    bool few = false;
    GifLevel(index, count, few);
    // Count and flag go to the codec together, since its code depends on both; the code stays 0
    // unless the codec sets it.
    formats::TGIFGraphic::ColorCountToCode(count, few, code);
    return code;
}

TSaveZoomStep SaveZoomStep(std::int32_t position) {
    static constexpr TSaveZoomStep kSteps[9] = {{"Zoom 25%", 25},   {"Zoom 33%", 33},   {"Zoom 50%", 50},
                                                {"Zoom 100%", 100}, {"Zoom 200%", 200}, {"Zoom 400%", 400},
                                                {"Zoom 600%", 600}, {"Zoom 900%", 900}, {"Zoom 1200%", 1200}};
    // Positions start at -2, so adding 2 after the clamp makes them array indices 0 to 8. Position
    // 3 reads entry 5, "Zoom 400%".
    return kSteps[std::clamp(position, -2, 6) + 2];
}

namespace {

std::string UpperExtension(const std::string& path) {
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    // A dot before the last slash belongs to a folder, so "/p.jpg/a" has no extension. The test
    // for a missing slash is needed because npos is the largest value and would otherwise reject a
    // bare "a.bmp".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return UpperCase(path.substr(dot));
}

}  // namespace

std::int32_t SaveFileTypeOfName(const std::string& fileName) {
    const std::string ext = UpperExtension(fileName);
    if (ext == ".BMP") return sftBMP;
    // Asks the shared JPEG test instead of comparing one extension, so "a.jpeg" and "a.Jfif" count
    // as JPG too.
    if (core::IsJpegFileName(fileName)) return sftJPG;
    if (ext == ".GIF") return sftGIF;
    if (ext == ".PNG") return sftPNG;
    return -1;
}

const char* DefaultSaveExtension(std::int32_t fileType) {
    switch (fileType) {
        case sftBMP:
            return "bmp";
        case sftGIF:
            return "gif";
        case sftPNG:
            return "png";
        default:
            return "jpg";
    }
}

std::int32_t SaveFilterIndex(std::int32_t fileType) {
    // The clamp keeps the result within 2 to 5; an unknown type of -1 gives 2.
    return std::clamp(fileType, 0, 3) + 2;
}

std::string FolderOfPath(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string OverwriteTargetName(const std::string& sourceName, std::int32_t fileType) {
    // "Photo.JPG" saved as JPG is the source itself: a second file "Photo.jpg" beside it would be
    // a different file on a case-sensitive file system. Of the JPEG spellings only ".jpg" counts,
    // as the dialog's default extension is.
    if (UpperExtension(sourceName) == UpperCase(std::string(".") + DefaultSaveExtension(fileType)))
        return sourceName;
    // The base name comes back without its folder, so the folder is put in front again:
    // "/p/Photo.tif" as JPG becomes "/p/" + "Photo" + "." + "jpg".
    return FolderOfPath(sourceName) + core::RemoveFileExtension(sourceName) + "." +
           DefaultSaveExtension(fileType);
}

bool SameBaseName(const std::string& a, const std::string& b) {
    // Folders play no part, so "/a/photo.jpg" and "/b/PHOTO.bmp" match.
    return UpperCase(core::RemoveFileExtension(a)) == UpperCase(core::RemoveFileExtension(b));
}

bool HasPictureExtensionInBaseName(const std::string& path) {
    const std::string base = core::RemoveFileExtension(path);
    // "Flower.bmp.jpg" leaves "Flower.bmp" and matches. "v1.2.jpg" leaves "v1.2", whose ".2" is no
    // picture type, and a base without a dot is turned down before the file kind is asked.
    return !UpperExtension(base).empty() && core::IsStillPictureFile(base);
}

bool ShouldKeepOriginalDate(const TKeepDateArgs& a) {
    return a.sameBase && a.dateRead && !a.overwriteButton && a.keepDateTicked;
}

std::string FormatSizeKB(std::int64_t bytes) {
    // The width of 5 is a minimum: 1536 bytes give 1.5 padded with two blanks, while larger values
    // simply grow longer.
    return Format("%5.1n", static_cast<double>(bytes) / 1024.0) + " KB.";
}

TSaveEncoding SaveEncodingOf(const TSaveImageSettings& s, bool keepExifTicked) {
    TSaveEncoding e;
    e.FileType = s.FileType;
    e.JpegQuality = JpegQualityOf(s);
    e.GifColourCode = GifColourCode(s.GifQuality);
    // The control's item 0 means dither, so the index is inverted here; the default index 1 turns
    // dithering off.
    e.GifDither = s.GifDither == 0;
    e.GifBrightness = GifBrightnessValue(s.GifBrightness);
    e.KeepExif = keepExifTicked;
    return e;
}

namespace {

std::string StreamBytes(TMemoryStream& stream) {
    // Built from address and length, so zero bytes inside the image survive and the stream's
    // current position does not matter.
    return std::string(reinterpret_cast<const char*>(stream.Memory()),
                       static_cast<std::size_t>(stream.Size()));
}

std::unique_ptr<formats::TGIFGraphic> MakeGif(const TBitmap& picture, const TSaveEncoding& e) {
    auto gif = std::make_unique<formats::TGIFGraphic>();
    TBitmap& bitmap = gif->EnsureBitmap();
    // The colours are reduced in the GIF's own bitmap, which leaves the caller's picture as it
    // was.
    bitmap.Assign(&picture);
    bitmap.SetPixelFormat(pf24bit);
    gif->ReduceColors(e.GifColourCode, e.GifDither, e.GifBrightness);
    return gif;
}

std::string EncodeJpegWith(const TBitmap& picture, const TSaveEncoding& e, const formats::TExifBlock& exif) {
    formats::TJPEGImage jpeg;
    jpeg.SetPixelFormat(formats::jf24Bit);
    // The custom value may be 0, but the encoder is given at least 1.
    jpeg.SetCompressionQuality(static_cast<std::uint8_t>(std::clamp(e.JpegQuality, 1, 100)));
    jpeg.Assign(&picture);
    if (e.KeepExif && exif.Present) {
        // The block tells the size, orientation and thumbnail of the pixels written with it.
        formats::TExifBlock fitted = exif;
        formats::FitExifBlockToPicture(fitted, picture);
        jpeg.SetExifBlock(true, static_cast<std::int32_t>(fitted.Data.size()), fitted.Data.data());
    } else
        jpeg.SetExifBlock(false, 0, nullptr);
    jpeg.Compress();
    TMemoryStream stream;
    jpeg.SaveToStream(stream);
    return StreamBytes(stream);
}

std::string EncodePngWith(const TBitmap& picture, std::uint8_t filters, std::uint8_t level, bool withExif,
                          const formats::TExifBlock& exif) {
    formats::TPNGObject png;
    png.Assign(&picture);
    png.FilterSet = filters;
    png.DeflateLevel = level;
    if (withExif && exif.Present) {
        formats::TExifBlock fitted = exif;
        formats::FitExifBlockToPicture(fitted, picture);
        // The length is passed explicitly because the block contains zero bytes, at which a plain
        // C string would end.
        png.AddTextChunk("Properties",
                         std::string(reinterpret_cast<const char*>(fitted.Data.data()), fitted.Data.size()));
    }
    TMemoryStream stream;
    png.SaveToStream(stream);
    return StreamBytes(stream);
}

}  // namespace

std::string EncodeSaveImage(const TBitmap& picture, const TSaveEncoding& e, const formats::TExifBlock& exif) {
    switch (e.FileType) {
        case sftBMP: {
            TBitmap bitmap;
            bitmap.Assign(&picture);
            bitmap.SetPixelFormat(pf24bit);
            TMemoryStream stream;
            bitmap.SaveToStream(stream);
            return StreamBytes(stream);
        }
        case sftGIF: {
            auto gif = MakeGif(picture, e);
            TMemoryStream stream;
            gif->SaveToStream(stream);
            return StreamBytes(stream);
        }
        case sftPNG:
            return EncodePngWith(picture, formats::pfSub, 6, e.KeepExif, exif);
        // A type outside the enum is written as JPEG, which matches the "jpg" that
        // DefaultSaveExtension gives for it.
        default:
            return EncodeJpegWith(picture, e, exif);
    }
}

std::int64_t EstimateSaveImage(const TBitmap& picture, const TSaveEncoding& e,
                               const formats::TExifBlock& exif, const std::string& tempFolder,
                               TBitmap& preview) {
    // For BMP this copy is already the finished preview; the other types replace it with their
    // decoded result.
    preview.Assign(&picture);
    preview.SetPixelFormat(pf24bit);
    switch (e.FileType) {
        case sftBMP:
            // The cast comes first so that the whole product is computed in 64 bits. A 40 x 30
            // picture gives 3600 + 128 = 3728.
            return static_cast<std::int64_t>(picture.Width()) * picture.Height() * 3 + 128;
        case sftJPG: {
            const std::string bytes = EncodeJpegWith(picture, e, exif);
            TMemoryStream stream;
            stream.WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
            // Writing leaves the position at the end, so the decoder would find nothing without
            // this rewind.
            stream.SetPosition(0);
            formats::TJPEGImage decoded;
            decoded.LoadFromStream(stream);
            preview.Assign(decoded.GetBitmap());
            preview.SetPixelFormat(pf24bit);
            return static_cast<std::int64_t>(bytes.size());
        }
        case sftGIF: {
            // Through a file of its own, as the saved GIF is: a unique name in the run's folder.
            std::string name;
            std::string folder = tempFolder;
            if (!folder.empty() && folder.back() != '/') folder += '/';
            if (!core::MakeUniqueTempFileName(folder, "SaveEstimate", ".TMP", 0, true, name))
                throw std::runtime_error("no temporary file for the GIF estimate");
            // Declared once the name exists, so the file is removed on each way out from here on,
            // including an exception from saving or loading.
            struct Remove {
                std::string n;
                ~Remove() { std::remove(n.c_str()); }
            } removeLater{name};
            auto gif = MakeGif(picture, e);
            gif->SaveToFile(name);
            formats::TGIFGraphic loaded;
            loaded.LoadFromFile(name);
            preview.SetSize(loaded.Width(), loaded.Height());
            preview.Canvas().Draw(0, 0, &loaded);
            // The size is read before the guard's destructor runs, while the file still exists.
            return core::GetFileSizeByName(name);
        }
        default: {
            const std::string bytes =
                EncodePngWith(picture, formats::pfNone | formats::pfSub, 5, false, exif);
            TMemoryStream stream;
            stream.WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
            stream.SetPosition(0);
            formats::TPNGObject loaded;
            loaded.LoadFromStream(stream);
            preview.SetSize(loaded.Width(), loaded.Height());
            preview.Canvas().Draw(0, 0, &loaded);
            return static_cast<std::int64_t>(bytes.size());
        }
    }
}

bool WriteSaveTarget(const std::string& target, const std::string& bytes,
                     const std::function<bool(const std::string& file)>& moveToTrash) {
    // A replaced file keeps its permission bits, made writable for its owner (the read-only
    // attribute is cleared before a save); a new one gets the usual 0666 less the umask. A link
    // saved over is replaced itself, as the file the user named.
    const ReplaceOptions options{
        .followLink = false,
        .keptModeAdd = S_IWUSR,
        .beforeRename =
            [&] { return ::access(target.c_str(), F_OK) != 0 || (moveToTrash && moveToTrash(target)); },
    };
    // An EStreamError becomes false; other exceptions, such as one thrown by the trash callback,
    // pass to the caller.
    try {
        // The beforeRename check lets a missing target through without calling the trash. With an
        // existing target, an empty callback counts as a refusal and stops the replacement.
        ReplaceFileAtomically(
            target, [&](int fd) { WriteAllToFd(fd, bytes.data(), bytes.size()); }, options);
        return true;
    } catch (const EStreamError&) {
        // Boundary: a file that cannot be made, written or renamed is the save's false.
        return false;
    }
}

}  // namespace filetools
