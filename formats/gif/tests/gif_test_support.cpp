// gif_test_support.cpp — helpers of the GIF tests.
#include "gif_test_support.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tests/harness/fixtures.h"

using namespace testing_support;

namespace giftest {

// Packs codes from the low bit up. Fewer than 8 bits stay in bits_ between calls, so the next code
// lands right above them. Putting 4, 2 and 7 at 3 bits each gives 4 + (2 << 3) + (7 << 6) = 0x1D4:
// byte 0xD4 goes out and one set bit waits. The code is not masked, so it must fit in its size or
// it would alter the code after it.
void CodeWriter::Put(int code, int size) {
    bits_ |= static_cast<std::uint32_t>(code) << count_;
    count_ += size;
    while (count_ >= 8) {
        bytes_.push_back(static_cast<std::uint8_t>(bits_));
        bits_ >>= 8;
        count_ -= 8;
    }
}

std::vector<std::uint8_t> CodeWriter::Bytes() const {
    auto out = bytes_;
    // The waiting bits become a last byte with zeros above them (0x01 in the example of Put). Only
    // the copy gets it, so more codes can still be put afterwards.
    if (count_ > 0) out.push_back(static_cast<std::uint8_t>(bits_));
    return out;
}

// The block size must lie in 1..255, because the length is stored in one byte and is also the
// loop's step. 300 bytes at 255 become 255 + data, 45 + data, 0; empty data gives just the
// terminator.
std::vector<std::uint8_t> SubBlocks(const std::vector<std::uint8_t>& data, int blockSize, bool terminator) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < data.size(); i += static_cast<std::size_t>(blockSize)) {
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(blockSize), data.size() - i);
        out.push_back(static_cast<std::uint8_t>(n));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(i),
                   data.begin() + static_cast<std::ptrdiff_t>(i + n));
    }
    if (terminator) out.push_back(0);
    return out;
}

namespace {

// The smallest b, at least 1, with 2^b >= entries: 4 gives 2, 5 gives 3. The header announces 2^b
// colours while Table writes just those present, so tables need exactly 2^k entries.
int BitsOf(std::size_t entries) {
    int b = 1;
    while ((std::size_t(1) << b) < entries) ++b;
    return b;
}

void Word(std::vector<std::uint8_t>& out, int v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void Table(std::vector<std::uint8_t>& out, const std::vector<Rgb>& table) {
    for (const Rgb& c : table) out.insert(out.end(), {c.r, c.g, c.b});
}

}  // namespace

std::vector<std::uint8_t> BuildGif(const GifFile& file) {
    std::vector<std::uint8_t> out;
    const char* sig = file.gif89 ? "GIF89a" : "GIF87a";
    for (int i = 0; i < 6; ++i) out.push_back(static_cast<std::uint8_t>(sig[i]));
    Word(out, file.width);
    Word(out, file.height);
    const int gbits = file.globalTable.empty() ? 1 : BitsOf(file.globalTable.size());
    // Four global colours have gbits 2 and give 0x80 | 0x10 | 0x01 = 0x91.
    out.push_back(
        static_cast<std::uint8_t>((file.globalTable.empty() ? 0 : 0x80) | ((gbits - 1) << 4) | (gbits - 1)));
    out.push_back(0);
    out.push_back(0);
    Table(out, file.globalTable);
    if (!file.comment.empty()) {
        out.insert(out.end(), {0x21, 0xFE});
        auto blocks = SubBlocks(std::vector<std::uint8_t>(file.comment.begin(), file.comment.end()));
        out.insert(out.end(), blocks.begin(), blocks.end());
    }
    for (const Frame& f : file.frames) {
        if (f.control) {
            const Control& c = *f.control;
            out.insert(out.end(), {0x21, 0xF9, 4});
            // Index 0 can be the transparent one, so absence is marked by a negative value.
            // Disposal 3 without flags gives 0x0C.
            out.push_back(static_cast<std::uint8_t>((c.disposal << 2) | (c.userInput ? 2 : 0) |
                                                    (c.transparentIndex >= 0 ? 1 : 0)));
            Word(out, c.delay);
            out.push_back(static_cast<std::uint8_t>(c.transparentIndex >= 0 ? c.transparentIndex : 0));
            out.push_back(0);
        }
        out.push_back(0x2C);
        Word(out, f.left);
        Word(out, f.top);
        Word(out, f.width);
        Word(out, f.height);
        // Without a local table the frame's indices refer to the global one, so its bits also
        // decide the code size below.
        const int lbits = f.localTable.empty() ? gbits : BitsOf(f.localTable.size());
        out.push_back(static_cast<std::uint8_t>((f.localTable.empty() ? 0 : 0x80 | (lbits - 1)) |
                                                (f.interlaced ? 0x40 : 0)));
        Table(out, f.localTable);
        // GIF allows no minimum code size below 2, even for a table of two colours.
        const int minCode = f.minCodeSize ? f.minCodeSize : std::max(2, lbits);
        out.push_back(static_cast<std::uint8_t>(minCode));
        std::vector<std::uint8_t> data = f.rawData;
        // Raw bytes replace the encoded indices completely; the indices are then ignored.
        if (data.empty()) {
            formats::GifLzwEncoder encoder;
            encoder.Begin(minCode, [&](const std::uint8_t* b, int n) {
                data.insert(data.end(), b, b + n);
                return true;
            });
            encoder.Add(f.indices.data(), f.indices.size());
            encoder.Finish();
        }
        // Without the terminator, the next byte written, such as the trailer 0x3B, stands where a
        // reader expects a block length.
        auto blocks = SubBlocks(data, 255, f.terminator);
        out.insert(out.end(), blocks.begin(), blocks.end());
    }
    if (file.trailer) out.push_back(0x3B);
    return out;
}

// Row by row, so the pixel (x, y) is at y * Width() + x.
std::vector<Rgb> PixelsOf(const TBitmap& bitmap) {
    std::vector<Rgb> out;
    out.reserve(static_cast<std::size_t>(bitmap.Width()) * static_cast<std::size_t>(bitmap.Height()));
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            const TColor c = bitmap.PixelColor(x, y);
            out.push_back({static_cast<std::uint8_t>(GetRValue(c)), static_cast<std::uint8_t>(GetGValue(c)),
                           static_cast<std::uint8_t>(GetBValue(c))});
        }
    return out;
}

