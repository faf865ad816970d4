// jpeg_image.cpp — TJPEGImage over libjpeg (release-6 interface of libjpeg-turbo).
//
// Library errors come back through the error manager with longjmp. Every function that
// calls setjmp is a plain function whose locals have trivial destructors, and every
// object with a destructor lives in a caller above it, so a longjmp never skips a
// destructor. Callbacks into C++ (progress handler) catch everything before they return
// to the library.
#include "formats/jpeg/jpeg_image.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

#include "formats/exif/exif_orientation.h"
#include "formats/exif/exif_reader.h"
#include "platform/vcl/graphics/canvas.h"

namespace formats {

TOLVARO_DEFINE_GRAPHIC_CLASS(TJPEGImage, TGraphic)

TJPEGDefaults& JPEGDefaults() {
    static TJPEGDefaults defaults;
    return defaults;
}

namespace {

constexpr const char* kPropertiesPrefix = "PROPERTIES:";
constexpr std::size_t kPrefixSize = 128;
constexpr std::size_t kMaxMarkerPayload = 65533;

std::uint32_t NowMs() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// ---- error manager and progress monitor ----

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    int code = 0;
    bool aborted = false;
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<ErrorManager*>(cinfo->err);
    e->code = cinfo->err->msg_code;
    std::longjmp(e->jump, 1);
}
void EmitMessage(j_common_ptr, int) {}  // warnings and trace messages are ignored
void OutputMessage(j_common_ptr) {}
void ResetErrorManager(j_common_ptr cinfo) {
    cinfo->err->num_warnings = 0;
    cinfo->err->msg_code = 0;
}

void InitErrorManager(ErrorManager& e) {
    jpeg_std_error(&e.pub);
    e.pub.error_exit = ErrorExit;
    e.pub.emit_message = EmitMessage;
    e.pub.output_message = OutputMessage;
    e.pub.reset_error_mgr = ResetErrorManager;
}

class ProgressSink;

struct ProgressManager {
    jpeg_progress_mgr pub;
    ProgressSink* sink;
    ErrorManager* err;
};

// The C++ side of the progress monitor; Tick never lets an exception out.
class ProgressSink {
public:
    ProgressSink(TJPEGImage* image,
                 std::function<void(TProgressStage, std::uint8_t, bool, const TRect&)> report)
        : image_(image), report_(std::move(report)) {}

    // False when the handler asked to stop (or raised).
    bool Tick(j_common_ptr cinfo, bool decoding) noexcept {
        if (!report_) return true;
        const std::uint32_t now = NowMs();
        if (!started_) {
            started_ = true;
            lastTick_ = now;
            return true;
        }
        if (now - lastTick_ < 100) return true;
        lastTick_ = now;
        const jpeg_progress_mgr* p = cinfo->progress;
        if (p->total_passes <= 0 || p->pass_limit <= 0) return true;
        const int percent = static_cast<int>(
            100.0 * (p->completed_passes + double(p->pass_counter) / p->pass_limit) / p->total_passes);
        if (percent == lastPercent_) return true;
        lastPercent_ = percent;
        TRect r{0, 0, 0, 0};
        if (decoding) {
            const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
            const int row = static_cast<int>(d->output_scanline);
            const int bottom = row < lastRow_ ? static_cast<int>(d->output_height) : row;
            r = TRect{0, lastRow_, static_cast<int>(d->output_width), bottom};
            lastRow_ = row;
        }
        try {
            report_(psRunning, static_cast<std::uint8_t>(std::clamp(percent, 0, 100)), r.Bottom - r.Top > 3,
                    r);
        } catch (const EAbort&) {
            return false;
        } catch (...) {
            // The decoder's C interface cannot carry exceptions: the failure is kept, the decode stops, and
            // it is raised again once control is back.
            error_ = std::current_exception();
            return false;
        }
        return true;
    }
    std::exception_ptr Error() const { return error_; }

private:
    TJPEGImage* image_;
    std::function<void(TProgressStage, std::uint8_t, bool, const TRect&)> report_;
    bool started_ = false;
    std::uint32_t lastTick_ = 0;
    int lastPercent_ = -1;
    int lastRow_ = 0;
    std::exception_ptr error_;
};

void ProgressDecoding(j_common_ptr cinfo) {
    auto* pm = reinterpret_cast<ProgressManager*>(cinfo->progress);
    if (!pm->sink->Tick(cinfo, true)) {
        pm->err->aborted = true;
        std::longjmp(pm->err->jump, 2);
    }
}
void ProgressEncoding(j_common_ptr cinfo) {
    auto* pm = reinterpret_cast<ProgressManager*>(cinfo->progress);
    if (!pm->sink->Tick(cinfo, false)) {
        pm->err->aborted = true;
        std::longjmp(pm->err->jump, 2);
    }
}

// ---- decompression ----

enum RunResult { kOk = 0, kFailed = 1, kAborted = 2 };

struct DecodeOptions {
    unsigned scaleDenom = 1;
    bool smoothing = true;
    bool grayscale = false;
    bool quantise = false;  // colour quantisation to `colors`
    int colors = 236;
    bool fast = false;
    bool progressiveDisplay = false;
    const TColor* palette = nullptr;  // a caller's colour map for 8-bit output
    int paletteSize = 0;
};

// The compressed bytes from the JPEG start on: held in memory, or in a file read a block at a
// time from `from` on (`size` bytes were there when it was opened).
struct JpegInput {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    TStream* file = nullptr;
    std::int64_t from = 0;
};

// libjpeg's source over a file stream. It ends as the library's memory source does: a file that
// stops early gets an end marker and a warning, an empty one the library's "empty input" error,
// so a file decodes to the same pixels as its bytes held in memory.
struct StreamSource {
    jpeg_source_mgr pub{};
    TStream* stream = nullptr;
    bool atStart = true;
    JOCTET buffer[65536];
};

struct Decompressor {
    jpeg_decompress_struct cinfo{};
    ErrorManager err;
    ProgressManager progress{};
    bool created = false;
    bool cmyk = false;      // output CMYK, converted to BGR row by row
    bool gray = false;      // one-channel output
    bool buffered = false;  // progressive display
    J_DCT_METHOD finalDct = JDCT_ISLOW;
    bool finalTwoPass = true;
    J_DITHER_MODE finalDither = JDITHER_FS;
    // The APP12 segments: the current one, and the text of the "PROPERTIES:" one.
    char segment[65536];
    std::size_t propertiesLength = 0;
    bool propertiesFound = false;
    char properties[65536];
    StreamSource source;  // when the bytes come from a file

