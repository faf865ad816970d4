// blend_table.h — the fade transition's table: for step s = 1..10 and bytes a (source) and b
// (destination), entry [s][a][b] = (s x a + (10 - s) x b) div 10. Computed once when the
// main window is first shown.
#pragma once

#include <cstdint>
#include <vector>

namespace mainwindow {

class BlendTable {
public:
    BlendTable() = default;
    void Compute();
    bool Computed() const { return !table_.empty(); }
    // step 1..10.
    std::uint8_t At(int step, int a, int b) const {
        return table_[(static_cast<std::size_t>(step - 1) * 256 + a) * 256 + b];
    }

private:
    std::vector<std::uint8_t> table_;
};

}  // namespace mainwindow