bool ReadNetpbm(const std::string& path, Image& image) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string magic;
    in >> magic;
    int depth = 3, maxval = 255;
    if (magic == "P6") {
        in >> image.width >> image.height >> maxval;
        // Exactly one whitespace byte ends the header. Skipping more could swallow pixel bytes
        // that happen to have whitespace values.
        in.get();
    } else if (magic == "P7") {
        std::string key;
        // The rest of a line with another key, such as TUPLTYPE, is read into key and dropped.
        while (in >> key && key != "ENDHDR") {
            if (key == "WIDTH")
                in >> image.width;
            else if (key == "HEIGHT")
                in >> image.height;
            else if (key == "DEPTH")
                in >> depth;
            else if (key == "MAXVAL")
                in >> maxval;
            else
                std::getline(in, key);
        }
        in.get();
    } else {
        return false;
    }
    // Grey PAM files (depth 1 or 2) and 16-bit samples are refused, which also ends the list in
    // ReferenceFrames.
    if (maxval != 255 || (depth != 3 && depth != 4)) return false;
    const std::size_t n = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    std::vector<std::uint8_t> raw(n * static_cast<std::size_t>(depth));
    in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
    // A file shorter than its header promises fails here, before pixels and alpha are touched;
    // width and height are already overwritten.
    if (!in) return false;
    image.pixels.resize(n);
    image.alpha.assign(n, 255);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* p = &raw[i * static_cast<std::size_t>(depth)];
        image.pixels[i] = {p[0], p[1], p[2]};
        if (depth == 4) image.alpha[i] = p[3];
    }
    return true;
}

void WritePpm(const std::string& path, int width, int height, const std::vector<Rgb>& pixels) {
    std::ostringstream out;
    out << "P6\n" << width << " " << height << "\n255\n";
    // The 8-bit members are streamed as characters, which writes raw bytes and not decimal text.
    for (const Rgb& c : pixels) out << c.r << c.g << c.b;
    WriteBytes(path, out.str());
}

std::vector<Image> ReferenceFrames(const std::string& gifPath, const std::string& folder) {
    std::vector<Image> frames;
    if (!ToolAvailable(kImageMagick)) return frames;
    const std::string pattern = folder + "/ref-%d.pam";
    // Coalescing turns each frame into the full screen as shown at that moment, so it can be
    // compared directly with the player's screen.
    const ToolResult r = RunTool(kImageMagick, {gifPath, "-coalesce", pattern});
    if (r.exitCode != 0) return frames;
    // The number of frames is not known beforehand, so reading stops at the first file that is
    // absent or unreadable. The folder should hold no ref files of a longer animation, or they
    // would be appended.
    for (int i = 0;; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/ref-%d.pam", i);
        Image image;
        if (!ReadNetpbm(folder + name, image)) break;
        frames.push_back(std::move(image));
    }
    return frames;
}

}  // namespace giftest
