// byte_io.h — reading and writing the fields of records and headers: the unchecked little- and
// big-endian loads and stores at an offset the caller has checked, and ByteReader / ByteWriter,
// which know their end (a read or write past it is an error value, never a crash).
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Loads and stores at a checked offset -----------------------------------------------------
inline std::uint16_t GetU16LE(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t GetU32LE(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
inline std::uint16_t GetU16BE(const std::uint8_t* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
inline std::uint32_t GetU32BE(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}
inline void PutU16LE(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutU32LE(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

// ---- Bounded little-endian access --------------------------------------------------------------
class ByteWriter {
public:
    ByteWriter(std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    void U8(std::uint8_t v);
    void I16(std::int16_t v);
    void U16(std::uint16_t v);
    void I32(std::int32_t v);
    void U32(std::uint32_t v);
    void Bytes(const std::uint8_t* p, std::size_t n);
    // False once a write went past the end (nothing past it was written).
    bool Ok() const { return ok_; }

private:
    std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    // A read past the end gives 0 and clears Ok.
    std::uint8_t U8();
    std::int16_t I16();
    std::uint16_t U16();
    std::int32_t I32();
    std::uint32_t U32();
    // Big-endian fields of the headers that store them so.
    std::uint16_t U16BE();
    std::uint32_t U32BE();
    const std::uint8_t* Take(std::size_t n);  // nullptr past the end
    bool Ok() const { return ok_; }
    std::size_t Position() const { return pos_; }

private:
    bool Have(std::size_t n);
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};
