// window_controls.cpp — the progress bar stand-in of the core windows.
#include "core/ui/window_controls.h"

#include <QProgressBar>
#include <algorithm>

namespace core {

// Draws progress with an inner QProgressBar but keeps the requested position unclamped, so that a
// later SetRange can show it correctly.
SmoothProgressBar::SmoothProgressBar(TComponent* AOwner) : TWinControl(AOwner), bar_(new QProgressBar(this)) {
    bar_->setTextVisible(false);
    bar_->setRange(min_, max_);
    SetInnerWidget(bar_);
}

void SmoothProgressBar::SetRange(int min, int max) {
    min_ = min;
    max_ = std::max(min, max);
    bar_->setRange(min_, max_);
    SetPosition(position_);
}

void SmoothProgressBar::SetPosition(int position) {
    position_ = position;
    bar_->setValue(std::clamp(position, min_, max_));
}

int SmoothProgressBar::ShownPercent() const {
    if (max_ == min_) return 0;
    const long long shown = std::clamp(position_, min_, max_) - min_;
    // Multiplying in 64 bits avoids int overflow on large ranges; the division truncates, so 1 of
    // 3 gives 33.
    return static_cast<int>(shown * 100 / (static_cast<long long>(max_) - min_));
}

}  // namespace core
