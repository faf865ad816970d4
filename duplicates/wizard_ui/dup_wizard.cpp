// dup_wizard.cpp — the wizard's pages, buttons and keys.
#include "duplicates/wizard_ui/dup_wizard.h"

#include "controls/help/help_tips_window.h"
#include "controls/xp/xp_button.h"
#include "controls/xp/xp_check_radio.h"
#include "controls/xp/xp_group_box.h"
#include "controls/xp/xp_panel.h"
#include "core/ui/question_dialog.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/stdctrls.h"

namespace duplicates {

namespace {

// Builds the wizard window in code and turns its clicks into moves of the page flow kept in flow_.
// Next, Prev and the two path buttons go through Step, which reads the options from the controls,
// lets the flow change them, writes them back and calls ShowPage. ShowPage brings up the matching
// panel and, once the flow reports an end, leaves it to Finish to set the modal result. Between
// steps the controls themselves hold the options, so there is no second copy to keep in line.
// BuildPages has to run before the handlers are wired and the defaults written, because both work
// through the pointers it fills in.
constexpr int kPageLeft = 170, kPageTop = 44, kPageWidth = 420, kPageHeight = 300;
// Page number by panel index, walked together with pages_, so both need the same length and order.
// After page 9 comes page 20: index 9 holds page 20 and index 10 holds page 21. A new page needs
// an entry here and a larger pages_ in the header.
constexpr std::array<int, 11> kPageNumbers = {1, 2, 3, 4, 5, 6, 7, 8, 9, 20, 21};

TLabel* PageText(TComponent* owner, TWinControl* parent, const std::string& name, int top, int height,
                 const std::string& text) {
    auto* label = NewControl<TLabel>(owner, parent, name, 8, top, kPageWidth - 16, height);
    // AutoSize goes off before the bounds are set again and the caption is assigned, so that the
    // label keeps its full box, 404 wide (420 - 16), and wraps the text inside it rather than
    // fitting itself to the text.
    label->SetAutoSize(false);
    label->SetBounds(8, top, kPageWidth - 16, height);
    label->SetWordWrap(true);
    label->SetCaption(text);
    label->SetTransparent(true);
    return label;
}

controls::TxpCheckBox* Box(TComponent* owner, TWinControl* parent, const std::string& name, int top,
                           const std::string& caption) {
    return NewOptionBox(owner, parent, name, top, kPageWidth - 16, caption);
}

controls::TxpButton* Button(TComponent* owner, TWinControl* parent, const std::string& name, int left,
                            int top, int width, const std::string& caption) {
    return NewOptionButton(owner, parent, name, left, top, width, caption);
}

}  // namespace

// Both callbacks narrow the int type to one byte, so a caller has to stay within 0 to 255; 256
// would arrive as 0.
TFinderPrompts DialogPrompts() {
    TFinderPrompts p;
    p.ShowMultiAsk = [](const std::string& caption, const std::string& shortText, const std::string& longText,
                        int type, const std::vector<std::string>& buttons) {
        return core::ShowMultiAsk({.caption = caption,
                                   .shortText = shortText,
                                   .longText = longText,
                                   .type = static_cast<std::uint8_t>(type),
                                   .buttons = buttons,
                                   .expandedOnly = false});
    };
    // Nothing is returned, as the box has only an OK button and so no choice to report.
    p.ShowMessage = [](const std::string& text, int type) {
        core::AskMessageDlg(text, static_cast<std::uint8_t>(type), core::mbOK);
    };
    return p;
}

TFZarnellDupWizard::TFZarnellDupWizard(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellDupWizard");
    SetCaption("Search Duplicates Wizard");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    // The form sees key presses before the focused control does, which lets the Esc handler below
    // work wherever the focus is.
    SetKeyPreview(true);
    SetClientWidth(600);
    SetClientHeight(400);
    PLeft = NewControl<controls::TxpPanel>(this, this, "PLeft", 0, 0, 160, 400);
    // A TColor is laid out as 0x00BBGGRR, so this is blue 0x80, green 0x40 and no red: a dark blue
    // behind the white side labels.
    PLeft->SetColor(TColor(0x00804000));
    int sideTop = 20;
    for (const char* line : {"K7 - Tolvaro", "Duplicate", "Images", "Wizard"}) {
        auto* side = NewControl<TLabel>(this, PLeft, std::string("LSide") + std::to_string(sideTop), 12,
                                        sideTop, 136, 22);
        side->SetTransparent(true);
        side->Font().SetColor(clWhite);
        side->Font().SetSize(12);
        side->Font().SetStyle(fsBold);
        side->SetCaption(line);
        // The gap after the first line is 40 and after the others 24, which puts the labels at 20,
        // 60, 84 and 108. The position is part of each label's name, so it also keeps the names
        // distinct (LSide20, LSide60 and so on).
        sideTop += sideTop == 20 ? 40 : 24;
    }
    LTitle = NewControl<TLabel>(this, this, "LTitle", kPageLeft, 10, kPageWidth, 24);
    LTitle->Font().SetSize(12);
    LTitle->Font().SetStyle(fsBold);
    LTitle->SetTransparent(true);
    BuildPages();
    BHelp = Button(this, this, "BHelp", kPageLeft, 360, 80, "&Help");
    BPrev = Button(this, this, "BPrev", 330, 360, 80, "&Prev");
    BNext = Button(this, this, "BNext", 418, 360, 80, "&Next");
    BCancel = Button(this, this, "BCancel", 510, 360, 80, "&Cancel");
    BHelp->OnClick = [](TObject*) { controls::ShowHelpTip(false, "dupswizard"); };
    BPrev->OnClick = [this](TObject*) { PrevClick(); };
    BNext->OnClick = [this](TObject*) { NextClick(); };
    BCancel->OnClick = [this](TObject*) { CancelClick(); };
    SBWizard->OnClick = [this](TObject*) { NoviceClick(); };
    SBAdvanced->OnClick = [this](TObject*) { AdvancedClick(); };
    SBExact->OnClick = [this](TObject*) { ExactClick(); };
    // Other keys pass through untouched. Setting the key to 0 marks Esc as handled, so that it is
    // not processed again after the wizard has been cancelled.
    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key != VK_ESCAPE) return;
        key = 0;
        CancelClick();
    };
    Controls.Form = this;
    // The radio groups need their items before Write can select one by index. The caption for "/"
    // stands only until SetOptions brings another.
    Controls.FillItems(CurrentDriveCaption("/"));
    Controls.WireHandlers();
    // Starts the controls at the defaults of TSearchOptions. The handlers are already wired here,
    // but Write keeps them from asking anything.
    Controls.Write(TSearchOptions{});
    ShowPage();
}

