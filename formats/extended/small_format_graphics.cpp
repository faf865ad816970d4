// small_format_graphics.cpp — the SGI, portable map, CUT and EPS readers. Every size a
// header gives is checked against the pixel cap and against the bytes the file holds
// before a bitmap or buffer is made.
#include "formats/extended/small_format_graphics.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "formats/extended/decoders.h"
#include "formats/extended/reader_support.h"
#include "platform/vcl/base/sysutils.h"

namespace formats {

using namespace reader_support;

// Loads SGI, portable map, CUT and EPS pictures into bitmaps. The first three empty the old
// picture, read the header into the image properties, check the sizes, and only then size the
// bitmap and fill its rows. SGI rows are found by offset and pass through the colour converter.
// Portable maps come through a byte buffer kept in the object, which header and pixel code share,
// so the header must be read first. CUT takes its colours from a second file, and EPS only finds
// the embedded TIFF and hands the stream to the TIFF reader.
TOLVARO_DEFINE_GRAPHIC_CLASS(TSGIGraphic, TGraphicExGraphic)
TOLVARO_DEFINE_GRAPHIC_CLASS(TPPMGraphic, TGraphicExGraphic)
TOLVARO_DEFINE_GRAPHIC_CLASS(TCUTGraphic, TGraphicExGraphic)
TOLVARO_DEFINE_GRAPHIC_CLASS(TEPSGraphic, TTIFFGraphic)

namespace {

const char kSGIName[] = "sgi, bw or rgb(a)";
const char kPPMName[] = "PBM, PGM or PPM";
// Read errors name the format by this short form; header and size errors use the longer one above.
const char kPPMShort[] = "PPM";
const char kEPSName[] = "EPS";
const char kCUTName[] = "CUT";

// Stored high byte first, so a file begins with the bytes 1 and 218 (1 * 256 + 218 = 474).
constexpr std::uint16_t kSGIMagic = 474;
// The header has a fixed length; the row tables of a packed file, or the first row of a verbatim
// one, follow directly after it.
constexpr std::size_t kSGIHeader = 512;

}  // namespace

// ---------------------------------------------------------------------------
// SGI

bool TSGIGraphic::CanLoadStream(TStream& Stream) {
    if (Remaining(Stream) <= kSGIHeader) return false;
    std::uint8_t h[6];
    // Peeking puts the position back, so the stream can be offered to another reader or loaded
    // from the same place afterwards.
    if (!PeekBytes(Stream, h, sizeof h)) return false;
    const std::uint16_t dimension = BE16(h + 4);
    return BE16(h) == kSGIMagic && (h[3] == 1 || h[3] == 2) && dimension >= 1 && dimension <= 3;
}

bool TSGIGraphic::ReadImageProperties(TStream& Stream, int ImageIndex) {
    TGraphicExGraphic::ReadImageProperties(Stream, ImageIndex);
    if (Remaining(Stream) < kSGIHeader) return false;
    std::uint8_t h[kSGIHeader];
    ReadExact(Stream, h, sizeof h);
    // Only the magic is judged here. Sample sizes other than one or two bytes and a channel count
    // of zero are refused later, in LoadFromStream.
    if (BE16(h) != kSGIMagic) return false;
    TImageProperties& p = ImageProperties();
    p.Options = ioBigEndian;
    p.BitsPerSample = static_cast<std::uint8_t>(8 * h[3]);
    p.Width = BE16(h + 6);
    p.Height = BE16(h + 8);
    // Only the low byte of the channel count is kept, so 256 channels become 0 and are refused by
    // LoadFromStream.
    p.SamplesPerPixel = static_cast<std::uint8_t>(BE16(h + 10) & 0xFF);
    p.Scheme = p.SamplesPerPixel == 3   ? ColorScheme::RGB
               : p.SamplesPerPixel == 4 ? ColorScheme::RGBA
                                        : ColorScheme::Indexed;
    p.BitsPerPixel = static_cast<std::uint8_t>(p.BitsPerSample * p.SamplesPerPixel);
    p.Compression = h[2] == 1 ? ctRLE : ctNone;
    return true;
}

void TSGIGraphic::LoadFromStream(TStream& Stream) {
    // The old picture goes before the header is read, so a file that is refused leaves an empty
    // picture rather than the previous one.
    SetSize(0, 0);
    RunLoad(Stream, [&] {
        if (!ReadImageProperties(Stream, 0)) RaiseInvalidGraphic(extended_text::kInvalidFormat, {kSGIName});
        const TImageProperties& p = ImageProperties();
        const std::uint32_t bytesPerSample = p.BitsPerSample / 8u;
        if ((bytesPerSample != 1 && bytesPerSample != 2) || p.SamplesPerPixel == 0)
            RaiseInvalidGraphic(extended_text::kInvalidFormat, {kSGIName});
        CheckPixelCap(p.Width, p.Height, kSGIName);
        const std::uint32_t width = std::uint32_t(p.Width), height = std::uint32_t(p.Height);
        const std::uint32_t channels = p.SamplesPerPixel;
        // The picture may begin in the middle of a stream. Row offsets count from its first byte,
        // so the size they are compared with does too.
        const std::uint64_t fileSize = std::uint64_t(Stream.Size() - basePosition_);
        ResetProgressRect();
        StartStage(extended_text::kPreparing);

        // Channels shown: three or four colour planes, else the first one in grey.
        const bool colour = channels == 3 || channels == 4;
        const std::uint32_t used = colour ? channels : 1;
        const std::uint64_t rowBytes = std::uint64_t(width) * bytesPerSample;
        // The tables have an entry for each row of every channel, also of channels that are not
        // shown. Counting only the used ones would put the second table in the wrong place: 2
        // channels of 10 rows make 20 entries, 80 bytes a table.
        const std::uint64_t tableCount = std::uint64_t(height) * channels;
        std::vector<std::uint8_t> starts, lengths;
        std::unique_ptr<TSGIRLEDecoder> decoder;
        if (p.Compression == ctRLE) {
            // Both tables must lie in the file before they are read.
            starts = ReadBlock(Stream, tableCount * 4);
            lengths = ReadBlock(Stream, tableCount * 4);
            decoder = std::make_unique<TSGIRLEDecoder>(p.BitsPerSample);
            // A packed value gives at most 127 samples: a width that no row of the file can
            // fill means the header is broken.
            std::uint64_t longest = 0;
            // Each length is cut to the file size, as the row loop cuts it too; otherwise a single
            // bogus length of 0xFFFFFFFF would let any width pass. With 8-bit samples and a
            // longest row of 10 bytes, the widest accepted picture is 10 * 127 + 127 = 1397
            // pixels.
            for (std::uint64_t i = 0; i < tableCount; ++i)
                longest = std::max<std::uint64_t>(longest,
                                                  std::min<std::uint64_t>(BE32(&lengths[i * 4]), fileSize));
            if (std::uint64_t(width) > longest / bytesPerSample * 127 + 127)
                throw EReadError("Stream read error");
        } else if (kSGIHeader + std::uint64_t(used) * height * rowBytes > fileSize) {
            // Verbatim rows have no table, so the planes that are shown must be there in full. An
            // 8-bit RGB picture of 100 by 50 needs 512 + 3 * 50 * 100 = 15512 bytes.
            throw EReadError("Stream read error");
        }

        TColorManager& cm = ColorManager();
        cm.SetSourceFlags(ByteSwapped);
        cm.SetTargetFlags(0);
        cm.SetSourceSampleBits(p.BitsPerSample);
        cm.SetTargetSampleBits(8);
        // One plane of grey: 16-bit samples pass the converter too, so they are narrowed
        // instead of being copied into a row of half their size.
        cm.SetSourceSampleCount(static_cast<std::uint8_t>(used));
        cm.SetTargetSampleCount(static_cast<std::uint8_t>(used));
        cm.SetSourceScheme(!colour ? ColorScheme::Gray : p.Scheme);
        cm.SetTargetScheme(!colour                         ? ColorScheme::Gray
                           : p.Scheme == ColorScheme::RGBA ? ColorScheme::BGRA
                                                           : ColorScheme::BGR);
        // The pixel format is asked of the converter only after its source and target are fully
        // described, and the bitmap gets its size only after the checks above have passed.
        SetPixelFormat(cm.PixelFormatOf(1));
        SetSize(p.Width, p.Height);
        if (!colour) SetPalette(cm.BuildGrayPalette(false));
        if (channels == 4) SetAlphaFormat(afDefined);
        ResetProgressRect();
        EndStage();
        StartStage(extended_text::kTransfering);

        std::vector<std::vector<std::uint8_t>> rows(used, std::vector<std::uint8_t>(rowBytes));
        std::vector<std::uint8_t> packed;
        // One pointer for each possible colour plane; used is at most 4, so the array cannot
        // overflow.
        const void* planes[4] = {};
        bool outside = false;
        for (std::uint32_t r = 0; r < height; ++r) {
            for (std::uint32_t c = 0; c < used; ++c) {
                std::vector<std::uint8_t>& row = rows[c];
                // The row buffers are reused for every line. Without the clearing, a row that lies
                // outside the file or unpacks short would show pixels of the row before it.
                std::fill(row.begin(), row.end(), std::uint8_t{0});
                // Planes are stored one after another, each with all its rows. In a picture 50
                // rows high, row 3 of the third plane is entry 2 * 50 + 3 = 103, found at byte 412
                // of each table.
                const std::uint64_t index = std::uint64_t(c) * height + r;
                if (decoder) {
                    const std::uint64_t start = BE32(&starts[index * 4]);
                    std::uint64_t length = BE32(&lengths[index * 4]);
                    // A start past the end leaves the row black and only sets the flag, so one bad
                    // table entry does not cost the whole picture. The subtraction in the other
                    // branch relies on this test, as it would wrap for a larger start.
                    if (start >= fileSize) {
                        outside = true;
                    } else {
                        if (length > fileSize - start) {
                            length = fileSize - start;
                            outside = true;
                        }
                        packed.resize(static_cast<std::size_t>(length));
                        // The table may list rows in any order, so each one is sought on its own
                        // instead of reading on from the last.
                        Stream.Seek(basePosition_ + std::int64_t(start), soBeginning);
                        ReadExact(Stream, packed.data(), length);
                        const std::uint8_t* in = packed.data();
                        std::uint8_t* out = row.data();
                        decoder->Decode(in, out, packed.size(), width);
                    }
                } else {
                    Stream.Seek(basePosition_ + std::int64_t(kSGIHeader + index * rowBytes), soBeginning);
                    ReadExact(Stream, row.data(), rowBytes);
                }
                planes[c] = row.data();
            }
            // The file stores the bottom row first, so row 0 goes to the last scan line.
            std::uint8_t* line = ScanLine(int(height - 1 - r));
            if (colour)
                cm.TranslateRow(std::span<const void* const>(planes, used), line, width);
            else
                cm.TranslateRow(rows[0].data(), line, width);
            RowProgress(r, height);
        }
        // Warned once after the loop, however many rows were affected.
        if (outside) AddWarning("Some rows of the picture lie outside the file; they are left black.");
    });
}

// ---------------------------------------------------------------------------
// Portable maps

bool TPPMGraphic::CanLoadStream(TStream& Stream) {
    if (Remaining(Stream) <= 10) return false;
    std::uint8_t h[2];
    if (!PeekBytes(Stream, h, 2)) return false;
    return h[0] == 'P' && h[1] >= '1' && h[1] <= '6';
}

bool TPPMGraphic::NextByte(std::uint8_t& byte) {
    // Bytes come from three places in a fixed order: what was left on the magic's line, then the
    // buffer, then the stream. The header and pixel readers all go through here and need not know
    // where a byte is from.
    if (pendingPos_ < pending_.size()) {
        byte = static_cast<std::uint8_t>(pending_[pendingPos_++]);
        return true;
    }
    if (bufferPos_ >= bufferLength_) {
        bufferPos_ = 0;
        bufferLength_ = 0;
        if (source_ == nullptr) return false;
        // This reads ahead by up to 4096 bytes, so the stream's own position runs in front of the
        // bytes handed out. Code that needs the true remainder has to ask BytesLeft.
        const std::int32_t got = source_->Read(buffer_.data(), static_cast<std::int32_t>(buffer_.size()));
        if (got <= 0) return false;
        bufferLength_ = std::size_t(got);
    }
    byte = buffer_[bufferPos_++];
    return true;
}

std::uint8_t TPPMGraphic::ReadByte() {
    std::uint8_t b;
    if (!NextByte(b)) RaiseInvalidGraphic(extended_text::kStreamReadErrorIn, {kPPMShort});
    return b;
}

void TPPMGraphic::ReadRaw(std::uint8_t* dest, std::size_t count) {
    while (count > 0) {
        // Leftover bytes of the magic line and an empty buffer go through ReadByte, which keeps
        // the order, refills the buffer and raises at the end of the data. Once the buffer holds
        // bytes, the rest is copied in blocks.
        if (pendingPos_ < pending_.size() || bufferPos_ >= bufferLength_) {
            *dest++ = ReadByte();
            --count;
            continue;
        }
        const std::size_t n = std::min(count, bufferLength_ - bufferPos_);
        std::memcpy(dest, buffer_.data() + bufferPos_, n);
        bufferPos_ += n;
        dest += n;
        count -= n;
    }
}

std::uint64_t TPPMGraphic::BytesLeft() {
    // Bytes already taken from the stream but not yet used count as well; a small file can sit in
    // the buffer completely, with nothing left in the stream.
    return (pending_.size() - pendingPos_) + (bufferLength_ - bufferPos_) +
           (source_ ? Remaining(*source_) : 0);
}

std::uint32_t TPPMGraphic::ReadNumber() {
    std::uint8_t b = ReadByte();
    for (;;) {
        // A comment runs to the end of its line, and digits inside it must not be taken for a
        // number. Any other byte that is not a digit is passed over as a separator.
        if (b == '#') {
            while (b != '\n' && b != '\r') b = ReadByte();
        } else if (b >= '0' && b <= '9') {
            break;
        }
        b = ReadByte();
    }
    std::uint64_t value = 0;
    for (;;) {
        value = value * 10 + (b - '0');
        // Tested after each digit, so the 64-bit value cannot overflow however many digits follow.
        // The byte that ends the number is used up as well, which leaves a binary file at its
        // first pixel byte after a single separator.
        if (value > 0xFFFFFFFFu) RaiseInvalidGraphic(extended_text::kInvalidFormat, {kPPMName});
        // The character after the number ends it; the end of the data does too.
        if (!NextByte(b) || b < '0' || b > '9') break;
    }
    return static_cast<std::uint32_t>(value);
}

int TPPMGraphic::ReadBit() {
    // Plain bitmaps may write their pixels without separators: each digit is one pixel.
    for (;;) {
        std::uint8_t b = ReadByte();
        if (b == '#') {
            while (b != '\n' && b != '\r') b = ReadByte();
        } else if (b >= '0' && b <= '9') {
            // Any digit is accepted and its lowest bit taken, so 1 gives a set pixel and 0 a clear
            // one.
            return (b - '0') & 1;
        }
    }
}

bool TPPMGraphic::ReadImageProperties(TStream& Stream, int ImageIndex) {
    TGraphicExGraphic::ReadImageProperties(Stream, ImageIndex);
    source_ = &Stream;
    // The object may have read another stream before; bytes left from that one would otherwise be
    // taken for the start of this header.
    bufferPos_ = bufferLength_ = 0;
    pending_.clear();
    pendingPos_ = 0;
    kind_ = 0;
    maxValue_ = 0;
    // The magic line, up to a carriage return or line feed (CR LF counts as one end).
    std::string line;
    std::uint8_t b = 0;
    bool ended = false;
    while (NextByte(b)) {
        if (b == '\n') {
            ended = true;
            break;
        }
        if (b == '\r') {
            ended = true;
            std::uint8_t next;
            // The byte after a lone carriage return belongs to the next line and is given back.
            // Stepping back is possible because pending_ is still empty here, so the byte came
            // from buffer_, and bufferPos_ is at least 1 even right after a refill.
            if (NextByte(next) && next != '\n') --bufferPos_;
            break;
        }
        line += char(b);
        // Data without line ends must not grow the line without limit. No line feed is added to
        // pending_ in this case, so a number cut at this point goes on in the buffer.
        if (line.size() > 4096) break;
    }
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    TImageProperties& p = ImageProperties();
    p.Compression = ctNone;
    if (line.size() < 2 || line[0] != 'P' || line[1] < '1' || line[1] > '6') return false;
    kind_ = line[1] - '0';
    // Numbers written on the magic's own line ("P6 70 46 255") count as the next ones.
    pending_ = line.substr(2) + (ended ? "\n" : "");
    // The properties hold signed 32-bit sizes, so larger numbers are held at the highest positive
    // value instead of turning negative. Width and height must be read in this order, as each call
    // uses up its number.
    p.Width = static_cast<std::int32_t>(std::min<std::uint32_t>(ReadNumber(), 0x7FFFFFFF));
    p.Height = static_cast<std::int32_t>(std::min<std::uint32_t>(ReadNumber(), 0x7FFFFFFF));
    if (kind_ == 1 || kind_ == 4) {
        // Bitmap headers have no maximum value. Reading a third number here would eat the first
        // pixels.
        maxValue_ = 1;
        p.BitsPerSample = 1;
        p.SamplesPerPixel = 1;
        p.Scheme = ColorScheme::Indexed;
    } else {
        maxValue_ = ReadNumber();
        p.BitsPerSample = 8;
        p.SamplesPerPixel = kind_ == 3 || kind_ == 6 ? 3 : 1;
        p.Scheme = p.SamplesPerPixel == 3 ? ColorScheme::RGB : ColorScheme::Indexed;
    }
    p.BitsPerPixel = static_cast<std::uint8_t>(p.BitsPerSample * p.SamplesPerPixel);
    return true;
}

void TPPMGraphic::LoadFromStream(TStream& Stream) {
    SetSize(0, 0);
    struct Detach {
        // The stream belongs to the caller. The destructor clears source_ when the load ends, also
        // by an exception, so no later read follows a pointer to a stream that may be gone.
        TStream*& ref;
        ~Detach() { ref = nullptr; }
    } detach{source_};
    RunLoad(Stream, [&] {
        if (!ReadImageProperties(Stream, 0)) RaiseInvalidGraphic(extended_text::kInvalidFormat, {kPPMName});
        const TImageProperties& p = ImageProperties();
        if (p.Width == 0 || p.Height == 0 || maxValue_ == 0)
            RaiseInvalidGraphic(extended_text::kInvalidFormat, {kPPMName});
        CheckPixelCap(p.Width, p.Height, kPPMName);
        const std::uint32_t width = std::uint32_t(p.Width), height = std::uint32_t(p.Height);
        const bool bilevel = kind_ == 1 || kind_ == 4;
        const bool ascii = kind_ <= 3;
        const std::uint32_t samples = p.SamplesPerPixel;
        // A maximum above 255 does not fit one byte, so binary files then store two bytes a
        // sample, the high one first. A P6 row of 70 pixels takes 210 bytes, or 420 with a larger
        // maximum.
        const std::uint32_t sampleBytes = maxValue_ > 255 ? 2 : 1;
        // Every pixel takes at least one byte of the file: a short file fails before the
        // bitmap is made.
        const std::uint64_t rowFileBytes = bilevel
                                               ? (ascii ? width : (std::uint64_t(width) + 7) / 8)
                                               : std::uint64_t(width) * samples * (ascii ? 1 : sampleBytes);
        if (rowFileBytes * height > BytesLeft())
            RaiseInvalidGraphic(extended_text::kStreamReadErrorIn, {kPPMShort});

        TColorManager& cm = ColorManager();
        cm.SetTargetFlags(0);
        cm.SetTargetSampleCount(static_cast<std::uint8_t>(samples));
        cm.SetTargetSampleBits(bilevel ? 1 : 8);
        SetPixelFormat(bilevel ? pf1bit : samples == 3 ? pf24bit : pf8bit);
        SetSize(p.Width, p.Height);
        if (bilevel)
            SetPalette(cm.BuildGrayPalette(true));  // index 1 is black
        else if (samples == 1)
            SetPalette(cm.BuildGrayPalette(false));
        ResetProgressRect();
        StartStage(extended_text::kTransfering);

        // Samples of another maximum than 255 are scaled to 0..255, rounded.
        const std::uint32_t maxValue = maxValue_;
        auto scale = [maxValue](std::uint32_t v) -> std::uint8_t {
            if (maxValue == 255) return static_cast<std::uint8_t>(std::min<std::uint32_t>(v, 255));
            // Samples above the maximum are held at it, so the result stays within 0 to 255.
            // Adding half the maximum rounds: 7 of 15 gives (1785 + 7) / 15 = 119. The product
            // needs 64 bits because the maximum may be any 32-bit number.
            v = std::min(v, maxValue);
            return static_cast<std::uint8_t>((std::uint64_t(v) * 255 + maxValue / 2) / maxValue);
        };
        std::vector<std::uint8_t> raw(static_cast<std::size_t>(rowFileBytes));
        for (std::uint32_t y = 0; y < height; ++y) {
            std::uint8_t* line = ScanLine(int(y));
            if (kind_ == 1) {
                // Pixels are only OR-ed in, so the row must start at zero. The highest bit is the
                // leftmost pixel: x = 9 sets 0x40 in byte 1.
                std::memset(line, 0, (width + 7) / 8);
                for (std::uint32_t x = 0; x < width; ++x)
                    if (ReadBit()) line[x / 8] |= std::uint8_t(0x80 >> (x % 8));
            } else if (kind_ == 4) {
                // The file's packed rows already have the bitmap's bit order, so they go straight
                // into the scan line, without the padding that may follow there.
                ReadRaw(line, static_cast<std::size_t>(rowFileBytes));
            } else if (ascii) {
                for (std::uint32_t x = 0; x < width; ++x) {
                    if (samples == 1) {
                        line[x] = scale(ReadNumber());
                    } else {
                        // The three reads happen in the order written, red first as in the file;
                        // merging them into one call's arguments would lose that order. The bitmap
                        // wants blue first.
                        const std::uint8_t r = scale(ReadNumber()), g = scale(ReadNumber()),
                                           b = scale(ReadNumber());
                        line[3 * x] = b;
                        line[3 * x + 1] = g;
                        line[3 * x + 2] = r;
                    }
                }
            } else {
                ReadRaw(raw.data(), raw.size());
                const std::uint8_t* in = raw.data();
                // Takes one sample and moves in past it. The row buffer holds exactly width *
                // samples of them, so the loop below must call it once for each sample.
                auto next = [&]() -> std::uint32_t {
                    const std::uint32_t v = sampleBytes == 2 ? (std::uint32_t(in[0]) << 8 | in[1]) : in[0];
                    in += sampleBytes;
                    return v;
                };
                for (std::uint32_t x = 0; x < width; ++x) {
                    if (samples == 1) {
                        line[x] = scale(next());
                    } else {
                        const std::uint8_t r = scale(next()), g = scale(next()), b = scale(next());
                        line[3 * x] = b;
                        line[3 * x + 1] = g;
                        line[3 * x + 2] = r;
                    }
                }
            }
            RowProgress(y, height);
        }
    });
}

// ---------------------------------------------------------------------------
// CUT

bool TCUTGraphic::CanLoadStream(TStream&) {
    // The answer is the same for every stream, so this reader has to be chosen by other means than
    // the content.
    return false;
}

void TCUTGraphic::LoadFromFile(const std::string& FileName) {
    // The name is set before the base class loads, because the load reads the palette. If neither
    // spelling exists the lower-case name stays, and ReadPaletteFile falls back to the grey ramp.
    paletteFile_ = ChangeFileExt(FileName, ".pal");
    // Files from DOS disks often carry upper-case names: "PICTURE.PAL" counts too.
    if (!std::filesystem::exists(paletteFile_)) {
        const std::string upper = ChangeFileExt(FileName, ".PAL");
        if (std::filesystem::exists(upper)) paletteFile_ = upper;
    }
    TGraphicExGraphic::LoadFromFile(FileName);
}

bool TCUTGraphic::ReadImageProperties(TStream& Stream, int ImageIndex) {
    TGraphicExGraphic::ReadImageProperties(Stream, ImageIndex);
    SetPixelFormat(pf8bit);
    std::uint8_t h[4];
    // Raises when fewer than four bytes are left, which is why the method needs no false result.
    // The bytes 4, 0, 2, 0 mean 4 by 2 pixels.
    ReadExact(Stream, h, sizeof h);
    TImageProperties& p = ImageProperties();
    p.Width = LE16(h);
    p.Height = LE16(h + 2);
    p.Scheme = ColorScheme::Indexed;
    p.BitsPerSample = 8;
    p.SamplesPerPixel = 1;
    p.BitsPerPixel = 8;
    p.Compression = ctRLE;
    return true;
}

TPalette TCUTGraphic::ReadPaletteFile() const {
    TPalette palette;
    if (paletteFile_.empty() || !std::filesystem::exists(paletteFile_)) {
        for (int i = 0; i < 256; ++i) palette.push_back(RGB(i, i, i));
        return palette;
    }
    TFileStream file(paletteFile_, fmOpenRead | fmShareDenyNone);
    std::uint8_t block[512] = {};
    auto readBlock = [&] {
        std::memset(block, 0, sizeof block);
        std::size_t done = 0;
        while (done < sizeof block) {
            // A read may deliver less than was asked for, so the block is filled in a loop; the
            // count returned tells how much of it is real data.
            const std::int32_t got = file.Read(block + done, static_cast<std::int32_t>(sizeof block - done));
            if (got <= 0) break;
            done += std::size_t(got);
        }
        return done;
    };
    std::size_t have = readBlock();
    // A palette holds at most 256 colours; indexes above the highest stored one stay black.
    const std::uint32_t count = std::min<std::uint32_t>(std::uint32_t(LE16(block + 12)) + 1, 256);
    palette.assign(count, RGB(0, 0, 0));
    std::size_t offset = 40;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Entries take 6 bytes and do not cross a 512-byte block. The first block starts at 40 and
        // holds 78 of them, up to offset 502; the next would start at 508, so reading goes on at
        // the start of a new block. Later blocks hold 85, so 256 colours need four blocks.
        if (offset > 506) {
            have = readBlock();
            offset = 0;
        }
        if (offset + 6 > have) break;  // the file ends: the rest stays black
        // Each component takes two bytes, of which only the first is used.
        palette[i] = RGB(block[offset], block[offset + 2], block[offset + 4]);
        offset += 6;
    }
    return palette;
}

