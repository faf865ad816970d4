// overlay_window_styles.cpp — the overlay editor's styles, "Previous Settings", the way out
// ("Accept", "Cancel", the close question), what it reports, and the main window's road into it.
#include <climits>

#include "controls/xp/xp_tabs.h"
#include "core/ui/question_dialog.h"
#include "core/ui/tool_window_guard.h"
#include "editing/overlays/overlay_editor_rules.h"
#include "editing/overlays/overlay_styles.h"
#include "editing/overlays_ui/overlay_window.h"
#include "platform/os/shortcuts.h"
#include "platform/vcl/forms/dialogs.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {

namespace {

// The one open overlay window, or null. RunOverlayWindow gives it to CreateToolWindowOnce and
// gives up when that call returns false.
TFZarnellText* FZarnellText = nullptr;

bool IsBuiltInStyle(const std::string& name) {
    return name == kDefaultsStyle || name == kBusinessCardsStyle;
}

}  // namespace

// ---- styles ----

void TFZarnellText::FillStyleList() {
    // The list is read from the style file again each time and ends up on item 0. A caller that
    // wants another style selected must look it up afterwards, as SaveStyleClick does.
    TStrings& items = CBStyles->Items();
    items.Clear();
    for (const std::string& name : TOverlayStyleStore(StyleFile).StyleNames()) items.Add(name);
    CBStyles->SetEnabled(true);
    CBStyles->SetItemIndex(0);
}

// Fills set with the named style, after the current overlays if the user chooses to add.
// existingCount then tells the caller how many leading entries were there before: with 2 current
// overlays, those of the style start at index 2. Without the question the answer stays 1, which
// means replace. Cancelling leaves set untouched, but a failed Append comes after it has been
// cleared.
bool TFZarnellText::LoadOverlayStyle(const std::string& name, TAAdjustText& set, int& existingCount,
                                     bool ask) {
    int answer = 1;
    if (ask)
        answer =
            core::ShowMultiAsk("Loading a saved style...",
                               "You can either REPLACE the current overlays with the saved style, OR you can "
                               "ADD the saved style "
                               "overlays to the current overlays.",
                               "You are about to load a previously saved set of text/image overlays. You can "
                               "either clear the current "
                               "overlays and then load the save style so that the only overlays are from the "
                               "saved style. Or you can "
                               "add the overlays from the saved style to your currently existing overlays.",
                               core::mtConfirmation, 3,
                               "Replace Overlays|Clear current overlays then load the saved style overlays",
                               "Add To Overlays|Add saved style overlays to current overlays",
                               "Cancel|Don't change the current overlays");
    if (answer != 1 && answer != 2) return false;
    ClearOverlaySet(set);
    existingCount = 0;
    if (answer == 2) {
        GetOverlays(set);
        existingCount = static_cast<int>(set.Overlays.size());
    }
    return TOverlayStyleStore(StyleFile).Append(name, set);
}

bool TFZarnellText::SaveOverlayStyle(const std::string& name, const TAAdjustText& set) {
    return TOverlayStyleStore(StyleFile).Save(name, set);
}

void TFZarnellText::RemoveOverlayStyle(const std::string& name) {
    TOverlayStyleStore(StyleFile).Remove(name);
}

// The list already shows the new choice when this runs, so a refusal, a cancel or a failed load
// has to put the old one back. lastStyle_ is updated only once a style has been loaded, which
// makes it the name to return to.
void TFZarnellText::StyleChosen() {
    const std::string name = CBStyles->Caption();
    auto back = [&] {
        const int i = CBStyles->Items().IndexOf(lastStyle_);
        // The last style may have been deleted from the list since it was loaded; item 0 is
        // selected then.
        CBStyles->SetItemIndex(i >= 0 ? i : 0);
    };
    if (name == kDefaultsStyle) {
        if (core::AskMessageDlg("Are you sure you want to start fresh with the default settings?",
                                core::mtConfirmation, core::mbYes | core::mbNo) != mrYes) {
            back();
            return;
        }
        TAAdjustText fresh;
        // INT_MAX takes the place of the count of existing overlays and lies above any index in
        // the set. PreviousClick passes the same value.
        LoadSetIntoTabs(fresh, INT_MAX);
        lastStyle_ = name;
        return;
    }
    TAAdjustText loaded;
    int existing = 0;
    if (!LoadOverlayStyle(name, loaded, existing, true)) {
        back();
        return;
    }
    LoadSetIntoTabs(loaded, existing);
    lastStyle_ = name;
    const int i = CBStyles->Items().IndexOf(name);
    if (i >= 0) CBStyles->SetItemIndex(i);
}

