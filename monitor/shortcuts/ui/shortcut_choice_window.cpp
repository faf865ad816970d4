// shortcut_choice_window.cpp — the per-shortcut choice of the manual auto-fix.
#include "monitor/shortcuts/ui/shortcut_choice_window.h"

#include "controls/help/help_tips_window.h"
#include "controls/xp/fancy_button.h"
#include "controls/xp/xp_group_box.h"
#include "core/base/text_helpers.h"
#include "core/ui/question_dialog.h"
#include "platform/vcl/forms/stdctrls.h"

namespace monitor {

namespace {

// Asks the user what to do with one shortcut and returns the answer as a number from 1 to 6. One
// table supplies the radio items, the caption of the select button and the confirmation text, so a
// row's position ties the three together. Changing the selection runs FollowSelection, and
// pressing the button runs Select, which may ask for confirmation before it sets mrOk.
// AskShortcutChoice wraps the window for callers: it shows it modally and reads the choice
// afterwards.
struct Choice {
    const char* item;
    const char* button;
    const char* confirmation;  // nullptr: none
};
// The order is part of the contract: a row's index plus one is the number handed to the caller, so
// the third row, "Update all Shortcuts for this folder", is choice 3. Moving a row changes what
// the answers mean, and adding one also needs the upper limit in AskShortcutChoice raised.
constexpr Choice kChoices[] = {
    {"Update this Shortcut", "Update Single", nullptr},
    {"Don't update this Shortcut", "Don't Update Single", nullptr},
    {"Update all Shortcuts for this folder", "Auto Update Folder", "Update all shortcuts for this folder"},
    {"Don't update any Shortcuts for this folder", "Don't Update Folder",
     "NOT update any shortcuts for this folder"},
    {"Update remaining Shortcuts", "Auto Update All", "Update all remaining shortcuts"},
    {"Don't update remaining Shortcuts", "Don't Update Any", "NOT update any remaining shortcuts"},
};

}  // namespace

TFZarnellShortCuts3::TFZarnellShortCuts3(TComponent* owner) : core::TSnapForm(owner) {
    SetName("FZarnellShortCuts3");
    SetCaption("Select SHORTCUT option...");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(470);
    SetClientHeight(400);
    Label2 = NewControl<TLabel>(this, this, "Label2", 12, 10, 446, 20);
    Label2->SetCaption("Auto-Fix Options");
    Label1 = NewControl<TLabel>(this, this, "Label1", 12, 34, 446, 18);
    Label1->SetCaption("This shortcut is about to be updated (fixed).");
    Memo1 = NewControl<TMemo>(this, this, "Memo1", 12, 56, 446, 60);
    Memo1->SetReadOnly(true);
    Label3 = NewControl<TLabel>(this, this, "Label3", 12, 122, 446, 48);
    Label3->SetAutoSize(false);
    Label3->SetBounds(12, 122, 446, 48);
    Label3->SetWordWrap(true);
    Label3->SetCaption(
        "If you update the shortcut link, it will be fixed. If you do NOT update the shortcut link, it will "
        "be "
        "left alone and thus not fixed. If you suspect that you do not want to update it, then click \"Don't "
        "Update\".");
    RGUpdate = NewControl<controls::TxpRadioGroup>(this, this, "RGUpdate", 12, 176, 446, 170);
    RGUpdate->SetCaption("How do you want to update shortcut?");
    for (const Choice& c : kChoices) RGUpdate->Items().Add(c.item);
    // Selected before OnClick is attached, because FollowSelection writes to BSelect, which is
    // created further down.
    RGUpdate->SetItemIndex(0);
    RGUpdate->OnClick = [this](TObject*) { FollowSelection(); };
    BSelect = NewControl<TButton>(this, this, "BSelect", 12, 358, 200, 30);
    BSelect->SetDefault(true);
    BSelect->OnClick = [this](TObject*) { Select(); };
    DsFancyButton3 = NewControl<controls::TDsFancyButton>(this, this, "DsFancyButton3", 358, 358, 100, 30);
    DsFancyButton3->SetCaption("Help");
    DsFancyButton3->OnClick = [](TObject*) { controls::ShowHelpTip(false, "Monitor98"); };
    // Closing is refused until Select has set mrOk, so the title bar's close button cannot dismiss
    // the question unanswered.
    OnCloseQuery = [this](TObject*, bool& canClose) { canClose = ModalResult() == mrOk; };
    // Gives BSelect its first caption, as none is set where the button is created.
    FollowSelection();
}

void TFZarnellShortCuts3::SetShortcutText(const std::string& path) {
    // The added spaces give a word-wrapping memo places to break a long path.
    Memo1->SetText(core::SpaceAroundSlashes(path));
}

int TFZarnellShortCuts3::GetChoice() const {
    // Turns the zero-based row into the choice number. With no row selected the index is -1 and
    // the result 0, which Select rejects.
    return RGUpdate->ItemIndex() + 1;
}

void TFZarnellShortCuts3::FollowSelection() {
    const int i = RGUpdate->ItemIndex();
    // The check keeps an index of -1 from reading outside the table; the caption then stays as it
    // was.
    if (i >= 0 && i < static_cast<int>(std::size(kChoices))) BSelect->SetCaption(kChoices[i].button);
}

// Accepts the current row. Choices 1 and 2 concern one shortcut and pass at once; 3 to 6 reach
// further and are confirmed first. Any answer but Yes returns with the window still open, so
// another row can be picked.
void TFZarnellShortCuts3::Select() {
    const int choice = GetChoice();
    if (choice < 1 || choice > static_cast<int>(std::size(kChoices))) return;
    const char* confirmation = kChoices[choice - 1].confirmation;
    if (confirmation && core::ShowMultiAsk("Confirm selection...",
                                           std::string("Are you sure you want to ") + confirmation + "?", "",
                                           0, 2, "+&Yes", "-&No") != 1)
        return;
    // Ends the modal loop and satisfies the check in OnCloseQuery.
    SetModalResult(mrOk);
}

int AskShortcutChoice(const std::string& path) {
    try {
        TFZarnellShortCuts3 window(nullptr);
        window.AfterConstruction();
        window.SetShortcutText(path);
        window.ShowModal();
        // Read after ShowModal returns, while the window and its radio group still exist on this
        // stack frame.
        const int choice = window.GetChoice();
        // A number outside 1 to 6 becomes 1, so the caller gets a valid choice in every case.
        return choice >= 1 && choice <= 6 ? choice : 1;
    } catch (...) {
        // A window that cannot be shown answers the first choice, the one it offers selected.
        return 1;
    }
}

}  // namespace monitor