    Decompressor() { InitErrorManager(err); }
    ~Decompressor() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
};

int NextByte(j_decompress_ptr cinfo) {
    jpeg_source_mgr* src = cinfo->src;
    if (src->bytes_in_buffer == 0 && !src->fill_input_buffer(cinfo)) return -1;
    --src->bytes_in_buffer;
    return *src->next_input_byte++;
}

bool IsTrimmed(unsigned char c) {
    return c <= 32;
}

// The APP12 reader: every non-zero byte of the payload becomes a character; a segment
// whose trimmed text starts "PROPERTIES:" gives the properties text.
boolean ReadApp12(j_decompress_ptr cinfo) {
    auto* d = reinterpret_cast<Decompressor*>(reinterpret_cast<char*>(cinfo) - offsetof(Decompressor, cinfo));
    const int hi = NextByte(cinfo);
    if (hi < 0) return FALSE;
    const int lo = NextByte(cinfo);
    if (lo < 0) return FALSE;
    long remaining = ((hi << 8) | lo) - 2;
    std::size_t n = 0;
    while (remaining-- > 0) {
        const int c = NextByte(cinfo);
        if (c < 0) return FALSE;  // the library suspends and starts the segment again
        if (c != 0 && n < sizeof d->segment) d->segment[n++] = static_cast<char>(c);
    }
    std::size_t b = 0, e = n;
    while (b < e && IsTrimmed(static_cast<unsigned char>(d->segment[b]))) ++b;
    while (e > b && IsTrimmed(static_cast<unsigned char>(d->segment[e - 1]))) --e;
    const std::size_t prefix = std::strlen(kPropertiesPrefix);
    if (e - b >= prefix && std::memcmp(d->segment + b, kPropertiesPrefix, prefix) == 0) {
        d->propertiesLength = e - b - prefix;
        std::memcpy(d->properties, d->segment + b + prefix, d->propertiesLength);
        d->propertiesFound = true;
    }
    return TRUE;
}

void InitStreamSource(j_decompress_ptr) {}
void TermStreamSource(j_decompress_ptr) {}

boolean FillStreamSource(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<StreamSource*>(cinfo->src);
    std::int32_t n = -1;
    try {
        n = src->stream->Read(src->buffer, static_cast<std::int32_t>(sizeof src->buffer));
    } catch (...) {
        n = -1;
    }
    if (n < 0) ERREXIT(cinfo, JERR_FILE_READ);
    if (n == 0) {
        if (src->atStart) ERREXIT(cinfo, JERR_INPUT_EMPTY);
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        n = 2;
    }
    src->atStart = false;
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = static_cast<std::size_t>(n);
    return TRUE;
}

void SkipStreamSource(j_decompress_ptr cinfo, long count) {
    jpeg_source_mgr* src = cinfo->src;
    if (count <= 0) return;
    while (count > static_cast<long>(src->bytes_in_buffer)) {
        count -= static_cast<long>(src->bytes_in_buffer);
        FillStreamSource(cinfo);
    }
    src->next_input_byte += count;
    src->bytes_in_buffer -= static_cast<std::size_t>(count);
}

void UseStreamSource(j_decompress_ptr cinfo, StreamSource& src, TStream& stream) {
    src.stream = &stream;
    src.atStart = true;
    src.pub.init_source = InitStreamSource;
    src.pub.fill_input_buffer = FillStreamSource;
    src.pub.skip_input_data = SkipStreamSource;
    src.pub.resync_to_restart = jpeg_resync_to_restart;
    src.pub.term_source = TermStreamSource;
    src.pub.next_input_byte = nullptr;
    src.pub.bytes_in_buffer = 0;
    cinfo->src = &src.pub;
}

// Creates the decompressor over the input and reads the header. `withOptions` also sets
// the output options and computes the output size.
int RunHeader(Decompressor* d, const JpegInput& in, const DecodeOptions* options) {
    if (setjmp(d->err.jump)) return d->err.aborted ? kAborted : kFailed;
    d->cinfo.err = &d->err.pub;
    jpeg_create_decompress(&d->cinfo);
    d->created = true;
    if (in.file) {
        if (in.size == 0) ERREXIT(&d->cinfo, JERR_INPUT_EMPTY);
        in.file->SetPosition(in.from);
        UseStreamSource(&d->cinfo, d->source, *in.file);
    } else {
        jpeg_mem_src(&d->cinfo, in.data, static_cast<unsigned long>(in.size));
    }
    if (options) jpeg_set_marker_processor(&d->cinfo, JPEG_APP0 + 12, ReadApp12);
    jpeg_read_header(&d->cinfo, TRUE);
    if (!options) return kOk;

    jpeg_decompress_struct& c = d->cinfo;
    c.scale_num = 1;
    c.scale_denom = options->scaleDenom;
    c.do_fancy_upsampling = options->smoothing ? TRUE : FALSE;
    d->cmyk = c.jpeg_color_space == JCS_CMYK || c.jpeg_color_space == JCS_YCCK;
    d->gray = options->grayscale || c.jpeg_color_space == JCS_GRAYSCALE;
    if (d->gray)
        c.out_color_space = JCS_GRAYSCALE;
    else if (d->cmyk)
        c.out_color_space = JCS_CMYK;
    else
        c.out_color_space = options->quantise ? JCS_RGB : JCS_EXT_BGR;
    if (options->quantise && !d->cmyk) {
        c.quantize_colors = TRUE;
        c.desired_number_of_colors = std::clamp(options->colors, 2, 256);
        if (options->palette && options->paletteSize > 0 && !d->gray) {
            const int n = std::min(options->paletteSize, 256);
            JSAMPARRAY map = (*c.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&c), JPOOL_IMAGE,
                                                    static_cast<JDIMENSION>(n), 3);
            for (int i = 0; i < n; ++i) {
                map[0][i] = static_cast<JSAMPLE>(GetRValue(options->palette[i]));
                map[1][i] = static_cast<JSAMPLE>(GetGValue(options->palette[i]));
                map[2][i] = static_cast<JSAMPLE>(GetBValue(options->palette[i]));
            }
            c.colormap = map;
            c.actual_number_of_colors = n;
        }
    }
    if (options->fast) {
        c.dct_method = JDCT_IFAST;
        c.two_pass_quantize = FALSE;
        c.dither_mode = JDITHER_ORDERED;
    }
    d->finalDct = c.dct_method;
    d->finalTwoPass = c.two_pass_quantize;
    d->finalDither = c.dither_mode;
    if (options->progressiveDisplay && jpeg_has_multiple_scans(&c)) {
        d->buffered = true;
        c.buffered_image = TRUE;
        c.dct_method = JDCT_IFAST;
        c.two_pass_quantize = FALSE;
        c.dither_mode = JDITHER_ORDERED;
        if (c.quantize_colors) {
            c.enable_1pass_quant = TRUE;
            c.enable_2pass_quant = d->finalTwoPass;
        }
    }
    jpeg_calc_output_dimensions(&c);
    return kOk;
}

