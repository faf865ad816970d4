// decoders.cpp — the simple decoders; the JPEG one keeps libjpeg's error exits inside
// small C-style functions so that no C++ object is skipped by a long jump.
#include "formats/extended/decoders.h"

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <libdeflate.h>

namespace formats {

void AppendWarningLine(std::string& warnings, const std::string& text) {
    std::size_t pos = 0;
    while (pos < warnings.size()) {
        std::size_t end = warnings.find('\n', pos);
        if (end == std::string::npos) end = warnings.size();
        if (warnings.compare(pos, end - pos, text) == 0) return;
        pos = end + 1;
    }
    if (!warnings.empty()) warnings += '\n';
    warnings += text;
}

void TDecoder::AddWarning(const std::string& text) {
    AppendWarningLine(warnings_, text);
}

// ---------------------------------------------------------------------------
// LZW. Every table entry is a string that already stands in the output: its start there
// and its length. Decoding a code copies those bytes, which is as fast as it gets and
// needs no string stack.

namespace {

// Copies an earlier string of the output to `to`. Most strings are short: with room for it in
// the output, one 16-byte move (loaded whole before it is stored, so a string that ends right
// before `to` is copied right) does it, and the bytes behind the string are written again by
// the strings that follow. `overrun` is moved to the end of what was stored.
inline void CopyEarlierString(std::uint8_t* out, std::size_t to, std::size_t from, std::size_t n,
                              std::size_t outSize, std::size_t& overrun) {
    if (n <= 16 && to + 16 <= outSize) {
        std::uint8_t sixteen[16];
        std::memcpy(sixteen, out + from, 16);
        std::memcpy(out + to, sixteen, 16);
        overrun = std::max(overrun, to + 16);
    } else {
        std::memcpy(out + to, out + from, n);
    }
}

}  // namespace

void TTIFFLZWDecoder::Decode(const std::uint8_t*& Source, std::uint8_t*& Dest, std::size_t PackedSize,
                             std::size_t UnpackedSize) {
    constexpr int kClear = 256, kEnd = 257, kFirstFree = 258, kTableSize = 4096;
    struct Entry {
        std::uint32_t start;  // offset in the output
        std::uint32_t length;
    };
    // Entries are written before they are read (a code is taken only below the next free one),
    // so the table needs no clearing.
    Entry table[kTableSize];
    std::uint8_t* const out = Dest;
    const std::size_t outSize = UnpackedSize;
    std::size_t written = 0;
    std::size_t overrun = 0;  // the end of the bytes stored by whole 16-byte moves
    int nextFree = kFirstFree, width = 9, previous = -1;
    std::uint32_t mask = 511;
    std::uint32_t prevLen = 0;  // the length of the previous code's string
    // The bits not yet taken are the low `bitCount` bits of `bitBuffer`, the first of them highest.
    std::uint64_t bitBuffer = 0;
    int bitCount = 0;
    const std::uint8_t* in = Source;
    const std::uint8_t* const inEnd = Source + PackedSize;
    bool dry = false;  // every byte of the input went into the bit buffer

    while (written < outSize) {
        if (bitCount < width) {
            if (inEnd - in >= 8) {
                // Seven bytes or more at once, as many as the buffer takes.
                std::uint64_t next;
                std::memcpy(&next, in, 8);
                if constexpr (std::endian::native == std::endian::little) next = __builtin_bswap64(next);
                const int bytes = (63 - bitCount) >> 3;
                bitBuffer = (bitBuffer << (bytes * 8)) | (next >> (64 - bytes * 8));
                bitCount += bytes * 8;
                in += bytes;
            } else {
                while (bitCount < width && in < inEnd) {
                    bitBuffer = (bitBuffer << 8) | *in++;
                    bitCount += 8;
                }
                if (bitCount < width) {
                    dry = true;
                    break;
                }
            }
        }
        const int code = static_cast<int>((bitBuffer >> (bitCount - width)) & mask);
        bitCount -= width;
        const std::size_t here = written;
        std::uint32_t length;
        if (code < 256 && previous >= 0) [[likely]] {
            out[written++] = static_cast<std::uint8_t>(code);
            length = 1;
        } else if (code > kEnd && code < nextFree) [[likely]] {
            // previous >= 0 here: after a clear the next free code is the first one.
            const Entry e = table[code];
            const std::size_t n = std::min<std::size_t>(e.length, outSize - written);
            CopyEarlierString(out, written, e.start, n, outSize, overrun);
            written += n;
            length = e.length;
        } else if (code == kEnd) {
            break;
        } else if (code == kClear) {
            width = 9;
            mask = 511;
            nextFree = kFirstFree;
            previous = -1;
            continue;
        } else if (code > nextFree) {
            continue;  // not a code of this table: skip its bits
        } else if (previous < 0) {
            if (code >= 256) continue;
            out[written++] = static_cast<std::uint8_t>(code);
            previous = code;
            prevLen = 1;
            continue;
        } else {  // code == nextFree: the previous string and its own first byte
            // The previous string stands right before the current output position.
            const std::size_t prevStart = here - prevLen;
            const std::uint8_t first = out[prevStart];
            const std::size_t n = std::min<std::size_t>(prevLen, outSize - written);
            CopyEarlierString(out, written, prevStart, n, outSize, overrun);
            written += n;
            if (written < outSize) out[written++] = first;
            length = prevLen + 1;
        }
        if (nextFree < kTableSize) {
            table[nextFree] = {static_cast<std::uint32_t>(here - prevLen), prevLen + 1};
            ++nextFree;
            if (std::uint32_t(nextFree) == mask && width < 12) {
                ++width;
                mask = (1u << width) - 1;
            }
        }
        previous = code;
        prevLen = length;
    }
    // Past the last string nothing of the strip is left but zeros.
    if (overrun > written) std::memset(out + written, 0, overrun - written);
    // Source is left behind the last byte a code was taken from (all of the input when it ran dry).
    Source = dry ? inEnd : in - bitCount / 8;
    Dest = out + written;
}

// ---------------------------------------------------------------------------

void TPackbitsRLEDecoder::Decode(const std::uint8_t*& Source, std::uint8_t*& Dest, std::size_t PackedSize,
                                 std::size_t UnpackedSize) {
    DecodePiece(Source, Dest, PackedSize, UnpackedSize, UnpackedSize);
}

void TPackbitsRLEDecoder::DecodePiece(const std::uint8_t*& Source, std::uint8_t*& Dest,
                                      std::size_t PackedSize, std::size_t UnpackedSize, std::size_t Wanted) {
    const std::uint8_t* in = Source;
    const std::uint8_t* const inEnd = Source + PackedSize;
    std::uint8_t* out = Dest;
    std::uint8_t* const outEnd = Dest + UnpackedSize;
    std::uint8_t* const stop = Dest + std::min(Wanted, UnpackedSize);
    // A run is at most 128 bytes. With that much room left on both sides it is moved in whole
    // 16-byte steps (the bytes stored past the run are written again by the runs that follow);
    // `overrun` is the end of what was stored so.
    constexpr std::ptrdiff_t kLongestRun = 128;
    std::uint8_t* overrun = out;
    while (in < inEnd && out < stop) {
        const auto n = static_cast<std::int8_t>(*in++);
        if (n >= 0) {
            const std::size_t count = std::min<std::size_t>(
                {std::size_t(n) + 1, std::size_t(inEnd - in), std::size_t(outEnd - out)});
            if (inEnd - in >= kLongestRun && outEnd - out >= kLongestRun) {
                for (std::size_t i = 0; i < count; i += 16) std::memcpy(out + i, in + i, 16);
                overrun = std::max(overrun, out + (count + 15) / 16 * 16);
            } else {
                std::memcpy(out, in, count);
            }
            out += count;
            in += n + 1 <= inEnd - in ? n + 1 : inEnd - in;
        } else if (n != -128) {
            if (in >= inEnd) break;
            const std::size_t count = std::min<std::size_t>(std::size_t(1 - n), std::size_t(outEnd - out));
            const std::uint8_t value = *in++;
            if (outEnd - out >= kLongestRun) {
                std::uint8_t sixteen[16];
                std::memset(sixteen, value, 16);
                for (std::size_t i = 0; i < count; i += 16) std::memcpy(out + i, sixteen, 16);
                overrun = std::max(overrun, out + (count + 15) / 16 * 16);
            } else {
                std::memset(out, value, count);
            }
            out += count;
        }
    }
    // Past the last run nothing of the strip is left but zeros (bytes the next piece writes
    // again).
    if (overrun > out) std::memset(out, 0, std::size_t(overrun - out));
    Source = in;
    Dest = out;
}

void TSGIRLEDecoder::Decode(const std::uint8_t*& Source, std::uint8_t*& Dest, std::size_t PackedSize,
                            std::size_t UnpackedSize) {
    const std::uint8_t* in = Source;
    const std::uint8_t* const inEnd = Source + PackedSize;
    std::uint8_t* out = Dest;
    const std::size_t bytes = sampleSize_ == 16 ? 2 : 1;
    std::uint8_t* const outEnd = Dest + UnpackedSize * bytes;
    while (static_cast<std::size_t>(inEnd - in) >= bytes && out < outEnd) {
        const unsigned value = bytes == 2 ? (unsigned(in[0]) << 8 | in[1]) : in[0];
        in += bytes;
        std::size_t count = value & 0x7F;
        if (count == 0) break;
        count = std::min<std::size_t>(count, std::size_t(outEnd - out) / bytes);
        if (value & 0x80) {
            const std::size_t n =
                std::min<std::size_t>(count * bytes, std::size_t(inEnd - in) / bytes * bytes);
            std::memcpy(out, in, n);
            in += n;
            out += n;
            if (n < count * bytes) break;
        } else {
            if (static_cast<std::size_t>(inEnd - in) < bytes) break;
            for (std::size_t i = 0; i < count; ++i, out += bytes) std::memcpy(out, in, bytes);
            in += bytes;
        }
    }
    Source = in;
    Dest = out;
}

void TCUTRLEDecoder::Decode(const std::uint8_t*& Source, std::uint8_t*& Dest, std::size_t PackedSize,
                            std::size_t UnpackedSize) {
    const std::uint8_t* in = Source;
    const std::uint8_t* const inEnd = Source + PackedSize;
    std::uint8_t* out = Dest;
    std::uint8_t* const outEnd = Dest + UnpackedSize;
    in += std::min<std::size_t>(2, PackedSize);  // the row's byte count
    while (in < inEnd) {
        const std::uint8_t b = *in++;
        if (b == 0) break;
        const std::size_t count = b & 0x7F;
        if (b & 0x80) {
            if (in >= inEnd) break;
            const std::uint8_t value = *in++;
            const std::size_t n = std::min<std::size_t>(count, std::size_t(outEnd - out));
            if (n) std::memset(out, value, n);
            out += n;
        } else {
            const std::size_t avail = std::min<std::size_t>(count, std::size_t(inEnd - in));
            const std::size_t n = std::min<std::size_t>(avail, std::size_t(outEnd - out));
            if (n) std::memcpy(out, in, n);
            out += n;
            in += avail;
        }
    }
    Source = in;
    Dest = out;
}

void TPSPRLEDecoder::Decode(const std::uint8_t*& Source, std::uint8_t*& Dest, std::size_t PackedSize,
                            std::size_t UnpackedSize) {
    const std::uint8_t* in = Source;
    const std::uint8_t* const inEnd = Source + PackedSize;
    std::uint8_t* out = Dest;
    std::uint8_t* const outEnd = Dest + UnpackedSize;
    while (in < inEnd) {
        const std::uint8_t b = *in++;
        if (b >= 128) {
            if (in >= inEnd) break;
            const std::size_t n = std::min<std::size_t>(b - 128u, std::size_t(outEnd - out));
            std::memset(out, *in++, n);
            out += n;
        } else {
            const std::size_t avail = std::min<std::size_t>(b, std::size_t(inEnd - in));
            const std::size_t n = std::min<std::size_t>(avail, std::size_t(outEnd - out));
            std::memcpy(out, in, n);
            out += n;
            in += avail;
        }
    }
    Source = in;
    Dest = out;
}

// ---------------------------------------------------------------------------

TLZ77Decoder::TLZ77Decoder(int FlushMode, bool AutoReset) : flushMode_(FlushMode), autoReset_(AutoReset) {}

TLZ77Decoder::~TLZ77Decoder() {
    if (initialised_) inflateEnd(&stream_);
}

void TLZ77Decoder::DecodeInit() {
    if (initialised_) inflateEnd(&stream_);
    stream_ = z_stream{};
    result_ = inflateInit2(&stream_, 15);
    if (result_ < 0) throw EGraphicCompression("LZ77 decompression error.");
    initialised_ = true;
}

void TLZ77Decoder::DecodeEnd() {
    if (!initialised_) return;
    initialised_ = false;
    result_ = inflateEnd(&stream_);
    if (result_ < 0) throw EGraphicCompression("LZ77 decompression error.");
}

namespace {

struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// A block that is one whole zlib stream whose output fits goes through libdeflate, two to three
// times faster than zlib's inflate on the same data. Anything else (a damaged or cut stream,
// one that gives more than the block holds) is left to zlib, whose way with such data the
// readers rely on; libdeflate's output then does not count.
bool WholeStreamAtOnce(const std::uint8_t*& Source, std::uint8_t*& Dest, std::size_t PackedSize,
                       std::size_t UnpackedSize) {
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(
        libdeflate_alloc_decompressor());
    if (!decompressor) return false;
    std::size_t used = 0, written = 0;
    if (libdeflate_zlib_decompress_ex(decompressor.get(), Source, PackedSize, Dest, UnpackedSize, &used,
                                      &written) != LIBDEFLATE_SUCCESS)
        return false;
    Source += used;
    Dest += written;
    return true;
}

}  // namespace

void TLZ77Decoder::Decode(const std::uint8_t*& Source, std::uint8_t*& Dest, std::size_t PackedSize,
                          std::size_t UnpackedSize) {
    if (!initialised_) DecodeInit();
    if (autoReset_) {
        result_ = inflateReset(&stream_);
        if (result_ != Z_OK) return;
    }
    if (autoReset_) {
        std::uint8_t* const start = Dest;
        const bool whole = WholeStreamAtOnce(Source, Dest, PackedSize, UnpackedSize);
        // libdeflate may have scribbled on the whole block: what the data does not reach is zero.
        std::memset(whole ? Dest : start, 0, UnpackedSize - std::size_t((whole ? Dest : start) - start));
        if (whole) {
            result_ = Z_STREAM_END;
            return;
        }
    }
    stream_.next_in = const_cast<Bytef*>(Source);
    stream_.avail_in = static_cast<uInt>(std::min<std::size_t>(PackedSize, 0xFFFFFFFFu));
    stream_.next_out = Dest;
    stream_.avail_out = static_cast<uInt>(std::min<std::size_t>(UnpackedSize, 0xFFFFFFFFu));
    result_ = inflate(&stream_, flushMode_);
    // A full output buffer is all the block can give; anything else short of the end of
    // the stream means the data is damaged.
    if (result_ < 0 && !(result_ == Z_BUF_ERROR && stream_.avail_out == 0))
        AddWarning("Deflate data is damaged; part of the picture could not be decoded.");
    Source = stream_.next_in;
    Dest = stream_.next_out;
}

// ---------------------------------------------------------------------------
// JPEG in TIFF

namespace {

struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char lastError[JMSG_LENGTH_MAX];
    char lastWarning[JMSG_LENGTH_MAX];
    bool hadWarning;
};

struct JpegSource {
    jpeg_source_mgr pub;
    const JOCTET* data;
    std::size_t size;
    bool ranShort;
};

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void JpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->lastError);
    std::longjmp(err->jump, 1);
}

