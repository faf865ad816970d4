// shortcut_autofix_window.cpp — the manual auto-fix window and its run.
#include "monitor/shortcuts/ui/shortcut_autofix_window.h"

#include <sys/stat.h>

#include <QFontMetrics>

#include "browser/drives/drive_selection.h"
#include "browser/drives/ui/drive_list_window.h"
#include "controls/help/help_tips_window.h"
#include "controls/xp/fancy_button.h"
#include "controls/xp/xp_group_box.h"
#include "core/base/drive_guard.h"
#include "core/base/shell_links.h"
#include "core/base/text_helpers.h"
#include "core/files/folder_lists.h"
#include "core/ui/question_dialog.h"
#include "core/ui/window_controls.h"
#include "core/ui/window_helpers.h"
#include "monitor/journal/rename_journal.h"
#include "monitor/journal/rename_road.h"
#include "monitor/shortcuts/ui/shortcut_choice_window.h"
#include "platform/os/path_tools.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/stdctrls.h"

namespace monitor {

namespace {

// Runs a manual repair of broken shortcuts from a window where the user picks the roots to search.
// StartFix enlarges the window and calls ScanAndFix, which collects shortcut files, reads their
// targets and hands both to RunAutoFix with the journal lines. The work happens on the window's
// own thread, so it pumps messages as it goes; running_ and cancelPath_ carry the state between
// those pumped events and the loops. RunShortcutAutoFixWindow wraps this: it takes the lines out
// of the journal, fills JournalLines before showing the window, and writes the lines back unless
// the window ends with mrOk.
constexpr int kShownHeight = 380;
// The progress controls start at y 384, just below the 380 of the idle window, and end at 450, so
// this height brings them into view.
constexpr int kRunningHeight = 480;

// Takes what follows the last slash: "/a/b/x.lnk" gives "x.lnk", a path ending in a slash gives an
// empty string, and one without a slash comes back whole.
std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Shows the hourglass for as long as the object lives and then restores the earlier cursor, on an
// early return or an exception as well. Copying is disabled because a second copy would restore
// the cursor too soon.
class BusyCursor {
public:
    BusyCursor() : previous_(Screen->Cursor()) { Screen->SetCursor(crHourGlass); }
    ~BusyCursor() { Screen->SetCursor(previous_); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    TCursor previous_;
};

}  // namespace

TFZarnellShortCuts2::TFZarnellShortCuts2(TComponent* owner) : core::TSnapForm(owner) {
    SetName("FZarnellShortCuts2");
    SetCaption("Auto-Fix Broken SHORTCUT files...");
    SetBorderStyle(bsSingle);
    SetPosition(poScreenCenter);
    SetClientWidth(480);
    SetClientHeight(kShownHeight);
    SetKeyPreview(true);

    Label1 = NewControl<TLabel>(this, this, "Label1", 12, 10, 456, 20);
    Label1->SetCaption("Auto-Fix ShortCuts");
    Memo1 = NewControl<TMemo>(this, this, "Memo1", 12, 34, 456, 110);
    Memo1->SetReadOnly(true);
    Memo1->SetText(
        "Files and folders that you renamed or moved may have left shortcuts pointing at places that no "
        "longer "
        "exist.||This will look for every shortcut file on the drives you choose and point those shortcuts "
        "at "
        "the new places of their files.||You are asked before each shortcut is changed.");
    // Has to follow SetText, as it works on the bars already in the memo's text.
    core::MemoBarsToLineBreaks(Memo1);
    RGWhere = NewControl<controls::TxpRadioGroup>(this, this, "RGWhere", 12, 150, 456, 70);
    RGWhere->SetCaption("Where to search for broken shortcuts");
    RGWhere->Items().Add("Look in ALL local drives");
    RGWhere->Items().Add("Look in SPECIFIC local or NETWORK drives");
    RGWhere->OnClick = [this](TObject*) { WhereChanged(); };
    CBDrives = NewControl<TComboBox>(this, this, "CBDrives", 12, 228, 300, 24);
    CBDrives->SetStyle(csDropDownList);
    CBDrives->SetHint("List of drives to be searched for broken shortcuts");
    CBDrives->SetShowHint(true);
    BDrives = NewControl<TButton>(this, this, "BDrives", 320, 226, 148, 28);
    BDrives->SetCaption("Specific Drives");
    BDrives->SetHint("Select specific drives or network folders");
    BDrives->SetShowHint(true);
    BDrives->SetEnabled(false);
    BDrives->OnClick = [this](TObject*) { PickDrives(); };
    BStart = NewControl<TButton>(this, this, "BStart", 12, 334, 140, 32);
    BStart->SetCaption("Auto-Fix");
    BStart->SetHint("Scan for broken shortcuts and fix them");
    BStart->SetShowHint(true);
    BStart->OnClick = [this](TObject*) { StartFix(); };
    DsFancyButton2 = NewControl<controls::TDsFancyButton>(this, this, "DsFancyButton2", 200, 334, 130, 32);
    DsFancyButton2->SetCaption("Help (this window)");
    DsFancyButton2->OnClick = [](TObject*) { controls::ShowHelpTip(false, "fixshortcuts"); };
    DsFancyButton3 = NewControl<controls::TDsFancyButton>(this, this, "DsFancyButton3", 338, 334, 130, 32);
    DsFancyButton3->SetCaption("Help on ShortCuts");
    DsFancyButton3->OnClick = [](TObject*) { controls::ShowHelpTip(false, "ShortCuts"); };

    LAction = NewControl<TLabel>(this, this, "LAction", 12, 384, 456, 18);
    LAction->SetCaption("Action: Waiting to auto-fix");
    LStatus = NewControl<TLabel>(this, this, "LStatus", 12, 404, 456, 18);
    LStatus->SetCaption("Status: Ready...");
    GStatus = NewControl<core::SmoothProgressBar>(this, this, "GStatus", 12, 426, 300, 20);
    GStatus->SetRange(0, 100);
    BCancelPath = NewControl<TButton>(this, this, "BCancelPath", 320, 422, 148, 28);
    BCancelPath->SetCaption("Stop Searching");
    // The click just raises a flag. The scan callback sees it after pumping messages and ends the
    // walk itself.
    BCancelPath->OnClick = [this](TObject*) { cancelPath_ = true; };
    ShowProgress(false);

    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key != VK_ESCAPE) return;
        // Clearing the key marks it as handled, so the focused control does not act on Escape too.
        // Close still goes through OnCloseQuery, which may refuse.
        key = 0;
        SetModalResult(mrCancel);
        Close();
    };
    OnCloseQuery = [this](TObject*, bool& canClose) {
        // A finished run sets mrOk and closes without the question.
        if (ModalResult() == mrOk) return;
        // Not while a run works, nor a second time while the question is open.
        if (running_ || askingCancel_) {
            canClose = false;
            return;
        }
        askingCancel_ = true;
        // The window closes on answer 2, the "Later" button; any other answer keeps it open.
        canClose = core::ShowMultiAsk(
                       "Cancel shortcut fixing...", "You are about to cancel the fixing of shortcuts.",
                       "If you don't fix them now, you MIGHT have some broken ShortCuts remaaining. "
                       "You can fix these ShortCuts later if you wish.",
                       3, 2, "-&Don't Cancel Auto-Fix", "-&Auto-Fix ShortCuts Later") == 2;
        askingCancel_ = false;
    };
    OnShow = [this](TObject*) { SetClientHeight(kShownHeight); };
    RGWhere->SetItemIndex(0);
    // Called directly so that the drive list is already filled for the initial choice, without a
    // click.
    WhereChanged();
}

