// tiff_graphic.cpp — reading TIFF directories with every count and offset checked
// against the file, and decoding the pixel data band by band: one row of strips or
// tiles (of every sample plane) is decoded, then converted into the bitmap.
#include "formats/extended/tiff_graphic.h"

#include <algorithm>
#include <cstring>
#include <set>

#include <zlib.h>

#include "formats/extended/ccitt_decoders.h"
#include "formats/extended/decoders.h"
#include "formats/extended/tiff_predictor.h"

namespace formats {

TOLVARO_DEFINE_GRAPHIC_CLASS(TTIFFGraphic, TGraphicExGraphic)

namespace {

const char kFormatName[] = "TIF/TIFF";

enum Tag : std::uint16_t {
    kImageWidth = 256,
    kImageLength = 257,
    kBitsPerSample = 258,
    kCompression = 259,
    kPhotometric = 262,
    kFillOrder = 266,
    kStripOffsets = 273,
    kSamplesPerPixel = 277,
    kRowsPerStrip = 278,
    kStripByteCounts = 279,
    kXResolution = 282,
    kYResolution = 283,
    kPlanarConfig = 284,
    kT4Options = 292,
    kT6Options = 293,
    kResolutionUnit = 296,
    kPredictor = 317,
    kColorMap = 320,
    kTileWidth = 322,
    kTileLength = 323,
    kTileOffsets = 324,
    kTileByteCounts = 325,
    kExtraSamples = 338,
    kSampleFormat = 339,
    kJPEGTables = 347,
    kYCbCrCoefficients = 529,
    kYCbCrSubSampling = 530,
};

// The most directories a file may chain; a longer chain is treated as broken.
constexpr int kMaxDirectories = 65536;
// The most bytes the decoding of one band may hold.
constexpr std::uint64_t kMaxBandBytes = std::uint64_t(1) << 30;

int TypeSize(std::uint16_t type) {
    switch (type) {
        case 1:
        case 2:
        case 6:
        case 7:
            return 1;
        case 3:
        case 8:
            return 2;
        case 4:
        case 9:
        case 11:
        case 13:
            return 4;
        case 5:
        case 10:
        case 12:
            return 8;
        default:
            return 0;
    }
}

// Bounded reads from the stream, offsets counted from the stream base.
class FileReader {
public:
    FileReader(TStream& stream, std::int64_t base, std::int64_t size, bool bigEndian)
        : stream_(stream), base_(base), size_(size), big_(bigEndian) {
        // A file held in memory is read in place, without a copy.
        if (auto* memory = dynamic_cast<TCustomMemoryStream*>(&stream);
            memory && base >= 0 && size >= 0 && base + size <= memory->Size())
            memory_ = memory->Memory();
    }

    bool Has(std::uint64_t offset, std::uint64_t count) const {
        return offset <= std::uint64_t(size_) && count <= std::uint64_t(size_) - offset;
    }
    // Reads what the file has of [offset, offset + count); the number of bytes read.
    std::size_t ReadSome(std::uint64_t offset, void* dest, std::size_t count) {
        if (offset >= std::uint64_t(size_)) return 0;
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(count, std::uint64_t(size_) - offset));
        stream_.Seek(base_ + std::int64_t(offset), soBeginning);
        std::size_t done = 0;
        while (done < n) {
            const std::int32_t chunk = static_cast<std::int32_t>(std::min<std::size_t>(n - done, 1 << 30));
            const std::int32_t got = stream_.Read(static_cast<std::uint8_t*>(dest) + done, chunk);
            if (got <= 0) break;
            done += static_cast<std::size_t>(got);
        }
        return done;
    }
    bool Read(std::uint64_t offset, void* dest, std::size_t count) {
        return Has(offset, count) && ReadSome(offset, dest, count) == count;
    }
    // What the file has of [offset, offset + count) in place, `got` bytes of it, when the file is
    // held in memory; nullptr otherwise (the bytes are then read by copy).
    const std::uint8_t* View(std::uint64_t offset, std::size_t count, std::size_t& got) const {
        got = 0;
        if (!memory_ || offset >= std::uint64_t(size_)) return nullptr;
        got = static_cast<std::size_t>(std::min<std::uint64_t>(count, std::uint64_t(size_) - offset));
        return memory_ + base_ + offset;
    }
    std::uint16_t U16(const std::uint8_t* p) const {
        return big_ ? std::uint16_t(p[0] << 8 | p[1]) : std::uint16_t(p[1] << 8 | p[0]);
    }
    std::uint32_t U32(const std::uint8_t* p) const {
        return big_
                   ? (std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3])
                   : (std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 |
                      p[0]);
    }
    bool BigEndian() const { return big_; }

private:
    TStream& stream_;
    std::int64_t base_;
    std::int64_t size_;
    bool big_;
    const std::uint8_t* memory_ = nullptr;
};

// Reads a directory's entries sorted by tag; false when it does not fit in the file.
bool ReadDirectory(FileReader& file, std::uint32_t offset, std::vector<TTIFFGraphic::Entry>& entries,
                   std::uint32_t& next) {
    entries.clear();
    next = 0;
    std::uint8_t two[2];
    if (!file.Read(offset, two, 2)) return false;
    const std::uint16_t count = file.U16(two);
    std::vector<std::uint8_t> raw(std::size_t(count) * 12);
    if (!file.Read(std::uint64_t(offset) + 2, raw.data(), raw.size())) return false;
    std::uint8_t four[4];
    if (file.Read(std::uint64_t(offset) + 2 + raw.size(), four, 4)) next = file.U32(four);
    entries.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* e = raw.data() + i * 12;
        entries[i].tag = file.U16(e);
        entries[i].type = file.U16(e + 2);
        entries[i].count = file.U32(e + 4);
        std::memcpy(entries[i].value, e + 8, 4);
    }
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const TTIFFGraphic::Entry& a, const TTIFFGraphic::Entry& b) { return a.tag < b.tag; });
    return true;
}

