// batch_window.cpp — "Batch Operation Options".
#include "filetools/batch_ui/batch_window.h"

#include <memory>

#include "controls/help/help_tips_window.h"
#include "controls/xp/xp_button.h"
#include "controls/xp/xp_group_box.h"
#include "core/files/folder_lists.h"
#include "core/ui/question_dialog.h"
#include "core/ui/tool_window_guard.h"
#include "core/ui/window_helpers.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"

namespace filetools {

namespace {

// The bars separate the four steps; the constructor hands the memo to MemoBarsToLineBreaks once
// this text is set.
constexpr const char* kMemoText =
    "STEP 1: Select the adjustments you want to make, in the order in which they are to be made. Each "
    "adjustment opens its own window with the first image, and the settings you choose there are used "
    "for every tagged image.|STEP 2: Select the file format of the adjusted images, and their quality.|"
    "STEP 3: Select where the adjusted images are saved.|STEP 4: Enter the text that is appended to the "
    "file names of the adjusted images. The original images are never changed.";
constexpr std::array<const char*, 6> kOrderLabels{"1st Adjustment:", "2nd Adjustment:", "3rd Adjustment:",
                                                  "4th Adjustment:", "5th Adjustment:", "6th Adjustment:"};

// The owner is also passed on as a TWinControl through an unchecked static_cast, so it must really
// be one, as the form is. The same holds for MakeCombo and MakeButton.
TLabel* MakeLabel(TComponent* owner, const char* name, const std::string& caption, int x, int y, int w,
                  bool bold = false) {
    auto* l = NewControl<TLabel>(owner, static_cast<TWinControl*>(owner), name, x, y, w, 18);
    l->SetCaption(caption);
    if (bold) l->Font().SetStyle(TFontStyles(fsBold));
    return l;
}

TComboBox* MakeCombo(TComponent* owner, const std::string& name, int x, int y, int w) {
    auto* c = NewControl<TComboBox>(owner, static_cast<TWinControl*>(owner), name, x, y, w, 24);
    // A drop-down list takes no typed text, so the combo's caption is one of its items.
    // ExtensionChanged and GetOptions count on this when they read the extension from CBExtension.
    c->SetStyle(csDropDownList);
    return c;
}

// N is deduced from the array, so the lists of four, six and seven items share this one function.
template <std::size_t N>
void AddItems(TComboBox* combo, const std::array<const char*, N>& items) {
    for (const char* item : items) combo->Items().Add(item);
}

controls::TxpButton* MakeButton(TComponent* owner, const char* name, const char* caption, int x, int y, int w,
                                const char* hint) {
    auto* b = NewControl<controls::TxpButton>(owner, static_cast<TWinControl*>(owner), name, x, y, w, 30);
    b->SetCaption(caption);
    // An empty hint means none; the pointer itself must not be null.
    if (*hint) {
        b->SetHint(hint);
        b->SetShowHint(true);
    }
    return b;
}

}  // namespace

// Creates the controls and connects their events first, then sets the starting items and runs the
// handlers, which touch controls from several of the steps. A handler may therefore run only after
// all the controls it uses exist.
TFZarnellBatch::TFZarnellBatch(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellBatch");
    SetCaption("Batch Operation Options");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(620);
    SetClientHeight(470);
    // Lets the form see Escape before the focused control does.
    SetKeyPreview(true);
    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key != VK_ESCAPE) return;
        // Zero marks the key as handled, so the focused control doesn't act on it as well.
        key = 0;
        SetModalResult(mrCancel);
    };

    Memo1 = NewControl<TMemo>(this, this, "Memo1", 10, 10, 600, 104);
    Memo1->SetReadOnly(true);
    Memo1->SetWordWrap(true);
    Memo1->SetColor(clInfoBk);
    Memo1->SetText(kMemoText);
    core::MemoBarsToLineBreaks(Memo1);

    // STEP 1: the adjustments in their order.
    MakeLabel(this, "LStep1", "STEP 1:", 10, 124, 80, true);
    for (int i = 0; i < 6; ++i) {
        const int y = 148 + i * 30;
        LOrder[i] =
            MakeLabel(this, ("LOrder" + std::to_string(i + 1)).c_str(), kOrderLabels[i], 10, y + 3, 110);
        CBOrder[i] = MakeCombo(this, "CBOrder" + std::to_string(i + 1), 122, y, 200);
        CBOrder[i]->SetHint("Select the adjustment you want to make.");
        CBOrder[i]->SetShowHint(true);
        // The index is captured by value, so each combo reports its own position after the loop
        // has ended.
        CBOrder[i]->OnChange = [this, i](TObject*) { StepComboChanged(i); };
    }
    CBFormatConversion = NewControl<TCheckBox>(this, this, "CBFormatConversion", 10, 332, 312, 22);
    CBFormatConversion->SetCaption("Only Image Format Conversion");
    CBFormatConversion->OnClick = [this](TObject*) { FormatConversionClicked(); };

    // STEP 2: the output format and its quality.
    MakeLabel(this, "LStep2", "STEP 2:", 340, 124, 80, true);
    CBExtension = MakeCombo(this, "CBExtension", 340, 148, 90);
    AddItems(CBExtension, kBatchExtensions);
    CBExtension->SetHint("Select saved file format");
    CBExtension->SetShowHint(true);
    CBExtension->OnChange = [this](TObject*) { ExtensionChanged(); };
    CBKeepExif = NewControl<TCheckBox>(this, this, "CBKeepExif", 440, 150, 170, 22);
    CBKeepExif->SetCaption("Keep EXIF Camera Info");
    CBKeepExif->SetChecked(true);
    CBJPG = MakeCombo(this, "CBJPG", 340, 180, 270);
    AddItems(CBJPG, kBatchJpegQualityItems);
    CBJPG->OnChange = [this](TObject*) { JpegQualityChanged(); };
    // Takes the same place as CBJPG; ExtensionChanged shows at most one of the two.
    CBGIF = MakeCombo(this, "CBGIF", 340, 180, 270);
    AddItems(CBGIF, kBatchGifQualityItems);
    LJPG = MakeLabel(this, "LJPG", "Quality:", 340, 213, 60);
    SEJPG = NewControl<TSpinEdit>(this, this, "SEJPG", 404, 210, 64, 24);
    // The same limits that CustomJpegQualityFromText clamps to, so a value set within them is
    // handed out unchanged.
    SEJPG->SetMinValue(kBatchCustomJpegMin);
    SEJPG->SetMaxValue(kBatchCustomJpegMax);
    SEJPG->SetValue(kBatchCustomJpegDefault);

    // STEP 3: the destination.
    RGFolder = NewControl<controls::TxpRadioGroup>(this, this, "RGFolder", 340, 244, 270, 56);
    RGFolder->SetCaption("Select destination Folder");
    RGFolder->SetColumns(2);
    RGFolder->Items().Add("Source Folder");
    RGFolder->Items().Add("Browse for Folder");
    RGFolder->OnClick = [this](TObject*) { DestinationClicked(); };
    EPath = NewControl<TEdit>(this, this, "EPath", 340, 306, 186, 24);
    EPath->SetReadOnly(true);
    EPath->SetHint("Location to save the newly adjusted images");
    EPath->SetShowHint(true);
    BBrowse = MakeButton(this, "BBrowse", "&Browse", 532, 303, 78, "");
    BBrowse->OnClick = [this](TObject*) { BrowseClicked(); };

    // STEP 4: the text appended to the names.
    MakeLabel(this, "LStep4", "STEP 4:", 10, 368, 60, true);
    EAppend = NewControl<TEdit>(this, this, "EAppend", 74, 365, 160, 24);
    EAppend->SetText(kDefaultAppendText);
    MakeLabel(this, "LAppend", "Text appended to the filenames created by the batch process.", 244, 368, 366);

    BContinue = MakeButton(this, "BContinue", "Continue", 340, 424, 110, "");
    BContinue->SetDefault(true);
    // Unlike Cancel, this button gets no modal result of its own: ContinueClicked sets mrOk only
    // after the append text and the continue event have passed.
    BContinue->OnClick = [this](TObject*) { ContinueClicked(); };
    BCancel = MakeButton(this, "BCancel", "Cancel", 460, 424, 110, "");
    BCancel->SetModalResult(mrCancel);
    SBHelp3 = MakeButton(this, "SBHelp3", "?", 580, 424, 30, "Help tips");
    SBHelp3->OnClick = [](TObject*) { controls::ShowHelpTip(false, "batch"); };

    OnCloseQuery = [this](TObject*, bool& canClose) { CloseCheck(canClose); };

    RGFolder->SetItemIndex(0);
    CBExtension->SetItemIndex(0);
    // Runs before CBJPG has its starting item, so JpegQualityChanged is called again below once
    // that item is set.
    ExtensionChanged();
    for (TComboBox* combo : CBOrder) {
        AddItems(combo, kBatchStepItems);
        combo->SetItemIndex(0);
        core::FitComboDropDownWidth(combo);
    }
    // Item 2 is quality 92, the same as the default in TBatchOptions, and GIF item 0 is quality 1.
    CBJPG->SetItemIndex(2);
    CBGIF->SetItemIndex(0);
    JpegQualityChanged();
    DestinationClicked();
}