// Choosing ALL rebuilds the list and so discards drives picked earlier. Choosing SPECIFIC leaves
// the list as it is, which gives PickDrives a starting selection to edit.
void TFZarnellShortCuts2::WhereChanged() {
    if (RGWhere->ItemIndex() == 0) {
        BDrives->SetEnabled(false);
        TStrings& items = CBDrives->Items();
        items.Clear();
        // The root file system stands for the home folder, as the monitor watches it: the
        // system's own folders hold no shortcuts of the user's.
        const std::string home = os::WithSlash(os::HomeFolder());
        for (const auto& root : browser::GetFixedDrives()) items.Add(root == "/" ? home : root);
    } else {
        BDrives->SetEnabled(true);
    }
    // Clearing the list loses the selection, so the first entry is selected again; an empty list
    // has none to select.
    if (CBDrives->Items().Count() > 0) CBDrives->SetItemIndex(0);
}

// Hands the current list to the picker and replaces it with the result. Leaving the picker without
// OK returns before the list is touched.
void TFZarnellShortCuts2::PickDrives() {
    browser::TFZarnellDriveList picker(this);
    picker.AfterConstruction();
    std::vector<std::string> current;
    for (int i = 0; i < CBDrives->Items().Count(); ++i) current.push_back(CBDrives->Items()[i]);
    picker.LoadSelection(current);
    if (picker.ShowModal() != mrOk) return;
    std::vector<std::string> chosen;
    picker.GetSelection(chosen);
    CBDrives->Items().Clear();
    for (const auto& root : chosen) CBDrives->Items().Add(root);
    if (CBDrives->Items().Count() > 0) CBDrives->SetItemIndex(0);
}

void TFZarnellShortCuts2::ShowProgress(bool on) {
    for (TControl* c : std::initializer_list<TControl*>{GStatus, LAction, LStatus, BCancelPath})
        c->SetVisible(on);
}