void TCUTGraphic::LoadFromStream(TStream& Stream) {
    SetSize(0, 0);
    RunLoad(Stream, [&] {
        ReadImageProperties(Stream, 0);
        const TImageProperties& p = ImageProperties();
        CheckPixelCap(p.Width, p.Height, kCUTName);
        // Rows start after 6 bytes, of which the header read took only 4. The limit below rounds
        // 127 / 2 up to 64: with 14 bytes left and a width of 4, up to 64 * 14 + 4 = 900 pixels
        // pass.
        Stream.Seek(basePosition_ + 6, soBeginning);
        // Two bytes of a row give at most 127 pixels: a file far too short for its size
        // is refused before the bitmap is made.
        if (std::uint64_t(p.Width) * std::uint64_t(p.Height) >
            64 * Remaining(Stream) + std::uint64_t(p.Width))
            throw EReadError("Stream read error");
        SetPixelFormat(pf8bit);
        SetSize(p.Width, p.Height);
        progressRect_ = TRect(0, 0, Width(), 0);
        StartStage(extended_text::kTransfering);
        TPalette palette = ReadPaletteFile();
        // Filled up to 256 entries so that every 8-bit pixel has a colour, even when the palette
        // file defines only a few.
        palette.resize(256, RGB(0, 0, 0));
        SetPalette(palette);
        const std::vector<std::uint8_t> data = ReadBlock(Stream, Remaining(Stream));
        TCUTRLEDecoder decoder;
        const std::uint8_t* in = data.data();
        const std::uint8_t* const end = data.data() + data.size();
        for (int y = 0; y < p.Height; ++y) {
            std::uint8_t* out = ScanLine(y);
            // The loop does not move in itself; it counts on Decode to advance it past each row,
            // which also shrinks the number of bytes offered for the next one.
            decoder.Decode(in, out, std::size_t(end - in), std::size_t(p.Width));
            RowProgress(std::uint32_t(y), std::uint32_t(p.Height));
        }
    });
}