void JpegEmitMessage(j_common_ptr cinfo, int level) {
    auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    if (level < 0) {
        if (!err->hadWarning) (*cinfo->err->format_message)(cinfo, err->lastWarning);
        err->hadWarning = true;
        err->pub.num_warnings++;
    }
}

void JpegInitSource(j_decompress_ptr) {}

boolean JpegFillInput(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<JpegSource*>(cinfo->src);
    src->ranShort = true;
    src->pub.next_input_byte = kEndOfImage;
    src->pub.bytes_in_buffer = 2;
    return TRUE;
}

void JpegSkipInput(j_decompress_ptr cinfo, long count) {
    auto* src = reinterpret_cast<JpegSource*>(cinfo->src);
    if (count <= 0) return;
    if (static_cast<std::size_t>(count) > src->pub.bytes_in_buffer) {
        JpegFillInput(cinfo);
        return;
    }
    src->pub.next_input_byte += count;
    src->pub.bytes_in_buffer -= static_cast<std::size_t>(count);
}

void JpegTermSource(j_decompress_ptr) {}

void PointSource(JpegSource& src, const std::uint8_t* data, std::size_t size) {
    src.data = data;
    src.size = size;
    src.ranShort = false;
    src.pub.next_input_byte = data;
    src.pub.bytes_in_buffer = size;
}

