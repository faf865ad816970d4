// assoc_window.cpp — the "Setup File Types" window, the default-viewer question and the
// uninstall's clean-up.
#include "filetools/assoc_ui/assoc_window.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>

#include "controls/help/help_tips_window.h"
#include "controls/xp/xp_button.h"
#include "core/base/program_globals.h"
#include "core/base/windows_version.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "platform/os/path_tools.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/graphics/icon.h"

namespace filetools {

namespace {

// Builds a two-panel window over one TFileAssociations object, and adds the start-up question and
// the uninstall and query functions that reuse the same window without showing it. The constructor
// fills the type list from a mask, reads who owns each type and copies that into the check list.
// From then on the check marks are what the user or a quick function edits, and they go back into
// the entries just before applying. List rows and association entries share one index, so neither
// may be sorted or filtered alone. The version class decides how many functions are offered and
// whether a type can be given back.
constexpr int kClientHeight = 360;

// Compared with a lower-cased extension, so each item must be in lower case and start with the
// dot. The quick functions tick by this list and the default-viewer test checks it, so a type
// added here also becomes a condition for being the default viewer.
constexpr const char* kCommonTypes[] = {".bmp", ".gif", ".jpg", ".jpeg", ".jpe", ".jfif"};

// The position is the function number used by ChooseFunction, ContinueClick and kTips, so the
// order must stay the same in all of them. The Vista entry has to remain last, because
// FunctionCount drops it by counting 3 instead of 4.
constexpr const char* kFunctions[] = {
    "Quick Association for (*.bmp, *.gif, *.jpg)",
    "Quick Restore Association for (*.bmp, *.gif, *.jpg)",
    "Custom Setup",
    "Open Vista's Default Programs window",
};

// One tip for each item of kFunctions, in the same order, since ChooseFunction indexes both with
// the same number.
constexpr const char* kTips[] = {
    "This function allows you to quickly & easily setup the file association for *.bmp, *.gif, *.jpg, *.jpe, "
    "*.jpeg, *.jfif so that K7 - Tolvaro will be loaded when you dbl-click on any of these file types in "
    "your "
    "file manager window.",
    "This function allows you to quickly & easily UN-DO the file association for *.bmp, *.gif, *.jpg, *.jpe, "
    "*.jpeg, *.jfif so that the previous association is restored.",
    "This function allows you to select which file type associations you want to make so that K7 - Tolvaro "
    "will be loaded when you dbl-click on any of the file types in your file manager window.",
    "Using the standard VISTA Default Programs screen, you can select which file type associations you want "
    "to make so that K7 - Tolvaro will be loaded when you dbl-click on any of the file types in your file "
    "manager window.",
};

// BuildAdvanced turns each bar into a line break, so these two bars give the memo three lines. A
// bar cannot be used as ordinary text here.
constexpr const char* kInstructions =
    "1. CHECK the file types that you want to load $VexorView$ when you dbl-click them.|"
    "2. UN-CHECK the file types that you want to give back to the program that loaded them before.|"
    "3. Click APPLY to make your changes, or CANCEL to leave the file types as they are.";

// The size is set again after auto-size is off, so the label ends up with the size asked for,
// whatever it measured before, and the text wraps inside it.
TLabel* WrappedLabel(TComponent* owner, TWinControl* parent, const char* name, int x, int y, int w, int h) {
    auto* label = NewControl<TLabel>(owner, parent, name, x, y, w, h);
    label->SetAutoSize(false);
    label->SetWordWrap(true);
    label->SetWidth(w);
    label->SetHeight(h);
    return label;
}

controls::TxpButton* Button(TComponent* owner, TWinControl* parent, const char* name, const char* caption,
                            int x, int y, int w) {
    auto* b = NewControl<controls::TxpButton>(owner, parent, name, x, y, w, 28);
    b->SetCaption(caption);
    return b;
}

// Lower-cases the extension first, because masks may be in upper case: ".JPG" becomes ".jpg" and
// matches, while ".PNG" does not.
bool IsCommonType(const std::string& extension) {
    const std::string lower = os::AsciiLower(extension);
    return std::any_of(std::begin(kCommonTypes), std::end(kCommonTypes),
                       [&lower](const char* t) { return lower == t; });
}

}  // namespace

// Reads the environment at each call, so a window built later follows folders or a version class
// that have changed since.
TFileAssociations::Setup DefaultAssociationSetup() {
    return {TXdgPlaces::FromEnvironment(), TApplication::Instance().ExeName(),
            core::GetWindowsVersionClass()};
}

// Leaves the window fully usable without showing it, which the default-viewer check and the
// uninstall rely on. The setup goes into assoc_ before the panels are built, because BuildMain
// already asks it for the version class to size the function box.
TFZarnellAssoc::TFZarnellAssoc(TComponent* AOwner, TFileAssociations::Setup setup,
                               const std::string& supportedMask)
    : TSnapForm(AOwner), assoc_(std::move(setup)) {
    SetName("FZarnellAssoc");
    SetCaption("Setup File Types");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    SetClientWidth(560);
    SetClientHeight(kClientHeight);
    BuildMain();
    BuildAdvanced();
    // Needs both panels built, as it works on the captions of controls that exist by now. The memo
    // text has its marker replaced in BuildAdvanced instead.
    ReplaceTextInControls("$VexorView$", "Tolvaro", this);

    // The order matters: the entries must exist before their owners are read, and FillList then
    // copies both the names and the marks into the list.
    assoc_.FillTypeList(supportedMask.empty() ? core::SupportedImageExtensions : supportedMask);
    assoc_.ReadAssociations();
    FillList();

    // Each showing starts at the first function, whatever was chosen before.
    OnShow = [this](TObject*) { ChooseFunction(0); };
    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key == VK_ESCAPE) {
            // Clearing the key marks it as handled, so nothing else acts on the same Escape. With
            // key preview on, the form sees it before the focused control does.
            key = 0;
            Close();
        }
    };
    // With the type names gone, CheckClicked no longer spreads a tick to other rows on the classes
    // before Vista; the entries themselves stay.
    OnClose = [this](TObject*, TCloseAction&) { assoc_.TypeNames.clear(); };
    ChooseFunction(0);
}

