// raw_image.cpp — the camera RAW picture class.
#include "formats/raw/raw_image.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "formats/exif/exif_orientation.h"
#include "formats/exif/exif_reader.h"
#include "formats/exif/exif_writer.h"
#include "formats/extended/small_format_graphics.h"
#include "formats/extended/tiff_graphic.h"
#include "formats/jpeg/jpeg_image.h"
#include "formats/loader/picture_loader.h"
#include "formats/raw/raw_callbacks.h"
#include "formats/raw/raw_library.h"
#include "platform/vcl/base/unique_fd.h"
#include "platform/vcl/graphics/canvas.h"

namespace formats {

// Represents a camera RAW picture whose pixels are decoded late. A load queries the library for
// sizes and camera facts, builds an EXIF block and keeps the RAW data open in data_. Drawing,
// assigning to a bitmap or, in preview mode, asking for the size then leads to DecodeRawFile,
// which fills bitmap_ from the embedded preview or a full decode and closes the RAW data. From
// then on bitmap_ answers for the picture, so modes and colour settings have to be set before the
// first decode: an existing bitmap is handed back as it is.
TOLVARO_DEFINE_GRAPHIC_CLASS(TRAWImage, TGraphic)

namespace {

// The library reads this much behind the camera's EXIF data, for directories that lie after it.
constexpr std::int64_t kExifReadBehind = 65536;
// No camera's EXIF data comes near this; a larger size is taken as this much.
constexpr std::int64_t kMaxExifSource = 64 << 20;

// The preview extraction's output name; the library writes through the output handle.
constexpr const char* kPreviewOutputName = "c:\\temp\\thumb.tmp";

// A stream over a duplicate of another stream's file descriptor, closed with the stream.
class OwnedHandleStream : public THandleStream {
public:
    // The base is built before the member, so fd.Get() is read while fd still holds the
    // descriptor; the move into owned_ comes after it.
    explicit OwnedHandleStream(UniqueFd fd) : THandleStream(fd.Get()), owned_(std::move(fd)) {}

private:
    UniqueFd owned_;
};

// The picture's own copy of a stream it is handed: the same open file for a file stream,
// the bytes in memory otherwise.
std::unique_ptr<TStream> TakeOverStream(TStream& stream) {
    // A duplicated descriptor shares its file offset with the original, so reads through the copy
    // also move the caller's position. If dup fails, the code falls through to the copy in memory.
    if (auto* h = dynamic_cast<THandleStream*>(&stream)) {
        UniqueFd fd(::dup(h->Handle()));
        if (fd.Valid()) return std::make_unique<OwnedHandleStream>(std::move(fd));
    }
    auto memory = std::make_unique<TMemoryStream>();
    // The memory copy starts at the beginning of the stream, wherever the caller had left its
    // position.
    stream.SetPosition(0);
    memory->LoadFromStream(stream);
    return memory;
}

// The file-access table over the RAW data (input) and a fresh in-memory file (output).
struct AccessTables {
    // access points at input and output inside this same object, so the tables must stay where
    // they were built for as long as the library uses them. The output file goes with them, so a
    // preview has to be read before they end.
    TRawFileAccess access{};
    TRawFileHandle input, output;
    std::unique_ptr<TFastFile> outputFile;