// Results of the guarded steps.
enum JpegStep { kStepOk = 0, kStepLibraryError = 1, kStepTablesBogus = 2 };

}  // namespace

struct TTIFFJPEGDecoder::State {
    jpeg_decompress_struct cinfo;
    JpegErrorManager err;
    JpegSource source;
    bool created = false;
};

namespace {

int CreateDecompressor(TTIFFJPEGDecoder::State* s, const std::uint8_t* tables, std::size_t tableSize) {
    s->cinfo.err = jpeg_std_error(&s->err.pub);
    s->err.pub.error_exit = JpegErrorExit;
    s->err.pub.emit_message = JpegEmitMessage;
    s->err.hadWarning = false;
    s->err.lastError[0] = 0;
    s->err.lastWarning[0] = 0;
    if (setjmp(s->err.jump)) return kStepLibraryError;
    jpeg_create_decompress(&s->cinfo);
    s->created = true;
    s->source.pub.init_source = JpegInitSource;
    s->source.pub.fill_input_buffer = JpegFillInput;
    s->source.pub.skip_input_data = JpegSkipInput;
    s->source.pub.resync_to_restart = jpeg_resync_to_restart;
    s->source.pub.term_source = JpegTermSource;
    s->cinfo.src = &s->source.pub;
    if (tableSize > 0) {
        PointSource(s->source, tables, tableSize);
        if (jpeg_read_header(&s->cinfo, FALSE) != JPEG_HEADER_TABLES_ONLY) return kStepTablesBogus;
    }
    return kStepOk;
}

struct StripRequest {
    std::uint32_t width, height, bytesPerLine;
    int components, precision;
    int hSampling, vSampling;
    bool planar, ycbcr;
    std::uint8_t* dest;
    std::size_t unpackedSize;
    // results
    const char* check;  // a check that failed, or nullptr
    std::uint32_t rowsRead;
};

int DecodeStrip(TTIFFJPEGDecoder::State* s, const std::uint8_t* data, std::size_t size, StripRequest* r) {
    r->check = nullptr;
    r->rowsRead = 0;
    if (setjmp(s->err.jump)) {
        jpeg_abort_decompress(&s->cinfo);
        return kStepLibraryError;
    }
    jpeg_abort_decompress(&s->cinfo);
    PointSource(s->source, data, size);
    jpeg_read_header(&s->cinfo, TRUE);
    jpeg_decompress_struct& c = s->cinfo;
    if (c.image_width != r->width || c.image_height != r->height) {
        r->check = "Improper JPEG strip/tile size.";
    } else if (c.num_components != r->components) {
        r->check = "Improper JPEG component count.";
    } else if (c.data_precision != r->precision) {
        r->check = "Improper JPEG data precision.";
    } else {
        bool samplingOk;
        if (!r->planar) {
            samplingOk =
                c.comp_info[0].h_samp_factor == r->hSampling && c.comp_info[0].v_samp_factor == r->vSampling;
            for (int i = 1; i < c.num_components; ++i)
                samplingOk =
                    samplingOk && c.comp_info[i].h_samp_factor == 1 && c.comp_info[i].v_samp_factor == 1;
        } else {
            samplingOk = c.comp_info[0].h_samp_factor == 1 && c.comp_info[0].v_samp_factor == 1;
        }
        if (!samplingOk) r->check = "Improper JPEG sampling factors.";
    }
    if (r->check == nullptr && r->bytesPerLine > 0 && r->unpackedSize % r->bytesPerLine != 0)
        r->check = "Fractional JPEG scanline unsupported.";
    if (r->check != nullptr) {
        jpeg_abort_decompress(&s->cinfo);
        return kStepOk;
    }
    if (c.num_components == 3) {
        c.jpeg_color_space = r->ycbcr ? JCS_YCbCr : JCS_RGB;
#ifdef JCS_EXTENSIONS
        c.out_color_space = JCS_EXT_BGR;
#else
        c.out_color_space = JCS_RGB;
#endif
    } else if (c.num_components == 1) {
        c.jpeg_color_space = JCS_GRAYSCALE;
        c.out_color_space = JCS_GRAYSCALE;
    } else {
        c.jpeg_color_space = JCS_UNKNOWN;
        c.out_color_space = JCS_UNKNOWN;
    }
    c.raw_data_out = FALSE;
    jpeg_start_decompress(&c);
    const std::size_t rows = r->bytesPerLine ? r->unpackedSize / r->bytesPerLine : 0;
    const std::size_t lineBytes = std::size_t(c.output_width) * c.output_components;
    // A row of the library may be wider than the caller's row; read through a scratch
    // row then (rare: only when the declared size disagrees).
    JSAMPARRAY scratch = nullptr;
    if (lineBytes > r->bytesPerLine)
        scratch = (*c.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&c), JPOOL_IMAGE,
                                         static_cast<JDIMENSION>(lineBytes), 1);
    std::uint8_t* out = r->dest;
    while (c.output_scanline < c.output_height && r->rowsRead < rows) {
        JSAMPROW row = scratch ? scratch[0] : out;
        if (jpeg_read_scanlines(&c, &row, 1) != 1) break;
        if (scratch) std::memcpy(out, scratch[0], r->bytesPerLine);
#if !defined(JCS_EXTENSIONS)
        if (c.num_components == 3)
            for (std::size_t i = 0; i + 2 < std::min<std::size_t>(lineBytes, r->bytesPerLine); i += 3)
                std::swap(out[i], out[i + 2]);
#endif
        out += r->bytesPerLine;
        r->rowsRead++;
    }
    if (c.output_scanline == c.output_height)
        jpeg_finish_decompress(&c);
    else
        jpeg_abort_decompress(&c);
    return kStepOk;
}

}  // namespace

