// rename_window.cpp — the "Rename File(s)" window and its rename run.
#include "filetools/rename_ui/rename_window.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <set>

#include "controls/help/help_tips_window.h"
#include "controls/xp/xp_button.h"
#include "core/base/change_entries.h"
#include "core/base/drive_guard.h"
#include "core/files/companions.h"
#include "core/files/file_operation_hooks.h"
#include "core/files/file_operations.h"
#include "core/pictures/picture_display.h"
#include "core/services/file_kinds.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "core/ui/window_helpers.h"
#include "formats/exif/exif_block.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"

namespace filetools {

namespace {

// Shows the rename window, works out a new name for each chosen file and renames the files
// together with their voice and comment files. RunRenameWindow fills the controls from a settings
// record, shows the window and reads settings and results back. RenameNowClick drives the run:
// AskBeforeRun puts the questions, NewNameFor gives the name, RenameOneFile renames,
// RenameCompanion follows with the companions and RollBack undoes a file whose companions failed.
// The running_ flag keeps the window open and blocks a second run, while cancelled_ ends the loop
// between files. Changes collect in renames_ and removeIndexes_, which PrepareShow clears at each
// showing.
constexpr const char* kCR = "\r";
const std::string kTwoCR = "\r\r";
const std::string kRenameFailedNote =
    "Rename failed: Maybe filename ALREADY exists, or renaming on a READ/ONLY drive." + kTwoCR +
    "NOTE: Any GIF Animation files or Movies playing will NOT be able to be renamed either.";

// Gives the part after the last "/", so "/f/a.jpg" becomes "a.jpg"; a text without a slash comes
// back whole.
std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

TLabel* Label(TFZarnellRename* form, TWinControl* parent, const char* name, int x, int y, int w,
              const std::string& caption) {
    auto* label = NewControl<TLabel>(form, parent, name, x, y, w, 16);
    label->SetCaption(caption);
    return label;
}

// The size is fixed at 80 by 22; a caller that needs another width sets it afterwards, as the
// constructor does for the start value and the minimum digits.
TSpinEdit* Spin(TFZarnellRename* form, TWinControl* parent, const char* name, int x, int y, int min, int max,
                const std::string& hint) {
    auto* spin = NewControl<TSpinEdit>(form, parent, name, x, y, 80, 22);
    spin->SetMinValue(min);
    spin->SetMaxValue(max);
    spin->SetHint(hint);
    spin->SetShowHint(true);
    return spin;
}

TEdit* Edit(TFZarnellRename* form, TWinControl* parent, const char* name, int x, int y, int w,
            const std::string& hint) {
    auto* edit = NewControl<TEdit>(form, parent, name, x, y, w, 22);
    edit->SetHint(hint);
    edit->SetShowHint(true);
    return edit;
}

// Each method panel gets the same place and size, so they cover one another and MethodChanged has
// to show one at a time.
TPanel* MethodPanel(TFZarnellRename* form, TWinControl* parent, const char* name) {
    auto* panel = NewControl<TPanel>(form, parent, name, 8, 64, 424, 150);
    panel->SetCaption("");
    panel->SetBevelOuter(bvNone);
    return panel;
}

// The date of a picture for its camera-date name: the EXIF date taken, else the file's last
// write, else 1 January 1900.
TCameraDate PictureDate(const std::string& path) {
    // An EXIF block that reads well can still hold a blank or impossible date. ParseExifDateTaken
    // then gives nothing and the search goes on with the file's own time.
    formats::TExifSummary summary;
    if (core::ReadExifSummaryFromFile(path, summary))
        if (auto taken = ParseExifDateTaken(summary.DateTime)) return *taken;
    const QDateTime written = QFileInfo(QString::fromStdString(path)).lastModified();
    if (written.isValid()) {
        const QDate d = written.date();
        const QTime t = written.time();
        TCameraDate date{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
        // The file time passes the same validity check as a camera date, so CameraDateStem is not
        // handed a date outside the accepted range.
        if (IsValidCameraDate(date)) return date;
    }
    return TCameraDate{};
}

}  // namespace

// Returns a reference, so what RunRenameWindow writes into it after the window closes is what the
// next rename from the main window starts with.
TAdjustRename& MainWindowRenameSettings() {
    // The one record the main window keeps while the program runs.
    static TAdjustRename settings;
    return settings;
}

// Builds the controls first, then connects the handlers, then selects the first method. The two
// large panels share one rectangle: PRename1 for a batch and PRename2 for a single name.
// PrepareShow decides between them at each showing.
TFZarnellRename::TFZarnellRename(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellRename");
    SetCaption(kRenameCaption);
    // The form sees keys before the focused control does, so Escape works while an edit field has
    // the focus.
    SetKeyPreview(true);
    SetPosition(poScreenCenter);
    SetClientWidth(440);
    SetClientHeight(330);

    // The method panel: the method list over six panels that lie on top of each other.
    PRename1 = NewControl<TPanel>(this, this, "PRename1", 0, 0, 440, 226);
    PRename1->SetCaption("");
    PRename1->SetBevelOuter(bvNone);
    LSelectMethod = Label(this, PRename1, "LSelectMethod", 8, 8, 300, "Select Rename Method Below");
    CBRename = NewControl<TComboBox>(this, PRename1, "CBRename", 8, 28, 300, 24);
    CBRename->SetStyle(csDropDownList);
    CBRename->SetDropDownCount(15);
    CBRename->SetHint("Select what method of renaming");
    CBRename->SetShowHint(true);
    // The items must be exactly these texts, because Method() finds the method by comparing the
    // chosen text with the same list.
    for (const auto& item : RenameMethodItems()) CBRename->Items().Add(item);

    PAddReplace = MethodPanel(this, PRename1, "PAddReplace");
    LRenameA = Label(this, PAddReplace, "LRenameA", 0, 0, 300, "");
    ERename = Edit(this, PAddReplace, "ERename", 0, 18, 300, "Text to use for renaming the file(s)");
    LInsertAt = Label(this, PAddReplace, "LInsertAt", 0, 50, 300, "Position # for text insertion");
    SERenInsertAt = Spin(this, PAddReplace, "SERenInsertAt", 0, 68, 1, 300,
                         "What position in the filename should I insert the text");

    PDelete = MethodPanel(this, PRename1, "PDelete");
    LCharCount = Label(this, PDelete, "LCharCount", 0, 0, 300, "How many characters to delete");
    SpinEditrename =
        Spin(this, PDelete, "SpinEditrename", 0, 18, 1, 80, "How many for this rename operation");
    LDeleteAt = Label(this, PDelete, "LDeleteAt", 0, 50, 300, "Position # for text deletion");
    SERenDeleteAt = Spin(this, PDelete, "SERenDeleteAt", 0, 68, 1, 300,
                         "What position in the filename should I DELETE the text");

    PSequential = MethodPanel(this, PRename1, "PSequential");
    // The two labels name what the fields hold; the fields' hints explain them.
    LBase = Label(this, PSequential, "LBase", 0, 0, 200, "Base filename");
    ERenBase = Edit(this, PSequential, "ERenBase", 0, 18, 200,
                    "Enter the BASE name that all tagged files should have while renaming sequentially");
    LStart = Label(this, PSequential, "LStart", 216, 0, 150, "Start at");
    SERenBaseStart = Spin(this, PSequential, "SERenBaseStart", 216, 18, 0, 999999,
                          "Sequential numbering starts at this value");
    SERenBaseStart->SetWidth(100);
    CBRenPrePost = NewControl<TCheckBox>(this, PSequential, "CBRenPrePost", 0, 50, 300, 20);
    CBRenPrePost->SetCaption("Add sequence# to END of filename?");
    CBRenPrePost->SetHint(
        "Should I add the sequential numbering at the FRONT of the filename or the END of the filename.");
    CBRenPrePost->SetShowHint(true);
    CBSrAdditional = NewControl<TCheckBox>(this, PSequential, "CBSrAdditional", 0, 74, 300, 20);
    CBSrAdditional->SetCaption("Append Original Filename");
    CBSrAdditional->SetHint(AppendOriginalHint());
    CBSrAdditional->SetShowHint(true);
    LMinDigit = Label(this, PSequential, "LMinDigit", 0, 104, 260, "Minimum digits in output sequence#");
    SEMinDigit = Spin(this, PSequential, "SEMinDigit", 260, 100, 1, 10, MinDigitsSequentialHint());
    SEMinDigit->SetWidth(60);
    SEMinDigit->SetTypingAllowed(false);  // set by the arrows, Up/Down and the wheel only

    PSwap = MethodPanel(this, PRename1, "PSwap");
    LSwap = Label(this, PSwap, "LSwap", 0, 0, 300, "What position to SWAP the two halves at");
    SpinEditSwap =
        Spin(this, PSwap, "SpinEditSwap", 0, 18, 1, 80, "Position # to break filename into 2 pieces to SWAP");

    PReplace = MethodPanel(this, PRename1, "PReplace");
    LFrom = Label(this, PReplace, "LFrom", 0, 0, 300, "Text to look for");
    ERenameFrom = Edit(this, PReplace, "ERenameFrom", 0, 18, 300, "Enter the text to find");
    LTo = Label(this, PReplace, "LTo", 0, 50, 300, "Text to replace with");
    ERenameTo = Edit(this, PReplace, "ERenameTo", 0, 68, 300, "Enter the text to replace with");

    PRenameDate = MethodPanel(this, PRename1, "PRenameDate");
    RGRenDate = Label(this, PRenameDate, "RGRenDate", 0, 0, 300, "Rename Format");
    RBDate = NewControl<TRadioButton>(this, PRenameDate, "RBDate", 8, 22, 400, 20);
    RBDate->SetCaption("Date format (yyyy_mm_dd_####.ext)");
    RBDateTime = NewControl<TRadioButton>(this, PRenameDate, "RBDateTime", 8, 46, 400, 20);
    RBDateTime->SetCaption("Date Time Format (yyyy_mm_dd-hh_mm_ss_####.ext)");
    for (TRadioButton* rb : {RBDate, RBDateTime}) {
        rb->SetHint("Select if you want to rename by Date Photo Taken, or Date/Time photo taken");
        rb->SetShowHint(true);
    }
    // One of the two buttons is checked from the start, so DateFormatIndex gives 0 until the user
    // picks the other.
    RBDate->SetChecked(true);

    // The single-name panel takes the method panel's place.
    PRename2 = NewControl<TPanel>(this, this, "PRename2", 0, 0, 440, 226);
    PRename2->SetCaption("");
    PRename2->SetBevelOuter(bvNone);
    LSimple = Label(this, PRename2, "LSimple", 8, 8, 300, "Enter New Filename");
    ERenameSimple = Edit(this, PRename2, "ERenameSimple", 8, 28, 420, "");
    CBUseExisting = NewControl<TCheckBox>(this, PRename2, "CBUseExisting", 8, 64, 300, 20);
    CBUseExisting->SetCaption("Rename to EXISTING filename");
    CBUseExisting->SetHint("Pick an existing filename in the same folder");
    CBUseExisting->SetShowHint(true);
    CBExistingFiles = NewControl<TComboBox>(this, PRename2, "CBExistingFiles", 8, 88, 420, 24);
    CBExistingFiles->SetStyle(csDropDownList);
    CBExistingFiles->SetDropDownCount(30);
    CBExistingFiles->SetHint("Pick a filename to rename the current file to");
    CBExistingFiles->SetShowHint(true);
    // Enabled by the check box above it, so a file name cannot be picked while the user types one.
    CBExistingFiles->SetEnabled(false);

    SBRename = NewControl<controls::TxpButton>(this, this, "SBRename", 8, 240, 130, 30);
    SBRename->SetCaption("&Rename Now");
    SBRename->SetHint("Rename the file(s) now.");
    BCancel = NewControl<controls::TxpButton>(this, this, "BCancel", 148, 240, 130, 30);
    BCancel->SetCaption("&Cancel");
    BCancel->SetHint("STOP the renaming now.");
    // Shown by RenameNowClick for the length of a run; at other times there is nothing to cancel.
    BCancel->Hide();
    SBHelpCrop = NewControl<controls::TxpButton>(this, this, "SBHelpCrop", 352, 240, 80, 30);
    SBHelpCrop->SetCaption("Help");
    SBHelpCrop->SetHint("Help tips");
    for (controls::TxpButton* b : {SBRename, BCancel, SBHelpCrop}) b->SetShowHint(true);

    StatusBar1 = NewControl<TPanel>(this, this, "StatusBar1", 0, 306, 440, 24);
    StatusBar1->SetAlign(alBottom);
    StatusBar1->SetAlignment(taLeftJustify);
    StatusBar1->SetBevelOuter(bvLowered);
    StatusBar1->SetColor(Application->HintColor());

    CBRename->OnChange = [this](TObject*) { MethodChanged(); };
    CBRename->OnSelect = [this](TObject*) { MethodChanged(); };
    // The digits follow the start value's text as typed: "0001" asks for four.
    SERenBaseStart->OnChange = [this](TObject*) {
        const std::string text = SERenBaseStart->Caption();
        // The length of the text counts, not the value: "0001" gives 4 while "1" gives 1. An
        // emptied field still gives 1, the lowest value the minimum digits accept.
        SEMinDigit->SetValue(static_cast<int>(std::max<std::size_t>(1, text.size())));
    };
    // The same handler serves typing, so the digits follow while the user is still editing the
    // number.
    SERenBaseStart->OnTextEdited = SERenBaseStart->OnChange;
    ERenameSimple->OnChange = [this](TObject*) { SBRename->SetDefault(true); };
    // Ticking the box copies the chosen existing name into the edit field; clearing it brings back
    // the file's own base name from currentItem_. In both cases the field holds a base name, as
    // NewNameFor adds the extension.
    CBUseExisting->OnClick = [this](TObject*) {
        CBExistingFiles->SetEnabled(CBUseExisting->Checked());
        if (CBUseExisting->Checked()) {
            if (CBExistingFiles->Items().Count() > 0) ERenameSimple->SetCaption(CBExistingFiles->Caption());
        } else {
            ERenameSimple->SetCaption(SplitFileName(currentItem_).base);
        }
        // Puts the caret at the end, so that typing goes on after the name.
        ERenameSimple->SetSelStart(static_cast<int>(ERenameSimple->Caption().size()));
    };
    auto pickExisting = [this](TObject*) {
        ERenameSimple->SetCaption(CBExistingFiles->Caption());
        ERenameSimple->SetSelStart(static_cast<int>(ERenameSimple->Caption().size()));
    };
    CBExistingFiles->OnChange = pickExisting;
    CBExistingFiles->OnSelect = pickExisting;
    SBRename->OnClick = [this](TObject*) { RenameNowClick(); };
    BCancel->OnClick = [this](TObject*) { CancelClick(); };
    SBHelpCrop->OnClick = [](TObject*) { controls::ShowHelpTip(false, kRenameHelpKey); };
    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key != VK_ESCAPE) return;
        // Setting the key to 0 uses it up, so that Escape does nothing further in the focused
        // control.
        key = 0;
        if (running_)
            cancelled_ = true;
        else
            Close();
    };
    OnShow = [this](TObject*) { PrepareShow(); };
    // Closing is refused during a run, because the loop in RenameNowClick still works with the
    // members and controls of this window. Escape then sets cancelled_, and the loop stops at its
    // next check.
    OnCloseQuery = [this](TObject*, bool& canClose) { canClose = !running_; };

