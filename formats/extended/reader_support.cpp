// reader_support.cpp — bounded stream reads and size checks of the extended readers.
#include "formats/extended/reader_support.h"

#include <algorithm>

namespace formats::reader_support {

// Bounds stream reads by what the stream still holds. The block read and the skip compare the
// wanted count with the rest of the stream and raise before they allocate or move. The exact and
// partial reads loop over pieces, and peeking is a partial read followed by a seek back to where
// it began.
std::uint64_t Remaining(TStream& stream) {
    const std::int64_t size = stream.Size(), position = stream.Position();
    return size > position ? std::uint64_t(size - position) : 0;
}

void ReadExact(TStream& stream, void* dest, std::uint64_t count) {
    auto* out = static_cast<std::uint8_t*>(dest);
    while (count > 0) {
        // The stream's read calls take a signed 32-bit count, so a larger request goes in pieces
        // of at most 1 GiB; 2.5 GiB takes three.
        const auto chunk = static_cast<std::int32_t>(std::min<std::uint64_t>(count, 1u << 30));
        stream.ReadBuffer(out, chunk);
        out += chunk;
        count -= std::uint64_t(chunk);
    }
}

std::vector<std::uint8_t> ReadBlock(TStream& stream, std::uint64_t count) {
    if (count > Remaining(stream)) throw EReadError("Stream read error");
    std::vector<std::uint8_t> block(static_cast<std::size_t>(count));
    ReadExact(stream, block.data(), count);
    return block;
}

void Skip(TStream& stream, std::uint64_t count) {
    if (count > Remaining(stream)) throw EReadError("Stream read error");
    stream.Seek(static_cast<std::int64_t>(count), soCurrent);
}

std::size_t ReadSome(TStream& stream, std::uint8_t* dest, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const auto chunk = static_cast<std::int32_t>(std::min<std::size_t>(count - done, 1u << 30));
        const std::int32_t got = stream.Read(dest + done, chunk);
        // A zero or negative result ends the loop, so a short stream gives a short count instead
        // of an exception.
        if (got <= 0) break;
        done += std::size_t(got);
    }
    return done;
}

bool PeekBytes(TStream& stream, std::uint8_t* dest, std::size_t count) {
    const std::int64_t position = stream.Position();
    const std::size_t done = ReadSome(stream, dest, count);
    stream.Seek(position, soBeginning);
    return done == count;
}

void CheckPixelCap(std::int64_t width, std::int64_t height, const std::string& formatName) {
    // Negative sizes are refused first, because the unsigned casts would turn them into huge
    // values.
    if (width < 0 || height < 0 || std::uint64_t(width) * std::uint64_t(height) > kMaxBitmapPixels)
        RaiseInvalidGraphic(extended_text::kNotSupported, {"The image size is", formatName});
}

}  // namespace formats::reader_support
