// vcr_bar.h — TFZarnell2, the slide show's VCR button bar: a small skinned window with Back,
// Play, Stop/Continue, Forward and Tools buttons and a size button, a child window of the main
// window. Its buttons run the main window's show controls through TVcrBarHost.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "mainwindow/model/vcr_bar_rules.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/graphics/bitmap.h"

namespace mainwindow {

// What the bar asks of the main window.
class TVcrBarHost {
public:
    virtual ~TVcrBarHost() = default;
    virtual void PlayShow() = 0;
    virtual void PauseShow() = 0;
    virtual void BackOnePhoto() = 0;
    virtual void ForwardOnePhoto() = 0;
    // Pops up the main window's current tools menu at the cursor.
    virtual void PopupToolsMenu() = 0;
    // Enables or disables the main window's play commands.
    virtual void EnablePlayControls(bool enabled) = 0;
    virtual void FocusFileList() = 0;
};

class TFZarnell2 : public TForm {
public:
    // `host` may be null (the buttons then only change their pictures).
    TFZarnell2(TComponent* AOwner, TVcrBarHost* host);
    ~TFZarnell2() override;

    // Play pressed and Stop up, and the show starts (only while the play controls are enabled).
    void Play();
    // Stop pressed and Play up, and the show pauses (only while the play controls are enabled).
    void Stop();
    // True when the screen point lies strictly inside Back, Play or Forward.
    bool IsOverPlayButtons(TPoint screenPoint) const;
    // Applies the scale again, keeping the disabled state and every pressed button.
    void Rescale();
    // Greys out and disables Back, Play, Stop and Forward, and the main window's play commands.
    void Disable();
    void Enable();

    bool PlayControlsEnabled() const { return playControlsEnabled_; }
    int SizeStep() const { return sizeStep_; }
    double Scale() const { return scale_; }
    int ButtonTag(VcrButton b) const { return tags_[int(b)]; }
    TImage* Button(VcrButton b) const { return buttons_[int(b)]; }

    // The width of the monitor that shows the main window; tests set their own.
    std::function<int()> MonitorWidth;

    TImage* ImagePanel = nullptr;
    TImage* Image1 = nullptr;  // Back
    TImage* Image2 = nullptr;  // Play
    TImage* Image3 = nullptr;  // Stop/Continue
    TImage* Image4 = nullptr;  // Forward
    TImage* Image5 = nullptr;  // Tools menu
    TImage* Image6 = nullptr;  // size

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum class Look { Up, Down, Over };
    void ApplyScale();
    void ShowState(int button, Look look);
    void SetUp(int button);
    void SetPressed(int button);
    void SetHover(int button);
    void ResetAll();
    void MouseDown(int button);
    void MouseUp(int button);
    void MouseOver(int button);
    void GreyOut(int button);

    TVcrBarHost* host_;
    std::array<TImage*, kVcrButtonCount> buttons_{};
    std::array<int, kVcrButtonCount> tags_{};
    std::array<TRect, kVcrButtonCount> designBounds_{};
    // The up, pressed and hover pictures of each button, as designed (the hidden ImageUp1 …
    // ImageUp6, ImageDown1 … ImageDown6 and ImageOver1 … ImageOver6 of the design).
    std::array<std::array<std::unique_ptr<TBitmap>, 3>, kVcrButtonCount> pictures_;
    std::unique_ptr<TBitmap> skin_;
    int sizeStep_ = 0;
    double scale_ = 1.0;
    bool playControlsEnabled_ = true;
};

// The bar of this run (nullptr before it is made and after it is gone).
extern TFZarnell2* FZarnell2;

// The skin and the state pictures of the bar, drawn by the program.
std::unique_ptr<TBitmap> DrawVcrSkin();
std::unique_ptr<TBitmap> DrawVcrButton(VcrButton button, int look);  // look 0 up, 1 pressed, 2 hover

}  // namespace mainwindow
