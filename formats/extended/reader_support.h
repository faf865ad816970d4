// reader_support.h — small helpers the extended readers share: exact and bounded reads
// from a stream, byte-order loads, the size checks made before anything is allocated,
// and the load frame that closes the progress stage and the stream reference.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/extended/extended_graphic.h"
#include "platform/vcl/base/streams.h"

namespace formats::reader_support {

// Bytes from the stream's position to its end (0 when the position is past it).
std::uint64_t Remaining(TStream& stream);

// Reads exactly `count` bytes, in pieces when needed; raises EReadError "Stream read
// error" when the stream ends first.
void ReadExact(TStream& stream, void* dest, std::uint64_t count);

// A block of `count` bytes from the stream's position. The count is checked against the
// bytes the stream still holds before the block is allocated (EReadError when it does not).
std::vector<std::uint8_t> ReadBlock(TStream& stream, std::uint64_t count);

// Moves the position forward by `count` bytes; EReadError when that leaves the stream.
void Skip(TStream& stream, std::uint64_t count);

// Reads what the stream has of `count` bytes into `dest` (the rest stays as it was) and
// returns how many it read.
std::size_t ReadSome(TStream& stream, std::uint8_t* dest, std::size_t count);

// Reads `count` bytes at the stream's position into `dest` and puts the position back;
// false when the stream holds fewer.
bool PeekBytes(TStream& stream, std::uint8_t* dest, std::size_t count);

inline std::uint16_t BE16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}
inline std::uint32_t BE32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
inline std::uint16_t LE16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[1] << 8 | p[0]);
}
inline std::uint32_t LE32(const std::uint8_t* p) {
    return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

// Raises EInvalidGraphic "Cannot load image. The image size is not supported for <format>
// files." when width or height is negative or their product exceeds the bitmap's pixel cap.
void CheckPixelCap(std::int64_t width, std::int64_t height, const std::string& formatName);

}  // namespace formats::reader_support