// Value access of one directory.
class Directory {
public:
    Directory(FileReader& file, const std::vector<TTIFFGraphic::Entry>& entries)
        : file_(file), entries_(entries) {}

    const TTIFFGraphic::Entry* Find(std::uint16_t tag) const {
        auto it = std::lower_bound(entries_.begin(), entries_.end(), tag,
                                   [](const TTIFFGraphic::Entry& e, std::uint16_t t) { return e.tag < t; });
        return it != entries_.end() && it->tag == tag ? &*it : nullptr;
    }
    // The raw bytes of the entry's values; empty when the type is unknown or the values
    // lie outside the file.
    std::vector<std::uint8_t> Raw(const TTIFFGraphic::Entry& e) const {
        const int size = TypeSize(e.type);
        if (size == 0 || e.count == 0) return {};
        const std::uint64_t bytes = std::uint64_t(e.count) * std::uint64_t(size);
        if (bytes <= 4) return std::vector<std::uint8_t>(e.value, e.value + bytes);
        const std::uint32_t offset = file_.U32(e.value);
        if (!file_.Has(offset, bytes)) return {};
        std::vector<std::uint8_t> out(static_cast<std::size_t>(bytes));
        if (!file_.Read(offset, out.data(), out.size())) return {};
        return out;
    }
    std::vector<std::uint8_t> Bytes(std::uint16_t tag) const {
        const auto* e = Find(tag);
        return e ? Raw(*e) : std::vector<std::uint8_t>{};
    }
    std::vector<double> Numbers(std::uint16_t tag) const {
        std::vector<double> out;
        const auto* e = Find(tag);
        if (!e) return out;
        const std::vector<std::uint8_t> raw = Raw(*e);
        if (raw.empty()) return out;
        out.reserve(e->count);
        for (std::uint32_t i = 0; i < e->count; ++i) {
            const std::uint8_t* p = raw.data() + std::size_t(i) * TypeSize(e->type);
            switch (e->type) {
                case 1:
                case 2:
                case 7:
                    out.push_back(p[0]);
                    break;
                case 6:
                    out.push_back(static_cast<std::int8_t>(p[0]));
                    break;
                case 3:
                    out.push_back(file_.U16(p));
                    break;
                case 8:
                    out.push_back(static_cast<std::int16_t>(file_.U16(p)));
                    break;
                case 4:
                case 13:
                    out.push_back(file_.U32(p));
                    break;
                case 9:
                    out.push_back(static_cast<std::int32_t>(file_.U32(p)));
                    break;
                case 5:
                case 10: {
                    const std::uint32_t num = file_.U32(p), den = file_.U32(p + 4);
                    const double n = e->type == 5 ? double(num) : double(std::int32_t(num));
                    const double d = e->type == 5 ? double(den) : double(std::int32_t(den));
                    out.push_back(d != 0 ? n / d : 0.0);
                    break;
                }
                case 11: {
                    const std::uint32_t bits = file_.U32(p);
                    float f;
                    std::memcpy(&f, &bits, 4);
                    out.push_back(f);
                    break;
                }
                case 12: {
                    std::uint64_t bits = 0;
                    for (int b = 0; b < 8; ++b)
                        bits |= std::uint64_t(p[file_.BigEndian() ? 7 - b : b]) << (8 * b);
                    double d;
                    std::memcpy(&d, &bits, 8);
                    out.push_back(d);
                    break;
                }
                default:
                    break;
            }
        }
        return out;
    }
    std::vector<std::uint32_t> Integers(std::uint16_t tag) const {
        std::vector<std::uint32_t> out;
        const auto* e = Find(tag);
        if (!e || e->type == 5 || e->type == 10 || e->type == 11 || e->type == 12) return out;
        for (double d : Numbers(tag)) out.push_back(static_cast<std::uint32_t>(static_cast<std::int64_t>(d)));
        return out;
    }
    std::uint32_t Integer(std::uint16_t tag, std::uint32_t missing) const {
        const auto* e = Find(tag);
        if (!e || e->count == 0) return missing;
        // Only the first value is wanted: read it without fetching a long list. Only the integer
        // types answer; a rational or a double (8 bytes a value) is no integer and is never read.
        switch (e->type) {
            case 1:
            case 3:
            case 4:
            case 6:
            case 7:
            case 8:
            case 9:
            case 13:
                break;
            default:
                return missing;
        }
        const int size = TypeSize(e->type);
        std::uint8_t buf[4] = {};  // the integer types are at most 4 bytes a value
        const std::uint8_t* p = e->value;
        if (std::uint64_t(e->count) * std::uint64_t(size) > 4) {
            if (!file_.Read(file_.U32(e->value), buf, static_cast<std::size_t>(size))) return missing;
            p = buf;
        }
        switch (e->type) {
            case 1:
            case 6:
            case 7:
                return p[0];
            case 3:
            case 8:
                return file_.U16(p);
            case 4:
            case 9:
            case 13:
                return file_.U32(p);
            default:
                return missing;
        }
    }
    double Number(std::uint16_t tag, double missing) const {
        const auto* e = Find(tag);
        if (!e || e->count != 1) return missing;
        const std::vector<double> v = Numbers(tag);
        return v.empty() ? missing : v[0];
    }

private:
    FileReader& file_;
    const std::vector<TTIFFGraphic::Entry>& entries_;
};

std::uint8_t CompressionCode(std::uint32_t tag) {
    switch (tag) {
        case 1:
            return ctNone;
        case 2:
            return ctFaxRLE;
        case 3:
            return ctFax3;
        case 4:
            return ctFax4;
        case 5:
            return ctLZW;
        case 6:
            return ctOJPEG;
        case 7:
            return ctJPEG;
        case 8:
            return ctLZ77;
        case 32766:
            return ctNext;
        case 32771:
            return ctFaxRLEW;
        case 32773:
            return ctPackedBits;
        case 32809:
            return ctThunderscan;
        case 32895:
            return ctIT8CTPAD;
        case 32896:
            return ctIT8LW;
        case 32897:
            return ctIT8MP;
        case 32898:
            return ctIT8BL;
        case 32908:
            return ctPixarFilm;
        case 32909:
            return ctPixarLog;
        case 32946:
            return ctLZ77;
        case 32947:
            return ctDCS;
        case 34661:
            return ctJBIG;
        default:
            return ctUnknown;
    }
}