TFZarnellAssoc::~TFZarnellAssoc() = default;

// Lays the main panel out from the number of functions: the box grows by 24 pixels for each, and
// the tip takes what is left above the buttons.
void TFZarnellAssoc::BuildMain() {
    PMain = NewControl<TPanel>(this, this, "PMain", 0, 0, 560, kClientHeight);
    PMain->SetCaption("");
    PMain->SetBevelOuter(bvNone);
    Label3 = NewControl<TLabel>(this, PMain, "Label3", 16, 12, 400, 24);
    Label3->SetCaption("File Association Setup");
    Label3->Font().SetSize(14);
    Label3->Font().SetStyle(fsBold);
    Label2 = WrappedLabel(this, PMain, "Label2", 16, 44, 528, 36);
    Label2->SetCaption(
        "You can select to have $vexorview$ load selected file types when you dbl-click them from the file "
        "manager window.");

    RGWhatType = NewControl<TPanel>(this, PMain, "RGWhatType", 16, 88, 528, 38 + 24 * FunctionCount());
    RGWhatType->SetCaption("");
    RGWhatType->SetBevelOuter(bvLowered);
    RGWhatTypeCaption = NewControl<TLabel>(this, RGWhatType, "RGWhatTypeCaption", 10, 6, 500, 18);
    RGWhatTypeCaption->SetCaption("Select file association function to perform");
    RGWhatTypeCaption->Font().SetStyle(fsBold);
    // All four buttons are made on every version class, so RGWhatTypeItems holds no null pointer;
    // the fourth is merely hidden where it does not apply.
    for (int i = 0; i < 4; ++i) {
        auto* item = NewControl<TRadioButton>(this, RGWhatType, "RGWhatTypeItem" + std::to_string(i + 1), 18,
                                              30 + 24 * i, 496, 20);
        item->SetCaption(kFunctions[i]);
        // The check lets just the button that is now ticked choose its function. ChooseFunction
        // depends on this handler, as it ticks a button and lets the click call it again.
        item->OnClick = [this, i](TObject*) {
            if (RGWhatTypeItems[i]->Checked()) ChooseFunction(i);
        };
        RGWhatTypeItems[i] = item;
    }
    // The system's own default-programs window is a function of the Vista class only.
    RGWhatTypeItems[3]->SetVisible(assoc_.IsVistaClass());

    // With four functions the box is 134 high, so the tip starts at 88 + 134 + 14 = 236 and is 316
    // - 236 - 12 = 68 high. With three the box is 110 high, and the tip starts at 212 with a
    // height of 92.
    const int tipTop = RGWhatType->Top() + RGWhatType->Height() + 14;
    const int buttonTop = kClientHeight - 44;
    STTip = WrappedLabel(this, PMain, "STTip", 16, tipTop, 528, buttonTop - tipTop - 12);
    STTip->SetShowAccelChar(false);
    STTip->Font().SetColor(clNavy);

    BContinue = Button(this, PMain, "BContinue", "Continue", 16, buttonTop, 120);
    BContinue->SetDefault(true);
    BCancel = Button(this, PMain, "BCancel", "Cancel", 146, buttonTop, 100);
    BCancel->SetCancel(true);
    SBHelp = Button(this, PMain, "SBHelp", "Help", 444, buttonTop, 100);
    BContinue->OnClick = [this](TObject*) { ContinueClick(); };
    BCancel->OnClick = [this](TObject*) { Close(); };
    SBHelp->OnClick = [](TObject*) { controls::ShowHelpTip(false, "fileassociations"); };
}

