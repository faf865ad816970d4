// raw_decoder.cpp — RawInfo and FromRawToPSD over LibRaw.
//
// The development itself is in raw_develop.cpp. Exceptions thrown by the caller's slots never travel through
// LibRaw: they are kept, LibRaw is told to stop, and they are thrown again at the end.
#include "rawlib/raw_decoder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <exception>
#include <memory>
#include <vector>

#include "rawlib/raw_session.h"
#include "rawlib/table_datastream.h"

namespace rawlib {

namespace detail {

// Opens camera raw files through LibRaw, from a caller's table of file functions or from a path,
// and reports their facts, hands out the embedded preview or passes them on to Develop. RunRawInfo
// and RunFromRawToPSD share one course: clear the outputs, set up a Session on the stack, call
// Open, do the work and leave through Finish. The Session carries the sink, the stream, the first
// EXIF base and a kept exception between LibRaw's callbacks and these functions. Callbacks get it
// through their data pointer, except OnPrePreinterpolate, which reads t_session.
thread_local Session* t_session = nullptr;

}  // namespace detail

using namespace detail;

namespace {

// The most that RunRawInfo reports as the size of the EXIF block, whose real length is not known
// there.
constexpr std::int64_t kExifWindow = 65536;
constexpr int kLibRawStages = 20;

// Copies a text into a field of `size` bytes, cut to fit and NUL-terminated.
void CopyText(char* dest, std::size_t size, const char* text) {
    std::memset(dest, 0, size);
    if (text) std::memcpy(dest, text, strnlen(text, size - 1));
}

// LibRaw's default handlers print to stderr; these empty ones keep the library quiet.
void SilentMemoryError(void*, const char*, const char*) {}
void SilentDataError(void*, const char*, const int) {}

// LibRaw's stages are single bits, so the shifts count the bit's position: 8 gives 3, while 0 and
// 1 both give 0. The cap keeps a later stage from pushing the progress past its end.
int StageIndex(unsigned stage) {
    int i = 0;
    while (stage > 1) {
        stage >>= 1;
        ++i;
    }
    return std::min(i, kLibRawStages - 1);
}

// A result other than 0 makes LibRaw cancel its work. That is how an exception kept by an earlier
// slot stops the decoding.
int OnLibRawProgress(void* data, LibRaw_progress stage, int iteration, int expected) {
    auto* s = static_cast<Session*>(data);
    if (s->pending) return 1;
    if (!s->sink || !s->sink->Progress) return 0;
    // Gives 0, 1 or 2 half-steps within the stage. An expected count of 0 is caught here, before
    // the division.
    const int part = expected > 0 ? std::clamp(iteration, 0, expected) * 2 / expected : 0;
    // Stage index 3 at iteration 5 of 10 gives (6 + 1) * 90 / 40 = 15. The last stage when
    // complete gives 40 * 90 / 40 = 90, so the development never reports more than that.
    const int done = (StageIndex(stage) * 2 + part) * 90 / (kLibRawStages * 2);
    const bool ok = s->Call([&] {
        s->sink->Progress(TOLVARO_RAW_STAGE_RUNNING, kProgressTotal, done, s->sink->Host,
                          LibRaw::strprogress(stage));
    });
    return ok ? 0 : 1;
}

// LibRaw calls this for each tag, and later tags may belong to other blocks with another base.
// Only the first base is kept, for RunRawInfo to report.
void OnExifTag(void* data, int, int, int, unsigned, void*, INT64 base) {
    auto* s = static_cast<Session*>(data);
    if (!s->exifSeen) {
        s->exifSeen = true;
        s->exifBase = base;
    }
}

// Codes not listed here count as "not a raw file". MapDecodeResult builds on this and changes just
// that default.
std::int32_t MapOpenResult(int rc) {
    switch (rc) {
        case LIBRAW_SUCCESS:
            return TOLVARO_RAW_OK;
        case LIBRAW_UNSUFFICIENT_MEMORY:
        case LIBRAW_TOO_BIG:
        case LIBRAW_MEMPOOL_OVERFLOW:
            return TOLVARO_RAW_OUT_OF_MEMORY;
        case LIBRAW_CANCELLED_BY_CALLBACK:
            return TOLVARO_RAW_CANCELLED;
        default:
            return TOLVARO_RAW_NOT_RAW;
    }
}

// A given dest must have room for 64 bytes, as all of them are written. With a null text this
// clears the field, which the entry functions use at their start.
void PutText(char* dest, const char* text) {
    if (dest) CopyText(dest, 64, text);
}

std::int32_t Open(Session& s, const TRawFileAccess* access, const char* fileName) {
    // The handlers and the memory limit are set before the file is opened, because LibRaw already
    // parses tags and reports progress during opening.
    s.raw = std::make_unique<HookedLibRaw>(LIBRAW_OPIONS_NO_DATAERR_CALLBACK);
    s.raw->set_memerror_handler(SilentMemoryError, nullptr);
    s.raw->set_dataerror_handler(SilentDataError, nullptr);
    s.raw->set_progress_handler(OnLibRawProgress, &s);
    s.raw->set_exifparser_handler(OnExifTag, &s);
    s.raw->imgdata.params.max_raw_memory_mb = kMaxRawMemoryMb;
    int rc;
    if (access) {
        TRawFileHandle* const input = access->Input;
        if (access->TableSize < static_cast<std::int32_t>(sizeof(TRawFileAccess)) || !input)
            return TOLVARO_RAW_BAD_ARGUMENTS;
        // The Session owns the stream, since LibRaw goes on reading from it after opening, for
        // instance in unpack_thumb, and does not take it over.
        s.stream = std::make_unique<TableDatastream>(*access, input, fileName ? fileName : "");
        if (!s.stream->valid()) return TOLVARO_RAW_CANNOT_OPEN;
        s.fileSize = s.stream->size();
        rc = s.raw->open_datastream(s.stream.get());
    } else {
        if (!fileName || !*fileName) return TOLVARO_RAW_BAD_ARGUMENTS;
        struct stat st {};
        // Gives the size needed later for the EXIF range, and tells a missing file apart: an error
        // from open_file would be reported as not raw.
        if (::stat(fileName, &st) != 0) return TOLVARO_RAW_CANNOT_OPEN;
        s.fileSize = st.st_size;
        rc = s.raw->open_file(fileName);
    }
    return MapOpenResult(rc);
}

// Needs a successful Open, as it reads what LibRaw found while parsing. The texts are filled even
// when info is null.
void ReportFacts(Session& s, TRawInfo* info, char* make, char* model, char* dateTaken) {
    const auto& d = s.raw->imgdata;
    PutText(make, d.idata.make);
    PutText(model, d.idata.model);
    PutText(dateTaken, DateTakenText(static_cast<std::int64_t>(d.other.timestamp)).c_str());
    if (!info) return;
    // -1 stands for an unknown speed, the same value the entry functions put in beforehand.
    info->IsoSpeed = d.other.iso_speed > 0 ? static_cast<std::int32_t>(std::lround(d.other.iso_speed)) : -1;
    info->ExposureTime = d.other.shutter;
    info->Aperture = d.other.aperture;
    info->FocalLength = d.other.focal_len;
    info->Rotation = RotationOfFlip(d.sizes.flip);
    // Stays 0 unless RunRawInfo later takes the size from a bitmap preview.
    info->PreviewTurn = 0;
}

// Finishes a call: a kept exception (from a slot) sets the abort flag and goes on.
std::int32_t Finish(Session& s, std::int32_t result, std::uint8_t* abortFlag) {
    // An exception from a session slot goes before one kept by the stream; only one can be thrown
    // again.
    std::exception_ptr failure = s.pending;
    if (!failure && s.stream) failure = s.stream->TakeFailure();
    if (failure) {
        if (abortFlag) *abortFlag = 1;
        // The Session is a local of the calling function and disappears as the exception unwinds,
        // so the thread's pointer must not outlive it.
        t_session = nullptr;
        std::rethrow_exception(failure);
    }
    if (result == TOLVARO_RAW_CANCELLED && abortFlag) *abortFlag = 1;
    return result;
}

bool WriteAll(const TRawFileAccess& access, const void* bytes, std::size_t count) {
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    while (count > 0) {
        const auto chunk = static_cast<std::int32_t>(std::min<std::size_t>(count, 1u << 30));
        if (access.Write(p, 1, chunk, access.Output) != chunk) return false;
        p += chunk;
        count -= static_cast<std::size_t>(chunk);
    }
    return true;
}

// The preview kinds this library writes; 0 for a preview it cannot hand out.
int PreviewKindOf(const libraw_thumbnail_t& t) {
    if (!t.thumb || t.tlength == 0) return 0;
    if (t.tformat == LIBRAW_THUMBNAIL_JPEG) return 1;
    const std::uint64_t bytesPerSample = t.tformat == LIBRAW_THUMBNAIL_BITMAP16 ? 2 : 1;
    // The data must really cover the stated size, because ExtractPreview reads that many samples.
    // A 160 x 120 preview with three 16-bit colours needs 115200 bytes. The product is formed in
    // 64 bits so that it cannot wrap.
    if ((t.tformat == LIBRAW_THUMBNAIL_BITMAP || t.tformat == LIBRAW_THUMBNAIL_BITMAP16) &&
        (t.tcolors == 1 || t.tcolors == 3) && t.twidth > 0 && t.theight > 0 &&
        std::uint64_t(t.twidth) * t.theight * t.tcolors * bytesPerSample <= t.tlength)
        return 2;
    return 0;
}

std::int32_t ExtractPreview(Session& s, const TRawFileAccess* access, TRawDecodeSettings& settings) {
    // Set to 0 first and to the real kind only after everything is written, so each failing return
    // leaves 0.
    settings.PreviewKind = 0;
    if (!access || !access->Output || !access->Write) return TOLVARO_RAW_BAD_ARGUMENTS;
    const int rc = s.raw->unpack_thumb();
    // A kept exception also makes unpack_thumb fail; that is a cancellation and not a lack of a
    // preview.
    if (rc != LIBRAW_SUCCESS) return s.pending ? TOLVARO_RAW_CANCELLED : TOLVARO_RAW_NO_PREVIEW;
    const libraw_thumbnail_t& t = s.raw->imgdata.thumbnail;
    const int kind = PreviewKindOf(t);
    bool written = false;
    if (kind == 1) {
        written = WriteAll(*access, t.thumb, t.tlength);
    } else if (kind == 2) {
        char header[64];
        // A bitmap goes out as a binary PNM file: P6 for three colours, P5 for one, with 255 as
        // the largest sample.
        const int n = std::snprintf(header, sizeof header, "P%d\n%d %d\n255\n", t.tcolors == 3 ? 6 : 5,
                                    t.twidth, t.theight);
        const std::size_t samples = std::size_t(t.twidth) * t.theight * t.tcolors;
        if (t.tformat == LIBRAW_THUMBNAIL_BITMAP) {
            written =
                WriteAll(*access, header, static_cast<std::size_t>(n)) && WriteAll(*access, t.thumb, samples);
        } else {
            // 16-bit samples in the machine's order, narrowed to 8 bits.
            std::vector<std::uint8_t> narrow(samples);
            const auto* wide = reinterpret_cast<const std::uint16_t*>(t.thumb);
            for (std::size_t i = 0; i < samples; ++i) {
                std::uint16_t v;
                // Copied bytewise, because the preview's buffer is a plain char array.
                std::memcpy(&v, wide + i, 2);
                // Keeps the high byte: 0xABCD becomes 0xAB, which matches the 255 in the header.
                narrow[i] = static_cast<std::uint8_t>(v >> 8);
            }
            written = WriteAll(*access, header, static_cast<std::size_t>(n)) &&
                      WriteAll(*access, narrow.data(), narrow.size());
        }
    } else {
        return TOLVARO_RAW_NO_PREVIEW;
    }
    if (!written) return TOLVARO_RAW_DECODE_FAILED;
    settings.PreviewKind = static_cast<std::uint8_t>(kind);
    return TOLVARO_RAW_OK;
}

}  // namespace

namespace detail {

void FillDescription(Session& s) {
    const auto& d = s.raw->imgdata;
    TRawImageDescription& r = s.description;
    // Clearing the record first also leaves FilterText empty for sensors that do not reach the
    // copy at the end.
    r = {};
    r.RecordSize = sizeof(TRawImageDescription);
    r.RawWidth = d.sizes.raw_width;
    r.RawHeight = d.sizes.raw_height;
    r.ImageWidth = d.sizes.iwidth;
    r.ImageHeight = d.sizes.iheight;
    r.Flip = d.sizes.flip;
    CopyText(r.Make, sizeof r.Make, d.idata.make);
    CopyText(r.Model, sizeof r.Model, d.idata.model);
    r.Colors = d.idata.colors;
    r.Filters = d.idata.filters;
    // Only a colour-filter sensor keeps its second green apart before interpolation.
    if (d.idata.filters > 999) std::memcpy(r.FilterText, d.idata.cdesc, 4);
}

// The hook's own argument does not lead to the Session, so it comes from t_session; being
// thread-local, that keeps calls on different threads apart.
void OnPrePreinterpolate(void*) {
    Session* s = t_session;
    if (!s || !s->sink || !s->sink->ColorFilter || !s->raw->imgdata.image) return;
    FillDescription(*s);
    TRawPixel* image = s->raw->imgdata.image;
    s->Call([&] {
        // The slot gets the address of a local copy of the pointer. Changes to the pixels reach
        // LibRaw, but a different pointer stored there does not.
        s->sink->ColorFilter(s->sink, &image, 0, s->raw->imgdata.sizes.iwidth, s->raw->imgdata.sizes.iheight);
    });
}

// By the time this is used the file has been opened as raw, so an unlisted error means that
// decoding failed.
std::int32_t MapDecodeResult(int rc) {
    const std::int32_t r = MapOpenResult(rc);
    return r == TOLVARO_RAW_NOT_RAW ? TOLVARO_RAW_DECODE_FAILED : r;
}

}  // namespace detail

// Turns the caller's settings into LibRaw's parameters, replacing values out of range with
// defaults instead of refusing them. Only a record that is too short gives false, and p is then
// untouched.
bool MapDecodeSettings(const TRawDecodeSettings& s, libraw_output_params_t& p) {
    if (s.RecordSize < static_cast<std::int32_t>(sizeof(TRawDecodeSettings))) return false;
    // Gamma is taken only between 0 and 10, both excluded. A NaN fails both comparisons and also
    // ends up as 0.45.
    p.gamm[0] = s.Gamma > 0 && s.Gamma < 10 ? s.Gamma : 0.45;
    p.gamm[1] = 4.5;
    p.bright = s.Brightness > 0 ? s.Brightness : 1.0f;
    // -1 leaves the black level to LibRaw; 0 is a real setting and is passed on.
    p.user_black = s.BlackPoint >= 0 ? s.BlackPoint : -1;
    // Multipliers count only with red, green and blue all given (a missing second green is the
    // first's): LibRaw would divide by a missing one.
    const auto usable = [](float m) { return std::isfinite(m) && m > 0; };
    const float m0 = s.Multipliers[0], m1 = s.Multipliers[1], m2 = s.Multipliers[2], m3 = s.Multipliers[3];
    const bool multipliers = s.UseMultipliers && usable(m0) && usable(m1) && usable(m2);
    const float given[4] = {m0, m1, m2, usable(m3) ? m3 : 0.0f};
    for (int i = 0; i < 4; ++i) p.user_mul[i] = multipliers ? given[i] : 0.0f;
    // Usable multipliers win over both the camera's and the automatic balance, so the three
    // sources never compete.
    p.use_camera_wb = s.CameraBalance && !multipliers ? 1 : 0;
    p.use_auto_wb = s.AutoBalance && !multipliers ? 1 : 0;
    p.output_color = s.OutputColorSpace <= 6 ? s.OutputColorSpace : 1;
    // Packed fields are copied before they meet functions that take references.
    const std::int32_t highlights = s.Highlights;
    p.highlight = std::clamp(highlights, 0, 9);
    p.no_auto_bright = s.NoAutoBrightness ? 1 : 0;
    p.half_size = s.PreviewSelector ? 1 : 0;
    p.user_qual = s.Quality >= 0 && s.Quality <= 12 ? s.Quality : -1;
    // 0 asks for no turn at all, while -1 lets LibRaw follow the orientation stored in the file.
    p.user_flip = s.Flip >= 0 && s.Flip <= 7 ? s.Flip : -1;
    p.threshold = s.NoiseReduction > 0 ? static_cast<float>(s.NoiseReduction) : 0.0f;
    p.use_fuji_rotate = 1;
    p.output_bps = 8;
    p.max_raw_memory_mb = kMaxRawMemoryMb;
    return true;
}

// Gives the place in the unturned iwidth x iheight buffer of a pixel named by its row and column
// in the turned picture. The swap comes first, so the mirroring works on buffer coordinates. With
// flip 6 on a 4 x 3 buffer, row 0, column 0 becomes row 2, column 0, index 8: the bottom left
// pixel moves to the top left, a clockwise quarter turn.
std::int64_t FlipIndex(int row, int col, int flip, int iwidth, int iheight) {
    if (flip & 4) std::swap(row, col);
    if (flip & 2) row = iheight - 1 - row;
    if (flip & 1) col = iwidth - 1 - col;
    return std::int64_t(row) * iwidth + col;
}

// Only the pure turns have an angle. The mirrored flips 1, 2, 4 and 7 give 0, just like an upright
// picture.
std::int32_t RotationOfFlip(int flip) {
    switch (flip) {
        case 6:
            return 90;
        case 3:
            return 180;
        case 5:
            return 270;
        default:
            return 0;
    }
}

// Uses EXIF's date layout in local time, as LibRaw forms the timestamp from the camera's clock
// with mktime. A timestamp of 0 means no date and gives an empty text.
std::string DateTakenText(std::int64_t timestamp) {
    if (timestamp == 0) return {};
    const std::time_t t = static_cast<std::time_t>(timestamp);
    std::tm tm{};
    if (!::localtime_r(&t, &tm)) return {};
    char text[32];
    std::strftime(text, sizeof text, "%Y:%m:%d %H:%M:%S", &tm);
    return text;
}

// Walks the JPEG's segments up to the first frame header, without decoding anything. The loop
// condition guarantees that marker and length can be read; data that ends early gives false.
bool JpegFrameSize(std::span<const std::uint8_t> jpeg, std::int32_t& width, std::int32_t& height) {
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return false;
    std::size_t pos = 2;
    while (pos + 4 <= jpeg.size()) {
        if (jpeg[pos] != 0xFF) return false;
        const std::uint8_t marker = jpeg[pos + 1];
        // Extra 0xFF bytes may stand before a marker as filling, so only one byte is skipped.
        if (marker == 0xFF) {
            ++pos;
            continue;
        }
        // These markers stand alone, without a length field.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            pos += 2;
            continue;
        }
        // The image ends or its scan data begins, and no frame header has been seen by then.
        if (marker == 0xD9 || marker == 0xDA) return false;
        const std::size_t length = (std::size_t(jpeg[pos + 2]) << 8) | jpeg[pos + 3];
        if (length < 2) return false;
        // C4, C8 and CC lie within the frame range but mark tables or a reserved type, not a
        // picture size.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (pos + 9 > jpeg.size()) return false;
            // Height comes before width, high byte first: 00 F0 01 40 is 240 high and 320 wide.
            height = (jpeg[pos + 5] << 8) | jpeg[pos + 6];
            width = (jpeg[pos + 7] << 8) | jpeg[pos + 8];
            return width > 0 && height > 0;
        }
        // The length counts its own two bytes but not the marker's two, hence the extra 2.
        pos += 2 + length;
    }
    return false;
}