bool ReadHeader(TStream& stream, std::int64_t base, std::int64_t size, bool& big, std::uint16_t& version,
                std::uint32_t& first) {
    if (size < 8) return false;
    std::uint8_t h[8];
    stream.Seek(base, soBeginning);
    if (stream.Read(h, 8) != 8) return false;
    big = h[0] == 'M' && h[1] == 'M';
    FileReader f(stream, base, size, big);
    version = f.U16(h + 2);
    first = f.U32(h + 4);
    return true;
}

void ReverseBitsInPlace(std::uint8_t* data, std::size_t size) {
    static const auto table = [] {
        std::array<std::uint8_t, 256> t{};
        for (int i = 0; i < 256; ++i) {
            int r = 0;
            for (int b = 0; b < 8; ++b)
                if (i & (1 << b)) r |= 0x80 >> b;
            t[i] = static_cast<std::uint8_t>(r);
        }
        return t;
    }();
    for (std::size_t i = 0; i < size; ++i) data[i] = table[data[i]];
}

}  // namespace

// How the pixel data of the page lies in the file.
struct TTIFFGraphic::Layout {
    bool tiled = false;
    bool planar = false;
    int planes = 1;
    std::uint32_t segWidth = 0, segHeight = 0;  // a tile, or a strip's nominal size
    std::uint32_t across = 1;                   // segments side by side in a band
    std::uint32_t bands = 0;                    // tile rows, or strips of one plane
    std::uint64_t segBytesPerLine = 0;
    std::uint64_t bandBytesPerLine = 0;
    std::vector<std::uint32_t> offsets, counts;
    bool haveCounts = false;
    std::vector<std::uint32_t> bandTop;  // first row of each band (strips)
    int predictorSamples = 1;
    // The bitmap was made without clearing; rows from rowsDone on are not written yet.
    bool uncleared = false;
    std::uint32_t rowsDone = 0;
};

bool TTIFFGraphic::CanLoadStream(TStream& Stream) {
    const std::int64_t start = Stream.Position();
    const std::int64_t remaining = Stream.Size() - start;
    bool ok = false;
    if (remaining > 8) {
        std::uint8_t h[8];
        if (Stream.Read(h, 8) == 8 && ((h[0] == 'M' && h[1] == 'M') || (h[0] == 'I' && h[1] == 'I'))) {
            const bool big = h[0] == 'M';
            FileReader f(Stream, start, remaining, big);
            ok = f.U16(h + 2) == 42 && std::int64_t(f.U32(h + 4)) < remaining;
        }
    }
    Stream.Seek(start, soBeginning);
    return ok;
}

int TTIFFGraphic::PageCount(TStream& Stream) {
    const std::int64_t base = Stream.Position();
    const std::int64_t size = Stream.Size() - base;
    bool big;
    std::uint16_t version;
    std::uint32_t offset;
    int pages = 0;
    if (ReadHeader(Stream, base, size, big, version, offset) && version == 42) {
        FileReader f(Stream, base, size, big);
        std::set<std::uint32_t> seen;
        std::vector<Entry> entries;
        while (offset != 0 && pages < kMaxDirectories && seen.insert(offset).second) {
            std::uint32_t next;
            if (!ReadDirectory(f, offset, entries, next)) break;
            ++pages;
            offset = next;
        }
    }
    Stream.Seek(base, soBeginning);
    return pages;
}

