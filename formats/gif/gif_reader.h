// gif_reader.h — TGifGraphics, the GIF87a / GIF89a reader (scan, still and movie modes)
// that composes the images of a file on a logical-screen bitmap, with the disposal of the
// frame on show between two images, and the GIF87a writer of a single 8-bit image.
//
// Palettes keep the file's 8-bit colours. The reader touches the file
// only through a TFastFileIO; every screen and image size is checked against the bitmap
// pixel cap before anything is allocated.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/gif/gif_lzw.h"
#include "formats/raster/fast_file.h"
#include "formats/raster/raster_rows.h"
#include "platform/vcl/graphics/bitmap.h"

class TPaintBox;
class TStream;

namespace formats {

// Decoding modes.
inline constexpr std::int32_t kGifScan = 1;
inline constexpr std::int32_t kGifStill = 3;
inline constexpr std::int32_t kGifMovie = 4;

// The state byte of ProcessImage: whether the parse already stopped at an image descriptor.
inline constexpr std::uint8_t kGifNoImagePending = 0;
inline constexpr std::uint8_t kGifImagePending = 1;

// Disposal marker of the previous-frame record before anything was drawn.
inline constexpr std::uint16_t kGifNothingDrawn = 69;

inline constexpr const char* kGifBadHeader = "Not a valid GIF header!";
inline constexpr const char* kGifCorrupted = "Corrupted GIF file!";
inline constexpr const char* kGifTooLarge = "GIF image too large!";
inline constexpr const char* kGifClippedText =
    "GIF may not have appeared correctly. Parts of it were probably CLIPPED. This image is probably "
    "BAD/CORRUPTED or created by a faulty program!";

class TGifGraphics;

using TSetupPaintBox = std::function<void(
    TPaintBox*& PaintBox, std::uint16_t PicResX, std::uint16_t PicResY, std::uint16_t LeftOfs,
    std::uint16_t RightOfs, std::uint16_t ScrnWidth, std::uint16_t ScrnHeight, TGifGraphics& MyGifImage)>;
using TBooleanEvent = std::function<void(bool& KeepTrue)>;

// What was last drawn: read by the disposal and by the movie player.
struct GifFrameRecord {
    std::uint16_t disposal = kGifNothingDrawn;
    bool userInput = false;
    std::uint16_t delay = 0;  // hundredths of a second
    std::int32_t transparentIndex = 999;
    RGBTriple transparentColour8{};
    bool transparent = false;
    std::uint16_t left = 0, top = 0, width = 0, height = 0;
};

class TGifGraphics {
public:
    // `frameCallback` is called after each image decoded in movie mode.
    explicit TGifGraphics(std::int32_t option = 0, std::function<void()> frameCallback = {});
    ~TGifGraphics();
    TGifGraphics(const TGifGraphics&) = delete;
    TGifGraphics& operator=(const TGifGraphics&) = delete;

    // Walks the file up to its second image without decoding; then IsAnimated and IsTextOnly.
    void CheckGifFile(const std::string& fileName);
    // Decodes the first image on the logical screen into `target`. False when the file could
    // not be opened, is no GIF or its screen is above the pixel cap (the bitmap is then the
    // 640 x 480 black screen).
    bool DecodeStill(const std::string& fileName, TBitmap& target);
    // The driver of the two above.
    bool Run(std::int32_t mode, const std::string& fileName, TBitmap& target);

    // Step by step (the movie player): set the mode, file and target first.
    void SetMode(std::int32_t mode) { mode_ = mode; }
    void SetFileName(const std::string& fileName) { fileName_ = fileName; }
    void SetTarget(TBitmap* target) { target_ = target; }
    bool BeginDecode();
    bool ProcessImage(bool& firstCall, bool& finished, std::uint16_t& left, std::uint16_t& top,
                      std::uint16_t& width, std::uint16_t& height, std::uint8_t& stepping,
                      std::uint8_t& state);
    void DisposePreviousFrame(std::uint16_t left, std::uint16_t top, std::uint16_t width,
                              std::uint16_t height, std::uint8_t& stepping);
    void FinishDecode(std::string& damageText);

