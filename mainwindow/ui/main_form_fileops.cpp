// main_form_fileops.cpp — deleting, copying, moving and renaming the current file or the tagged
// files of the files list, each photo with its voice memo and text comment; the reload and the
// file shown afterwards. The per-file questions and transfers are core/files' file operations.
#include <QFileInfo>

#include <algorithm>

#include "browser/list/cool_list_view.h"
#include "controls/xp/xp_status_bar.h"
#include "core/base/drive_guard.h"
#include "core/base/path_helpers.h"
#include "core/files/companions.h"
#include "core/files/file_operation_hooks.h"
#include "core/files/file_operations.h"
#include "core/files/folder_lists.h"
#include "core/files/operation_preparation.h"
#include "core/pictures/picture_display.h"
#include "core/ui/check_list_box.h"
#include "core/ui/progress_window.h"
#include "core/ui/question_dialog.h"
#include "core/ui/sound_helpers.h"
#include "mainwindow/model/main_messages.h"
#include "mainwindow/ui/main_form.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/stdctrls.h"

namespace mainwindow {

namespace {

// The application-starting cursor for the length of an operation.
struct OperationCursor {
    // The cursor is put back by the destructor, so an early return or an exception in the middle
    // of an operation restores it too. An operation declares one of these as a local and needs no
    // closing call.
    OperationCursor() : old_(Screen->Cursor()) { Screen->SetCursor(crAppStart); }
    ~OperationCursor() { Screen->SetCursor(old_); }
    // A copy would restore the cursor a second time, at its own end, so copying is ruled out.
    OperationCursor(const OperationCursor&) = delete;
    OperationCursor& operator=(const OperationCursor&) = delete;
    TCursor old_;
};

// One use of the shared notes database for the length of an operation.
struct DatabaseUse {
    // The hook is tested first because calling an empty std::function throws.
    DatabaseUse() {
        if (core::PhotoDatabaseHooks.OpenNotesDatabase) core::PhotoDatabaseHooks.OpenNotesDatabase();
    }
    // This balances the constructor's open on every way out of the operation, early returns
    // included. A copy would release twice for one open, hence the deleted copy operations below.
    ~DatabaseUse() {
        if (core::PhotoDatabaseHooks.ReleaseNotesDatabase) core::PhotoDatabaseHooks.ReleaseNotesDatabase();
    }
    DatabaseUse(const DatabaseUse&) = delete;
    DatabaseUse& operator=(const DatabaseUse&) = delete;
};

}  // namespace

void TFZarnell1::RegisterFileCommands() {
    // The hook is tested when the command runs, not when it is registered, so a rename window
    // hooked in later is still found. Without one, the status bar says so and nothing else
    // happens.
    const auto rename = [this] {
        if (core::FileToolHooks.RenameWindow) {
            SBRenameClick();
        } else {
            StatusBar1->Panels().Items(0)->SetText(NotBuiltHint("Rename File(s)"));
        }
    };
    // The plain and the "Checked" commands share a handler: which files are meant is settled
    // later, by AskCurrentOrCheckedFiles inside the delete and the copy or move.
    Commands.Register({
        {Command::DeleteFiles, [this] { SBDeleteClick(); }},
        {Command::DeleteChecked, [this] { SBDeleteClick(); }},
        {Command::CopyFiles, [this] { SBCopyClick(); }},
        {Command::CopyChecked, [this] { SBCopyClick(); }},
        {Command::MoveFiles, [this] { SBMoveClick(); }},
        {Command::MoveChecked, [this] { SBMoveClick(); }},
        {Command::RenameFiles, rename},
        {Command::RenameChecked, rename},
        {Command::RotateRight, [this] { TurnShownPicture(1); }},
        {Command::RotateLeft, [this] { TurnShownPicture(-1); }},
        {Command::FlipTopToBottom, [this] { FlipShownPicture(false); }},
        {Command::MirrorLeftToRight, [this] { FlipShownPicture(true); }},
        {Command::RotateFiles, [this] { SBRotateFileClick(); }},
    });
}

// ---- Delete ----

void TFZarnell1::SBDeleteClick() {
    PauseShow();
    PlayProgramSound("Sound1");
    try {
        int itemIndex = -1, lastChecked = -1;
        bool proceed = false, currentOnly = false;
        std::vector<bool> checked;
        core::AskCurrentOrCheckedFiles(LBFileNames, itemIndex, lastChecked, "Delete", proceed, checked, 0,
                                       currentOnly);
        if (!proceed) return;
        const TStrings& lines = LBFileNames->Items();
        std::vector<std::string> files;
        // The current file alone is bounds-checked, since itemIndex stays -1 without a selection.
        // Otherwise the flags in checked run parallel to the rows of the list, so checked needs an
        // entry for each row.
        if (currentOnly) {
            if (itemIndex >= 0 && itemIndex < lines.Count())
                files.push_back(Startup.CurrentFolder + lines[itemIndex]);
        } else {
            for (int i = 0; i < lines.Count(); ++i)
                if (checked[static_cast<std::size_t>(i)]) files.push_back(Startup.CurrentFolder + lines[i]);
        }
        // Photos renamed, moved or deleted outside the program since the list was read.
        std::vector<std::string> gone;
        // The predicate also records what it removes, so files keeps the existing ones and gone
        // the others, both in list order. From here on an index into files is no longer a row of
        // the list.
        std::erase_if(files, [&gone](const std::string& f) {
            if (core::FileExists(f)) return false;
            gone.push_back(f);
            return true;
        });
        if (!gone.empty()) {
            std::string names;
            // At most ten names are listed: with 12 missing files the message shows ten and then
            // "...".
            for (std::size_t i = 0; i < gone.size() && i < 10; ++i) names += "\r   " + gone[i];
            if (gone.size() > 10) names += "\r   ...";
            core::AskMessageDlg(
                std::string(gone.size() == 1 ? "This file no longer exists" : "These files no longer exist") +
                    " (renamed, moved or deleted outside K7 - Tolvaro) and " +
                    (gone.size() == 1 ? "was" : "were") + " not deleted:" + names,
                core::mtWarning, core::mbOK);
            // Nothing is left to delete, but the list still shows names that are gone, so it is
            // read again. A missing selection (-1) becomes row 0, because ReloadAndReselect
            // selects nothing for a negative position.
            if (files.empty()) {
                ReloadAndReselect(std::max(itemIndex, 0), {});
                return;
            }
        }
        int firstIndex = -1;
        std::vector<std::string> deleted;
        DeleteFileList(this, files, firstIndex, deleted);
        // firstIndex counts within files, not within the list, so it only tells whether something
        // was accepted; the row is looked up by name below. That must happen before the reload, as
        // lines refers to the live list. If rows 4 and 7 were deleted, the position is 4, where
        // the file from row 5 stands afterwards if nothing else changed.
        if (firstIndex == -1 || deleted.empty()) return;
        // The position the first deleted file had before the reload.
        int position = lines.IndexOf(ExtractFileName(deleted.front()));
        if (position < 0) position = 0;
        ReloadAndReselect(position, {});
    } catch (const std::exception&) {
        // A failed delete leaves the list as it was; the messages were given on the way.
    }
}

// Works in two passes: the questions gather the accepted names in deleteText, then one call at the
// end deletes them together. Until that call no file has been touched, which is why stopping
// halfway can promise that nothing was deleted. An empty files list asks nothing and returns
// false.
bool TFZarnell1::DeleteFileList(TForm* owner, const std::vector<std::string>& files, int& firstIndex,
                                std::vector<std::string>& deleted) {
    auto progress = std::make_unique<core::TFZarnellCancel>(owner);
    progress->AfterConstruction();
    deleted.clear();
    firstIndex = -1;
    std::string deleteText;
    OperationCursor cursor;
    core::TBusyState busy;
    TControl* ownerControl = owner ? static_cast<TControl*>(owner) : this;
    SaveWindowBusyState(*ownerControl, busy);
    const int count = static_cast<int>(files.size());
    if (count > 25) progress->ShowProgressWindow("Deleting Files...", "Stop Deleting Files", owner);
    const bool single = count == 1;
    int answer = 0, remembered = 0;
    bool anyToDelete = false;
    const auto confirm = [&](const std::string& file, int index) {
        std::string fileName, voiceName, text, commentName;
        bool hasCompanions = false, voiceNamedAfterFile = false;
        core::DescribeFileCompanions(file, fileName, voiceName, text, hasCompanions, voiceNamedAfterFile,
                                     commentName);
        // ConfirmDeleteFiles is handed firstIndex as well, so the value from before the call is
        // what shows whether this is the first accepted file. With a no to file 0 and a yes to
        // files 1 and 3, index 1 is the one recorded here.
        int before = firstIndex;
        core::ConfirmDeleteFiles(file, voiceName, commentName, deleteText, anyToDelete, single, text,
                                 firstIndex, index, answer, remembered);
        if (answer == core::kAnswerYes || answer == core::kAnswerYesToAll) {
            deleted.push_back(file);
            if (before == -1) firstIndex = index;
        }
    };
    bool stopped = false;
    if (single) {
        confirm(files.front(), 0);
    } else if (count > 1) {
        core::SetBusyState(*ownerControl, busy, false);
        for (int i = 0; i < count && !stopped; ++i) {
            // "No to all" ends only the questions: names accepted before it stay in deleteText and
            // are still deleted below.
            if (remembered == core::kAnswerNoToAll) break;
            if (i % 25 == 0) ownerControl->Repaint();
            // Waiting clicks are handled here, which gives Cancelled a chance to change before it
            // is tested. Without this the stop button could not react during the loop.
            Application->ProcessMessages();
            if (progress->Cancelled) {
                core::AskMessageDlg("Delete operation has been stopped! The files were NOT deleted!",
                                    core::mtInformation, core::mbOK);
                // Emptying deleteText is what prevents the deletion, since the final call is
                // skipped for an empty text. The two results are reset with it so that the caller
                // sees nothing as deleted.
                deleteText.clear();
                deleted.clear();
                firstIndex = -1;
                stopped = true;
                break;
            }
            progress->SetProgress(i + 1, count);
            StatusBar1->Panels().Items(0)->SetText("Processing:[" + std::to_string(count - i) + "]  " +
                                                   ExtractFileName(files[static_cast<std::size_t>(i)]));
            confirm(files[static_cast<std::size_t>(i)], i);
        }
    }
    bool result = false;
    if (!deleteText.empty()) {
        // This null counts in the string's length and comes on top of the terminator that c_str()
        // supplies, so the text can end in a double null as shell file lists do.
        deleteText += '\0';
        const int code =
            TrashFiles ? TrashFiles(deleteText, owner) : core::DeleteFileList(deleteText, false, owner);
        result = code == 0;
        // A failed call reports no file as deleted, and SBDeleteClick then leaves the list
        // unreloaded.
        if (!result) deleted.clear();
    }
    core::RestoreBusyState(*ownerControl, busy);
    progress->Close();
    return result;
}

// ---- Copy and move ----

bool TFZarnell1::CopyMoveTaggedFiles(int mode, const std::string& caption, CopyMoveArgs& args) {
    PauseShow();
    core::TBusyState busy;
    SaveWindowBusyState(*this, busy);
    OperationCursor cursor;
    auto progress = std::make_unique<core::TFZarnellCancel>(this);
    progress->AfterConstruction();
    TStringList changes;
    DatabaseUse database;
    args.done.clear();
    bool anyDone = false;
    // Each return from here on has to call this first; it closes the progress window and gives the
    // window its controls back. The cursor and the notes database need no line here, as their
    // destructors see to them. Other parts are notified only if at least one file went through.
    const auto finish = [&] {
        progress->Close();
        core::RestoreBusyState(*this, busy);
        if (anyDone) {
            std::vector<std::string> list;
            for (int i = 0; i < changes.Count(); ++i) list.push_back(changes[i]);
            core::NotifyRenamedItems(1, 0, list, {}, {});
        }
    };

    // 2. The files.
    std::vector<std::string> files;
    // Files handed in by the caller skip the question, and currentIndex is then left as it was.
    // Here one file counts as single; from the list, single means that the current file was
    // chosen, so one checked file is not single.
    if (args.files) {
        files = *args.files;
        args.single = files.size() == 1;
    } else {
        int itemIndex = -1, lastChecked = -1;
        bool proceed = false, currentOnly = false;
        std::vector<bool> checked;
        core::AskCurrentOrCheckedFiles(LBFileNames, itemIndex, lastChecked, args.verb, proceed, checked, 0,
                                       currentOnly);
        if (!proceed) {
            finish();
            return false;
        }
        const TStrings& lines = LBFileNames->Items();
        args.currentIndex = itemIndex;
        args.single = currentOnly;
        for (int i = 0; i < lines.Count(); ++i)
            if (currentOnly ? i == itemIndex : checked[static_cast<std::size_t>(i)])
                files.push_back(Startup.CurrentFolder + lines[i]);
    }
    if (files.empty()) {
        finish();
        return false;
    }
    // 3. The destination.
    std::string dest = args.destFolder;
    // A destination given by the caller is used without asking. Otherwise an empty answer from
    // either picker means cancelled.
    if (dest.empty()) {
        // The picker starts in this run's last target, else in the shown photo's folder.
        const std::string start = os::UserFileDialogFolder(
            {LastDestinationFolder,
             Viewer.CurrentFile.empty() ? std::string() : ExtractFilePath(Viewer.CurrentFile),
             Startup.CurrentFolder});
        if (AskDestinationFolder) {
            dest = AskDestinationFolder(start, args.verb);
        } else {
            dest = start;
            if (!core::SelectDirectoryClassic(dest)) dest.clear();
        }
        if (dest.empty()) {
            finish();
            return false;
        }
    }
    // The trailing delimiter gives dest the same form as sourceFolder, which ExtractFilePath also
    // returns with its delimiter. The folder is remembered at once, even if the shortcut question
    // below is then cancelled.
    dest = IncludeTrailingPathDelimiter(dest);
    LastDestinationFolder = dest;
    // 4. The shortcut options.
    std::uint8_t choice = core::kDefaultShortCutOptions;
    TStringList listed;
    for (const auto& f : files) listed.Add(f);
    if (core::AskShortcutsOrRealFiles(args.verb, mode, choice, listed) == 2) {
        finish();
        return false;
    }
    // 5. File after file.
    const int count = static_cast<int>(files.size());
    if (count > 25) progress->ShowProgressWindow(caption, "Stop " + caption, this);
    if (count > 1) core::SetBusyState(*this, busy, false);
    core::TCopyMoveAnswers answers;
    for (int i = 0; i < count; ++i) {
        const std::string& asListed = files[static_cast<std::size_t>(i)];
        std::string path = asListed;
        // path may come back as the target of the shortcut, while asListed keeps the name in the
        // list. Both conditions are needed: the choice was applied to this file, and it was to
        // take links as their targets.
        const bool wasShortcut =
            core::ApplyShortcutChoice(path, args.verb, choice) && (choice & core::kChoiceLinksAsTargets) != 0;
        // After "No to all" the remaining files still go to CopyMoveOneFile, which is given the
        // remembered answers; repainting, the stop test and the status text are skipped.
        if (answers.operation != core::kAnswerNoToAll) {
            if (i % 15 == 0) Repaint();
            Application->ProcessMessages();
            // Unlike a stopped delete, files already transferred stay where they are. The break
            // leads to finish, so those are still notified and returned in args.done.
            if (progress->Cancelled) {
                core::AskMessageDlg(
                    args.verb + " operation has been stopped! There may be some files that didn't get " +
                        args.participle + ".",
                    core::mtInformation, core::mbOK);
                break;
            }
            progress->SetProgress(i + 1, count);
            StatusBar1->Panels().Items(0)->SetText(args.verb + ":[" + std::to_string(count - i) + "]  " +
                                                   ExtractFileName(path));
        }
        core::TCopyMoveRequest request;
        request.operation = args.verb;
        request.sourceFolder = ExtractFilePath(path);
        request.destFolder = dest;
        request.resolvedPath = path;
        request.listedPath = asListed;
        bool voiceNamedAfterFile = false;
        core::DescribeFileCompanions(path, request.fileName, request.voiceName, request.companionText,
                                     request.hasCompanions, voiceNamedAfterFile, request.commentName);
        request.single = args.single;
        request.choice = choice;
        request.mode = mode;
        // A file that was not transferred adds nothing to done, and the loop goes on with the next
        // one.
        if (!core::CopyMoveOneFile(request, changes, answers)) continue;
        anyDone = true;
        args.done.push_back(asListed);
        // A shortcut taken as its target went with the move: the shortcut itself goes.
        if (wasShortcut && mode == core::kModeMove) core::ReleaseMovieFile(asListed);
    }
    finish();
    return anyDone;
}

// Nothing is reloaded afterwards and the result is dropped, in contrast to SBMoveClick. The verb
// serves both as the operation name in the request and as text in the messages; the participle
// completes the message shown when the run is stopped.
void TFZarnell1::SBCopyClick() {
    CopyMoveArgs args;
    args.participle = "copied";
    args.verb = "Copy";
    CopyMoveTaggedFiles(core::kModeCopy, "Copying files...", args);
}

void TFZarnell1::SBMoveClick() {
    // What is tagged and selected before the move decides the file shown after it.
    const TStrings& lines = LBFileNames->Items();
    // The names and tags are copied because lines refers to the live list, which the reload after
    // the move fills anew.
    std::vector<std::string> before;
    std::vector<bool> tagged;
    for (int i = 0; i < lines.Count(); ++i) {
        before.push_back(lines[i]);
        tagged.push_back(LBFileNames->Checked(i));
    }
    CopyMoveArgs args;
    args.participle = "moved";
    args.verb = "Move";
    if (!CopyMoveTaggedFiles(core::kModeMove, "Moving files...", args)) return;
    const int n = static_cast<int>(before.size());
    const int selected = args.currentIndex;
    // A row can be shown next if it exists and is not the one that was selected.
    const auto qualifies = [&](int i) { return i >= 0 && i < n && i != selected; };
    int picked = -1;
    // For the current file alone the next row is preferred, then the previous one. Of five rows,
    // moving row 2 picks row 3, moving row 4 picks row 3, and moving the sole row of a list picks
    // none.
    if (args.single) {
        if (qualifies(selected + 1))
            picked = selected + 1;
        else if (qualifies(selected - 1))
            picked = selected - 1;
    } else {
        // The search runs from the bottom, so it starts at the last tagged row and takes the row
        // after it if possible. With five rows, 1 and 3 tagged and 0 selected, row 4 is picked.
        for (int i = n - 1; i >= 0 && picked < 0; --i) {
            if (!tagged[static_cast<std::size_t>(i)]) continue;
            if (qualifies(i + 1))
                picked = i + 1;
            else if (qualifies(i - 1))
                picked = i - 1;
        }
    }
    // The name goes along because rows shift: with rows 1 and 3 moved away, the file from row 4 is
    // found again at row 2. When none was picked, -1 makes this a plain reload.
    ReloadAndReselect(picked, picked >= 0 ? before[static_cast<std::size_t>(picked)] : std::string());
}

void TFZarnell1::ReloadAndReselect(int position, const std::string& pickedName) {
    core::TPopupDataInfo context;
    FillBrowseContext(context);
    LoadFolder(0, false, context);
    if (position < 0) return;
    const TStrings& lines = LBFileNames->Items();
    // The name is tried first, as it survives shifted rows. The delete passes no name, so its
    // position decides.
    int at = pickedName.empty() ? -1 : lines.IndexOf(pickedName);
    if (at < 0) at = lines.Count() >= position ? position : -1;
    // Posted rather than sent, so the entry is selected and shown when the message loop next runs,
    // not in the middle of the command that caused the reload.
    PostMessage(this, msg::SelectAndShowEntry, static_cast<WPARAM>(at));
}

// ---- Rename ----

void TFZarnell1::SBRenameClick() {
    PauseShow();
    PlayProgramSound("Sound1");
    try {
        TStringList changes;
        std::string newCurrent;
        const bool done = core::RenameFilesWithDialog(this, Startup.CurrentFolder, Viewer.CurrentFile,
                                                      newCurrent, changes, LBFileNames);
        if (!done) return;
        // A renamed shortcut does not become the current picture. The extension is upper-cased
        // first, so ".lnk" is recognised too.
        if (!newCurrent.empty() && UpperCase(ExtractFileExt(newCurrent)) != ".LNK") {
            Viewer.CurrentFile = newCurrent;
            RenamedCurrentFile = newCurrent;
            // The list and the thumbnails are searched separately by the new name, and either may
            // lack it; a -1 leaves that view's selection alone.
            const int at = LBFileNames->Items().IndexOf(ExtractFileName(newCurrent));
            if (at >= 0) FocusListItem(at);
            const int thumb = ThumbIndexOf(newCurrent);
            if (thumb >= 0) CoolListView1->SelectIndexOnly(thumb);
        }
        UpdateFilesCount();
    } catch (const std::exception&) {
        // The rename window reported what failed.
    }
}

}  // namespace mainwindow