void CmykRowToBgr(const JSAMPLE* cmyk, std::uint8_t* bgr, JDIMENSION width, bool adobeInverted) {
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!adobeInverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        // Inverted CMYK as Adobe writes it: each channel times K.
        bgr[0] = static_cast<std::uint8_t>((y * k + 127) / 255);
        bgr[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
        bgr[2] = static_cast<std::uint8_t>((c * k + 127) / 255);
    }
}

// Reads one output pass into the bitmap rows.
void ReadPass(Decompressor* d, std::uint8_t* const* rows, JSAMPLE* cmykRow) {
    jpeg_decompress_struct& c = d->cinfo;
    JSAMPROW batch[16];
    const JDIMENSION perCall = std::clamp<JDIMENSION>(static_cast<JDIMENSION>(c.rec_outbuf_height), 1, 16);
    while (c.output_scanline < c.output_height) {
        const JDIMENSION y = c.output_scanline;
        if (d->cmyk) {
            batch[0] = cmykRow;
            if (jpeg_read_scanlines(&c, batch, 1) != 1) break;
            CmykRowToBgr(cmykRow, rows[y], c.output_width, c.saw_Adobe_marker);
            continue;
        }
        const JDIMENSION n = std::min(perCall, c.output_height - y);
        for (JDIMENSION i = 0; i < n; ++i) batch[i] = rows[y + i];
        if (jpeg_read_scanlines(&c, batch, n) == 0) break;
    }
}

// Decompresses into the rows (one pointer per output row, sized by the caller).
// The quantised colours of a decompression that has not been finished yet (finishing frees them);
// empty when the colours were not quantised.
void CopyColormap(const jpeg_decompress_struct& c, TPalette& palette) {
    palette.clear();
    if (!c.quantize_colors || !c.colormap) return;
    palette.resize(static_cast<std::size_t>(std::max(c.actual_number_of_colors, 0)));
    for (int i = 0; i < c.actual_number_of_colors; ++i) {
        const int r = c.colormap[0][i];
        const int g = c.out_color_components > 1 ? c.colormap[1][i] : r;
        const int b = c.out_color_components > 2 ? c.colormap[2][i] : r;
        palette[static_cast<std::size_t>(i)] = RGB(r, g, b);
    }
}

// Below this much memory a short file is decoded as far as its data and the rest left grey.
constexpr std::uint64_t kShortDataMemory = std::uint64_t(64) << 20;

// Whether the input's last byte other than zero ends an end marker (FF D9). A file is read
// backwards from its end; its position is kept for the decoder reading it.
bool EndsWithEndMarker(const JpegInput& in) {
    std::size_t size = in.size;
    if (!in.file) {
        while (size > 0 && in.data[size - 1] == 0) --size;
        return size >= 2 && in.data[size - 2] == 0xFF && in.data[size - 1] == 0xD9;
    }
    const std::int64_t kept = in.file->Position();
    std::uint8_t block[65536];
    bool ends = false;
    bool lastFound = false;  // the last byte other than zero was found, and it is D9
    while (size > 0) {
        const std::size_t n = std::min(size, sizeof block);
        in.file->SetPosition(in.from + static_cast<std::int64_t>(size - n));
        in.file->ReadBuffer(block, static_cast<std::int32_t>(n));
        std::size_t i = n;
        if (!lastFound) {
            while (i > 0 && block[i - 1] == 0) --i;
            if (i == 0) {
                size -= n;
                continue;
            }
            if (block[--i] != 0xD9) break;
            lastFound = true;
            size -= n - i;  // the bytes before the D9 are left
            if (i == 0) continue;
        }
        ends = block[i - 1] == 0xFF;
        break;
    }
    in.file->SetPosition(kept);
    return ends;
}

// False when decoding would take more than kShortDataMemory and the data is too short to hold
// the picture's scans: every block of the first component costs at least one bit of Huffman
// code in a complete file; an arithmetic-coded file must at least reach its end marker.
bool DataCanFill(jpeg_decompress_struct& c, JDIMENSION width, JDIMENSION height, bool eightBit,
                 const JpegInput& in) {
    const bool severalScans = jpeg_has_multiple_scans(&c);
    std::uint64_t memory = std::uint64_t(width) * height * (eightBit ? 1 : 3);
    std::uint64_t firstBlocks = 0;
    for (int i = 0; i < c.num_components; ++i) {
        const jpeg_component_info& comp = c.comp_info[i];
        const std::uint64_t blocks = std::uint64_t(comp.width_in_blocks) * comp.height_in_blocks;
        if (i == 0) firstBlocks = blocks;
        // A file of several scans is gathered whole as coefficients first.
        if (severalScans) memory += blocks * DCTSIZE2 * sizeof(JCOEF);
    }
    if (memory <= kShortDataMemory) return true;
    if (!c.arith_code) return std::uint64_t(in.size) * 8 >= firstBlocks;
    return EndsWithEndMarker(in);
}