// Covers the same area as PMain and starts hidden; the two panels are swapped by visibility when
// the custom setup opens.
void TFZarnellAssoc::BuildAdvanced() {
    PAdvanced = NewControl<TPanel>(this, this, "PAdvanced", 0, 0, 560, kClientHeight);
    PAdvanced->SetCaption("");
    PAdvanced->SetBevelOuter(bvNone);
    PAdvanced->SetVisible(false);
    Label1 = WrappedLabel(this, PAdvanced, "Label1", 16, 12, 528, 20);
    Label1->SetCaption("Types that load $VexorView$ by Dbl-Clicking in File Manager/Explorer");
    Label1->Font().SetStyle(fsBold);
    CheckListBox1 =
        NewControl<core::TCheckListBoxFix>(this, PAdvanced, "CheckListBox1", 16, 40, 200, kClientHeight - 56);
    CheckListBox1->OnClickCheck = [this](TObject*, int index) { CheckClicked(index); };
    Memo1 = NewControl<TMemo>(this, PAdvanced, "Memo1", 232, 40, 312, 130);
    Memo1->SetReadOnly(true);
    Memo1->SetWordWrap(true);
    std::string instructions = kInstructions;
    std::replace(instructions.begin(), instructions.end(), '|', '\n');
    Memo1->SetCaption(core::ReplacePlaceholder(instructions, "$VexorView$", "Tolvaro"));
    Button1 = Button(this, PAdvanced, "Button1", "Apply", 232, 184, 100);
    Button2 = Button(this, PAdvanced, "Button2", "Cancel", 342, 184, 100);
    // The marks are applied before the modal result is set, so a failure message appears while the
    // window is still open.
    Button1->OnClick = [this](TObject*) {
        ApplyAndNotify();
        applied_ = true;
        SetModalResult(mrOk);
    };
    Button2->OnClick = [this](TObject*) {
        applied_ = false;
        SetModalResult(mrCancel);
    };
}

// Adds the rows in entry order, which keeps row i and Entries[i] the same type. The marks can be
// set only once the rows exist.
void TFZarnellAssoc::FillList() {
    CheckListBox1->Items().Clear();
    for (const TAssocEntry& e : assoc_.Entries) CheckListBox1->Items().Add(e.extension);
    ModelToMarks();
}

void TFZarnellAssoc::MarksToModel() {
    for (std::size_t i = 0; i < assoc_.Entries.size(); ++i)
        assoc_.Entries[i].checked = CheckListBox1->Checked(static_cast<int>(i));
}

void TFZarnellAssoc::ModelToMarks() {
    for (std::size_t i = 0; i < assoc_.Entries.size(); ++i)
        CheckListBox1->SetChecked(static_cast<int>(i), assoc_.Entries[i].checked);
}

int TFZarnellAssoc::FunctionCount() const {
    return assoc_.IsVistaClass() ? 4 : 3;
}

// Looks just at the functions offered on this version class, and falls back to the first when no
// button is ticked yet.
int TFZarnellAssoc::ChosenFunction() const {
    for (int i = 0; i < FunctionCount(); ++i)
        if (RGWhatTypeItems[i]->Checked()) return i;
    return 0;
}

