// blend_table.h — the fade's table of mixed bytes, made once for the main window.
#pragma once

#include <cstdint>
#include <vector>

namespace transitions {

// Entry [s][a][b] = (s x a + (10 - s) x b) div 10 for the steps s = 1 .. 10 and the bytes
// a (the source, the next frame) and b (the destination, the frame on screen):
// 10 x 256 x 256 bytes.
class BlendTable {
public:
    static constexpr int kSteps = 10;

    BlendTable();

    std::uint8_t At(int s, int a, int b) const { return table_[Index(s, a, b)]; }
    // The 256 x 256 entries of step s, indexed [a * 256 + b].
    const std::uint8_t* Step(int s) const { return table_.data() + Index(s, 0, 0); }

private:
    static std::size_t Index(int s, int a, int b) {
        return (static_cast<std::size_t>(s - 1) * 256 + static_cast<std::size_t>(a)) * 256 +
               static_cast<std::size_t>(b);
    }
    std::vector<std::uint8_t> table_;
};

}  // namespace transitions