TTIFFJPEGDecoder::TTIFFJPEGDecoder(const TImageProperties& Properties) : properties_(Properties) {}

TTIFFJPEGDecoder::~TTIFFJPEGDecoder() {
    DecodeEnd();
}

void TTIFFJPEGDecoder::SetSegment(std::uint32_t width, std::uint32_t height, std::uint32_t bytesPerLine,
                                  int components) {
    segmentSet_ = true;
    segWidth_ = width;
    segHeight_ = height;
    segBytesPerLine_ = bytesPerLine;
    segComponents_ = components;
}

void TTIFFJPEGDecoder::DecodeInit() {
    DecodeEnd();
    state_ = std::make_unique<State>();
    const auto& tables = properties_.JPEGTables;
    const int step = CreateDecompressor(state_.get(), tables.data(), tables.size());
    if (step == kStepTablesBogus) throw EGraphicCompression("Bogus JPEG tables field.");
    if (step == kStepLibraryError) {
        const std::string text = state_->err.lastError;
        throw EGraphicCompression(text.empty() ? "Bogus JPEG tables field." : text);
    }
}

void TTIFFJPEGDecoder::DecodeEnd() {
    if (state_ && state_->created) jpeg_destroy_decompress(&state_->cinfo);
    state_.reset();
}