    CBRename->SetItemIndex(0);
    // Called directly so that the panels match the first method whether or not setting the index
    // fires a handler.
    MethodChanged();
}

TFZarnellRename::~TFZarnellRename() = default;

// Gives -1 when the chosen text is no method. RenameNowClick then renames nothing in batch mode.
int TFZarnellRename::Method() const {
    return RenameMethodOfText(CBRename->Caption());
}

int TFZarnellRename::DateFormatIndex() const {
    return RBDateTime->Checked() ? 1 : 0;
}

// The visible panel is the window's record of its mode: NewNameFor, AskBeforeRun and the run ask
// here whether one typed name or a method applies. Showing or hiding PRename2 elsewhere would
// therefore change how files are named.
bool TFZarnellRename::SingleNamePanelShown() const {
    return PRename2->Visible();
}

// Hides and disables the six panels, then shows the one for the chosen method, so a control of
// another method cannot take the focus. Methods that share a panel differ in the position fields:
// these are hidden first and shown again for inserting or deleting at a position.
void TFZarnellRename::MethodChanged() {
    const int method = Method();
    for (TPanel* p : {PAddReplace, PDelete, PSequential, PSwap, PReplace, PRenameDate}) {
        p->SetEnabled(false);
        p->Hide();
    }
    // Goes back to 1 at each change of method, so a large count set for one deletion is not
    // carried into the next by accident.
    SpinEditrename->SetValue(1);
    for (TControl* c : {static_cast<TControl*>(SERenInsertAt), static_cast<TControl*>(LInsertAt),
                        static_cast<TControl*>(SERenDeleteAt), static_cast<TControl*>(LDeleteAt)})
        c->Hide();
    // Stays null when no method matches; then no panel is shown.
    TPanel* shown = nullptr;
    switch (method) {
        case rmInsertAnywhere:
        case rmAddToEnd:
        case rmReplaceFirst:
            shown = PAddReplace;
            ERename->Show();
            LRenameA->Show();
            LRenameA->SetCaption(InsertLabelCaption(method));
            if (method == rmInsertAnywhere) {
                SERenInsertAt->Show();
                LInsertAt->Show();
            }
            break;
        case rmDeleteFirst:
        case rmDeleteLast:
        case rmDeleteAnywhere:
            shown = PDelete;
            if (method == rmDeleteAnywhere) {
                SERenDeleteAt->Show();
                LDeleteAt->Show();
            }
            break;
        case rmSequential:
            shown = PSequential;
            SEMinDigit->SetHint(MinDigitsSequentialHint());
            break;
        case rmSwap:
            shown = PSwap;
            break;
        case rmRenameText:
            shown = PReplace;
            break;
        case rmCameraDate:
            shown = PRenameDate;
            break;
        default:
            break;
    }
    if (shown) {
        shown->SetEnabled(true);
        shown->Show();
        shown->BringToFront();
    }
    SBRename->Show();
}

