// raw_image.h — TRAWImage, the picture class of camera RAW files: keeps the RAW data,
// asks the RAW library what the file holds when it is loaded, and makes the 24-bit
// bitmap only when it is first needed, from the camera's embedded preview (the default)
// or by a full decode with the chosen development settings. It carries the camera texts
// and an EXIF block built for the picture; it cannot be resized or saved.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/exif/exif_block.h"
#include "formats/raster/fast_file.h"
#include "formats/raw/raw_settings.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/graphic.h"
#include "rawlib/tolvaro_raw.h"

namespace formats {

// The camera RAW class's settings record: the RAW development settings, field for field.
using TRawColorSettings = core::TRawSettings;

// Fired by a picture's user before a decode to supply colour settings (file name,
// company, make; settings in and out).
using TRawSettingsEvent = std::function<void(const std::string& fileName, const std::string& company,
                                             const std::string& make, TRawColorSettings& settings)>;

// The RAW data, shared by pictures assigned from one another.
struct TRAWData {
    std::unique_ptr<TFastFile> File;
};

// The development settings a decode sends to the library.
struct TRawConversionSettings {
    float Gamma = 0.48f;
    float Brightness = 1.0f;
    float BrightnessAdder = 0.0f;
    float Contrast = 1.0f;
    float ScaleR = 0, ScaleG = 0, ScaleB = 0, ScaleG2 = 0;
    std::int32_t ColorSpace = 1;
    std::int32_t NoiseReduction = 0;
    std::int32_t Highlights = 0;
    bool NoAutoBrightness = false;
    std::int32_t BlackPoint = -1;
    // The colour-balance flags.
    bool CameraBalance = false;
    bool AutoBalance = true;
    bool UseMultipliers = false;

    bool operator==(const TRawConversionSettings&) const = default;
};

// The RAW class's default development values (those of TRawConversionSettings).
inline constexpr float kRawDefaultGamma = 0.48f;
inline constexpr float kRawDefaultBrightness = 1.0f;
inline constexpr float kRawDefaultBrightnessAdder = 0.0f;
inline constexpr float kRawDefaultContrast = 1.0f;
inline constexpr std::int32_t kRawDefaultColorSpace = 1;  // sRGB

class TRAWImage;

// The development hook of a full decode. It is called each time the sensor data has been
// developed (the picture's bitmap holds the result), with the camera's four multipliers (red,
// green, blue, second green; all 0 when the camera gives none) and the brightness, brightness
// adder, contrast and gamma of the next development to fill; it may also change the picture's
// conversion settings (balance, multipliers, colour space, noise reduction). True develops
// again from the same sensor data (nothing is read or unpacked again), false ends the decode.
using TRawDevelopHook = std::function<bool(TRAWImage& picture, const float* cameraMultipliers,
                                           float& brightness, float& adder, float& contrast, float& gamma)>;

// Pictures above this many pixels are not decoded.
inline constexpr std::uint64_t kMaxRawPicturePixels = 400'000'000;

class TRAWImage : public TGraphic {
public:
    TOLVARO_GRAPHIC_CLASS(TRAWImage)

    TRAWImage();
    ~TRAWImage() override;

    void Assign(const TGraphic* source) override;
    // Raise EInvalidGraphicOperation "Invalid RAW file format" (file) or "Invalid RAW file
    // format!" (stream) when the library does not take the file. A stream is taken over:
    // the picture works on its own copy of it (the same open file for a file stream).
    void LoadFromFile(const std::string& fileName) override;
    void LoadFromStream(TStream& stream) override;
    // A RAW picture is never saved: raises EInvalidGraphicOperation.
    void SaveToStream(TStream& stream) override;
    void LoadFromClipboardFormat(TClipboardFormat format, const TBitmap& data,
                                 const TPalette& palette) override;

    bool Empty() const override;
    int Width() const override;
    int Height() const override;
    // Raise EInvalidGraphicOperation "Cannot change the size of a RAW image".
    void SetWidth(int width) override;
    void SetHeight(int height) override;
    TPalette Palette() const override;
    void SetPalette(const TPalette& palette) override;
    bool Equals(const TGraphic* other) const override;

    // Decodes once and fires OnChange; later calls do nothing.
    void EnsureDecoded();
    // The bitmap, decoding first when there is none. A decode that yields no picture raises
    // Exception "RAW image failed to load. Not enough GDI resources!"; a cancelled one
    // (EAbort from the progress handler) answers nullptr quietly and may be asked again.
    TBitmap* DecodeRawFile();
    TBitmap* Bitmap() const { return bitmap_.get(); }

    bool PreviewMode() const { return previewMode_; }
    void SetPreviewMode(bool preview);
    // Outside preview mode: the size and interpolation of the development. Reduced develops
    // at half the sensor's width and height (never from the embedded preview); otherwise at
    // the library's full output size. Interpolation is LibRaw's quality number (0 linear, the
    // fast one; -1 the library's default, its best).
    bool ReducedDecode() const { return reduced_; }
    void SetDecodeQuality(bool reduced, std::int32_t interpolation);
    const TRawConversionSettings& ConversionSettings() const { return settings_; }
    void SetConversionSettings(const TRawConversionSettings& settings) { settings_ = settings; }

    void SetDevelopHook(TRawDevelopHook hook) { developHook_ = std::move(hook); }
    bool HasDevelopHook() const { return static_cast<bool>(developHook_); }
    // The camera gave no multipliers (known once a full decode has developed the picture).
    bool NoCameraMultipliers() const { return noCameraMultipliers_; }
    std::int32_t NoiseReduction() const { return settings_.NoiseReduction; }
    // The image sink's development slot: runs the hook and, when it asks for another
    // development, refills `settings` and the curve parameters from what it chose. 1 develops
    // again, 0 ends.
    std::int32_t RunDevelopHook(const float* cameraMultipliers, TRawDecodeSettings& settings);

