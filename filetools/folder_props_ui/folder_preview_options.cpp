// folder_preview_options.cpp — "Folder Preview Properties".
#include "filetools/folder_props_ui/folder_preview_options.h"

#include <algorithm>

#include "controls/help/help_tips_window.h"
#include "controls/xp/xp_button.h"
#include "controls/xp/xp_group_box.h"
#include "platform/vcl/forms/keys.h"

namespace filetools {

namespace {

// Builds the small modal window for two folder preview settings and hands the choices back to the
// caller. AskFolderPreviewSettings sets both radio groups from its arguments, runs the window and
// writes the arguments only after mrOk, so Cancel and Escape leave them as they were. The order in
// which the constructor adds the items matters, because the item indexes are read as the setting
// values.
controls::TxpButton* MakeButton(TFZarnellTVProperty2* form, const char* name, const char* caption, int x,
                                const char* hint) {
    auto* b = NewControl<controls::TxpButton>(form, form, name, x, 196, 84, 28);
    b->SetCaption(caption);
    b->SetHint(hint);
    b->SetShowHint(true);
    return b;
}

}  // namespace

TFZarnellTVProperty2::TFZarnellTVProperty2(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellTVProperty2");
    SetCaption("Folder Preview Properties");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(292);
    SetClientHeight(234);
    SetKeyPreview(true);
    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key != VK_ESCAPE) return;
        // Zero marks the key as handled, so the focused control does not act on it as well.
        key = 0;
        SetModalResult(mrCancel);
    };
    RGShow = NewControl<controls::TxpRadioGroup>(this, this, "RGShow", 10, 8, 272, 64);
    RGShow->SetCaption("Show Properties?");
    RGShow->Items().Add("Show Folder Preview");
    RGShow->Items().Add("Don't Show Folder Preview");
    RGThumbnail = NewControl<controls::TxpRadioGroup>(this, this, "RGThumbnail", 10, 80, 272, 106);
    RGThumbnail->SetCaption("Thumbnail Size");
    // The index is what gets saved, not the number in brackets: "Large  (1)" is stored as 2.
    for (const char* item : {"Small  (4)", "Medium  (2)", "Large  (1)", "NONE  (0)"})
        RGThumbnail->Items().Add(item);
    BApply = MakeButton(this, "BApply", "Apply", 10, "Apply settings");
    BApply->SetModalResult(mrOk);
    BApply->SetDefault(true);
    BCancel = MakeButton(this, "BCancel", "Cancel", 104, "No changes at this time");
    BCancel->SetModalResult(mrCancel);
    BHelp = MakeButton(this, "BHelp", "Help", 198, "Help tips");
    BHelp->OnClick = [](TObject*) { controls::ShowHelpTip(false, "tipshintsconfigure|folderpreview"); };
}

bool AskFolderPreviewSettings(bool& showPreview, int& thumbnailSize) {
    TFZarnellTVProperty2 form(nullptr);
    form.RGShow->SetItemIndex(showPreview ? 0 : 1);
    // A stored value outside the four items still selects one: 7 gives item 3 and -1 gives item 0.
    form.RGThumbnail->SetItemIndex(std::clamp(thumbnailSize, 0, 3));
    if (form.ShowModal() != mrOk) return false;
    showPreview = form.RGShow->ItemIndex() == 0;
    // With no item selected the index is below zero, and 0 (small) is returned instead.
    thumbnailSize = std::max(form.RGThumbnail->ItemIndex(), 0);
    return true;
}

}  // namespace filetools