TFZarnellDupWizard::~TFZarnellDupWizard() = default;

// All the panels get the same bounds and lie on top of each other; ShowPage decides which one is
// seen. The option controls are stored straight into Controls, so each has to be created here
// before WireHandlers looks at its pointer.
void TFZarnellDupWizard::BuildPages() {
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        pages_[i] = NewControl<controls::TxpPanel>(this, this, "PPage" + std::to_string(kPageNumbers[i]),
                                                   kPageLeft, kPageTop, kPageWidth, kPageHeight);
        pages_[i]->SetBevelOuter(bvNone);
    }
    TWinControl* p = PageAt(1);
    PageText(this, p, "LWelcome", 8, 40,
             "Choose between Twinseek or Novice Users or Advanced Users to set your settings.");
    SBWizard = Button(this, p, "SBWizard", 8, 70, 200, "Novice Users");
    SBAdvanced = Button(this, p, "SBAdvanced", 8, 110, 200, "Advanced Users");
    SBExact = Button(this, p, "SBExact", 8, 150, 200, "Twinseek / Cleaner");

    PageText(
        this, PageAt(2), "LIntro", 8, 120,
        "This wizard leads you through the choices of a search for duplicate images: where to search, which "
        "folders to leave out, whether to compare only your tagged files, and how to compare the files.\r\r"
        "Click \"&Next\" to go on.");

    p = PageAt(3);
    Controls.RGWhere = NewControl<controls::TxpRadioGroup>(this, p, "RGWhere", 8, 4, 260, 190);
    Controls.RGWhere->SetCaption("Where to search");
    Controls.CBSubFolders = Box(this, p, "CBSubFolders", 200, "Search Sub-Folders too");
    // The folder edit and the drives list share one place, as do their buttons. That works because
    // ShowScopeControls shows at most one of the two pairs, depending on the scope.
    Controls.ESelected = NewControl<TEdit>(this, p, "ESelected", 8, 232, 300, 22);
    Controls.BSelected = Button(this, p, "BSelected", 316, 229, 96, "Custom Folder");
    Controls.CBDrivesList = NewControl<TComboBox>(this, p, "CBDrivesList", 8, 232, 300, 22);
    // Allows no typing: the entries come only from the drive picker or from the options written
    // in.
    Controls.CBDrivesList->SetStyle(csDropDownList);
    Controls.BDrivesList = Button(this, p, "BDrivesList", 316, 229, 96, "Specific Drives");

    p = PageAt(4);
    PageText(this, p, "LExclude", 8, 60,
             "You can leave folders out of the search (and search some of their sub-folders again) with the "
             "exclusion lists.");
    Controls.CBExclude = Box(this, p, "CBExclude", 72, "Use Exclusions");
    Controls.BExclude = Button(this, p, "BExclude", 8, 100, 140, "Exclusion List");

    p = PageAt(5);
    PageText(this, p, "LTagged", 8, 60,
             "Only the files tagged in the main window are compared against the other files when this is "
             "checked.");
    Controls.CBTagged = Box(this, p, "CBTagged", 72, "ONLY Compare against TAGGED Files");

    p = PageAt(6);
    Controls.RGHow = NewControl<controls::TxpRadioGroup>(this, p, "RGHow", 8, 4, kPageWidth - 16, 120);
    Controls.RGHow->SetCaption("How to search");
    PageText(this, p, "LHowNotes", 132, 160,
             "1. The two quick searches compare file names, dates and sizes only, and never open a file.\r"
             "2. \"Appearance\" finds pictures that look alike, even resized, darker or turned.\r"
             "3. \"EXACT copies\" finds files (pictures and movies) that hold the same bytes.");

    p = PageAt(7);
    Controls.RGCloseNess = NewControl<controls::TxpRadioGroup>(this, p, "RGCloseNess", 8, 4, 260, 100);
    Controls.RGCloseNess->SetCaption("How Close To Match");
    Controls.CBWrongTint = Box(this, p, "CBWrongTint", 116, "Allow Wrong Coloring");
    Controls.CBMatchBright = Box(this, p, "CBMatchBright", 142, "Allow Brightness differences");

    p = PageAt(8);
    Controls.CBSize = Box(this, p, "CBSize", 8, "Close Dimensions");
    Controls.CBOnlyRotated = Box(this, p, "CBOnlyRotated", 34, "Only Rotated Matches");

    PageText(this, PageAt(9), "LReady", 8, 80,
             "Congratulations, you have completed the wizard. You can continue and search your system for "
             "duplicate "
             "images.");

    p = PageAt(20);
    Controls.CBExactNames = Box(this, p, "CBExactNames", 8, "Filenames can be different");
    Controls.CBExactTimes = Box(this, p, "CBExactTimes", 34, "Time stamps can be different");
    Controls.CBExactMovies = Box(this, p, "CBExactMovies", 60, "Search movies as well");
    p = PageAt(21);
    Controls.CBExactExif = Box(this, p, "CBExactExif", 8, "JPG Images containing EXIF Information");
    Controls.CBExactLarge = Box(this, p, "CBExactLarge", 34, "Only search images larger than 640x480");
}

