// record_checksum.h — the position-weighted 32-bit byte sum that protects the program's own
// cache and database records, and the file-name hashes built on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class TStrings;

namespace core {

// The sum of b[i] * (i + 1) over the Count bytes, wrapping modulo 2^32 ("abc" gives 590).
// An empty block (or a null pointer) gives 0.
std::uint32_t WeightedByteSum(const void* data, std::size_t count);
inline std::uint32_t WeightedByteSum(std::string_view bytes) {
    return WeightedByteSum(bytes.data(), bytes.size());
}

// WeightedByteSum of the path with a..z upper-cased (no other byte changes), or of its
// file-name part (the text after the last "/") when nameOnly.
std::uint32_t FileNameHash(std::string_view path, bool nameOnly);

// One FileNameHash a line of the list; `hashes` is resized to the list's count.
void HashFileNames(const TStrings& list, std::vector<std::uint32_t>& hashes, bool nameOnly);

}  // namespace core