std::int32_t RunRawInfo(const TRawFileAccess* access, TRawExifLocation* exifLocation, TRawInfo* info,
                        const char* fileName, std::int32_t previewSelector, std::int32_t* width,
                        std::int32_t* height, std::int32_t* colors, std::int32_t* bits, char* make,
                        char* model, char* dateTaken, std::uint8_t* abortFlag) {
    // The outputs are cleared before anything can fail, so the caller does not read values left
    // from an earlier file.
    if (abortFlag) *abortFlag = 0;
    PutText(make, nullptr);
    PutText(model, nullptr);
    PutText(dateTaken, nullptr);
    if (exifLocation) *exifLocation = {};
    if (info) *info = {-1, 0, 0, 0, 0, 0};
    Session s;
    std::int32_t result = Open(s, access, fileName);
    if (result == TOLVARO_RAW_OK) {
        auto& d = s.raw->imgdata;
        ReportFacts(s, info, make, model, dateTaken);
        // A base outside the file is dropped, and the location then stays zero.
        if (exifLocation && s.exifSeen && s.exifBase >= 0 && s.exifBase < s.fileSize) {
            exifLocation->Offset = static_cast<std::uint32_t>(std::min<std::int64_t>(s.exifBase, UINT32_MAX));
            // With the base at 12, a file of 50000 bytes gives 49988; one of 20 MB gives the full
            // 65536.
            exifLocation->Size = static_cast<std::uint32_t>(std::min(s.fileSize - s.exifBase, kExifWindow));
        }
        std::int32_t w = 0, h = 0;
        bool fromPreview = false;
        // Selector 1 prefers the size of the embedded preview. If there is no usable one, or for a
        // larger selector, the half-size dimensions are reported; 0 gives the full ones.
        if (previewSelector == 1 && s.raw->unpack_thumb() == LIBRAW_SUCCESS) {
            const libraw_thumbnail_t& t = d.thumbnail;
            const int kind = PreviewKindOf(t);
            if (kind == 1) {
                fromPreview =
                    JpegFrameSize({reinterpret_cast<const std::uint8_t*>(t.thumb), t.tlength}, w, h);
            } else if (kind == 2) {
                w = t.twidth, h = t.theight;
                fromPreview = true;
                // A bitmap preview is stored the way the sensor lies.
                if (info) info->PreviewTurn = d.sizes.flip != 0 ? 1 : 0;
            }
        }
        if (!fromPreview) {
            // Must be set before adjust_sizes_info_only, which works out the dimensions from it.
            d.params.half_size = previewSelector >= 1 ? 1 : 0;
            const int rc = s.raw->adjust_sizes_info_only();
            if (rc != LIBRAW_SUCCESS) result = MapOpenResult(rc);
            w = d.sizes.iwidth, h = d.sizes.iheight;
        }
        if (width) *width = w;
        if (height) *height = h;
        if (colors) *colors = d.idata.colors;
        if (bits) {
            int b = 0;
            // Counts the bits needed for the largest sample value: 16383 gives 14, and an unknown
            // maximum of 0 gives 0.
            for (unsigned m = d.color.maximum; m; m >>= 1) ++b;
            *bits = b;
        }
        if (result == TOLVARO_RAW_OK && (w <= 0 || h <= 0)) result = TOLVARO_RAW_NOT_RAW;
    }
    return Finish(s, result, abortFlag);
}