void TFZarnellRename::SetSettings(const TAdjustRename& s) {
    // An index outside 0..9 is pulled to the nearest method, so a bad value in the record cannot
    // leave the list without a selection.
    CBRename->SetItemIndex(std::clamp(s.Method, 0, kRenameMethodCount - 1));
    CBRenPrePost->SetChecked(s.NumberAtEnd);
    CBSrAdditional->SetChecked(s.AppendOriginal);
    ERename->SetCaption(s.InsertText);
    ERenameSimple->SetCaption(s.SimpleName);
    ERenBase->SetCaption(s.BaseName);
    SERenBaseStart->SetValue(s.StartValue);  // sets the minimum digits from its text: set them after
    SEMinDigit->SetValue(s.MinDigits);
    SERenDeleteAt->SetValue(s.DeletePosition);
    SERenInsertAt->SetValue(s.InsertPosition);
    SpinEditrename->SetValue(s.CharCount);
    SpinEditSwap->SetValue(s.SwapPosition);
    (s.DateFormat == 1 ? RBDateTime : RBDate)->SetChecked(true);
    ERenameFrom->SetCaption(s.FindText);
    ERenameTo->SetCaption(s.ReplaceText);
    MethodChanged();  // the character count goes back to 1
}

// The reverse of SetSettings, field by field; a field added to the record has to be added to both.
// It changes no control, so NewNameFor can call it for each file of a run.
void TFZarnellRename::GetSettings(TAdjustRename& s) const {
    // No selection (-1) is stored as 0, since the record holds a valid list index. NewNameFor
    // therefore sets the method again from Method(), which keeps the -1.
    s.Method = std::max(0, CBRename->ItemIndex());
    s.NumberAtEnd = CBRenPrePost->Checked();
    s.AppendOriginal = CBSrAdditional->Checked();
    s.MinDigits = SEMinDigit->Value();
    s.InsertText = ERename->Caption();
    s.SimpleName = ERenameSimple->Caption();
    s.BaseName = ERenBase->Caption();
    s.StartValue = SERenBaseStart->Value();
    s.DeletePosition = SERenDeleteAt->Value();
    s.InsertPosition = SERenInsertAt->Value();
    s.CharCount = SpinEditrename->Value();
    s.SwapPosition = SpinEditSwap->Value();
    s.DateFormat = DateFormatIndex();
    s.FindText = ERenameFrom->Caption();
    s.ReplaceText = ERenameTo->Caption();
}

