// rotate_files_window.cpp — the rotate-files options dialog.
#include "editing/crop_ui/rotate_files_window.h"

#include <algorithm>
#include <memory>

#include "controls/xp/xp_group_box.h"
#include "core/ui/question_dialog.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {

namespace {

// Asks how files are to be rotated and returns the answer without touching a file. The constructor
// builds three radio groups whose item positions are the input of MapRotateFilesItems. RotateNow
// stores a valid mapping in choice_ and closes with mrOk, and AskRotateFilesOptions hands that
// choice to its caller or nothing for another ending.
constexpr const char* kMethodsText =
    "There are two ways of re-saving the rotated files:|"
    "1.) Rotate Actual Files: every file is turned, mirrored or flipped and saved again. Saving a JPEG file "
    "again loses a tiny amount of quality. Works with every kind of picture file.|"
    "2.) Set Rotate Attribute: only the orientation kept inside the file is changed, the picture itself is "
    "not touched, so NO quality is lost. This works with JPEG files only.";

// The order of `items` is part of the meaning, because only the index is passed on. Item 0 is
// preselected, so each group starts with a valid index.
controls::TxpRadioGroup* Group(TComponent* owner, TWinControl* parent, const char* name, const char* caption,
                               int top, int height, std::initializer_list<const char*> items) {
    auto* g = NewControl<controls::TxpRadioGroup>(owner, parent, name, 10, top, 380, height);
    g->SetCaption(caption);
    for (const char* item : items) g->Items().Add(item);
    g->SetItemIndex(0);
    return g;
}

}  // namespace

TFZarnellRotateFiles::TFZarnellRotateFiles(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellRotateFiles");
    SetCaption("Image Rotation Options");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(400);
    SetClientHeight(470);
    LHeading = NewControl<TLabel>(this, this, "LHeading", 10, 8, 380, 20);
    LHeading->SetCaption("File Rotation Options");
    RGDirection = Group(this, this, "RGDirection", "Rotation Direction", 32, 86,
                        {"NONE", "Rotate Left", "Rotate Right"});
    // Positions and result codes differ here: Mirror is item 1 but gives manipulation 2, and Flip
    // is item 2 but gives 1. Reordering the list needs the same change in the mapping.
    RGOther = Group(this, this, "RGOther", "Other Manipulations", 124, 104,
                    {"NONE", "Mirror", "Flip", "Mirror && Flip"});
    RGSave = Group(
        this, this, "RGSave", "Select which method to re-save files", 234, 68,
        {"1.) Rotate Actual Files (Tiny loss in quality)", "2.) Set Rotate Attribute (NO loss in quality)"});
    Memo1 = NewControl<TMemo>(this, this, "Memo1", 10, 308, 380, 112);
    Memo1->SetReadOnly(true);
    Memo1->SetWordWrap(true);
    std::string text = kMethodsText;
    // The text marks its paragraphs with a bar; each becomes a line break for the memo.
    std::replace(text.begin(), text.end(), '|', '\n');
    Memo1->SetText(text);
    BRotate = NewControl<TButton>(this, this, "BRotate", 200, 432, 92, 28);
    BRotate->SetCaption("&Rotate Now");
    BRotate->SetDefault(true);
    BCancel = NewControl<TButton>(this, this, "BCancel", 298, 432, 92, 28);
    BCancel->SetCaption("&Cancel");
    BCancel->SetCancel(true);
    BCancel->SetModalResult(mrCancel);
    BRotate->OnClick = [this](TObject*) { RotateNow(); };
}

TFZarnellRotateFiles::~TFZarnellRotateFiles() = default;

void TFZarnellRotateFiles::RotateNow() {
    const auto mapped =
        MapRotateFilesItems(RGDirection->ItemIndex(), RGOther->ItemIndex(), RGSave->ItemIndex());
    // Returning before the modal result is set keeps the dialog open and choice_ unchanged. Rotate
    // Left with Mirror and the first save method, items 1, 1 and 0, passes and gives {1, 2, 0}.
    if (!mapped) {
        core::ShowMultiAsk("", kRotateFilesNothingChosen, "", core::mtInformation, 1, "-&Ok");
        return;
    }
    choice_ = *mapped;
    SetModalResult(mrOk);
}

std::optional<TRotateFilesChoice> AskRotateFilesOptions() {
    auto form = std::make_unique<TFZarnellRotateFiles>(nullptr);
    form->AfterConstruction();
    if (form->ShowModal() != mrOk) return std::nullopt;
    // The optional takes its own copy of the choice, so it stays valid after the form is destroyed
    // on return.
    return form->Choice();
}

}  // namespace editing
