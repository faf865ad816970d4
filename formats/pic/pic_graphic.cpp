// pic_graphic.cpp — the PIC codec and picture class.
#include "formats/pic/pic_graphic.h"

#include <algorithm>
#include <cctype>

#include "formats/raster/colour_reduction.h"
#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/graphics/canvas.h"

namespace formats {

namespace {

// Translates between palette bitmaps and PIC files held as a 17-byte header, a palette and a
// counted series of run-length blocks. ReadPIC calls ReadHeader first, because the layout, line
// length and palette it leaves in the codec's members steer the decoding; a line buffer then joins
// the unpacked bytes across items and blocks, and each full line goes into the bitmap from the
// bottom up. WritePIC sets the same members from the bitmap, builds the whole file in memory
// through WriteBlock and patches sizes and counts in afterwards. TPICGraphic wraps one codec and
// turns its failures into exceptions.
constexpr std::uint8_t kWriteMarker = 0x81;

// Words are stored low byte first whatever the host's byte order: the bytes 0x34, 0x12 give
// 0x1234.
std::uint16_t Word(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Only the low 16 bits of the value are kept, so callers must make sure that it fits; WritePIC
// does so for the picture's sides and the block count.
void PutWord(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// Overwrites two bytes that must already exist. It fills in words written as 0 because their value
// was not yet known.
void SetWord(std::vector<std::uint8_t>& out, std::size_t at, unsigned value) {
    out[at] = static_cast<std::uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// A dot that comes before the last slash belongs to a folder name, so "a.pic/scan" has no
// extension and is refused.
bool HasPicExtension(const std::string& fileName) {
    const auto slash = fileName.find_last_of('/');
    const auto dot = fileName.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    std::string ext = fileName.substr(dot);
    // toupper is undefined for negative values other than EOF, hence the cast to unsigned char
    // first.
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext == ".PIC";
}

// 24 stands for every format without 1, 4 or 8 bits, which is how WritePIC recognises a bitmap
// that it must refuse.
int SourceBits(const TBitmap& b) {
    switch (b.PixelFormat()) {
        case pf1bit:
            return 1;
        case pf4bit:
            return 4;
        case pf8bit:
            return 8;
        default:
            return 24;
    }
}

// Appends one block: its 5-byte header (the size patched in afterwards) and the items.
void WriteBlock(const std::uint8_t* bytes, std::size_t count, std::vector<std::uint8_t>& out) {
    // Remembered because the block's size covers its own 5 header bytes and is known only once the
    // items are packed. An item takes at most 3 bytes per source byte, so a block of 8191 bytes
    // packs to at most 24578 and the size fits its word.
    const std::size_t start = out.size();
    PutWord(out, 0);
    PutWord(out, unsigned(count));
    out.push_back(kWriteMarker);
    std::size_t i = 0;
    while (i < count) {
        const std::uint8_t v = bytes[i];
        // n counts the equal bytes from i on. It stops where the repeat count, n - 1, reaches
        // 65535, the most that a 16-bit count can hold.
        std::size_t n = 1;
        while (i + n < count && n - 1 < 0xFFFF && bytes[i + n] == v) ++n;
        if (n >= 2) {
            // n - 1 copies in one item; the run's last byte is the next item.
            const std::size_t repeat = n - 1;
            out.push_back(kWriteMarker);
            // A short count of 0 tells the reader that a 16-bit count follows, so 300 repeats are
            // written as marker, 0, 0x2C, 0x01, value.
            if (repeat > 255) {
                out.push_back(0);
                PutWord(out, unsigned(repeat));
            } else {
                out.push_back(static_cast<std::uint8_t>(repeat));
            }
            out.push_back(v);
            i += repeat;
        } else {
            // A lone byte equal to the marker would be read as the start of a run, so it goes out
            // as a run of one, in three bytes.
            if (v == kWriteMarker) {
                out.push_back(kWriteMarker);
                out.push_back(1);
            }
            out.push_back(v);
            ++i;
        }
    }
    SetWord(out, start, unsigned(out.size() - start));
}

}  // namespace

std::uint8_t EgaCodeOf(const RGBTriple& e) {
    // Channel bits: red 2 (two thirds) and 5 (one third), green 1 and 4, blue 0 and 3.
    const auto bits = [](int v, int high, int low) {
        // The thresholds lie between the four EGA levels 0, 16, 32 and 48 or above: red 50 sets
        // bits 2 and 5 (0x24), blue 22 only bit 3 (0x08), and together they give 0x2C.
        if (v >= 47) return (1 << high) | (1 << low);
        if (v >= 30) return 1 << high;
        if (v >= 13) return 1 << low;
        return 0;
    };
    return static_cast<std::uint8_t>(bits(e.Red, 2, 5) | bits(e.Green, 1, 4) | bits(e.Blue, 0, 3));
}

// ---------------------------------------------------------------------------
// Reading

void TPICGraphics::ReadHeader(TFastFileIO& reader, bool& ok, std::uint16_t& bitsPerPixel,
                              std::string& errorText) {
    // Cleared first so that entries which the file does not supply are black instead of left over
    // from an earlier picture.
    Palette.fill({});
    const std::int64_t size = reader.GetSize();
    std::uint8_t h[kPicHeaderSize] = {};
    // Worked out before the read, which moves the position. A short header leaves the zeroed
    // buffer partly filled and is refused even if its magic number is right.
    const bool complete = reader.GetPosition() + std::int64_t(kPicHeaderSize) <= size;
    reader.ReadBlock(h, kPicHeaderSize);
    if (!complete || Word(h) != kPicMagic) {
        ok = false;
        errorText = "Not a PIC file, or header read error.";
        return;
    }
    Width = Word(h + 2);
    Height = Word(h + 4);
    PlaneInfo = h[10];
    Marker = h[11];
    VideoMode = h[12];
    PaletteType = Word(h + 13);
    PaletteSize = Word(h + 15);
    // The high nibble holds the planes less one: 0x31 is 4 planes of 1 bit, so 4 bits per pixel,
    // and 0x08 is one plane of 8 bits.
    const int planes = (PlaneInfo >> 4) + 1;
    const int bitsPerPlane = PlaneInfo & 0x0F;
    bitsPerPixel = static_cast<std::uint16_t>(planes * bitsPerPlane);
    // The limit of 768 also protects the fixed buffer that the palette is read into below.
    if (PaletteSize > 768 || reader.GetPosition() + PaletteSize > size) {
        ok = false;
        errorText = "PIC file palette invalid.";
        return;
    }
    // For planar pictures this is the length of one line of one plane. Part bytes round up: 37
    // pixels take 5 bytes at 1 bit, and 5 packed 4-bit pixels take 3.
    if (bitsPerPixel == 8)
        BytesPerLine = Width;
    else if (planes == 1 && bitsPerPlane > 1)
        BytesPerLine = (std::uint32_t(Width) * bitsPerPlane + 7) / 8;
    else
        BytesPerLine = (std::uint32_t(Width) + 7) / 8;

    std::uint8_t pal[768] = {};
    reader.ReadBlock(pal, PaletteSize);
    // 2^bits colours, but never more than the table or the palette bytes hold.
    const int colours = bitsPerPixel >= 8 ? 256 : 1 << bitsPerPixel;
    // The palette's length alone decides its form: exactly 16 bytes are EGA codes, one per colour,
    // and other lengths are red, green and blue triples.
    if (PaletteSize == 16) {
        std::uint8_t codes[17] = {};
        std::copy_n(pal, std::min(colours, 16), codes);
        EgaPaletteTo6BitRGB(codes, Palette);
        // Entries past the picture's colours, and entry 16, are set to black whatever the
        // conversion of the zero codes put there.
        for (int i = std::min(colours, 16); i < 17; ++i) Palette[std::size_t(i)] = {};
    } else if (PaletteSize != 0) {
        // Bytes after the last whole triple are ignored, and a 4-bit picture with 768 palette
        // bytes uses just the first 16 entries. The mask keeps each channel within 0..63.
        const int n = std::min<int>(colours, PaletteSize / 3);
        for (int i = 0; i < n; ++i)
            Palette[std::size_t(i)] = {static_cast<std::uint8_t>(pal[i * 3] & 0x3F),
                                       static_cast<std::uint8_t>(pal[i * 3 + 1] & 0x3F),
                                       static_cast<std::uint8_t>(pal[i * 3 + 2] & 0x3F)};
    }
}

bool TPICGraphics::ReadPIC(const std::string& fileName, TBitmap& target) {
    ErrorText.clear();
    TFastFileIO reader;
    bool ok = true;
    reader.OpenRead(fileName, ok);
    // Every failure after the open attempt leaves through here, so the target and the reader end
    // in the same state. An empty text keeps the message that ReadHeader has already stored.
    const auto fail = [&](const std::string& text) {
        if (!text.empty()) ErrorText = text;
        target.SetSize(1, 1);
        target.SetPixelFormat(pf8bit);
        reader.Close();
        return false;
    };
    if (!ok) return fail("Not a PIC file, or header read error.");
    try {
        std::uint16_t bits = 0;
        ReadHeader(reader, ok, bits, ErrorText);
        if (!ok) return fail("");
        const int planes = (PlaneInfo >> 4) + 1;
        const int bitsPerPlane = PlaneInfo & 0x0F;
        // Layouts: 1 bit; 8 bits; 2 to 4 planes of 1 bit (plane p gives bit p); and one
        // plane of packed 2- or 4-bit pixels.
        enum class Layout { Mono, Indexed, Planar, Packed } layout;
        // The order matters: one plane of 1 bit is taken here, so the planar test further down is
        // met only by 2 to 4 planes. A byte such as 0x24, 3 planes of 4 bits, matches nothing and
        // is refused.
        if (planes == 1 && bitsPerPlane == 1)
            layout = Layout::Mono;
        else if (planes == 1 && bitsPerPlane == 8)
            layout = Layout::Indexed;
        else if (bitsPerPlane == 1 && planes <= 4)
            layout = Layout::Planar;
        else if (planes == 1 && (bitsPerPlane == 2 || bitsPerPlane == 4))
            layout = Layout::Packed;
        else
            return fail("PIC pixel layout not supported.");

        const int width = Width, height = Height;
        // The product is formed in 64 bits because 65535 x 65535 does not fit an int.
        if (width == 0 || height == 0 || std::uint64_t(width) * std::uint64_t(height) > kMaxBitmapPixels)
            return fail("Invalid PIC image size.");
        // A planar file stores the whole picture once per plane, so 4 planes of 100 lines make 400
        // stored lines.
        const int lineCount = layout == Layout::Planar ? height * planes : height;
        // The longest item (5 bytes) unpacks to 65,535 bytes.
        const std::int64_t size = reader.GetSize();
        const std::uint64_t available = std::uint64_t(std::max<std::int64_t>(size - reader.GetPosition(), 0));
        // Adding 1 rounds the number of items up: with 12 bytes left the picture may need at most
        // 3 x 65535 = 196605 bytes. A false header is thus refused before the bitmap is sized.
        if (std::uint64_t(BytesPerLine) * std::uint64_t(lineCount) > (available / 5 + 1) * 0xFFFF)
            return fail("PIC file is too short for its picture size.");

        // A file without a palette gets the standard colours, or grey levels for 8 bits.
        if (PaletteSize == 0) {
            if (layout == Layout::Indexed)
                MakeGrayPalette6Bit(Palette);
            else
                CopyStandardPalette16(Palette);
        }
        if (layout == Layout::Mono) {
            // Monochrome pictures are black and white even when the file brought its own palette.
            Palette[0] = {0, 0, 0};
            Palette[1] = {63, 63, 63};
            target.SetPixelFormat(pf1bit);
            target.SetSize(width, height);
            SetMonochromePalette(target);
        } else {
            target.SetPixelFormat(pf8bit);
            target.SetSize(width, height);
            if (layout == Layout::Indexed)
                SetBitmapPalette256(target, Palette);
            else
                SetBitmapPalette6Bit(target, 17, Palette);
        }

        const std::size_t bpl = BytesPerLine;
        const std::size_t w = static_cast<std::size_t>(width);
        std::vector<std::uint8_t> line(bpl);
        // This count and the line buffer outlive items and blocks, so a line may begin in one
        // block and end in the next.
        std::size_t filled = 0;
        int y = 0;
        const auto placeLine = [&] {
            switch (layout) {
                case Layout::Mono:
                case Layout::Indexed:
                    std::copy_n(line.begin(), bpl, target.ScanLine(height - 1 - y));
                    break;
                case Layout::Packed: {
                    std::uint8_t* row = target.ScanLine(height - 1 - y);
                    const int perByte = 8 / bitsPerPlane;
                    const int mask = (1 << bitsPerPlane) - 1;
                    for (std::size_t x = 0; x < w; ++x) {
                        // The leftmost pixel sits in the highest bits: 4-bit pixels use the shifts
                        // 4 and 0, 2-bit pixels 6, 4, 2 and 0.
                        const int shift = 8 - bitsPerPlane * (1 + int(x % std::size_t(perByte)));
                        row[x] = static_cast<std::uint8_t>((line[x / std::size_t(perByte)] >> shift) & mask);
                    }
                    break;
                }
                case Layout::Planar: {
                    const int p = y / height;
                    std::uint8_t* row = target.ScanLine(height - 1 - (y % height));
                    // Later planes only add bits to the row, so the first one must clear it.
                    if (p == 0) std::fill_n(row, w, 0);
                    for (std::size_t x = 0; x < w; ++x)
                        if (line[x / 8] & (0x80 >> (x & 7))) row[x] |= std::uint8_t(1 << p);
                    break;
                }
            }
            ++y;
        };

        const std::uint16_t blocks = reader.ReadWord();
        if (reader.IsEof()) return fail("PIC file ends inside the pixel data.");
        // Lines past the last one the picture has are never placed: decoding stops there.
        for (unsigned b = 0; b < blocks && y < lineCount; ++b) {
            // Skipped, not checked: the unpacked count below decides where a block ends, so a file
            // with 0 here still decodes.
            reader.ReadWord();  // block size
            const std::uint16_t unpacked = reader.ReadWord();
            // Each block names its own marker, and that byte, not the header's Marker, is what the
            // items are compared with.
            const std::uint8_t marker = reader.ReadByte();
            if (reader.IsEof()) return fail("PIC file ends inside the pixel data.");
            std::size_t produced = 0;
            while (produced < unpacked && y < lineCount) {
                std::uint8_t value = reader.ReadByte();
                std::size_t count = 1;
                if (value == marker) {
                    count = reader.ReadByte();
                    if (count == 0) count = reader.ReadWord();
                    value = reader.ReadByte();
                }
                // Tested before the bytes are used, so a value from a read past the end never
                // reaches the picture.
                if (reader.IsEof()) return fail("PIC file ends inside the pixel data.");
                produced += count;
                while (count > 0 && y < lineCount) {
                    // A run is cut at the line's end and goes on in the next line: 300 bytes over
                    // lines of 4 fill 75 lines.
                    const std::size_t take = std::min(count, bpl - filled);
                    std::fill_n(line.begin() + static_cast<std::ptrdiff_t>(filled), take, value);
                    filled += take;
                    count -= take;
                    if (filled == bpl) {
                        placeLine();
                        filled = 0;
                    }
                }
            }
        }
        // Blocks that end before the last line are no error; the rows not reached stay as SetSize
        // left them.
        reader.Close();
        return true;
    } catch (const std::exception&) {
        return fail("PIC file could not be read.");
    }
}

// ---------------------------------------------------------------------------
// Writing

void TPICGraphics::WritePIC(const std::string& fileName, const TBitmap& bitmap, int kind) {
    // All checks come before the codec's members change and long before the file is touched.
    if (kind < kPicMonochrome || kind > kPic256Colours) throw EInvalidGraphic("Invalid PIC kind");
    const int sourceBits = SourceBits(bitmap);
    if (sourceBits == 24) throw EInvalidGraphic("A paletted picture is needed for a PIC file");
    if (bitmap.Width() < 1 || bitmap.Height() < 1 || bitmap.Width() > 0xFFFF || bitmap.Height() > 0xFFFF)
        throw EInvalidGraphic("Invalid PIC image size.");
    PaletteTo6BitRGB(bitmap.Palette(), Palette);
    const int width = bitmap.Width(), height = bitmap.Height();
    Width = static_cast<std::uint16_t>(width);
    Height = static_cast<std::uint16_t>(height);
    // The reader derives its layout from this byte and its palette form from PaletteSize, so the
    // values chosen per kind here must stay in step.
    PlaneInfo = kind == kPicMonochrome ? 0x01 : kind == kPic16Colours ? 0x31 : 0x08;
    Marker = 0xFF;
    VideoMode = kind == kPicMonochrome ? 'O' : kind == kPic16Colours ? 'G' : 'L';
    PaletteType = kind == kPicMonochrome ? 0 : kind == kPic16Colours ? 3 : 4;
    PaletteSize = kind == kPicMonochrome ? 0 : kind == kPic16Colours ? 16 : 768;
    const std::size_t w = static_cast<std::size_t>(width);
    BytesPerLine = static_cast<std::uint32_t>(kind == kPic256Colours ? w : (w + 7) / 8);

    std::vector<std::uint8_t> out;
    // Only an estimate to avoid regrowth; packed data can be longer, and the vector then grows.
    out.reserve(kPicHeaderSize + PaletteSize + 2 + std::size_t(BytesPerLine) * std::size_t(height) * 2);
    PutWord(out, kPicMagic);
    PutWord(out, Width);
    PutWord(out, Height);
    PutWord(out, 0);
    PutWord(out, 0);
    out.push_back(PlaneInfo);
    out.push_back(Marker);
    out.push_back(VideoMode);
    PutWord(out, PaletteType);
    PutWord(out, PaletteSize);
    if (kind == kPic16Colours)
        for (int i = 0; i < 16; ++i) out.push_back(EgaCodeOf(Palette[std::size_t(i)]));
    if (kind == kPic256Colours)
        for (const RGBTriple& e : Palette) {
            out.push_back(e.Red);
            out.push_back(e.Green);
            out.push_back(e.Blue);
        }
    // The number of blocks is known only after packing, so its word is reserved here and patched
    // at the end.
    const std::size_t countAt = out.size();
    PutWord(out, 0);

    std::size_t blocks = 0;
    std::vector<std::uint8_t> gathered;
    gathered.reserve(kPicBlockLimit + BytesPerLine);
    const auto flush = [&] {
        if (gathered.empty()) return;
        WriteBlock(gathered.data(), gathered.size(), out);
        ++blocks;
        gathered.clear();
    };
    std::vector<std::uint8_t> indices(w);
    std::vector<std::uint8_t> line(BytesPerLine);
    const int passes = kind == kPic16Colours ? 4 : 1;
    for (int p = 0; p < passes; ++p) {
        // Rows go out bottom first, the order in which the reader places them. For 16 colours the
        // whole picture is walked once per plane.
        for (int y = height - 1; y >= 0; --y) {
            ConvertPixelRow(bitmap.ScanLine(y), indices.data(), sourceBits, 8, static_cast<std::uint16_t>(w),
                            Palette);
            if (kind == kPic256Colours) {
                line = indices;
            } else {
                // The buffer is reused and bits are only added below, so it must be cleared. Pass
                // p takes bit p of each index: index 21 in four planes keeps 5, and monochrome
                // keeps bit 0 alone.
                std::fill(line.begin(), line.end(), 0);
                for (std::size_t x = 0; x < w; ++x)
                    if (indices[x] & (1 << p)) line[x / 8] |= std::uint8_t(0x80 >> (x & 7));
            }
            // Lines stay whole where they can: at 37 bytes a line, 221 lines make 8177 bytes, and
            // the next would pass 8191 and so starts a new block.
            if (!gathered.empty() && gathered.size() + line.size() > kPicBlockLimit) flush();
            gathered.insert(gathered.end(), line.begin(), line.end());
            // A line longer than a block goes out in block-sized pieces; the reader joins them.
            while (gathered.size() > kPicBlockLimit) {
                // A line of 9000 bytes gives a block of 8191 and leaves 809, which the next line
                // pushes out as a block of their own.
                WriteBlock(gathered.data(), kPicBlockLimit, out);
                ++blocks;
                gathered.erase(gathered.begin(), gathered.begin() + kPicBlockLimit);
            }
        }
        if (kind == kPic16Colours) flush();  // each plane ends its block
    }
    flush();
    // The count is a 16-bit word in the file. Throwing here still leaves an existing file
    // untouched, since nothing is written until the last line.
    if (blocks > 0xFFFF) throw EInvalidGraphic("Picture too large for a PIC file");
    SetWord(out, countAt, unsigned(blocks));
    WriteFileAtomically(fileName, out.data(), out.size());
}

// ---------------------------------------------------------------------------
// Picture class

TOLVARO_DEFINE_GRAPHIC_CLASS(TPICGraphic, TBitmapHoldingGraphic)

TPICGraphic::TPICGraphic() = default;
TPICGraphic::~TPICGraphic() = default;

void TPICGraphic::LoadFromFile(const std::string& fileName) {
    EnsureBitmap();
    if (!HasPicExtension(fileName)) return;
    // The exception carries just the general text; the precise reason stays in the codec's
    // ErrorText, which can be read through Codec().
    LoadDecoded([&](TBitmap& b) { return codec_.ReadPIC(fileName, b); }, "Cannot load a PIC File");
}

void TPICGraphic::SaveToFile(const std::string& fileName) {
    if (!bitmap_ || bitmap_->Empty()) return;
    try {
        switch (bitmap_->PixelFormat()) {
            case pf1bit:
                codec_.WritePIC(fileName, *bitmap_, kPicMonochrome);
                break;
            // The 256-colour kind keeps a 16-colour picture's colours better than EGA codes.
            case pf4bit:
            case pf8bit:
                codec_.WritePIC(fileName, *bitmap_, kPic256Colours);
                break;
            default: {
                // Deeper pictures have no index to write: they are reduced to 256 colours.
                TBitmap reduced;
                // Works on a copy, because the reduction would otherwise change the picture that
                // is held.
                reduced.Assign(bitmap_.get());
                reduced.SetPixelFormat(pf24bit);
                PaletteTable palette6{};
                DitherBitmapTo256(reduced, palette6);
                // WritePIC takes its palette from the reduced bitmap itself, so palette6 is not
                // passed on.
                codec_.WritePIC(fileName, reduced, kPic256Colours);
                break;
            }
        }
    } catch (const std::exception&) {
        // Replaces the codec's own messages, so callers meet one exception type and text for every
        // kind of failure.
        throw EInvalidGraphic("Cannot save a PIC File");
    }
}

// The codec works on file names only, so both stream methods refuse at once and leave the stream
// alone.
void TPICGraphic::LoadFromStream(TStream&) {
    throw EInvalidGraphic("Cannot load a TPICGraphic from a Stream");
}

void TPICGraphic::SaveToStream(TStream&) {
    throw EInvalidGraphic("Cannot save a TPICGraphic to a Stream");
}

std::vector<TGraphicClass> PicPictureClasses() {
    return {GraphicClassOf<TPICGraphic>()};
}

}  // namespace formats
