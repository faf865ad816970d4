// gauge_window.cpp — the progress meter window.
#include "core/ui/gauge_window.h"

#include "core/ui/window_controls.h"
#include "platform/vcl/forms/stdctrls.h"

namespace core {

// Builds a fixed 320 by 74 window whose panel fills it and holds a centred message above a gauge,
// and handles no events itself. The label's automatic sizing goes off before its bounds are set,
// so the text is centred in the full 300 pixels.
TFZarnellGauge::TFZarnellGauge(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellGauge");
    SetCaption("Progress meter");
    SetBorderIcons(0);
    SetPosition(poScreenCenter);
    SetClientWidth(320);
    SetClientHeight(74);
    xpPanel1 = NewControl<controls::TxpPanel>(this, this, "xpPanel1", 0, 0, 320, 74);
    xpPanel1->SetAlign(alClient);
    Label1 = NewControl<TLabel>(this, xpPanel1, "Label1", 10, 10, 300, 16);
    Label1->SetAutoSize(false);
    Label1->SetBounds(10, 10, 300, 16);
    Label1->SetAlignment(taCenter);
    Label1->SetTransparent(true);
    Label1->SetCaption("Please wait while process completes...");
    Gauge1 = NewControl<SmoothProgressBar>(this, xpPanel1, "Gauge1", 10, 36, 300, 22);
}

}  // namespace core