// Has to run after CurrentIndex is set, because it reads the current item by that index. The lists
// are kept as pointers and used again during the run, so they must outlive the window's showing.
void TFZarnellRename::SetFolderFiles(const std::string& Folder, core::TCheckListBoxFix* CheckList,
                                     TStrings* FileList) {
    // The folder ends in "/" from here on, so that paths are built by plain joining: "/f" becomes
    // "/f/" and "/f/" stays. An empty folder stays empty and does not turn into the root.
    folder_ = Folder.empty() || Folder.back() == '/' ? Folder : Folder + "/";
    checkList_ = CheckList;
    fileList_ = FileList;
    currentItem_.clear();
    if (!checkList_) return;
    TStrings& items = checkList_->Items();
    if (CurrentIndex >= 0 && CurrentIndex < items.Count()) currentItem_ = items[CurrentIndex];
    // With no files there is nothing to offer, and the selection of item 0 at the end would have
    // no item to select.
    if (items.Count() == 0) return;
    // The base names once each, sorted without regard to case.
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (int i = 0; i < items.Count(); ++i) {
        const std::string base = core::RemoveFileExtension(items[i]);
        // The set compares exactly, so "IMG" and "img" are both kept, while two files that share a
        // base name give one entry.
        if (seen.insert(base).second) names.push_back(base);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) < 0;
    });
    CBExistingFiles->Items().Clear();
    for (const auto& n : names) CBExistingFiles->Items().Add(n);
    core::FitComboDropDownWidth(CBExistingFiles);
    CBExistingFiles->SetItemIndex(0);
}