    // Disposal helpers (rectangles in screen pixels).
    void SaveAreaUnderImage(std::uint16_t left, std::uint16_t top, std::uint16_t width, std::uint16_t height);
    void RestoreBackground(std::uint16_t left, std::uint16_t top, std::uint16_t width, std::uint16_t height);
    void RestoreSavedArea();

    // Writes the bitmap (1, 4 or 8 bits per pixel; indices below ColourCount's table) as a
    // GIF87a file into the stream. Nothing for an empty bitmap. A short write raises
    // EWriteError "Stream write error".
    void WriteGif(TStream& stream, const TBitmap& bitmap);
    // Bits of the colour table for a colour count: the smallest b with 2^b >= count (1..8).
    static int TableBitsFor(int colourCount);

    bool IsAnimated() const { return animated_; }
    bool IsTextOnly() const { return textOnly_; }
    bool Clipped() const { return clipped_; }
    bool Aborted() const { return abort_; }
    const GifFrameRecord& PreviousFrame() const { return previous_; }
    std::uint16_t ScreenWidth() const { return screenWidth_; }
    std::uint16_t ScreenHeight() const { return screenHeight_; }

    std::string ErrorText;
    TColor BackgroundColour = clBlack;  // still and scan modes
    bool Silent = false;
    bool NoWait = false;
    std::uint16_t ColourCount = 2;  // writer option
    TSetupPaintBox ProcBoxSetup;
    TBooleanEvent OnKeepFormat;
    TPaintBox* PaintBox = nullptr;

private:
    bool ReadHeader();
    void ReadColourTable(int bits);
    // Reads blocks up to the next image descriptor (true) or the end (false).
    bool ParseBlocks();
    void ReadExtension();
    void SkipSubBlocks();
    void Damage(const char* text);
    // Whether the rest of the file can hold the coming image and the screen it is drawn on.
    bool FileCanHoldPicture();
    bool SetupScreen();
    void ApplyPaletteToBitmap();
    void SetTransparentKey();
    void DecodeImage(int minCodeSize);
    void Fill(TColor colour);
    void ResetControl();

    std::int32_t mode_ = kGifStill;
    std::string fileName_;
    TBitmap* target_ = nullptr;
    std::unique_ptr<TFastFileIO> reader_;
    std::function<void()> frameCallback_;

    std::uint16_t screenWidth_ = 0, screenHeight_ = 0;
    int bitsPerPixel_ = 8;
    bool keepFormat_ = true;
    int bytesPerPixel_ = 1;
    bool screenReady_ = false;

    PaletteTable palette_{};
    PaletteTable backup_{};
    bool paletteChanged_ = false;

    std::uint16_t imageLeft_ = 0, imageTop_ = 0, imageWidth_ = 0, imageHeight_ = 0;
    bool interlaced_ = false;
    int images_ = 0;

    // Graphic control for the next image.
    std::uint16_t disposal_ = 0;
    bool userInput_ = false;
    std::uint16_t delay_ = 0;
    bool transparent_ = false;
    std::int32_t transparentIndex_ = -1;
    bool acceptControl_ = true;

    GifFrameRecord previous_;

    bool headerOk_ = false;
    bool trailerSeen_ = false;
    bool abort_ = false;
    bool clipped_ = false;
    bool gif89_ = false;
    bool textOnly_ = false;
    bool animated_ = false;
    bool refused_ = false;  // a screen or image above the pixel cap

    // The area under a frame that asked to be restored to the previous state: kept in
    // memory for this run only, so no two readers ever share it.
    std::vector<std::uint8_t> saved_;
    std::uint16_t savedLeft_ = 0, savedTop_ = 0, savedWidth_ = 0, savedHeight_ = 0;
    bool haveSaved_ = false;

    GifLzwDecoder decoder_;
};

}  // namespace formats
