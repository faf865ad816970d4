// header_info.cpp — the small per-format header readers behind ReadImageHeaderInfo.
#include "core/files/header_info.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "core/base/drive_guard.h"
#include "core/base/path_helpers.h"
#include "core/base/shell_links.h"
#include "core/base/text_helpers.h"
#include "core/services/file_kinds.h"
#include "formats/exif/exif_reader.h"
#include "formats/loader/picture_loader.h"
#include "formats/raster/fast_file.h"
#include "formats/raw/raw_image.h"
#include "formats/tga/tga_graphic.h"
#include "platform/os/file_queries.h"
#include "platform/os/path_tools.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/base/unique_fd.h"

namespace core {

namespace {

// A bounded reader over a file: reads past the end give zeros and set `eof`; nothing is ever
// read outside the buffer. The file is read in 8 KB blocks (most headers lie inside the first);
// later positions are read on demand.
class HeaderReader {
public:
    // The descriptor is borrowed: the reader never closes it, so the caller must keep it open for
    // as long as it reads.
    explicit HeaderReader(int fd) : fd_(fd) {}

    // Sticky: Seek and Skip do not clear it, so one read past the end marks the whole reader even
    // after moving back to bytes that exist.
    bool eof = false;

    std::int64_t Position() const { return pos_; }
    // Seek and Skip only move the position and touch no data. A target beyond the end goes
    // unnoticed until the next Byte().
    void Seek(std::int64_t pos) { pos_ = pos; }
    void Skip(std::int64_t n) { pos_ += n; }

    // Refills only when the position lies outside the buffered window, then tests again, because
    // Fill may have read nothing. Past the end the position still advances, so fixed-layout
    // readers can run on and test eof once afterwards.
    std::uint8_t Byte() {
        if (pos_ < bufStart_ || pos_ >= bufStart_ + static_cast<std::int64_t>(bufLen_)) Fill();
        if (pos_ < bufStart_ || pos_ >= bufStart_ + static_cast<std::int64_t>(bufLen_)) {
            eof = true;
            ++pos_;
            return 0;
        }
        return buf_[static_cast<std::size_t>(pos_++ - bufStart_)];
    }
    // The first byte is read in its own statement because the operands of | have no fixed
    // evaluation order. The wider readers below follow the same pattern.
    std::uint16_t LE16() {
        const std::uint16_t lo = Byte();
        return static_cast<std::uint16_t>(lo | (Byte() << 8));
    }
    std::uint32_t LE32() {
        const std::uint32_t lo = LE16();
        return lo | (static_cast<std::uint32_t>(LE16()) << 16);
    }
    std::uint16_t BE16() {
        const std::uint16_t hi = Byte();
        return static_cast<std::uint16_t>((hi << 8) | Byte());
    }
    std::uint32_t BE32() {
        const std::uint32_t hi = BE16();
        return (hi << 16) | BE16();
    }

private:
    // The new window starts exactly at the position, so after bytes 0 to 8191 the next block
    // starts at 8192, and a backward seek reloads from its target. A failed read counts as an
    // empty window, which Byte() turns into eof.
    void Fill() {
        if (pos_ < 0) return;
        bufStart_ = pos_;
        const ssize_t got = ::pread(fd_, buf_.data(), buf_.size(), pos_);
        bufLen_ = got > 0 ? static_cast<std::size_t>(got) : 0;
    }

