// gif_reader.cpp — the GIF reader, its frame disposal and the GIF writer.
#include "formats/gif/gif_reader.h"

#include <algorithm>
#include <cstring>

#include "formats/raster/picture_drawing.h"
#include "platform/vcl/base/exceptions.h"
#include "platform/vcl/base/streams.h"

namespace formats {

namespace {

// The key colour of transparent screens in still and movie mode (red 64, green 128, blue 192).
constexpr TColor kTransparentBrush = 0xC08040;
// The same key as a palette entry: SetTransparentKey puts it at the transparent index, while
// kTransparentBrush fills the empty screen.
constexpr RGBTriple kTransparentKey{Scale6To8(16), Scale6To8(32), Scale6To8(47)};

// More zero bytes than this in a row between blocks count as damage.
constexpr int kMaxZeroBytes = 100;

}  // namespace

// The option is ignored. The callback runs after each movie image while Silent is off.
TGifGraphics::TGifGraphics(std::int32_t /*option*/, std::function<void()> frameCallback)
    : frameCallback_(std::move(frameCallback)) {}

TGifGraphics::~TGifGraphics() = default;

void TGifGraphics::Damage(const char* text) {
    // The first text is kept, since later failures usually follow from the first. Setting
    // trailerSeen_ as well makes the next ProcessImage finish at once.
    if (ErrorText.empty()) ErrorText = text;
    abort_ = true;
    trailerSeen_ = true;
}

// Graphic control values hold for one image only, so this runs before the blocks of the next one
// are read. An index of -1 means no transparent colour.
void TGifGraphics::ResetControl() {
    disposal_ = 0;
    userInput_ = false;
    delay_ = 0;
    transparent_ = false;
    transparentIndex_ = -1;
    acceptControl_ = true;
}

// ---------------------------------------------------------------------------
// Driver

void TGifGraphics::CheckGifFile(const std::string& fileName) {
    TBitmap throwAway;
    // Run turns Silent on for a scan, so the caller's value is put back afterwards. The answer of
    // Run is dropped; what the scan learned stays in the fields, such as ErrorText and animated_.
    const bool silent = Silent;
    Silent = true;
    Run(kGifScan, fileName, throwAway);
    Silent = silent;
}

bool TGifGraphics::DecodeStill(const std::string& fileName, TBitmap& target) {
    return Run(kGifStill, fileName, target);
}

bool TGifGraphics::Run(std::int32_t mode, const std::string& fileName, TBitmap& target) {
    mode_ = mode;
    fileName_ = fileName;
    target_ = &target;
    if (mode != kGifMovie) Silent = true;
    bool sound = BeginDecode();
    // Taken before the images are decoded, because damage found later clears headerOk_ too. A GIF
    // that breaks off in the middle still answers true, unless its picture was refused.
    const bool isGif = headerOk_;
    if (sound) {
        bool firstCall = true, finished = false;
        std::uint16_t l = 0, t = 0, w = 0, h = 0;
        std::uint8_t stepping = 0;
        std::uint8_t state = kGifNoImagePending;
        for (;;) {
            if (!ProcessImage(firstCall, finished, l, t, w, h, stepping, state)) break;
            DisposePreviousFrame(l, t, w, h, stepping);
            if (mode == kGifStill) break;
            // images_ starts at 1, so 3 means that two images were passed, which is enough to call
            // the file animated.
            if (mode == kGifScan && images_ > 2) break;
            if (finished) break;
        }
    }
    std::string damage;
    // Also runs after a failed BeginDecode: it closes the file and gives the target a black
    // picture if no screen was made.
    FinishDecode(damage);
    return isGif && !refused_;
}

bool TGifGraphics::BeginDecode() {
    // Reads the file twice: a probe as far as the first image, then a rewind and a second
    // ReadHeader, which leaves the reader just behind the header, where ProcessImage expects it.
    // mode_, fileName_ and, outside a scan, target_ must be set before.
    reader_ = std::make_unique<TFastFileIO>();
    previous_ = GifFrameRecord{};
    ResetControl();
    bytesPerPixel_ = 1;
    ErrorText.clear();
    headerOk_ = true;
    trailerSeen_ = false;
    abort_ = false;
    clipped_ = false;
    gif89_ = false;
    textOnly_ = false;
    animated_ = false;
    refused_ = false;
    screenReady_ = false;
    haveSaved_ = false;
    saved_.clear();
    images_ = 0;
    screenWidth_ = screenHeight_ = 0;
    imageLeft_ = imageTop_ = imageWidth_ = imageHeight_ = 0;

    std::uint16_t depth = 8;
    keepFormat_ = GetDisplayColorDepth(depth);
    if (OnKeepFormat) OnKeepFormat(keepFormat_);
    // Without the keep-format flag the output is 24-bit whatever the screen says: our
    // screens are true-colour.
    bytesPerPixel_ = keepFormat_ ? 1 : 3;
    palette_ = PaletteTable{};

    try {
        reader_->OpenRead(fileName_, headerOk_);
        if (!headerOk_) {
            ErrorText = kGifBadHeader;
            return false;
        }
        if (!ReadHeader()) return false;
        ParseBlocks();  // learns the GIF89a flag and whether the file is sound
        images_ = 1;
        if (!headerOk_) return false;
        // A scan goes on only for GIF89a. The flag comes from the signature or from an extension
        // met before the first image.
        if (mode_ == kGifScan && !gif89_) return false;
        // Plain text is not drawn, so a file that begins with text is read from the start
        // like any other.
        if (target_ && mode_ != kGifScan) {
            // Drops the old picture; SetupScreen gives the bitmap its real size and format once
            // the first image is known.
            target_->SetSize(0, 0);
            target_->SetPixelFormat(pf1bit);
        }
        // The probe moved the file position and may have set the trailer flag and the control
        // values, so all of them are reset before the real pass.
        reader_->Seek(0);
        reader_->ClearBuffer();
        trailerSeen_ = false;
        abort_ = false;
        ErrorText.clear();
        ResetControl();
        return ReadHeader();
    } catch (...) {
        // A file whose header cannot be read is refused: the reader answers false and stops.
        abort_ = true;
        return false;
    }
}

// ---------------------------------------------------------------------------
// Header and blocks

bool TGifGraphics::ReadHeader() {
    char signature[6];
    reader_->ReadBlock(signature, 6);
    auto isSignature = [&] {
        return std::memcmp(signature, "GIF87a", 6) == 0 || std::memcmp(signature, "GIF89a", 6) == 0;
    };
    if (!isSignature()) {
        // A MacBinary header of 128 bytes may come first.
        std::uint8_t skip[122];
        // The 6 bytes already read and these 122 make 128, so the next read takes the signature
        // from offset 128.
        reader_->ReadBlock(skip, sizeof skip);
        reader_->ReadBlock(signature, 6);
        if (!isSignature()) {
            headerOk_ = false;
            ErrorText = kGifBadHeader;
            return false;
        }
    }
    gif89_ = std::memcmp(signature, "GIF89a", 6) == 0;
    screenWidth_ = reader_->ReadWord();
    screenHeight_ = reader_->ReadWord();
    const std::uint8_t packed = reader_->ReadByte();
    reader_->ReadByte();  // background index (not used)
    reader_->ReadByte();  // aspect
    // The low three bits hold the table size less one: 7 gives 8 bits, or 256 entries.
    bitsPerPixel_ = (packed & 7) + 1;
    palette_ = PaletteTable{};
    if (packed & 0x80) {
        ReadColourTable(bitsPerPixel_);
    } else {
        // The fixed tables are in the 6-bit scale.
        if (bitsPerPixel_ == 1)
            CopyAltPalette16(palette_);
        else
            CopyStandardPalette16(palette_);
        ScalePalette6To8(palette_);
    }
    paletteChanged_ = true;
    // Keeps the file's own palette, so that a local colour table changes palette_ for a single
    // image and ProcessImage can undo it.
    backup_ = palette_;
    if (reader_->IsEof()) {
        headerOk_ = false;
        ErrorText = kGifCorrupted;
        return false;
    }
    return true;
}

// bits is 1 to 8, so the largest table, 256 entries of 3 bytes, just fills the buffer. Entries
// above the count keep their old colours.
void TGifGraphics::ReadColourTable(int bits) {
    std::uint8_t table[768];
    const int count = 1 << bits;
    reader_->ReadBlock(table, static_cast<std::uint16_t>(count * 3));
    for (int i = 0; i < count; ++i) {
        palette_[i] = {table[3 * i], table[3 * i + 1], table[3 * i + 2]};
    }
    paletteChanged_ = true;
}

// Must start at a length byte. It reads up to and including the zero length that ends the chain; a
// length is at most 255 and so fits the buffer.
void TGifGraphics::SkipSubBlocks() {
    std::uint8_t scratch[256];
    for (;;) {
        const std::uint8_t length = reader_->ReadByte();
        if (reader_->IsEof()) {
            Damage(kGifCorrupted);
            return;
        }
        if (length == 0) return;
        reader_->ReadBlock(scratch, length);
    }
}

void TGifGraphics::ReadExtension() {
    const std::uint8_t label = reader_->ReadByte();
    if (label == 0xF9) {
        gif89_ = true;
        const std::uint8_t size = reader_->ReadByte();
        // Has room for whatever length one byte can state, though only the first four bytes are
        // used.
        std::uint8_t data[256]{};
        reader_->ReadBlock(data, size);
        // Only the first control block before an image counts; later ones are skipped until
        // ResetControl, ParseBlocks or a plain text block sets acceptControl_ again.
        if (acceptControl_ && size >= 4) {
            // For example, 0x09 gives disposal 2, no user input and a transparent colour.
            disposal_ = (data[0] >> 2) & 7;
            userInput_ = (data[0] & 2) != 0;
            transparent_ = (data[0] & 1) != 0;
            // Low byte first, in hundredths of a second: the bytes 0x0A 0x00 mean 10, or 100 ms.
            delay_ = static_cast<std::uint16_t>(data[1] | (data[2] << 8));
            transparentIndex_ = transparent_ ? data[3] : -1;
            acceptControl_ = false;
        }
        SkipSubBlocks();
    } else if (label == 0xFE) {
        gif89_ = true;
        SkipSubBlocks();
    } else if (label == 0x01) {
        // Plain text: the text is not drawn (see the report); the block counts as a frame
        // boundary for the graphic control and marks a file that begins with text.
        gif89_ = true;
        acceptControl_ = true;
        // images_ is 0 only during the probe in BeginDecode, so the mark can only be set by text
        // that comes before the first image.
        if (images_ == 0 && (imageWidth_ == 0 || imageHeight_ == 0)) textOnly_ = true;
        SkipSubBlocks();
    } else {
        // Other labels, application extensions among them, are skipped without setting gif89_, so
        // a loop count stored there has no effect.
        SkipSubBlocks();
    }
}

bool TGifGraphics::ParseBlocks() {
    // Walks the blocks to the next image. True leaves the reader at the minimum code size byte
    // with the image fields and any local palette loaded; false means the trailer or damage, which
    // abort_ tells apart.
    acceptControl_ = true;
    int zeros = 0;
    for (;;) {
        const std::uint8_t b = reader_->ReadByte();
        if (reader_->IsEof()) {
            Damage(kGifCorrupted);
            break;
        }
        if (b == 0) {
            // Stray zero bytes between blocks are tolerated: 100 in a row pass, the next one is
            // damage. Any other byte starts the count again.
            if (++zeros > kMaxZeroBytes) {
                Damage(kGifCorrupted);
                break;
            }
            continue;
        }
        zeros = 0;
        if (b == ',') {
            imageLeft_ = reader_->ReadWord();
            imageTop_ = reader_->ReadWord();
            imageWidth_ = reader_->ReadWord();
            imageHeight_ = reader_->ReadWord();
            const std::uint8_t packed = reader_->ReadByte();
            interlaced_ = (packed & 0x40) != 0;
            // For example, 0xC2 means an interlaced image with a local table of 3 bits, or 8
            // entries.
            if (packed & 0x80) {
                bitsPerPixel_ = (packed & 7) + 1;
                ReadColourTable(bitsPerPixel_);
            }
            if (reader_->IsEof()) {
                Damage(kGifCorrupted);
                break;
            }
            return true;
        }
        if (b == ';') {
            trailerSeen_ = true;
            break;
        }
        if (b == '!') {
            ReadExtension();
            // An extension cut short by the end of the file has already called Damage, so reading
            // on is pointless.
            if (abort_) break;
            continue;
        }
        Damage(kGifCorrupted);
        break;
    }
    // A proper trailer leaves headerOk_ true even if no image came; only damage clears it.
    headerOk_ = !abort_;
    return false;
}

// ---------------------------------------------------------------------------
// Screen and palette

void TGifGraphics::Fill(TColor colour) {
    TBitmap& b = *target_;
    if (b.Width() == 0 || b.Height() == 0) return;
    if (b.PixelFormat() == pf8bit) {
        // An 8-bit bitmap can only hold indices, so its palette must be set before the fill or the
        // nearest match is taken from the wrong colours.
        const auto index = static_cast<std::uint8_t>(NearestPaletteIndex(b.Palette(), colour));
        for (int y = 0; y < b.Height(); ++y)
            std::memset(b.ScanLine(y), index, static_cast<std::size_t>(b.Width()));
    } else {
        // Rows of a 24-bit bitmap store blue first. Formats other than 8-bit are treated as 3
        // bytes a pixel here.
        const std::uint8_t bgr[3] = {static_cast<std::uint8_t>(GetBValue(colour)),
                                     static_cast<std::uint8_t>(GetGValue(colour)),
                                     static_cast<std::uint8_t>(GetRValue(colour))};
        for (int y = 0; y < b.Height(); ++y) {
            std::uint8_t* row = b.ScanLine(y);
            for (int x = 0; x < b.Width(); ++x) std::memcpy(row + 3 * x, bgr, 3);
        }
    }
}

void TGifGraphics::SetTransparentKey() {
    // Changes palette_ but not backup_, so the key is gone again when ProcessImage restores the
    // palette for the next image.
    if (!transparent_ || transparentIndex_ < 0) return;
    if (mode_ == kGifScan) {
        palette_[transparentIndex_] = {static_cast<std::uint8_t>(GetRValue(BackgroundColour)),
                                       static_cast<std::uint8_t>(GetGValue(BackgroundColour)),
                                       static_cast<std::uint8_t>(GetBValue(BackgroundColour))};
    } else {
        palette_[transparentIndex_] = kTransparentKey;
    }
}

void TGifGraphics::ApplyPaletteToBitmap() {
    // A 24-bit screen needs no palette, since DecodeImage writes the colours themselves.
    if (target_->PixelFormat() == pf8bit) SetBitmapPalette8Bit(*target_, 256, palette_);
}

bool TGifGraphics::FileCanHoldPicture() {
    // A byte holds at most four codes (of 2 bits, the shortest), and a code stands for at most
    // 4096 pixels (the longest string of the table): an image, or a screen much larger than one
    // megapixel, that the rest of the file cannot reach is refused before the screen is made.
    const std::int64_t rest = std::max<std::int64_t>(reader_->GetSize() - reader_->GetPosition(), 0);
    // With 100 bytes left the reach is 1,638,400 pixels: an image of 1000 x 1000 passes, one of
    // 2000 x 1000 does not.
    const std::uint64_t reach = std::uint64_t(rest) * 4 * 4096;
    const std::uint64_t image = std::uint64_t(imageWidth_) * imageHeight_;
    const std::uint64_t screen =
        std::uint64_t(std::max<std::uint32_t>(screenWidth_, std::uint32_t(imageLeft_) + imageWidth_)) *
        std::max<std::uint32_t>(screenHeight_, std::uint32_t(imageTop_) + imageHeight_);
    // The extra 2^20 pixels let a tiny image lie on a larger, mostly empty screen: with 100 bytes
    // left the screen may have 2,686,976 pixels.
    return image <= reach && screen <= reach + (std::uint64_t(1) << 20);
}

bool TGifGraphics::SetupScreen() {
    // The screen is widened to hold the first image. Declared 100 wide with an image 40 wide at
    // left 80, it becomes 120.
    const std::uint32_t atLeastW = std::max<std::uint32_t>(screenWidth_, imageWidth_);
    const std::uint32_t atLeastH = std::max<std::uint32_t>(screenHeight_, imageHeight_);
    const std::uint32_t width = std::max<std::uint32_t>(atLeastW, std::uint32_t(imageLeft_) + imageWidth_);
    const std::uint32_t height = std::max<std::uint32_t>(atLeastH, std::uint32_t(imageTop_) + imageHeight_);
    // Only an image pushed out by its offset counts as growth. An image 200 wide at left 0 on a
    // screen of 100 makes the screen 200 wide, but grew stays false.
    const bool grew = width > atLeastW || height > atLeastH;
    // Refuse before allocating anything: the screen must fit the bitmap cap (and 16 bits).
    if (std::uint64_t(width) * height > kMaxBitmapPixels || width > 0xFFFF || height > 0xFFFF) {
        refused_ = true;
        Damage(kGifTooLarge);
        return false;
    }
    if (!FileCanHoldPicture()) {
        // Refused like a screen above the cap: there is no picture to show of it.
        refused_ = true;
        Damage(kGifCorrupted);
        return false;
    }
    screenWidth_ = static_cast<std::uint16_t>(width);
    screenHeight_ = static_cast<std::uint16_t>(height);

    TColor brush = mode_ == kGifMovie ? clBlack : BackgroundColour;
    if (transparent_) {
        // Must come before ApplyPaletteToBitmap, so that the palette of an 8-bit screen already
        // holds the key colour.
        SetTransparentKey();
        brush = kTransparentBrush;
    }
    if (grew) {
        // The image reaches past the declared screen: fill with colour 0.
        brush = RGB(palette_[0].Red, palette_[0].Green, palette_[0].Blue);
    }
    TBitmap& b = *target_;
    // The order matters: format and palette are set while the bitmap is empty, then it gets its
    // size, and Fill comes last because it needs both the rows and the palette.
    b.SetSize(0, 0);
    b.SetPixelFormat(keepFormat_ ? pf8bit : pf24bit);
    bytesPerPixel_ = keepFormat_ ? 1 : 3;
    ApplyPaletteToBitmap();
    b.SetSize(screenWidth_, screenHeight_);
    Fill(brush);
    // From now on later images draw over this screen, and FinishDecode leaves the picture as it
    // is.
    screenReady_ = true;
    if (ProcBoxSetup) {
        // We have no monitor geometry here; the screen size stands in for it.
        ProcBoxSetup(PaintBox, screenWidth_, screenHeight_, 0, 0, screenWidth_, screenHeight_, *this);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Images

bool TGifGraphics::ProcessImage(bool& firstCall, bool& finished, std::uint16_t& left, std::uint16_t& top,
                                std::uint16_t& width, std::uint16_t& height, std::uint8_t& stepping,
                                std::uint8_t& state) {
    // Draws one image and then reads ahead to the next. finished may be set while the answer is
    // true: that image was the last. The caller passes state back unchanged, as it carries the
    // result of reading ahead to the next call.
    finished = false;
    if (trailerSeen_ || !headerOk_ || !reader_) {
        finished = true;
        return false;
    }
    try {
        // When an image is pending, the previous call has already read its descriptor and local
        // palette; parsing again would run into the pixel data.
        if (state != kGifImagePending) {
            palette_ = backup_;
            if (!ParseBlocks()) {
                finished = true;
                return false;
            }
        }
        state = kGifNoImagePending;
        firstCall = false;

        // Stands apart from the check in SetupScreen, because a scan makes no screen and later
        // images do not go through there.
        if (std::uint64_t(imageWidth_) * imageHeight_ > kMaxBitmapPixels) {
            refused_ = true;
            Damage(kGifTooLarge);
            finished = true;
            return false;
        }
        if (mode_ != kGifScan) {
            // images_ is 1 for the first image, which makes the screen. Later ones keep that
            // screen and only refresh the key colour and the palette.
            if (images_ < 2 || !screenReady_) {
                if (!SetupScreen()) {
                    finished = true;
                    return false;
                }
            } else if (paletteChanged_ || transparent_ || transparentIndex_ != previous_.transparentIndex) {
                SetTransparentKey();
                ApplyPaletteToBitmap();
            }
        }
        paletteChanged_ = false;

        const std::uint8_t minCodeSize = reader_->ReadByte();
        // Size 0 cannot hold a single pixel code; sizes above 8 are not GIF.
        if (imageWidth_ == 0 || imageHeight_ == 0 || minCodeSize == 0 || minCodeSize > 8) {
            if (mode_ != kGifScan) {
                target_->SetSize(1, 1);
            }
            Damage(kGifCorrupted);
            finished = true;
            return false;
        }
        // Disposal 3 puts back what was there before the image, so the area has to be saved before
        // DecodeImage draws over it.
        if (mode_ == kGifMovie && disposal_ == 3)
            SaveAreaUnderImage(imageLeft_, imageTop_, imageWidth_, imageHeight_);

        if (mode_ == kGifScan)
            SkipSubBlocks();
        else
            DecodeImage(minCodeSize);

        // Starts from 1, so after the first image it is 2, and tests for more than 2 mean at least
        // two images.
        ++images_;
        // The values are copied out now because ResetControl and the reading ahead below overwrite
        // them, while disposal and the caller's delay still need them.
        previous_.disposal = disposal_;
        previous_.userInput = userInput_;
        previous_.delay = delay_;
        previous_.transparent = transparent_;
        previous_.transparentIndex = transparentIndex_;
        if (transparentIndex_ >= 0) {
            // The entry as the screen shows it (the key colour once the key was set).
            const RGBTriple c = palette_[transparentIndex_];
            previous_.transparentColour8 = c;
        }
        previous_.left = left = imageLeft_;
        previous_.top = top = imageTop_;
        previous_.width = width = imageWidth_;
        previous_.height = height = imageHeight_;
        // 1 tells DisposePreviousFrame that a movie image was drawn but its disposal is not armed
        // yet.
        stepping = mode_ == kGifMovie ? 1 : 0;
        if (mode_ == kGifMovie && frameCallback_ && !Silent) frameCallback_();
        // After damage in the pixel data the rows already drawn stay on the target, but the call
        // answers false.
        if (abort_) {
            finished = true;
            return false;
        }
        ResetControl();
        // Must come before ParseBlocks, which may load the next image's local table into palette_;
        // restoring later would wipe it out.
        palette_ = backup_;
        if (ParseBlocks())
            state = kGifImagePending;
        else
            finished = true;
        // Damage found while reading ahead also makes this call answer false, although its own
        // image was drawn.
        return !abort_;
    } catch (...) {
        // A damaged frame leaves a 1 x 1 picture and stops the reader; the caller shows it as bad.
        if (target_ && mode_ != kGifScan) {
            target_->SetSize(1, 1);
            target_->SetPixelFormat(pf8bit);
        }
        bitsPerPixel_ = 8;
        abort_ = true;
        finished = true;
        return false;
    }
}

void TGifGraphics::DecodeImage(int minCodeSize) {
    TBitmap& b = *target_;
    // Rows go from the decoder straight into the bitmap through the two lambdas below, so the
    // image needs no buffer of its own.
    const std::uint32_t screenW = static_cast<std::uint32_t>(b.Width());
    const std::uint32_t screenH = static_cast<std::uint32_t>(b.Height());
    const std::uint32_t left = imageLeft_, top = imageTop_, height = imageHeight_;
    const bool interlaced = interlaced_;
    const bool transparent = transparent_ && transparentIndex_ >= 0;
    // The 0 only keeps the cast in range; key is not compared unless transparent is true.
    const std::uint8_t key = static_cast<std::uint8_t>(transparentIndex_ < 0 ? 0 : transparentIndex_);
    const bool eightBit = b.PixelFormat() == pf8bit;
    std::uint8_t lut[256][3];
    for (int i = 0; i < 256; ++i) {
        // Blue first, in the byte order of the 24-bit rows.
        lut[i][0] = palette_[i].Blue;
        lut[i][1] = palette_[i].Green;
        lut[i][2] = palette_[i].Red;
    }

    // The decoder may stop before it reaches the end of the sub-blocks. This flag tells whether
    // the rest must still be skipped, and it is set at the end of the file too.
    bool terminatorRead = false;
    auto reader = [&](std::uint8_t* block) -> int {
        const std::uint8_t length = reader_->ReadByte();
        if (reader_->IsEof() || length == 0) {
            terminatorRead = true;
            return 0;
        }
        reader_->ReadBlock(block, length);
        return length;
    };
    auto sink = [&](std::uint32_t ordinal, const std::uint8_t* indices, std::uint32_t count) {
        // Rows arrive in file order. In an interlaced image 10 rows high the ordinals 0 to 4 land
        // on rows 0, 8, 4, 2 and 6.
        const std::uint32_t y = top + GifInterlacedRow(ordinal, height, interlaced);
        // The first image fixed the screen size, so a later one may lie partly or wholly outside;
        // such pixels are dropped and clipped_ remembers it.
        if (y >= screenH || left >= screenW) {
            clipped_ = true;
            return;
        }
        std::uint32_t n = count;
        if (left + n > screenW) {
            // On a screen 100 wide, 40 pixels at left 80 are cut to 20.
            n = screenW - left;
            clipped_ = true;
        }
        std::uint8_t* row = b.ScanLine(static_cast<int>(y));
        if (eightBit) {
            std::uint8_t* out = row + left;
            if (!transparent) {
                std::memcpy(out, indices, n);
            } else {
                // Pixels of the transparent index are not written, so the earlier picture shows
                // through.
                for (std::uint32_t x = 0; x < n; ++x)
                    if (indices[x] != key) out[x] = indices[x];
            }
        } else {
            std::uint8_t* out = row + 3 * left;
            for (std::uint32_t x = 0; x < n; ++x, out += 3) {
                const std::uint8_t p = indices[x];
                if (transparent && p == key) continue;
                out[0] = lut[p][0];
                out[1] = lut[p][1];
                out[2] = lut[p][2];
            }
        }
    };
    const GifLzwResult result = decoder_.Decode(minCodeSize, imageWidth_, imageHeight_, reader, sink);
    // An image that ended early or had a bad code stops the reader, but an error text set earlier
    // is kept.
    if (result.Damaged()) {
        if (ErrorText.empty()) ErrorText = kGifCorrupted;
        abort_ = true;
    }
    // Leaves the reader behind the terminator, where ParseBlocks expects the next block.
    if (!terminatorRead && !reader_->IsEof()) SkipSubBlocks();
    if (reader_->IsEof() && !trailerSeen_) Damage(kGifCorrupted);
    b.Changed();
}

// ---------------------------------------------------------------------------
// Disposal

void TGifGraphics::DisposePreviousFrame(std::uint16_t left, std::uint16_t top, std::uint16_t width,
                                        std::uint16_t height, std::uint8_t& stepping) {
    // Works in two steps. The first call after an image fixes its delay and sets stepping to 2;
    // the next call, just before a new image, does the erasing and sets it back to 1. Outside
    // movie mode nothing happens unless stepping is already 2.
    if (stepping != 2) {
        if (mode_ != kGifMovie) return;
        // Images less than 2 pixels wide or high never reach step 2, so they are not disposed of.
        if (width < 2 || height < 2 || previous_.disposal == kGifNothingDrawn) return;
        // A frame with no delay that does not wait for the user gets 2 hundredths, or 20 ms, so
        // that it can be seen.
        if (previous_.delay == 0 && !previous_.userInput && images_ >= 1) previous_.delay = 2;
        stepping = 2;
        return;
    }
    // 2 clears the area and 3 puts back the saved pixels; with other values the image stays for
    // the next one to draw over.
    if (previous_.disposal == 2)
        RestoreBackground(left, top, width, height);
    else if (previous_.disposal == 3)
        RestoreSavedArea();
    if (mode_ == kGifMovie) stepping = 1;
}

void TGifGraphics::RestoreBackground(std::uint16_t left, std::uint16_t top, std::uint16_t width,
                                     std::uint16_t height) {
    TBitmap& b = *target_;
    const int screenW = b.Width(), screenH = b.Height();
    const int bpp = b.PixelFormat() == pf8bit ? 1 : 3;
    // Without a transparent index the area is filled with zeros: black in 24-bit, entry 0 in
    // 8-bit.
    std::uint8_t fill[3] = {0, 0, 0};
    if (previous_.transparent && previous_.transparentIndex >= 0) {
        if (bpp == 1) {
            fill[0] = static_cast<std::uint8_t>(previous_.transparentIndex);
        } else {
            fill[0] = previous_.transparentColour8.Blue;
            fill[1] = previous_.transparentColour8.Green;
            fill[2] = previous_.transparentColour8.Red;
        }
    }
    int w = width;
    if (left + w > screenW) {
        w = screenW - left;
        clipped_ = true;
    }
    // An image wholly to the right of the screen gives a negative width, such as -20 for left 120
    // on 100, which memset would take as a huge size.
    if (w <= 0) {
        clipped_ = true;
        return;
    }
    for (int y = top; y < top + height; ++y) {
        if (y >= screenH) {
            clipped_ = true;
            break;
        }
        std::uint8_t* row = b.ScanLine(y) + left * bpp;
        if (bpp == 1) {
            std::memset(row, fill[0], static_cast<std::size_t>(w));
        } else {
            for (int x = 0; x < w; ++x) std::memcpy(row + 3 * x, fill, 3);
        }
    }
    b.Changed();
}

void TGifGraphics::SaveAreaUnderImage(std::uint16_t left, std::uint16_t top, std::uint16_t width,
                                      std::uint16_t height) {
    TBitmap& b = *target_;
    const int screenW = b.Width(), screenH = b.Height();
    const int bpp = b.PixelFormat() == pf8bit ? 1 : 3;
    // An older copy is dropped first, so that a save that fails below cannot bring back the pixels
    // of another frame.
    haveSaved_ = false;
    saved_.clear();
    int w = std::min<int>(width, screenW - left);
    int h = std::min<int>(height, screenH - top);
    if (w < width || h < height) clipped_ = true;
    // Both sizes may be zero or negative when the image starts outside the screen; haveSaved_ then
    // stays false and the restore does nothing.
    if (w <= 0 || h <= 0) return;
    // Only the visible part is kept, row after row without padding: 10 x 4 pixels in 24-bit take
    // 120 bytes.
    saved_.resize(static_cast<std::size_t>(w) * bpp * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(&saved_[static_cast<std::size_t>(y) * w * bpp], b.ScanLine(top + y) + left * bpp,
                    static_cast<std::size_t>(w) * bpp);
    savedLeft_ = left;
    savedTop_ = top;
    savedWidth_ = static_cast<std::uint16_t>(w);
    savedHeight_ = static_cast<std::uint16_t>(h);
    haveSaved_ = true;
}

void TGifGraphics::RestoreSavedArea() {
    if (!haveSaved_) return;
    TBitmap& b = *target_;
    const int bpp = b.PixelFormat() == pf8bit ? 1 : 3;
    // The target may have changed size since the save, so the area is written only if it still
    // fits completely.
    if (savedLeft_ + savedWidth_ <= b.Width() && savedTop_ + savedHeight_ <= b.Height()) {
        const std::size_t w = static_cast<std::size_t>(savedWidth_) * bpp;
        for (int y = 0; y < savedHeight_; ++y)
            std::memcpy(b.ScanLine(savedTop_ + y) + savedLeft_ * bpp,
                        &saved_[static_cast<std::size_t>(y) * w], w);
        b.Changed();
    }
    // A copy is good for one restore, whether or not it was written back.
    haveSaved_ = false;
    saved_.clear();
}

void TGifGraphics::FinishDecode(std::string& damageText) {
    // More than 2 means at least two images, because the count starts at 1.
    animated_ = images_ > 2 || textOnly_;
    // Only clipping is reported here, and only when not Silent; damage to the file stays in
    // ErrorText.
    damageText = clipped_ && !Silent ? kGifClippedText : "";
    if (reader_) reader_->Close();
    // Without a reader later ProcessImage calls finish at once. Calling this again is allowed,
    // since the pointer is tested above.
    reader_.reset();
    saved_.clear();
    haveSaved_ = false;
    // No screen was made, as with a bad header or a refused picture, so the target gets a black
    // 640 x 480 one in its place.
    if (!screenReady_ && target_ && mode_ != kGifScan) {
        target_->SetPixelFormat(pf24bit);
        target_->SetSize(640, 480);
        Fill(clBlack);
    }
}

// ---------------------------------------------------------------------------
// Writer

int TGifGraphics::TableBitsFor(int colourCount) {
    // Finds the smallest table that holds the colours: 2 give 1 bit, 3 give 2, 17 give 5. Counts
    // above 256 stop at 8 bits and counts below 2 still get 1.
    int b = 1;
    while (b < 8 && (1 << b) < colourCount) ++b;
    return b;
}

// Writes a single still image: header, colour table and image descriptor in one piece, then the
// compressed rows as sub-blocks. An empty bitmap, or one too large for 16-bit sizes, writes
// nothing and raises nothing.
void TGifGraphics::WriteGif(TStream& stream, const TBitmap& bitmap) {
    PaletteTable palette{};
    PaletteToRGBTriples(bitmap.Palette(), palette, 256);
    const int width = bitmap.Width(), height = bitmap.Height();
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) return;
    int sourceBits = 8;
    switch (bitmap.PixelFormat()) {
        case pf1bit:
            sourceBits = 1;
            break;
        case pf4bit:
            sourceBits = 4;
            break;
        case pf8bit:
            sourceBits = 8;
            break;
        default:
            // Only palette formats can be saved, and this is raised before the first byte is
            // written.
            throw EInvalidGraphic("Cannot save a GIF File");
    }
    const int b = TableBitsFor(ColourCount);
    bool failed = false;
    auto put = [&](const void* data, int count) {
        // Once a write has come up short nothing more is sent; the exception is raised at the end
        // of the method.
        if (failed) return false;
        if (stream.Write(data, count) != count) failed = true;
        return !failed;
    };
    std::vector<std::uint8_t> head;
    auto word = [&](int v) {
        // GIF words are stored low byte first: 300 goes out as 0x2C 0x01.
        head.push_back(static_cast<std::uint8_t>(v & 0xFF));
        head.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    };
    head.insert(head.end(), {'G', 'I', 'F', '8', '7', 'a'});
    word(width);
    word(height);
    // The top bit announces the colour table, and b - 1 is stored both as colour depth and as
    // table size: 4 bits give 0xB3.
    head.push_back(static_cast<std::uint8_t>(0x80 | ((b - 1) << 4) | (b - 1)));
    head.push_back(0);
    head.push_back(0);
    for (int i = 0; i < (1 << b); ++i) {
        head.push_back(palette[i].Red);
        head.push_back(palette[i].Green);
        head.push_back(palette[i].Blue);
    }
    head.push_back(0x2C);
    word(0);
    word(0);
    word(width);
    word(height);
    // b - 1 is at most 7, so the bits for a local table and for interlacing stay clear.
    head.push_back(static_cast<std::uint8_t>(b - 1));
    // GIF has no code size of 1, so two-colour pictures are packed with 2 while their table keeps
    // 2 entries.
    const int minCodeSize = b == 1 ? 2 : b;
    head.push_back(static_cast<std::uint8_t>(minCodeSize));
    if (put(head.data(), static_cast<int>(head.size()))) {
        GifLzwEncoder encoder;
        encoder.Begin(minCodeSize, [&](const std::uint8_t* bytes, int count) {
            // Each sub-block is preceded by its length, which fits one byte because the encoder
            // hands over at most 255. A false answer stops the encoder.
            const std::uint8_t length = static_cast<std::uint8_t>(count);
            return put(&length, 1) && put(bytes, count);
        });
        std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
        // A power of two, so the mask below keeps the low bits: with 16 colours, index 20 becomes
        // 4.
        const int limit = 1 << b;
        for (int y = 0; y < height && !failed; ++y) {
            ConvertPixelRow(bitmap.ScanLine(y), row.data(), sourceBits, 8, static_cast<std::uint16_t>(width),
                            palette);
            // Indices beyond the table would make an invalid file; the caller reduces such
            // pictures first, this only keeps the stream valid whatever comes.
            for (auto& p : row)
                if (p >= limit) p = static_cast<std::uint8_t>(p & (limit - 1));
            encoder.Add(row.data(), row.size());
        }
        if (!failed) encoder.Finish();
        // The encoder leaves out the block terminator, so it is written here, followed by the
        // trailer that ends the file.
        const std::uint8_t tail[2] = {0x00, 0x3B};
        put(tail, 2);
    }
    if (failed) throw EWriteError("Stream write error");
}

}  // namespace formats