// Shortens the text to the label's present width, measured in the label's own font, so long paths
// do not run past its edge.
std::string TFZarnellShortCuts2::Fitted(TLabel* label, const std::string& text) const {
    std::string fitted;
    const QFontMetrics metrics(label->Font().ToQFont());
    core::FitTextToWidth(label->Width(), text, metrics, fitted);
    return fitted;
}

void TFZarnellShortCuts2::StartFix() {
    // ScanAndFix pumps messages, so another start can arrive while a run is still on the stack.
    if (running_) return;
    SetClientHeight(kRunningHeight);
    ShowProgress(true);
    const bool success = ScanAndFix();
    ShowProgress(false);
    SetClientHeight(kShownHeight);
    // mrOk ends the modal loop and tells RunShortcutAutoFixWindow not to restore the journal
    // lines. After a cancelled or failed run the result is left alone and the window stays open.
    if (success) SetModalResult(mrOk);
}

// Works in three steps: find the shortcut files, read their targets, apply the journal. Returns
// true when RunAutoFix has come back; a cancelled search or an exception gives false.
bool TFZarnellShortCuts2::ScanAndFix() {
    // Set before the first message is pumped, since it is what makes OnCloseQuery refuse to close
    // the window under the running loops.
    running_ = true;
    BStart->SetEnabled(false);
    RGWhere->SetEnabled(false);
    BusyCursor busy;
    bool success = false;
    try {
        // 1. Every shortcut file of the chosen roots, each root's tree on its own file system.
        LAction->SetCaption("Searching for all shortcuts...");
        TStringList links, targets, rejected;
        TList dates, sizes;
        bool cancelled = false;
        for (int d = 0; d < CBDrives->Items().Count() && !cancelled; ++d) {
            const std::string drive = CBDrives->Items()[d];
            CBDrives->SetItemIndex(d);
            BCancelPath->SetCaption("Stop Searching " + drive);
            BCancelPath->SetVisible(true);
            bool again = true;
            while (again) {
                again = false;
                // Remembers where this drive's finds begin, so that a stopped scan can be rolled
                // back without losing those of earlier drives.
                const int before = links.Count();
                cancelPath_ = false;
                // A drive that is not ready adds nothing and raises no question: cancelPath_ is
                // still false, so the loop moves on.
                if (!core::IsDriveNotReady(drive)) {
                    // The root's device number is what the callback compares each folder with, to
                    // keep the walk from entering other mounted file systems.
                    struct stat rootStat {};
                    ::stat(drive.c_str(), &rootStat);
                    core::TFolderScanRequest scan;
                    scan.folder = drive;
                    scan.flags = core::kListShortcuts;
                    scan.folderMode = core::kNoFolders;
                    scan.recursionMode = core::kWholeTree;
                    scan.checkDrive = true;
                    // Called for the entries of the walk; it sets skip to leave one out and abort
                    // to stop the scan. The folder and name are joined without a separator, so the
                    // folder must arrive with its trailing slash.
                    scan.callback = [&](const std::string& folder, const std::string& name, int count,
                                        bool& abort, bool& skip) {
                        // Pumping messages every 50 entries lets a click on Stop Searching reach
                        // cancelPath_ and keeps the window painted.
                        if (count % 50 == 0) {
                            Repaint();
                            Application->ProcessMessages();
                        }
                        if (count % 1000 == 0) {
                            LStatus->SetCaption(Fitted(LStatus, "Searching:" + folder + name));
                            // The total is unknown, so the bar wraps every 20000 entries: 5000
                            // gives 25, 19000 gives 95, 20000 starts again at 0, and 25000 is back
                            // at 25.
                            GStatus->SetPosition((count % 20000) * 100 / 20000);
                        }
                        if (cancelPath_) {
                            abort = true;
                            return;
                        }
                        if (name == "." || name == "..") return;
                        struct stat st {};
                        // lstat does not follow symbolic links, so a link to a folder is not taken
                        // for a folder but judged by its name like a file. This also keeps the
                        // walk out of link loops.
                        if (::lstat((folder + name).c_str(), &st) != 0) {
                            skip = true;
                        } else if (S_ISDIR(st.st_mode)) {
                            skip = st.st_dev != rootStat.st_dev;
                        } else {
                            skip = !os::EndsWithNoCase(name, ".lnk");
                        }
                    };
                    core::ScanFolderIntoLists(scan, {links, dates, sizes, targets, rejected});
                }
                // Without a stop request the drive is done. The question below is reached after
                // Stop Searching was clicked.
                if (!cancelPath_) break;
                const int answer = core::ShowMultiAsk(
                    "Canel or Skip Drive...",
                    "You can CANCEL this shortcut fix-up process, or you can skip scanning drive " + drive +
                        " and continue the fix-up process.",
                    "If you cancel, your shortcuts won't be fixed and could leave some broken shortcuts on "
                    "your "
                    "system. If you skip drive " +
                        drive + ", then it will go on to the next drive and then continue with the fix-ups.",
                    0, 3,
                    "Cancel|Don't fix shortcuts. This COULD leave some broken shortcuts on your system.",
                    "Skip Drive " + drive +
                        "|Skip the scanning of the drive and continue on with the fix-ups",
                    "Continue|Continue where you left off. It's as though you never clicked the cancel "
                    "button");
                // What this drive found so far is dropped: Continue scans it again from the start.
                while (links.Count() > before) {
                    links.Delete(links.Count() - 1);
                    // Step 2 reads dates by the index of links, so both must shrink together. With
                    // 10 links before this drive and 14 after, both end at 10 again.
                    dates.SetCount(links.Count());
                }
                // Answer 1 ends the whole run, 3 repeats this drive, and anything else goes on to
                // the next one with this drive's finds dropped.
                if (answer == 1) cancelled = true;
                if (answer == 3) again = true;
            }
        }
        cancelPath_ = false;
        // The later steps do not look at cancelPath_, so the button goes away once the search is
        // over.
        BCancelPath->SetVisible(false);
        if (!cancelled) {
            // 2. The links' stored targets, read without resolving.
            LAction->SetCaption("Reading All Shortcuts Information...");
            std::vector<AutoFixShortcut> shortcuts;
            for (int i = 0; i < links.Count(); ++i) {
                if (i % 20 == 0) {
                    Repaint();
                    Application->ProcessMessages();
                    // The count is known here, so this is a true percentage: link 40 of 160 gives
                    // 25.
                    GStatus->SetPosition(links.Count() > 0 ? i * 100 / links.Count() : 0);
                    LStatus->SetCaption(Fitted(LStatus, "Scanning:" + NameOf(links[i])));
                }
                std::string target, description, stored;
                int status = 0;
                // A shortcut that cannot be read, or that has an empty target, is left out and so
                // is not offered for repair.
                if (core::ResolveShortcut(links[i], target, description, status, stored, false,
                                          core::kResolveReadOnly) &&
                    !target.empty())
                    shortcuts.push_back({links[i], target, static_cast<std::int32_t>(dates[i]), false});
            }
            // 3. The journal's entries over every shortcut, with the question per match.
            LAction->SetCaption("Scanning & Fixing Shortcuts...");
            LStatus->SetCaption("Fixing:");
            AutoFixServices s;
            // A caller's OnChoose replaces the question window, so a run can be answered without
            // showing it.
            s.choose = OnChoose ? OnChoose : AskShortcutChoice;
            s.progress = [this](std::int64_t done, std::int64_t total, const std::string& path) {
                // Multiplies in 64 bits before narrowing, so large counts do not overflow: 30 of
                // 120 gives 25. A total of zero leaves the bar at 0.
                GStatus->SetPosition(total > 0 ? static_cast<int>(done * 100 / total) : 0);
                LStatus->SetCaption(Fitted(LStatus, "Fixing:" + NameOf(path)));
                Application->ProcessMessages();
            };
            outcome_ = RunAutoFix(shortcuts, JournalLines, s);
            // Reached when RunAutoFix returns without throwing; a cancelled search skips this
            // block and leaves success false.
            success = true;
        }
    } catch (...) {
        // Boundary of the Auto-Fix button: a run that fails is not a success, so the window stays
        // open with its controls back; what was fixed so far is in the journal.
        success = false;
    }
    // Placed after the try block so that finished, cancelled and failed runs alike give the
    // controls back and allow closing again.
    BStart->SetEnabled(true);
    RGWhere->SetEnabled(true);
    running_ = false;
    return success;
}

// Keeps the full list in lines while the window gets the filtered one, so an unfinished run can
// restore the lines the filter dropped too. A null argument uses the shared journals.
void RunShortcutAutoFixWindow(journal::RenameJournals* journals) {
    journal::RenameJournals& j = journals ? *journals : journal::Journals();
    TFZarnellShortCuts2 window(nullptr);
    window.AfterConstruction();
    std::vector<std::string> lines;
    j.ReadShortCutJournal(true, lines);
    // Stays raised while the window is open and during any writing back, and is lowered as the
    // last step.
    journal::RaiseRenameReentry();
    // If the filter leaves nothing, the window is not shown and the lines are not written back.
    window.JournalLines = AutoFixJournalLines(lines);
    // Only a finished run ends with OK; every other end leaves the lines for a later run.
    if (!window.JournalLines.empty() && window.ShowModal() != mrOk) j.WriteShortCutJournal(true, lines);
    journal::LowerRenameReentry();
}

}  // namespace monitor
