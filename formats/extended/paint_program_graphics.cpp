// paint_program_graphics.cpp — the Photoshop and Paint Shop Pro readers. Both read their
// planes one row at a time through bounded reads: every offset, count and length of the
// file is checked against the bytes it holds before anything is allocated for it.
#include "formats/extended/paint_program_graphics.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <zlib.h>

#include "formats/extended/decoders.h"
#include "formats/extended/reader_support.h"

namespace formats {

using namespace reader_support;

// Turns Photoshop and Paint Shop Pro streams into bitmaps: a header pass fills the image
// properties, then a load pass checks them, sets up the colour manager and translates planar rows
// into scan lines. Each load method calls its own ReadImageProperties first and depends on what
// that leaves behind: the scheme, size and compression, and for Paint Shop Pro also
// fileCompression_ and a stream standing after the first block. Positions are counted from
// basePosition_, so a picture may start in the middle of a stream. The colour manager must be
// fully set before PixelFormatOf is asked and before rows are translated.
TOLVARO_DEFINE_GRAPHIC_CLASS(TPSDGraphic, TGraphicExGraphic)
TOLVARO_DEFINE_GRAPHIC_CLASS(TPSPGraphic, TGraphicExGraphic)

namespace {

const char kPSDName[] = "PSD or PDD";
const char kPSPName[] = "PSP";
const char kPSPSignature[] = "Paint Shop Pro Image File";
// Signature 4, version 2, reserved 6, channels 2, height 4, width 4, depth 2 and mode 2 bytes,
// which gives the offsets 12, 14, 18, 22 and 24 used below.
constexpr std::size_t kPSDHeader = 26;
constexpr std::size_t kPSPHeader = 36;

// Compares exactly n bytes without regard to ASCII case, so 'P' (80) is folded to 112 and equals
// 'p'. The file bytes need no terminating zero, but b must hold at least n characters. The cast to
// unsigned char keeps both sides in 0 to 255, whatever the sign of plain char.
bool SameText(const std::uint8_t* a, const char* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        auto lower = [](int c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
        if (lower(a[i]) != lower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

// The channel count matters only for modes 3 and 7, where any count but 3 becomes RGBA. Five
// channels therefore load as RGBA from the first four planes, while two channels also give RGBA
// but are refused by LoadFromStream, which then needs four planes. Unknown is not an error here;
// the load refuses it.
ColorScheme PSDScheme(std::uint16_t mode, std::uint16_t channels) {
    switch (mode) {
        case 0:
        case 1:
        case 8:
            return ColorScheme::Gray;
        case 2:
            return ColorScheme::Indexed;
        case 3:
        case 7:
            return channels == 3 ? ColorScheme::RGB : ColorScheme::RGBA;
        case 4:
            return ColorScheme::CMYK;
        case 9:
            return ColorScheme::CIELab;
        default:
            return ColorScheme::Unknown;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Photoshop

bool TPSDGraphic::CanLoadStream(TStream& Stream) {
    // A stream of exactly 26 bytes is refused as well, since nothing would follow the header.
    if (Remaining(Stream) <= kPSDHeader) return false;
    std::uint8_t h[6];
    if (!PeekBytes(Stream, h, sizeof h)) return false;
    return SameText(h, "8BPS", 4) && BE16(h + 4) == 1;
}

// Fills the properties from the fixed header, then walks over the variable sections only to reach
// the compression word behind them. The stream ends up at the start of the image data, so
// LoadFromStream has to seek back for the colour mode data. The version is not tested here but in
// CanLoadStream and LoadFromStream.
bool TPSDGraphic::ReadImageProperties(TStream& Stream, int ImageIndex) {
    TGraphicExGraphic::ReadImageProperties(Stream, ImageIndex);
    if (Remaining(Stream) < kPSDHeader) return false;
    std::uint8_t h[kPSDHeader];
    ReadExact(Stream, h, sizeof h);
    if (std::memcmp(h, "8BPS", 4) != 0) return false;
    TImageProperties& p = ImageProperties();
    const std::uint16_t channels = BE16(h + 12), mode = BE16(h + 24);
    p.Options = ioBigEndian | (mode == 0 ? ioMinIsWhite : 0);
    // Only the low byte is kept. LoadFromStream tests the full 16-bit depth from its own header
    // read, so a depth of 264 appears here as 8 but is still refused there.
    p.BitsPerSample = static_cast<std::uint8_t>(BE16(h + 22) & 0xFF);
    p.Channels = static_cast<std::uint8_t>(channels);
    // Capped at four because further channels are never shown: 5 channels of 8 bits are recorded
    // as 4 samples and 32 bits per pixel.
    p.SamplesPerPixel = static_cast<std::uint8_t>(std::min<std::uint16_t>(channels, 4));
    p.BitsPerPixel = static_cast<std::uint8_t>(p.BitsPerSample * p.SamplesPerPixel);
    p.Scheme = PSDScheme(mode, channels);
    // Sizes above the signed range are left at a value the pixel cap refuses.
    p.Height = static_cast<std::int32_t>(std::min<std::uint32_t>(BE32(h + 14), 0x7FFFFFFF));
    p.Width = static_cast<std::int32_t>(std::min<std::uint32_t>(BE32(h + 18), 0x7FFFFFFF));
    // Colour mode data, image resources and layer data each start with a 4-byte big-endian length
    // that does not count itself. LoadFromStream must step over the same three sections.
    for (int section = 0; section < 3; ++section) {
        std::uint8_t length[4];
        ReadExact(Stream, length, 4);
        Skip(Stream, BE32(length));
    }
    std::uint8_t compression[2];
    ReadExact(Stream, compression, 2);
    p.Compression = BE16(compression) == 1 ? ctPackedBits : ctNone;
    return true;
}

// Works in two passes over the stream: the properties first, then the header again with the
// palette and the rows. The size is set to 0 by 0 at the start and to the real size only after all
// checks, so a refused file leaves an empty bitmap instead of the previous picture or a large
// blank one.
void TPSDGraphic::LoadFromStream(TStream& Stream) {
    SetSize(0, 0);
    RunLoad(Stream, [&] {
        if (!ReadImageProperties(Stream, 0)) RaiseInvalidGraphic(extended_text::kInvalidFormat, {kPSDName});
        ResetProgressRect();
        StartStage(extended_text::kPreparing);
        // The properties pass stopped behind the compression word, but the palette lies before it,
        // so reading restarts at the header.
        Stream.Seek(basePosition_, soBeginning);
        std::uint8_t h[kPSDHeader];
        ReadExact(Stream, h, sizeof h);
        const TImageProperties& p = ImageProperties();
        const std::uint16_t version = BE16(h + 4), channels = BE16(h + 12), bits = BE16(h + 22);
        // Version 2 files (large documents) use wider lengths and row counts.
        if (version != 1 || channels == 0) RaiseInvalidGraphic(extended_text::kInvalidFormat, {kPSDName});
        CheckPixelCap(BE32(h + 18), BE32(h + 14), kPSDName);
        const std::uint32_t width = std::uint32_t(p.Width), height = std::uint32_t(p.Height);
        // A side of 0 is no picture, and would let the other side through the pixel count alone
        // (row buffers as wide as the width claims, or a loop over as many rows as the height does).
        if (width == 0 || height == 0) RaiseInvalidGraphic(extended_text::kInvalidFormat, {kPSDName});
        const ColorScheme scheme = p.Scheme;
        // A colour mode or sample depth without a conversion has no pixels to show: refused
        // before a bitmap of the claimed size is made.
        if (scheme == ColorScheme::Unknown ||
            !(bits == 8 || bits == 16 || (bits == 1 && scheme == ColorScheme::Gray)))
            RaiseInvalidGraphic(extended_text::kNotSupported, {extended_text::kSampleLayout, kPSDName});
        // Gray and indexed images use one plane. Planes beyond this number are ignored, so a Lab
        // file with 4 channels loads its first 3; fewer channels than planes is an error, because
        // the row lookup below would run past the stored rows.
        std::uint32_t planes = 1;
        if (scheme == ColorScheme::RGB || scheme == ColorScheme::CIELab) planes = 3;
        if (scheme == ColorScheme::RGBA || scheme == ColorScheme::CMYK) planes = 4;
        if (channels < planes) RaiseInvalidGraphic(extended_text::kInvalidFormat, {kPSDName});

        TColorManager& cm = ColorManager();
        // Samples are stored high byte first. Lab needs two more flags because its lightness fills
        // the whole byte range and its a and b values are offset by 128.
        ConvertFlags flags = ByteSwapped;
        if (scheme == ColorScheme::CIELab) flags |= LightnessByteRange | ChromaOffset128;
        cm.SetSourceFlags(flags);
        cm.SetTargetFlags(0);
        cm.SetSourceSampleBits(static_cast<std::uint8_t>(bits));
        // 16-bit samples are reduced to 8 bits for the bitmap; 1 and 8 bits keep their depth.
        cm.SetTargetSampleBits(bits == 16 ? 8 : static_cast<std::uint8_t>(bits));
        cm.SetSourceSampleCount(static_cast<std::uint8_t>(planes));
        cm.SetSourceScheme(scheme);
        ColorScheme target = scheme;
        std::uint8_t targetCount = static_cast<std::uint8_t>(planes);
        if (scheme == ColorScheme::RGB || scheme == ColorScheme::CIELab || scheme == ColorScheme::CMYK) {
            target = ColorScheme::BGR;
            targetCount = 3;
        } else if (scheme == ColorScheme::RGBA) {
            target = ColorScheme::BGRA;
        }
        cm.SetTargetScheme(target);
        cm.SetTargetSampleCount(targetCount);
        SetPixelFormat(cm.PixelFormatOf(1));
        if (scheme == ColorScheme::RGBA) SetAlphaFormat(afDefined);

        // Colour mode data: the palette of an indexed image (three planes of 256 bytes;
        // a longer table is read only as far as 256 colours).
        std::uint8_t four[4];
        ReadExact(Stream, four, 4);
        const std::vector<std::uint8_t> modeData = ReadBlock(Stream, BE32(four));
        if (scheme == ColorScheme::Indexed) {
            // The table holds all reds, then all greens, then all blues: 768 bytes give a third of
            // 256, with the planes at 0, 256 and 512.
            const std::size_t third = modeData.size() / 3;
            const void* rgb[3] = {modeData.data(), modeData.data() + third, modeData.data() + 2 * third};
            TPalette palette = cm.BuildColorPalette(rgb, third, 2, static_cast<std::uint32_t>(third), false);
            // Pixel values can reach 255 whatever the table's length, so a short palette is filled
            // up with its last colour, or with black if it is empty.
            if (palette.size() < 256) palette.resize(256, palette.empty() ? RGB(0, 0, 0) : palette.back());
            SetPalette(palette);
        } else if (scheme == ColorScheme::Gray) {
            // Mode 0 stores 1 for black. The reversed palette takes care of that, so the pixel
            // bits themselves stay unchanged.
            SetPalette(cm.BuildGrayPalette((p.Options & ioMinIsWhite) != 0));
        }
        // Image resources and layers are passed over; the picture shown is the merged one stored
        // behind them. The 2 bytes skipped next are the compression word, already recorded by
        // ReadImageProperties.
        for (int section = 0; section < 2; ++section) {
            ReadExact(Stream, four, 4);
            Skip(Stream, BE32(four));
        }
        Skip(Stream, 2);

        // Where each row of each needed plane starts in the file, and its packed size.
        const std::uint64_t rowBytes = (std::uint64_t(width) * bits + 7) / 8;
        const std::uint64_t rowCount = std::uint64_t(planes) * height;
        const bool packed = p.Compression == ctPackedBits;
        // Counted from the picture's base, this is the first byte after the compression word: the
        // table of row counts if packed, the pixels themselves if raw.
        std::uint64_t position = std::uint64_t(Stream.Position() - basePosition_);
        const std::uint64_t fileSize = std::uint64_t(Stream.Size() - basePosition_);
        if (!packed && position + rowCount * rowBytes > fileSize) throw EReadError("Stream read error");
        // Raw rows follow one another; packed ones are located through their counts (a
        // table the file holds, so these lists stay within the file's size).
        std::vector<std::uint64_t> rowStart;
        std::vector<std::uint32_t> rowSize;
        if (packed) {
            // The table holds a count for every row of every channel; only the planes used
            // are needed, but the data starts after the whole table.
            const std::vector<std::uint8_t> counts = ReadBlock(Stream, std::uint64_t(channels) * height * 2);
            rowStart.resize(static_cast<std::size_t>(rowCount));
            rowSize.resize(static_cast<std::size_t>(rowCount));
            std::uint64_t at = position + counts.size();
            for (std::size_t i = 0; i < rowSize.size(); ++i) {
                rowStart[i] = at;
                // The table runs channel by channel, so its first planes * height counts are the
                // ones wanted. The earlier test that channels is at least planes keeps this index
                // within the table's layout.
                rowSize[i] = BE16(&counts[i * 2]);
                at += rowSize[i];
            }
            // Two packed bytes give at most 128 bytes: rows that could not fill even half of
            // the picture mean its data is missing.
            const std::uint64_t packedTotal = at - position - counts.size();
            // For 10 rows of 1000 bytes, 68 packed bytes give (68 + 10) * 128 = 9984, below 10000,
            // and are refused; 69 give 10112 and pass. Adding rowCount allows for the rounding of
            // each row. The first test catches counts that point past the end of the file.
            if (at > fileSize || (packedTotal + rowCount) * 128 < rowCount * rowBytes)
                throw EReadError("Stream read error");
        }
        // The file holds the data the picture needs: now the bitmap is made.
        SetSize(p.Width, p.Height);
        ResetProgressRect();
        EndStage();

        StartStage(extended_text::kTransfering);
        TPackbitsRLEDecoder decoder;
        std::vector<std::vector<std::uint8_t>> rows(planes, std::vector<std::uint8_t>(rowBytes));
        std::vector<std::uint8_t> packedRow;
        const void* pointers[4] = {};
        for (std::uint32_t y = 0; y < height; ++y) {
            for (std::uint32_t c = 0; c < planes; ++c) {
                // Rows are numbered plane after plane: with a height of 100, row 5 of plane 2 is
                // number 205. One scan line thus takes its samples from places far apart in the
                // file, which is why each row is sought separately.
                const std::size_t i = std::size_t(c) * height + y;
                std::vector<std::uint8_t>& row = rows[c];
                const std::uint64_t start = packed ? rowStart[i] : position + i * rowBytes;
                Stream.Seek(basePosition_ + std::int64_t(start), soBeginning);
                if (packed) {
                    // The buffer is reused for every scan line. Clearing it keeps a packed row
                    // that decodes too short from showing the end of the line above.
                    std::fill(row.begin(), row.end(), std::uint8_t{0});
                    packedRow.resize(rowSize[i]);
                    ReadExact(Stream, packedRow.data(), packedRow.size());
                    const std::uint8_t* in = packedRow.data();
                    std::uint8_t* out = row.data();
                    decoder.Decode(in, out, packedRow.size(), row.size());
                } else {
                    ReadExact(Stream, row.data(), row.size());
                }
                // CMYK planes store ink amounts inverted.
                if (scheme == ColorScheme::CMYK)
                    for (std::uint8_t& v : row) v = static_cast<std::uint8_t>(255 - v);
                pointers[c] = row.data();
            }
            std::uint8_t* line = ScanLine(int(y));
            if (planes == 1)
                cm.TranslateRow(rows[0].data(), line, width);
            else
                cm.TranslateRow(std::span<const void* const>(pointers, planes), line, width);
            RowProgress(y, height);
        }
    });
}

// ---------------------------------------------------------------------------
// Paint Shop Pro

namespace {

// Blocks nest, and a parent's end is passed as the limit for reading its children, so no child can
// reach beyond its parent.
struct PSPBlock {
    std::uint16_t id = 0;
    std::uint64_t start = 0;  // first byte after the block header, from the stream base
    std::uint64_t end = 0;    // first byte after the block, limited to the file
};

// Reads a block header at the stream's position; false when none fits or the identifier
// does not start with "~".
bool ReadPSPBlock(TStream& stream, std::int64_t base, std::uint64_t limit, std::uint32_t version,
                  PSPBlock& block) {
    // Version 3 headers hold 4 more bytes ahead of the length, which is the last field in both
    // layouts: at offset 10 of 14, or at offset 6 of 10.
    const std::size_t size = version == 3 ? 14 : 10;
    const std::uint64_t here = std::uint64_t(stream.Position() - base);
    if (here + size > limit) return false;
    std::uint8_t h[14];
    ReadExact(stream, h, size);
    if (h[0] != '~') return false;
    block.id = LE16(h + 4);
    const std::uint32_t length = LE32(h + size - 4);
    block.start = here + size;
    // The sum is made in 64 bits, so a large length cannot wrap around. In a 1000-byte file, a
    // length of 0xFFFFFFFF simply ends the block at 1000. The end is never before the start, as
    // the header was found to fit within the limit.
    block.end = std::min<std::uint64_t>(block.start + length, limit);
    return true;
}

std::uint32_t ReadLE32(TStream& stream) {
    std::uint8_t b[4];
    ReadExact(stream, b, 4);
    return LE32(b);
}
std::uint16_t ReadLE16(TStream& stream) {
    std::uint8_t b[2];
    ReadExact(stream, b, 2);
    return LE16(b);
}

}  // namespace

bool TPSPGraphic::CanLoadStream(TStream& Stream) {
    if (Remaining(Stream) <= kPSPHeader) return false;
    std::uint8_t h[kPSPHeader];
    if (!PeekBytes(Stream, h, sizeof h)) return false;
    return SameText(h, kPSPSignature, 25) && LE16(h + 32) >= 3;
}

// Reads the file header and the attribute block behind it, and finishes at the end of that block,
// where the block loop of LoadFromStream goes on. The base is worked out from the stream position,
// not taken from basePosition_, because this method can be called without a load running.
bool TPSPGraphic::ReadImageProperties(TStream& Stream, int ImageIndex) {
    TGraphicExGraphic::ReadImageProperties(Stream, ImageIndex);
    if (Remaining(Stream) < kPSPHeader) return false;
    std::uint8_t h[kPSPHeader];
    ReadExact(Stream, h, sizeof h);
    const std::uint16_t major = LE16(h + 32);
    if (!SameText(h, kPSPSignature, 25) || major < 3) return false;
    TImageProperties& p = ImageProperties();
    p.Version = major;
    const std::int64_t base = Stream.Position() - std::int64_t(kPSPHeader);
    PSPBlock block;
    if (!ReadPSPBlock(Stream, base, std::uint64_t(Stream.Size() - base), major, block)) return false;
    if (major > 3) Skip(Stream, 4);  // the chunk length
    std::uint8_t a[42];
    ReadExact(Stream, a, sizeof a);
    p.Width = static_cast<std::int32_t>(LE32(a));
    p.Height = static_cast<std::int32_t>(LE32(a + 4));
    double resolution;
    // The double is put together from two little-endian halves and copied bytewise, since the
    // fields are packed without alignment.
    std::uint64_t bitsOfDouble = std::uint64_t(LE32(a + 8)) | std::uint64_t(LE32(a + 12)) << 32;
    std::memcpy(&resolution, &bitsOfDouble, 8);
    fileCompression_ = LE16(a + 17);
    const std::uint16_t depth = LE16(a + 19);
    // A depth of 24 means three 8-bit channels. Other depths count as a single sample, with byte
    // 27 choosing between gray and palette. Depths such as 16 are recorded here and refused by the
    // load.
    if (depth == 24) {
        p.BitsPerSample = 8;
        p.SamplesPerPixel = 3;
        p.Scheme = ColorScheme::RGB;
    } else {
        p.BitsPerSample = static_cast<std::uint8_t>(depth);
        p.SamplesPerPixel = 1;
        p.Scheme = a[27] ? ColorScheme::Gray : ColorScheme::Indexed;
    }
    p.BitsPerPixel = static_cast<std::uint8_t>(p.BitsPerSample * p.SamplesPerPixel);
    // Index 3 is recorded as JPEG for callers that only want the properties; LoadFromStream
    // refuses it. The raw code stays in fileCompression_, which the load uses to choose the
    // decoder.
    static const std::uint8_t codes[4] = {ctNone, ctRLE, ctLZ77, ctJPEG};
    p.Compression = fileCompression_ < 4 ? codes[fileCompression_] : std::uint8_t(ctUnknown);
    // Unit 2 is pixels per centimetre, converted to pixels per inch: 100 becomes 254.
    if (a[16] == 2) resolution *= 2.54;
    p.XResolution = static_cast<float>(resolution);
    p.YResolution = p.XResolution;
    Stream.Seek(base + std::int64_t(block.end), soBeginning);
    return true;
}

// After the checks it walks the top-level blocks, takes the palette from block 2 and, from the
// layer bank in block 3, shows the first usable layer only. Layers are not merged. A channel's
// planes are collected whole before any scan line is written, because the channels follow one
// another in the file.
void TPSPGraphic::LoadFromStream(TStream& Stream) {
    SetSize(0, 0);
    RunLoad(Stream, [&] {
        if (!ReadImageProperties(Stream, 0)) RaiseInvalidGraphic(extended_text::kInvalidFormat, {kPSPName});
        const TImageProperties& p = ImageProperties();
        const std::uint32_t version = p.Version;
        ResetProgressRect();
        StartStage(extended_text::kPreparing);
        const int bits = p.BitsPerSample;
        if (bits != 1 && bits != 4 && bits != 8)
            RaiseInvalidGraphic(extended_text::kInvalidColorFormat, {kPSPName});
        if (fileCompression_ > 2)
            RaiseInvalidGraphic(extended_text::kNotSupported, {extended_text::kCompressionScheme, kPSPName});
        if (p.Width <= 0 || p.Height <= 0) RaiseInvalidGraphic(extended_text::kInvalidFormat, {kPSPName});
        CheckPixelCap(p.Width, p.Height, kPSPName);
        const std::uint32_t width = std::uint32_t(p.Width), height = std::uint32_t(p.Height);

        TColorManager& cm = ColorManager();
        const bool colour = p.Scheme == ColorScheme::RGB;
        cm.SetSourceFlags(0);
        cm.SetTargetFlags(0);
        cm.SetSourceSampleBits(static_cast<std::uint8_t>(bits));
        cm.SetTargetSampleBits(static_cast<std::uint8_t>(bits));
        cm.SetSourceSampleCount(p.SamplesPerPixel);
        cm.SetTargetSampleCount(p.SamplesPerPixel);
        cm.SetSourceScheme(p.Scheme);
        cm.SetTargetScheme(colour ? ColorScheme::BGR : p.Scheme);
        SetPixelFormat(cm.PixelFormatOf(1));
        // A channel can hold no more than the file can unpack to: raw data 1:1, the
        // run-length scheme 127:2, deflate 1032:1.
        {
            const std::uint64_t planeBytes = (std::uint64_t(width) * bits + 7) / 8 * height;
            // 127:2 is rounded up to 64. A 1000-byte run-length file may thus claim at most 64000
            // bytes per plane, so a 300 by 300 image of 8 bits (90000 bytes) is refused before its
            // bitmap is made.
            const std::uint64_t ratio = fileCompression_ == 0 ? 1 : fileCompression_ == 1 ? 64 : 1032;
            if (planeBytes > ratio * std::uint64_t(Stream.Size() - basePosition_))
                throw EReadError("Stream read error");
        }
        SetSize(p.Width, p.Height);
        if (p.Scheme == ColorScheme::Gray) SetPalette(cm.BuildGrayPalette(false));
        ResetProgressRect();
        EndStage();

        // Bytes of a channel row: at least the packed pixels; a file may pad each row to a
        // multiple of four bytes, which its uncompressed channel length shows.
        const std::uint64_t minRow = (std::uint64_t(width) * bits + 7) / 8;
        const std::uint64_t fileSize = std::uint64_t(Stream.Size() - basePosition_);
        bool done = false;
        PSPBlock block;
        // Each round ends with a seek to block.end, which lies behind the block's header even for
        // a length of 0, so the loop always moves forward. Blocks with other identifiers are
        // passed over by the same seek.
        while (!done && ReadPSPBlock(Stream, basePosition_, fileSize, version, block)) {
            if (block.id == 2) {
                if (version > 3) Skip(Stream, 4);
                const std::uint32_t count = ReadLE32(Stream);
                // Palettes beyond 256 colours are read only as far as the bitmap holds them.
                const std::uint32_t used = std::min<std::uint32_t>(count, 256);
                const std::uint64_t here = std::uint64_t(Stream.Position() - basePosition_);
                // The fields read so far may already reach past the end of a short block. The
                // comparison keeps the unsigned subtraction from wrapping to a huge size.
                const std::uint64_t available = block.end > here ? block.end - here : 0;
                const std::vector<std::uint8_t> entries =
                    ReadBlock(Stream, std::min<std::uint64_t>(std::uint64_t(used) * 4, available));
                const void* one[1] = {entries.data()};
                SetPalette(cm.BuildColorPalette(one, entries.size(), 1, used, true));
            } else if (block.id == 3) {
                PSPBlock layer;
                while (!done && ReadPSPBlock(Stream, basePosition_, block.end, version, layer) &&
                       layer.id == 4) {
                    StartStage(extended_text::kLoadingData);
                    std::uint8_t type = 0;
                    std::uint16_t channelCount = 0;
                    if (version > 3) {
                        // From version 4 on, a chunk's length counts from its own length field, so
                        // the start is noted before reading it. Seeking by that length passes over
                        // fields not read here; the second seek lands on the first channel block.
                        const std::int64_t infoStart = Stream.Position();
                        const std::uint32_t infoLength = ReadLE32(Stream);
                        Skip(Stream, ReadLE16(Stream));  // the name
                        std::uint8_t info[1];
                        ReadExact(Stream, info, 1);
                        type = info[0];
                        Stream.Seek(infoStart + std::int64_t(infoLength), soBeginning);
                        const std::int64_t bitmapStart = Stream.Position();
                        const std::uint32_t bitmapLength = ReadLE32(Stream);
                        ReadLE16(Stream);  // bitmap count
                        channelCount = ReadLE16(Stream);
                        Stream.Seek(bitmapStart + std::int64_t(bitmapLength), soBeginning);
                    } else {
                        Skip(Stream, 256);
                        std::uint8_t info[115];
                        ReadExact(Stream, info, sizeof info);
                        type = info[0];
                        ReadLE16(Stream);
                        channelCount = ReadLE16(Stream);
                    }
                    const bool usable = version > 3 ? type < 2 : type == 0;
                    if (!usable) {
                        // The stage was opened before the layer's type was known, so it has to be
                        // closed before moving on to the next layer.
                        EndStage();
                        Stream.Seek(basePosition_ + std::int64_t(layer.end), soBeginning);
                        continue;
                    }
                    // Only colour layers get an alpha channel. The colour manager and the bitmap
                    // must both switch to four samples before the first ScanLine, or the rows
                    // would be written in the wrong layout.
                    const bool alpha = colour && channelCount > 3;
                    if (alpha) {
                        cm.SetSourceScheme(ColorScheme::RGBA);
                        cm.SetSourceSampleCount(4);
                        cm.SetTargetScheme(ColorScheme::BGRA);
                        cm.SetTargetSampleCount(4);
                        SetPixelFormat(pf32bit);
                        SetAlphaFormat(afDefined);
                    }
                    // Planes: 0 composite or transparency, 1 red, 2 green, 3 blue.
                    std::vector<std::vector<std::uint8_t>> planes(4);
                    std::vector<std::uint64_t> strides(4, minRow);
                    for (std::uint16_t c = 0; c < channelCount; ++c) {
                        PSPBlock channel;
                        // A missing or damaged channel header ends the channel list but not the
                        // load; planes not found are filled with zeros below.
                        if (!ReadPSPBlock(Stream, basePosition_, layer.end, version, channel)) break;
                        const std::int64_t chunkStart = Stream.Position();
                        std::uint32_t chunkLength = 0;
                        if (version > 3) chunkLength = ReadLE32(Stream);
                        const std::uint32_t packedLength = ReadLE32(Stream);
                        const std::uint32_t unpackedLength = ReadLE32(Stream);
                        const std::uint16_t bitmapType = ReadLE16(Stream);
                        const std::uint16_t channelType = ReadLE16(Stream);
                        // The five fields read since chunkStart take 16 bytes. A smaller length
                        // would move the stream back into them, so it is ignored.
                        if (version > 3 && chunkLength >= 16)
                            Stream.Seek(chunkStart + std::int64_t(chunkLength), soBeginning);
                        // Masks other than the transparency one and unknown channel types
                        // are not shown.
                        if (channelType <= 3 && bitmapType <= 1) {
                            std::uint64_t stride = unpackedLength / height;
                            // With a width of 10, 8 bits and 20 rows, minRow is 10: an unpacked
                            // length of 240 gives a stride of 12, which is accepted as padding,
                            // while 400 gives 20 and falls back to 10. This also bounds the
                            // plane's size, whatever length the file claims.
                            if (stride < minRow || stride > minRow + 3) stride = minRow;
                            std::vector<std::uint8_t>& plane = planes[channelType];
                            plane.assign(static_cast<std::size_t>(stride * height), 0);
                            strides[channelType] = stride;
                            const std::uint64_t here = std::uint64_t(Stream.Position() - basePosition_);
                            const std::uint64_t available = channel.end > here ? channel.end - here : 0;
                            // The three limits protect the plane buffer, the channel's declared
                            // length and the channel block's end. Bytes that are not delivered
                            // stay zero from the assign above.
                            if (fileCompression_ == 0) {
                                ReadSome(Stream, plane.data(),
                                         static_cast<std::size_t>(std::min<std::uint64_t>(
                                             {plane.size(), unpackedLength, available})));
                            } else {
                                const std::vector<std::uint8_t> data =
                                    ReadBlock(Stream, std::min<std::uint64_t>(packedLength, available));
                                const std::uint8_t* in = data.data();
                                std::uint8_t* out = plane.data();
                                if (fileCompression_ == 1) {
                                    TPSPRLEDecoder decoder;
                                    decoder.Decode(in, out, data.size(), plane.size());
                                } else {
                                    // The channel's packed data is entirely in memory, so it is
                                    // inflated in one call with Z_FINISH. What the decoder reports
                                    // is passed on as a warning, and the load continues with the
                                    // bytes it produced.
                                    TLZ77Decoder decoder(Z_FINISH, false);
                                    decoder.DecodeInit();
                                    decoder.Decode(in, out, data.size(), plane.size());
                                    decoder.DecodeEnd();
                                    if (!decoder.Warnings().empty()) AddWarning(decoder.Warnings());
                                }
                            }
                        }
                        // Goes to the next channel by the block's own end, however much of it was
                        // read, so a skipped mask or a decoder that stops early does not upset the
                        // channels after it.
                        Stream.Seek(basePosition_ + std::int64_t(channel.end), soBeginning);
                    }
                    EndStage();
                    StartStage(extended_text::kTransfering);
                    for (auto& plane : planes)
                        if (plane.empty()) plane.assign(static_cast<std::size_t>(minRow * height), 0);
                    // The row pointers below need stride * height bytes in each plane; a plane
                    // smaller than that goes back to the minimum stride.
                    for (int i = 0; i < 4; ++i)
                        if (planes[i].size() < strides[i] * height) strides[i] = minRow;
                    for (std::uint32_t y = 0; y < height; ++y) {
                        std::uint8_t* line = ScanLine(int(y));
                        if (colour) {
                            // The converter expects red, green, blue and then alpha, while plane 0
                            // holds the transparency, so it moves to the end. Without alpha the
                            // span covers just the first three.
                            const void* rows[4] = {
                                planes[1].data() + y * strides[1], planes[2].data() + y * strides[2],
                                planes[3].data() + y * strides[3], planes[0].data() + y * strides[0]};
                            cm.TranslateRow(std::span<const void* const>(rows, alpha ? 4 : 3), line, width);
                        } else {
                            cm.TranslateRow(planes[0].data() + y * strides[0], line, width);
                        }
                        RowProgress(y, height);
                    }
                    EndStage();
                    // Ends both the layer loop and the block loop, so nothing behind the shown
                    // layer is read.
                    done = true;
                }
            }
            Stream.Seek(basePosition_ + std::int64_t(block.end), soBeginning);
        }
    });
}

}  // namespace formats