// Gives null for a number that is not in kPageNumbers: PageAt(20) returns pages_[9], PageAt(10)
// returns null. BuildPages uses the result as a parent without testing it, so it must ask only for
// listed pages.
controls::TxpPanel* TFZarnellDupWizard::PageAt(int page) const {
    for (std::size_t i = 0; i < kPageNumbers.size(); ++i)
        if (kPageNumbers[i] == page) return pages_[i];
    return nullptr;
}

// The items go in before the options because Write selects by index. The flow is left alone, so
// the wizard stays on the page it is showing.
void TFZarnellDupWizard::SetOptions(const TSearchOptions& options, const std::string& currentDriveCaption) {
    Controls.FillItems(currentDriveCaption);
    Controls.Write(options);
}

// Has to follow every change of flow_, since nothing else brings the window in line with it. A
// flow page without an entry in kPageNumbers would hide all the panels.
void TFZarnellDupWizard::ShowPage() {
    for (std::size_t i = 0; i < pages_.size(); ++i) pages_[i]->SetVisible(kPageNumbers[i] == flow_.Page());
    LTitle->SetCaption(WizardPageTitle(flow_.Page()));
    BPrev->SetEnabled(flow_.PrevEnabled());
    if (flow_.End() != TWizardEnd::None) Finish();
}