bool TTIFFGraphic::ReadImageProperties(TStream& Stream, int ImageIndex) {
    TGraphicExGraphic::ReadImageProperties(Stream, ImageIndex);
    entries_.clear();
    if (stream_ != &Stream) basePosition_ = Stream.Position();
    fileSize_ = Stream.Size() - basePosition_;
    TImageProperties& p = ImageProperties();
    bool big;
    std::uint16_t version;
    std::uint32_t first;
    if (!ReadHeader(Stream, basePosition_, fileSize_, big, version, first)) return false;
    if (big) p.Options |= ioBigEndian;
    p.Version = version;
    p.FirstIFD = first;
    if (version != 42) return false;

    FileReader file(Stream, basePosition_, fileSize_, big);
    std::set<std::uint32_t> seen;
    std::uint32_t offset = first, next = 0;
    for (int i = 0;; ++i) {
        if (offset == 0 || i >= kMaxDirectories || !seen.insert(offset).second) return false;
        if (!ReadDirectory(file, offset, entries_, next)) return false;
        if (i == ImageIndex) break;
        offset = next;
    }
    Directory dir(file, entries_);
    p.Width = static_cast<std::int32_t>(std::min<std::uint32_t>(dir.Integer(kImageWidth, 0), 0x7FFFFFFF));
    p.Height = static_cast<std::int32_t>(std::min<std::uint32_t>(dir.Integer(kImageLength, 0), 0x7FFFFFFF));
    if (p.Width == 0 || p.Height == 0) return false;

    p.RowsPerStrip = dir.Integers(kRowsPerStrip);
    if (p.RowsPerStrip.empty() || p.RowsPerStrip[0] == 0xFFFFFFFFu)
        p.RowsPerStrip = {std::uint32_t(p.Height)};
    for (auto& rows : p.RowsPerStrip)
        if (rows == 0 || rows > std::uint32_t(p.Height)) rows = std::uint32_t(p.Height);
    p.SamplesPerPixel =
        static_cast<std::uint8_t>(std::min<std::uint32_t>(dir.Integer(kSamplesPerPixel, 1), 255));
    const std::vector<std::uint32_t> bits = dir.Integers(kBitsPerSample);
    p.BitsPerSample = static_cast<std::uint8_t>(std::min<std::uint32_t>(bits.empty() ? 1 : bits[0], 255));
    mixedBits_ = std::any_of(bits.begin(), bits.end(), [&](std::uint32_t b) { return b != bits[0]; });
    p.TileWidth = dir.Integer(kTileWidth, 0);
    p.TileLength = dir.Integer(kTileLength, 0);
    if (p.TileWidth != 0 && p.TileLength != 0) p.Options |= ioTiled;
    const std::uint32_t photometric = dir.Integer(kPhotometric, 0);
    const std::vector<std::uint32_t> extra = dir.Integers(kExtraSamples);
    p.HasAlpha =
        !extra.empty() && std::none_of(extra.begin(), extra.end(), [](std::uint32_t v) { return v > 2; });
    associatedAlpha_ = !extra.empty() && extra[0] == 1;
    p.BitsPerPixel = static_cast<std::uint8_t>(p.BitsPerSample * p.SamplesPerPixel);
    // A missing Compression tag means uncompressed data, as TIFF defines it.
    p.Compression = CompressionCode(dir.Integer(kCompression, 1));
    sampleFormat_ = static_cast<std::uint16_t>(dir.Integer(kSampleFormat, 1));
    switch (photometric) {
        case 0:
            p.Scheme = ColorScheme::Gray;
            p.Options |= ioMinIsWhite;
            break;
        case 1:
            p.Scheme = ColorScheme::Gray;
            break;
        case 2:
            p.Scheme = p.SamplesPerPixel >= 4 ? ColorScheme::RGBA : ColorScheme::RGB;
            break;
        case 3:
            p.Scheme = ColorScheme::Indexed;
            break;
        case 5:
            p.Scheme = ColorScheme::CMYK;
            break;
        case 6:
            p.Scheme = ColorScheme::YCbCr;
            break;
        case 8:
            p.Scheme = ColorScheme::CIELab;
            break;
        default:
            p.Scheme = ColorScheme::Unknown;
            break;
    }
    if (p.Scheme == ColorScheme::YCbCr) {
        const std::vector<std::uint32_t> sub = dir.Integers(kYCbCrSubSampling);
        p.YCbCrSubsampling = {2, 2};
        if (sub.size() >= 2)
            p.YCbCrSubsampling = {static_cast<std::uint8_t>(sub[0]), static_cast<std::uint8_t>(sub[1])};
    }
    p.PlanarConfig = dir.Integer(kPlanarConfig, 0);
    const double unit = dir.Integer(kResolutionUnit, 2) == 3 ? 2.54 : 1.0;
    p.XResolution = static_cast<float>(dir.Number(kXResolution, 0) * unit);
    p.YResolution = static_cast<float>(dir.Number(kYResolution, 0) * unit);
    p.Predictor = dir.Integer(kPredictor, 0);
    if (dir.Integer(kFillOrder, 1) == 2) p.Options |= ioReversed;
    return true;
}

void TTIFFGraphic::LoadFromStream(TStream& Stream) {
    LoadPage(Stream, 0);
}

void TTIFFGraphic::LoadPage(TStream& Stream, int ImageIndex) {
    SetSize(0, 0);
    ClearWarnings();
    stream_ = &Stream;
    basePosition_ = Stream.Position();
    struct StreamGuard {
        TStream*& ref;
        ~StreamGuard() { ref = nullptr; }
    } guard{stream_};
    if (!ReadImageProperties(Stream, ImageIndex))
        RaiseInvalidGraphic(extended_text::kInvalidFormat, {kFormatName});
    TImageProperties& p = ImageProperties();
    Layout layout;
    // Rows a stopped or failed load never reached are black, as in a cleared bitmap.
    auto clearRowsLeft = [&] {
        if (!layout.uncleared) return;
        for (int y = int(layout.rowsDone); y < Height(); ++y)
            std::memset(ScanLine(y), 0,
                        std::size_t(BytesPerScanLine(Width(), BitsPerPixelOf(PixelFormat()))));
        layout.uncleared = false;
    };
    try {
        ResetProgressRect();
        StartStage(extended_text::kPreparing);
        LoadPixels(layout);
    } catch (const EAbort&) {
        // Stopped by the progress handler: the rows decoded so far stay.
        clearRowsLeft();
    } catch (...) {
        // Closes the progress stage for the caller's window, then hands the failure on.
        clearRowsLeft();
        EndStage();
        throw;
    }
    EndStage();
    p.CurrentRow = std::min<std::uint32_t>(p.CurrentRow, std::uint32_t(p.Height));
}

