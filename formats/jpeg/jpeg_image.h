// jpeg_image.h — TJPEGImage, the picture class of JPEG files: keeps the compressed file
// in shared data and decodes it on demand through libjpeg (scaling, quantisation,
// progressive display); encodes with quality-tied sampling. It finds JPEG data behind a
// 128-byte prefix, keeps the EXIF APP1 segment and its Orientation, reads and writes the
// program's "PROPERTIES:" text in an APP12 segment, and writes the EXIF block back when
// it compresses.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/exif/exif_block.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/graphic.h"

namespace formats {

// Decoding and encoding errors: "JPEG error #%d" with the library's message number.
TOLVARO_EXCEPTION(EJPEG, EInvalidGraphic);

enum TJPEGPixelFormat : std::uint8_t { jf24Bit = 0, jf8Bit = 1 };
enum TJPEGPerformance : std::uint8_t { jpBestQuality = 0, jpBestSpeed = 1 };
enum TJPEGScale : std::uint8_t { jsFullSize = 0, jsHalf = 1, jsQuarter = 2, jsEighth = 3 };

// The compressed data, shared by every image assigned from another. Images never change
// it: they replace it.
struct TJPEGData {
    std::vector<std::uint8_t> Data;  // the whole file as read (with any prefix), or as encoded
    std::int32_t Width = 0, Height = 0;
    bool Grayscale = false;
};

// Values copied into every new image.
struct TJPEGDefaults {
    std::uint8_t CompressionQuality = 90;
    bool Grayscale = false;
    TJPEGPerformance Performance = jpBestQuality;
    // Screens here are true colour: 24-bit output.
    TJPEGPixelFormat PixelFormat = jf24Bit;
    bool ProgressiveDisplay = false;
    bool ProgressiveEncoding = false;
    std::uint8_t Scale = jsFullSize;
    bool Smoothing = true;
    std::int32_t ColorCount = 236;
};
TJPEGDefaults& JPEGDefaults();

class TJPEGImage : public TGraphic {
public:
    TOLVARO_GRAPHIC_CLASS(TJPEGImage)

    TJPEGImage();
    ~TJPEGImage() override;

    // Reads from the stream's position to its end.
    void LoadFromStream(TStream& stream) override;
    // Reads the header and the EXIF block of the file and keeps the file open: the pixels are
    // decoded from the file a block at a time, so the compressed bytes are never held beside the
    // decoded bitmap. For a caller that takes the bitmap and lets the image go. Whatever needs the
    // bytes themselves (saving, streaming, assigning, Data()) reads the whole file in first, as
    // LoadFromFile would have; the program replaces the files it saves, so the open file is still
    // the one that was read. Raises what LoadFromFile raises.
    void LoadFromFileForPixels(const std::string& fileName);
    // True while the compressed bytes are read from the file rather than held.
    bool ReadsFromFile() const { return file_ != nullptr; }
    // Writes the data (compressing the bitmap first when there is none).
    void SaveToStream(TStream& stream) override;
    // The streamed form: a 32-bit length, then the data.
    void ReadData(TStream& stream);
    void WriteData(TStream& stream);

    // The decoded bitmap, decoding first when there is none.
    TBitmap* GetBitmap();
    // Encodes the bitmap into new data; without a bitmap the data is left as it is.
    void Compress();
    void EnsureCompressed();
    // Frees the decoded bitmap (the next request decodes again).
    void FreeBitmap();
    // Hands the decoded bitmap over (decoding first when there is none), so that a caller
    // that only wants the pixels holds them once; the next request decodes again.
    std::unique_ptr<TBitmap> TakeBitmap();
    bool HasBitmap() const { return bitmap_ != nullptr; }

    bool Empty() const override;
    int Width() const override;
    int Height() const override;
    // Raise EInvalidGraphicOperation "Cannot change the size of a JPEG image".
    void SetWidth(int width) override;
    void SetHeight(int height) override;
    TPalette Palette() const override;
    void SetPalette(const TPalette& palette) override;
    bool Equals(const TGraphic* other) const override;
    void Assign(const TGraphic* source) override;

