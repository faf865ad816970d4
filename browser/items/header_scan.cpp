// header_scan.cpp — the per-format header rules behind ScanPictureHeader.
#include "browser/items/header_scan.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include "core/base/path_helpers.h"
#include "core/base/shell_links.h"
#include "core/services/file_kinds.h"
#include "formats/exif/exif_reader.h"
#include "formats/gif/gif_reader.h"
#include "formats/raster/fast_file.h"
#include "formats/raw/raw_image.h"
#include "formats/tga/tga_graphic.h"
#include "platform/os/file_queries.h"
#include "platform/vcl/base/byte_io.h"
#include "platform/vcl/base/streams.h"
#include "platform/vcl/base/sysutils.h"

namespace browser {

namespace {

// A read-only stream over another one that reads it in blocks, so that the byte-by-byte walks
// of the header rules do not cost a system call a byte. Seeking past the end is allowed; reads
// there give nothing.
class ReadAheadStream final : public TStream {
public:
    explicit ReadAheadStream(TStream& source) : source_(source), size_(source.Size()) {}

    std::int32_t Read(void* buffer, std::int32_t count) override {
        if (count <= 0 || pos_ >= size_) return 0;
        auto* out = static_cast<std::uint8_t*>(buffer);
        std::int32_t done = 0;
        while (done < count) {
            if (pos_ < bufStart_ || pos_ >= bufStart_ + bufLen_) {
                if (!Fill()) break;
            }
            const auto offset = static_cast<std::size_t>(pos_ - bufStart_);
            const auto n = static_cast<std::int32_t>(
                std::min<std::int64_t>(count - done, bufLen_ - static_cast<std::int64_t>(offset)));
            std::memcpy(out + done, buf_.data() + offset, static_cast<std::size_t>(n));
            done += n;
            pos_ += n;
        }
        return done;
    }
    std::int32_t Write(const void*, std::int32_t) override { return 0; }
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override {
        const std::int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? pos_ : size_;
        pos_ = std::max<std::int64_t>(0, base + offset);
        return pos_;
    }
    std::int64_t Size() override { return size_; }

private:
    bool Fill() {
        if (pos_ >= size_ || source_.Seek(pos_, soBeginning) != pos_) return false;
        bufStart_ = pos_;
        bufLen_ =
            std::max<std::int32_t>(0, source_.Read(buf_.data(), static_cast<std::int32_t>(buf_.size())));
        return bufLen_ > 0;
    }