// `colormap` receives the quantised colours (read before jpeg_finish_decompress, which frees them).
int RunDecompress(Decompressor* d, std::uint8_t* const* rows, JSAMPLE* cmykRow, TPalette* colormap) {
    if (setjmp(d->err.jump)) return d->err.aborted ? kAborted : kFailed;
    jpeg_decompress_struct& c = d->cinfo;
    jpeg_start_decompress(&c);
    if (d->buffered) {
        while (!jpeg_input_complete(&c)) {
            // Take in everything up to the next scan, then show what there is.
            int status;
            do {
                status = jpeg_consume_input(&c);
            } while (status != JPEG_SUSPENDED && status != JPEG_REACHED_EOI && status != JPEG_REACHED_SOS);
            jpeg_start_output(&c, c.input_scan_number);
            ReadPass(d, rows, cmykRow);
            jpeg_finish_output(&c);
            if (status == JPEG_REACHED_EOI || status == JPEG_SUSPENDED) break;
        }
        c.dct_method = d->finalDct;
        c.dither_mode = d->finalDither;
        if (c.quantize_colors && d->finalTwoPass) c.two_pass_quantize = TRUE;
        jpeg_start_output(&c, c.input_scan_number);
        ReadPass(d, rows, cmykRow);
        jpeg_finish_output(&c);
    } else {
        ReadPass(d, rows, cmykRow);
    }
    CopyColormap(c, *colormap);
    jpeg_finish_decompress(&c);
    return kOk;
}

// ---- compression ----

struct Compressor {
    jpeg_compress_struct cinfo{};
    ErrorManager err;
    ProgressManager progress{};
    bool created = false;
    unsigned char* out = nullptr;
    unsigned long outSize = 0;

    Compressor() { InitErrorManager(err); }
    ~Compressor() {
        if (created) jpeg_destroy_compress(&cinfo);
        std::free(out);
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;
};

struct EncodeOptions {
    int width = 0, height = 0;
    int quality = 90;
    const std::int32_t* sampling = nullptr;
    bool grayscale = false;
    bool progressive = false;
    const std::uint8_t* exif = nullptr;
    std::size_t exifSize = 0;
    const std::uint8_t* app12 = nullptr;
    std::size_t app12Size = 0;
    bool withProgress = false;
};

int RunCompress(Compressor* k, std::uint8_t* const* rows, const EncodeOptions* o) {
    if (setjmp(k->err.jump)) return k->err.aborted ? kAborted : kFailed;
    jpeg_compress_struct& c = k->cinfo;
    c.err = &k->err.pub;
    jpeg_create_compress(&c);
    k->created = true;
    if (o->withProgress) c.progress = &k->progress.pub;
    jpeg_mem_dest(&c, &k->out, &k->outSize);
    c.image_width = static_cast<JDIMENSION>(o->width);
    c.image_height = static_cast<JDIMENSION>(o->height);
    c.input_components = 3;
    c.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&c);
    for (int i = 0; i < 3; ++i) {
        c.comp_info[i].h_samp_factor = o->sampling[2 * i];
        c.comp_info[i].v_samp_factor = o->sampling[2 * i + 1];
    }
    jpeg_set_quality(&c, o->quality, TRUE);
    if (o->grayscale) jpeg_set_colorspace(&c, JCS_GRAYSCALE);
    if (o->progressive) jpeg_simple_progression(&c);
    if (o->exif) {
        c.write_JFIF_header = FALSE;
        c.write_Adobe_marker = FALSE;
    }
    jpeg_start_compress(&c, TRUE);
    if (o->exif) jpeg_write_marker(&c, JPEG_APP0 + 1, o->exif, static_cast<unsigned>(o->exifSize));
    if (o->app12) jpeg_write_marker(&c, JPEG_APP0 + 12, o->app12, static_cast<unsigned>(o->app12Size));
    // All rows in one call: the bitmap's rows are 4-byte aligned.
    JDIMENSION done = 0;
    while (c.next_scanline < c.image_height) {
        done = jpeg_write_scanlines(&c, const_cast<JSAMPARRAY>(rows + c.next_scanline),
                                    c.image_height - c.next_scanline);
        if (done == 0) break;
    }
    jpeg_finish_compress(&c);
    return kOk;
}

[[noreturn]] void RaiseJpegError(int code) {
    char text[64];
    std::snprintf(text, sizeof text, "JPEG error #%d", code);
    throw EJPEG(text);
}

// Where the JPEG data begins: at 0 when the data starts FF D8 FF, else behind a 128-byte prefix.
std::size_t JpegStart(const std::uint8_t* data, std::size_t size) {
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return 0;
    return kPrefixSize;
}

// The most of a file's first bytes the segment scan looks at: the prefix, a JFIF segment and
// the largest APP1 segment.
constexpr std::size_t kHeadBytes = kPrefixSize + 18 + 4 + 65535;

// The input from `start` on: the held data, else the open file.
JpegInput InputFrom(const std::vector<std::uint8_t>& data, TStream* file, std::int64_t fileSize,
                    std::size_t start) {
    JpegInput in;
    if (file) {
        const auto size = static_cast<std::size_t>(fileSize);
        in.file = file;
        in.from = static_cast<std::int64_t>(std::min(start, size));
        in.size = size - static_cast<std::size_t>(in.from);
    } else {
        start = std::min(start, data.size());
        in.data = data.data() + start;
        in.size = data.size() - start;
    }
    return in;
}

