// sub_caption_data.h — the annotation panel's edit menu (Undo, Cut, Copy, Paste, Delete,
// Select All) acting on whichever panel memo it was last bound to, and the colour dialog
// the panel's colour menu asks through.
#pragma once

#include <QPointer>
#include <string>

#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/stdctrls.h"

namespace database {

// The data module behind every annotation panel's memo pop-up menu.
class TSubCaptionData1 : public TComponent {
public:
    explicit TSubCaptionData1(TComponent* AOwner);

    TPopupMenu* PopupMenu1;
    TMenuItem* Undo1;
    TMenuItem* N1;
    TMenuItem* Cut1;
    TMenuItem* Copy1;
    TMenuItem* Paste1;
    TMenuItem* Delete1;
    TMenuItem* N2;
    TMenuItem* SelectAll1;

    // The memo the items act on from now on (nullptr: none; the items then do nothing).
    void BindTo(TMemo* memo) { target_ = memo; }
    TMemo* Target() const { return target_.data(); }

    void Undo();
    void Cut();
    void Copy();
    void Paste();
    // Deletes the selection; without one, the character after the caret.
    void Delete();
    void SelectAll();

private:
    QPointer<TMemo> target_;  // a memo freed while bound unbinds itself
};

// Shows the colour dialog preset to `initial` and answers the chosen colour, or -1 when it
// is cancelled or fails. Runs through the modal runner as kind "ColorDialog": a scripted
// answer with ModalResult mrOk and a colour text ("$00BBGGRR" or decimal) as its first
// text chooses that colour; anything else counts as Cancel.
TColor ChooseCaptionColor(TColor initial);

// A colour text of the scripted answers: "$" hexadecimal or decimal; -1 when it is not one.
TColor ParseColorText(const std::string& text);

}  // namespace database