// Works in two passes. If the button is not ticked, it ticks it and returns, and the click handler
// calls again with the button ticked, which shows the tip once. Out-of-range numbers are clamped:
// 3 becomes 2 where there are three functions.
void TFZarnellAssoc::ChooseFunction(int item) {
    item = std::clamp(item, 0, FunctionCount() - 1);
    if (!RGWhatTypeItems[item]->Checked()) {
        RGWhatTypeItems[item]->SetChecked(true);  // its click comes back here
        return;
    }
    STTip->SetCaption(kTips[item]);
    if (item == 1 && assoc_.IsVistaClass()) {
        core::ShowMultiAsk("Option not available...",
                           "This option is not available for Windows Vista systems.", "", core::mtWarning, 1,
                           "-&Ok");
        // Moves the choice off the refused item, so that Continue cannot run the quick restore on
        // this class. The nested call ends there, as item 3 asks nothing.
        ChooseFunction(3);
    }
}

// The quick functions end the window with mrOk, while the other two keep it open and swap the
// panels, leaving the result to Apply or Cancel.
void TFZarnellAssoc::ContinueClick() {
    switch (ChosenFunction()) {
        case 0:
            QuickAssociate();
            SetModalResult(mrOk);
            break;
        case 1:
            QuickRestore();
            SetModalResult(mrOk);
            break;
        case 2:
            PMain->SetVisible(false);
            PAdvanced->SetVisible(true);
            break;
        default:
            ShowNoDefaultProgramsWindow();
            break;
    }
}

void TFZarnellAssoc::ShowNoDefaultProgramsWindow() {
    // The desktop keeps no default-programs window of its own for a program to open: the custom
    // setup is where the types are chosen.
    core::ShowMultiAsk("Option not available...", "This system has no Default Programs window.",
                       "You can choose the file types that K7 - Tolvaro loads when you dbl-click them in the "
                       "Custom Setup, which opens now.",
                       core::mtInformation, 1, "-&Ok");
    PMain->SetVisible(false);
    PAdvanced->SetVisible(true);
}

// Expects the row to be in its new state already, and then corrects or extends it. On the Vista
// class a type that was ours when read is ticked again. Elsewhere the new state is copied to every
// row with the same type name, so clicking ".JPEG" also changes ".JPG" when both carry one name.
void TFZarnellAssoc::CheckClicked(int index) {
    if (index < 0 || index >= static_cast<int>(assoc_.Entries.size())) return;
    const bool checked = CheckListBox1->Checked(index);
    if (assoc_.IsVistaClass()) {
        // What the system reported as ours cannot be given back from here.
        if (assoc_.Entries[static_cast<std::size_t>(index)].defaultAlready && !checked)
            CheckListBox1->SetChecked(index, true);
        return;
    }
    // TypeNames runs parallel to the entries but is emptied on close, so it needs its own bounds
    // check.
    if (static_cast<std::size_t>(index) >= assoc_.TypeNames.size()) return;
    const std::string type = os::AsciiUpper(assoc_.TypeNames[static_cast<std::size_t>(index)]);
    for (std::size_t j = 0; j < assoc_.TypeNames.size(); ++j)
        if (os::AsciiUpper(assoc_.TypeNames[j]) == type)
            CheckListBox1->SetChecked(static_cast<int>(j), checked);
}

// On the Vista class CheckClicked is left out, since it would tick again the types that were
// already ours. Elsewhere a row outside the six changes too if it shares a type name with one of
// them.
void TFZarnellAssoc::SetCommonTypes(bool ticked) {
    for (std::size_t i = 0; i < assoc_.Entries.size(); ++i)
        if (IsCommonType(assoc_.Entries[i].extension)) {
            CheckListBox1->SetChecked(static_cast<int>(i), ticked);
            // Types shared with other entries go with them, as a click does.
            if (!assoc_.IsVistaClass()) CheckClicked(static_cast<int>(i));
        }
}

// Reads the list marks, not the entries. A common type missing from the list counts as not ours,
// so a mask without ".gif" gives false even if the other five are ticked.
bool TFZarnellAssoc::CommonTypesTicked() const {
    for (const char* type : kCommonTypes) {
        bool found = false;
        for (std::size_t i = 0; i < assoc_.Entries.size(); ++i)
            if (os::AsciiLower(assoc_.Entries[i].extension) == type) {
                found = true;
                if (!CheckListBox1->Checked(static_cast<int>(i))) return false;
            }
        if (!found) return false;
    }
    return true;
}

