// timer.h — TTimer, the message-loop timer, over QTimer (Qt Core only: plain libraries may
// own timers without the widget layer).
#pragma once

#include <QObject>

#include "platform/vcl/base/components.h"

class QTimer;

// ---------------------------------------------------------------------------
// A message-loop timer: OnTimer fires every Interval ms while Enabled (on the
// thread that owns it, between other events).
class TTimer : public QObject, public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    unsigned Interval() const { return interval_; }
    // Setting the interval restarts the count.
    void SetInterval(unsigned ms);

    TNotifyEvent OnTimer;

private:
    void Update();
    QTimer* timer_;
    bool enabled_ = true;
    unsigned interval_ = 1000;
};
