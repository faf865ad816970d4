// tiff_predictor_test.cpp — horizontal differencing undone on rows of every width around the
// vector sizes, every sample count and both 16-bit byte orders, against the sums taken sample by
// sample.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "formats/extended/tiff_predictor.h"

using namespace formats;

namespace {

// Takes the top byte of each step of a 32-bit congruential generator, because the low bits of such
// a generator repeat after short periods. The same n and seed give the same bytes, so a failing
// width fails again on the next run.
std::vector<std::uint8_t> Noise(std::size_t n, std::uint32_t seed) {
    std::vector<std::uint8_t> v(n);
    for (auto& b : v) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    return v;
}

// Each sample plus the same sample of the pixel before, as decoded values.
std::vector<std::uint8_t> Summed(std::vector<std::uint8_t> row, std::uint32_t pixels, int samples, int bits,
                                 bool bigEndian) {
    const std::size_t bytes = std::size_t(bits / 8);
    // Builds a sample from its bytes by shifts, so the machine's own byte order plays no part: the
    // bytes 0x12 0x34 read as 0x1234 big-endian and as 0x3412 little-endian.
    auto get = [&](std::size_t i) -> unsigned {
        if (bytes == 1) return row[i];
        return bigEndian ? unsigned(row[2 * i] << 8 | row[2 * i + 1])
                         : unsigned(row[2 * i + 1] << 8 | row[2 * i]);
    };
    auto put = [&](std::size_t i, unsigned v) {
        if (bytes == 1) {
            row[i] = std::uint8_t(v);
        } else if (bigEndian) {
            row[2 * i] = std::uint8_t(v >> 8);
            row[2 * i + 1] = std::uint8_t(v);
        } else {
            row[2 * i] = std::uint8_t(v);
            row[2 * i + 1] = std::uint8_t(v >> 8);
        }
    };
    // Starts at the second pixel, as the first has none before it, and must run upwards: get(i -
    // samples) has to see a sum already stored. put keeps the low 8 or 16 bits, so sums wrap: 200
    // + 100 in 8 bits is stored as 44.
    for (std::size_t i = std::size_t(samples); i < std::size_t(pixels) * samples; ++i)
        put(i, get(i) + get(i - samples));
    return row;
}

TEST(TiffPredictor, EveryWidthAndSampleCountMatchesSampleBySampleSums) {
    struct Depth {
        int bits;
        bool bigEndian;
    };
    // Big-endian with 8 bits is left out because Summed ignores the byte order of one-byte
    // samples.
    for (const Depth d : {Depth{8, false}, Depth{16, false}, Depth{16, true}})
        for (int samples = 1; samples <= 6; ++samples)
            for (std::uint32_t pixels = 0; pixels <= 70; ++pixels) {
                SCOPED_TRACE(testing::Message() << d.bits << " bits, " << samples << " samples, " << pixels
                                                << " pixels" << (d.bigEndian ? ", big-endian" : ""));
                const std::size_t bytes = std::size_t(pixels) * samples * (d.bits / 8);
                // The row sits inside a larger buffer: the bytes around it stay as they were.
                std::vector<std::uint8_t> buffer = Noise(bytes + 32, pixels * 31 + std::uint32_t(samples));
                // The predictor is undone in place, so this copy supplies both the input for
                // Summed and the guard bytes compared below.
                const std::vector<std::uint8_t> before = buffer;
                UndoHorizontalPredictor(buffer.data() + 16, pixels, samples, d.bits, d.bigEndian);
                std::vector<std::uint8_t> row(before.begin() + 16,
                                              before.begin() + 16 + std::ptrdiff_t(bytes));
                const std::vector<std::uint8_t> expected = Summed(row, pixels, samples, d.bits, d.bigEndian);
                ASSERT_EQ(std::vector<std::uint8_t>(buffer.begin() + 16,
                                                    buffer.begin() + 16 + std::ptrdiff_t(bytes)),
                          expected);
                // A step that writes a full vector beyond a short row would show in these 16 guard
                // bytes on either side.
                ASSERT_TRUE(std::equal(buffer.begin(), buffer.begin() + 16, before.begin()));
                ASSERT_TRUE(std::equal(buffer.end() - 16, buffer.end(), before.end() - 16));
            }
}

}  // namespace