TPalette GrayPalette() {
    TPalette p(256);
    for (int i = 0; i < 256; ++i) p[i] = RGB(i, i, i);
    return p;
}

}  // namespace

// ---------------------------------------------------------------------------

TJPEGImage::TJPEGImage() : image_(std::make_shared<TJPEGData>()) {
    const TJPEGDefaults& d = JPEGDefaults();
    compressionQuality_ = d.CompressionQuality;
    grayscale_ = d.Grayscale;
    performance_ = d.Performance;
    pixelFormat_ = d.PixelFormat;
    progressiveDisplay_ = d.ProgressiveDisplay;
    progressiveEncoding_ = d.ProgressiveEncoding;
    scale_ = d.Scale;
    smoothing_ = d.Smoothing;
    colorCount_ = d.ColorCount;
}

TJPEGImage::~TJPEGImage() = default;

void TJPEGImage::ReportProgress(TProgressStage stage, std::uint8_t percent, bool redraw, const TRect& r) {
    Progress(stage, percent, redraw, r, "");
}

std::size_t TJPEGImage::ScanSegments() {
    if (!file_) return ScanSegments(image_->Data.data(), image_->Data.size(), image_->Data.size());
    std::vector<std::uint8_t> head(static_cast<std::size_t>(std::min<std::int64_t>(fileSize_, kHeadBytes)));
    file_->SetPosition(0);
    head.resize(static_cast<std::size_t>(
        std::max(0, file_->Read(head.data(), static_cast<std::int32_t>(head.size())))));
    return ScanSegments(head.data(), head.size(), static_cast<std::size_t>(fileSize_));
}

std::size_t TJPEGImage::ScanSegments(const std::uint8_t* bytes, std::size_t have, std::size_t size) {
    const std::size_t start = JpegStart(bytes, have);
    std::uint8_t head[kPrefixSize] = {};
    if (start < have) std::memcpy(head, bytes + start, std::min(kPrefixSize, have - start));

    swapsWidthHeight_ = false;
    orientationFound_ = false;
    orientation_ = 0;
    ExifBlockFree(exif_);

    // An APP1 segment right behind the start marker, or behind an 18-byte JFIF APP0 segment.
    const std::size_t a = (head[3] != 0xE1 && head[21] == 0xE1) ? 18 : 0;
    if (head[a + 3] == 0xE1 && IsExifHeader(ExifBytes(head + a + 6, 4)) &&
        IsTiffHeader(ExifBytes(head + a + 12, 4))) {
        const std::int64_t length = ((head[a + 4] << 8) | head[a + 5]) - 2;
        const std::int64_t at = static_cast<std::int64_t>(start + a + 6);
        // The block must hold "Exif", two zeros and a TIFF header, and lie inside the data.
        if (length >= 14 && at + length <= static_cast<std::int64_t>(size) &&
            at + length <= static_cast<std::int64_t>(have)) {
            exif_.Data.assign(bytes + at, bytes + at + length);
            exif_.Size = static_cast<std::int32_t>(length);
            exif_.Present = true;
            ExifTagValues v;
            if (ReadExifTag(exif_.Data, kExifTiffOffset, 274, v) && !v.Values.empty()) {
                orientationFound_ = true;
                const double o = std::nearbyint(v.FirstValue);
                swapsWidthHeight_ = o >= 5 && o <= 8;
                if (o >= 1 && o <= 8) orientation_ = static_cast<std::int32_t>(o);
            }
        }
    }
    return start;
}

void TJPEGImage::ReadStream(TStream& stream, std::int64_t size) {
    auto data = std::make_shared<TJPEGData>();
    if (size > 0) {
        if (size > std::int64_t(1) << 31) RaiseJpegError(JERR_INPUT_EOF);
        data->Data.resize(static_cast<std::size_t>(size));
        stream.ReadBuffer(data->Data.data(), static_cast<std::int32_t>(size));
    }
    ForgetFile();
    ReadHeader(std::move(data));
}

void TJPEGImage::LoadFromFileForPixels(const std::string& fileName) {
    auto file = std::make_unique<TFileStream>(fileName, fmOpenRead | fmShareDenyWrite);
    const std::int64_t size = file->Size();
    if (size > std::int64_t(1) << 31) RaiseJpegError(JERR_INPUT_EOF);
    ForgetFile();
    if (size > 0) {
        file_ = std::move(file);
        fileSize_ = size;
    }
    ReadHeader(std::make_shared<TJPEGData>());
}

void TJPEGImage::ReadHeader(std::shared_ptr<TJPEGData> data) {
    image_ = data;
    bitmap_.reset();
    needRecalc_ = true;
    if (!data->Data.empty() || file_) {
        const std::size_t start = ScanSegments();
        auto d = std::make_unique<Decompressor>();
        const JpegInput in = InputFrom(data->Data, file_.get(), fileSize_, start);
        if (RunHeader(d.get(), in, nullptr) != kOk) RaiseJpegError(d->err.code);
        data->Width = static_cast<std::int32_t>(d->cinfo.image_width);
        data->Height = static_cast<std::int32_t>(d->cinfo.image_height);
        data->Grayscale = d->cinfo.jpeg_color_space == JCS_GRAYSCALE;
        progressiveEncoding_ = jpeg_has_multiple_scans(&d->cinfo);
        // A header whose picture the data cannot fill is refused here, before anyone sizes a
        // bitmap by it.
        if (!DataCanFill(d->cinfo, d->cinfo.image_width, d->cinfo.image_height, data->Grayscale, in))
            RaiseJpegError(JERR_INPUT_EOF);
    } else {
        ExifBlockFree(exif_);
        orientation_ = 0;
        orientationFound_ = swapsWidthHeight_ = false;
    }
    Changed();
}

void TJPEGImage::HoldFileBytes() {
    if (!file_) return;
    auto data = std::make_shared<TJPEGData>(*image_);
    data->Data.resize(static_cast<std::size_t>(fileSize_));
    file_->SetPosition(0);
    file_->ReadBuffer(data->Data.data(), static_cast<std::int32_t>(fileSize_));
    image_ = std::move(data);
    ForgetFile();
}

