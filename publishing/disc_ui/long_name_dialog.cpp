// long_name_dialog.cpp — the "Long File Name Problem" dialog.
#include "publishing/disc_ui/long_name_dialog.h"

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_group_box.h"
#include "core/ui/question_dialog.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/stdctrls.h"
#include "publishing/disc/disc_name_checks.h"
#include "publishing/disc/disc_names.h"

namespace publishing {

namespace {

// Asks what to do with one file or folder name that a data disc does not take, and hands the
// answer back as a modal result. AskLongName builds a dialog for each question, SetNames puts in
// the name and a proposal, and ShowModal then runs until a button's handler sets one of the ln…
// results. The handlers ask for a confirmation first; the two rename answers also go through
// FinishWithNewName, which refuses a name that needs cleaning. EName holds the original name
// throughout and ENewName the candidate, so proposals and reverts start from EName.
constexpr const char* kTwoCR = "\r\r";

// The size is set again once AutoSize is off, so the label has the given box whatever its creation
// made of it, and longer texts set later wrap inside that box.
TLabel* WrappedLabel(TFXPBurnMainLFN* form, TWinControl* parent, const char* name, int x, int y, int w,
                     int h) {
    auto* label = NewControl<TLabel>(form, parent, name, x, y, w, h);
    label->SetAutoSize(false);
    label->SetWordWrap(true);
    label->SetWidth(w);
    label->SetHeight(h);
    return label;
}

controls::TxpButton* Button(TFXPBurnMainLFN* form, TWinControl* parent, const char* name, int x, int y, int w,
                            const char* caption, const char* hint) {
    auto* b = NewControl<controls::TxpButton>(form, parent, name, x, y, w, 30);
    b->SetCaption(caption);
    b->SetHint(hint);
    b->SetShowHint(true);
    return b;
}

// A range test, so it relies on lnAccept being the lowest answer and lnRemoveAll the highest. An
// answer added outside that range would be refused by OnCloseQuery and the dialog would stay open.
bool IsAnswer(int result) {
    return result >= lnAccept && result <= lnRemoveAll;
}

}  // namespace

TFXPBurnMainLFN::TFXPBurnMainLFN(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FXPBurnMainLFN");
    SetCaption("Long File Name Problem");
    SetBorderStyle(bsDialog);
    SetBorderIcons(0);
    SetPosition(poScreenCenter);
    // The form has to see keys before the focused edit does, or the Esc handler below would not
    // get them while the caret is in ENewName.
    SetKeyPreview(true);
    SetClientWidth(600);
    SetClientHeight(346);

    GroupBox1 = NewControl<controls::TxpGroupBox>(this, this, "GroupBox1", 8, 6, 584, 214);
    Label2 = WrappedLabel(this, GroupBox1, "Label2", 12, 22, 560, 34);
    LName = NewControl<TLabel>(this, GroupBox1, "LName", 12, 60, 200, 16);
    LName->SetCaption("Target CD Name:");
    EName = NewControl<TEdit>(this, GroupBox1, "EName", 12, 78, 560, 24);
    // Auto Rename and Revert read the original name back from this edit, so the user must not be
    // able to change it.
    EName->SetReadOnly(true);
    LNewName = NewControl<TLabel>(this, GroupBox1, "LNewName", 12, 110, 200, 16);
    LNewName->SetCaption("Change Name To:");
    ENewName = NewControl<TEdit>(this, GroupBox1, "ENewName", 12, 128, 560, 24);
    ENewName->SetMaxLength(kDiscNameLimit);
    bAutoRename = Button(this, GroupBox1, "bAutoRename", 12, 166, 150, "Auto Rename",
                         "Click burron to let us fix the filename for you.");
    BRevert = Button(this, GroupBox1, "BRevert", 172, 166, 220, "Revert to Original Filename",
                     "Click to reset filename to the original filename");

    GroupBox2 = NewControl<controls::TxpGroupBox>(this, this, "GroupBox2", 8, 226, 584, 68);
    GroupBox2->SetCaption("Valid Names");
    Label1 = WrappedLabel(this, GroupBox2, "Label1", 12, 22, 560, 40);

    // Four buttons of 140 with gaps of 8 fill the row: they start at 8, 156, 304 and 452, and the
    // last ends at 592, 8 short of the client width of 600.
    BChange = Button(this, this, "BChange", 8, 306, 140, "Accept Change", "Accept the new shorter filename");
    BChangeAll = Button(this, this, "BChangeAll", 156, 306, 140, "Auto Rename All",
                        "Auto fix any other long file name problems.");
    bRemove = Button(this, this, "bRemove", 304, 306, 140, "Remove",
                     "Remove the File/Folder from the list of files to be burned");
    bRemoveAll =
        Button(this, this, "bRemoveAll", 452, 306, 140, "Remove All",
               "Remove all Files/Folders with LONG name problems from the list of files to be burned");
    // The two cancel buttons take exactly the places of bRemove and bRemoveAll (304 and 452), so
    // only one of the pairs can be shown at a time. They are hidden below, which leaves the remove
    // pair in view.
    BCancel = Button(this, this, "BCancel", 304, 306, 140, "Cancel File",
                     "Don't change the file and keep the long name");
    BCancelAll = Button(this, this, "BCancelAll", 452, 306, 140, "Cancel All",
                        "Don't change any further files with long name problems");
    BCancel->SetVisible(false);
    BCancelAll->SetVisible(false);

    bAutoRename->OnClick = [this](TObject*) { AutoRenameClick(); };
    BRevert->OnClick = [this](TObject*) { RevertClick(); };
    BChange->OnClick = [this](TObject*) { AcceptChangeClick(); };
    BChangeAll->OnClick = [this](TObject*) { AutoRenameAllClick(); };
    bRemove->OnClick = [this](TObject*) { RemoveClick(false); };
    bRemoveAll->OnClick = [this](TObject*) { RemoveClick(true); };
    BCancel->OnClick = [this](TObject*) { CancelClick(false); };
    BCancelAll->OnClick = [this](TObject*) { CancelClick(true); };

    // The dialog ends only with one of its answers: Esc and the window manager's close do nothing.
    OnKeyDown = [](TObject*, Word& key, TShiftState) {
        // The key is passed by reference; setting it to 0 marks it as handled, so nothing after
        // this handler acts on Esc.
        if (key == VK_ESCAPE) key = 0;
    };
    // Judged by the modal result at the moment of closing: an answer button has set it by then and
    // passes, while a plain Close() has not and is refused.
    OnCloseQuery = [this](TObject*, bool& canClose) { canClose = IsAnswer(ModalResult()); };
    // The new name is what the user works on: the caret starts there.
    SetActiveControl(ENewName);
    OnShow = [this](TObject*) { ApplyKindTexts(); };
    // Gives the dialog its texts for the default kind, "File", even before SetNames is called.
    ApplyKindTexts();
}

TFXPBurnMainLFN::~TFXPBurnMainLFN() = default;

// The order matters: AutoRenameClick reads the name from EName and ApplyKindTexts reads kind_, so
// both are stored first. A name that is too long uses up one number of the program-wide counter
// here, before the user has clicked anything.
void TFXPBurnMainLFN::SetNames(const std::string& name, const std::string& kind) {
    EName->SetText(name);
    kind_ = kind;
    AutoRenameClick();
    ApplyKindTexts();
}

// Captions carry the kind in capitals and the sentence in Label2 carries it as given: "Folder"
// gives "Long FOLDER Name Problem..." but "The following Folder must be renamed".
void TFXPBurnMainLFN::ApplyKindTexts() {
    const std::string upper = AnsiUpperCase(kind_);
    SetCaption("Long " + upper + " Name Problem...");
    GroupBox1->SetCaption("Problem with " + upper + " name");
    Label2->SetCaption(
        "The following " + kind_ +
        " must be renamed to be compatible with the naming conventions of your CD file system. ");
    Label1->SetCaption(
        upper + " names must be at most 64 characters long. The " + upper +
        " name can use any characters valid in a Windows long file name, and can include multiple "
        "periods. NOTE: YOU CAN NOT USE SEMICOLONS \";\"");
}

// Starts from the original name, so anything typed into ENewName is lost. With no reserve the full
// 64 are used: a 70-character name keeps its first 29 and last 29 around "_0000_". Each further
// click on such a name takes the next number; a name that fits is just cleaned and takes none.
void TFXPBurnMainLFN::AutoRenameClick() {
    ENewName->SetText(ShortenDiscName(EName->Text(), 0));
}

void TFXPBurnMainLFN::RevertClick() {
    ENewName->SetText(EName->Text());
}

// Only an explicit Yes counts; with any other result the caller returns without setting a modal
// result, and the dialog stays open with its edits as they were.
bool TFXPBurnMainLFN::ConfirmRename() const {
    const std::string longText = "If you RENAME the " + kind_ +
                                 " name, you may find that your burned disk may not work as expected." +
                                 kTwoCR +
                                 "For example: Let's say you are burning web galleries that have images AND "
                                 "web page files(HTML). If you "
                                 "rename a file that is used in the web page file, "
                                 "then when that web page file is loaded, it will not be able to show you "
                                 "the image file because it will "
                                 "be trying to load the old filename instead of the new filename. "
                                 "That's why it's best to rename the files on your system first and then "
                                 "re-build any web galleries that "
                                 "made use of them." +
                                 kTwoCR +
                                 "NOTE: If you are just burning a folder of images, then you should not "
                                 "experience any problems from the "
                                 "rename." +
                                 kTwoCR + "Are you sure you want to RENAME?";
    return core::AskYesNo(false, "Rename file problems....",
                          std::string("Renaming files may cause CD to not function as expected.") + kTwoCR +
                              "Are you sure you want to RENAME?",
                          longText, core::mtWarning) == mrYes;
}

// CleanDiscName returns true only when nothing had to be replaced. Its cleaned text is not offered
// to the user; it just picks the message: "" cleans to "" and is reported as blank, while
// "a;b.jpg" cleans to "a_b.jpg" and is reported as invalid. After either message no modal result
// is set, so the user can correct the name.
void TFXPBurnMainLFN::FinishWithNewName(int result) {
    std::string cleaned;
    if (CleanDiscName(ENewName->Text(), cleaned)) {
        SetModalResult(result);
        return;
    }
    if (cleaned.empty())
        core::ShowMultiAsk("Blank filename...", "Your \"Change Name To:\" file name is BLANK.",
                           "You may NOT rename to a BLANK filename.", core::mtWarning, 1, "-&Ok");
    else
        core::ShowMultiAsk("Invalid name...", "Your \"Change Name To:\" file name contains invalid letters.",
                           "You may NOT use \"/\\;:?*<>|\" in your file name.", core::mtWarning, 1, "-&Ok");
}

void TFXPBurnMainLFN::AcceptChangeClick() {
    if (ConfirmRename()) FinishWithNewName(lnAccept);
}

// The proposal is made anew after the confirmation, so a typed name is replaced and a No uses up
// no number. If opening took 0000 for a long name, the answer carries 0001.
void TFXPBurnMainLFN::AutoRenameAllClick() {
    if (!ConfirmRename()) return;
    AutoRenameClick();
    FinishWithNewName(lnAutoRenameAll);
}

// The new name is not checked here, so an entry can be removed even while ENewName holds a blank
// or invalid name.
void TFXPBurnMainLFN::RemoveClick(bool all) {
    const int answer =
        core::AskYesNo(false, "Removing filename...",
                       "Are you sure you want to REMOVE the filename from the list of files to burn?",
                       "If you REMOVE the " + kind_ +
                           " from the list of files to burn, you will be missing some files on your CD-ROM." +
                           kTwoCR + "Are you sure you want to REMOVE?",
                       core::mtWarning);
    if (answer == mrYes) SetModalResult(all ? lnRemoveAll : lnRemove);
}

void TFXPBurnMainLFN::CancelClick(bool all) {
    const int answer = core::ShowMultiAsk(
        "Need shorter name...", "Please rename to a shorter name.",
        "If you CANCEL and do NOT rename the " + kind_ +
            " name to a shorter name, then the burned CD-ROM may not be able to access the file." + kTwoCR +
            "Are you sure you want to CANCEL?",
        core::mtWarning, 2, "-&Rename", "+&Cancel");
    // The reverse of the other confirmations: only button 1, "Rename", goes back to the dialog.
    // Any other result, not just button 2, keeps the long name.
    if (answer != 1) SetModalResult(all ? lnKeepAll : lnKeep);
}

// The dialog lives on the stack without an owner, so it is gone on return and its texts must be
// copied out before that.
int AskLongName(std::string& name, int& decision, const std::string& kind) {
    TFXPBurnMainLFN dialog(nullptr);
    dialog.SetNames(name, kind);
    const int result = dialog.ShowModal();
    decision = result;
    // Copied whatever the answer was: after a keep or remove answer, `name` holds the proposal or
    // typed text rather than the original, so callers must look at the decision before using it.
    name = dialog.ENewName->Text();
    return result;
}

}  // namespace publishing
