// font_dialog.h — TFontDialog: the font chooser, run through the modal runner (kind
// "FontDialog"; a scripted answer's first text is the font name chosen).
#pragma once

#include <string>

#include "platform/vcl/forms/controls.h"
#include "platform/vcl/graphics/font.h"

enum TFontDialogOption : unsigned {
    fdTrueTypeOnly = 1,    // only outline fonts
    fdScalableOnly = 2,    // only fonts that scale
    fdForceFontExist = 4,  // only names of installed fonts
    fdLimitSize = 8,       // sizes within MinFontSize..MaxFontSize
};
using TFontDialogOptions = unsigned;

class TFontDialog : public TComponent {
public:
    explicit TFontDialog(TComponent* AOwner);

    // The font the dialog starts from and, after Execute answered true, the one chosen.
    TFont& Font() { return font_; }
    TFontDialogOptions Options() const { return options_; }
    void SetOptions(TFontDialogOptions o) { options_ = o; }
    int MinFontSize() const { return minSize_; }
    int MaxFontSize() const { return maxSize_; }
    void SetMinFontSize(int v) { minSize_ = v; }
    void SetMaxFontSize(int v) { maxSize_ = v; }

    // Shows the dialog; true when the user chose a font (which is then in Font()).
    bool Execute();

    // Whether a font name is installed (and, with the options, scalable).
    static bool FontExists(const std::string& name, TFontDialogOptions options);

private:
    TFont font_;
    TFontDialogOptions options_ = 0;
    int minSize_ = 0, maxSize_ = 0;
};