void TJPEGImage::ForgetFile() {
    file_.reset();
    fileSize_ = 0;
}

const std::shared_ptr<const TJPEGData>& TJPEGImage::Data() const {
    const_cast<TJPEGImage*>(this)->HoldFileBytes();
    return image_;
}

void TJPEGImage::LoadFromStream(TStream& stream) {
    const std::int64_t size = stream.Size() - stream.Position();
    ReadStream(stream, std::max<std::int64_t>(0, size));
}

void TJPEGImage::ReadData(TStream& stream) {
    std::int32_t size = 0;
    stream.ReadBuffer(&size, 4);  // little-endian on every machine we build for
    ReadStream(stream, std::max(0, size));
}

void TJPEGImage::SaveToStream(TStream& stream) {
    HoldFileBytes();
    EnsureCompressed();
    const auto& data = image_->Data;
    if (!data.empty()) stream.WriteBuffer(data.data(), static_cast<std::int32_t>(data.size()));
}

void TJPEGImage::WriteData(TStream& stream) {
    HoldFileBytes();
    const auto& data = image_->Data;
    const std::int32_t size = static_cast<std::int32_t>(data.size());
    const std::uint8_t len[4] = {std::uint8_t(size), std::uint8_t(size >> 8), std::uint8_t(size >> 16),
                                 std::uint8_t(size >> 24)};
    stream.WriteBuffer(len, 4);
    if (size > 0) stream.WriteBuffer(data.data(), size);
}

void TJPEGImage::CalcOutputSize() {
    if (!needRecalc_) return;
    const auto& data = image_->Data;
    if (data.empty() && !file_) {
        scaledWidth_ = scaledHeight_ = 0;
        needRecalc_ = false;
        return;
    }
    std::size_t start = 0;
    if (file_) {
        std::uint8_t first[3] = {};
        file_->SetPosition(0);
        start = JpegStart(first, static_cast<std::size_t>(std::max(0, file_->Read(first, 3))));
    } else {
        start = JpegStart(data.data(), data.size());
    }
    DecodeOptions o;
    o.scaleDenom = 1u << std::min<unsigned>(scale_, 3);
    o.smoothing = smoothing_;
    o.grayscale = grayscale_;
    auto d = std::make_unique<Decompressor>();
    if (RunHeader(d.get(), InputFrom(data, file_.get(), fileSize_, start), &o) != kOk)
        RaiseJpegError(d->err.code);
    scaledWidth_ = static_cast<std::int32_t>(d->cinfo.output_width);
    scaledHeight_ = static_cast<std::int32_t>(d->cinfo.output_height);
    progressiveEncoding_ = jpeg_has_multiple_scans(&d->cinfo);
    needRecalc_ = false;
}

void TJPEGImage::Decode() {
    const std::shared_ptr<const TJPEGData> keep = image_;
    const auto& data = keep->Data;
    if (data.empty() && !file_) return;
    const JpegInput in = InputFrom(data, file_.get(), fileSize_, ScanSegments());

    DecodeOptions o;
    o.scaleDenom = 1u << std::min<unsigned>(scale_, 3);
    o.smoothing = smoothing_;
    o.grayscale = grayscale_;
    // Grey output is exact in an 8-bit bitmap with a full grey scale; it is quantised
    // only when 8-bit output was asked for.
    o.quantise = pixelFormat_ == jf8Bit;
    o.colors = colorCount_;
    o.fast = performance_ == jpBestSpeed;
    o.progressiveDisplay = progressiveDisplay_;
    if (pixelFormat_ == jf8Bit && !tempPalette_.empty()) {
        o.palette = tempPalette_.data();
        o.paletteSize = static_cast<int>(tempPalette_.size());
    }

    auto d = std::make_unique<Decompressor>();
    ProgressSink sink(this, OnProgress
                                ? std::function<void(TProgressStage, std::uint8_t, bool, const TRect&)>(
                                      [this](TProgressStage s, std::uint8_t p, bool r, const TRect& rc) {
                                          ReportProgress(s, p, r, rc);
                                      })
                                : nullptr);
    d->progress.pub.progress_monitor = ProgressDecoding;
    d->progress.sink = &sink;
    d->progress.err = &d->err;
    ReportProgress(psStarting, 0, false, TRect{0, 0, 0, 0});
    bool finished = false;
    try {
        const int header = RunHeader(d.get(), in, &o);
        if (header == kFailed) RaiseJpegError(d->err.code);
        d->cinfo.progress = &d->progress.pub;

        const jpeg_decompress_struct& c = d->cinfo;
        const bool eightBit = d->gray || (o.quantise && !d->cmyk);
        const std::uint64_t pixels = std::uint64_t(c.output_width) * c.output_height;
        if (pixels > kMaxBitmapPixels) RaiseJpegError(JERR_IMAGE_TOO_BIG);
        // Held data passed this at reading; a file read as it decodes is read again here, and a
        // file rewritten in place since may claim another picture.
        if (!DataCanFill(d->cinfo, c.output_width, c.output_height, eightBit, in))
            RaiseJpegError(JERR_INPUT_EOF);
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->SetPixelFormat(eightBit ? pf8bit : pf24bit);
        bitmap->SetSize(static_cast<int>(c.output_width), static_cast<int>(c.output_height));
        std::vector<std::uint8_t*> rows(c.output_height);
        for (JDIMENSION y = 0; y < c.output_height; ++y) rows[y] = bitmap->ScanLine(static_cast<int>(y));
        std::vector<JSAMPLE> cmykRow(d->cmyk ? std::size_t(c.output_width) * 4 : 0);

        TPalette colormap;
        const int rc = RunDecompress(d.get(), rows.data(), cmykRow.data(), &colormap);
        if (rc == kFailed) RaiseJpegError(d->err.code);
        if (sink.Error()) std::rethrow_exception(sink.Error());
        // An aborted read was not finished: its colours are still there.
        if (rc == kAborted) CopyColormap(c, colormap);

        if (eightBit) {
            if (c.quantize_colors && !colormap.empty()) {
                bitmap->SetPalette(colormap);
            } else if (!c.quantize_colors) {
                bitmap->SetPalette(GrayPalette());
            }
        } else if (o.quantise && d->cmyk) {
            bitmap->SetPixelFormat(pf8bit);
        }
        if (d->propertiesFound) PropertiesText.assign(d->properties, d->propertiesLength);
        bitmap_ = std::move(bitmap);
        finished = true;
        ReportProgress(psEnding, 100, false, TRect{0, 0, 0, 0});
    } catch (...) {
        // Ends the progress report for the caller's window, then hands the failure on.
        if (!finished) ReportProgress(psEnding, 0, false, TRect{0, 0, 0, 0});
        throw;
    }
}

