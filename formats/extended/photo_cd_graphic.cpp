// photo_cd_graphic.cpp — Photo-CD image packs: the base planes are read as stored, the
// higher resolutions are doubled and refined by Huffman-coded residuals, and the YCC
// samples are converted to blue, green, red through rounded tables.
#include "formats/extended/photo_cd_graphic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "formats/extended/reader_support.h"

namespace formats {

using namespace reader_support;

// Loading copies the stream's remaining bytes into a shared data object, sets the picture size
// from the header and then decodes. A change of resolution only resizes the picture and marks its
// pixels as stale until the next draw, assignment or reload. Decoding reads the planes into the
// top left of buffers of the final size and enlarges them there, so one row distance serves each
// step. The residuals correct samples that a doubling has just interpolated, which fixes the
// order: double, refine, double again. Chroma is brought to full size last, just before the
// colours are written.
TOLVARO_DEFINE_GRAPHIC_CLASS(TPCDGraphic, TGraphicExGraphic)

namespace {

constexpr std::uint32_t kSector = 2048;
constexpr std::uint32_t kHeaderBytes = 6144;

// Index 2 is the stored 768 x 512 image. An index above 5 falls back to it here, whereas
// ReadImageProperties cuts such an index to 5.
std::uint8_t MappedResolution(std::uint8_t index) {
    return index <= 5 && index != 2 ? index : 2;
}

// The rounded products of the YCC conversion, for every sample value.
struct YCCTables {
    // The chroma products are zero at C1 = 156 and C2 = 137, which gives grey. For Y = 100, C1 =
    // 200, C2 = 137 the tables hold luma 141, blue 90 and green -17, so the pixel is blue 231,
    // green 124, red 141.
    std::array<int, 256> luma{}, c2Red{}, c1Green{}, c2Green{}, c1Blue{};
    YCCTables() {
        for (int i = 0; i < 256; ++i) {
            luma[i] = int(std::nearbyint(i * 1.407488));
            c2Red[i] = int(std::nearbyint((i - 137) * 1.3230336));
            c1Green[i] = int(std::nearbyint((i - 156) * -0.3954176));
            c2Green[i] = int(std::nearbyint((i - 137) * -0.67392));
            c1Blue[i] = int(std::nearbyint((i - 156) * 2.0360448));
        }
    }
};

// Conversion sums and refined samples can leave the byte range: luma 182 alone already gives 256,
// which becomes 255.
std::uint8_t Limit(int v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

}  // namespace

// ---------------------------------------------------------------------------
// Residual decoder

void TPCDDecoder::Consume(int bits) {
    // The next unread bit is the top bit of the window. A shift by 32 would be undefined for a
    // 32-bit value, hence the separate case.
    window_ = bits >= 32 ? 0 : window_ << bits;
    valid_ -= bits;
    // Refilling leaves at least 25 valid bits, enough to test a 16-bit code or the 24-bit row
    // marker without another read.
    while (valid_ <= 24) {
        if (blockPos_ >= blockLength_) {
            blockPos_ = 0;
            blockLength_ = 0;
            while (blockLength_ < sizeof block_) {
                const std::int32_t got = stream_.Read(
                    block_ + blockLength_, static_cast<std::int32_t>(sizeof block_ - blockLength_));
                if (got <= 0) break;
                blockLength_ += std::size_t(got);
            }
            // A short last block still counts as a whole one, so the total stays a multiple of
            // 2048.
            bytesRead_ += blockLength_ == 0 ? 0 : sizeof block_;
        }
        std::uint8_t b = 0;
        if (blockPos_ < blockLength_)
            b = block_[blockPos_++];
        else
            ++overrun_;  // past the end the data reads as zeros
        // The byte goes directly below the bits still valid: with 9 left it is shifted by 15 and
        // fills bits 22 to 15.
        window_ |= std::uint32_t(b) << (24 - valid_);
        valid_ += 8;
    }
}

// Returns the bits that have just entered at the bottom of the window, not those at its top. This
// holds while whole bytes are consumed, as the table reading does; the first call pushes out the
// initial zeros and yields the first byte.
std::uint32_t TPCDDecoder::ReadValue(int bits) {
    Consume(bits);
    return window_ & ((1u << bits) - 1);
}

// Moves to the next row marker, 23 one bits and a zero, and leaves it at the top of the window.
// Zeros read past the end never form a marker, so the overrun count is what ends the search.
bool TPCDDecoder::Synchronise() {
    // Byte steps are enough to find a candidate: a run of 23 ones is longer than the 12 tested
    // bits plus the 7 that a step can miss.
    while ((window_ & 0x00FFF000) != 0x00FFF000) {
        if (overrun_ > 8) return false;
        Consume(8);
    }
    // The marker need not start on a byte boundary, so the last stretch goes bit by bit.
    while ((window_ & 0xFFFFFF00) != 0xFFFFFE00) {
        if (overrun_ > 8) return false;
        Consume(1);
    }
    return true;
}

void TPCDDecoder::Decode(std::uint8_t* const planes[3], std::uint32_t rowDistance, std::uint32_t rows,
                         std::uint32_t rowLimit) {
    // With a single table only luma is refined: a chroma row header then finds no table, and its
    // codes are skipped up to the next marker.
    std::vector<std::vector<Code>> tables(rowDistance <= 1536 ? 1 : 3);
    for (auto& table : tables) {
        const std::uint32_t count = ReadValue(8) + 1;
        for (std::uint32_t i = 0; i < count; ++i) {
            Code c{};
            c.length = static_cast<std::uint8_t>(ReadValue(8) + 1);
            if (c.length > 16) return;  // a damaged table: the doubled image stays
            // Codes are kept aligned to the top bit so that they compare directly with the masked
            // window.
            c.code = ReadValue(16) << 16;
            c.delta = static_cast<std::int8_t>(ReadValue(8));
            // A length of 4 gives the mask 0xF0000000.
            c.mask = 0xFFFFFFFFu << (32 - c.length);
            table.push_back(c);
        }
    }
    // The window still holds the last four table bytes. Dropping them brings the first bit after
    // the tables to the top, where the matching below expects it.
    Consume(16);
    Consume(16);
    if (!Synchronise()) return;

    const std::vector<Code>* table = nullptr;
    std::uint8_t* row = nullptr;  // the row being refined
    std::uint32_t x = 0, rowLength = 0;
    while (overrun_ <= 8) {
        // The marker is tested before the codes, so that it is not taken for a residual.
        if ((window_ & 0xFFFFFF00) == 0xFFFFFE00) {
            Consume(16);
            // After 16 bits are dropped the top byte is the marker's last, 0xFE. Below it come two
            // plane bits, 13 row bits and one bit that is not used.
            const std::uint32_t rowIndex = (window_ >> 9) & 8191;
            if (rowIndex == rowLimit) return;
            Consume(8);
            const std::uint32_t plane = window_ >> 30;
            Consume(16);
            table = nullptr;
            row = nullptr;
            x = 0;
            if (plane == 1) throw EAbort("");
            // Header values 0, 2 and 3 select luma, chroma 1 and chroma 2. Headers count in luma
            // rows, so plane 2 with row 10 refines row 5 of chroma 1.
            const std::uint32_t planeIndex = plane == 0 ? 0 : plane == 2 ? 1 : 2;
            const std::uint32_t r = plane == 0 ? rowIndex : rowIndex / 2;
            if (planeIndex < tables.size()) table = &tables[planeIndex];
            if (r < rows) {
                row = planes[planeIndex] + std::size_t(r) * rowDistance;
                rowLength = plane == 0 ? rowDistance : rowDistance / 2;
            }
            continue;
        }
        const Code* match = nullptr;
        if (table)
            for (const Code& c : *table)
                if ((window_ & c.mask) == c.code) {
                    match = &c;
                    break;
                }
        // Bits that match no code end the row: its remaining samples keep their interpolated
        // values and decoding resumes at the next marker.
        if (match == nullptr) {
            table = nullptr;
            if (!Synchronise()) return;
            continue;
        }
        // Samples beyond the row are not written.
        if (row && x < rowLength) row[x] = Limit(row[x] + match->delta);
        ++x;
        Consume(match->length);
    }
}

// ---------------------------------------------------------------------------
// The picture

TPCDGraphic::TPCDGraphic() = default;

bool TPCDGraphic::CanLoadStream(TStream& Stream) {
    if (Remaining(Stream) <= kHeaderBytes) return false;
    // 2051 bytes reach just past the three letters at offset 2048.
    std::uint8_t head[2051];
    return PeekBytes(Stream, head, sizeof head) &&
           (std::memcmp(head, "PCD_OPA", 7) == 0 || std::memcmp(head + 2048, "PCD", 3) == 0);
}

bool TPCDGraphic::ReadImageProperties(TStream& Stream, int ImageIndex) {
    TGraphicExGraphic::ReadImageProperties(Stream, ImageIndex);
    const int index = std::clamp(ImageIndex, 0, 5);
    if (Remaining(Stream) < kHeaderBytes) return false;
    std::vector<std::uint8_t> header(kHeaderBytes);
    ReadExact(Stream, header.data(), header.size());
    TImageProperties& p = ImageProperties();
    p.Overview = std::memcmp(header.data(), "PCD_OPA", 7) == 0;
    if (!p.Overview && std::memcmp(header.data() + 2048, "PCD", 3) != 0) return false;
    p.Rotation = header[3586] & 3;
    // An overview pack is always read at 192 x 128, whatever index is asked for.
    const int i = p.Overview ? 0 : index;
    p.Width = 192 << i;
    p.Height = 128 << i;
    if (p.Rotation == 1 || p.Rotation == 3) std::swap(p.Width, p.Height);
    p.Scheme = ColorScheme::PhotoYCC;
    p.BitsPerSample = 8;
    p.SamplesPerPixel = 3;
    p.BitsPerPixel = 24;
    p.Compression = i <= 2 ? ctNone : ctPCDHuffmann;
    p.ImageCount = BE16(header.data() + 10);
    return true;
}

namespace {
// Bytes a pack must hold for the stored image that resolution `index` is built on.
std::uint64_t BaseImageEnd(bool overview, int index) {
    const int j = overview ? 0 : std::min(index, 2);
    const std::uint64_t sectors = overview ? 5 : j == 0 ? 4 : j == 1 ? 23 : 96;
    // Luma plus two chroma planes of a quarter of its size make 3/2 bytes a pixel. For index 2
    // this is 96 * 2048 + 589824 = 786432. The sector numbers must agree with those in Decode.
    return sectors * kSector + (std::uint64_t(192) << j) * (std::uint64_t(128) << j) * 3 / 2;
}
}  // namespace

void TPCDGraphic::UpdatePictureSize() {
    int w = 0, h = 0;
    if (data_) {
        data_->Stream.Seek(0, soBeginning);
        // A pack too short for its stored image stays empty (loading reports it).
        if (ReadImageProperties(data_->Stream, MappedResolution(resolution_)) &&
            BaseImageEnd(ImageProperties().Overview, MappedResolution(resolution_)) <=
                std::uint64_t(data_->Stream.Size())) {
            w = ImageProperties().Width;
            h = ImageProperties().Height;
        }
    }
    pictureWidth_ = w;
    pictureHeight_ = h;
    TBitmap::SetSize(0, 0);
    SetPixelFormat(pf24bit);
    TBitmap::SetSize(w, h);
}

void TPCDGraphic::LoadFromStream(TStream& Stream) {
    auto data = std::make_shared<TPCDGraphicData>();
    const std::uint64_t size = Remaining(Stream);
    if (size > 0) {
        data->Stream.SetSize(static_cast<std::int64_t>(size));
        data->Stream.Seek(0, soBeginning);
        std::vector<std::uint8_t> bytes = ReadBlock(Stream, size);
        data->Stream.Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    }
    data_ = std::move(data);
    UpdatePictureSize();
    data_->Stream.Seek(0, soBeginning);
    // A width of 0 with a readable header means a genuine pack that is too short, which is an
    // error. Data with no valid header passes on and leaves the picture empty.
    if (pictureWidth_ == 0 && ReadImageProperties(data_->Stream, MappedResolution(resolution_))) {
        data_.reset();
        throw EReadError("Stream read error");
    }
    needsDecoding_ = true;
    // Decoded at once, so that every user of the bitmap's rows sees the picture; later
    // resolution changes decode when the picture is next drawn, assigned or reloaded.
    Decode();
    Changed();
}

void TPCDGraphic::SetResolution(std::uint8_t Index) {
    if (Index == resolution_) return;
    resolution_ = Index;
    UpdatePictureSize();
    needsDecoding_ = data_ != nullptr;
}

void TPCDGraphic::ReloadImage() {
    DecodeIfNeeded();
    Changed();
}

void TPCDGraphic::SetWidth(int width) {
    pictureWidth_ = std::max(width, 0);
    TBitmap::SetWidth(pictureWidth_);
}

void TPCDGraphic::SetHeight(int height) {
    pictureHeight_ = std::max(height, 0);
    TBitmap::SetHeight(pictureHeight_);
}

void TPCDGraphic::Assign(const TGraphic* Source) {
    data_.reset();
    needsDecoding_ = false;
    if (const auto* pcd = dynamic_cast<const TPCDGraphic*>(Source)) {
        // The source is decoded first, so that the pixels copied below match the resolution taken
        // over with them.
        pcd->DecodeIfNeeded();
        data_ = pcd->data_;
        resolution_ = pcd->resolution_;
    } else if (Source != nullptr) {
        // Empty() treats missing data as no picture, so a bitmap from another source needs a data
        // object even though it has no pack.
        data_ = std::make_shared<TPCDGraphicData>();
    }
    TGraphicExGraphic::Assign(Source);
    pictureWidth_ = TBitmap::Width();
    pictureHeight_ = TBitmap::Height();
}

void TPCDGraphic::AssignTo(TGraphic& dest) const {
    if (dynamic_cast<TBitmap*>(&dest) == nullptr) {
        TGraphicExGraphic::AssignTo(dest);
        return;
    }
    DecodeIfNeeded();
    static_cast<TBitmap&>(dest).Assign(this);
}

void TPCDGraphic::Draw(TCanvas& canvas, const TRect& rect) {
    try {
        DecodeIfNeeded();
    } catch (const Exception&) {
        // A pack cut short draws what it has; ReloadImage reports the error.
    }
    TGraphicExGraphic::Draw(canvas, rect);
}

void TPCDGraphic::DecodeIfNeeded() const {
    // Decoding fills the pixels the picture already stands for: logically it changes nothing.
    if (needsDecoding_) const_cast<TPCDGraphic*>(this)->Decode();
}

// Works in place, so the buffer must hold 2h rows and W must be at least 2w.
void TPCDGraphic::DoublePlane(std::uint8_t* plane, std::uint32_t w, std::uint32_t h, std::uint32_t W) {
    if (w == 0 || h == 0) return;
    // Rows from the last to the first, each spread to twice its width in row 2r.
    for (std::uint32_t r = h; r-- > 0;) {
        const std::uint8_t* src = plane + std::size_t(r) * W;
        std::uint8_t* dst = plane + std::size_t(2 * r) * W;
        const std::uint8_t last = src[w - 1];
        // Going from right to left keeps row 0 intact, where source and target are the same
        // memory. The samples 10, 20 become 10, 15, 20, 20, the last one being repeated.
        for (std::uint32_t x = w; x-- > 0;) {
            const std::uint8_t a = src[x];
            const std::uint8_t b = x + 1 < w ? src[x + 1] : a;
            dst[2 * x] = a;
            dst[2 * x + 1] = x + 1 < w ? static_cast<std::uint8_t>((a + b + 1) / 2) : last;
        }
    }
    // The rows between.
    const std::uint32_t w2 = 2 * w;
    // Even columns average two neighbours and odd ones four: 10 and 20 above 30 and 41 give (101 +
    // 2) / 4 = 25 in the centre.
    for (std::uint32_t r = 0; r + 1 < h; ++r) {
        const std::uint8_t* above = plane + std::size_t(2 * r) * W;
        const std::uint8_t* below = above + 2 * std::size_t(W);
        std::uint8_t* mid = plane + std::size_t(2 * r + 1) * W;
        for (std::uint32_t x = 0; x + 2 < w2; x += 2) {
            mid[x] = static_cast<std::uint8_t>((above[x] + below[x] + 1) / 2);
            mid[x + 1] =
                static_cast<std::uint8_t>((above[x] + above[x + 2] + below[x] + below[x + 2] + 2) / 4);
        }
        mid[w2 - 2] = static_cast<std::uint8_t>((above[w2 - 2] + below[w2 - 2] + 1) / 2);
        mid[w2 - 1] = static_cast<std::uint8_t>((above[w2 - 1] + below[w2 - 1] + 1) / 2);
    }
    // The last row has none below it to average with, so it repeats the one above.
    std::memcpy(plane + std::size_t(2 * h - 1) * W, plane + std::size_t(2 * h - 2) * W, w2);
}

void TPCDGraphic::Decode() {
    // Cleared first, so a decode that throws is not started again by each later draw.
    needsDecoding_ = false;
    if (!data_) return;
    TStream& stream = data_->Stream;
    // Pictures assigned from one another share this stream and its position, so each decode starts
    // from the beginning.
    stream.Seek(0, soBeginning);
    if (!ReadImageProperties(stream, MappedResolution(resolution_)) ||
        BaseImageEnd(ImageProperties().Overview, MappedResolution(resolution_)) >
            std::uint64_t(stream.Size()))
        return;
    const TImageProperties& p = ImageProperties();
    const int i = p.Overview ? 0 : MappedResolution(resolution_);
    const std::uint32_t W = 192u << i, H = 128u << i;
    const std::uint8_t rotation = p.Rotation;
    const bool turned = rotation == 1 || rotation == 3;
    // SetWidth and SetHeight may have changed the size since; the transfer below writes all W x H
    // pixels and needs the full bitmap.
    pictureWidth_ = int(turned ? H : W);
    pictureHeight_ = int(turned ? W : H);
    TBitmap::SetSize(0, 0);
    SetPixelFormat(pf24bit);
    TBitmap::SetSize(pictureWidth_, pictureHeight_);
    static const YCCTables tables;

    RunLoad(stream, [&] {
        basePosition_ = 0;
        ResetProgressRect();
        StartStage(extended_text::kPreparing);
        std::vector<std::uint8_t> planeData(std::size_t(W) * H * 3);
        std::uint8_t* const planes[3] = {planeData.data(), planeData.data() + std::size_t(W) * H,
                                         planeData.data() + 2 * std::size_t(W) * H};
        const std::uint32_t sectors = p.Overview ? 5 : i == 0 ? 4 : i == 1 ? 23 : 96;
        stream.Seek(std::int64_t(sectors) * kSector, soBeginning);
        EndStage();

        StartStage(extended_text::kLoadingData);
        const int j = std::min(i, 2);
        const std::uint32_t baseW = 192u << j, baseH = 128u << j;
        if (std::uint64_t(baseW) * baseH * 3 / 2 > Remaining(stream)) throw EReadError("Stream read error");
        // Each group holds two luma rows followed by one half-width row of each chroma plane. Rows
        // are stored W apart, not baseW, to leave room for the doubling.
        for (std::uint32_t pair = 0; pair < baseH / 2; ++pair) {
            ReadExact(stream, planes[0] + std::size_t(2 * pair) * W, baseW);
            ReadExact(stream, planes[0] + std::size_t(2 * pair + 1) * W, baseW);
            ReadExact(stream, planes[1] + std::size_t(pair) * W, baseW / 2);
            ReadExact(stream, planes[2] + std::size_t(pair) * W, baseW / 2);
            RowProgress(pair, baseH / 2);
        }
        EndStage();

        StartStage(extended_text::kUpsampling);
        if (i >= 3) {
            DoublePlane(planes[0], 768, 512, W);
            DoublePlane(planes[1], 384, 256, W);
            DoublePlane(planes[2], 384, 256, W);
            // The first residuals start four sectors after the end of the base image.
            const std::int64_t start = stream.Position() + 8192;
            if (start < stream.Size()) {
                stream.Seek(start, soBeginning);
                TPCDDecoder decoder(stream);
                decoder.Decode(planes, W, H, 1024);
                if (i >= 4) {
                    DoublePlane(planes[0], 1536, 1024, W);
                    DoublePlane(planes[1], 768, 512, W);
                    DoublePlane(planes[2], 768, 512, W);
                    const std::int64_t offset = start + std::int64_t(decoder.BytesRead());
                    // The second residuals start 12 sectors after the first ones end. If 100
                    // blocks were read from 794624, the offset is 999424 and the next start is
                    // 1024000. A pack that ends before that keeps the doubled samples.
                    const std::int64_t next = offset / kSector * kSector + 12 * std::int64_t(kSector);
                    if (next < stream.Size()) {
                        stream.Seek(next, soBeginning);
                        TPCDDecoder second(stream);
                        second.Decode(planes, W, H, 2048);
                    }
                }
            } else {
                AddWarning("The pack holds no data for this resolution; it is shown enlarged.");
                if (i >= 4) {
                    DoublePlane(planes[0], 1536, 1024, W);
                    DoublePlane(planes[1], 768, 512, W);
                    DoublePlane(planes[2], 768, 512, W);
                }
            }
            // The largest size has its residuals in files of its own: it is the doubled
            // next size.
            if (i >= 5) {
                DoublePlane(planes[0], 3072, 2048, W);
                DoublePlane(planes[1], 1536, 1024, W);
                DoublePlane(planes[2], 1536, 1024, W);
            }
        }
        // At each resolution chroma is still half the luma size here, and the transfer reads one
        // chroma sample for every pixel.
        DoublePlane(planes[1], W / 2, H / 2, W);
        DoublePlane(planes[2], W / 2, H / 2, W);
        EndStage();

        StartStage(extended_text::kTransfering);
        std::uint8_t* const bits = Bits();
        const std::size_t stride = std::size_t(BytesPerLine());
        for (std::uint32_t y = 0; y < H; ++y) {
            const std::uint8_t* Y = planes[0] + std::size_t(y) * W;
            const std::uint8_t* C1 = planes[1] + std::size_t(y) * W;
            const std::uint8_t* C2 = planes[2] + std::size_t(y) * W;
            for (std::uint32_t x = 0; x < W; ++x) {
                const int L = tables.luma[Y[x]];
                const std::uint8_t bgr[3] = {Limit(L + tables.c1Blue[C1[x]]),
                                             Limit(L + tables.c1Green[C1[x]] + tables.c2Green[C2[x]]),
                                             Limit(L + tables.c2Red[C2[x]])};
                std::uint32_t column = x, row = y;
                // Rotation 1 turns the picture a quarter counter-clockwise, rotation 3 clockwise.
                // At 768 x 512 the first stored pixel lands in column 0, row 767 for rotation 1
                // and in column 511, row 0 for rotation 3.
                if (rotation == 1) {
                    column = y;
                    row = W - 1 - x;
                } else if (rotation == 3) {
                    column = H - 1 - y;
                    row = x;
                }
                std::memcpy(bits + std::size_t(row) * stride + std::size_t(column) * 3, bgr, 3);
            }
            RowProgress(y, H);
        }
    });
}

}  // namespace formats