void TTIFFGraphic::LoadPixels(Layout& L) {
    TImageProperties& p = ImageProperties();
    FileReader file(*stream_, basePosition_, fileSize_, (p.Options & ioBigEndian) != 0);
    Directory dir(file, entries_);
    auto notSupported = [](const char* what) {
        RaiseInvalidGraphic(extended_text::kNotSupported, {what, kFormatName});
    };

    // What the decoders and the colour manager can take.
    switch (p.Compression) {
        case ctNone:
        case ctPackedBits:
        case ctLZW:
        case ctFax3:
        case ctFaxRLE:
        case ctFax4:
        case ctFaxRLEW:
        case ctLZ77:
        case ctJPEG:
        case ctThunderscan:
            break;
        default:
            notSupported(extended_text::kCompressionScheme);
    }
    const int bits = p.BitsPerSample;
    const int spp = p.SamplesPerPixel;
    const bool colourScheme = p.Scheme != ColorScheme::Gray && p.Scheme != ColorScheme::Indexed;
    if (mixedBits_ || (sampleFormat_ != 1 && sampleFormat_ != 0) || spp == 0 ||
        !(bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16) || (colourScheme && bits < 8))
        notSupported(extended_text::kSampleLayout);
    if (p.Predictor != 0 && p.Predictor != 1 && p.Predictor != 2) notSupported(extended_text::kSampleLayout);
    const bool jpeg = p.Compression == ctJPEG;
    if (p.Scheme == ColorScheme::YCbCr && !jpeg &&
        (p.YCbCrSubsampling.size() < 2 || p.YCbCrSubsampling[0] != 1 || p.YCbCrSubsampling[1] != 1))
        notSupported(extended_text::kSampleLayout);
    if (jpeg && bits != 8) notSupported(extended_text::kSampleLayout);

    L.planar = p.PlanarConfig == 2 && spp > 1;
    L.planes = L.planar ? spp : 1;
    const bool grayish = p.Scheme == ColorScheme::Gray || p.Scheme == ColorScheme::Indexed;

    // Colour manager: file samples to bitmap samples.
    TColorManager& cm = ColorManager();
    ConvertFlags sourceFlags = (p.Options & ioBigEndian) ? ByteSwapped : 0;
    if (p.Scheme == ColorScheme::CIELab) sourceFlags |= LightnessByteRange;
    cm.SetSourceFlags(sourceFlags);
    cm.SetTargetFlags(0);
    cm.SetSourceSampleBits(static_cast<std::uint8_t>(bits));
    int targetBits = bits == 16 ? 8 : bits;
    if (targetBits == 2) targetBits = 4;  // a 4-bit bitmap holds 2-bit samples
    cm.SetTargetSampleBits(static_cast<std::uint8_t>(targetBits));
    ColorScheme source = p.Scheme, target;
    int sourceCount = L.planar ? std::min(spp, 4) : spp;
    if (jpeg && spp == 3) source = ColorScheme::BGR;
    if (grayish) {
        target = p.Scheme;
        // Extra samples behind the grey or index value are skipped.
        if (spp > 1 && !L.planar) source = ColorScheme::GrayAlpha;
        if (L.planar) sourceCount = 1;
        if (source == ColorScheme::GrayAlpha && bits != 8 && bits != 16)
            notSupported(extended_text::kSampleLayout);
    } else if (p.Scheme == ColorScheme::RGBA) {
        target = ColorScheme::BGRA;
    } else if (p.Scheme == ColorScheme::Unknown) {
        target = ColorScheme::BGR;
    } else {
        target = ColorScheme::BGR;
    }
    if (sourceCount > 4) notSupported(extended_text::kSampleLayout);
    cm.SetSourceScheme(source);
    cm.SetTargetScheme(target);
    cm.SetSourceSampleCount(static_cast<std::uint8_t>(sourceCount));
    cm.SetTargetSampleCount(target == ColorScheme::BGRA ? 4 : (grayish ? 1 : 3));
    if (source == ColorScheme::YCbCr) {
        const std::vector<double> k = dir.Numbers(kYCbCrCoefficients);
        std::vector<float> coefficients{0.299f, 0.587f, 0.114f};
        for (std::size_t i = 0; i < k.size() && i < 3; ++i) coefficients[i] = static_cast<float>(k[i]);
        cm.SetYCbCrSettings(coefficients, p.YCbCrSubsampling[0], p.YCbCrSubsampling[1]);
    }
    {
        // Raises the manager's error now for a scheme it cannot convert.
        std::uint8_t none[1];
        cm.TranslateRow(none, none, 0);
    }
    const TPixelFormat format = cm.PixelFormatOf(1);
    if (format == pfCustom || format == pf15bit) notSupported(extended_text::kSampleLayout);
    // 8-bit RGB into a 24-bit bitmap is the manager's swap of red and blue; rows of tiles, short
    // and many, are swapped without going through its conversion routine each time.
    const bool swapOnly = source == ColorScheme::RGB && target == ColorScheme::BGR && bits == 8 &&
                          sourceCount == 3 && !L.planar && format == pf24bit;

    const std::uint64_t pixels = std::uint64_t(std::uint32_t(p.Width)) * std::uint32_t(p.Height);
    if (pixels > kMaxBitmapPixels)
        RaiseInvalidGraphic(extended_text::kNotSupported, {"The image size is", kFormatName});
    {
        // The file must be able to hold the picture before it is made: its bytes times the best
        // ratio the compression reaches (a whole run in one code) against the picture's own
        // bytes. A few hundred bytes that claim the size limit are refused here instead of
        // allocating for rows that can never arrive. Uncompressed data may be cut short (the
        // rows it has are shown with a warning), but not to less than half of the picture.
        std::uint64_t bestRatio = 16384;  // fax and ThunderScan: a row of one colour in a few bits
        switch (p.Compression) {
            case ctNone:
                bestRatio = 2;
                break;
            case ctPackedBits:
                bestRatio = 64;  // two bytes for a run of 128
                break;
            case ctLZW:
                bestRatio = 2731;  // a 12-bit code for a string of 4096 bytes
                break;
            case ctLZ77:
                bestRatio = 1032;  // deflate's longest match in the fewest bits
                break;
            case ctJPEG:
                bestRatio = 1536;  // a flat 8 x 8 block of three samples in about one bit
                break;
            default:
                break;
        }
        const std::uint64_t pictureBytes =
            (std::uint64_t(std::uint32_t(p.Width)) * std::uint64_t(bits) * std::uint64_t(spp) + 7) / 8 *
            std::uint32_t(p.Height);
        const std::uint64_t fileBytes = std::uint64_t(std::max<std::int64_t>(fileSize_, 0));
        if (pictureBytes > fileBytes * bestRatio + 65536)
            RaiseInvalidGraphic(extended_text::kInvalidFormat, {kFormatName});
    }

    // Layout of the data.
    L.tiled = (p.Options & ioTiled) != 0;
    const std::uint64_t planeBits = std::uint64_t(bits) * (L.planar ? 1 : spp);
    if (L.tiled) {
        L.segWidth = p.TileWidth;
        L.segHeight = p.TileLength;
        if ((std::uint64_t(L.segWidth) * planeBits) % 8 != 0) notSupported(extended_text::kSampleLayout);
        L.across = static_cast<std::uint32_t>((std::uint64_t(p.Width) + L.segWidth - 1) / L.segWidth);
        L.bands = static_cast<std::uint32_t>((std::uint64_t(p.Height) + L.segHeight - 1) / L.segHeight);
        L.offsets = dir.Integers(kTileOffsets);
        L.counts = dir.Integers(kTileByteCounts);
        for (std::uint32_t b = 0; b < L.bands; ++b) L.bandTop.push_back(b * L.segHeight);
    } else {
        L.segWidth = static_cast<std::uint32_t>(p.Width);
        L.offsets = dir.Integers(kStripOffsets);
        L.counts = dir.Integers(kStripByteCounts);
        std::uint64_t row = 0;
        for (std::uint32_t s = 0; row < std::uint64_t(p.Height); ++s) {
            L.bandTop.push_back(static_cast<std::uint32_t>(row));
            row += p.RowsPerStrip[std::min<std::size_t>(s, p.RowsPerStrip.size() - 1)];
        }
        L.bands = static_cast<std::uint32_t>(L.bandTop.size());
        L.segHeight = *std::max_element(p.RowsPerStrip.begin(), p.RowsPerStrip.end());
    }
    if (L.offsets.empty()) RaiseInvalidGraphic(extended_text::kInvalidFormat, {kFormatName});
    L.haveCounts = !L.counts.empty();
    L.segBytesPerLine = (std::uint64_t(L.segWidth) * planeBits + 7) / 8;
    L.bandBytesPerLine = L.tiled ? L.segBytesPerLine * L.across : L.segBytesPerLine;
    const std::uint64_t bandRowsMax =
        std::min<std::uint64_t>(L.segHeight, L.tiled ? L.segHeight : std::uint32_t(p.Height));
    const std::uint64_t bandBytes = L.bandBytesPerLine * bandRowsMax * std::uint64_t(L.planes);
    const std::uint64_t tileBytes = L.tiled ? L.segBytesPerLine * L.segHeight : 0;
    if (bandBytes > kMaxBandBytes || tileBytes > kMaxBandBytes)
        RaiseInvalidGraphic(extended_text::kNotSupported, {"The image size is", kFormatName});
    L.predictorSamples = L.planar ? 1 : spp;
    p.BytesPerLine = static_cast<std::uint32_t>(L.segBytesPerLine);
    p.StripCount = static_cast<std::uint32_t>(L.offsets.size());

    // The bitmap. What the file does not define is zero: colour rows are translated whole, one
    // after another, so their bitmap starts uncleared and only row padding and the rows a stopped
    // load never reaches are cleared; other bitmaps start at zero.
    SetPixelFormat(format);
    if (!grayish && (format == pf24bit || format == pf32bit)) {
        Allocate(p.Width, p.Height, format, false);
        L.uncleared = true;
    } else {
        SetSize(p.Width, p.Height);
    }
    const std::size_t rowBytes = std::size_t(p.Width) * (format == pf32bit ? 4 : 3);
    const std::size_t rowPadding =
        L.uncleared ? std::size_t(BytesPerScanLine(p.Width, BitsPerPixelOf(format))) - rowBytes : 0;
    ResetProgressRect();

    // Palette.
    if (target == ColorScheme::Indexed) {
        const std::vector<std::uint32_t> map = dir.Integers(kColorMap);
        const std::size_t perPlane = map.size() / 3;
        TPalette palette;
        if (perPlane > 0) {
            std::vector<std::uint16_t> planes(perPlane * 3);
            for (std::size_t i = 0; i < planes.size(); ++i) planes[i] = static_cast<std::uint16_t>(map[i]);
            const void* three[3] = {planes.data(), planes.data() + perPlane, planes.data() + 2 * perPlane};
            const ConvertFlags saved = cm.SourceFlags();
            cm.SetSourceFlags(
                static_cast<ConvertFlags>(saved & ~ByteSwapped));  // values are in machine order
            palette =
                cm.BuildColorPalette(three, perPlane * 2, 6, static_cast<std::uint32_t>(perPlane), false);
            cm.SetSourceFlags(saved);
        } else {
            AddWarning("The picture has no colour map; it is shown in grey.");
            palette = cm.BuildGrayPalette(false);
        }
        // Indices beyond the colour map show its last colour.
        const std::size_t full = std::size_t(1) << std::min(targetBits, 8);
        if (!palette.empty() && palette.size() < full) palette.resize(full, palette.back());
        SetPalette(palette);
    } else if (target == ColorScheme::Gray) {
        SetPalette(cm.BuildGrayPalette((p.Options & ioMinIsWhite) != 0));
    }
    if (target == ColorScheme::BGRA && p.HasAlpha)
        SetAlphaFormat(associatedAlpha_ ? afPremultiplied : afDefined);

    // Decoder.
    std::unique_ptr<TDecoder> decoder;
    const std::uint32_t t4 = dir.Integer(kT4Options, 0), t6 = dir.Integer(kT6Options, 0);
    TTIFFJPEGDecoder* jpegDecoder = nullptr;
    TPackbitsRLEDecoder* packbits = nullptr;
    switch (p.Compression) {
        case ctPackedBits: {
            auto d = std::make_unique<TPackbitsRLEDecoder>();
            packbits = d.get();
            decoder = std::move(d);
            break;
        }
        case ctLZW:
            decoder = std::make_unique<TTIFFLZWDecoder>();
            break;
        case ctFax3:
            decoder = std::make_unique<TCCITTFax3Decoder>(t4, false, false, L.segWidth);
            break;
        case ctFaxRLE:
            decoder = std::make_unique<TCCITTMHDecoder>(t4, false, false, L.segWidth);
            break;
        case ctFaxRLEW:
            decoder = std::make_unique<TCCITTMHDecoder>(t4, false, true, L.segWidth);
            break;
        case ctFax4:
            decoder = std::make_unique<TCCITTFax4Decoder>(t6, false, false, L.segWidth);
            break;
        case ctLZ77:
            decoder = std::make_unique<TLZ77Decoder>(Z_PARTIAL_FLUSH, true);
            break;
        case ctJPEG: {
            p.JPEGTables = dir.Bytes(kJPEGTables);
            auto d = std::make_unique<TTIFFJPEGDecoder>(p);
            jpegDecoder = d.get();
            decoder = std::move(d);
            break;
        }
        case ctThunderscan:
            decoder = std::make_unique<TThunderDecoder>(L.segWidth);
            break;
        default:
            break;
    }
    const bool fax = p.Compression == ctFax3 || p.Compression == ctFax4 || p.Compression == ctFaxRLE ||
                     p.Compression == ctFaxRLEW;
    if (fax && (bits != 1 || spp != 1)) notSupported(extended_text::kSampleLayout);
    struct DecoderEnd {
        TDecoder* d;
        ~DecoderEnd() {
            if (d) try {
                    d->DecodeEnd();
                } catch (...) {
                    // A destructor must not throw: a decoder that fails while ending has nothing more to
                    // give.
                }
        }
    } decoderEnd{decoder.get()};
    if (decoder) decoder->DecodeInit();
    const bool predictor = p.Predictor == 2 && (p.Compression == ctLZW || p.Compression == ctLZ77);
    // The decoders that leave Dest just behind the last byte they wrote (and write nothing but zeros
    // past it).
    const bool reportsEnd =
        p.Compression == ctPackedBits || p.Compression == ctLZW || p.Compression == ctLZ77;

    EndStage();
    StartStage(extended_text::kTransfering);

    const std::uint32_t segmentsPerPlane = L.bands * L.across;
    const std::uint64_t planeBandBytes = L.bandBytesPerLine * bandRowsMax;
    // The tiles of a colour picture in one plane go from the tile straight into their place in
    // the bitmap, without the band; its strips are decoded into the band and go into the bitmap
    // segment by segment (PackBits a few rows at a time) while they are still in the cache.
    const bool directTiles = L.tiled && L.uncleared && !L.planar;
    const bool direct = L.uncleared && !L.planar;
    std::vector<std::uint8_t> band(directTiles ? 0 : static_cast<std::size_t>(planeBandBytes * L.planes));
    std::vector<std::uint8_t> tile(static_cast<std::size_t>(tileBytes));
    std::vector<std::uint8_t> packed;
    std::vector<const void*> rowPointers(static_cast<std::size_t>(L.planes));
    // Where each plane's rows of the band are translated from: the band, or an uncompressed
    // strip of a file held in memory, in place.
    std::vector<const std::uint8_t*> planeRows(static_cast<std::size_t>(L.planes));
    const std::size_t pixelBytes = format == pf32bit ? 4 : 3;
    // Rows [first, rows) of tile t of the band at `top` into the bitmap.
    auto translateTile = [&](const std::uint8_t* from, std::uint32_t top, std::uint32_t first,
                             std::uint32_t rows, std::uint32_t t) {
        const std::uint64_t x0 = std::uint64_t(t) * L.segWidth;
        if (x0 >= std::uint64_t(std::uint32_t(p.Width))) return;
        const auto w =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(L.segWidth, std::uint32_t(p.Width) - x0));
        const std::size_t n = static_cast<std::size_t>(L.segBytesPerLine);
        for (std::uint32_t r = first; r < rows; ++r) {
            std::uint8_t* to = ScanLine(int(top + r)) + x0 * pixelBytes;
            if (swapOnly) {
                SwapRedBlue(from + r * n, to, w);
            } else {
                const void* row[1] = {from + r * n};
                cm.TranslateRow(std::span<const void* const>(row, 1), to, w);
            }
        }
    };
    const std::uint32_t height = static_cast<std::uint32_t>(p.Height);
    p.CurrentRow = 0;

    for (std::uint32_t b = 0; b < L.bands; ++b) {
        const std::uint32_t top = L.bandTop[b];
        const std::uint32_t nominal =
            L.tiled ? L.segHeight : (b + 1 < L.bands ? L.bandTop[b + 1] - top : height - top);
        const std::uint32_t rows = std::min(nominal, height - top);
        const std::uint32_t decodeRows = L.tiled ? L.segHeight : rows;
        p.CurrentStrip = b;
        for (int plane = 0; plane < L.planes; ++plane) {
            std::uint8_t* planeBase = band.data() + std::size_t(planeBandBytes) * plane;
            planeRows[std::size_t(plane)] = planeBase;
            for (std::uint32_t t = 0; t < L.across; ++t) {
                const std::uint64_t index =
                    std::uint64_t(plane) * segmentsPerPlane + std::uint64_t(b) * L.across + t;
                const std::size_t segBytes = static_cast<std::size_t>(L.segBytesPerLine * decodeRows);
                std::uint8_t* dest = L.tiled ? tile.data() : planeBase;
                // What the file does not define stays zero. The segment (all of the band a strip
                // fills, or a tile whose rows all go into the band) is cleared behind what the
                // decoder says it wrote, or before decoding when the decoder does not say.
                std::size_t written = 0;
                std::uint32_t rowsPlaced = 0;  // rows of a direct tile already in the bitmap
                auto place = [&] {
                    std::memset(dest + written, 0, segBytes - written);
                    if (predictor && written != 0)
                        for (std::uint32_t r = 0; r < decodeRows; ++r)
                            UndoHorizontalPredictor(dest + r * L.segBytesPerLine, L.segWidth,
                                                    L.predictorSamples, bits, (p.Options & ioBigEndian) != 0);
                    if (direct) {
                        translateTile(dest, top, rowsPlaced, rows, t);
                    } else if (L.tiled) {
                        const std::size_t n = static_cast<std::size_t>(L.segBytesPerLine);
                        for (std::uint32_t r = 0; r < rows; ++r)
                            std::memcpy(planeBase + r * L.bandBytesPerLine + t * n, tile.data() + r * n, n);
                    }
                };
                if (index >= L.offsets.size()) {
                    AddWarning("Part of the picture is missing from the file.");
                    place();
                    continue;
                }
                const std::uint32_t offset = L.offsets[index];
                std::uint64_t count;
                if (L.haveCounts && index < L.counts.size()) {
                    count = L.counts[index];
                } else if (!decoder) {
                    count = segBytes;
                } else {
                    // No byte count: the data runs to the next segment or the end of the file.
                    count = index + 1 < L.offsets.size() && L.offsets[index + 1] > offset
                                ? L.offsets[index + 1] - offset
                                : (std::uint64_t(fileSize_) > offset ? std::uint64_t(fileSize_) - offset : 0);
                }
                if (!decoder) count = std::min<std::uint64_t>(count, segBytes);
                if (!file.Has(offset, 0)) {
                    AddWarning("Part of the picture lies outside the file.");
                    place();
                    continue;
                }
                const bool reversed = (p.Options & ioReversed) != 0;
                if (!decoder) {
                    std::size_t inPlace = 0;
                    const std::uint8_t* view =
                        reversed ? nullptr : file.View(offset, static_cast<std::size_t>(count), inPlace);
                    if (view && inPlace == segBytes) {
                        // A whole segment of a file in memory is translated from where it lies
                        // (a strip of sample planes later), or a tile's rows are copied into the
                        // band from there.
                        if (direct) {
                            translateTile(view, top, 0, rows, t);
                        } else if (!L.tiled) {
                            planeRows[std::size_t(plane)] = view;
                        } else {
                            const std::size_t n = static_cast<std::size_t>(L.segBytesPerLine);
                            for (std::uint32_t r = 0; r < rows; ++r)
                                std::memcpy(planeBase + r * L.bandBytesPerLine + t * n, view + r * n, n);
                        }
                        continue;
                    }
                    // Uncompressed data goes straight into the segment.
                    written = file.ReadSome(offset, dest, static_cast<std::size_t>(count));
                    if (written < count) AddWarning("The file is cut short; part of the picture is missing.");
                    if (p.Options & ioReversed) ReverseBitsInPlace(dest, written);
                    place();
                    continue;
                }
                // The packed data is decoded where it lies when the file is in memory; bits in
                // reversed order are turned round in a copy.
                std::size_t got = 0;
                const std::uint8_t* src =
                    reversed ? nullptr : file.View(offset, static_cast<std::size_t>(count), got);
                if (!src) {
                    packed.resize(
                        static_cast<std::size_t>(std::min<std::uint64_t>(count, std::uint64_t(fileSize_))));
                    got = file.ReadSome(offset, packed.data(), packed.size());
                    if (reversed) ReverseBitsInPlace(packed.data(), got);
                    src = packed.data();
                }
                if (got < count) AddWarning("The file is cut short; part of the picture is missing.");
                if (!reportsEnd) std::memset(dest, 0, segBytes);
                p.CurrentRow = top;
                if (jpegDecoder)
                    jpegDecoder->SetSegment(L.segWidth, decodeRows,
                                            static_cast<std::uint32_t>(L.segBytesPerLine),
                                            L.planar ? 1 : spp);
                std::uint8_t* out = dest;
                try {
                    if (packbits && direct && L.segBytesPerLine > 0) {
                        // A PackBits tile or strip goes into the bitmap a few rows at a time, each
                        // group of rows while it is still in the cache.
                        constexpr std::size_t kRowsAGroup = 4;
                        const std::size_t n = static_cast<std::size_t>(L.segBytesPerLine);
                        const std::uint8_t* const srcEnd = src + got;
                        std::uint8_t* const segEnd = dest + segBytes;
                        while (out < segEnd && src < srcEnd) {
                            const std::size_t done = std::size_t(out - dest);
                            const std::uint8_t* const before = src;
                            std::uint8_t* const beforeOut = out;
                            packbits->DecodePiece(src, out, std::size_t(srcEnd - src),
                                                  std::size_t(segEnd - out),
                                                  std::min(segBytes, (done / n + kRowsAGroup) * n) - done);
                            const auto complete = static_cast<std::uint32_t>(
                                std::min<std::size_t>(rows, std::size_t(out - dest) / n));
                            if (complete > rowsPlaced) {
                                translateTile(dest, top, rowsPlaced, complete, t);
                                rowsPlaced = complete;
                            }
                            if (src == before && out == beforeOut) break;
                        }
                    } else {
                        decoder->Decode(src, out, got, segBytes);
                    }
                } catch (const EGraphicCompression& e) {
                    AddWarning(e.Message);
                }
                written = reportsEnd ? std::min<std::size_t>(std::size_t(out - dest), segBytes) : segBytes;
                place();
            }
        }
        for (std::uint32_t r = 0; r < rows; ++r) {
            const std::uint32_t y = top + r;
            if (direct) {
                if (rowPadding) std::memset(ScanLine(int(y)) + rowBytes, 0, rowPadding);
                L.rowsDone = y + 1;
                p.CurrentRow = y + 1;
                RowProgress(y, height);
                continue;
            }
            for (int plane = 0; plane < L.planes; ++plane)
                rowPointers[static_cast<std::size_t>(plane)] =
                    planeRows[std::size_t(plane)] + std::size_t(r) * L.bandBytesPerLine;
            // Grey and index planes: the first plane holds the value.
            const std::size_t pointerCount = grayish ? 1 : std::min<std::size_t>(rowPointers.size(), 4);
            std::uint8_t* line = ScanLine(int(y));
            cm.TranslateRow(std::span<const void* const>(rowPointers.data(), pointerCount), line,
                            static_cast<std::uint32_t>(p.Width));
            if (rowPadding) std::memset(line + rowBytes, 0, rowPadding);
            L.rowsDone = y + 1;
            p.CurrentRow = y + 1;
            RowProgress(y, height);
        }
    }
    if (decoder) AddWarning(decoder->Warnings());
    Changed();
}

}  // namespace formats
