// blend_table.cpp — fills the 10 x 256 x 256 fade table.
#include "mainwindow/model/blend_table.h"

namespace mainwindow {

void BlendTable::Compute() {
    table_.resize(10u * 256u * 256u);
    std::size_t i = 0;
    for (int s = 1; s <= 10; ++s)
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b)
                table_[i++] = static_cast<std::uint8_t>((s * a + (10 - s) * b) / 10);
}

}  // namespace mainwindow