// Asks for a name until it is valid or the user cancels, and writes to the file only after that.
// The variable name lives outside the loop, so the next round starts with the text that was
// refused and the user can correct it.
void TFZarnellText::SaveStyleClick() {
    StoreControls();
    RenderOverlays(true, false);
    std::string name = CBStyles->Caption();
    for (;;) {
        if (!InputQuery("Save current settings as style name...", "Enter style name:", name)) return;
        if (IsValidStyleName(name)) break;
        core::ShowMultiAsk(
            "Style name...",
            "Invalid Style setting name. The only valid characters are '0'-'9' and 'a'-'z' and "
            "'A'-'Z' and '_'.",
            "Please re-enter the settings style name.", core::mtWarning, 1, "-&Ok");
    }
    TOverlayStyleStore store(StyleFile);
    // The overwrite question comes up only when the name exists, and any answer but the first
    // button leaves the stored style as it was.
    if (store.Exists(name) &&
        core::ShowMultiAsk("Style name...", "The settings style name ALREADY EXISTS.",
                           "Do you want to OVERWRITE the existing style setting of \"" + name + "\" ?",
                           core::mtWarning, 2, "+&Yes", "-&No") != 1)
        return;
    TAAdjustText set;
    GetOverlays(set);
    if (!SaveOverlayStyle(name, set)) {
        core::AskMessageDlg("The style setting \"" + name + "\" could NOT be saved to " + StyleFile + ".",
                            core::mtError, core::mbOK);
        return;
    }
    // Refilling selects item 0, so the saved name has to be looked up after this call and not
    // before it.
    FillStyleList();
    const int i = CBStyles->Items().IndexOf(name);
    if (i >= 0) CBStyles->SetItemIndex(i);
    lastStyle_ = name;
}

// Built-in styles and an empty name are refused with the same message. Deleting changes only the
// file and the list: the overlays in the window stay, and lastStyle_ keeps its value even if it
// names the deleted style.
void TFZarnellText::RemoveStyleClick() {
    const std::string name = CBStyles->Caption();
    if (IsBuiltInStyle(name) || name.empty()) {
        core::ShowMultiAsk(
            "Deleting style setting...", "You can NOT delete the DEFAULT style setting.",
            "The DEFAULT settings are always available for use, and as such, can not be removed!",
            core::mtWarning, 1, "-&Ok");
        return;
    }
    const std::string question = "Are you sure you want to delete the \"" + name + "\" style setting?";
    if (core::ShowMultiAsk("Deleting style setting...", question, "", core::mtConfirmation, 2, "+&Yes",
                           "-&No") != 1)
        return;
    TOverlayStyleStore store(StyleFile);
    const int count = store.OverlayCount(name);
    // Larger styles need a second confirmation: one with 4 overlays is deleted after one question,
    // one with 5 after two.
    if (count >= 5 &&
        core::ShowMultiAsk(
            "Deleting style setting...", question,
            "This style setting contains many (" + std::to_string(count) +
                ") overlays in it and could take some time to re-do later. So make sure you really "
                "want to delete it.",
            core::mtWarning, 2, "+&Yes", "-&No") != 1)
        return;
    RemoveOverlayStyle(name);
    FillStyleList();
}

// ---- closing ----