// Both folder members start with the source folder, so choosing "Browse for Folder" shows that
// path until another one is picked. The radio group isn't touched here. Without this call the path
// is empty, no files are handed out and Continue asks nobody.
void TFZarnellBatch::Setup(const std::string& folder, const std::vector<std::string>& files,
                           TBatchContinueEvent onContinue) {
    EPath->SetText(folder);
    sourceFolder_ = folder;
    browseFolder_ = folder;
    files_ = files;
    onContinue_ = std::move(onContinue);
}

// Reads all six combos into an array, lets ExcludeRepeatedStep clear the repeats there and writes
// the result back. With items 1, 0, 1, 0, 0, 0 and index 2, only combo 0 is set, to NONE.
void TFZarnellBatch::StepComboChanged(int index) {
    std::array<int, 6> items{};
    for (int i = 0; i < 6; ++i) items[i] = CBOrder[i]->ItemIndex();
    ExcludeRepeatedStep(items, index);
    // Only combos whose item differs are written, so the combo the user has just changed is left
    // alone.
    for (int i = 0; i < 6; ++i)
        if (CBOrder[i]->ItemIndex() != items[i]) CBOrder[i]->SetItemIndex(items[i]);
}

// Ticking the box sets every step to NONE, and the earlier choices aren't kept: unticking only
// enables the combos again.
void TFZarnellBatch::FormatConversionClicked() {
    const bool only = CBFormatConversion->Checked();
    for (int i = 0; i < 6; ++i) {
        CBOrder[i]->SetEnabled(!only);
        LOrder[i]->SetEnabled(!only);
        if (only) CBOrder[i]->SetItemIndex(0);
    }
}