// Depending on ExtractPreview, either writes the embedded preview through access or develops the
// picture into rows. The settings record is required and is checked before a Session exists; the
// sink may be null.
std::int32_t RunFromRawToPSD(const TRawFileAccess* access, TRawInfo* info, TRawImageSink* sink,
                             const char* fileName, TRawDecodeSettings* settings, std::uint8_t** rows,
                             std::int32_t* width, std::int32_t* height, char* make, char* model,
                             char* dateTaken, std::uint8_t* abortFlag) {
    if (abortFlag) *abortFlag = 0;
    PutText(make, nullptr);
    PutText(model, nullptr);
    PutText(dateTaken, nullptr);
    if (info) *info = {-1, 0, 0, 0, 0, 0};
    if (!settings || settings->RecordSize < static_cast<std::int32_t>(sizeof(TRawDecodeSettings)))
        return TOLVARO_RAW_BAD_ARGUMENTS;
    // A sink table that ends before the develop part is still accepted; a shorter one is not.
    if (sink && sink->TableSize < TOLVARO_RAW_SINK_SIZE_WITHOUT_DEVELOP) return TOLVARO_RAW_BAD_ARGUMENTS;
    Session s;
    // Set before Open, because progress is already reported while the file is being opened.
    s.sink = sink;
    std::int32_t result = Open(s, access, fileName);
    if (result == TOLVARO_RAW_OK) {
        ReportFacts(s, info, make, model, dateTaken);
        // The result can be ignored: it is false only for a short record, and that was turned away
        // above.
        MapDecodeSettings(*settings, s.raw->imgdata.params);
        if (settings->ExtractPreview)
            result = ExtractPreview(s, access, *settings);
        else
            result = Develop(s, *settings, rows, width, height);
    }
    // Failures go through here too, so that a kept exception is thrown again instead of being lost
    // behind a result code.
    return Finish(s, result, abortFlag);
}

}  // namespace rawlib
