// gauge_window.h — TFZarnellGauge, the "Progress meter" window: a panel with a gauge and the
// label "Please wait while process completes...". It has no behaviour of its own: the caller
// creates it, shows it, sets the gauge's percent, updates it, hides and frees it.
#pragma once

#include "core/ui/snap_form.h"

class TLabel;
namespace controls {
class TxpPanel;
}

namespace core {

class SmoothProgressBar;

class TFZarnellGauge : public TSnapForm {
public:
    explicit TFZarnellGauge(TComponent* AOwner);

    controls::TxpPanel* xpPanel1 = nullptr;
    SmoothProgressBar* Gauge1 = nullptr;
    TLabel* Label1 = nullptr;
};

}  // namespace core