TBitmap* TJPEGImage::GetBitmap() {
    if (!bitmap_) {
        Decode();
        if (!bitmap_) bitmap_ = std::make_unique<TBitmap>();
    }
    return bitmap_.get();
}

void TJPEGImage::FreeBitmap() {
    bitmap_.reset();
}

std::unique_ptr<TBitmap> TJPEGImage::TakeBitmap() {
    GetBitmap();
    return std::move(bitmap_);
}

void TJPEGImage::Compress() {
    // Without a bitmap there is nothing to encode from: the data stays as it is rather
    // than being dropped.
    if (!bitmap_ || bitmap_->Width() <= 0 || bitmap_->Height() <= 0) return;
    auto k = std::make_unique<Compressor>();
    if (!image_->Data.empty() || file_) image_ = std::make_shared<TJPEGData>();
    ForgetFile();

    // A 24-bit copy when the bitmap has another format.
    std::unique_ptr<TBitmap> copy;
    const TBitmap* src = bitmap_.get();
    if (src->PixelFormat() != pf24bit) {
        copy = std::make_unique<TBitmap>();
        copy->Assign(src);
        copy->SetPixelFormat(pf24bit);
        src = copy.get();
    }
    std::vector<std::uint8_t*> rows(static_cast<std::size_t>(src->Height()));
    for (int y = 0; y < src->Height(); ++y)
        rows[static_cast<std::size_t>(y)] = const_cast<std::uint8_t*>(src->ScanLine(y));

    std::vector<std::uint8_t> app12;
    if (!PropertiesText.empty()) {
        app12.assign(kPropertiesPrefix, kPropertiesPrefix + std::strlen(kPropertiesPrefix));
        app12.insert(app12.end(), PropertiesText.begin(), PropertiesText.end());
        app12.push_back(0);
    }
    EncodeOptions o;
    o.width = src->Width();
    o.height = src->Height();
    o.quality = compressionQuality_;
    o.sampling = sampling_.data();
    o.grayscale = grayscale_;
    o.progressive = progressiveEncoding_;
    // A segment holds at most 65533 bytes; a block or text beyond that cannot be written
    // and is left out rather than failing the save.
    if (GetExifBlockSize() >= 0 && exif_.Data.size() <= kMaxMarkerPayload) {
        o.exif = exif_.Data.data();
        o.exifSize = exif_.Data.size();
    }
    if (!app12.empty() && app12.size() <= kMaxMarkerPayload) {
        o.app12 = app12.data();
        o.app12Size = app12.size();
    }
    ProgressSink sink(this, OnProgress
                                ? std::function<void(TProgressStage, std::uint8_t, bool, const TRect&)>(
                                      [this](TProgressStage s, std::uint8_t p, bool r, const TRect& rc) {
                                          ReportProgress(s, p, r, rc);
                                      })
                                : nullptr);
    k->progress.pub.progress_monitor = ProgressEncoding;
    k->progress.sink = &sink;
    k->progress.err = &k->err;
    o.withProgress = true;

    ReportProgress(psStarting, 0, false, TRect{0, 0, 0, 0});
    const int rc = RunCompress(k.get(), rows.data(), &o);
    if (rc == kFailed) {
        ReportProgress(psEnding, 0, false, TRect{0, 0, 0, 0});
        RaiseJpegError(k->err.code);
    }
    if (sink.Error()) {
        ReportProgress(psEnding, 0, false, TRect{0, 0, 0, 0});
        std::rethrow_exception(sink.Error());
    }
    auto data = std::make_shared<TJPEGData>();
    if (rc == kOk) {
        data->Data.assign(k->out, k->out + k->outSize);
        data->Width = o.width;
        data->Height = o.height;
        data->Grayscale = grayscale_;
    }
    image_ = data;  // an abort leaves empty data, without an error
    needRecalc_ = true;
    ReportProgress(psEnding, 100, false, TRect{0, 0, 0, 0});
}

void TJPEGImage::EnsureCompressed() {
    if (image_->Data.empty() && !file_) Compress();
}

bool TJPEGImage::Empty() const {
    return image_->Data.empty() && !file_ && (!bitmap_ || bitmap_->Empty());
}

int TJPEGImage::Width() const {
    if (bitmap_) return bitmap_->Width();
    if (scale_ == 0) return image_->Width;
    const_cast<TJPEGImage*>(this)->CalcOutputSize();
    return scaledWidth_;
}

int TJPEGImage::Height() const {
    if (bitmap_) return bitmap_->Height();
    if (scale_ == 0) return image_->Height;
    const_cast<TJPEGImage*>(this)->CalcOutputSize();
    return scaledHeight_;
}

void TJPEGImage::SetWidth(int) {
    throw EInvalidGraphicOperation("Cannot change the size of a JPEG image");
}
void TJPEGImage::SetHeight(int) {
    throw EInvalidGraphicOperation("Cannot change the size of a JPEG image");
}

TPalette TJPEGImage::Palette() const {
    if (bitmap_) return bitmap_->Palette();
    return tempPalette_;
}