// ---------------------------------------------------------------------------
// EPS

namespace {
constexpr std::uint8_t kEPSMagic[4] = {0xC5, 0xD0, 0xD3, 0xC6};
constexpr std::size_t kEPSHeader = 30;
}  // namespace

bool TEPSGraphic::CanLoadStream(TStream& Stream) {
    if (Remaining(Stream) <= kEPSHeader) return false;
    std::uint8_t h[kEPSHeader];
    if (!PeekBytes(Stream, h, sizeof h)) return false;
    // Offset and length of the preview, low byte first. The length is tested as a signed number,
    // so values from 0x80000000 up are refused along with zero.
    const std::uint32_t offset = LE32(h + 20), length = LE32(h + 24);
    return std::memcmp(h, kEPSMagic, 4) == 0 && std::int64_t(offset) > Stream.Position() + 30 &&
           std::int32_t(length) > 0;
}

void TEPSGraphic::LoadFromStream(TStream& Stream) {
    SetSize(0, 0);
    const std::int64_t start = Stream.Position();
    std::uint8_t h[kEPSHeader];
    if (Remaining(Stream) < kEPSHeader) RaiseInvalidGraphic(extended_text::kInvalidFormat, {kEPSName});
    ReadExact(Stream, h, sizeof h);
    const std::uint64_t offset = LE32(h + 20), length = LE32(h + 24);
    // The offset counts from the start of the EPS data. One below 30 would make the subtraction in
    // the seek below wrap, and one at or past the end would leave the TIFF reader nothing to read.
    if (std::memcmp(h, kEPSMagic, 4) != 0 || offset < kEPSHeader || length == 0 ||
        offset >= std::uint64_t(Stream.Size() - start))
        RaiseInvalidGraphic(extended_text::kInvalidFormat, {kEPSName});
    // The header has been read already, so only the distance beyond it is skipped; an offset of 30
    // moves nothing. The TIFF reader then starts at the preview's first byte.
    Stream.Seek(std::int64_t(offset - kEPSHeader), soCurrent);
    TTIFFGraphic::LoadFromStream(Stream);
}

}  // namespace formats