    int fd_;
    std::array<std::uint8_t, 8192> buf_;  // not cleared: only the bytes read are ever used
    std::int64_t bufStart_ = 0;
    std::size_t bufLen_ = 0;
    std::int64_t pos_ = 0;
};

// Raw findings of one reader. A reader sets either `bits` or a direct `colors` value; ColourRule
// later turns them into the reported count. Fields left at 0 mean not found.
struct Facts {
    std::int32_t width = 0, height = 0, bits = 0;
    std::int64_t colors = 0;
    bool interlaced = false, compressed = false;
};

// Walks the blocks up to the first image descriptor, because the reported size must cover that
// image as well as the logical screen.
void ReadGif(HeaderReader& r, Facts& f) {
    auto isGif = [&](std::int64_t at) {
        r.Seek(at);
        const std::uint8_t g = r.Byte(), i = r.Byte(), ff = r.Byte();
        r.Skip(3);
        return g == 'G' && i == 'I' && ff == 'F';
    };
    // The signature may also sit behind a 128-byte prefix. The successful test leaves the position
    // just after the six signature bytes, where the screen size follows.
    if (!isGif(0) && !isGif(128)) return;
    const int screenW = r.LE16(), screenH = r.LE16();
    const std::uint8_t packed = r.Byte();
    // The low three bits hold the depth less one: packed 0xF7 gives 8 bits, and its top bit
    // announces a colour table of 3 * 256 = 768 bytes to skip.
    const int bits = (packed & 7) + 1;
    f.bits = bits;
    r.Skip(2);
    if (packed & 0x80) r.Skip(3 * (1 << bits));
    std::uint8_t b = r.Byte();
    int zeros = 0;
    bool error = false;
    // Up to 100 stray zero bytes before the first block are tolerated; the 101st rejects the file.
    while (b == 0 && !r.eof) {
        if (++zeros > 100) {
            error = true;
            break;
        }
        b = r.Byte();
    }
    // Only extension blocks may precede the image or the trailer. Any other byte, or the end of
    // the file, is an error, which also guarantees that the loop ends.
    while (!error && b != ',' && b != ';') {
        if (r.eof || b != '!') {
            error = true;
            break;
        }
        r.Byte();  // label
        // An extension's data is a chain of length-prefixed sub-blocks closed by a zero length. On
        // eof this loop stops and the outer one reports the error.
        for (;;) {
            const std::uint8_t len = r.Byte();
            if (r.eof) break;
            if (len == 0) break;
            r.Skip(len);
        }
        b = r.Byte();
    }
    if (error || r.eof) {
        f.width = f.height = 0;
        return;
    }
    if (b == ',') {
        const int left = r.LE16(), top = r.LE16(), w = r.LE16(), h = r.LE16();
        const std::uint8_t p = r.Byte();
        f.interlaced = (p & 0x40) != 0;
        // An image may reach beyond the screen: a screen 100 wide with an image 90 wide at left 20
        // gives max(100, 110) = 110.
        f.width = std::max(screenW, left + w);
        f.height = std::max(screenH, top + h);
    } else {
        // The trailer came before any image, so a fixed size stands in.
        f.width = 80;
        f.height = 25;
    }
}

void ReadBmp(HeaderReader& r, Facts& f) {
    if (r.Byte() != 'B' || r.Byte() != 'M') return;
    // Passes the file size and the reserved words, so that the data offset is read at byte 10 and
    // the header size at byte 14.
    r.Skip(8);
    r.LE32();  // data offset
    const std::uint32_t hs = r.LE32();
    if (hs >= 40) {
        // The Windows header holds 32-bit sides; its height is negative for top-down rows.
        f.width = static_cast<std::int32_t>(
            std::min<std::uint32_t>(r.LE32(), std::numeric_limits<std::int32_t>::max()));
        // Widened to 64 bits before taking the absolute value, since the lowest 32-bit number has
        // no positive counterpart. A height of -480 becomes 480.
        const std::int64_t h = static_cast<std::int32_t>(r.LE32());
        f.height = static_cast<std::int32_t>(
            std::min<std::int64_t>(std::llabs(h), std::numeric_limits<std::int32_t>::max()));
    } else {
        // Headers shorter than 40 bytes are read with 16-bit sides, so the depth comes earlier in
        // the file and no compression field is looked at.
        f.width = r.LE16();
        f.height = std::abs(static_cast<std::int16_t>(r.LE16()));
    }
    r.Skip(2);
    f.bits = r.Byte();
    if (hs >= 40) {
        f.bits |= r.Byte() << 8;
        f.compressed = r.Byte() == 1;
    }
}

// The fields are read strictly in file order, and each Skip keeps the next read aligned with its
// field.
void ReadPcx(HeaderReader& r, Facts& f) {
    if (r.Byte() != 10) return;
    const std::uint8_t version = r.Byte(), encoding = r.Byte(), bits = r.Byte();
    if (version > 10 || encoding != 1 || (bits != 1 && bits != 4 && bits != 8)) return;
    const int xmin = r.LE16(), ymin = r.LE16(), xmax = r.LE16(), ymax = r.LE16();
    r.Skip(4);
    // The corners are inclusive: 0 to 639 is 640 pixels. A maximum well below its minimum turns
    // negative and clears both sides.
    f.width = xmax - xmin + 1;
    f.height = ymax - ymin + 1;
    if (f.width < 0 || f.height < 0) f.width = f.height = 0;
    f.bits = bits;
    r.Skip(48 + 1);
    const std::uint8_t planes = r.Byte();
    // Depth here is per plane, so four planes are reported as 4 bits, and three 8-bit planes
    // bypass the bit rule as true colour.
    if (planes == 4) f.bits = 4;
    if (bits == 8 && planes == 3) f.colors = kTrueColourCount;
}

void ReadPic(HeaderReader& r, Facts& f) {
    if (r.LE16() != 0x1234) return;
    f.width = r.LE16();
    f.height = r.LE16();
    r.Skip(4);
    const std::uint8_t flags = r.Byte();
    // The low nibble is bits per plane and the high nibble is planes less one: 0x31 gives 1 * (3 +
    // 1) = 4 bits.
    f.bits = (flags & 15) * (((flags >> 4) & 15) + 1);
}

void ReadPng(HeaderReader& r, Facts& f) {
    static constexpr std::uint8_t kSig[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    for (std::uint8_t s : kSig)
        if (r.Byte() != s) return;
    // The sides follow the 8-byte signature and the first chunk's length and type, 4 bytes each.
    // They are stored only if both were read whole, so a cut file stays 0 x 0.
    r.Seek(16);
    const std::uint32_t w = r.BE32(), h = r.BE32();
    if (r.eof) return;
    f.width = static_cast<std::int32_t>(std::min<std::uint32_t>(w, std::numeric_limits<std::int32_t>::max()));
    f.height =
        static_cast<std::int32_t>(std::min<std::uint32_t>(h, std::numeric_limits<std::int32_t>::max()));
}

// Steps from marker segment to marker segment until a frame header gives the sides, noting an EXIF
// orientation met on the way.
void ReadJpeg(HeaderReader& r, Facts& f, bool swapForExif) {
    auto soi = [&](std::int64_t at) {
        r.Seek(at);
        return r.Byte() == 0xFF && r.Byte() == 0xD8 && r.Byte() == 0xFF;
    };
    std::int64_t start;
    if (soi(0))
        start = 3;
    else if (soi(128))
        start = 131;
    else
        return;
    r.Seek(start);
    f.colors = kTrueColourCount;
    bool swaps = false, found = false;
    while (!found && !r.eof) {
        const std::uint8_t code = r.Byte();
        const std::uint16_t len = r.BE16();
        if (r.eof) break;
        const std::int64_t p = r.Position();
        // Frame headers: these segments carry precision, height and width, in that order, height
        // first.
        if (code == 0xC0 || code == 0xC1 || code == 0xC2 || code == 0xC9 || code == 0xCA) {
            const int precision = r.Byte();
            const int h = r.BE16(), w = r.BE16();
            const int components = r.Byte();
            if (r.eof) break;
            f.height = h;
            f.width = w;
            // Sixteen or more bits a pixel are true colour (four 8-bit CMYK channels included).
            const int bits = precision * components;
            // Small products give an exact count, such as 8 * 1 bits = 256. The limit at 16 also
            // keeps the shift within range.
            f.colors = bits >= 16 ? kTrueColourCount : (std::int64_t{1} << bits);
            found = true;
        } else if (code == 0xE1 && len > 2) {
            // The length counts its own two bytes, hence len - 2 bytes of payload, at most 65533.
            std::vector<std::uint8_t> seg(len - 2);
            for (auto& b : seg) b = r.Byte();
            if (!r.eof && seg.size() > 14 &&
                formats::IsExifHeader(formats::ExifBytes(seg.data(), seg.size()))) {
                formats::ExifTagValues v;
                if (formats::ReadExifTag(formats::ExifBytes(seg.data(), seg.size()), 6, 274, v)) {
                    const auto o = static_cast<long>(std::nearbyint(v.FirstValue));
                    // Tag 274 is the orientation; values 5 to 8 include a quarter turn, which
                    // exchanges the sides.
                    swaps = o >= 5 && o <= 8;
                }
            }
        }
        if (found) break;
        // A length below 2 would not move the scan forward.
        if (len < 2) break;
        // Seeks from the remembered start, so it lands on the segment's end however much of it was
        // read. The loop below then moves past the next 0xFF to its marker code.
        r.Seek(p + len - 2);
        while (!r.eof && r.Byte() != 0xFF) {
        }
    }
    // Counts between 256 and true colour, such as 4096 from one 12-bit component, are reported as
    // true colour.
    if (f.colors > 256) f.colors = kTrueColourCount;
    // Done after the loop because the orientation segment normally precedes the frame header, when
    // the sides are still unknown.
    if (swaps && swapForExif) std::swap(f.width, f.height);
}

// A direct count wins over the depth; otherwise 4 bits give 16 and 24 bits give kTrueColourCount.
// Without both sides the result is 0, and the final limit keeps it within the 16-bit Colors field.
std::int64_t ColourRule(const Facts& f) {
    std::int64_t colors = f.colors;
    if (colors == 0) {
        if (f.bits == 15 || f.bits == 16 || f.bits == 24 || f.bits == 32)
            colors = kTrueColourCount;
        else if (f.bits >= 1 && f.bits <= 8)
            colors = std::int64_t{1} << f.bits;
    }
    if (f.width == 0 || f.height == 0) colors = 0;
    return std::min<std::int64_t>(colors, kTrueColourCount);
}

// The drive guard asked once per folder and second: a thumbnail view reads the headers of a whole
// folder in a row, and asking the mount table for each file would cost more than the header.
bool FolderDriveReady(const std::string& folder) {
    static std::string lastFolder;
    static std::uint32_t lastTick = 0;
    const std::uint32_t now = GetTickCount();
    // Only a ready answer is remembered, and a hit does not renew lastTick, so the guard is asked
    // again a second after the last real query.
    if (!lastFolder.empty() && folder == lastFolder && TickDiff(lastTick, now) < 1000) return true;
    if (IsDriveNotReady(folder)) {
        // Forgetting the folder makes the next call ask again at once, so a drive that comes back
        // is noticed.
        lastFolder.clear();
        return false;
    }
    lastFolder = folder;
    lastTick = now;
    return true;
}

}  // namespace

// Size and date come from the directory entry, the rest from the reader chosen by the file's
// extension. Early returns leave HeaderRead false, so a later call tries again.
void ReadImageHeaderInfo(const std::string& fileNameIn, TImageHeaderInfo& info, bool swapForExif) {
    if (info.HeaderRead) return;
    // Clears what an earlier unfinished attempt may have left.
    info = TImageHeaderInfo{};
    try {
        std::string fileName = fileNameIn;
        std::string statName = fileNameIn;
        if (os::EndsWithNoCase(statName, ".lnk")) ResolveIfShortcut(statName, kResolveReadOnly);
        if (!FolderDriveReady(SafeExtractFilePath(statName))) return;
        os::EntryFacts facts;
        if (os::StatEntry(statName, facts)) {
            info.Size = static_cast<std::int32_t>(
                std::clamp<std::int64_t>(facts.size, 0, std::numeric_limits<std::int32_t>::max()));
            info.Date = os::DosDateTimeOf(facts.modified);
        } else {
            info.Date = -1;
        }
        if (facts.isDirectory) {
            info.IsFolder = true;
            // Folders get a fixed size and return without HeaderRead.
            info.Width = info.Height = 16;
            return;
        }
        ResolveIfShortcut(fileName, 2);
        const UniqueFd file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
        if (!file.Valid()) return;
        const int fd = file.Get();
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
        Facts f;
        const std::string ext = UpperCase(SafeExtractFileExt(fileName));
        // The inner try keeps a reader's partial findings: after an exception the code below still
        // copies `f` and marks the header as read.
        try {
            HeaderReader r(fd);
            if (ext == ".GIF") {
                ReadGif(r, f);
            } else if (ext == ".BMP") {
                ReadBmp(r, f);
            } else if (ext == ".PCX") {
                ReadPcx(r, f);
            } else if (ext == ".PIC") {
                ReadPic(r, f);
            } else if (ext == ".TGA" || ext == ".TARGA") {
                formats::TFastFileIO io;
                bool ok = true;
                io.OpenRead(fileName, ok);
                if (ok) {
                    formats::TTGAGraphics tga;
                    std::string error;
                    std::uint16_t w = 0, h = 0;
                    std::int32_t depth = 0;
                    bool rle = false;
                    tga.ReadHeader(io, ok, error, 255, w, h, depth, rle);
                    if (ok) {
                        f.width = w;
                        f.height = h;
                        f.bits = depth;
                        f.compressed = rle;
                    }
                }
            } else if (IsRawFileName(fileName)) {
                f.bits = 24;
                f.compressed = true;
                formats::TRAWImage raw;
                // A shared variable of the RAW code, set before the load. The sides then come from
                // the loaded picture, not from HeaderReader.
                formats::RawPictureFileName = fileName;
                try {
                    raw.LoadFromFile(fileName);
                    f.width = raw.Width();
                    f.height = raw.Height();
                } catch (...) {
                    // A RAW file the decoder refuses has unknown dimensions (0 x 0).
                    f.width = f.height = 0;
                }
            } else if (ext == ".PNG") {
                ReadPng(r, f);
            } else if (IsJpegFileName(fileName)) {
                ReadJpeg(r, f, swapForExif);
            }
        } catch (...) {
            // What was read stays.
        }
        // Set even when no reader matched the extension, so such a file reports 0 x 0 and is not
        // opened again for this record.
        info.HeaderRead = true;
        info.Width = std::max(0, f.width);
        info.Height = std::max(0, f.height);
        info.Interlaced = f.interlaced;
        info.Compressed = f.compressed;
        info.Colors = static_cast<std::int16_t>(ColourRule(f));
    } catch (...) {
        // A header that cannot be read leaves HeaderRead false; the caller treats the file as of unknown
        // size.
    }
}

}  // namespace core
