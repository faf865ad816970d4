// spin_buttons.cpp — the up and down arrow pair.
#include "editing/geometry_ui/spin_buttons.h"

#include "platform/vcl/forms/buttons.h"

namespace editing {

// Lays an up and a down arrow button over one narrow control and passes their clicks on to
// whichever callbacks the owner has set. ClickUp and ClickDown can also be called directly, and an
// arrow without a callback does nothing.
TSpinButtons::TSpinButtons(TComponent* AOwner) : TCustomControl(AOwner) {
    UpButton = NewControl<TSpeedButton>(this, this, "", 0, 0, 16, 11);
    UpButton->SetCaption("\u25B4");
    DownButton = NewControl<TSpeedButton>(this, this, "", 0, 11, 16, 11);
    DownButton->SetCaption("\u25BE");
    UpButton->OnClick = [this](TObject*) { ClickUp(); };
    DownButton->OnClick = [this](TObject*) { ClickDown(); };
}

void TSpinButtons::ClickUp() {
    if (OnUpClick) OnUpClick();
}

void TSpinButtons::ClickDown() {
    if (OnDownClick) OnDownClick();
}

void TSpinButtons::SizeChanged() {
    TCustomControl::SizeChanged();
    // Integer halving drops the odd pixel, so the lower button takes the rest: height 23 gives 11
    // and 12.
    const int half = Height() / 2;
    UpButton->SetBounds(0, 0, Width(), half);
    DownButton->SetBounds(0, half, Width(), Height() - half);
}

}  // namespace editing
