// pcx_graphic.cpp — the PCX codec and picture class.
#include "formats/pcx/pcx_graphic.h"

#include <algorithm>
#include <cctype>

#include "formats/raster/picture_drawing.h"
#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/graphics/canvas.h"

namespace formats {

namespace {

// Decodes PCX files into bitmaps, encodes bitmaps as PCX, and wraps both directions in a picture
// class that works by file name. When reading, the header fills the codec's public fields, the
// fields select a pixel layout, and each line is unpacked with all its planes before being spread
// into a bitmap row; the palette is attached last. Writing sets the same fields from the bitmap
// and builds the whole file in memory before anything reaches the disk. Both directions overwrite
// the same fields and palette, so a codec object describes its latest operation only.
constexpr std::uint8_t kPcxMaker = 10;
constexpr std::uint8_t kPaletteMarker = 12;
constexpr std::size_t kEndPaletteSize = 768;

std::uint16_t Word(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Low byte first, the order Word reads back. Bits above the sixteenth are dropped, so callers must
// keep values within 0..65535.
void PutWord(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// A palette byte of the file (version 2 files keep tiny values that stand for thirds of
// the scale).
std::uint8_t PaletteByte(std::uint8_t b, std::uint16_t version) {
    // For version 2 the values 0, 1, 2, 3 become 0, 85, 170, 255; a 4 stays 4, as does every byte
    // of another version.
    return static_cast<std::uint8_t>(version == 2 && b < 4 ? b * 85 : b);
}

// Needs 3 * count readable bytes. Entries from `count` upwards keep what they held, so the
// 16-colour header palette leaves the rest of the table alone.
void ReadPaletteBytes(const std::uint8_t* bytes, int count, std::uint16_t version, PaletteTable& table) {
    for (int i = 0; i < count; ++i) {
        table[static_cast<std::size_t>(i)] = {PaletteByte(bytes[i * 3], version),
                                              PaletteByte(bytes[i * 3 + 1], version),
                                              PaletteByte(bytes[i * 3 + 2], version)};
    }
}

bool HasPcxExtension(const std::string& fileName) {
    const auto slash = fileName.find_last_of('/');
    const auto dot = fileName.find_last_of('.');
    // A dot before the last slash belongs to a directory: "dir.pcx/picture" has no extension of
    // its own.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    std::string ext = fileName.substr(dot);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext == ".PCX";
}

// The most bytes `available` bytes of run-length data can unpack to: a pair of bytes gives
// at most 63.
std::uint64_t MaxUnpacked(std::int64_t available) {
    // The caller subtracts the header size from the file size, so a negative count can arrive and
    // must not be cast to unsigned. Five bytes give 2 * 63 + 1 = 127: two full pairs and one
    // literal.
    if (available <= 0) return 0;
    const auto a = static_cast<std::uint64_t>(available);
    return (a / 2) * 63 + (a % 2);
}

// Appends the run-length form of one plane's bytes.
void EncodePlane(const std::uint8_t* bytes, std::size_t count, std::vector<std::uint8_t>& out) {
    // A count byte has six bits for the length, hence the limit of 63: 70 equal bytes become 0xFF
    // v, 0xC7 v. A single byte of 0xC0 or more also needs a pair, since alone it would be read as
    // a count; 200 is stored as 0xC1 200.
    std::size_t i = 0;
    while (i < count) {
        const std::uint8_t v = bytes[i];
        std::size_t run = 1;
        while (i + run < count && run < 63 && bytes[i + run] == v) ++run;
        if (run > 1 || v >= 0xC0) {
            out.push_back(static_cast<std::uint8_t>(0xC0 | run));
            out.push_back(v);
        } else {
            out.push_back(v);
        }
        i += run;
    }
}

// Bits per pixel of the bitmap as the writers see it (1, 4, 8 or 24).
int SourceBits(const TBitmap& b) {
    // The default also takes in the 15, 16 and 32-bit formats, so a result of 24 does not prove
    // that rows hold three bytes a pixel. WritePCX compares the pixel format as well for that
    // reason.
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

}  // namespace

// ---------------------------------------------------------------------------
// Reading

void TPCXGraphics::ReadHeader(TFastFileIO& reader, bool& ok, std::string& errorText,
                              std::uint16_t& bitsPerPixel) {
    Palette.fill({});
    std::uint8_t h[kPcxHeaderSize] = {};
    // Measured before ReadBlock, which moves the position.
    const bool complete = reader.GetPosition() + std::int64_t(kPcxHeaderSize) <= reader.GetSize();
    reader.ReadBlock(h, kPcxHeaderSize);
    if (!complete || h[0] != kPcxMaker) {
        // This exit leaves Version, Width and the other fields as an earlier call set them; the
        // exit for a bad bit depth comes after they have been replaced.
        ok = false;
        errorText = "Not a PCX file, or header read error.";
        return;
    }
    Version = h[1];
    Encoding = h[2];
    BitsPerPixel = h[3];
    bitsPerPixel = BitsPerPixel;
    // The corners are inclusive, hence the + 1: 0 to 66 is 67 pixels. A minimum above the maximum
    // gives a zero or negative size, which is let through here and refused in ReadPCX.
    const int xMin = Word(h + 4), yMin = Word(h + 6), xMax = Word(h + 8), yMax = Word(h + 10);
    Width = xMax - xMin + 1;
    Height = yMax - yMin + 1;
    // Version must be set before this call, because it decides how small palette values are
    // scaled.
    ReadPaletteBytes(h + 16, 16, Version, Palette);
    Planes = h[65];
    BytesPerLine = Word(h + 66);
    // Depths 16, 24 and 32 pass this test but match no layout in ReadPCX, where they fail with a
    // different text.
    switch (BitsPerPixel) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            break;
        default:
            ok = false;
            errorText = "Not a valid PCX file!";
    }
}

bool TPCXGraphics::ReadPCX(const std::string& fileName, TBitmap& target) {
    ErrorText.clear();
    TFastFileIO reader;
    bool ok = true;
    reader.OpenRead(fileName, ok);
    // Common exit for failures. An empty text keeps the message ReadHeader has already stored in
    // ErrorText.
    const auto fail = [&](const std::string& text) {
        if (!text.empty()) ErrorText = text;
        target.SetSize(1, 1);
        target.SetPixelFormat(pf8bit);
        reader.Close();
        return false;
    };
    if (!ok) return fail("Not a PCX file, or header read error.");
    try {
        std::uint16_t bits = 0;
        ReadHeader(reader, ok, ErrorText, bits);
        if (!ok) return fail("");
        const std::int64_t fileSize = reader.GetSize();

        // What we decode: 1 bit in 1 plane, 1 bit in 2 to 8 planes (indexes from planes), 4
        // bits packed in 1 plane, 8 bits in 1 plane (palette at the end), 8 bits in 3 planes
        // (red, green, blue) and in 4 (the fourth, alpha, left out). Other layouts hold
        // pixels we cannot place and fail rather than show an empty picture.
        enum class Layout { Mono, Planar, Nibbles, Indexed, TrueColour } layout;
        // Eight planes is the limit for 1-bit data because each plane supplies one bit of an index
        // held in a single byte.
        if (bits == 1 && Planes == 1)
            layout = Layout::Mono;
        else if (bits == 1 && Planes >= 2 && Planes <= 8)
            layout = Layout::Planar;
        else if (bits == 4 && Planes == 1)
            layout = Layout::Nibbles;
        else if (bits == 8 && Planes == 1)
            layout = Layout::Indexed;
        else if (bits == 8 && (Planes == 3 || Planes == 4))
            layout = Layout::TrueColour;
        else
            return fail("PCX pixel layout not supported.");

        // The sign tests come first, since a negative size cast to unsigned would turn into a huge
        // number. Zero bytes per line must fail too: the unpacking loop would have nothing to fill
        // and no pixel would be read.
        if (Width <= 0 || Height <= 0 || BytesPerLine == 0 ||
            std::uint64_t(Width) * std::uint64_t(Height) > kMaxBitmapPixels)
            return fail("Invalid PCX image size.");
        const std::size_t lineBytes = std::size_t(BytesPerLine) * Planes;
        const std::int64_t dataBytes = fileSize - std::int64_t(kPcxHeaderSize);
        // Compares the unpacked size with the best case for the bytes present, before the bitmap
        // is sized. A 40 x 40 file of 3 planes needs 120 * 40 = 4800 bytes, but 4 bytes of data
        // give at most 126. The bound is generous, as it counts a trailing palette as pixel data,
        // so the loop below still has to watch for the end of the file.
        if (std::uint64_t(lineBytes) * std::uint64_t(Height) > MaxUnpacked(dataBytes))
            return fail("PCX file is too short for its picture size.");

        // Replaces the header's colours, which matters for the Planar and Nibbles layouts; Mono
        // sets its two entries next and Indexed loads a palette of its own.
        if (Version == 3) {
            CopyStandardPalette16(Palette);
            ScalePalette6To8(Palette);
        }
        if (layout == Layout::Mono) {
            Palette[0] = {0, 0, 0};
            Palette[1] = {255, 255, 255};
        }
        bool paletteAfterData = false;
        if (layout == Layout::Indexed) {
            // The palette sits in the last 769 bytes, after the marker byte 12. When the
            // marker is not there (bytes follow the palette), it is read again right after
            // the pixel data.
            if (fileSize >= std::int64_t(kPcxHeaderSize + 1 + kEndPaletteSize)) {
                std::uint8_t tail[1 + kEndPaletteSize] = {};
                reader.Seek(fileSize - std::int64_t(1 + kEndPaletteSize));
                reader.ClearBuffer();
                reader.ReadBlock(tail, sizeof tail);
                // Loaded before the marker is judged. If the marker is wrong, the palette step
                // after the pixels fills the table again.
                ReadPaletteBytes(tail + 1, 256, Version, Palette);
                paletteAfterData = tail[0] != kPaletteMarker;
                // The pixel loop expects the reader at the first byte after the header, so the
                // jump to the end of the file has to be undone.
                reader.Seek(std::int64_t(kPcxHeaderSize));
                reader.ClearBuffer();
            } else {
                // A file this small cannot hold pixels and a palette, so the later palette step
                // finds too few bytes and falls back to grey levels.
                paletteAfterData = true;
            }
        }

        switch (layout) {
            case Layout::Mono:
                target.SetPixelFormat(pf1bit);
                break;
            case Layout::TrueColour:
                target.SetPixelFormat(pf24bit);
                break;
            default:
                target.SetPixelFormat(pf8bit);
                break;
        }
        target.SetSize(Width, Height);

        std::vector<std::uint8_t> line(lineBytes);
        const std::size_t bpl = BytesPerLine;
        for (int y = 0; y < Height; ++y) {
            std::fill(line.begin(), line.end(), 0);
            std::size_t produced = 0;
            // The count covers all planes of the line, so a run may pass from one plane into the
            // next.
            while (produced < lineBytes) {
                std::uint8_t b = reader.ReadByte();
                if (reader.IsEof()) return fail("PCX file ends inside the pixel data.");
                std::size_t count = 1;
                // Two top bits set mark a count in the low six bits, followed by the value: 0xC3
                // 0xFF gives three bytes of 0xFF. A count of zero uses up its two bytes and adds
                // nothing.
                if ((b & 0xC0) == 0xC0) {
                    count = b & 0x3F;
                    b = reader.ReadByte();
                    if (reader.IsEof()) return fail("PCX file ends inside the pixel data.");
                }
                // A run never reaches into the next line.
                count = std::min(count, lineBytes - produced);
                std::fill_n(line.begin() + static_cast<std::ptrdiff_t>(produced), count, b);
                produced += count;
            }

            std::uint8_t* row = target.ScanLine(y);
            const std::size_t w = static_cast<std::size_t>(Width);
            switch (layout) {
                case Layout::Mono:
                    // The smaller of the two sizes drops padding at the end of the file's line: 29
                    // pixels use 4 bytes however long the line is.
                    std::copy_n(line.begin(), std::min(bpl, (w + 7) / 8), row);
                    break;
                case Layout::Planar:
                    for (std::size_t x = 0; x < w; ++x) {
                        std::uint8_t index = 0;
                        // Plane p supplies bit p of the index, with the leftmost pixel in the top
                        // bit of each byte. Plane bytes 0x80 and 0x40 give pixel 0 index 1 and
                        // pixel 1 index 2. Pixels beyond the stored bytes get index 0.
                        if (x / 8 < bpl)
                            for (int p = 0; p < Planes; ++p)
                                if (line[p * bpl + x / 8] & (0x80 >> (x & 7))) index |= std::uint8_t(1 << p);
                        row[x] = index;
                    }
                    break;
                case Layout::Nibbles:
                    // The left pixel is in the high half: 0x5A gives 5, then 10.
                    for (std::size_t x = 0; x < w && x / 2 < bpl; ++x)
                        row[x] = (x & 1) ? (line[x / 2] & 0x0F) : (line[x / 2] >> 4);
                    break;
                case Layout::Indexed:
                    std::copy_n(line.begin(), std::min(bpl, w), row);
                    break;
                case Layout::TrueColour:
                    for (std::size_t x = 0; x < w && x < bpl; ++x) {
                        // The line holds whole planes in the order red, green, blue, while a row
                        // holds blue, green, red for each pixel. A fourth plane would start at 3 *
                        // bpl and is not read.
                        row[x * 3] = line[2 * bpl + x];
                        row[x * 3 + 1] = line[bpl + x];
                        row[x * 3 + 2] = line[x];
                    }
                    break;
            }
        }

        switch (layout) {
            case Layout::Mono:
                SetMonochromePalette(target);
                break;
            case Layout::Planar:
            case Layout::Nibbles:
                SetBitmapPalette8Bit(target, 17, Palette);
                break;
            case Layout::Indexed:
                if (paletteAfterData) {
                    std::uint8_t tail[1 + kEndPaletteSize] = {};
                    // The reader now stands just behind the last pixel item, so the marker and 768
                    // colour bytes should follow. The marker byte is skipped without a test.
                    const bool complete = reader.GetPosition() + std::int64_t(sizeof tail) <= fileSize;
                    reader.ReadBlock(tail, sizeof tail);
                    // Without any palette the indexes are taken as grey levels.
                    if (complete)
                        ReadPaletteBytes(tail + 1, 256, Version, Palette);
                    else {
                        MakeGrayPalette6Bit(Palette);
                        ScalePalette6To8(Palette);
                    }
                }
                SetBitmapPalette8Bit(target, 256, Palette);
                break;
            case Layout::TrueColour:
                break;
        }
        reader.Close();
        return true;
    } catch (const std::exception&) {
        return fail("PCX file could not be read.");
    }
}

// ---------------------------------------------------------------------------
// Writing

void TPCXGraphics::WritePCX(const std::string& fileName, const TBitmap& bitmap, int kind) {
    // Later tests such as kind <= kPcx16Colours rely on the kinds being numbered 1 to 4 in this
    // order.
    if (kind < kPcxMonochrome || kind > kPcxTrueColour) throw EInvalidGraphic("Invalid PCX kind");
    // Deeper formats than 24 bits (and 15/16-bit ones) are written from a 24-bit copy.
    std::unique_ptr<TBitmap> copy;
    const TBitmap* source = &bitmap;
    if (SourceBits(bitmap) == 24 && bitmap.PixelFormat() != pf24bit) {
        copy = std::make_unique<TBitmap>();
        // The caller's bitmap is const, so the conversion works on a copy. `copy` owns it and must
        // live as long as `source` is used.
        copy->Assign(&bitmap);
        copy->SetPixelFormat(pf24bit);
        source = copy.get();
    }
    const int sourceBits = SourceBits(*source);
    if (kind != kPcxTrueColour && sourceBits == 24)
        throw EInvalidGraphic("A paletted picture is needed for this PCX kind");
    // The header stores sizes in 16-bit words, and the row conversion below takes its width as 16
    // bits.
    if (source->Width() < 1 || source->Height() < 1 || source->Width() > 0xFFFF || source->Height() > 0xFFFF)
        throw EInvalidGraphic("Invalid PCX image size.");

    PaletteToRGBTriples(source->Palette(), Palette, 256);
    const int width = source->Width(), height = source->Height();
    BitsPerPixel = (kind <= kPcx16Colours) ? 1 : 8;
    Planes = static_cast<std::uint8_t>(kind == kPcx16Colours ? 4 : kind == kPcxTrueColour ? 3 : 1);
    // Packed kinds round up to whole bytes, so 29 pixels take 4 bytes a plane; the other kinds use
    // one byte a pixel, 29.
    BytesPerLine = static_cast<std::uint16_t>(kind <= kPcx16Colours ? (width + 7) / 8 : width);
    Width = width;
    Height = height;
    Version = 5;
    Encoding = 1;

    std::vector<std::uint8_t> out;
    out.reserve(kPcxHeaderSize + std::size_t(BytesPerLine) * Planes * std::size_t(height) / 2 + 1024);
    // The pushes below set the offsets by their order alone: corners at 4, palette at 16, planes
    // at 65, bytes per line at 66. Adding or removing one shifts everything the reader looks up by
    // position.
    out.push_back(kPcxMaker);
    out.push_back(5);
    out.push_back(1);
    out.push_back(static_cast<std::uint8_t>(BitsPerPixel));
    PutWord(out, 0);
    PutWord(out, 0);
    // The far corner is inclusive, so a width of 29 is stored as 28.
    PutWord(out, unsigned(width - 1));
    PutWord(out, unsigned(height - 1));
    PutWord(out, unsigned(width));
    PutWord(out, unsigned(height));
    for (int i = 0; i < 16; ++i) {
        out.push_back(Palette[i].Red);
        out.push_back(Palette[i].Green);
        out.push_back(Palette[i].Blue);
    }
    out.push_back(0);
    out.push_back(Planes);
    PutWord(out, BytesPerLine);
    PutWord(out, 1);
    // The pushes so far make 70 bytes; the rest of the 128 is zero.
    out.resize(kPcxHeaderSize, 0);

    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t bpl = BytesPerLine;
    std::vector<std::uint8_t> converted(w * 3);
    std::vector<std::uint8_t> plane(std::max(bpl, w));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src = source->ScanLine(y);
        switch (kind) {
            case kPcxMonochrome:
            case kPcx16Colours: {
                ConvertPixelRow(src, converted.data(), sourceBits, 8, static_cast<std::uint16_t>(w), Palette);
                const int planes = kind == kPcxMonochrome ? 1 : 4;
                for (int p = 0; p < planes; ++p) {
                    // Bits are only ever set below, so those of the previous plane must be cleared
                    // first.
                    std::fill(plane.begin(), plane.end(), 0);
                    // The reverse of the planar reading: index 5 sets the pixel's bit in planes 0
                    // and 2.
                    for (std::size_t x = 0; x < w; ++x)
                        if (converted[x] & (1 << p)) plane[x / 8] |= std::uint8_t(0x80 >> (x & 7));
                    // Encoding each plane by itself keeps a run from crossing into the next plane
                    // or line.
                    EncodePlane(plane.data(), bpl, out);
                }
                break;
            }
            case kPcx256Colours:
                ConvertPixelRow(src, converted.data(), sourceBits, 8, static_cast<std::uint16_t>(w), Palette);
                EncodePlane(converted.data(), w, out);
                break;
            case kPcxTrueColour:
                ConvertPixelRow(src, converted.data(), sourceBits, 24, static_cast<std::uint16_t>(w), Palette,
                                PaletteScale::EightBit);
                for (int c = 2; c >= 0; --c) {  // red, green, blue planes from blue, green, red pixels
                    for (std::size_t x = 0; x < w; ++x) plane[x] = converted[x * 3 + std::size_t(c)];
                    EncodePlane(plane.data(), w, out);
                }
                break;
        }
    }
    // Written for all four kinds, although ReadPCX looks for it only in 8-bit files of one plane.
    out.push_back(kPaletteMarker);
    for (const RGBTriple& e : Palette) {
        out.push_back(e.Red);
        out.push_back(e.Green);
        out.push_back(e.Blue);
    }
    // Everything that can be refused has been by now, so a bitmap the kind cannot hold leaves an
    // existing file untouched.
    WriteFileAtomically(fileName, out.data(), out.size());
}

// ---------------------------------------------------------------------------
// Picture class

TOLVARO_DEFINE_GRAPHIC_CLASS(TPCXGraphic, TBitmapHoldingGraphic)

TPCXGraphic::TPCXGraphic() = default;
TPCXGraphic::~TPCXGraphic() = default;

void TPCXGraphic::LoadFromFile(const std::string& fileName) {
    EnsureBitmap();
    if (!HasPcxExtension(fileName)) return;
    // ReadPCX reports failure by returning false; the exception comes from LoadDecoded with this
    // fixed text, and the precise reason stays in the codec's ErrorText.
    LoadDecoded([&](TBitmap& b) { return codec_.ReadPCX(fileName, b); }, "Cannot load a PCX File");
}

void TPCXGraphic::SaveToFile(const std::string& fileName) {
    if (!bitmap_ || bitmap_->Empty()) return;
    // Stays in force for all formats deeper than 8 bits; WritePCX converts those that are not
    // 24-bit.
    int kind = kPcxTrueColour;
    switch (bitmap_->PixelFormat()) {
        case pf1bit:
            kind = kPcxMonochrome;
            break;
        case pf4bit:
            kind = kPcx16Colours;
            break;
        case pf8bit:
            kind = kPcx256Colours;
            break;
        default:
            break;
    }
    // Whatever the writer throws, a refused bitmap or a failed write, leaves here as the one
    // exception type and text.
    try {
        codec_.WritePCX(fileName, *bitmap_, kind);
    } catch (const std::exception&) {
        throw EInvalidGraphic("Cannot save a PCX File");
    }
}

// The codec opens its input by file name, so there is no path from a stream to it.
void TPCXGraphic::LoadFromStream(TStream&) {
    throw EInvalidGraphic("Cannot load a TPCXGraphic from a Stream");
}

void TPCXGraphic::SaveToStream(TStream&) {
    throw EInvalidGraphic("Cannot save a TPCXGraphic to a Stream");
}

std::vector<TGraphicClass> PcxPictureClasses() {
    return {GraphicClassOf<TPCXGraphic>()};
}

}  // namespace formats