void TFZarnellText::PreviousClick() {
    // This refers to the remembered set itself. The rescaling below works on a copy, so that the
    // button can be used again, also with a picture of another size.
    const TAAdjustText& previous = PreviousOverlaySet();
    if (previous.Overlays.empty()) {
        core::AskMessageDlg(
            "ERROR: This restores the LAST ACCEPTED settings. Since you have NOT YET accepted any text boxes "
            "for "
            "any images, there is nothing to restore.",
            core::mtInformation, core::mbOK);
        return;
    }
    const int W = base_ && base_->Graphic() ? base_->Graphic()->Width() : 0;
    const int H = base_ && base_->Graphic() ? base_->Graphic()->Height() : 0;
    TAAdjustText set;
    CopyOverlaySet(previous, set);
    // The flag stays in response_ until the opener reads it through GetResponse.
    if (RescaleOverlaySet(set, 0, W, H)) response_.ImageDistorted = true;
    // Boxes from a larger picture may reach past the edges of this one. A box of (20, 30, 220, 80)
    // accepted on 320 x 240 ends up as (0, 30, 160, 80) on 160 x 120.
    for (TAdjustText& o : set.Overlays) o.TextRect = MoveBoxInside(o.TextRect, W, H);
    LoadSetIntoTabs(set, INT_MAX);
}

void TFZarnellText::NoTextClick() {
    if (!CBNoText->Checked()) return;
    core::ShowMultiAsk(
        "No Overlays?",
        "If you click \"Accept\", then NO TEXT BOXES or IMAGE BOXES will be added to your image.", "",
        core::mtWarning, 1, "-&Ok");
}

// The final render has to come before the copy, because the caller's picture receives what
// Result() holds at that moment. The settings are remembered for "Previous Settings" even when "no
// text" is checked; only the picture is left alone then.
void TFZarnellText::AcceptClick() {
    SetModalResult(1);
    RenderOverlays(true, true);
    GetOverlays(PreviousOverlaySet());
    if (!CBNoText->Checked() && base_) base_->Bitmap().Assign(&Result());
}

void TFZarnellText::CancelClick() {
    SetModalResult(2);
}

// ---- what the opener reads ----

void TFZarnellText::GetOverlays(TAAdjustText& set) {
    StoreControls();
    CopyOverlaySet(set_, set);
    // With nothing selected the item index is -1, which is stored as mode 0.
    set.OverflowMode = std::max(0, CBTextOverflow->ItemIndex());
    if (base_ && base_->Graphic()) {
        // The picture size travels with the set, so that PreviousClick can later fit the boxes to
        // a picture of another size.
        set.BaseWidth = base_->Graphic()->Width();
        set.BaseHeight = base_->Graphic()->Height();
    }
}

void TFZarnellText::GetResponse(TAdjustTextResponse& response) const {
    response = response_;
    response.FileName = fileName_;
}

void TFZarnellText::CopyResultTo(TPicture& picture) const {
    picture.Bitmap().Assign(&Result());
}

// Opens the window modally for one picture and returns true only if it was accepted with "no text"
// unchecked. The picture itself is changed in AcceptClick, before ShowModal returns. A picture
// refused by PrepareImage gives false, and the form is deleted on that path too.
bool RunOverlayWindow(TPicture& picture, const std::string& folder, const std::string& fileName) {
    if (!core::CreateToolWindowOnce("TFZarnellText", FZarnellText)) return false;
    TFZarnellText* form = FZarnellText;
    std::string file = fileName;
    if (os::IsShortcutPath(file)) {
        os::ShortcutData data;
        int status = 0;
        // If the shortcut can't be resolved, the path of the shortcut itself is used.
        if (os::ResolveShortcut(file, data, status)) file = data.target;
    }
    bool accepted = false;
    // The check box belongs to the form, so the answer has to be worked out before the form is
    // deleted.
    if (form->PrepareImage(folder, file, picture))
        accepted = form->ShowModal() == 1 && !form->CBNoText->Checked();
    delete form;  // clears FZarnellText
    return accepted;
}

}  // namespace editing
