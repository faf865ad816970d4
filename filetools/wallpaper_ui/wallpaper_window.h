// wallpaper_window.h — TFZarnellWallPaper, "Windows Wall Paper Configuration": the current
// picture made the desktop's wallpaper, centred, tiled or stretched, with a preview of the
// whole screen.
#pragma once

#include <string>

#include "core/ui/snap_form.h"
#include "filetools/wallpaper/desktop_wallpaper.h"
#include "filetools/wallpaper/wallpaper_rules.h"

class TCheckBox;
class TImage;
class TLabel;
class TPanel;
class TPicture;
class TRadioButton;
namespace controls {
class TxpButton;
}

namespace filetools {

class TFZarnellWallPaper : public core::TSnapForm {
public:
    explicit TFZarnellWallPaper(TComponent* AOwner);
    std::string ClassName() const override { return "TFZarnellWallPaper"; }

    // Keeps the picture (not a copy) and runs the style choice.
    void SetPicture(TPicture* picture);

    // The screen, the desktop and its colour (taken at creation; tests set their own before
    // SetPicture).
    TWallPaperSize Screen;
    TDesktopKind Desktop = TDesktopKind::Other;
    TColor DesktopColour = 0;

    // The rules the controls call.
    void StyleClick();
    void ResizeClick();
    void RebuildPreview();
    TWallPaperStyle Style() const;
    TWallPaperChecks Checks() const;

    // "Apply": composes, writes the wallpaper file and tells the desktop. True when the
    // desktop took it.
    bool Apply();

    TPanel* RGStyle = nullptr;
    TLabel* RGStyleCaption = nullptr;
    TRadioButton* RGStyleItems[3] = {};
    TCheckBox* CBResize = nullptr;
    TCheckBox* CBAspect = nullptr;
    TCheckBox* CBDigital = nullptr;
    TCheckBox* CB256 = nullptr;
    TPanel* PPreview = nullptr;
    TLabel* LPreview = nullptr;
    TImage* Image1 = nullptr;
    controls::TxpButton* BOk = nullptr;
    controls::TxpButton* BCancel = nullptr;
    controls::TxpButton* SBHelpCrop = nullptr;

private:
    void SetChecks(const TWallPaperChecks& checks);

    TPicture* picture_ = nullptr;
    bool canEnlarge_ = false;
    int busyCount_ = 0;
};

// The main window's command: the window on the shown picture, modal, freed.
void RunWallPaperWindow(TPicture& picture);

}  // namespace filetools