// Runs at each showing, so results and a cancel from an earlier run do not reach the new one.
void TFZarnellRename::PrepareShow() {
    cancelled_ = false;
    renames_.clear();
    removeIndexes_.clear();
    BCancel->Hide();
    SBRename->SetEnabled(true);
    SBRename->SetDefault(false);
    // Both panels are hidden before one is shown, because SingleNamePanelShown goes by the
    // visibility of PRename2.
    PRename1->Hide();
    PRename2->Hide();
    if (CheckedCount == 1 || SingleFile) {
        // The two ways into single-name mode use different indexes: the current item for a single
        // file, the tagged item when just one is tagged. An index outside the list leaves the name
        // empty.
        const int index = SingleFile ? CurrentIndex : CheckedIndex;
        std::string item;
        if (checkList_ && index >= 0 && index < checkList_->Items().Count())
            item = checkList_->Items()[index];
        currentItem_ = item;
        const TNameParts parts = SplitFileName(item);
        // Kept aside so that the user edits the base name alone. For "IMG_1.jpg" the field shows
        // "IMG_1", and typing "Beach" gives "Beach.jpg" in NewNameFor.
        singleExtension_ = parts.extension;
        // Changing the field makes the rename button the default one through OnChange, which is
        // why the default is cleared after this step and not before.
        ERenameSimple->SetCaption(parts.base);
        SBRename->SetDefault(false);  // Enter renames only once the name was edited
        PRename2->Show();
        PRename2->BringToFront();
    } else {
        PRename1->Show();
        PRename1->BringToFront();
    }
    SetStatus("Ready:");
}

// Copies the results out. RunRenameWindow calls it while the window still exists.
void TFZarnellRename::GetRenameResults(std::vector<std::string>& Renames,
                                       std::vector<int>& RemoveIndexes) const {
    Renames = renames_;
    RemoveIndexes = removeIndexes_;
}

void TFZarnellRename::SetStatus(const std::string& text) {
    StatusBar1->SetCaption(" " + text);
    // Painted at once, because the rename loop does not return to the normal message handling
    // between files.
    StatusBar1->Repaint();
}

// Works out the new names in advance, with the same function, files and order as the run, and asks
// once if some would be hidden. Deleting ten characters from "IMG_1.jpg" leaves ".jpg", which is
// such a name. Returns true when the run may go on.
bool TFZarnellRename::AskAboutHiddenNames() {
    std::vector<std::string> hidden;
    const int method = SingleNamePanelShown() ? -1 : Method();
    // Camera-date names start with the year; only the other methods can make a "." name.
    if (method != rmCameraDate && checkList_) {
        // A counter of its own, started at the same value as the one in RenameNowClick, so the
        // preview gives the same sequential numbers without using them up.
        std::int64_t counter = SERenBaseStart->Value();
        bool refused = false;
        for (int i = 0; i < checkList_->Items().Count(); ++i) {
            if (SingleFile ? i != CurrentIndex : !checkList_->Checked(i)) continue;
            const std::string item = checkList_->Items()[i];
            const std::string name = NewNameFor(item, counter, refused);
            // A file that keeps its name is not reported, even if it is hidden already. A name
            // that is not acceptable is left out as well, since the run refuses it and it will not
            // come into being.
            if (name != item && IsAcceptableNewName(name) && IsHiddenFileName(name)) hidden.push_back(name);
        }
    }
    if (hidden.empty()) return true;
    return core::AskYesNo(false, "Hidden file names...", "The new name starts with \".\".",
                          HiddenNamesQuestionText(hidden), core::mtWarning) == mrYes;
}

// Puts the questions in order; the first one not answered with yes stops the run before a file is
// touched. The hidden-name question comes first because it also applies to a single typed name,
// while the others concern a batch.
bool TFZarnellRename::AskBeforeRun() {
    if (!AskAboutHiddenNames()) return false;
    if (SingleNamePanelShown()) return true;
    const int method = Method();
    if (method == rmSequential && !SingleFile) {
        const std::int64_t first = SERenBaseStart->Value();
        const int digits = SEMinDigit->Value();
        if (SequenceNeedsDigitsQuestion(first, CheckedCount, digits)) {
            // The first number counts too, hence the minus one: 12 files from 1 end at 12, not 13.
            const std::int64_t last = first + CheckedCount - 1;
            if (core::AskYesNo(false, "", "Consider using a larger value for \"Minimum digits\".",
                               SequenceDigitsQuestionText(digits, CheckedCount, last),
                               core::mtWarning) != mrYes)
                return false;
        }
    }
    // An empty replacement is a valid way to delete text, so it is confirmed and not refused.
    if (method == rmRenameText && !SingleFile && ERenameTo->Caption().empty()) {
        const std::string find = ERenameFrom->Caption(), with = ERenameTo->Caption();
        if (core::AskYesNo(
                false, "Replacing with NOTHING...",
                "You are replacing all places where \"" + find + "\" is found with \"" + with + "\"." +
                    kTwoCR + "Are you sure you want replace with NOTHING?",
                " Since you are replacing with nothing, you are effectively removing those texts from "
                "the filenames." +
                    kTwoCR + "Do you want to replace \"" + find + "\" with NOTHING within each filename?",
                core::mtConfirmation) != mrYes)
            return false;
    }
    return true;
}

