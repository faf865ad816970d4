// spin_buttons.h — TSpinButtons, the small up and down arrow pair beside an edit of the resize
// window.
#pragma once

#include <functional>

#include "platform/vcl/forms/controls.h"

class TSpeedButton;

namespace editing {

class TSpinButtons : public TCustomControl {
public:
    explicit TSpinButtons(TComponent* AOwner);

    std::function<void()> OnUpClick;
    std::function<void()> OnDownClick;
    // What a click on either arrow does.
    void ClickUp();
    void ClickDown();

    TSpeedButton* UpButton = nullptr;
    TSpeedButton* DownButton = nullptr;

protected:
    void SizeChanged() override;
};

}  // namespace editing
