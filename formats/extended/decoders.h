// decoders.h — TDecoder and the simple decoders of the extended readers: TIFF LZW,
// PackBits, the SGI, CUT and Paint Shop Pro run-length schemes, deflate over zlib,
// JPEG inside TIFF over libjpeg, and ThunderScan.
//
// A decoder turns one block of packed bytes into unpacked bytes in the caller's buffer.
// None writes past Dest + UnpackedSize or reads past Source + PackedSize. Damaged data
// never shows anything to the user: it ends the block early and leaves a line in
// Warnings() that the reader hands on to its caller.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <zlib.h>

#include "formats/extended/image_properties.h"
#include "platform/vcl/base/exceptions.h"

namespace formats {

TOLVARO_EXCEPTION(EGraphicCompression, Exception);

// Adds `text` as one more line of the newline-separated `warnings` unless a line already
// is that text (the warning lists of the decoders and of the extended readers).
void AppendWarningLine(std::string& warnings, const std::string& text);

class TDecoder {
public:
    virtual ~TDecoder() = default;
    // Source and Dest may be left advanced. UnpackedSize counts bytes unless a decoder
    // says otherwise.
    virtual void Decode(const std::uint8_t*& Source, std::uint8_t*& Dest, std::size_t PackedSize,
                        std::size_t UnpackedSize) = 0;
    virtual void DecodeEnd() {}
    virtual void DecodeInit() {}
    // There are no encoders; the hooks do nothing.
    virtual void Encode() {}
    virtual void EncodeInit() {}
    virtual void EncodeEnd() {}

    // Problems met so far, one line each, every distinct text once.
    const std::string& Warnings() const { return warnings_; }
    void ClearWarnings() { warnings_.clear(); }

protected:
    void AddWarning(const std::string& text);

private:
    std::string warnings_;
};

class TTIFFLZWDecoder : public TDecoder {
public:
    void Decode(const std::uint8_t*& Source, std::uint8_t*& Dest, std::size_t PackedSize,
                std::size_t UnpackedSize) override;
};

class TPackbitsRLEDecoder : public TDecoder {
public:
    void Decode(const std::uint8_t*& Source, std::uint8_t*& Dest, std::size_t PackedSize,
                std::size_t UnpackedSize) override;
    // As Decode, but it stops after the first run that reaches Dest + Wanted. A block decoded
    // in such pieces (each call going on with the Source and Dest the last one left, with the
    // sizes that remain) comes out byte for byte as in one call; what lies before Dest is final.
    void DecodePiece(const std::uint8_t*& Source, std::uint8_t*& Dest, std::size_t PackedSize,
                     std::size_t UnpackedSize, std::size_t Wanted);
};

// UnpackedSize counts samples of SampleSize bits (8 or 16).
class TSGIRLEDecoder : public TDecoder {
public:
    explicit TSGIRLEDecoder(std::uint8_t SampleSize) : sampleSize_(SampleSize) {}
    void Decode(const std::uint8_t*& Source, std::uint8_t*& Dest, std::size_t PackedSize,
                std::size_t UnpackedSize) override;

private:
    std::uint8_t sampleSize_;
};

// Leaves Source after the row's ending 0, so consecutive calls read consecutive rows.
class TCUTRLEDecoder : public TDecoder {
public:
    void Decode(const std::uint8_t*& Source, std::uint8_t*& Dest, std::size_t PackedSize,
                std::size_t UnpackedSize) override;
};

class TPSPRLEDecoder : public TDecoder {
public:
    void Decode(const std::uint8_t*& Source, std::uint8_t*& Dest, std::size_t PackedSize,
                std::size_t UnpackedSize) override;
};

// zlib inflate with a fixed flush mode; with AutoReset each block starts a new stream and the
// bytes of the block its data does not reach are zero.
class TLZ77Decoder : public TDecoder {
public:
    TLZ77Decoder(int FlushMode, bool AutoReset);
    ~TLZ77Decoder() override;
    void Decode(const std::uint8_t*& Source, std::uint8_t*& Dest, std::size_t PackedSize,
                std::size_t UnpackedSize) override;
    void DecodeInit() override;
    void DecodeEnd() override;
    int LastResult() const { return result_; }

private:
    z_stream stream_{};
    bool initialised_ = false;
    int flushMode_;
    bool autoReset_;
    int result_ = Z_OK;
};

// One JPEG-compressed TIFF strip or tile a call; rows come out in blue, green, red order
// for three components. The expected segment size comes from the properties (a strip of
// Width by min(RowsPerStrip, Height - CurrentRow)) unless SetSegment names one.
class TTIFFJPEGDecoder : public TDecoder {
public:
    explicit TTIFFJPEGDecoder(const TImageProperties& Properties);
    ~TTIFFJPEGDecoder() override;
    void Decode(const std::uint8_t*& Source, std::uint8_t*& Dest, std::size_t PackedSize,
                std::size_t UnpackedSize) override;
    void DecodeInit() override;
    void DecodeEnd() override;

    void SetSegment(std::uint32_t width, std::uint32_t height, std::uint32_t bytesPerLine, int components);

    struct State;  // libjpeg objects, kept out of this header

private:
    const TImageProperties& properties_;
    std::unique_ptr<State> state_;
    bool segmentSet_ = false;
    std::uint32_t segWidth_ = 0, segHeight_ = 0, segBytesPerLine_ = 0;
    int segComponents_ = 0;
};

// ThunderScan 4-bit data, two pixels a byte, in pieces of Width pixels a row.
class TThunderDecoder : public TDecoder {
public:
    explicit TThunderDecoder(std::uint32_t Width) : width_(Width) {}
    void Decode(const std::uint8_t*& Source, std::uint8_t*& Dest, std::size_t PackedSize,
                std::size_t UnpackedSize) override;

private:
    std::uint32_t width_;
};

}  // namespace formats