// Takes back what RenameNowClick set up before the questions. The steps there and here belong
// together: if running_ stayed true, the window would neither close nor start another run.
void TFZarnellRename::EndRunBeforeStart() {
    Screen->SetCursor(crDefault);
    core::EnableFolderListingCache(false);
    BCancel->Hide();
    SBRename->SetEnabled(true);
    running_ = false;
}

// Gives the whole new name, with its extension, for one item. The counter goes up for sequential
// renaming alone and once per call, so the caller has to call this once for each file, in list
// order. `refused` tells that no name could be found, in which case the old name is returned.
std::string TFZarnellRename::NewNameFor(const std::string& item, std::int64_t& counter, bool& refused) {
    refused = false;
    if (SingleNamePanelShown()) return ERenameSimple->Caption() + singleExtension_;
    TAdjustRename settings;
    GetSettings(settings);
    settings.Method = Method();
    const TNameParts parts = SplitFileName(item);
    switch (settings.Method) {
        case rmSequential:
            // The counter moves on even if the rename fails later, so a skipped file leaves a gap:
            // after 101 fails, the next file gets 102.
            return SequentialBaseName(settings, parts.base, counter++) + parts.extension;
        case rmCameraDate: {
            const std::string stem = CameraDateStem(PictureDate(folder_ + item), settings.DateFormat);
            // The check asks the disk each time, so names given to earlier files of the same run
            // count as taken. Three pictures of one day end in "_n001", "_n002" and "_n003".
            const auto name = CameraDateName(folder_, stem, parts.extension, [](const std::string& path) {
                return core::DoesFileExist(path);
            });
            // Without this mark the old name would look like an unchanged one, which RenameOneFile
            // counts as a success.
            if (!name) refused = true;
            return name.value_or(item);
        }
        default:
            return ApplyBaseNameRule(settings, parts.base) + parts.extension;
    }
}

// Reads the last error text when it is called, so it has to follow the failure directly, before
// other file work replaces that error.
void TFZarnellRename::ReportRenameError(const std::string& oldName, const std::string& newName) {
    core::ShowMultiAsk("ERROR...", "Error in renaming the file.",
                       "From:" + oldName + kCR + "To:" + newName + kTwoCR + core::GetLastErrorText() +
                           kTwoCR + kRenameFailedNote,
                       core::mtError, 1, "-&Ok");
}

// Mode 0 is the file itself, 1 a voice or comment file, 2 the way back after a failure. The return
// value and `failed` are read together: true means the file has its new name, false with failed
// set is an error, and false without it means the user declined to overwrite. A caller that looks
// at the return value alone would report a declined question as an error.
bool TFZarnellRename::RenameOneFile(int mode, const std::string& oldPath, const std::string& newPath,
                                    bool askOverwrite, bool& failed) {
    failed = false;
    // Names compare exactly: a change of letter case alone is a real rename here.
    if (oldPath == newPath) return true;
    auto& main = core::MainWindowHooks;
    // Both hooks may be unset, so they are tested first. The player is told to let go of the file
    // if it plays the old path or the new one, since the new one may be about to be replaced.
    if (main.MediaPlayerFile && main.ClearMediaPlayerFile) {
        const std::string playing = main.MediaPlayerFile();
        if (!playing.empty() && (playing == oldPath || playing == newPath)) main.ClearMediaPlayerFile();
    }
    // Each successful rename is recorded, the ones made by RollBack too, so a file that was taken
    // back has an entry for each direction.
    auto record = [&] {
        std::string entry;
        core::MakeChangeEntry(oldPath, newPath, 0, entry);
        renames_.push_back(entry);
    };
    if (core::RenameFileWithRetry(oldPath, newPath)) {
        record();
        return true;
    }
    failed = true;
    // Overwriting is offered only when the no-replace rename found the name taken.
    if (!askOverwrite || mode == 2 || !core::DoesFileExist(newPath)) return false;
    const std::string oldName = NameOf(oldPath), newName = NameOf(newPath);
    int answer = 0;
    if (mode == 0) {
        answer =
            core::AskYesNo(false, "Overwrite warning...", "You are about to overwrite a file.",
                           "WARNING... The destination file ALREADY EXISTS!" + kTwoCR +
                               (core::IsCommentFileName(oldPath) ? "ASSOCIATED VOICE/COMMENT FILE:" + kTwoCR
                                                                 : std::string()) +
                               "FILE TO RENAME: " + oldName + kCR + "NEW   FILENAME: " + newName + kTwoCR +
                               "NOTE: If you choose to do the RENAME, the \"NEW FILENAME\" will be DELETED "
                               "so that you can do the "
                               "rename." +
                               kTwoCR +
                               "TIP: If the \"NEW FILENAME\" also had an associated VOICE file (.wav) and/or "
                               "associated COMMENT file "
                               "(.txt), these will REMAIN INTACT, UNLESS the \"FILE TO RENAME\" you are "
                               "renaming has it's own "
                               "associated Voice/Comment files." +
                               kTwoCR + "Do you wish to RENAME FILE NOW?",
                           core::mtWarning);
    } else {
        answer = core::AskYesNo(
            false, "Overwrite warning...",
            "You are about to overwrite a Voice/Comment file." + kTwoCR + "Do you wish to rename?",
            "The following ASSOCIATED Voice/Comment file should probably be renamed too." + kTwoCR + oldName +
                kTwoCR + "Do you wish to rename the associated Voice/Comment file?",
            core::mtWarning);
    }
    // A refusal by the user is not an error, so the mark set above is taken back and the callers
    // show no message and roll nothing back.
    if (answer != mrYes) {
        failed = false;
        return false;
    }
    // Looked up by the new name, which at this point still belongs to the file being replaced;
    // without a list the entry is -1.
    removeIndexes_.push_back(checkList_ ? checkList_->Items().IndexOf(newName) : -1);
    core::ClearFileAttributes(newPath);
    // The existing file goes to the trash, never away for good; the rename after it still refuses
    // to replace a file that appeared meanwhile.
    core::MoveToRecycleBin(newPath, this);
    // On a failure here `failed` is still true from the first attempt, so the caller reports it.
    if (!core::RenameFileWithRetry(oldPath, newPath)) return false;
    record();
    return true;
}