// The marks must reach the entries first, because the apply works from them. The notification is
// sent after a failure as well.
void TFZarnellAssoc::ApplyAndNotify() {
    MarksToModel();
    const TAssocFailure failure = assoc_.ApplyAssociations();
    if (failure.failed && !assoc_.Quiet) {
        const TAssocFailureMessage m = AssociationFailureMessage(failure);
        core::ShowMultiAsk(m.caption, m.shortText, m.longText, core::mtError, 1, "-&Ok");
    }
    assoc_.NotifyAssociationsChanged();
}

void TFZarnellAssoc::QuickAssociate() {
    SetCommonTypes(true);
    ApplyAndNotify();
    applied_ = true;
}

// Leaves applied_ alone, so GetApplied stays false after a restore even though the window closes
// with mrOk.
void TFZarnellAssoc::QuickRestore() {
    SetCommonTypes(false);
    ApplyAndNotify();
}

// Quiet has to be set before applying, or a failure would open a message during the uninstall.
// Unlike the quick restore, this unticks every row and not just the common types.
void TFZarnellAssoc::ClearAllAssociations() {
    if (assoc_.IsVistaClass()) return;
    assoc_.Quiet = true;
    for (int i = 0; i < CheckListBox1->Items().Count(); ++i) CheckListBox1->SetChecked(i, false);
    ApplyAndNotify();
}

// ---------------------------------------------------------------------------

TFZarnellAssoc2::TFZarnellAssoc2(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellAssoc2");
    SetCaption("K7 - Tolvaro");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(470);
    SetClientHeight(160);
    Image1 = NewControl<TImage>(this, this, "Image1", 16, 16, 32, 32);
    Image1->Picture().Icon().SetImage(
        QApplication::style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32).toImage());
    Label1 = WrappedLabel(this, this, "Label1", 64, 16, 390, 66);
    Label1->SetCaption(
        "K7 - Tolvaro is not currently your default viewer for the common image formats.  - [ *.gif, *.bmp, "
        "*.jpg ]\r\rWould you like to make it your default viewer for those types?");
    CheckBox1 = NewControl<TCheckBox>(this, this, "CheckBox1", 64, 88, 390, 20);
    CheckBox1->SetCaption("Always perform this check when starting $qx");
    CheckBox1->SetChecked(true);
    // The buttons carry their own modal results, so no click handlers are needed. "Yes" gives
    // mrOk, which is the value AskToBecomeDefaultViewer compares with, and Escape counts as "No".
    Button1 = Button(this, this, "Button1", "&Yes", 250, 120, 96);
    Button1->SetDefault(true);
    Button1->SetModalResult(mrOk);
    Button2 = Button(this, this, "Button2", "&No", 356, 120, 96);
    Button2->SetCancel(true);
    Button2->SetModalResult(mrCancel);
    ReplaceTextInControls("$qx", "Tolvaro", this);
}

// ---------------------------------------------------------------------------

bool IsDefaultViewer() {
    // Building the window is enough, as its constructor reads the current owners into the marks.
    const TFZarnellAssoc window(nullptr);
    return window.CommonTypesTicked();
}

// The out value is cleared first, so it is defined after "No" as well. The box is read after
// either answer, which lets the user decline and also stop the question from coming back.
bool AskToBecomeDefaultViewer(bool& madeDefault) {
    madeDefault = false;
    TFZarnellAssoc2 question(nullptr);
    if (question.ShowModal() == mrOk) {
        madeDefault = true;
        TFZarnellAssoc window(nullptr);
        window.QuickAssociate();
    }
    return question.CheckBox1->Checked();
}

void RemoveFileAssociations() {
    try {
        TFZarnellAssoc window(nullptr);
        window.ClearAllAssociations();
        if (!window.Associations().IsVistaClass()) {
            // The types are given back before the desktop entry is removed, so they do not point
            // at a missing entry meanwhile. The second notification is for this removal, which
            // came after the one sent by the clearing.
            window.Associations().RemoveProgramEntry();
            window.Associations().NotifyAssociationsChanged();
        }
    } catch (...) {
        // The uninstall goes on whatever is left behind here.
    }
}

bool RunFileAssociationsWindow() {
    TFZarnellAssoc window(nullptr);
    window.ShowModal();
    // Tells an applied change from a closed window; the modal result would not do, since a quick
    // restore also ends with mrOk.
    return window.GetApplied();
}

}  // namespace filetools