void TJPEGImage::SetPalette(const TPalette& palette) {
    tempPalette_ = palette;
    if (bitmap_ && bitmap_->Palette() != palette) {
        bitmap_.reset();
        Changed();
    }
}

bool TJPEGImage::Equals(const TGraphic* other) const {
    const auto* j = dynamic_cast<const TJPEGImage*>(other);
    // An image reading its file holds data of its own, shared with no other image.
    return j && j->image_ == image_;
}

void TJPEGImage::Assign(const TGraphic* source) {
    if (const auto* j = dynamic_cast<const TJPEGImage*>(source)) {
        if (j == this) return;
        image_ = j->Data();
        ForgetFile();
        bitmap_.reset();
        if (j->bitmap_) {
            bitmap_ = std::make_unique<TBitmap>();
            bitmap_->Assign(j->bitmap_.get());
        }
        needRecalc_ = true;
        Changed();
        return;
    }
    if (const auto* b = dynamic_cast<const TBitmap*>(source)) {
        image_ = std::make_shared<TJPEGData>();
        ForgetFile();
        bitmap_ = std::make_unique<TBitmap>();
        bitmap_->Assign(b);
        needRecalc_ = true;
        Changed();
        return;
    }
    TGraphic::Assign(source);
}

void TJPEGImage::AssignTo(TGraphic& dest) const {
    if (auto* b = dynamic_cast<TBitmap*>(&dest)) {
        b->Assign(const_cast<TJPEGImage*>(this)->GetBitmap());
        return;
    }
    TGraphic::AssignTo(dest);
}

void TJPEGImage::Draw(TCanvas& canvas, const TRect& rect) {
    canvas.StretchDraw(rect, GetBitmap());
}

void TJPEGImage::SetGrayscale(bool value) {
    if (grayscale_ == value) return;
    bitmap_.reset();
    grayscale_ = value;
    Changed();
}

void TJPEGImage::SetPerformance(TJPEGPerformance value) {
    if (performance_ == value) return;
    bitmap_.reset();
    performance_ = value;
    Changed();
}

void TJPEGImage::SetPixelFormat(TJPEGPixelFormat value) {
    if (pixelFormat_ == value) return;
    bitmap_.reset();
    pixelFormat_ = value;
    Changed();
}

void TJPEGImage::SetScale(std::uint8_t value) {
    if (scale_ == value) return;
    bitmap_.reset();
    scale_ = value;
    needRecalc_ = true;
    Changed();
}

void TJPEGImage::SetSmoothing(bool value) {
    if (smoothing_ == value) return;
    bitmap_.reset();
    smoothing_ = value;
    Changed();
}

void TJPEGImage::SetColorCount(std::int32_t value) {
    if (colorCount_ == value) return;
    colorCount_ = value;
    Changed();
}

void TJPEGImage::SetCompressionQuality(std::uint8_t value) {
    if (compressionQuality_ == value) return;
    compressionQuality_ = value;
    if (value >= 1 && value <= 79)
        sampling_ = {2, 2, 2, 2, 1, 1};
    else if (value >= 80 && value <= 100)
        sampling_ = {1, 1, 1, 1, 1, 1};
}

void TJPEGImage::SetExifBlock(bool present, std::int32_t size, const std::uint8_t* data) {
    ExifBlockFree(exif_);
    exif_.Present = present;
    exif_.Size = present ? std::max(0, size) : 0;
    if (present && size > 0 && data) exif_.Data.assign(data, data + size);
    exif_.Size = static_cast<std::int32_t>(exif_.Data.size());
}

std::int32_t TJPEGImage::GetExifBlockSize() const {
    return exif_.Present ? exif_.Size : -1;
}

const std::uint8_t* TJPEGImage::GetExifBlock() const {
    return exif_.Present && !exif_.Data.empty() ? exif_.Data.data() : nullptr;
}

void TJPEGImage::DescribeExif(std::string& text) const {
    text = ExifDescribeAll(exif_);
}

#define TOLVARO_JPEG_EXIF_GETTER(Name, Routine)                                     \
    void TJPEGImage::Name(std::string& name, std::string& value) const {            \
        name.clear();                                                               \
        value.clear();                                                              \
        if (!exif_.Data.empty()) Routine(exif_.Data, kExifTiffOffset, name, value); \
    }
TOLVARO_JPEG_EXIF_GETTER(ExifMake, ExifGetMake)
TOLVARO_JPEG_EXIF_GETTER(ExifModel, ExifGetModel)
TOLVARO_JPEG_EXIF_GETTER(ExifDateTime, ExifGetDateTime)
TOLVARO_JPEG_EXIF_GETTER(ExifExposureTime, ExifGetExposureTime)
TOLVARO_JPEG_EXIF_GETTER(ExifFNumber, ExifGetFNumber)
TOLVARO_JPEG_EXIF_GETTER(ExifFocalLength, ExifGetFocalLength)
TOLVARO_JPEG_EXIF_GETTER(ExifIsoSpeed, ExifGetIsoSpeed)
TOLVARO_JPEG_EXIF_GETTER(ExifExposureBias, ExifGetExposureBias)
TOLVARO_JPEG_EXIF_GETTER(ExifFlash, ExifGetFlash)
#undef TOLVARO_JPEG_EXIF_GETTER

bool TJPEGImage::ApplyExifOrientation() {
    bool flag = orientation_ >= 2 && orientation_ <= 8;
    std::int32_t orientation = orientation_;
    const bool ok = ApplyOrientationToBitmap(&exif_, orientation, flag, [this] { return GetBitmap(); });
    orientation_ = orientation;
    swapsWidthHeight_ = false;
    if (ok) Changed();
    return ok;
}

std::vector<std::uint8_t> EncodeJpegBytes(const TBitmap& bitmap, std::uint8_t quality) {
    TJPEGImage encoder;
    encoder.Assign(&bitmap);
    encoder.SetCompressionQuality(quality);
    TMemoryStream stream;
    encoder.SaveToStream(stream);
    return stream.Bytes();
}

}  // namespace formats