// Renames one voice or comment file and notes the outcome in `c` for the check and the rollback
// that follow. A file that has no such companion leaves `c` with neither moved nor failed set,
// which counts as no problem.
void TFZarnellRename::RenameCompanion(const std::string& oldName, const std::string& newPath, Companion& c) {
    c = Companion{};
    if (oldName.empty() || !core::DoesFileExist(folder_ + oldName)) return;
    c.oldPath = folder_ + oldName;
    c.newPath = newPath;
    bool failed = false;
    if (RenameOneFile(1, c.oldPath, c.newPath, SingleFile, failed)) {
        c.moved = true;
        core::RenameInFolderListingCache(c.oldPath, c.newPath);
    } else {
        c.failed = failed;  // a declined overwrite keeps the companion's name and is no problem
    }
}

// Takes back the file first and then the companions that did move; one that never moved has
// nothing to undo. A failure is reported and the remaining steps still run, so as much as possible
// gets its old name back.
void TFZarnellRename::RollBack(const std::string& oldPath, const std::string& newPath,
                               std::vector<Companion>& companions) {
    auto tellFailure = [&](const std::string& what, const std::string& from, const std::string& to) {
        core::AskMessageDlg("In the process of renaming " + what +
                                " back to it's original filename, an error occured." + kTwoCR +
                                "From:" + NameOf(from) + kCR + "To:" + NameOf(to) + kTwoCR +
                                core::GetLastErrorText() + kTwoCR + kRenameFailedNote,
                            core::mtError, core::mbOK);
    };
    bool failed = false;
    if (RenameOneFile(2, newPath, oldPath, false, failed))
        core::RenameInFolderListingCache(newPath, oldPath);
    else
        tellFailure("the file", newPath, oldPath);
    // The order matches the companions vector of RenameNowClick: index 0 is the voice file, index
    // 1 the comment file. The limit to 1 below keeps the lookup inside this array.
    const char* what[] = {"the VOICE file (.wav)", "the COMMENT file (.txt)"};
    for (std::size_t i = 0; i < companions.size(); ++i) {
        Companion& c = companions[i];
        if (!c.moved) continue;
        if (RenameOneFile(2, c.newPath, c.oldPath, false, failed))
            core::RenameInFolderListingCache(c.newPath, c.oldPath);
        else
            tellFailure(what[std::min<std::size_t>(i, 1)], c.newPath, c.oldPath);
    }
}

