// timer.cpp — the message-loop timer.
#include "platform/vcl/base/timer.h"

#include <QTimer>
#include <algorithm>

// ---------------------------------------------------------------------------
// TTimer

TTimer::TTimer(TComponent* AOwner) : QObject(nullptr), TComponent(AOwner) {
    timer_ = new QTimer(this);
    QObject::connect(timer_, &QTimer::timeout, this, [this] {
        if (OnTimer) OnTimer(this);
    });
    Update();
}

TTimer::~TTimer() {
    timer_->stop();
}

void TTimer::SetEnabled(bool v) {
    enabled_ = v;
    Update();
}

void TTimer::SetInterval(unsigned ms) {
    interval_ = ms;
    Update();
}

void TTimer::Update() {
    timer_->stop();
    // As in the class library, a timer without interval does not run.
    if (enabled_ && interval_ > 0) timer_->start(static_cast<int>(std::min<unsigned>(interval_, 0x7FFFFFFF)));
}
