// byte_io.cpp — the bounded byte reader and writer.
#include "platform/vcl/base/byte_io.h"

#include <cstring>

// Stores and loads fixed-width integers and raw bytes in a caller's buffer without passing its
// end. The writer's typed calls end in Bytes and the reader's in Take, which do the bounds check
// and advance the position. The first overrun clears ok_ for good and later calls then write
// nothing or give 0 or nullptr, so a caller can process a whole record and test Ok once.
void ByteWriter::Bytes(const std::uint8_t* p, std::size_t n) {
    if (!ok_ || n > size_ - pos_) {
        ok_ = false;
        return;
    }
    if (n) std::memcpy(data_ + pos_, p, n);
    pos_ += n;
}

void ByteWriter::U8(std::uint8_t v) {
    Bytes(&v, 1);
}

void ByteWriter::U16(std::uint16_t v) {
    std::uint8_t b[2];
    PutU16LE(b, v);
    Bytes(b, 2);
}

void ByteWriter::I16(std::int16_t v) {
    U16(static_cast<std::uint16_t>(v));
}

void ByteWriter::U32(std::uint32_t v) {
    std::uint8_t b[4];
    PutU32LE(b, v);
    Bytes(b, 4);
}

void ByteWriter::I32(std::int32_t v) {
    U32(static_cast<std::uint32_t>(v));
}

bool ByteReader::Have(std::size_t n) {
    // pos_ stays at or below size_, so the subtraction cannot wrap, while pos_ + n could for a
    // huge n.
    if (!ok_ || n > size_ - pos_) {
        ok_ = false;
        return false;
    }
    return true;
}

const std::uint8_t* ByteReader::Take(std::size_t n) {
    if (!Have(n)) return nullptr;
    const std::uint8_t* p = data_ + pos_;
    pos_ += n;
    return p;
}

std::uint8_t ByteReader::U8() {
    const auto* p = Take(1);
    return p ? p[0] : 0;
}

std::uint16_t ByteReader::U16() {
    const auto* p = Take(2);
    return p ? GetU16LE(p) : 0;
}

std::int16_t ByteReader::I16() {
    return static_cast<std::int16_t>(U16());
}

std::uint32_t ByteReader::U32() {
    const auto* p = Take(4);
    return p ? GetU32LE(p) : 0;
}

std::int32_t ByteReader::I32() {
    return static_cast<std::int32_t>(U32());
}

// Bytes 12 34 (hex) give 0x1234 here and 0x3412 from U16.
std::uint16_t ByteReader::U16BE() {
    const auto* p = Take(2);
    return p ? GetU16BE(p) : 0;
}

std::uint32_t ByteReader::U32BE() {
    const auto* p = Take(4);
    return p ? GetU32BE(p) : 0;
}
