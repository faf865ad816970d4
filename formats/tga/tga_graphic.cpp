// tga_graphic.cpp — the TGA codec and picture class.
#include "formats/tga/tga_graphic.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "formats/raster/picture_drawing.h"
#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/graphics/canvas.h"

namespace formats {

namespace {

// Joins two bytes low byte first, so 0x00, 0x7C gives 0x7C00. Working byte by byte makes it
// independent of the machine's byte order and of alignment; p must have two readable bytes.
std::uint16_t Word(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// The inverse of Word. Bits above the sixteenth are dropped without notice, so WriteTGA refuses
// larger widths and heights before it gets here.
void PutWord(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// Compares the part from the last dot, ignoring case. A dot before the last slash belongs to a
// directory, so "a.tga/picture" has no extension.
bool HasTgaExtension(const std::string& fileName) {
    const auto slash = fileName.find_last_of('/');
    const auto dot = fileName.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    std::string ext = fileName.substr(dot);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char may hold for non-ASCII bytes.
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext == ".TGA" || ext == ".TARGA";
}

// Reads `count` bytes (any number) in pieces the reader takes.
void ReadBytes(TFastFileIO& reader, std::uint8_t* out, std::size_t count) {
    // ReadBlock takes a 16-bit count, and a row can be longer: 65535 pixels of 4 bytes are 262140
    // bytes, read as seven pieces of 0x8000 and a rest of 32764.
    while (count > 0) {
        const std::size_t piece = std::min<std::size_t>(count, 0x8000);
        reader.ReadBlock(out, static_cast<std::uint16_t>(piece));
        out += piece;
        count -= piece;
    }
}

// Spreads 0..31 over 0..255 with the fraction cut: 31 gives 255, 16 gives 131. Callers mask to
// five bits first; a larger value would not fit the result.
std::uint8_t Scale5To8(int c) {
    return static_cast<std::uint8_t>(c * 255 / 31);
}

// Formats other than 1, 4 and 8 bits count as 24, pf32bit included. WriteTGA relies on this to
// spot bitmaps it must convert to pf24bit first.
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

}  // namespace

// ---------------------------------------------------------------------------
// Reading

void TTGAGraphics::ReadHeader(TFastFileIO& reader, bool& ok, std::string& errorText, int maxLength,
                              std::uint16_t& width, std::uint16_t& height, std::int32_t& depth,
                              bool& runLength) {
    // Clearing the palette first keeps colours of an earlier file out of this one; indexes that
    // the file's map does not cover stay black.
    Palette.fill({});
    // Failure clears ok and sets the text, cut to maxLength with a negative limit taken as 0.
    // Success leaves ok as it was, so the caller must pass it in as true.
    const auto invalid = [&] {
        ok = false;
        errorText =
            std::string("Invalid TGA file!").substr(0, static_cast<std::size_t>(std::max(0, maxLength)));
    };
    const std::int64_t size = reader.GetSize();
    std::uint8_t h[kTgaHeaderSize] = {};
    // This has to be worked out before the read, because ReadBlock moves the position that it
    // depends on.
    const bool complete = reader.GetPosition() + std::int64_t(kTgaHeaderSize) <= size;
    reader.ReadBlock(h, kTgaHeaderSize);
    if (!complete) return invalid();
    // The fields and the output parameters are filled before type and depth are checked, so after
    // a refusal they can hold the values of a bad header. Callers have to look at ok first.
    IdLength = h[0];
    MapType = h[1];
    ImageType = h[2];
    FirstEntry = Word(h + 3);
    MapLength = Word(h + 5);
    EntrySize = h[7];
    XOrigin = Word(h + 8);
    YOrigin = Word(h + 10);
    Width = Word(h + 12);
    Height = Word(h + 14);
    Depth = h[16];
    Descriptor = h[17];
    width = Width;
    height = Height;
    depth = Depth;
    // Types 9 to 11 are the packed forms of 1 to 3. Larger numbers set the flag as well, but the
    // switch below refuses them.
    runLength = ImageType >= 9;
    switch (ImageType) {
        case 1:
        case 2:
        case 3:
        case 9:
        case 10:
        case 11:
            break;
        default:
            return invalid();
    }
    // 15 is the same 5-5-5 layout as 16 (with the attribute bit unused).
    switch (Depth) {
        case 1:
        case 4:
        case 8:
        case 15:
        case 16:
        case 24:
        case 32:
            break;
        default:
            return invalid();
    }

    // 256 bytes are enough for both uses: an ID has at most 255 bytes, and a map entry of at most
    // 255 bits takes 32.
    std::uint8_t scratch[256];
    if (reader.GetPosition() + IdLength > size) return invalid();
    reader.ReadBlock(scratch, IdLength);

    // From here on the reader stands at the first byte of pixel data if there is no map; otherwise
    // it gets there once the loop below has consumed all entries.
    if (MapType == 0) return;
    // Rounds up to whole bytes, so a 15-bit entry takes 2. A map with an entry size of 0 is
    // refused, and the length of the whole map is checked before any entry is read.
    const std::size_t entryBytes = (std::size_t(EntrySize) + 7) / 8;
    if (entryBytes == 0 || reader.GetPosition() + std::int64_t(entryBytes) * MapLength > size)
        return invalid();
    for (std::size_t i = 0; i < MapLength; ++i) {
        reader.ReadBlock(scratch, static_cast<std::uint16_t>(entryBytes));
        const std::size_t index = FirstEntry + i;
        if (index > 255) continue;  // past the palette table: read and dropped
        RGBTriple& e = Palette[index];
        // Entries are stored blue first. The fourth byte of a 32-bit entry is ignored, and entry
        // sizes not handled here are consumed but leave their colour black.
        if (EntrySize == 24 || EntrySize == 32) {
            e = {scratch[2], scratch[1], scratch[0]};
        } else if (EntrySize == 15 || EntrySize == 16) {
            const int v = Word(scratch);
            e = {Scale5To8((v >> 10) & 31), Scale5To8((v >> 5) & 31), Scale5To8(v & 31)};
        }
    }
}

// Checks the header, the picture size and the length of the data before the target is resized,
// then decodes row by row straight into it. The target's old content is lost in either case: on
// failure it becomes a 1 x 1 pf8bit bitmap and ErrorText holds the reason.
bool TTGAGraphics::ReadTGA(const std::string& fileName, TBitmap& target) {
    ErrorText.clear();
    TFastFileIO reader;
    bool ok = true;
    reader.OpenRead(fileName, ok);
    // An empty text keeps the message that ReadHeader has already put in ErrorText. The lambda
    // returns false, so an error path can reset the target, close the reader and leave in one
    // statement.
    const auto fail = [&](const std::string& text) {
        if (!text.empty()) ErrorText = text;
        target.SetSize(1, 1);
        target.SetPixelFormat(pf8bit);
        reader.Close();
        return false;
    };
    if (!ok) return fail("Invalid TGA file!");
    try {
        std::uint16_t w16 = 0, h16 = 0;
        std::int32_t depth = 0;
        bool rle = false;
        ReadHeader(reader, ok, ErrorText, 255, w16, h16, depth, rle);
        if (!ok) return fail("");
        const int width = w16, height = h16;
        // The product is formed in 64 bits because 65535 x 65535 does not fit an int.
        if (width == 0 || height == 0 || std::uint64_t(width) * std::uint64_t(height) > kMaxBitmapPixels)
            return fail("Invalid TGA image size.");
        // Depth 4 has no pixel layout of its own, and packed bits are never run-length coded.
        if (depth == 4 || (depth == 1 && rle)) return fail("TGA pixel depth not supported.");

        // Depth 15 rounds up to 2 bytes like 16. One-bit pixels have no whole-byte size, so their
        // rows are measured in packed bytes instead: 10 pixels take 2.
        const std::size_t pixelBytes = depth == 1 ? 0 : (std::size_t(depth) + 7) / 8;
        const std::size_t w = static_cast<std::size_t>(width);
        const std::size_t rowBytes = depth == 1 ? (w + 7) / 8 : w * pixelBytes;
        const std::int64_t size = reader.GetSize();
        const std::int64_t remaining = size - reader.GetPosition();
        if (!rle) {
            // With raw data the exact need is known beforehand, so a short file is refused before
            // any memory is taken for it.
            if (std::uint64_t(rowBytes) * std::uint64_t(height) >
                std::uint64_t(std::max<std::int64_t>(remaining, 0)))
                return fail("TGA file is too short for its picture size.");
        } else {
            // A packet of 1 + pixelBytes bytes stands for at most 128 pixels.
            const std::uint64_t packets =
                std::uint64_t(std::max<std::int64_t>(remaining, 0)) / (1 + pixelBytes);
            // This is only an upper bound: 8 remaining bytes of 24-bit data hold 2 packets, at
            // most 256 pixels. A file may pass and still end early, which the checks inside the
            // row loop catch.
            if (std::uint64_t(width) * std::uint64_t(height) > packets * 128)
                return fail("TGA file is too short for its picture size.");
        }

        if (depth == 8 && MapType == 0) {
            // Grey levels go through the 6-bit grey table.
            MakeGrayPalette6Bit(Palette);
            // The table has 6-bit levels and must be widened to 8 bits before it becomes the
            // bitmap's palette. The detour costs precision: grey 128 is shown as 130.
            ScalePalette6To8(Palette);
        }
        if (depth == 1 && MapType == 0) {
            Palette[0] = {0, 0, 0};
            Palette[1] = {255, 255, 255};
        }
        target.SetPixelFormat(depth == 1 ? pf1bit : depth == 8 ? pf8bit : pf24bit);
        target.SetSize(width, height);
        if (depth == 1) SetMonochromePalette(target);
        if (depth == 8) SetBitmapPalette8Bit(target, 256, Palette);

        const bool topDown = (Descriptor & 0x20) != 0;
        const bool mirrored = (Descriptor & 0x10) != 0;
        std::vector<std::uint8_t> fileRow(rowBytes);
        // Room for the largest packet, 128 literal pixels of 4 bytes.
        std::uint8_t packet[128 * 4];
        for (int i = 0; i < height; ++i) {
            if (!rle) {
                ReadBytes(reader, fileRow.data(), rowBytes);
            } else {
                // The count starts again with each row, so no packet is continued from one row to
                // the next.
                std::size_t filled = 0;
                while (filled < w) {
                    if (reader.GetPosition() + 1 > size) return fail("TGA file ends inside the pixel data.");
                    const std::uint8_t h = reader.ReadByte();
                    // The low seven bits hold the count less one, giving 1 to 128 pixels. A run
                    // stores a single pixel, a literal packet all of them: 0x84 stands for 5
                    // pixels in 3 bytes at 24 bits, 0x04 for 5 pixels in 15.
                    const std::size_t count = std::size_t(h & 0x7F) + 1;
                    const std::size_t bytes = (h & 0x80) ? pixelBytes : count * pixelBytes;
                    if (reader.GetPosition() + std::int64_t(bytes) > size)
                        return fail("TGA file ends inside the pixel data.");
                    // The packet is read whole even if the row has less room, so that the reader
                    // stands at the next packet header afterwards.
                    reader.ReadBlock(packet, static_cast<std::uint16_t>(bytes));
                    // Pixels of a packet past the end of the row are dropped.
                    for (std::size_t k = 0; k < count && filled < w; ++k, ++filled)
                        std::memcpy(&fileRow[filled * pixelBytes],
                                    (h & 0x80) ? packet : packet + k * pixelBytes, pixelBytes);
                }
            }

            std::uint8_t* row = target.ScanLine(topDown ? i : height - 1 - i);
            switch (depth) {
                case 1:
                    if (!mirrored) {
                        std::copy_n(fileRow.begin(), rowBytes, row);
                    } else {
                        // The loop below only sets bits, so the row must start out as zero.
                        std::fill_n(row, rowBytes, 0);
                        for (std::size_t x = 0; x < w; ++x) {
                            // With w = 10, pixel 0 comes from stored pixel 9, which is bit 0x40 of
                            // byte 1. Counting from w and not from the end of the byte keeps the
                            // padding bits out.
                            const std::size_t from = w - 1 - x;
                            if (fileRow[from / 8] & (0x80 >> (from & 7)))
                                row[x / 8] |= std::uint8_t(0x80 >> (x & 7));
                        }
                    }
                    break;
                case 8:
                    std::copy_n(fileRow.begin(), w, row);
                    if (mirrored) std::reverse(row, row + w);
                    break;
                default:
                    for (std::size_t x = 0; x < w; ++x) {
                        const std::uint8_t* p = &fileRow[x * pixelBytes];
                        // Mirroring changes only where a pixel goes, so the conversions below
                        // serve both directions; with w = 2 the first stored pixel goes to byte
                        // offset 3.
                        std::uint8_t* q = row + (mirrored ? w - 1 - x : x) * 3;
                        if (pixelBytes == 2 && (ImageType == 3 || ImageType == 11)) {
                            // A grey picture of 16 bits a pixel is 8 bits grey and 8 bits alpha;
                            // the alpha goes as it does for the 32-bit pictures.
                            q[0] = q[1] = q[2] = p[0];
                        } else if (pixelBytes == 2) {
                            // The bitmap row holds blue, green, red, the lowest five bits being
                            // blue: 0x7C00 sets only q[2], to 255. The top bit is masked away.
                            const int v = Word(p);
                            q[0] = Scale5To8(v & 31);
                            q[1] = Scale5To8((v >> 5) & 31);
                            q[2] = Scale5To8((v >> 10) & 31);
                        } else {
                            // File and bitmap share the byte order, so the bytes are copied as
                            // they are; a fourth byte, in 32-bit pixels, is left behind.
                            q[0] = p[0];
                            q[1] = p[1];
                            q[2] = p[2];
                        }
                    }
                    break;
            }
        }
        reader.Close();
        return true;
    } catch (const std::exception&) {
        // Turns exceptions thrown while reading or allocating into the same false result and reset
        // target as the other failures.
        return fail("TGA file could not be read.");
    }
}

// Uses a temporary codec and stops after the header, ID and map, so a true result says nothing
// about the pixel data. The outputs are meaningful only when it returns true.
bool ReadTgaHeaderInfo(const std::string& fileName, std::uint16_t& width, std::uint16_t& height,
                       std::int32_t& depth) {
    TFastFileIO reader;
    bool ok = true;
    reader.OpenRead(fileName, ok);
    if (!ok) return false;
    TTGAGraphics codec;
    std::string error;
    bool rle = false;
    codec.ReadHeader(reader, ok, error, 255, width, height, depth, rle);
    reader.Close();
    return ok;
}

// ---------------------------------------------------------------------------
// Writing

void TTGAGraphics::WriteTGA(const std::string& fileName, const TBitmap& bitmap, int kind) {
    // All refusals come before the output is built and written, so a rejected call leaves an
    // existing file of that name alone.
    if (kind != kTgaColourMapped && kind != kTgaTrueColour) throw EInvalidGraphic("Invalid TGA kind");
    std::unique_ptr<TBitmap> copy;
    const TBitmap* source = &bitmap;
    // Formats that only count as 24 bits, such as pf32bit, are converted in a copy because the
    // caller's bitmap is const. The copy must live until the last row is read, since source points
    // into it.
    if (SourceBits(bitmap) == 24 && bitmap.PixelFormat() != pf24bit) {
        copy = std::make_unique<TBitmap>();
        copy->Assign(&bitmap);
        copy->SetPixelFormat(pf24bit);
        source = copy.get();
    }
    const int sourceBits = SourceBits(*source);
    if (kind == kTgaColourMapped && sourceBits == 24)
        throw EInvalidGraphic("A paletted picture is needed for a colour-mapped TGA file");
    if (source->Width() < 1 || source->Height() < 1 || source->Width() > 0xFFFF || source->Height() > 0xFFFF)
        throw EInvalidGraphic("Invalid TGA image size.");
    PaletteToRGBTriples(source->Palette(), Palette, 256);
    const int width = source->Width(), height = source->Height();
    const bool mapped = kind == kTgaColourMapped;

    // The same members that ReadHeader fills are set here, so writing replaces what the codec held
    // from an earlier read, the palette included.
    IdLength = static_cast<std::uint8_t>(kTgaImageIdSize);
    MapType = mapped ? 1 : 0;
    ImageType = mapped ? 1 : 2;
    FirstEntry = 0;
    MapLength = mapped ? 256 : 0;
    EntrySize = 24;
    XOrigin = YOrigin = 0;
    Width = static_cast<std::uint16_t>(width);
    Height = static_cast<std::uint16_t>(height);
    Depth = mapped ? 8 : 24;
    // Marks the rows as stored from the top, which has to agree with the loop below running from y
    // = 0 upwards.
    Descriptor = 0x20;

    const std::size_t w = static_cast<std::size_t>(width);
    std::vector<std::uint8_t> out;
    // 768 is a full map of 256 entries of 3 bytes. It is reserved for true-colour files too, where
    // it only leaves some capacity unused.
    out.reserve(kTgaHeaderSize + kTgaImageIdSize + 768 + w * std::size_t(height) * (mapped ? 1 : 3));
    out.push_back(IdLength);
    out.push_back(MapType);
    out.push_back(ImageType);
    PutWord(out, FirstEntry);
    PutWord(out, MapLength);
    out.push_back(EntrySize);
    PutWord(out, XOrigin);
    PutWord(out, YOrigin);
    PutWord(out, Width);
    PutWord(out, Height);
    out.push_back(Depth);
    out.push_back(Descriptor);
    out.insert(out.end(), kTgaImageId, kTgaImageId + kTgaImageIdSize);
    if (mapped)
        for (const RGBTriple& e : Palette) {
            out.push_back(e.Blue);
            out.push_back(e.Green);
            out.push_back(e.Red);
        }
    // Sized for three bytes a pixel and used for both kinds; a mapped row fills only the first w
    // bytes, and only those are appended.
    std::vector<std::uint8_t> row(w * 3);
    for (int y = 0; y < height; ++y) {
        // For the mapped kind this widens 1- and 4-bit indexes to a byte each, so the file has
        // depth 8 whatever the source depth was.
        ConvertPixelRow(source->ScanLine(y), row.data(), sourceBits, mapped ? 8 : 24,
                        static_cast<std::uint16_t>(w), Palette, PaletteScale::EightBit);
        out.insert(out.end(), row.begin(), row.begin() + static_cast<std::ptrdiff_t>(mapped ? w : w * 3));
    }
    // The file is complete in memory by now and goes out in a single call, so an exception during
    // conversion cannot leave a half-written file.
    WriteFileAtomically(fileName, out.data(), out.size());
}

// ---------------------------------------------------------------------------
// Picture class

TOLVARO_DEFINE_GRAPHIC_CLASS(TTGAGraphic, TBitmapHoldingGraphic)

TTGAGraphic::TTGAGraphic() = default;
TTGAGraphic::~TTGAGraphic() = default;

void TTGAGraphic::LoadFromFile(const std::string& fileName) {
    EnsureBitmap();
    // Another extension is no error: the call returns without opening the file, and nothing is
    // thrown. Files that do have the extension raise EInvalidGraphic when decoding fails.
    if (!HasTgaExtension(fileName)) return;
    LoadDecoded([&](TBitmap& b) { return codec_.ReadTGA(fileName, b); }, "Cannot load a TGA File");
}

void TTGAGraphic::SaveToFile(const std::string& fileName) {
    if (!bitmap_ || bitmap_->Empty()) return;
    const TPixelFormat f = bitmap_->PixelFormat();
    // Paletted bitmaps keep their palette as a colour-mapped file and the rest become true colour,
    // so WriteTGA's refusal of a mapped file without a palette cannot arise from here.
    const int kind = (f == pf1bit || f == pf4bit || f == pf8bit) ? kTgaColourMapped : kTgaTrueColour;
    try {
        codec_.WriteTGA(fileName, *bitmap_, kind);
    } catch (const std::exception&) {
        // Replaces the detailed reason, such as an invalid size, by one general message, as
        // loading does.
        throw EInvalidGraphic("Cannot save a TGA File");
    }
}

// The codec reads and writes by file name only, so both stream methods refuse at once and leave
// the picture unchanged.
void TTGAGraphic::LoadFromStream(TStream&) {
    throw EInvalidGraphic("Cannot load a TTGAGraphic from a Stream");
}

void TTGAGraphic::SaveToStream(TStream&) {
    throw EInvalidGraphic("Cannot save a TTGAGraphic to a Stream");
}

// Gives callers the classes to register and later unregister with TPicture; nothing is registered
// here.
std::vector<TGraphicClass> TgaPictureClasses() {
    return {GraphicClassOf<TTGAGraphic>()};
}

}  // namespace formats