void TTIFFJPEGDecoder::Decode(const std::uint8_t*& Source, std::uint8_t*& Dest, std::size_t PackedSize,
                              std::size_t UnpackedSize) {
    if (!state_) DecodeInit();
    const TImageProperties& p = properties_;
    StripRequest r{};
    const bool planar = p.PlanarConfig == 2;
    if (segmentSet_) {
        r.width = segWidth_;
        r.height = segHeight_;
        r.bytesPerLine = segBytesPerLine_;
        r.components = segComponents_;
    } else {
        r.width = static_cast<std::uint32_t>(p.Width);
        const std::uint32_t perStrip =
            p.RowsPerStrip.empty() ? static_cast<std::uint32_t>(p.Height) : p.RowsPerStrip[0];
        const std::uint32_t left = static_cast<std::uint32_t>(p.Height) > p.CurrentRow
                                       ? static_cast<std::uint32_t>(p.Height) - p.CurrentRow
                                       : 0;
        r.height = std::min(perStrip, left);
        r.bytesPerLine = p.BytesPerLine;
        r.components = planar ? 1 : p.SamplesPerPixel;
    }
    r.precision = p.BitsPerSample;
    r.hSampling = p.YCbCrSubsampling.size() >= 1 ? p.YCbCrSubsampling[0] : 1;
    r.vSampling = p.YCbCrSubsampling.size() >= 2 ? p.YCbCrSubsampling[1] : 1;
    r.planar = planar;
    r.ycbcr = p.Scheme == ColorScheme::YCbCr;
    r.dest = Dest;
    r.unpackedSize = UnpackedSize;
    state_->err.hadWarning = false;
    const int step = DecodeStrip(state_.get(), Source, PackedSize, &r);
    if (r.check != nullptr) throw EGraphicCompression(r.check);
    if (state_->source.ranShort) AddWarning("JPEG decompression error. Unexpected end of input.");
    if (state_->err.hadWarning) AddWarning(std::string("JPEG data: ") + state_->err.lastWarning);
    if (step == kStepLibraryError)
        AddWarning(std::string("JPEG data could not be decoded: ") + state_->err.lastError);
    Source += PackedSize;
    Dest += std::size_t(r.rowsRead) * r.bytesPerLine;
}