// A nonzero modal result ends ShowModal, which returns it. The controls keep their values after
// that, so the caller can still read Options() for as long as the form exists.
void TFZarnellDupWizard::Finish() {
    switch (flow_.End()) {
        case TWizardEnd::Finished:
            SetModalResult(mrYes);
            break;
        case TWizardEnd::Advanced:
            SetModalResult(mrNo);
            break;
        case TWizardEnd::Cancelled:
            SetModalResult(mrCancel);
            break;
        case TWizardEnd::None:
            break;
    }
}

// The callbacks capture nothing, so a fresh set can be built for each step. The second one takes
// the options by non-const reference, which leaves room for an answer to change them; Step writes
// the options back once the flow has run.
TWizardChecks TFZarnellDupWizard::Checks() {
    TWizardChecks c;
    c.CustomFolderValid = [](const TSearchOptions& o) { return CheckCustomFolder(o); };
    c.AppearanceOptionsAllowed = [](TSearchOptions& o) {
        return WarnAboutAppearanceOptions(std::nullopt, o, DialogPrompts());
    };
    return c;
}

void TFZarnellDupWizard::NextClick() {
    Step([this](TSearchOptions& o) { flow_.Next(o, Checks()); });
    // Keeps the keyboard on Next so that the user can go on through the pages. CanFocus is asked
    // first because SetFocus raises an error on a control that is hidden or disabled.
    if (BNext->CanFocus()) BNext->SetFocus();
}

// Leaves the focus where it is, unlike NextClick. ShowPage has already disabled the button where
// the flow reports PrevEnabled as false.
void TFZarnellDupWizard::PrevClick() {
    Step([this](TSearchOptions& o) { flow_.Prev(o, Checks()); });
}

namespace {

// Both questions below pass these two in the same order, and the answer is the position of the
// button: 1 for Twinseek, 2 for Novice. Changing the order in one call would swap its paths.
const char* const kTwinseekButton = "+&Twinseek|Find images/movies for which you have multiple copies";
const char* const kNoviceButton =
    "Novice (Flexible Wizard)|This allows you to choose from many different forms of duplicates, including "
    "just "
    "duplicate filenames";

}  // namespace

void TFZarnellDupWizard::NoviceClick() {
    const int answer = core::ShowMultiAsk("Pick option...", "",
                                          "You are about to choose where, what, and how to search for "
                                          "duplicates images. For example: You can find all "
                                          "images that look alike. They don't have to be EXACT file copies "
                                          "of each other, they can just look similar "
                                          "to match.\r\rNOTE: If you just want to find duplicate "
                                          "images/movies that are copies of each other, then "
                                          "click on the \"Twinseek\" button instead.",
                                          core::mtInformation, 2, kTwinseekButton, kNoviceButton);
    // The answer picks the path, not the button that opened the question, so a click on "Novice
    // Users" can still start the exact search. An answer other than 1 or 2 leaves the page and the
    // options as they were.
    if (answer == 1)
        Step([this](TSearchOptions& o) { flow_.StartExact(o, Checks()); });
    else if (answer == 2)
        Step([this](TSearchOptions& o) { flow_.StartNovice(o, Checks()); });
}

// Mirrors NoviceClick with another text: the same answers lead to the same two paths.
void TFZarnellDupWizard::ExactClick() {
    const int answer = core::ShowMultiAsk("Pick option...", "",
                                          "You are about to find all duplicate images/movies that are exact "
                                          "copies of each other\r\rNOTE: If you want "
                                          "to choose more flexible options like images that appear similar, "
                                          "or files that have the same filenames, "
                                          "then click on the \"Novice\" button instead",
                                          core::mtInformation, 2, kTwinseekButton, kNoviceButton);
    if (answer == 1)
        Step([this](TSearchOptions& o) { flow_.StartExact(o, Checks()); });
    else if (answer == 2)
        Step([this](TSearchOptions& o) { flow_.StartNovice(o, Checks()); });
}

// Goes round Step because no options change here. ShowPage then finds the end set in the flow and
// calls Finish.
void TFZarnellDupWizard::AdvancedClick() {
    flow_.Advanced();
    ShowPage();
}

// Serves both the Cancel button and Esc. The controls are not reset, so it is the modal result
// that tells the caller to leave the options unused.
void TFZarnellDupWizard::CancelClick() {
    flow_.Cancel();
    ShowPage();
}

}  // namespace duplicates
