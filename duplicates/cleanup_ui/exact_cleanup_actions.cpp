// exact_cleanup_actions.cpp — the clean-up window's actions: the start, Continue and the protected
// list, manual clean with the similar sets, auto clean, revert, Apply and the closing questions.
#include <QApplication>

#include "controls/hints/novice_hints.h"
#include "controls/xp/xp_button.h"
#include "core/base/path_helpers.h"
#include "core/files/companions.h"
#include "core/files/file_operations.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "core/ui/sound_helpers.h"
#include "core/ui/window_controls.h"
#include "duplicates/cleanup/cleanup_steps.h"
#include "duplicates/cleanup_ui/exact_cleanup_window.h"
#include "platform/vcl/forms/comctrls.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/stdctrls.h"

namespace duplicates {

namespace {

// As a plain pointer this can only be appended once a std::string already stands to its left. Two
// of them, or one and a literal, cannot be added on their own.
const char* const kCR = "\r";

// Runs the event loop from inside a long click handler. Without it the gauge would not repaint and
// a click on the cancel button would not arrive until the run had ended.
void ProcessMessages(int times) {
    for (int i = 0; i < times; ++i) QApplication::processEvents();
}

}  // namespace

// ---- Start and the protected page ----

void TFZarnellDupExact::ShowPage(bool sets) {
    // The two panels share one rectangle, so exactly one of them is shown at a time. BExit is left
    // alone and serves both pages.
    PProtected->SetVisible(!sets);
    PSets->SetVisible(sets);
    // The protected page has its own Help button; the shortcut choice belongs to the set pages.
    BHelp->SetVisible(sets);
    CBUseSC->SetVisible(sets);
}

// Needs the sets that the constructor built, because the greeting quotes their count. The
// protected page comes first, and the set pages are reached only through BContinueClick.
void TFZarnellDupExact::StartUp() {
    ShowPage(false);
    core::ShowMultiAsk(
        "Clean up duplicates by remove duplicates...",
        "This function allows you to see all " + std::to_string(unclean_.SetCount()) +
            " sets of duplicates that were found." + kCR + kCR +
            "As you clean each set of duplicates, they are moved from the un-cleaned sets section "
            "to the to-be-cleaned sets section. You can move sets back to the un-cleaned section "
            "from the to-be-cleaned section if you decide that there was a set you didn't want to "
            "clean." +
            kCR + kCR + "NOTE To perform the actual cleaning, click the \"APPLY\" button.",
        "", core::mtInformation, 1, "-&Ok");
}

// Turns the three check states into protection entries, and unchecked folders give no entry. For
// states checked, unchecked, grayed the result is folder 0 with its sub-folders and folder 2
// alone. Row i of the list stands for folders_[i], so both must keep the same order; the loop
// stops at the shorter of the two.
TProtectedList TFZarnellDupExact::ProtectedFromChecks() const {
    TProtectedList list;
    for (int i = 0; i < LBProtected->Items().Count() && i < static_cast<int>(folders_.size()); ++i) {
        const TCheckBoxState s = LBProtected->State(i);
        if (s == cbChecked)
            list.push_back({folders_[static_cast<std::size_t>(i)], TProtectKind::WithSubFolders});
        else if (s == cbGrayed)
            list.push_back({folders_[static_cast<std::size_t>(i)], TProtectKind::ThisFolder});
    }
    return list;
}

// A click has already changed the box, so its fixed legend state is put back before the
// explanation appears. Setting a state can raise the click event again, and legendBusy_ stops that
// nested call from showing the message a second time.
void TFZarnellDupExact::LegendClicked(TCheckBox* box) {
    if (legendBusy_) return;
    legendBusy_ = true;
    box->SetState(box == CB1 ? cbUnchecked : box == CB2 ? cbGrayed : cbChecked);
    legendBusy_ = false;
    core::ShowMultiAsk(
        "Don't click these checkboxes...", "These checkboxes are not meant to be clicked on.",
        "These checkboxes are used to show you what actions are taken when you checkmark any of "
        "the folders in the above list of folders.",
        core::mtInformation, 1, "-&Ok");
}

// Runs on the first Continue and again after each visit through Edit Protected List. Both holders
// receive the same list, since a set may move from one to the other and must meet the same
// protection on either side.
void TFZarnellDupExact::BContinueClick() {
    const TProtectedList list = ProtectedFromChecks();
    unclean_.SetProtectedList(list);
    clean_.SetProtectedList(list);
    ShowPage(true);
    // Comes after the new protection is set: showing a set refills its rows, and those rows carry
    // the protected flag that DrawRow paints.
    unclean_.ShowFirstSet();
    clean_.ShowFirstSet();
    RefreshLabels();
    // The checks below hold only for the freshly built sets. On a later Continue the un-cleaned
    // side may rightly be empty because its sets have moved to the other side, and that must not
    // be reported as an error.
    if (continued_) return;
    continued_ = true;
    if (unclean_.SetCount() == 0 || !unclean_.AllSetsHaveTwoFiles()) {
        core::ShowMultiAsk("Error...",
                           "There was an error in determining how many sets of duplicates were found.",
                           "Please report this problem through the program's support page, with the search "
                           "options you used, so that it can be fixed.",
                           core::mtError, 1, "-&Ok");
        Close();
        return;
    }
    // CurrentSet can be dereferenced here because the test above has ruled out an empty holder and
    // the first set has been shown.
    if (unclean_.CurrentSet()->FileCount > 1)
        SelectRow(UncleanSide, 0);
    else
        Close();
}

void TFZarnellDupExact::BProtectedClick() {
    ShowPage(false);
}

// ---- Cleaning sets ----

void TFZarnellDupExact::AfterMove() {
    // Refilling a list clears its selection, so the first row is selected again. That gives the
    // next Keep click a file to work on and brings its preview back.
    RefreshLabels();
    if (UncleanSide.List->ItemCount() > 0) SelectRow(UncleanSide, 0);
}

// Marks the current set so that the selected row is kept, offers the same treatment to similar
// sets, then moves all marked sets across. No file is touched here; removal happens in
// BApplyClick.
void TFZarnellDupExact::BKeepClick() {
    const int selected = SelectedRow(UncleanSide);
    if (selected < 0 || UncleanSide.List->ItemCount() <= 1) {
        core::ShowMultiAsk(
            "Need filename selected...",
            "You NEED to select a filename that you wish to KEEP.\r\rThe rest will be deleted and "
            "replaced with shortcuts to the single remaining file.",
            "There must be more than ONE file showing in the list as well.", core::mtWarning, 1, "-&Ok");
        return;
    }
    // Asked with the selected row, because whether anything is left to remove depends on which
    // file is kept. A set whose other files are all protected is refused before any question is
    // put.
    if (!unclean_.CanCleanCurrentSet(selected)) {
        core::ShowMultiAsk(
            "Can't clean this set...",
            "This set can NOT be cleaned because all of the files that SHOULD be removed (cleaned) "
            "are located in PROTECTED FOLDERS.\r\rNOTE: You can change your protected folders list "
            "by clicking the \"Edit Protected List\" button..",
            "", core::mtWarning, 1, "-&Ok");
        return;
    }
    const std::string n = std::to_string(unclean_.Current());
    std::string text = "Are you sure you want to \"Cleanup\" set " + n + "?" + kCR + kCR +
                       "Selected (highlighted) file is kept while the others are replaced with ShortCuts.";
    // With protected files in the set more than the selected one survives, so the question says so
    // before the user agrees.
    if (unclean_.KeepsMoreThanOne(selected))
        text += "\r\rNOTE: The Protected Folders will not have any files removed from them.";
    if (core::ShowMultiAsk(
            "Auto Cleanup...", text,
            "NOTE: Highlighted file remains and the others are replaced with ShortCuts that point to "
            "the remaining file.",
            core::mtConfirmation, 2, "+&Yes", "-&No") != 1)
        return;
    // Read before the move, while the set is still the current one on this side. Afterwards
    // CurrentSet would give another set or none.
    const int moved = unclean_.CurrentSet()->Number;
    // The set is marked before similar ones are looked for, and with 0 the search only gives the
    // number quoted in the question. The second call, with 1, is made only after the user agrees.
    // Answering no still leaves this set marked, and it is moved below.
    unclean_.MarkSetDone(unclean_.Current(), selected);
    if (const int k = unclean_.FindSimilarSets(0, selected); k > 0) {
        if (core::ShowMultiAsk(
                "There are other sets that can be cleaned...",
                "The Automatic-Learning feature has found " + std::to_string(k) +
                    " similar set(s) that can be cleaned up in the same manner." + kCR + kCR +
                    "These similar set(s) have the SAME folders in them. If you clean these too, the "
                    "same folder you selected for this current clean operation is used for these "
                    "additional similar sets.",
                "", core::mtConfirmation, 2, "&Auto-Clean Similar Sets", "-&No Auto-Clean") == 1)
            unclean_.FindSimilarSets(1, selected);
    }
    MoveDoneSets(unclean_, clean_, false, moved);
    AfterMove();
}

// Switches the window into and out of a run started by BAutoClean or BApply. The pressed button
// becomes the cancel button: its caption is saved at the start and put back at the end. Each of
// the two has its own saved caption, so runButton must be the same in both calls.
void TFZarnellDupExact::SetButtonsForRun(bool running, controls::TxpButton* runButton,
                                         const std::string& runCaption) {
    running_ = running;
    if (running) {
        (runButton == BApply ? applyCaption_ : autoCaption_) = runButton->Caption();
        runButton->SetCaption(runCaption);
    } else {
        runButton->SetCaption(runButton == BApply ? applyCaption_ : autoCaption_);
    }
    // The run button has to stay clickable, as it is the way to cancel. After a run RefreshLabels
    // below may disable it again when no sets are left for it.
    runButton->SetEnabled(true);
    BProtected->SetEnabled(!running);
    // BAutoClean sits on this panel, so the panel must stay enabled during its own run. During
    // Apply the whole panel is locked, while BApply is on the other panel and stays reachable.
    UncleanSide.Panel->SetEnabled(!running || runButton == BAutoClean);
    BExit->SetEnabled(!running);
    // Must follow the change of running_, which decides there which buttons are enabled.
    RefreshLabels();
}

void TFZarnellDupExact::BAutoCleanClick() {
    if (core::ShowMultiAsk("Auto Cleanup...",
                           "Are you sure you want to \"Auto Clean\" ALL " +
                               std::to_string(unclean_.CountNotDone()) + " duplicate set(s)?",
                           "", core::mtConfirmation, 2, "+&Yes", "-&No") != 1)
        return;
    Gauge->SetVisible(true);
    SetButtonsForRun(true, BAutoClean, "&Cancel Cleanup");
    cancel_ = false;
    // At least 1, so the percentage below never divides by zero. With 3 sets the gauge goes to 33,
    // 66 and 100.
    const int total = std::max(unclean_.SetCount(), 1);
    int done = 0;
    // cancel_ is tested between sets only, so a set is either marked completely or not at all.
    for (bool more = unclean_.ShowFirstSet(); more && !cancel_;) {
        ProcessMessages(10);
        // A negative index means the set offers no file to keep; it stays unmarked on this side
        // and is counted in the message after the run.
        const int keep = AutoCleanKeepIndex(unclean_);
        if (keep >= 0) unclean_.MarkSetDone(unclean_.Current(), keep);
        ++done;
        Gauge->SetPosition(done * 100 / total);
        ProcessMessages(10);
        // Comparing positions ends the loop on the last set even if ShowNextSet reports success
        // while staying where it is.
        const int before = unclean_.Current();
        more = unclean_.ShowNextSet() && unclean_.Current() != before;
    }
    // A copy of this run's outcome, because the member is shared with Apply and reset at the start
    // of each run.
    const bool cancelled = cancel_;
    SetButtonsForRun(false, BAutoClean, {});
    Gauge->SetVisible(false);
    // Also done after a cancel: sets marked up to that point go across and the rest stay.
    MoveDoneSets(unclean_, clean_, false, 0);
    AfterMove();
    if (unclean_.SetCount() > 0 && !cancelled)
        core::ShowMultiAsk(
            "Some sets are left uncleaned...",
            "Not all sets were cleaned...\r\r" + std::to_string(unclean_.SetCount()) +
                " set(s) were not cleaned because they contained only protected folders.",
            "These protected folders can not have any files removed from them.\r\rNOTE: You can edit "
            "the Protected List and retry the clean process, or you can leave those set(s) uncleaned.",
            core::mtInformation, 1, "-&Ok");
    // Leads straight on to Apply, which asks its own question first. Declining there leaves the
    // sets in the to-be-cleaned list.
    if (!cancelled && clean_.SetCount() > 0) BApplyClick();
}

void TFZarnellDupExact::BRevertClick() {
    if (clean_.SetCount() == 0) return;
    const int answer = core::ShowMultiAsk(
        "Revert single or all...",
        "You can revert the current cleaned set or all cleaned sets back to the un-cleaned sets.", "",
        core::mtConfirmation, 3, "+Revert &Single|Move the current cleaned set back to the uncleaned sets",
        "Revert &All|Move all cleaned sets to the uncleaned sets", "-&Cancel|Don't do anything at this time");
    // Only the first two buttons act. Any other answer, Cancel included, leaves both sides as they
    // are.
    if (answer != 1 && answer != 2) return;
    RevertSets(unclean_, clean_, answer == 2);
    RefreshLabels();
}

// ---- Apply ----

void TFZarnellDupExact::BApplyClick() {
    // BAutoCleanClick calls this directly as well, so the method checks for sets itself and does
    // not rely on the button being disabled.
    if (clean_.SetCount() == 0) return;
    if (core::ShowMultiAsk(
            "Apply Changes now...",
            "You are now done cleaning up duplicate sets.\r\rIn order to perform the actual removals "
            "and replacements to save wasted disk space, you need to continue with the removal of "
            "files.\r\rDo you wish to perform the file removal now?",
            "", core::mtConfirmation, 2, "+&Delete Duplicates Now",
            "-&Cancel (Don't do any deletions yes)|Continue to work on cleaning and un-cleaning your "
            "duplicates sets") != 1)
        return;
    SetButtonsForRun(true, BApply, "Cancel");
    BRevert->SetEnabled(false);
    for (TLabel* l : {LRemoved, LCommentsRemoved, LRecovered}) l->SetVisible(true);
    ShowCounters();
    // Clears the marks left from an earlier, perhaps cancelled, Apply. GetSet hands out a value
    // that is changed and written back with PutSet.
    for (int i = 0; i < clean_.SetCount(); ++i) {
        TSetType s = clean_.GetSet(i);
        s.Mark = 0;
        clean_.PutSet(i, s);
    }
    cancel_ = false;
    // The ports give the cleaning step its access to files, dialogs and this window. Several
    // lambdas capture the window, which stays open for the whole call because FormCloseQuery
    // refuses to close during a run.
    TCleanupApplyPorts ports;
    // The extra null ends the list: DeleteFileList takes several names separated by nulls, and
    // here the list holds one. Its result 0 means success and becomes true.
    ports.DeleteToTrash = [this](const std::string& path) {
        return core::DeleteFileList(path + std::string(1, '\0'), false, this) == 0;
    };
    // The companion names are joined to the picture's own folder: memo a.wav of C:\Pics\a.jpg
    // becomes C:\Pics\a.wav. An empty name stays empty and means there is nothing to remove.
    ports.FindCompanions = [](const std::string& file, std::string& voice, std::string& comment) {
        std::string name, text;
        bool has = false, named = false;
        core::DescribeFileCompanions(file, name, voice, text, has, named, comment);
        const std::string folder = core::SafeExtractFilePath(file);
        if (!voice.empty()) voice = folder + voice;
        // A memo that other pictures find through the same naming style stays for them, as in
        // every other deletion of the program.
        if (!voice.empty() && !core::OtherVoiceMemoOwners(file, voice).empty()) voice.clear();
        if (!comment.empty()) comment = folder + core::SafeExtractFileName(comment);
    };
    ports.AskYesNo = [](bool withAll, const std::string& caption, const std::string& shortText,
                        const std::string& longText) {
        switch (core::AskYesNo(withAll, caption, shortText, longText, core::mtConfirmation)) {
            case mrYes:
                return kCleanupYes;
            case mrYesToAll:
                return kCleanupYesToAll;
            case mrNoToAll:
                return kCleanupNoToAll;
            // Closing the question or any unexpected result counts as No, so nothing is done
            // without a clear yes.
            default:
                return kCleanupNo;
        }
    };
    ports.ShowSeriousError = [](const std::string& text) {
        core::ShowMultiAsk("Serious error...", text, "", core::mtError, 1, "-&Ok");
    };
    ports.StopAllSounds = [] { core::StopAllSounds(); };
    ports.ProcessMessages = [] { QApplication::processEvents(); };
    ports.ShowSet = [this](int position) {
        clean_.ShowSetAt(position);
        RefreshLabels();
    };
    ports.ShowCounters = [this](const TCleanupCounters&) { ShowCounters(); };
    // A pointer, not a value: a click on Cancel or a try to close the window changes cancel_ while
    // the loop is running, and the loop must see it.
    ports.CancelFlag = &cancel_;

    core::BeginDeleteBatch();
    // The ShortCuts choice is read once here and holds for the whole run. The counters are a
    // member, so they add up over several Apply runs until FormClose reports them.
    const TCleanupApplyResult r = ApplyCleanSets(clean_, CBUseSC->Checked(), counters_, ports);
    core::EndDeleteBatch();
    SetButtonsForRun(false, BApply, {});
    ShowCounters();
    if (!r.SameFileLeft.empty())
        core::ShowMultiAsk("Same file left in place...", SameFileLeftText(r.SameFileLeft), "",
                           core::mtInformation, 1, "-&Ok");
    if (r.SetsApplied > 1) {
        TControl* owner = dynamic_cast<TControl*>(Owner());
        controls::ShowNoviceHint(
            1, {}, 103, {}, owner ? owner : this,
            "Any set that is cleand up has one file kept and the rest replaced with ShortCuts.\r\rThe "
            "ShortCuts "
            "point to the one file that is kept in each set.\r\rThe deleted images go into your Recycle Bin, "
            "provided the Recycle Bin is active for the drive the deleted file is located on. Also there "
            "must be "
            "enough space left in your Recycle Bin. The Recycle Bin is handy in case you want to undelete "
            "them "
            "later if you wish.");
        // The window closes by itself only after an uncancelled run of more than one set. After a
        // single set or a cancel it stays open for further work.
        if (!r.Cancelled) {
            Close();
            return;
        }
    }
    // Applied sets leave the list so that a second Apply starts with the remaining ones. The
    // labels are refreshed after that, as their counts have changed.
    clean_.RemoveAppliedSets();
    RefreshLabels();
}

// ---- Closing ----

bool TFZarnellDupExact::FormCloseQuery() {
    // During a run the close request becomes a cancel request and is refused. The run then ends in
    // its own handler, which is still on the call stack and uses this window.
    if (running_) {
        cancel_ = true;
        return false;
    }
    // With something cleaned the user gets only a reminder and the window closes; otherwise
    // leaving needs the first button, Exit.
    if (counters_.SetsCleaned > 0) {
        core::ShowMultiAsk(
            "Please remember...",
            "Please remember that all cleaned duplicate sets now have ShortCuts that have replaced "
            "their original files while just keeping ONE file in the set.\r\rNOTE: If you had "
            "protected folders specified, then it's possible that some sets may have more than ONE "
            "file kept.",
            "", core::mtInformation, 1, "-&Ok");
        return true;
    }
    return core::ShowMultiAsk(
               "Not done cleaning up yet...",
               "You need to clean up some sets of duplicates and then click the APPLY button to "
               "finish up the cleaning process.",
               "Normally you would clean-up all of the duplicate sets, and then click the APPLY "
               "button, so that the files you don't want anymore are removed and replaced with "
               "ShortCuts. If you exit now, no file is removed.",
               core::mtConfirmation, 2, "+&Exit|Exit clean-up window now",
               "-&Don't Exit|Don't exit clean-up window yet") == 1;
}

// Reports the totals of all Apply runs in this window, and shows zeros when nothing was applied.
void TFZarnellDupExact::FormClose() {
    core::ShowMultiAsk("Results Statistics...",
                       "You have cleaned up " + std::to_string(counters_.SetsCleaned) +
                           " sets of duplicates." + kCR + kCR + std::to_string(counters_.FilesRemoved) +
                           " files were removed." + kCR + std::to_string(counters_.FilesProtected) +
                           " files were protected." + kCR + std::to_string(counters_.CommentsRemoved) +
                           " comment files were deleted." + kCR +
                           CleanupSizeText(counters_.BytesRecovered / 1024) + " of disk space recovered.",
                       "", core::mtInformation, 1, "-&Ok");
}

}  // namespace duplicates