// ---------------------------------------------------------------------------
// ThunderScan. Each row of Width pixels starts afresh (the previous pixel is 0).

void TThunderDecoder::Decode(const std::uint8_t*& Source, std::uint8_t*& Dest, std::size_t PackedSize,
                             std::size_t UnpackedSize) {
    static const int kTwoBit[4] = {0, 1, 0, -1};
    static const int kThreeBit[8] = {0, 1, 2, 3, 0, -3, -2, -1};
    const std::uint8_t* in = Source;
    const std::uint8_t* const inEnd = Source + PackedSize;
    std::uint8_t* const out = Dest;
    const std::size_t rowBytes = (std::size_t(width_) + 1) / 2;
    if (rowBytes == 0) return;
    std::size_t rowStart = 0;
    while (rowStart < UnpackedSize && in < inEnd) {
        std::uint8_t* row = out + rowStart;
        const std::size_t rowLimit = std::min<std::size_t>(rowBytes, UnpackedSize - rowStart) * 2;
        const std::size_t pixels = std::min<std::size_t>(width_, rowLimit);
        std::size_t count = 0;
        int last = 0;
        auto put = [&](int value) {
            if (count >= pixels) return;
            value &= 0x0F;
            if (count & 1)
                row[count >> 1] = static_cast<std::uint8_t>((row[count >> 1] & 0xF0) | value);
            else
                row[count >> 1] = static_cast<std::uint8_t>((row[count >> 1] & 0x0F) | (value << 4));
            ++count;
            last = value;
        };
        while (count < pixels && in < inEnd) {
            const int b = *in++;
            switch (b & 0xC0) {
                case 0x00:
                    for (int n = b & 0x3F; n > 0 && count < pixels; --n) put(last);
                    break;
                case 0x40:
                    for (int shift : {4, 2, 0}) {
                        const int d = (b >> shift) & 3;
                        if (d != 2) put(last + kTwoBit[d]);
                    }
                    break;
                case 0x80:
                    for (int shift : {3, 0}) {
                        const int d = (b >> shift) & 7;
                        if (d != 4) put(last + kThreeBit[d]);
                    }
                    break;
                default:
                    put(b & 0x0F);
                    break;
            }
        }
        rowStart += rowBytes;
    }
    Source = in;
    Dest = out + std::min(rowStart, UnpackedSize);
}

}  // namespace formats