void TFZarnellBatch::ExtensionChanged() {
    // The caption is the chosen item's text, such as ".PNG", and must match the strings
    // BatchFormatControls compares with.
    const TBatchFormatControls f = BatchFormatControls(CBExtension->Caption());
    CBKeepExif->SetEnabled(f.keepExifEnabled);
    CBJPG->SetEnabled(f.jpegEnabled);
    CBJPG->SetVisible(f.jpegVisible);
    LJPG->SetVisible(f.jpegVisible);
    SEJPG->SetVisible(f.jpegVisible);
    CBGIF->SetVisible(f.gifVisible);
    JpegQualityChanged();
}

// Changes only the enabled state; whether the two controls are visible is decided in
// ExtensionChanged. With ".JPG" and a fixed quality they are thus shown but disabled.
void TFZarnellBatch::JpegQualityChanged() {
    const bool custom = CustomJpegQualityEnabled(CBJPG->ItemIndex());
    LJPG->SetEnabled(custom);
    SEJPG->SetEnabled(custom);
}

// GetOptions takes the destination from EPath, so the text set here is the folder handed out and
// not just a display. Going back to the source folder keeps browseFolder_, and the browsed path
// returns when that choice is made again.
void TFZarnellBatch::DestinationClicked() {
    const bool browse = RGFolder->ItemIndex() == 1;
    BBrowse->SetEnabled(browse);
    EPath->SetColor(browse ? clWindow : clBtnFace);
    EPath->SetText(browse ? browseFolder_ : sourceFolder_);
    // The handler can run while the window isn't shown, when the edit can't take the focus;
    // CanFocus guards against that.
    if (browse && EPath->CanFocus()) EPath->SetFocus();
}

void TFZarnellBatch::BrowseClicked() {
    std::string folder = os::HomeFolder();
    // The form is disabled while the folder dialog is open and must be enabled again before the
    // early return below, or a cancelled dialog would leave it dead.
    SetEnabled(false);
    const bool chosen = core::BrowseForFolder("Select folder...", "/", folder);
    SetEnabled(true);
    if (!chosen || folder.empty()) return;
    EPath->SetText(folder);
    // Remembered so that DestinationClicked can show this folder again after a switch to the
    // source folder.
    browseFolder_ = folder;
}

// Checks the append text, then asks the continue event, then sets mrOk. The question about missing
// steps comes later, in CloseCheck, when the window is about to close with that result.
void TFZarnellBatch::ContinueClicked() {
    if (!IsValidAppendText(EAppend->Text())) {
        if (core::AskMessageDlg(kStep4Message, core::mtInformation, core::mbYes | core::mbNo) == mrYes)
            EAppend->SetText(kDefaultAppendText);
        // Returns after "Yes" too: the default text is put in, but the user has to press Continue
        // again.
        return;
    }
    // Starts as true, so the window closes when no event is set or the event leaves the value
    // alone.
    bool goOn = true;
    // The callback captures this window and may be used only while the window exists.
    if (onContinue_) onContinue_(goOn, [this](TBatchOptions& options) { GetOptions(options); });
    if (goOn) SetModalResult(mrOk);
}