    TStream& source_;
    std::int64_t size_;
    std::int64_t pos_ = 0;
    std::array<std::uint8_t, 8192> buf_;  // only the bufLen_ bytes read are ever used
    std::int64_t bufStart_ = 0;
    std::int64_t bufLen_ = 0;
};

// ---- Reads that raise EReadError at the end of the stream ----

std::uint8_t U8(TStream& s) {
    std::uint8_t b = 0;
    s.ReadBuffer(&b, 1);
    return b;
}

std::uint16_t LE16(TStream& s) {
    std::uint8_t b[2];
    s.ReadBuffer(b, 2);
    return GetU16LE(b);
}

std::uint16_t BE16(TStream& s) {
    std::uint8_t b[2];
    s.ReadBuffer(b, 2);
    return GetU16BE(b);
}

std::uint32_t BE32(TStream& s) {
    const std::uint32_t hi = BE16(s);
    return (hi << 16) | BE16(s);
}

void Skip(TStream& s, std::int64_t n) {
    s.Seek(n, soCurrent);
}

// What one format rule found.
struct Found {
    std::int32_t width = 0, height = 0;
    bool animated = false;
};

// ---- GIF ----

// Walks the sub-blocks of an extension up to the terminator of size 0, handing each one's
// data (at most 255 bytes) to `onBlock` with its number.
template <typename OnBlock>
void WalkSubBlocks(TStream& s, OnBlock&& onBlock) {
    std::array<std::uint8_t, 255> data;
    for (int index = 0;; ++index) {
        const std::uint8_t size = U8(s);
        if (size == 0) return;
        s.ReadBuffer(data.data(), size);
        onBlock(index, data.data(), size);
    }
}

void ScanGifExtension(TStream& s, Found& f) {
    const std::uint8_t label = U8(s);
    switch (label) {
        case 0x01:  // plain text
            f.animated = true;
            WalkSubBlocks(s, [](int, const std::uint8_t*, std::size_t) {});
            break;
        case 0xF9:  // graphic control: packed byte, delay, transparent index
            WalkSubBlocks(s, [&](int index, const std::uint8_t* d, std::size_t n) {
                if (index != 0 || n < 3) return;
                const int disposal = (d[0] >> 2) & 7;
                const int delay = d[1] | (d[2] << 8);
                if (delay != 0 || disposal > 1) f.animated = true;
            });
            break;
        case 0xFF: {  // application: an 11-byte identifier, then its data
            bool netscape = false;
            WalkSubBlocks(s, [&](int index, const std::uint8_t* d, std::size_t n) {
                if (index == 0) {
                    const std::string id(reinterpret_cast<const char*>(d), std::min<std::size_t>(n, 11));
                    netscape = UpperCase(id) == "NETSCAPE2.0";
                } else if (netscape && n == 3) {
                    f.animated = true;  // the loop count of an animation
                }
            });
            break;
        }
        default:
            WalkSubBlocks(s, [](int, const std::uint8_t*, std::size_t) {});
            break;
    }
}

void ScanGif(TStream& s, const std::string& fileName, Found& f) {
    auto isGif = [&] {
        char sig[6];
        s.ReadBuffer(sig, 6);
        return sig[0] == 'G' && sig[1] == 'I' && sig[2] == 'F';
    };
    if (!isGif()) {
        Skip(s, 122);  // a 128-byte wrapper in front of the file
        if (!isGif()) return;
    }
    const int screenWidth = LE16(s);
    const int screenHeight = LE16(s);
    const std::uint8_t packed = U8(s);
    Skip(s, 2);  // background index, aspect
    if (packed & 0x80) Skip(s, 3 * (std::int64_t{1} << ((packed & 7) + 1)));

    std::uint8_t b = U8(s);
    for (int zeros = 0; b == 0; b = U8(s))
        if (++zeros > 100) return;  // damaged

    while (b != ',' && b != ';') {
        if (b != '!') return;  // damaged
        ScanGifExtension(s, f);
        b = U8(s);
    }
    if (b == ',') {
        const int left = LE16(s), top = LE16(s), width = LE16(s), height = LE16(s);
        U8(s);  // packed byte
        f.width = std::max(screenWidth, left + width);
        f.height = top + height > screenHeight ? top + height : screenHeight;
    } else {
        f.width = 80;
        f.height = 25;
    }
    // The header walk sees only what precedes the first image; the codec's check finds
    // animations that show only in later images. It reads the file on its own: a failure
    // there leaves the sizes found here.
    try {
        formats::TGifGraphics gif;
        gif.CheckGifFile(fileName);
        if (gif.IsAnimated()) f.animated = true;
    } catch (const std::exception&) {
    }
}

// ---- BMP, PCX, PIC, Targa, PNG ----

void ScanBmp(TStream& s, Found& f) {
    char sig[2];
    s.ReadBuffer(sig, 2);
    if (sig[0] != 'B' || sig[1] != 'M') return;
    Skip(s, 8);
    Skip(s, 4);  // data offset
    std::uint8_t h[4];
    s.ReadBuffer(h, 4);
    const std::uint32_t infoSize = GetU32LE(h);
    // The low halves of the 32-bit sides of the Windows header; rows stored top-down give a
    // negative height.
    f.width = LE16(s);
    if (infoSize > 39) Skip(s, 2);
    f.height = std::abs(static_cast<std::int16_t>(LE16(s)));
}

void ScanPcx(TStream& s, Found& f) {
    std::uint8_t h[4];
    s.ReadBuffer(h, 4);
    const std::uint8_t bits = h[3];
    if (h[0] != 10 || h[1] > 10 || h[2] != 1 || (bits != 1 && bits != 4 && bits != 8)) return;
    const int xmin = LE16(s), ymin = LE16(s), xmax = LE16(s), ymax = LE16(s);
    const int width = xmax - xmin + 1, height = ymax - ymin + 1;
    // A window whose far corner lies before its near one describes no picture.
    if (width < 1 || height < 1) return;
    f.width = width;
    f.height = height;
}

void ScanPic(TStream& s, Found& f) {
    if (LE16(s) != 0x1234) return;
    f.width = LE16(s);
    f.height = LE16(s);
}

void ScanTga(const std::string& fileName, Found& f) {
    formats::TFastFileIO reader;
    bool ok = true;
    reader.OpenRead(fileName, ok);
    if (!ok) throw EReadError("Stream read error");
    formats::TTGAGraphics tga;
    std::string error;
    std::uint16_t width = 0, height = 0;
    std::int32_t depth = 0;
    bool runLength = false;
    tga.ReadHeader(reader, ok, error, 255, width, height, depth, runLength);
    if (ok) {
        f.width = width;
        f.height = height;
    } else if (reader.GetSize() < static_cast<std::int64_t>(formats::kTgaHeaderSize)) {
        throw EReadError("Stream read error");  // cut inside the header
    }
}

void ScanPng(TStream& s, Found& f) {
    static constexpr std::uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    std::uint8_t sig[8];
    s.ReadBuffer(sig, 8);
    if (!std::equal(sig, sig + 8, kSignature)) return;
    s.Seek(16, soBeginning);  // the IHDR data
    const std::uint32_t width = BE32(s), height = BE32(s);
    f.width = static_cast<std::int32_t>(width & 0xFFFF);
    f.height = static_cast<std::int32_t>(height & 0xFFFF);
}

// ---- Camera RAW and JPEG ----

void ScanRaw(const std::string& fileName, Found& f, formats::TExifSummary& exif) {
    try {
        formats::TRAWImage raw;
        raw.LoadFromFile(fileName);  // the library's information and EXIF block, no pixels
        f.width = raw.GetRawWidth();
        f.height = raw.GetRawHeight();
        if (raw.GetExifBlockSize() > 0)
            ReadExifSummary(raw.GetExifBlock(), static_cast<std::size_t>(raw.GetExifBlockSize()), exif);
    } catch (const std::exception&) {
        f.width = f.height = -1;
    }
}

// FF D8 FF at `at`, the fourth byte present.
bool JpegStartAt(TStream& s, std::int64_t at) {
    std::uint8_t b[4];
    s.Seek(at, soBeginning);
    return s.Read(b, 4) == 4 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

void ScanJpeg(TStream& s, const std::string& fileName, Found& f, formats::TExifSummary& exif) {
    if (JpegStartAt(s, 0))
        ScanJpegSegments(s, 3, f.width, f.height, exif);
    else if (JpegStartAt(s, 128))  // a 128-byte wrapper in front of the file
        ScanJpegSegments(s, 131, f.width, f.height, exif);
    else
        ScanRaw(fileName, f, exif);  // a camera RAW file named as a JPEG
}

bool IsStartOfFrame(std::uint8_t code) {
    return code == 0xC0 || code == 0xC1 || code == 0xC2 || code == 0xC9 || code == 0xCA;
}

void ScanByExtension(TStream& s, const std::string& fileName, const std::string& ext, Found& f,
                     formats::TExifSummary& exif) {
    if (ext == ".GIF")
        ScanGif(s, fileName, f);
    else if (ext == ".BMP")
        ScanBmp(s, f);
    else if (ext == ".PCX")
        ScanPcx(s, f);
    else if (ext == ".PIC")
        ScanPic(s, f);
    else if (ext == ".TGA" || ext == ".TARGA")
        ScanTga(fileName, f);
    else if (ext == ".PNG")
        ScanPng(s, f);
    else if (core::IsJpegFileName(fileName))
        ScanJpeg(s, fileName, f, exif);
    else if (core::IsRawFileName(fileName))
        ScanRaw(fileName, f, exif);
}

// True for an existing regular file. A FIFO or device named like a picture would block or
// never end the walks, so only regular files are opened.
bool IsRegularFile(const std::string& fileName) {
    struct stat st {};
    return ::stat(fileName.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

void ScanJpegSegments(TStream& stream, std::int64_t start, std::int32_t& width, std::int32_t& height,
                      formats::TExifSummary& exif) {
    stream.Seek(start, soBeginning);
    bool swap = false;
    for (;;) {
        std::uint8_t code = U8(stream);
        // A marker may be preceded by any number of 0xFF fill bytes.
        while (code == 0xFF) code = U8(stream);
        const std::uint16_t length = BE16(stream);
        const std::int64_t afterLength = stream.Position();
        if (IsStartOfFrame(code)) {
            U8(stream);  // precision
            const std::uint16_t h = BE16(stream);
            const std::uint16_t w = BE16(stream);
            height = h;
            width = w;
            if (swap) std::swap(width, height);
            return;
        }
        // The length counts its own two bytes: a smaller one is damage with no way forward.
        if (length < 2) return;
        if (code == 0xE1) {
            std::vector<std::uint8_t> segment;
            std::int32_t orientation = 0;
            if (formats::ReadExifOrientation(stream, length - 2, segment, orientation)) swap = true;
            if (formats::IsExifHeader(formats::ExifBytes(segment.data(), segment.size())))
                ReadExifSummary(segment.data(), segment.size(), exif);
        }
        stream.Seek(afterLength + length - 2, soBeginning);
        std::uint8_t b = 0;
        bool more = true;
        while ((more = stream.Read(&b, 1) == 1) && b != 0xFF) {
        }
        if (!more) return;
    }
}

void ReadExifSummary(const std::uint8_t* bytes, std::size_t length, formats::TExifSummary& summary) {
    if (!bytes || length <= static_cast<std::size_t>(formats::kExifTiffOffset)) return;
    formats::MergeExifBlockTexts(formats::ExifBytes(bytes, length), formats::kExifTiffOffset, summary);
}

void ScanPictureHeader(const std::string& fileName, TclvFileData& record) {
    if (record.HeaderScanned) return;
    try {
        TclvImageInfo& info = record.Info;
        std::int64_t size = 0;
        std::int32_t date = -1;
        int attr = -1;
        core::GetFileSizeDateAttr(fileName, size, date, attr, 1);
        // The record keeps the low 32 bits, as the thumbnail cache compares them.
        info.FileSize = static_cast<std::int32_t>(size);
        info.FileDate = date;
        // A missing path answers every attribute bit: only a found one counts.
        info.IsFolder = (attr & os::faDirectory) != 0 && date != -1 ? 1 : 0;
        if (info.IsFolder) {
            info.Width = info.Height = 16;
            return;
        }
        if (!IsRegularFile(fileName)) {
            info.Width = info.Height = 0;
            return;
        }
        std::unique_ptr<TFileStream> file;
        try {
            file = std::make_unique<TFileStream>(fileName, fmOpenRead | fmShareDenyWrite);
        } catch (const std::exception&) {
            info.Width = info.Height = 0;
            return;
        }
        ReadAheadStream stream(*file);
        const std::string ext = UpperCase(core::SafeExtractFileExt(fileName));
        Found found;
        try {
            ScanByExtension(stream, fileName, ext, found, record.Exif);
        } catch (const std::exception&) {
            found.width = found.height = 1;
        }
        info.Width = found.width;
        info.Height = found.height;
        info.Animated = found.animated || core::IsMovieFile(fileName) ? 1 : 0;
        file.reset();
        record.HeaderScanned = 1;
    } catch (...) {
        // Nothing of the scan escapes; what was written stays and the next scan tries again.
    }
}

}  // namespace browser
