// photo_cd_graphic.h — TPCDGraphic, the reader of Kodak Photo-CD image packs at one of
// six resolutions (192 x 128 up to 6144 x 4096), and TPCDDecoder, the Huffman decoder of
// the residuals that rebuild the higher resolutions from the base image.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "formats/extended/extended_graphic.h"

namespace formats {

// The file's bytes, shared by the pictures assigned from one another.
struct TPCDGraphicData {
    TMemoryStream Stream;
};

class TPCDGraphic : public TGraphicExGraphic {
public:
    TOLVARO_GRAPHIC_CLASS(TPCDGraphic)

    TPCDGraphic();

    // More than 6144 bytes, "PCD_OPA" at the start or "PCD" at offset 2048.
    bool CanLoadStream(TStream& Stream) override;
    // The pack's kind, rotation and the size at resolution ImageIndex (above 5 counts as 5).
    bool ReadImageProperties(TStream& Stream, int ImageIndex) override;
    // Copies the stream's remaining bytes and decodes them at the current resolution. A
    // stream that is not a Photo-CD pack gives an empty picture.
    void LoadFromStream(TStream& Stream) override;

    // 0 to 5; any other value stands for 2 (the base image, 768 x 512). A new value
    // changes the size at once; the pixels follow at the next draw, assignment or reload.
    void SetResolution(std::uint8_t Index);
    std::uint8_t Resolution() const { return resolution_; }
    // Decodes when the pixels do not match the resolution yet, then signals a change.
    void ReloadImage();
    bool NeedsDecoding() const { return needsDecoding_; }

    bool Empty() const override { return data_ == nullptr || pictureWidth_ == 0 || pictureHeight_ == 0; }
    int Width() const override { return pictureWidth_; }
    int Height() const override { return pictureHeight_; }
    void SetWidth(int width) override;
    void SetHeight(int height) override;

    // Another Photo-CD picture shares its data; other sources give fresh empty data.
    void Assign(const TGraphic* Source) override;

    // Doubles a plane of w x h samples (rows `rowDistance` apart) to 2w x 2h in place,
    // interpolating the new samples.
    static void DoublePlane(std::uint8_t* plane, std::uint32_t w, std::uint32_t h, std::uint32_t rowDistance);

protected:
    void Draw(TCanvas& canvas, const TRect& rect) override;
    void AssignTo(TGraphic& dest) const override;

private:
    void Decode();
    void DecodeIfNeeded() const;
    // The size at the current resolution, from the held data; the bitmap is made that size
    // (all black) so that its pixels always match what Width and Height report.
    void UpdatePictureSize();

    std::shared_ptr<TPCDGraphicData> data_;
    std::uint8_t resolution_ = 2;
    bool needsDecoding_ = false;
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
};

// Residuals of one resolution step. The stream is read from its position in blocks of
// 2048 bytes; each matched code adds its delta to the next sample of the current row.
class TPCDDecoder {
public:
    explicit TPCDDecoder(TStream& Stream) : stream_(Stream) {}
    // `planes` are luma, chroma 1 and chroma 2, each `rowDistance` wide and `rows` high;
    // decoding stops at the row header naming `rowLimit` or at the end of the data. A row
    // header naming plane 1 raises EAbort.
    void Decode(std::uint8_t* const planes[3], std::uint32_t rowDistance, std::uint32_t rows,
                std::uint32_t rowLimit);
    // Bytes taken from the stream so far (whole blocks).
    std::uint64_t BytesRead() const { return bytesRead_; }

private:
    struct Code {
        std::uint32_t code;
        std::uint32_t mask;
        std::uint8_t length;
        std::int8_t delta;
    };
    void Consume(int bits);
    std::uint32_t ReadValue(int bits);
    bool Synchronise();

    TStream& stream_;
    std::uint32_t window_ = 0;
    int valid_ = 32;
    std::uint8_t block_[2048] = {};
    std::size_t blockPos_ = 0, blockLength_ = 0;
    std::uint64_t bytesRead_ = 0;
    int overrun_ = 0;  // bytes asked for after the end of the stream
};

}  // namespace formats