    explicit AccessTables(TFastFile* data) {
        std::int32_t error = 0;
        outputFile = std::make_unique<TFastFile>("", kFastFileReadWrite, error);
        InitRawFileAccess(access);
        InitRawFileHandle(input);
        InitRawFileHandle(output);
        input.File = data;
        output.File = outputFile.get();
        // Without RAW data, as after Assign from a bitmap, the table has no input; code that uses
        // access.Input tests it for null first.
        access.Input = data ? &input : nullptr;
        access.Output = &output;
        Rewind();
    }
    void Rewind() {
        if (input.File) input.File->SeekTo(0);
        output.File->SeekTo(0);
    }
};

// An absent block gives empty bytes, so callers can pass the result on without a check of their
// own.
ExifBytes BlockBytes(const TExifBlock& block) {
    return block.Present ? ExifBytes(block.Data.data(), block.Data.size()) : ExifBytes();
}

}  // namespace

// ---------------------------------------------------------------------------

TRAWImage::TRAWImage() : data_(std::make_shared<TRAWData>()) {}

TRAWImage::~TRAWImage() = default;

// Puts back the state that belongs to one picture. The -1 in rawWidth_ and rawHeight_ means not
// known, a zero tick means the progress clock has not started, and lastPercent_ of -1 differs from
// every percent a report can carry, so the first one is not taken for a repeat. data_ and exif_
// are left to the callers, which replace them.
void TRAWImage::ResetForLoad() {
    bitmap_.reset();
    decoded_ = false;
    fromPreview_ = false;
    width_ = height_ = 0;
    rawWidth_ = rawHeight_ = -1;
    lastProgressTick_ = 0;
    lastPercent_ = -1;
}

void TRAWImage::LoadFromFile(const std::string& fileName) {
    ResetForLoad();
    fileName_ = fileName;
    data_ = std::make_shared<TRAWData>();
    std::int32_t error = 0;
    data_->File = std::make_unique<TFastFile>(fileName, kFastFileRead | kFastFileShareDenyWrite, error);

    TRawQuery query;
    // The library is asked twice. Selector 0 gives the size kept in rawWidth_ and rawHeight_,
    // which stay -1 if this query fails; the later call with previewSelector_ gives the size the
    // picture reports.
    if (CallRawInfo(nullptr, fileName, 0, query) == 0) {
        rawWidth_ = query.Width;
        rawHeight_ = query.Height;
    }
    // Taken from the first query, before the second call reuses the same object.
    previewTurn_ = query.Info.PreviewTurn == 1;
    const std::int32_t result = CallRawInfo(nullptr, fileName, previewSelector_, query);
    make_ = query.Make, model_ = query.Model, dateTaken_ = query.DateTaken;
    ReadExifFromRaw(fileName, nullptr, query.Info, query.Exif);
    // The throw waits until the camera texts and the EXIF block are filled in, so these are there
    // even for a file the library rejects; width_ and height_ then stay 0.
    if (result != 0) throw EInvalidGraphicOperation("Invalid RAW file format");
    decodeMake_ = make_, decodeModel_ = model_;
    width_ = query.Width, height_ = query.Height;
}

void TRAWImage::LoadFromStream(TStream& stream) {
    ResetForLoad();
    data_ = std::make_shared<TRAWData>();
    if (fileName_.empty()) fileName_ = RawPictureFileName;
    std::int32_t error = 0;
    // Opened without a name because the bytes come from the stream attached next, which data_
    // keeps for the later decode.
    data_->File = std::make_unique<TFastFile>("", kFastFileRead, error);
    data_->File->AttachStream(TakeOverStream(stream));

    std::int32_t result;
    TRawQuery query;
    {
        AccessTables tables(data_->File.get());
        if (CallRawInfo(&tables.access, fileName_, 0, query) == 0) {
            rawWidth_ = query.Width;
            rawHeight_ = query.Height;
        }
        previewTurn_ = query.Info.PreviewTurn == 1;
        // The first query moved the file positions, and the second has to start from the beginning
        // of both files again.
        tables.Rewind();
        result = CallRawInfo(&tables.access, fileName_, previewSelector_, query);
        make_ = query.Make, model_ = query.Model, dateTaken_ = query.DateTaken;
    }
    ReadExifFromRaw(fileName_, data_->File.get(), query.Info, query.Exif);
    if (result == 0) {
        decodeMake_ = make_, decodeModel_ = model_;
        width_ = query.Width, height_ = query.Height;
    }
    paletteModified_ = true;
    Changed();
    // Thrown last, after the change notice, so listeners already see the emptied state of a
    // picture that failed to load.
    if (result != 0) throw EInvalidGraphicOperation("Invalid RAW file format!");
}

// Builds the picture's EXIF block from the camera's own data when it can be read, and from the
// library's values in any case. With `open` null it opens the file by name for itself; otherwise
// it borrows the open one and rewinds it afterwards. A file that cannot be opened just means no
// source.
void TRAWImage::ReadExifFromRaw(const std::string& fileName, TFastFile* open, const TRawInfo& info,
                                const TRawExifLocation& location) {
    ExifBlockFree(exif_);
    swapsWidthHeight_ = false;
    orientation_ = 0;

    // The camera's block and what follows it, as far as the file goes.
    std::vector<std::uint8_t> source;
    if (location.Size > 0) {
        std::unique_ptr<TFastFile> own;
        TFastFile* file = open;
        if (!file) {
            std::int32_t error = 0;
            own = std::make_unique<TFastFile>(fileName, kFastFileRead | kFastFileShareDenyWrite, error);
            file = error == 0 ? own.get() : nullptr;
        }
        if (file) {
            source = ReadRawExifSource(*file, location);
            if (open) open->SeekTo(0);
        }
    }

    RawExifValues camera;
    camera.Make = make_;
    camera.Model = model_;
    camera.DateTime = dateTaken_;
    camera.IsoSpeed = info.IsoSpeed;
    camera.ExposureTime = info.ExposureTime;
    camera.FNumber = info.Aperture;
    camera.FocalLength = info.FocalLength;
    // ReadRawExifSource puts 6 header bytes in front of what it read, so a size of exactly 6 means
    // nothing was read. The block is then built from the camera values alone, with -1 for the TIFF
    // offset.
    const bool hasSource = source.size() > 6;
    exif_.Data = BuildRawExifBlock(hasSource ? ExifBytes(source) : ExifBytes(),
                                   hasSource ? kExifTiffOffset : -1, camera);
    exif_.Size = static_cast<std::int32_t>(exif_.Data.size());
    exif_.Present = true;

    ExifTagValues orientation;
    if (ReadExifTag(BlockBytes(exif_), kExifTiffOffset, 274, orientation) && orientation.Kind == 1) {
        const auto v = static_cast<std::int32_t>(orientation.FirstValue);
        // Values 5 to 8 are the EXIF orientations that include a quarter turn: 6 sets the flag, 3
        // (a half turn) does not. This has to be read before orientation_ is set to 1 below, as
        // the flag keeps what the camera recorded.
        swapsWidthHeight_ = v >= 5 && v <= 8;
    }
    // The library delivers the picture upright already.
    orientation_ = 1;
}

void TRAWImage::SaveToStream(TStream&) {
    throw EInvalidGraphicOperation("Cannot save a RAW image");
}

void TRAWImage::ReadData(TStream& stream) {
    std::int32_t length = 0;
    stream.ReadBuffer(&length, sizeof length);
    const std::int64_t left = stream.Size() - stream.Position();
    // The length prefix is checked against what is left before anything is copied: a prefix of
    // 5000 with 1200 bytes remaining throws here instead of starting a copy that cannot be filled.
    if (length < 0 || length > left) throw EReadError("Stream read error");
    TMemoryStream bytes;
    bytes.CopyFrom(stream, length);
    bytes.SetPosition(0);
    LoadFromStream(bytes);
}

void TRAWImage::LoadFromClipboardFormat(TClipboardFormat format, const TBitmap& data,
                                        const TPalette& palette) {
    // Without a bitmap yet the clipboard's picture becomes the picture.
    if (!bitmap_) bitmap_ = std::make_unique<TBitmap>();
    bitmap_->LoadFromClipboardFormat(format, data, palette);
    decoded_ = true;
}

// ---- size, palette, identity ----

bool TRAWImage::Empty() const {
    // Data that is loaded but not yet decoded counts as a picture. The file object stays in data_
    // after DecodeRawFile closes it, so this still answers false then.
    if (data_ && data_->File) return false;
    return !bitmap_ || bitmap_->Empty();
}

// Outside preview mode the size comes from the header query and costs no decode. A preview's size
// is known only once it has been read, so in preview mode this call can run the whole decode, with
// its progress reports and exceptions; a cancelled one gives 0. Height works the same way.
int TRAWImage::Width() const {
    if (bitmap_) return bitmap_->Width();
    if (!data_ || !data_->File) return 0;
    if (previewMode_) {
        auto* self = const_cast<TRAWImage*>(this);
        self->EnsureDecoded();
        return bitmap_ ? bitmap_->Width() : 0;
    }
    return width_;
}

int TRAWImage::Height() const {
    if (bitmap_) return bitmap_->Height();
    if (!data_ || !data_->File) return 0;
    if (previewMode_) {
        auto* self = const_cast<TRAWImage*>(this);
        self->EnsureDecoded();
        return bitmap_ ? bitmap_->Height() : 0;
    }
    return height_;
}

void TRAWImage::SetWidth(int) {
    throw EInvalidGraphicOperation("Cannot change the size of a RAW image");
}

void TRAWImage::SetHeight(int) {
    throw EInvalidGraphicOperation("Cannot change the size of a RAW image");
}

TPalette TRAWImage::Palette() const {
    if (bitmap_) return bitmap_->Palette();
    // Screens here are true colour, so no halftone palette is ever needed.
    return palette_;
}

void TRAWImage::SetPalette(const TPalette& palette) {
    palette_ = palette;
    if (bitmap_ && bitmap_->Palette() != palette) {
        paletteModified_ = true;
        Changed();
    }
}

bool TRAWImage::Equals(const TGraphic* other) const {
    const auto* raw = dynamic_cast<const TRAWImage*>(other);
    // Compares the identity of the shared data, not pixels: a picture equals the one it was
    // assigned from, while two separate loads of one file differ.
    return raw && raw->data_ == data_;
}

void TRAWImage::Assign(const TGraphic* source) {
    if (source == this) return;
    if (const auto* raw = dynamic_cast<const TRAWImage*>(source)) {
        // The RAW data is shared between the two pictures, but the bitmap is copied, so each can
        // change its own pixels.
        data_ = raw->data_;
        bitmap_.reset();
        if (raw->bitmap_) {
            bitmap_ = std::make_unique<TBitmap>();
            bitmap_->Assign(raw->bitmap_.get());
        }
        ExifBlockCopy(raw->exif_, exif_);
        make_ = raw->make_, model_ = raw->model_, dateTaken_ = raw->dateTaken_;
        decodeMake_ = raw->decodeMake_, decodeModel_ = raw->decodeModel_;
        decodeNumbers_ = raw->decodeNumbers_;
        swapsWidthHeight_ = raw->swapsWidthHeight_, orientation_ = raw->orientation_;
        fromPreview_ = raw->fromPreview_, decoded_ = raw->decoded_;
        settings_ = raw->settings_;
        previewMode_ = raw->previewMode_, previewSelector_ = raw->previewSelector_;
        previewTurn_ = raw->previewTurn_, rotation_ = raw->rotation_;
        fileName_ = raw->fileName_;
        width_ = raw->width_, height_ = raw->height_;
        noCameraMultipliers_ = raw->noCameraMultipliers_;
        rawWidth_ = raw->rawWidth_, rawHeight_ = raw->rawHeight_;
        Changed();
        return;
    }
    if (const auto* bitmap = dynamic_cast<const TBitmap*>(source)) {
        // Fresh data without a file cuts the tie to any earlier RAW picture; Empty, Width and
        // Height then go by the bitmap alone.
        data_ = std::make_shared<TRAWData>();
        bitmap_ = std::make_unique<TBitmap>();
        bitmap_->Assign(bitmap);
        decoded_ = true;
        Changed();
        return;
    }
    TGraphic::Assign(source);
}

void TRAWImage::AssignTo(TGraphic& dest) const {
    if (auto* bitmap = dynamic_cast<TBitmap*>(&dest)) {
        // Decoding changes this object even though the method is const. After a cancelled decode
        // there is no bitmap, and the destination keeps what it had.
        TBitmap* decoded = const_cast<TRAWImage*>(this)->DecodeRawFile();
        if (decoded) bitmap->Assign(decoded);
        return;
    }
    TGraphic::AssignTo(dest);
}

void TRAWImage::Draw(TCanvas& canvas, const TRect& rect) {
    if (TBitmap* bitmap = DecodeRawFile()) canvas.StretchDraw(rect, bitmap);
}

// ---- modes and settings ----

void TRAWImage::SetPreviewMode(bool preview) {
    if (preview == previewMode_) return;
    previewMode_ = preview;
    // Selector 1 asks for the preview, 2 for the reduced picture and 0 for the full one. A bitmap
    // that is already there is kept, so the change shows only in a decode made after the next
    // load.
    previewSelector_ = preview ? 1 : reduced_ ? 2 : 0;
    Changed();
}

void TRAWImage::SetDecodeQuality(bool reduced, std::int32_t interpolation) {
    reduced_ = reduced;
    interpolation_ = interpolation;
    // Preview mode keeps its selector 1, but the choice is remembered: after reduced = true here,
    // SetPreviewMode(false) picks 2.
    if (!previewMode_) previewSelector_ = reduced ? 2 : 0;
}

bool TRAWImage::SwapsWidthHeight() const {
    // Goes by orientation_, which a load sets to 1, and not by the camera's value; that one lives
    // on in swapsWidthHeight_ for ApplyExifOrientation.
    return orientation_ >= 5 && orientation_ <= 8;
}

bool TRAWImage::ApplyExifOrientation() {
    // The decode is passed as a callback, so it runs only when the helper asks for the bitmap. The
    // callback returns null after a cancelled decode.
    return ApplyOrientationToBitmap(&exif_, orientation_, swapsWidthHeight_, [this]() -> TBitmap* {
        EnsureDecoded();
        return bitmap_.get();
    });
}

TRawConversionSettings RawConversionOf(const TRawColorSettings& s) {
    TRawConversionSettings c;  // the defaults: automatic balance only
    // With custom settings off, every other field of s is ignored, whatever it holds.
    if (!s.UseCustom) return c;
    c.Gamma = s.GammaValue;
    c.Brightness = s.BrightValue;
    c.BrightnessAdder = s.BrightAddedValue;
    c.Contrast = s.ContrastValue;
    c.ScaleR = s.ScaleR, c.ScaleG = s.ScaleG, c.ScaleB = s.ScaleB, c.ScaleG2 = s.ScaleG2;
    c.ColorSpace = s.RGB_ColorSpace;
    c.NoiseReduction = s.NR;
    c.Highlights = s.Highlights;
    c.NoAutoBrightness = s.NoAutoBrightness != 0;
    c.BlackPoint = s.SetBlackPoint ? s.BlackPoint : -1;
    // ColorBalance 0 turns on the camera's balance, 1 the automatic one, and 3 the automatic one
    // together with the user's multipliers. Any other value, such as 2, leaves all three off.
    c.CameraBalance = s.ColorBalance == 0;
    c.AutoBalance = s.ColorBalance == 1 || s.ColorBalance == 3;
    c.UseMultipliers = s.ColorBalance == 3;
    return c;
}

void ApplyRawColorSettings(TRAWImage& picture, const TRawColorSettings& s) {
    picture.settings_ = RawConversionOf(s);
}

// Translates settings_ and the current mode into the library's record. Contrast and the brightness
// adder have no place in it; they reach the tone curve through RawCurveParameters, which
// DecodeRawFile and RunDevelopHook set.
TRawDecodeSettings TRAWImage::PrepareDecodeSettings() const {
    TRawDecodeSettings d;
    InitRawDecodeSettings(d);
    const TRawConversionSettings& c = settings_;
    d.Gamma = c.Gamma;
    d.Brightness = c.Brightness;
    d.BlackPoint = c.BlackPoint;
    d.Multipliers[0] = c.ScaleR, d.Multipliers[1] = c.ScaleG, d.Multipliers[2] = c.ScaleB,
    d.Multipliers[3] = c.ScaleG2;
    d.UseMultipliers = c.UseMultipliers ? 1 : 0;
    d.PreviewSelector = static_cast<std::uint8_t>(previewSelector_);
    // In preview mode the quality stays as InitRawDecodeSettings left it.
    if (!previewMode_) d.Quality = interpolation_;
    d.CameraBalance = c.CameraBalance ? 1 : 0;
    d.AutoBalance = c.AutoBalance ? 1 : 0;
    // Clamped before the narrowing to one byte: 300 becomes 255, where a bare cast would wrap it
    // to 44.
    d.OutputColorSpace = static_cast<std::uint8_t>(std::clamp(c.ColorSpace, 0, 255));
    d.Highlights = c.Highlights;
    d.NoAutoBrightness = c.NoAutoBrightness ? 1 : 0;
    d.NoiseReduction = c.NoiseReduction;
    return d;
}

// Lets the hook adjust the tone values in the middle of a decode. Returns 1 when `settings` was
// rebuilt, and 0 when there is no hook or it declined, with `settings` left alone.
std::int32_t TRAWImage::RunDevelopHook(const float* camera, TRawDecodeSettings& settings) {
    // True when none of the four multipliers is above zero. It is recorded before the hook test,
    // so it is known without a hook too.
    noCameraMultipliers_ = !(camera[0] > 0 || camera[1] > 0 || camera[2] > 0 || camera[3] > 0);
    if (!developHook_) return 0;
    // The hook works on local copies, so values it changed before declining never reach settings_.
    float brightness = settings_.Brightness, adder = settings_.BrightnessAdder;
    float contrast = settings_.Contrast, gamma = settings_.Gamma;
    // The hook may clear itself (a window that ends its run), so it runs from a copy.
    const TRawDevelopHook hook = developHook_;
    if (!hook(*this, camera, brightness, adder, contrast, gamma)) return 0;
    settings_.Brightness = brightness, settings_.BrightnessAdder = adder;
    settings_.Contrast = contrast, settings_.Gamma = gamma;
    // The curve in use is replaced as well, since the library's record does not carry all four
    // values. The RawCurveScope in DecodeRawFile puts the earlier program-wide values back when
    // the decode ends.
    RawCurveParameters() = {settings_.Gamma, settings_.Contrast, settings_.BrightnessAdder};
    settings = PrepareDecodeSettings();
    return 1;
}

// ---- progress ----

void TRAWImage::ReportLibraryProgress(std::int32_t stage, std::uint8_t percent, const std::string& message,
                                      std::uint32_t tick) {
    if (percent == lastPercent_) return;
    // The percent is stored even if the time test below drops the report, so the same percent is
    // not tried again; the next report needs a new value.
    lastPercent_ = percent;
    // At least 100 ticks must lie between reports. The unsigned subtraction stays right when the
    // counter wraps: from 0xFFFFFFF0 to 0x00000060 gives 112, and the report passes.
    if (tick - lastProgressTick_ < 100) return;
    const std::uint32_t previous = lastProgressTick_;
    lastProgressTick_ = tick;
    if (previous == 0) return;  // the first report only starts the clock
    // Library stages other than 0 and 2 count as running.
    const TProgressStage s = stage == 0 ? psStarting : stage == 2 ? psEnding : psRunning;
    const int w = bitmap_ ? bitmap_->Width() : width_;
    const int h = bitmap_ ? bitmap_->Height() : height_;
    Progress(s, percent, h >= 4, Rect(0, 0, w, h), message);
}

// ---- decoding ----

void TRAWImage::EnsureDecoded() {
    if (decoded_) return;
    DecodeRawFile();
    // A cancelled decode leaves no bitmap, so decoded_ stays false and the next call tries again.
    decoded_ = bitmap_ != nullptr;
    Changed();
}

void TRAWImage::QueryDecodeInfo(TRawFileAccess& access, const std::string& name) {
    TRawQuery query;
    // Asked again at decode time because the mode may have changed since the load, and with it the
    // size. If the query fails, the sizes and names from the load stay in use.
    if (CallRawInfo(&access, name, previewSelector_, query) == 0) {
        decodeMake_ = query.Make, decodeModel_ = query.Model;
        decodeNumbers_ = query.Info;
        width_ = query.Width, height_ = query.Height;
        make_ = query.Make, model_ = query.Model, dateTaken_ = query.DateTaken;
    }
    rotation_ = query.Info.Rotation;
    decodePreviewTurn_ = query.Info.PreviewTurn == 1;
    // The query has moved both files; the preview extraction or full decode that follows starts
    // from their beginning.
    if (access.Input) access.Input->File->SeekTo(0);
    access.Output->File->SeekTo(0);
    fromPreview_ = false;
}

void TRAWImage::FullDecode(TRawFileAccess& access, const std::string& name, TRawDecodeSettings& settings) {
    if (access.Input) access.Input->File->SetRawPosition(0);
    // Multiplied in 64 bits, because 70,000 x 70,000 is 4.9 billion and would wrap in 32.
    // Returning here leaves the bitmap at size 0, which DecodeRawFile turns into an exception.
    if (width_ <= 0 || height_ <= 0 || std::uint64_t(width_) * std::uint64_t(height_) > kMaxRawPicturePixels)
        return;
    bitmap_->SetPixelFormat(pf24bit);
    bitmap_->SetSize(width_, height_);
    // One entry per row of this picture, however tall it is.
    std::vector<std::uint8_t*> rows(static_cast<std::size_t>(height_));
    // The library writes straight into these rows. The pointers are taken after SetSize and hold
    // only as long as the bitmap is not resized during the decode.
    for (int y = 0; y < height_; ++y) rows[static_cast<std::size_t>(y)] = bitmap_->ScanLine(y);
    TRawImageSink sink;
    InitRawImageSink(sink, this);
    std::int32_t w = width_, h = height_;
    TRawQuery query;
    const std::int32_t result =
        CallFromRawToPSD(&access, &sink, name, "", settings, rows.data(), w, h, query);
    // -1 means the user cancelled. It becomes an EAbort so that DecodeRawFile can tell it from a
    // failure, which is marked by the empty bitmap below.
    if (result == -1) throw EAbort("");
    // Empty texts do not overwrite what the earlier query found.
    if (!query.Make.empty()) make_ = query.Make;
    if (!query.Model.empty()) model_ = query.Model;
    if (!query.DateTaken.empty()) dateTaken_ = query.DateTaken;
    // A decode the library gave up on (a damaged or cut file) is no picture.
    if (result != 0) bitmap_->SetSize(0, 0);
}

void TRAWImage::TurnByRotation() {
    TurnBitmapByRotation(*bitmap_, rotation_);
}

void TRAWImage::LoadPreview(int kind, TFastFile& output) {
    // Whatever the library's writes left in the file's buffer must reach the stream before it is
    // read directly.
    output.Flush();
    TStream* stream = output.Stream();
    if (!stream) return;
    stream->SetPosition(0);
    std::unique_ptr<TGraphic> preview;
    bool turn = false;
    if (kind == 1) {
        auto jpeg = std::make_unique<TJPEGImage>();
        // Loaded at full size first, because the scale is chosen from the full width: a preview
        // 6000 pixels wide gets jsEighth.
        jpeg->SetScale(jsFullSize);
        jpeg->LoadFromStream(*stream);
        jpeg->SetScale(RawPreviewJpegScale(jpeg->Width()));
        const std::int32_t o = jpeg->Orientation();
        turn = o >= 5 && o <= 8;
        preview = std::move(jpeg);
    } else if (kind == 2) {
        auto ppm = std::make_unique<TPPMGraphic>();
        ppm->LoadFromStream(*stream);
        // A PPM preview is turned on the library's word, a JPEG by its own orientation; a TIFF is
        // left as it is.
        turn = decodePreviewTurn_;
        preview = std::move(ppm);
    } else {
        auto tiff = std::make_unique<TTIFFGraphic>();
        tiff->LoadFromStream(*stream);
        preview = std::move(tiff);
    }
    fromPreview_ = true;
    width_ = preview->Width(), height_ = preview->Height();
    if (width_ <= 0 || height_ <= 0 || std::uint64_t(width_) * std::uint64_t(height_) > kMaxRawPicturePixels)
        return;
    bitmap_->SetPixelFormat(pf24bit);
    bitmap_->SetSize(width_, height_);
    bitmap_->Canvas().Draw(0, 0, preview.get());
    // `turn` only decides whether to turn; the angle is the library's rotation_.
    if (turn) TurnByRotation();
}

// Returns the decoded bitmap, decoding on the first call. It gives null when the user cancels and
// throws when the result has no pixels. The picture keeps ownership of the bitmap.
TBitmap* TRAWImage::DecodeRawFile() {
    if (bitmap_) return bitmap_.get();
    // Created before the first progress report, so a handler that asks for the size or draws the
    // picture gets this unfinished bitmap instead of starting a second decode inside the first.
    bitmap_ = std::make_unique<TBitmap>();
    const std::string name = fileName_.empty() ? RawPictureFileName : fileName_;
    bitmap_->SetPixelFormat(pf24bit);
    try {
        Progress(psStarting, 0, false, TRect(), "");
    } catch (const EAbort&) {
        bitmap_.reset();
        return nullptr;
    }
    palette_.clear();

    TRawDecodeSettings settings = PrepareDecodeSettings();
    bool cancelled = false, failed = false;
    {
        // Holds the program-wide curve parameters for this decode. They are put back at the end of
        // the block, on every way out and before the final progress report.
        RawCurveScope curve({settings_.Gamma, settings_.Contrast, settings_.BrightnessAdder});
        paletteModified_ = false;
        AccessTables tables(data_ ? data_->File.get() : nullptr);
        try {
            QueryDecodeInfo(tables.access, name);
            if (previewMode_) {
                std::int32_t kind = 0;
                const std::int32_t r = ExtractRawPreview(this, tables.access, name, kPreviewOutputName, kind);
                if (r == -1) throw EAbort("");
                tables.output.File->SetRawPosition(0);
                // Kinds 1 to 3 are the formats LoadPreview reads: JPEG, PPM and TIFF. With any
                // other kind there is no usable preview, and the full picture is decoded instead.
                if (kind >= 1 && kind <= 3) {
                    try {
                        LoadPreview(kind, *tables.output.File);
                    } catch (const EAbort&) {
                        // Passed on separately, so that a cancel is not mistaken for an unreadable
                        // preview by the handler below.
                        throw;
                    } catch (const std::exception&) {
                        // A preview that cannot be read leaves the picture empty.
                        bitmap_->SetSize(0, 0);
                    }
                } else {
                    FullDecode(tables.access, name, settings);
                }
            } else {
                FullDecode(tables.access, name, settings);
            }
            // The RAW data is not needed any more (an attached stream goes with it).
            if (data_ && data_->File) data_->File->Close();
            paletteModified_ = true;
            Changed();
        } catch (const EAbort&) {
            cancelled = true;
        } catch (const std::exception&) {
            failed = true;
        }
    }
    Progress(psEnding, cancelled || failed ? 0 : 100, paletteModified_, TRect(), "");
    if (paletteModified_) Changed();
    if (cancelled) {
        // Nothing is kept of a cancelled decode, so that it can be asked for again.
        bitmap_.reset();
        return nullptr;
    }
    // The empty bitmap marks the failures met above: a size out of range, a preview that cannot be
    // read or a decode the library gave up on.
    if (bitmap_->Width() == 0 || bitmap_->Height() == 0)
        throw Exception("RAW image failed to load. Not enough GDI resources!");
    return bitmap_.get();
}

// ---- EXIF questions ----

std::int32_t TRAWImage::GetExifBlockSize() const {
    return exif_.Present ? exif_.Size : -1;
}

// The pointer leads into exif_ itself, so it is good only until the block is replaced, as by the
// next load or Assign.
const std::uint8_t* TRAWImage::GetExifBlock() const {
    return exif_.Present ? exif_.Data.data() : nullptr;
}

void TRAWImage::MakeText(std::string& label, std::string& value) const {
    label.clear(), value.clear();
    if (exif_.Present) ExifGetMake(BlockBytes(exif_), kExifTiffOffset, label, value);
    // The EXIF text comes first. When it is missing or blank, the library's own value takes its
    // place along with a fixed label; ModelText and DateTakenText do the same.
    if (value.empty()) label = "Make:", value = make_;
}

void TRAWImage::ModelText(std::string& label, std::string& value) const {
    label.clear(), value.clear();
    if (exif_.Present) ExifGetModel(BlockBytes(exif_), kExifTiffOffset, label, value);
    if (value.empty()) label = "Model:", value = model_;
}

void TRAWImage::DateTakenText(std::string& label, std::string& value) const {
    label.clear(), value.clear();
    if (exif_.Present) ExifGetDateTime(BlockBytes(exif_), kExifTiffOffset, label, value);
    if (value.empty()) label = "Date Taken:", value = dateTaken_;
}

// Each use defines one getter that reads from the EXIF block alone. There is no fallback here:
// without a block both texts come back empty.
#define TOLVARO_RAW_EXIF_TEXT(Method, Reader)                                        \
    void TRAWImage::Method(std::string& label, std::string& value) const {           \
        label.clear(), value.clear();                                                \
        if (exif_.Present) Reader(BlockBytes(exif_), kExifTiffOffset, label, value); \
    }
TOLVARO_RAW_EXIF_TEXT(ExifExposureTime, ExifGetExposureTime)
TOLVARO_RAW_EXIF_TEXT(ExifFNumber, ExifGetFNumber)
TOLVARO_RAW_EXIF_TEXT(ExifFocalLength, ExifGetFocalLength)
TOLVARO_RAW_EXIF_TEXT(ExifIsoSpeed, ExifGetIsoSpeed)
TOLVARO_RAW_EXIF_TEXT(ExifExposureBias, ExifGetExposureBias)
TOLVARO_RAW_EXIF_TEXT(ExifFlash, ExifGetFlash)
#undef TOLVARO_RAW_EXIF_TEXT

// ---- free functions ----

std::vector<std::uint8_t> ReadRawExifSource(TFastFile& file, const TRawExifLocation& location) {
    std::vector<std::uint8_t> block;
    if (location.Size == 0) return block;
    // An offset beyond the end of the file counts as nothing available and gives an empty result.
    const std::int64_t available = std::max<std::int64_t>(0, file.GetSize() - std::int64_t(location.Offset));
    // The smallest of three limits. For 20,000 bytes at offset 1,000 in a 50,000-byte file: 85,536
    // with the read-behind, 49,000 available, and the cap, so 49,000 are read. The cap also keeps
    // the size within the 32-bit count that Read takes.
    const std::int64_t want =
        std::min({std::int64_t(location.Size) + kExifReadBehind, available, kMaxExifSource});
    if (want <= 0) return block;
    // Allocated only after the size is known to be inside the file; zeros where a read fell short.
    block.assign(6 + static_cast<std::size_t>(want), 0);
    std::copy(std::begin(kExifHeaderText), std::end(kExifHeaderText), block.begin());
    file.SeekTo(location.Offset);
    const std::int32_t got = file.Read(block.data() + 6, static_cast<std::int32_t>(want));
    // Cut to what was really read. A failed read leaves only the 6 header bytes, which
    // ReadExifFromRaw takes as no source.
    block.resize(6 + static_cast<std::size_t>(std::max(0, got)));
    return block;
}

// The limits double with each step, so widths from 1280 to 10,239 come out at roughly 640 to 1280
// pixels: 2560 at a quarter and 5120 at an eighth both give 640.
std::uint8_t RawPreviewJpegScale(int width) {
    // 1/16 and 1/32 (from 10,240 and 20,480 pixels) are below what the JPEG class offers:
    // those previews decode at 1/8 too.
    if (width >= 5120) return jsEighth;
    if (width >= 2560) return jsQuarter;
    if (width >= 1280) return jsHalf;
    return jsFullSize;
}

// Knows 90, 180 and 270 only; any other value, 0 included, leaves the bitmap as it is.
void TurnBitmapByRotation(TBitmap& bitmap, std::int32_t rotation) {
    bool ok = true;
    switch (rotation) {
        case 90:
            RotateBitmapQuarter(true, ok, bitmap);
            break;
        case 270:
            RotateBitmapQuarter(false, ok, bitmap);
            break;
        case 180:
            // A half turn is made of a mirror and a flip, which together move pixel (x, y) to
            // (w-1-x, h-1-y). The flip is skipped if the mirror reports failure.
            MirrorBitmap(ok, bitmap);
            if (ok) FlipBitmap(ok, bitmap);
            break;
        default:
            break;
    }
}

std::vector<TGraphicClass> RawPictureClasses() {
    return {GraphicClassOf<TRAWImage>()};
}

}  // namespace formats
