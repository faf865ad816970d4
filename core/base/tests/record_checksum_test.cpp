// record_checksum_test.cpp — the weighted byte sum and the file-name hashes.
#include "core/base/record_checksum.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/base/classes.h"

namespace core {
namespace {

TEST(WeightedByteSum, SmallBlocks) {
    struct Case {
        std::string bytes;
        std::uint32_t sum;
    };
    // Each byte is multiplied by its position, counted from 1: "abc" gives 97 * 1 + 98 * 2 + 99 *
    // 3 = 590. Bytes are unsigned, so 0xFF adds 255 and two of them give 255 + 510 = 765.
    const Case cases[] = {
        {"", 0},
        {"abc", 590},
        {std::string(1, '\xFF'), 255},
        {std::string(2, '\xFF'), 765},
        {std::string("\0\0\x01", 3), 3},  // zero bytes still count their position
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        EXPECT_EQ(WeightedByteSum(c.bytes), c.sum);
        EXPECT_EQ(WeightedByteSum(c.bytes.data(), c.bytes.size()), c.sum);
    }
    // A null block sums to 0 whatever length is passed with it.
    EXPECT_EQ(WeightedByteSum(nullptr, 10), 0u);
}

TEST(WeightedByteSum, WrapsAtTwoToTheThirtyTwo) {
    // 255 * (1 + 2 + ... + 70000) = 624,758,925,000, far beyond 32 bits.
    const std::string block(70000, '\xFF');
    // Worked out in 64 bits, since the product would overflow 32 bits before the remainder is
    // taken.
    const std::uint64_t full = 255ull * 70000ull * 70001ull / 2;
    EXPECT_EQ(WeightedByteSum(block), static_cast<std::uint32_t>(full % (1ull << 32)));
    EXPECT_EQ(WeightedByteSum(block), 1988667080u);
}

TEST(FileNameHash, UpperCasesAsciiLettersOnly) {
    // Both spellings are summed as "ABC": 65 * 1 + 66 * 2 + 67 * 3 = 398.
    EXPECT_EQ(FileNameHash("abc", false), 398u);
    EXPECT_EQ(FileNameHash("ABC", false), 398u);
    EXPECT_EQ(FileNameHash("/photos/abc", true), 398u);
    EXPECT_EQ(FileNameHash("/photos/abc", false), WeightedByteSum("/PHOTOS/ABC"));
    // A byte outside a..z (here the first byte of "é") is summed as it is.
    EXPECT_EQ(FileNameHash("\xC3\xA9", false), 0xC3u + 2u * 0xA9u);
    // With the folder left out, nothing remains after the final slash, and an empty name sums to
    // 0.
    EXPECT_EQ(FileNameHash("/photos/", true), 0u);
}

TEST(FileNameHash, HashesEveryLineOfAList) {
    TStringList list;
    list.Add("/a/abc");
    list.Add("abc");
    list.Add("");
    // One old value to begin with shows that the vector is resized to the list and overwritten.
    std::vector<std::uint32_t> hashes(1, 7);
    HashFileNames(list, hashes, true);
    EXPECT_EQ(hashes, (std::vector<std::uint32_t>{398, 398, 0}));
    HashFileNames(list, hashes, false);
    EXPECT_EQ(hashes[0], WeightedByteSum("/A/ABC"));
}

}  // namespace
}  // namespace core
