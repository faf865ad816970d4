// record_checksum.cpp — the weighted byte sum and the file-name hashes.
#include "core/base/record_checksum.h"

#include "platform/vcl/base/classes.h"

namespace core {

std::uint32_t WeightedByteSum(const void* data, std::size_t count) {
    if (!data) return 0;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::uint32_t sum = 0;
    // Unsigned arithmetic wraps exactly as the stored sums do; the weight is taken modulo
    // 2^32 too, so blocks longer than 4 GB still give the same value as 32-bit code would.
    for (std::size_t i = 0; i < count; ++i) sum += bytes[i] * static_cast<std::uint32_t>(i + 1);
    return sum;
}

std::uint32_t FileNameHash(std::string_view path, bool nameOnly) {
    if (nameOnly) {
        const auto slash = path.rfind('/');
        if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
    }
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        std::uint8_t c = static_cast<std::uint8_t>(path[i]);
        if (c >= 'a' && c <= 'z') c = static_cast<std::uint8_t>(c - 'a' + 'A');
        sum += c * static_cast<std::uint32_t>(i + 1);
    }
    return sum;
}

void HashFileNames(const TStrings& list, std::vector<std::uint32_t>& hashes, bool nameOnly) {
    const int count = list.Count();
    hashes.assign(static_cast<std::size_t>(count), 0);
    for (int i = 0; i < count; ++i) hashes[static_cast<std::size_t>(i)] = FileNameHash(list.Get(i), nameOnly);
}

}  // namespace core
