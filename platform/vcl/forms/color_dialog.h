// color_dialog.h — TColorDialog: the colour chooser, run through the modal runner (kind
// "ColorDialog"; a scripted answer with mrOk and a colour text, "$00BBGGRR" or decimal, as its
// first text chooses that colour).
#pragma once

#include <string_view>

#include "platform/vcl/forms/controls.h"
#include "platform/vcl/graphics/color.h"

class TColorDialog : public TComponent {
public:
    explicit TColorDialog(TComponent* AOwner);

    // The colour the dialog starts from and, after Execute answered true, the one chosen.
    TColor Color() const { return color_; }
    void SetColor(TColor c) { color_ = c; }

    // Shows the dialog; true when the user chose a colour.
    bool Execute();

    // "$00BBGGRR" (hexadecimal after "$") or a decimal number of at most $FFFFFF; -1 otherwise.
    static TColor ParseColorText(std::string_view text);

private:
    TColor color_ = clBlack;
};