    // Options.
    bool Grayscale() const { return grayscale_; }
    void SetGrayscale(bool value);
    TJPEGPerformance Performance() const { return performance_; }
    void SetPerformance(TJPEGPerformance value);
    TJPEGPixelFormat PixelFormat() const { return pixelFormat_; }
    void SetPixelFormat(TJPEGPixelFormat value);
    std::uint8_t Scale() const { return scale_; }
    void SetScale(std::uint8_t value);
    std::int32_t ColorCount() const { return colorCount_; }
    void SetColorCount(std::int32_t value);
    std::uint8_t CompressionQuality() const { return compressionQuality_; }
    // Also ties the chroma sampling to the quality (1-79: Y 2x2, Cb 2x2, Cr 1x1;
    // 80-100: no subsampling; other values keep the factors).
    void SetCompressionQuality(std::uint8_t value);
    bool Smoothing() const { return smoothing_; }
    void SetSmoothing(bool value);
    bool ProgressiveDisplay() const { return progressiveDisplay_; }
    void SetProgressiveDisplay(bool value) { progressiveDisplay_ = value; }
    bool ProgressiveEncoding() const { return progressiveEncoding_; }
    void SetProgressiveEncoding(bool value) { progressiveEncoding_ = value; }
    // Sampling factors in the order Y h, Y v, Cb h, Cb v, Cr h, Cr v.
    std::array<std::int32_t, 6> SamplingFactors() const { return sampling_; }
    void SetSamplingFactors(const std::array<std::int32_t, 6>& factors) { sampling_ = factors; }

    // The program's own text in the APP12 segment (read while decoding).
    std::string PropertiesText;

    // The stored EXIF block.
    void SetExifBlock(bool present, std::int32_t size, const std::uint8_t* data);
    std::int32_t GetExifBlockSize() const;  // -1 without a block
    bool HasExifBlock() const { return exif_.Present; }
    const std::uint8_t* GetExifBlock() const;
    const TExifBlock& ExifBlock() const { return exif_; }
    void DescribeExif(std::string& text) const;
    void ExifMake(std::string& name, std::string& value) const;
    void ExifModel(std::string& name, std::string& value) const;
    void ExifDateTime(std::string& name, std::string& value) const;
    void ExifExposureTime(std::string& name, std::string& value) const;
    void ExifFNumber(std::string& name, std::string& value) const;
    void ExifFocalLength(std::string& name, std::string& value) const;
    void ExifIsoSpeed(std::string& name, std::string& value) const;
    void ExifExposureBias(std::string& name, std::string& value) const;
    void ExifFlash(std::string& name, std::string& value) const;

    // The EXIF orientation (1-8, or 0), and whether it swaps width and height (5-8).
    std::int32_t Orientation() const { return orientation_; }
    bool OrientationFound() const { return orientationFound_; }
    bool SwapsWidthHeight() const { return swapsWidthHeight_; }
    // Turns the decoded bitmap upright by the orientation, zeroing the orientation and the
    // block's Orientation value. All of 2-8 are applied: a picture stored mirrored or upside
    // down is shown upright as well as a turned one. False when a turn failed.
    bool ApplyExifOrientation();

    // The shared data (for tests and for callers that copy files unchanged).
    const std::shared_ptr<const TJPEGData>& Data() const;

protected:
    void Draw(TCanvas& canvas, const TRect& rect) override;
    void AssignTo(TGraphic& dest) const override;

private:
    friend struct JpegSession;
    void ReadStream(TStream& stream, std::int64_t size);
    // Finds the JPEG start (0, or 128 behind a prefix) and takes the EXIF segment, from the
    // first `have` bytes of data `size` bytes long.
    std::size_t ScanSegments(const std::uint8_t* bytes, std::size_t have, std::size_t size);
    // The same from the held data or the open file.
    std::size_t ScanSegments();
    // Takes `data` as the image's and reads its header (from the open file when there is one).
    void ReadHeader(std::shared_ptr<TJPEGData> data);
    // Reads the open file whole into the data (LoadFromFileForPixels) and closes it.
    void HoldFileBytes();
    // Closes the open file without reading it (the data is replaced).
    void ForgetFile();
    void CalcOutputSize();
    void Decode();
    void ReportProgress(TProgressStage stage, std::uint8_t percent, bool redraw, const TRect& r);

    std::shared_ptr<const TJPEGData> image_;
    // The file the compressed bytes are read from while image_ holds none (LoadFromFileForPixels).
    std::unique_ptr<TStream> file_;
    std::int64_t fileSize_ = 0;
    std::unique_ptr<TBitmap> bitmap_;
    std::int32_t scaledWidth_ = 0, scaledHeight_ = 0;
    TPalette tempPalette_;
    bool smoothing_;
    TExifBlock exif_;
    bool swapsWidthHeight_ = false;
    bool orientationFound_ = false;
    std::int32_t orientation_ = 0;
    std::int32_t colorCount_;
    bool grayscale_;
    TJPEGPixelFormat pixelFormat_;
    std::uint8_t compressionQuality_;
    std::array<std::int32_t, 6> sampling_{1, 1, 1, 1, 1, 1};
    bool progressiveDisplay_;
    bool progressiveEncoding_;
    TJPEGPerformance performance_;
    std::uint8_t scale_;
    bool needRecalc_ = true;
};

// The JPEG file bytes of a bitmap at a compression quality (1..100). Raises as SaveToStream does.
std::vector<std::uint8_t> EncodeJpegBytes(const TBitmap& bitmap, std::uint8_t quality);

}  // namespace formats
