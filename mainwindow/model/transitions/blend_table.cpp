// blend_table.cpp — fills the fade's table of mixed bytes.
#include "mainwindow/model/transitions/blend_table.h"

namespace transitions {

BlendTable::BlendTable() : table_(static_cast<std::size_t>(kSteps) * 256 * 256) {
    for (int s = 1; s <= kSteps; ++s)
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b)
                table_[Index(s, a, b)] = static_cast<std::uint8_t>((s * a + (10 - s) * b) / 10);
}

}  // namespace transitions