    int GetRawWidth() const { return rawWidth_; }
    int GetRawHeight() const { return rawHeight_; }
    // Always false once loaded: the kept orientation is 1 (the library turns the picture).
    bool SwapsWidthHeight() const;
    bool ApplyExifOrientation();
    std::int32_t Orientation() const { return orientation_; }
    bool FromPreview() const { return fromPreview_; }
    bool Decoded() const { return decoded_; }
    const std::string& FileName() const { return fileName_; }
    const std::string& DecodeMake() const { return decodeMake_; }
    const std::string& DecodeModel() const { return decodeModel_; }
    // ISO speed, exposure time, aperture and focal length of the last decode query.
    const TRawInfo& DecodeNumbers() const { return decodeNumbers_; }

    std::int32_t GetExifBlockSize() const;
    bool HasExifBlock() const { return exif_.Present; }
    const std::uint8_t* GetExifBlock() const;
    const TExifBlock& ExifBlock() const { return exif_; }

    void MakeText(std::string& label, std::string& value) const;
    void ModelText(std::string& label, std::string& value) const;
    void DateTakenText(std::string& label, std::string& value) const;
    void ExifExposureTime(std::string& label, std::string& value) const;
    void ExifFNumber(std::string& label, std::string& value) const;
    void ExifFocalLength(std::string& label, std::string& value) const;
    void ExifIsoSpeed(std::string& label, std::string& value) const;
    void ExifExposureBias(std::string& label, std::string& value) const;
    void ExifFlash(std::string& label, std::string& value) const;

    // One progress report of the library at tick count `tick`: dropped when the percent
    // is unchanged or less than 100 ms passed since the last one; the first report only
    // starts the clock. Otherwise OnProgress fires (an EAbort from it cancels the decode).
    void ReportLibraryProgress(std::int32_t stage, std::uint8_t percent, const std::string& message,
                               std::uint32_t tick);

protected:
    void Draw(TCanvas& canvas, const TRect& rect) override;
    void AssignTo(TGraphic& dest) const override;
    // A 32-bit length, then that many bytes of RAW data.
    void ReadData(TStream& stream) override;

private:
    friend void ApplyRawColorSettings(TRAWImage& picture, const TRawColorSettings& settings);

    void ResetForLoad();
    void ReadExifFromRaw(const std::string& fileName, TFastFile* open, const TRawInfo& info,
                         const TRawExifLocation& location);
    TRawDecodeSettings PrepareDecodeSettings() const;
    void QueryDecodeInfo(TRawFileAccess& access, const std::string& name);
    void FullDecode(TRawFileAccess& access, const std::string& name, TRawDecodeSettings& settings);
    void LoadPreview(int kind, TFastFile& output);
    void TurnByRotation();

    std::shared_ptr<TRAWData> data_;
    std::unique_ptr<TBitmap> bitmap_;
    std::string decodeMake_, decodeModel_;
    TRawInfo decodeNumbers_{};
    TPalette palette_;
    TExifBlock exif_;
    std::string make_, model_, dateTaken_;
    bool swapsWidthHeight_ = false;
    std::int32_t orientation_ = 0;
    bool fromPreview_ = false;
    bool decoded_ = false;
    TRawConversionSettings settings_;
    bool previewMode_ = true;
    bool previewTurn_ = false;        // from the load
    bool decodePreviewTurn_ = false;  // from the decode query
    std::int32_t rotation_ = 0;
    std::string fileName_;
    std::uint32_t lastProgressTick_ = 0;
    std::int32_t lastPercent_ = -1;
    std::int32_t width_ = 0, height_ = 0;
    std::int32_t rawWidth_ = -1, rawHeight_ = -1;
    std::int32_t previewSelector_ = 1;
    bool reduced_ = false;
    std::int32_t interpolation_ = -1;
    bool paletteModified_ = false;
    TRawDevelopHook developHook_;
    bool noCameraMultipliers_ = false;
};

// The conversion settings of a record: the defaults, or the record's values when UseCustom is
// set (ColorBalance 0 camera balance, 1 automatic, 2 none, 3 the multipliers, automatic where
// none is given).
TRawConversionSettings RawConversionOf(const TRawColorSettings& settings);
// Resets the picture's conversion settings to the defaults, then takes the record's values
// when UseCustom is set.
void ApplyRawColorSettings(TRAWImage& picture, const TRawColorSettings& settings);

// The camera's EXIF data as a block: "Exif" 00 00, then the bytes from the location's offset,
// its size and 64 KB more as far as the file goes. Only the bytes the file has count (none
// when the offset lies outside the file); empty when there is nothing to read.
std::vector<std::uint8_t> ReadRawExifSource(TFastFile& file, const TRawExifLocation& location);

// The JPEG decode scale for an embedded preview of this width (1/2 from 1,280 pixels,
// 1/4 from 2,560, 1/8 from 5,120 on: the JPEG class's smallest scale).
std::uint8_t RawPreviewJpegScale(int width);

// Turns a bitmap by a rotation of the library: 90 a quarter clockwise, 270 anticlockwise,
// 180 mirrored and flipped; other values leave it.
void TurnBitmapByRotation(TBitmap& bitmap, std::int32_t rotation);

// The classes of this library, for RegisterPictureFormats.
std::vector<TGraphicClass> RawPictureClasses();

}  // namespace formats