// Questions only a close with mrOk, so Cancel and Escape pass straight through. The options are
// read afresh, and a chosen step or a ticked format conversion lets the close go on.
void TFZarnellBatch::CloseCheck(bool& canClose) {
    // The question's own message loop may run the close check again; the open question decides.
    if (asking_) {
        canClose = false;
        return;
    }
    if (ModalResult() != mrOk) return;
    TBatchOptions o;
    GetOptions(o);
    if (!NoBatchFunctionsChosen(o.Steps, CBFormatConversion->Checked())) return;
    asking_ = true;
    const int answer = core::ShowMultiAsk(
        "No BATCH functions?", "You have not selected any BATCH operations.",
        "It appears that you have selected NONE for all the batch operations. This mean that no image "
        "adjustments will be made. You should consider selecting at least one BATCH operation.",
        core::mtConfirmation, 2, "Select BATCH Operation(s)", "Exit");
    asking_ = false;
    // The first button keeps the window open. The result must be cleared along with canClose, or
    // mrOk would still be set on a window that stays open.
    if (answer == 1) {
        canClose = false;
        SetModalResult(mrNone);
        return;
    }
    // The close goes ahead, but as Cancel, so AskBatchOptions returns false and no batch is
    // reported as accepted.
    SetModalResult(mrCancel);
}

// `quality` is read as well as written: its value on entry is what ".BMP" and ".PNG" hand back, so
// the caller must set it first.
void TFZarnellBatch::GetOptions(TBatchStep& step1, TBatchStep& step2, TBatchStep& step3, TBatchStep& step4,
                                TBatchStep& step5, TBatchStep& step6, std::string& folder,
                                std::string& extension, bool& keepExif, int& quality, std::string& appendText,
                                std::vector<std::string>& files) const {
    // The table of pointers lets one loop fill six separate reference parameters.
    TBatchStep* steps[] = {&step1, &step2, &step3, &step4, &step5, &step6};
    for (int i = 0; i < 6; ++i) *steps[i] = BatchStepFromComboItem(CBOrder[i]->ItemIndex());
    folder = BatchDestinationFolder(EPath->Text());
    extension = CBExtension->Caption();
    // The tick stays when the format changes, so the enabled state is needed too: a box ticked
    // under ".JPG" gives false after a switch to ".BMP".
    keepExif = CBKeepExif->Checked() && CBKeepExif->Enabled();
    // Uses the extension assigned above, so that line must come first.
    quality = BatchQuality(extension, CBJPG->ItemIndex(), CustomJpegQualityFromText(SEJPG->Text()),
                           CBGIF->ItemIndex(), quality);
    appendText = EAppend->Text();
    files = files_;
}

void TFZarnellBatch::GetOptions(TBatchOptions& o) const {
    auto& s = o.Steps;
    GetOptions(s[0], s[1], s[2], s[3], s[4], s[5], o.Folder, o.Extension, o.KeepExif, o.Quality, o.AppendText,
               o.Files);
}

// Returns false with the options untouched when CreateToolWindowOnce refuses or the window ends
// without OK. Otherwise the window runs modally, and its choices are copied out before the form is
// deleted on return.
bool AskBatchOptions(const std::string& folder, const std::vector<std::string>& files,
                     const std::function<bool(const TBatchOptions& options)>& mayContinue,
                     TBatchOptions& options) {
    static TFZarnellBatch* open = nullptr;
    if (!core::CreateToolWindowOnce("TFZarnellBatch", open)) return false;
    std::unique_ptr<TFZarnellBatch> form(open);
    // A copy of the caller's options. Each continue event starts from it, so `mayContinue` sees
    // the caller's Quality for ".BMP" and ".PNG".
    const TBatchOptions start = options;
    // Capturing by reference works because both objects outlive the ShowModal call in which the
    // event runs.
    form->Setup(folder, files, [&mayContinue, &start](bool& goOn, const TBatchGetOptions& getOptions) {
        // With no `mayContinue`, goOn keeps its true and the window may close.
        if (!mayContinue) return;
        TBatchOptions now = start;
        getOptions(now);
        goOn = mayContinue(now);
    });
    const bool ok = form->ShowModal() == mrOk;
    if (ok) form->GetOptions(options);
    return ok;
}

}  // namespace filetools