void TFZarnellRename::RenameNowClick() {
    // The loop handles messages while it runs, so a second click could arrive in the middle of it;
    // this turns it into nothing.
    if (running_) return;
    running_ = true;
    Screen->SetCursor(crAppStart);
    core::EnableFolderListingCache(true);
    BCancel->Show();
    SBRename->SetEnabled(false);
    if (!AskBeforeRun()) {
        EndRunBeforeStart();
        return;
    }

    // The check marks are kept while names change under them.
    std::vector<bool> marks;
    int checked = 0;
    const int count = checkList_ ? checkList_->Items().Count() : 0;
    for (int i = 0; i < count; ++i) {
        marks.push_back(checkList_->Checked(i));
        if (marks.back()) ++checked;
    }
    // Starts from the same value as the preview in AskAboutHiddenNames, so the numbers asked about
    // are the numbers given.
    std::int64_t counter = SERenBaseStart->Value();
    const bool noMethod = !SingleNamePanelShown() && Method() < 0;
    int taken = 0;
    for (int i = 0; i < count && !noMethod; ++i) {
        // A single file goes by its index and needs no tag; a batch goes by the saved marks and
        // not by the list, whose entries change during the run.
        const bool take =
            SingleFile ? i == CurrentIndex : static_cast<bool>(marks[static_cast<std::size_t>(i)]);
        if (!take) continue;
        // The loop keeps the program busy, so waiting messages are handled here; otherwise the
        // Cancel button and Escape would have no effect until the end.
        if (i % 25 == 0) {
            Repaint();
            core::DrainControlMessages(BCancel);
            core::DrainControlMessages(this);
        }
        // Checked before a file is started, so that a file and its companions are not left half
        // renamed by a cancel. What was renamed before stays renamed, and the code after the loop
        // still runs.
        if (cancelled_) {
            core::ShowMultiAsk(
                "CANCELED...", "Renaming operation is incomplete.",
                "Since you have CANCELED the rename operation, not all of the TAGGED(checked) files "
                "are renamed. This means that a portion of them were renamed and a portion of them "
                "were NOT.",
                core::mtWarning, 1, "-&Ok");
            break;
        }
        ++taken;
        const std::string item = checkList_->Items()[i];
        const std::string oldPath = folder_ + item;
        bool refused = false;
        const std::string newName = NewNameFor(item, counter, refused);
        const std::string newPath = folder_ + newName;
        if (i % 5 == 0) SetStatus("Renaming:[" + std::to_string(checked - taken) + "]  " + item);
        if (refused || !IsAcceptableNewName(newName)) {
            // A name that would leave the folder, or no free camera-date name: this file keeps its name.
            core::SetLastFileError(EINVAL);
            ReportRenameError(item, newName);
            continue;
        }

        std::string fileName, voiceName, text, commentName;
        bool hasCompanions = false, voiceNamedAfterFile = false;
        // The companions are looked up while the file still has its old name, because they are
        // found through that path.
        core::DescribeFileCompanions(oldPath, fileName, voiceName, text, hasCompanions, voiceNamedAfterFile,
                                     commentName);
        // A memo named after the base name that another picture of the folder also finds stays
        // with that picture, as the other file operations leave it.
        if (!voiceName.empty() && !voiceNamedAfterFile &&
            !core::OtherVoiceMemoOwners(oldPath, folder_ + voiceName).empty())
            voiceName.clear();
        bool failed = false;
        if (!RenameOneFile(0, oldPath, newPath, SingleFile, failed)) {
            // A declined overwrite gets no message; in both cases the companions keep their names,
            // as the file kept its own.
            if (failed) ReportRenameError(item, newName);
            continue;
        }
        if (oldPath != newPath) core::RenameInFolderListingCache(oldPath, newPath);

        std::vector<Companion> companions(2);
        const std::string newBase = SplitFileName(newName).base;
        // A voice file follows the form its name already had. When the picture becomes "B.jpg", a
        // memo named after the whole file name becomes "B.jpg.wav" and one named after the base
        // name becomes "B.wav". The comment file takes the whole name: "B.jpg.txt".
        RenameCompanion(voiceName, voiceNamedAfterFile ? newPath + ".wav" : folder_ + newBase + ".wav",
                        companions[0]);
        RenameCompanion(commentName, newPath + ".txt", companions[1]);
        // File and companions are to move together. If one companion fails, the user is told and
        // the file goes back too, so that it does not lose its memo or comment.
        if (companions[0].failed || companions[1].failed) {
            std::string problems;
            if (companions[0].failed) problems += "     Sound File: " + NameOf(companions[0].newPath) + kCR;
            if (companions[1].failed) problems += "     Comment File: " + NameOf(companions[1].newPath) + kCR;
            core::AskMessageDlg(std::string("In the process of renaming:") + kCR + "    From: \"" + item +
                                    "\"" + kCR + "    To:   \"" + newName + "\"" + kCR +
                                    "it was determined that the associated VOICE file (.wav) and/or the "
                                    "associated COMMENT file "
                                    "(.txt) could NOT be renamed." +
                                    kTwoCR +
                                    "This problem occurs when you try to rename to a filename that ALREADY "
                                    "exists in the folder, "
                                    "OR, renaming a READ-ONLY file." +
                                    kTwoCR + "The following has this problem." + kCR + problems + kCR +
                                    core::GetLastErrorText() + kTwoCR + "NOTE: The Rename is skipped for \"" +
                                    item + "\".",
                                core::mtWarning, core::mbOK);
            RollBack(oldPath, newPath, companions);
            continue;
        }
        // The lists change only here, after the companions went through, so a file that was rolled
        // back still stands in them under its old name.
        core::UpdateRenamedFileInLists(oldPath, newPath, fileList_, checkList_);
    }

    if (count > 1)
        core::ShowMultiAsk(
            "List NOT SORTED...",
            "After renaming, the Files List is NOT re-sorted." + kTwoCR +
                "If you wish the files list to be refreshed and re-sorted, click on the REFRESH "
                "button on the Folders List Panel on the right side of the screen.",
            "This means it's possible the new filename doesn't appear in the position that you might "
            "expect. This is for your convenience, in case you want to rename the file(s) back or to "
            "something else. Since there is no re-sort, the files are easy to see to rename again.",
            core::mtInformation, 1, "-&Ok");
    // The marks are put back by position, which works because the list is not sorted again. The
    // smaller of the two counts keeps the index inside both the saved marks and the list.
    for (int i = 0; checkList_ && i < std::min(count, checkList_->Items().Count()); ++i)
        checkList_->SetChecked(i, marks[static_cast<std::size_t>(i)]);
    core::ProcessListViewMessages();
    core::EnableFolderListingCache(false);
    Screen->SetCursor(crDefault);
    running_ = false;
    // Also reached after a cancel, so the caller gets true and the changes made up to then.
    SetModalResult(mrOk);
}

// Runs the window once and returns true when a run took place, even one that was cancelled
// partway. With false, the window was closed without a run.
bool RunRenameWindow(const core::RenameWindowRequest& request, std::vector<std::string>& changes,
                     std::vector<int>& removeIndexes) {
    TAdjustRename fresh;
    // The record of the main window is changed in place; other callers work on a fresh record with
    // the defaults, which is gone when this function returns.
    TAdjustRename& settings =
        request.settings == core::RenameSettingsUse::MainWindow ? MainWindowRenameSettings() : fresh;
    TFZarnellRename window(nullptr);
    window.SetSettings(settings);
    window.CheckedCount = request.checkedCount;
    window.SingleFile = request.singleFile;
    // Set before SetFolderFiles, which reads it; a negative index becomes 0, the first file.
    window.CurrentIndex = std::max(0, request.currentIndex);
    window.CheckedIndex = request.checkedIndex;
    window.SetFolderFiles(request.folder, request.checkList, request.fileList);
    const int result = window.ShowModal();
    // Read back however the window was closed, so the main window keeps what was typed even if
    // nothing was renamed.
    window.GetSettings(settings);
    window.GetRenameResults(changes, removeIndexes);
    return result == mrOk;
}

}  // namespace filetools
