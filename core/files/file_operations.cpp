// file_operations.cpp — deleting, copying, moving and renaming photos with their companions.
#include "core/files/file_operations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "core/base/change_entries.h"
#include "core/base/drive_guard.h"
#include "core/base/path_helpers.h"
#include "core/base/program_globals.h"
#include "core/base/shell_links.h"
#include "core/base/system_helpers.h"
#include "core/files/companions.h"
#include "core/files/file_operation_hooks.h"
#include "core/files/folder_lists.h"
#include "core/files/operation_preparation.h"
#include "core/services/file_kinds.h"
#include "core/ui/check_list_box.h"
#include "core/ui/progress_window.h"
#include "core/ui/question_dialog.h"
#include "core/ui/sound_helpers.h"
#include "platform/os/file_queries.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/base/datetime.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/forms.h"

namespace core {

// ---- Hooks ----
NotifyRenamedItemsFn NotifyRenamedItemsHook;
std::function<void()> ResetRenameNotifierHook;
// The slots in these records start empty, and calling an empty std::function throws
// std::bad_function_call. That is why the code below tests a slot before it calls it.
PhotoDatabaseServices PhotoDatabaseHooks;
BrowserServices BrowserHooks;
MainWindowServices MainWindowHooks;
FileToolServices FileToolHooks;
ControlsServices ControlsHooks;
// When set, TransferFileList calls this for each file in place of CopyMoveOneFile.
CopyMoveOneFileFn CopyMoveOneFileHook;

void NotifyRenamedItems(int mode, int kind, const std::vector<std::string>& list, const std::string& newName,
                        const std::string& oldName) {
    if (NotifyRenamedItemsHook) NotifyRenamedItemsHook(mode, kind, list, newName, oldName);
}

namespace {

constexpr char kCR = '\r';
const std::string kTwoBreaks = "\r\r";

// The errno value of the last recorded file error, shared by the functions here. GetLastErrorText
// turns it into words, and Transfer and CopyFileWithOverwritePrompt read it to recognise EEXIST.
// Not every success resets it, so it means something only right after a failure.
int lastFileError = 0;
// The folder in which the next folder selection of TransferFileList starts.
std::string lastTransferFolder;

// A failure never becomes 0, which would read as success: when the failed call left errno at 0,
// EIO stands in. Callers clear errno beforehand so that an older value is not reported.
int Errno(bool ok) {
    return ok ? 0 : (errno != 0 ? errno : EIO);
}

// The table of system calls that the moves and deletes go through. Each entry answers 0 or an
// errno code, and a replacement put in through FileCalls has to keep to that.
FileOperationCalls RealCalls() {
    FileOperationCalls calls;
    calls.RenameNoReplace = RenameNoReplaceSystem;
    // A plain rename replaces an existing target without asking, so Transfer uses it only with
    // mayReplace.
    calls.RenameReplace = [](const std::string& from, const std::string& to) {
        return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    };
    calls.Unlink = [](const std::string& path) {
        return os::DeleteFile(path) ? 0 : (errno != 0 ? errno : EIO);
    };
    return calls;
}

FileOperationCalls& Calls() {
    // Built on first use, so it does not depend on the order in which globals are initialised.
    // FileCalls hands out this same object, and ResetFileCalls overwrites it in place.
    static FileOperationCalls calls = RealCalls();
    return calls;
}

bool Exists(const std::string& path) {
    struct stat st {};
    // lstat looks at a symbolic link itself, so a link whose target is gone still counts as a
    // taken name. A path that cannot be examined counts as absent.
    return ::lstat(path.c_str(), &st) == 0;
}

std::string UpperExt(const std::string& path) {
    return UpperCase(SafeExtractFileExt(path));
}

bool IsShortcutPath(const std::string& path) {
    return UpperExt(path) == ".LNK";
}

// Reads names that each end with a null character, the form ConfirmDeleteFiles builds. "a\0b\0"
// gives a and b; a last name without its null is taken too.
std::vector<std::string> SplitNames(const std::string& names) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < names.size()) {
        const std::size_t end = names.find('\0', start);
        const std::string piece =
            names.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty name ends the list, so "a\0\0b" gives only a.
        if (piece.empty()) break;
        out.push_back(piece);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

TStringList& BatchList() {
    // The list is a program global that may not exist yet; it is made on first use and then kept.
    if (!DeleteBatchList) DeleteBatchList = std::make_unique<TStringList>();
    return *DeleteBatchList;
}

std::string ChangeEntry(const std::string& first, const std::string& second, int kind) {
    std::string entry;
    MakeChangeEntry(first, second, kind, entry);
    return entry;
}

// Hands the collected change entries to the notifier as one list.
void ReportList(const TStrings& list) {
    // Nothing changed, so the rename monitor is not called with an empty list.
    if (list.Count() == 0) return;
    NotifyRenamedItems(1, 0, list.ToVector(), {}, {});
}

std::string LocalDateText(const std::string& path) {
    os::EntryFacts facts;
    // A file whose facts cannot be read gives an empty date, and SizeText gives "0", so the
    // overwrite question can still be shown.
    if (!os::StatEntry(path, facts)) return {};
    return DateTimeToStr(UnixToDateTime(facts.modified));
}

std::string SizeText(const std::string& path) {
    os::EntryFacts facts;
    if (!os::StatEntry(path, facts)) return "0";
    return std::to_string(facts.size);
}

// The reason shown comes from the last recorded error, so this has to run before another file step
// records its own.
void ShowCopyError(const std::string& source, const std::string& dest) {
    AskMessageDlg("There was a problem in copying the following file:" + kTwoBreaks + "From: " + source +
                      kTwoBreaks + "To:   " + dest + kTwoBreaks + GetLastErrorText() + kTwoBreaks +
                      "Please check to make sure the file is able to be copied by some other means.",
                  mtError, mbOK);
}

void ShowSourceDeleteError(const std::string& source) {
    AskMessageDlg("There was a problem in deleting the source file:" + kTwoBreaks + "Source: " + source +
                      kTwoBreaks + GetLastErrorText() + kTwoBreaks +
                      "Please check to make sure the file is able to be deleted by some other means.",
                  mtError, mbOK);
}

// Copies, retrying once over a read-only target after clearing its attribute. With
// mayReplace false an existing target is never replaced.
bool CopyWithRetry(const std::string& source, const std::string& target, bool mayReplace) {
    // Cleared so that a copy that fails without setting errno is recorded as EIO and not with the
    // code of some earlier call.
    errno = 0;
    if (os::CopyFile(source, target, !mayReplace)) return true;
    int code = Errno(false);
    // A second try makes sense only where a file that may be replaced is in the way; other
    // failures are recorded at once.
    if (mayReplace && Exists(target)) {
        ClearFileAttributes(target);
        errno = 0;
        if (os::CopyFile(source, target, false)) return true;
        code = Errno(false);
    }
    // Gives a refused overwrite one fixed code, whatever the copy left in errno. Transfer and
    // CopyFileWithOverwritePrompt test for it to tell "ask the user" from a real error.
    if (!mayReplace && Exists(target)) code = EEXIST;
    SetLastFileError(code);
    return false;
}

// TargetAppeared means that nothing was transferred because a file now has the target's name. The
// caller may ask the user and try again, whereas Failed has already been reported to the user.
enum class TransferResult { Done, Failed, TargetAppeared };

// Moves or copies source to target. mayReplace is set only once the user allowed the
// overwrite. A move is a rename where the file system allows it; across file systems it is a
// copy followed by the delete of the source.
TransferResult Transfer(int mode, const std::string& source, const std::string& target, bool mayReplace,
                        TStrings& changeList) {
    // A move tries the rename first, which leaves no moment with two files and copies no data.
    if (mode == kModeMove) {
        const int code =
            mayReplace ? Calls().RenameReplace(source, target) : Calls().RenameNoReplace(source, target);
        if (code == 0) {
            changeList.Add(ChangeEntry(source, target, 0));
            return TransferResult::Done;
        }
        if (code == EEXIST && !mayReplace) return TransferResult::TargetAppeared;
        // EXDEV and every other refusal: the copy-and-delete road, which reports its own errors.
    }
    if (!CopyWithRetry(source, target, mayReplace)) {
        // No error box here: the caller turns this into an overwrite question.
        if (!mayReplace && lastFileError == EEXIST) return TransferResult::TargetAppeared;
        ShowCopyError(source, target);
        return TransferResult::Failed;
    }
    // The source is deleted only after the copy has succeeded, so a failed copy never costs the
    // user the file.
    if (mode == kModeMove) {
        // Despite its name this deletes the file, after making the media player forget it.
        if (!ReleaseMovieFile(source)) {
            ShowSourceDeleteError(source);
            // The copy is there and stays: the other subsystems must learn of it.
            changeList.Add(ChangeEntry(source, target, 1));
            // Failed although the target was written. For a companion, UndoTransfer recognises
            // this state by both files being there, and removes the copy.
            return TransferResult::Failed;
        }
        changeList.Add(ChangeEntry(source, target, 0));
    } else {
        changeList.Add(ChangeEntry(source, target, 1));
    }
    return TransferResult::Done;
}

// Comments and memos are told by the source's extension, but a shortcut by the target's: a photo
// copied as a shortcut has ".lnk" only on its target, as in "a.jpg" and "a.jpg.lnk".
std::string KindText(const std::string& source, const std::string& target) {
    const std::string ext = UpperExt(source);
    if (ext == ".TXT") return "a Text Comment";
    if (ext == ".WAV") return "a Voice Comment";
    if (IsShortcutPath(target)) return "a SHORTCUT";
    return "a";
}

// A comment or voice memo that follows its photo.
struct CompanionTransfer {
    std::string source, target;
    int mode = 0;
    // Taken before anything is transferred. The undo needs it to tell a copy it made from a file
    // that was there before.
    bool targetExisted = false;
    // Set once the transfer has succeeded; the undo takes the companions that have it unset
    // through a separate branch.
    bool done = false;
};

// Takes back the transfer of a photo and of the companions that followed it: moved files go
// back under their names, copies that made a new file are removed again. The change entries of
// what was taken back are dropped.
void UndoTransfer(int mode, const std::string& source, const std::string& target, bool targetExisted,
                  const std::vector<CompanionTransfer>& companions, TStrings& changeList, int entriesBefore) {
    const auto undoOne = [](int m, const std::string& from, const std::string& to, bool existed) {
        // Going back uses RenameFileWithRetry, which replaces nothing: if a new file has taken the
        // old name meanwhile, the moved file stays at the target.
        if (m == kModeMove)
            RenameFileWithRetry(to, from);
        else if (!existed)
            Calls().Unlink(to);
    };
    for (const CompanionTransfer& c : companions) {
        if (c.done)
            undoOne(c.mode, c.source, c.target, c.targetExisted);
        else if (!c.targetExisted && Exists(c.source) && Exists(c.target))
            Calls().Unlink(c.target);  // the copy of a move whose source could not be deleted
    }
    // The photo itself was transferred before its companions, so it is always taken back here. The
    // entries after entriesBefore are then dropped: with 4 before a copy over an existing photo, 5
    // stay; with a new target, 4.
    undoOne(mode, source, target, targetExisted);
    // A copy that replaced a file the user let go stays, and so does its entry (the first).
    const int kept = entriesBefore + (mode == kModeCopy && targetExisted ? 1 : 0);
    while (changeList.Count() > kept) changeList.Delete(changeList.Count() - 1);
}

}  // namespace

FileOperationCalls& FileCalls() {
    return Calls();
}

// Puts the real system calls back after FileCalls was used to replace some of them.
void ResetFileCalls() {
    Calls() = RealCalls();
}

int RenameNoReplaceSystem(const std::string& from, const std::string& to) {
    // With a trailing slash, lstat would follow a symbolic link to its folder instead of
    // describing the link.
    const std::string a = RemoveTrailingBackslash(from), b = RemoveTrailingBackslash(to);
    // The kernel checks and renames in one step, so a file that appears at the last moment is not
    // replaced; the answer is then EEXIST.
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE) == 0) return 0;
    const int code = errno;
    // These three codes say that the flag or the call is not supported here. Others, such as
    // EEXIST, EXDEV or a missing source, are final answers that the callers act on.
    if (code != EINVAL && code != ENOSYS && code != ENOTSUP) return code;
    struct stat st {};
    if (::lstat(a.c_str(), &st) != 0) return errno;
    // Folders cannot be hard-linked, so they go straight to the check and rename at the end.
    if (!S_ISDIR(st.st_mode)) {
        // A hard link refuses an existing name as the no-replace rename does.
        if (::link(a.c_str(), b.c_str()) == 0) {
            ::unlink(a.c_str());
            return 0;
        }
        // An existing name or another file system would stop the rename as well. Other refusals of
        // link, such as a file system without hard links, go on to the last way.
        if (errno == EEXIST || errno == EXDEV) return errno;
    }
    // Neither call exists here (FAT, some network file systems): check, then rename; the gap
    // between the two is the best such a file system allows.
    if (::lstat(b.c_str(), &st) == 0) return EEXIST;
    return ::rename(a.c_str(), b.c_str()) == 0 ? 0 : errno;
}

// ---- Trash and deletion ----

bool MoveToRecycleBin(const std::string& names, TForm* /*ownerWindow*/) {
    const std::vector<std::string> list = SplitNames(names);
    // An empty list is a failure but records no error, so GetLastErrorText may still speak of an
    // earlier one.
    if (list.empty()) return false;
    const bool ok = ShellDeleteFiles(list, true);
    if (!ok) SetLastFileError(errno != 0 ? errno : EIO);
    return ok;
}

void BeginDeleteBatch() {
    // Batches may nest. While the counter is above 0, DeleteFileList adds to the shared list and
    // reports nothing, so each call here needs its EndDeleteBatch.
    ++DeleteBatchNesting;
}

void EndDeleteBatch() {
    // The counter never goes below 0, so a surplus call does no lasting harm to later batches.
    if (DeleteBatchNesting > 0) --DeleteBatchNesting;
    // Only the outermost end reports: after two begins, the first end leaves the counter at 1 and
    // the list untouched, and the second sends everything as one list and empties it.
    if (DeleteBatchNesting == 0) {
        ReportList(BatchList());
        BatchList().Clear();
    }
}

// Answers 0 when all items went to the trash, 1 when the list was empty or some item failed, and 2
// when closing the viewers did not allow the operation.
int DeleteFileList(const std::string& names, bool wholeFolders, TForm* ownerWindow) {
    const std::vector<std::string> list = SplitNames(names);
    if (list.empty()) return 1;
    {
        TStringList affected;
        if (wholeFolders)
            affected.Add(list.front());
        else
            for (const auto& n : list) affected.Add(n);
        const auto closed = CloseViewersBeforeFileOperation(
            {.verb = "Delete",
             .folder = wholeFolders ? AddTrailingBackslash(list.front()) : std::string(),
             .folderMode = wholeFolders,
             .useList = !wholeFolders,
             .list = &affected});
        // Returns before the cursor or the collected list is touched, so nothing has to be put
        // back.
        if (!closed.proceed) return 2;
    }
    const TCursor saved = TScreen::Instance().Cursor();
    TScreen::Instance().SetCursor(crHourGlass);
    const bool inBatch = DeleteBatchNesting > 0;
    TStringList& collected = BatchList();
    // Outside a batch the list starts empty; inside one it keeps the entries of the earlier calls
    // for EndDeleteBatch.
    if (!inBatch) collected.Clear();
    // Item by item, so that what did go to the trash is reported even when a later item
    // cannot: the database and the caches must not keep entries of files that are gone.
    int result = 0;
    TStringList gone;
    for (const auto& n : list) {
        TStringList folders;
        // The folder's content has to be listed before it goes to the trash, since afterwards
        // there is nothing left to read. The list is used only if the delete succeeds.
        if (wholeFolders) AddFolderFilesToList(RemoveTrailingBackslash(n), folders, true, true);
        if (!MoveToRecycleBin(n, ownerWindow)) {
            result = 1;
            // The remaining items are still tried; result stays 1 whatever they do.
            continue;
        }
        if (wholeFolders) {
            for (int i = 0; i < folders.Count(); ++i)
                gone.Add(ChangeEntry(AddTrailingBackslash(folders[i]), {}, 2));
        } else {
            gone.Add(ChangeEntry(n, {}, 2));
        }
    }
    collected.AddStrings(gone);
    if (!inBatch) {
        // Folders are announced one at a time, with mode 0 and kind 2, while files go out as one
        // list with mode 1.
        if (wholeFolders) {
            for (int i = 0; i < collected.Count(); ++i) {
                std::string first, second;
                int kind = 0;
                ParseChangeEntry(collected[i], first, second, kind);
                // For a deletion the name travels as the old name, the last argument; the new name
                // stays empty.
                NotifyRenamedItems(0, 2, {}, {}, first);
            }
        } else {
            ReportList(collected);
        }
    }
    if (!inBatch) collected.Clear();
    TScreen::Instance().SetCursor(saved);
    return result;
}

// ---- Questions ----

int ConfirmFileOperation(const std::string& operation, bool single, const std::string& longText) {
    const std::string shortText = "You are about to " + operation + (single ? " a file." : " some files.") +
                                  kTwoBreaks + "Are you sure you want to " + operation + "?";
    // The answers that cover all files are offered only when there are several.
    return AskYesNo(!single, operation + " warning...", shortText, longText, mtWarning);
}

// Asks, then adds the photo and its companions to deleteList; nothing is deleted here. The caller
// hands the finished list to a delete such as DeleteFileList. The answers and the list are kept by
// the caller from file to file.
void ConfirmDeleteFiles(const std::string& file, const std::string& voiceName, const std::string& commentName,
                        std::string& deleteList, bool& anyToDelete, bool single, const std::string& listText,
                        int& firstIndex, int index, int& answer, int& rememberedAnswer) {
    if (rememberedAnswer != kAnswerNoToAll && rememberedAnswer != kAnswerYesToAll) {
        answer = ConfirmFileOperation(
            "Delete", single,
            "WARNING: You are about to DELETE the following file(s) from your DISK DRIVE:" + kTwoBreaks +
                listText);
        // A plain Yes or No is stored too, but the test above lets only the two "to all" answers
        // stand in for the question, so the next file is asked about again.
        rememberedAnswer = answer;
    } else {
        answer = rememberedAnswer;
    }
    if (answer != kAnswerYes && answer != kAnswerYesToAll) return;
    // Done before the files are listed for deletion, as the memo being played may be one of them.
    StopAllSounds();
    anyToDelete = true;
    deleteList += file;
    // Each name, the last one included, ends with a null character, as SplitNames expects:
    // "/p/a.jpg\0/p/a.jpg.txt\0".
    deleteList += '\0';
    const std::string folder = SafeExtractFilePath(file);
    if (!voiceName.empty()) {
        const std::string memo = folder + voiceName;
        // A memo that other pictures find through the same naming style stays for them.
        if (Exists(memo) && OtherVoiceMemoOwners(file, memo).empty()) {
            deleteList += memo;
            deleteList += '\0';
        }
    }
    // The companions were described before the question was shown, so their presence is checked
    // again now.
    if (!commentName.empty() && Exists(folder + commentName)) {
        deleteList += folder + commentName;
        deleteList += '\0';
    }
    // -1 means that no file was confirmed yet. The first confirmed index stays: with 3, 5 and 8
    // confirmed it remains 3.
    if (firstIndex == -1) firstIndex = index;
}

// The same step with its values in two records; the batch record carries the list and the answers
// from one file to the next.
void ConfirmDeleteFiles(const TDeleteRequest& r, TDeleteBatch& b) {
    ConfirmDeleteFiles(r.file, r.voiceName, r.commentName, b.deleteList, b.anyToDelete, r.single, r.listText,
                       b.firstIndex, r.index, b.answer, b.rememberedAnswer);
}

// Both halves use the same layout so that the user can compare source and target line by line.
std::string OverwriteDetails(const std::string& source, const std::string& dest) {
    std::string t;
    t += "Source Folder:" + SafeExtractFilePath(source) + kCR;
    t += "Source File  :" + SafeExtractFileName(source) + kCR;
    t += "Source Size  :" + SizeText(source) + kCR;
    t += "Source Date  :" + LocalDateText(source) + kCR;
    t += kCR;
    t += "Dest Folder:" + SafeExtractFilePath(dest) + kCR;
    t += "Dest File  :" + SafeExtractFileName(dest) + kCR;
    t += "Dest Size  :" + SizeText(dest) + kCR;
    t += "Dest Date  :" + LocalDateText(dest) + kCR;
    t += kCR;
    return t;
}

// ---- Single files ----

bool ReleaseMovieFile(const std::string& file) {
    // The player's file is compared by its exact path and forgotten before the delete, so that the
    // player does not keep the name of a file that is gone.
    if (MainWindowHooks.MediaPlayerFile && MainWindowHooks.MediaPlayerFile() == file &&
        MainWindowHooks.ClearMediaPlayerFile)
        MainWindowHooks.ClearMediaPlayerFile();
    int code = Calls().Unlink(file);
    if (code == 0) return true;
    // One more try after clearing the attributes, for a file they protect. Only this second try
    // records its code, 0 included.
    ClearFileAttributes(file);
    code = Calls().Unlink(file);
    SetLastFileError(code);
    return code == 0;
}

bool IsFolderAvailable(const std::string& folder) {
    if (folder.empty()) return false;
    // The drive is asked first, so the folder is not looked up on a drive that is not ready.
    return IsDriveReady(folder) && os::DirectoryExists(folder);
}

bool RenameFileWithRetry(const std::string& oldName, const std::string& newName) {
    auto attempt = [&] {
        int code = Calls().RenameNoReplace(oldName, newName);
        // A rename cannot cross file systems, so this code alone switches to a copying move.
        if (code == EXDEV) {
            // Another file system: os::RenameFile copies (keeping date and permissions) without
            // replacing anything and removes the source once the copy is in place.
            errno = 0;
            code = os::RenameFile(oldName, newName) ? 0 : Errno(false);
        }
        // Recorded after each attempt, so a success resets the last error to 0.
        SetLastFileError(code);
        return code;
    };
    const int code = attempt();
    if (code == 0) return true;
    if (code == EEXIST) return false;  // never replaced: the caller asks the user first
    // The second and last attempt; a failure that has nothing to do with the attributes simply
    // repeats itself and is recorded.
    ClearFileAttributes(oldName);
    return attempt() == 0;
}

// Answers false only when the copy failed. A user who refuses the overwrite also gets true, so a
// caller that has to know whether the file was copied must look at answer.
bool CopyFileWithOverwritePrompt(const std::string& source, const std::string& dest, int recordMode,
                                 const std::string& shortText, int& answer, bool withAll, bool ask) {
    // Without asking, an existing target is replaced at once; with asking, only after a Yes.
    bool mayReplace = !ask;
    // The second round serves a target that turns up between the check and the copy: the first
    // copy is refused with EEXIST, and the next round finds the file and asks.
    for (int round = 0; round < 2; ++round) {
        if (ask && Exists(dest)) {
            answer =
                AskYesNo(withAll, "Overwriting file...", shortText + kTwoBreaks + "Do you wish to OVERWRITE?",
                         "The destination file already exists:" + kTwoBreaks + OverwriteDetails(source, dest),
                         mtWarning);
            if (answer == kAnswerNo || answer == kAnswerNoToAll) return true;
            mayReplace = true;
        }
        if (CopyWithRetry(source, dest, mayReplace)) break;
        if (!mayReplace && lastFileError == EEXIST && round == 0) continue;  // appeared meanwhile: ask
        ShowCopyError(source, dest);
        return false;
    }
    // Reached only after a real copy, since a refusal and a failure have returned above. The notes
    // therefore never go to a target that was not written.
    if (recordMode == 1 && PhotoDatabaseHooks.CopyNotesRecord)
        PhotoDatabaseHooks.CopyNotesRecord(source, dest);
    if (recordMode == 2 && PhotoDatabaseHooks.CopyNotesRecordToShareFile)
        PhotoDatabaseHooks.CopyNotesRecordToShareFile(source, dest);
    return true;
}

// Answers whether the path was a shortcut, even when the choice leaves it unresolved. With
// kChoiceLinksAsTargets the caller's path is handed over to be resolved to the link's target.
bool ApplyShortcutChoice(std::string& path, const std::string& /*operation*/, std::uint8_t choice) {
    if (!IsShortcutPath(path)) return false;
    if (choice & kChoiceLinksAsTargets) ResolveIfShortcut(path, 4);
    return true;
}

int AskShortcutsOrRealFiles(const std::string& operation, int mode, std::uint8_t& choice,
                            const TStrings& list) {
    // Set before the window is asked, so an absent window means the default choice and answer 1,
    // go on.
    choice = kDefaultShortCutOptions;
    if (!FileToolHooks.ShortCutsWindow) return 1;
    try {
        return FileToolHooks.ShortCutsWindow(operation, mode, list.ToVector(), choice);
    } catch (const std::exception&) {
        return 2;
    } catch (...) {
        // A window of unknown failure answers 2 (cancel), as an exception from the window does.
        return 2;
    }
}

// Asks about an existing target where needed, then transfers one file. True means that the target
// was written; a refusal, a missing source and a failure all give false.
bool ConfirmOverwriteFile(int mode, std::uint8_t choice, bool isShortcut, TStrings& changeList,
                          int& overwriteAnswer, int& operationAnswer, const std::string& dest,
                          const std::string& source, const std::string& linkTarget, bool single) {
    const bool asShortcut = mode == kModeCopy && !isShortcut && (choice & kChoiceRealAsShortcut);
    // The checks and the question have to use the name that will really be written: a photo copied
    // as a shortcut to "/d/a.jpg" is tested as "/d/a.jpg.lnk".
    const std::string target = asShortcut ? dest + ".lnk" : dest;
    if (!Exists(source)) return false;
    // Twice at most: a target that appears after it was found missing is asked about.
    for (int round = 0; round < 2; ++round) {
        const bool targetExists = Exists(target);
        if (!targetExists) {
            // For a new name the answer to the operation itself is enough. For an existing target,
            // the overwrite answer alone decides.
            if (operationAnswer != kAnswerYes && operationAnswer != kAnswerYesToAll) return false;
        } else {
            // The answer is the caller's variable, so a "to all" lasts for the whole run, while a
            // plain Yes is asked again for the next file.
            if (overwriteAnswer != kAnswerNoToAll && overwriteAnswer != kAnswerYesToAll) {
                overwriteAnswer = AskYesNo(
                    !single, "Overwrite file...",
                    "You are about to overwrite " + KindText(source, target) + " file." + kTwoBreaks +
                        "Are you sure you want to overwrite?",
                    OverwriteDetails(source, target) + "Are you sure you want to OVERWRITE the file?",
                    mtWarning);
            }
            if (overwriteAnswer != kAnswerYes && overwriteAnswer != kAnswerYesToAll) return false;
        }
        if (asShortcut) {
            // CreateShortcut replaces a link the user agreed to overwrite; a new one never
            // replaces a file that appeared meanwhile.
            if (!targetExists && Exists(target)) continue;
            if (!CreateShortcut(linkTarget, {}, target, "K7 - Tolvaro Shortcut file...")) {
                AskMessageDlg("There was a problem in creating the SHORTCUT file:" + kTwoBreaks +
                                  "From: " + source + kTwoBreaks + "To:   " + target + kTwoBreaks +
                                  "Please check to make sure you have space left on the drive.",
                              mtError, mbOK);
                return false;
            }
            return true;  // no change entry for a shortcut
        }
        // targetExists doubles as the permission to replace, because this point is reached with an
        // existing target only after a Yes.
        switch (Transfer(mode, source, target, targetExists, changeList)) {
            case TransferResult::Done:
                return true;
            case TransferResult::Failed:
                return false;
            case TransferResult::TargetAppeared:
                // Leaves the switch, not the loop: the next round finds the target and asks about
                // it.
                break;
        }
    }
    // The target came up unseen in both rounds; nothing was written and the user gets no further
    // question.
    return false;
}

bool CopyMoveOneFile(const std::string& operation, const std::string& sourceFolder, TStrings& changeList,
                     int& overwriteAnswer, int& operationAnswer, const std::string& companionText,
                     bool hasCompanions, bool single, std::uint8_t choice, int mode,
                     const std::string& commentName, const std::string& voiceName,
                     const std::string& /*fileName*/, const std::string& resolvedPath,
                     const std::string& listedPath, const std::string& destFolder) {
    // After a "to all" answer neither the text nor the question is needed again; the answer lives
    // in the caller for the whole run.
    if (operationAnswer != kAnswerNoToAll && operationAnswer != kAnswerYesToAll) {
        std::string text = "WARNING: You are about to " + operation +
                           " the following file(s) to the following folder:" + kTwoBreaks +
                           "Folder: " + destFolder + kTwoBreaks + companionText;
        text += hasCompanions ? "Are you sure you want to " + operation +
                                    " the file and it's associated VOICE and/or COMMENT file(s)?"
                              : "Are you sure you want to " + operation + " the file?";
        operationAnswer = ConfirmFileOperation(operation, single, text);
    }
    if (operationAnswer != kAnswerYes && operationAnswer != kAnswerYesToAll) return false;
    StopAllSounds();
    // The name comes from the resolved path, so a link that stands for its target arrives under
    // the target's name: "/p/a.jpg" goes to "/d/a.jpg", whatever the link was called.
    const std::string name = SafeExtractFileName(resolvedPath);
    // Tested on the listed path, because a resolved one no longer ends with ".lnk".
    const bool isShortcut = IsShortcutPath(listedPath);
    const std::string source = sourceFolder + name;
    const bool companionsFollow =
        (choice & kChoiceRealAsFiles) || (isShortcut && (choice & kChoiceLinksAsTargets));
    // Without companions to follow, one call does it all and there is nothing to undo.
    if (!companionsFollow)
        return ConfirmOverwriteFile(mode, choice, isShortcut, changeList, overwriteAnswer, operationAnswer,
                                    destFolder + name, source, listedPath, single);

    std::vector<CompanionTransfer> companions;
    if (!voiceName.empty() && Exists(sourceFolder + voiceName)) {
        const std::string memo = sourceFolder + voiceName;
        // A memo that other pictures of the folder find too is copied, never taken from them.
        const int memoMode =
            (mode == kModeMove && !OtherVoiceMemoOwners(source, memo).empty()) ? kModeCopy : mode;
        // The mode is kept per companion, since a shared memo may be copied while its photo moves,
        // and the undo has to treat the two differently.
        companions.push_back({memo, destFolder + voiceName, memoMode});
    }
    if (!commentName.empty() && Exists(sourceFolder + commentName))
        companions.push_back({sourceFolder + commentName, destFolder + commentName, mode});
    // The companions' overwrite questions come first: a photo whose comment or memo may not
    // replace the target's stays where it is, with its own.
    for (CompanionTransfer& c : companions) {
        // Noted before anything is written, for the question here and for a later undo.
        c.targetExisted = Exists(c.target);
        if (!c.targetExisted) continue;
        // Uses the same answer as the photo, so a "to all" given for a comment also covers the
        // photo and the files after it.
        if (overwriteAnswer != kAnswerNoToAll && overwriteAnswer != kAnswerYesToAll) {
            overwriteAnswer = AskYesNo(
                !single, "Overwrite file...",
                "You are about to overwrite " + KindText(c.source, c.target) + " file." + kTwoBreaks +
                    "Are you sure you want to overwrite?",
                OverwriteDetails(c.source, c.target) + "Are you sure you want to OVERWRITE the file?",
                mtWarning);
        }
        if (overwriteAnswer == kAnswerYes || overwriteAnswer == kAnswerYesToAll) continue;
        // After a No to all this message would come up again for each file with a clash, so it is
        // left out.
        if (overwriteAnswer != kAnswerNoToAll)
            AskMessageDlg(operation + " skipped for \"" + name + "\":" + kTwoBreaks + "The folder " +
                              destFolder + " already has the file \"" + SafeExtractFileName(c.target) +
                              "\", which you chose to keep." + kTwoBreaks + "\"" + name +
                              "\" stays where it is, together with its own comment and voice files.",
                          mtInformation, mbOK);
        // Nothing was transferred yet, so the files and the change list are as before.
        return false;
    }

    // Marks the end of the earlier files' entries; an undo removes only what this photo added.
    const int entriesBefore = changeList.Count();
    // Has to be asked before the transfer, after which the target exists in either case.
    const bool photoTargetExisted = Exists(destFolder + name);
    if (!ConfirmOverwriteFile(mode, choice, isShortcut, changeList, overwriteAnswer, operationAnswer,
                              destFolder + name, source, listedPath, single))
        return false;  // the photo stayed: so do its companions
    // Every question is answered: the companions follow without another.
    int companionOverwrite = kAnswerYesToAll, companionOperation = kAnswerYesToAll;
    // The local answers are Yes to all, so no companion is asked about again and a Yes for the
    // photo alone does not leak into the caller's answers.
    for (std::size_t i = 0; i < companions.size(); ++i) {
        CompanionTransfer& c = companions[i];
        if (ConfirmOverwriteFile(c.mode, 3, false, changeList, companionOverwrite, companionOperation,
                                 c.target, c.source, {}, single)) {
            c.done = true;
            continue;
        }
        // A companion that could not follow: the photo goes back to it.
        UndoTransfer(mode, source, destFolder + name, photoTargetExisted, companions, changeList,
                     entriesBefore);
        AskMessageDlg(operation + " undone for \"" + name + "\":" + kTwoBreaks + "Its " +
                          (UpperExt(c.source) == ".TXT" ? "comment" : "voice") + " file \"" +
                          SafeExtractFileName(c.source) + "\" could not go with it to " + destFolder +
                          ", so the photo stays where it is, together with its own comment and voice files.",
                      mtWarning, mbOK);
        // False also keeps TransferFileList from deleting the listed shortcut of a move that was
        // taken back.
        return false;
    }
    return true;
}

// ---- Lists of files ----

const std::string& LastTransferFolder() {
    return lastTransferFolder;
}

void SetLastTransferFolder(const std::string& folder) {
    lastTransferFolder = folder;
}

// Copies or moves a list into a folder the user picks. False means that the folder selection or
// the shortcut question was cancelled; after that the answer is true, even when files were refused
// or the run was stopped.
bool TransferFileList(TForm* ownerForm, const TStrings& files, int mode, TStrings& changeList,
                      const std::string& participle, const std::string& operation,
                      const std::string& caption) {
    TScreen& screen = TScreen::Instance();
    const TCursor savedCursor = screen.Cursor();
    screen.SetCursor(crAppStart);
    const int count = files.Count();
    auto progress = std::make_unique<TFZarnellCancel>(nullptr);
    if (PhotoDatabaseHooks.OpenNotesDatabase) PhotoDatabaseHooks.OpenNotesDatabase();
    const bool ownerWasEnabled = ownerForm ? ownerForm->Enabled() : true;
    // The returns below all go through here. It gives back what was taken above: the owner's
    // enabled state, the progress window, the use of the notes database and the cursor.
    auto finish = [&] {
        if (ownerForm) ownerForm->SetEnabled(ownerWasEnabled);
        progress->Close();
        progress.reset();
        if (PhotoDatabaseHooks.ReleaseNotesDatabase) PhotoDatabaseHooks.ReleaseNotesDatabase();
        screen.SetCursor(savedCursor);
    };

    std::string dest = lastTransferFolder;
    if (!SelectDirectoryClassic(dest)) {
        finish();
        return false;
    }
    dest = AddTrailingBackslash(dest);
    // Kept from here on, even if the shortcut question that follows is cancelled.
    lastTransferFolder = dest;
    // With 25 files or fewer the window is never shown, but the object exists and the loop may
    // still read and set it.
    if (count > 25) progress->ShowProgressWindow(caption, "Stop " + caption, ownerForm);

    std::uint8_t choice = kDefaultShortCutOptions;
    if (AskShortcutsOrRealFiles(operation, mode, choice, files) == 2) {
        finish();
        return false;
    }
    // The loop handles window messages, so the owner is disabled to keep the user from starting
    // something else in it meanwhile.
    if (ownerForm) ownerForm->SetEnabled(false);
    // Declared outside the loop, so that a "to all" answer reaches the files after it.
    int overwriteAnswer = 0, operationAnswer = 0;
    const bool single = count == 1;
    for (int i = 0; i < count; ++i) {
        // Both names are needed: path may become the link's target, while listed stays the entry
        // itself, which a move may have to delete.
        const std::string listed = files[i];
        std::string path = listed;
        const bool wasShortcut = ApplyShortcutChoice(path, operation, choice);
        // Lets a click on the progress window's stop button arrive before Cancelled is read.
        TApplication::Instance().ProcessMessages();
        std::string fileName, voiceName, companionText, commentName;
        bool hasCompanions = false, voiceNamedAfterFile = false;
        // After a No to all the rest of the list still runs through, but without progress display;
        // CopyMoveOneFile turns each file down at once.
        if (operationAnswer != kAnswerNoToAll) {
            if (i % 15 == 0 && ownerForm) ownerForm->Repaint();
            if (progress->Cancelled) {
                AskMessageDlg(operation +
                                  " operation has been stopped! There may be some files that didn't get " +
                                  participle + ".",
                              mtWarning, mbOK);
                // Leaves the loop only, so the files already transferred are still reported below.
                break;
            }
            progress->SetProgress(i + 1, count);
            if (MainWindowHooks.SetStatusText)
                MainWindowHooks.SetStatusText(operation + ":[" + std::to_string(count - i) + "]  " +
                                              SafeExtractFileName(path));
        }
        // Works on the path after a link was resolved, so the companions are those of the real
        // photo.
        DescribeFileCompanions(path, fileName, voiceName, companionText, hasCompanions, voiceNamedAfterFile,
                               commentName);
        // CopyMoveOneFile has two forms, so its name alone would be ambiguous; the cast picks the
        // one with separate parameters.
        const auto& transfer =
            CopyMoveOneFileHook ? CopyMoveOneFileHook
                                : CopyMoveOneFileFn(static_cast<CopyMoveOneFilePositional*>(CopyMoveOneFile));
        const bool ok = transfer(operation, SafeExtractFilePath(path), changeList, overwriteAnswer,
                                 operationAnswer, companionText, hasCompanions, single, choice, mode,
                                 commentName, voiceName, fileName, path, listed, dest);
        // When a link's target was moved, the link would point at a place that is empty now, so it
        // is deleted too. A failed move leaves it alone.
        if (ok && wasShortcut && mode == kModeMove && (choice & kChoiceLinksAsTargets))
            ReleaseMovieFile(listed);
    }
    // Sent as one list while the notes database is still open; finish releases it afterwards.
    ReportList(changeList);
    finish();
    return true;
}

// Plans the renames of the photo, its comment and its memo, checks their new names, and only then
// renames. The photo decides the result: true means that it has its new name, even if a companion
// kept the old one.
bool RenameFileWithCompanions(const std::string& oldName, const std::string& newName, TStrings& changeList) {
    if (oldName == newName || !Exists(oldName)) return false;
    if (Exists(newName)) {
        SetLastFileError(EEXIST);
        return false;
    }
    struct Step {
        std::string from, to;
    };
    // The photo has to stay the first step, since the loops below treat index 0 specially.
    std::vector<Step> steps{{oldName, newName}};
    // The companions are found through the photo's old name, so they are looked up before anything
    // is renamed.
    const std::string comment = FindTextCommentFile(oldName);
    if (!comment.empty()) {
        // Keep the ending as the user spelled it ("a.jpg.TXT" becomes "b.jpg.TXT").
        steps.push_back({comment, newName + comment.substr(oldName.size())});
    }
    std::string memo;
    const int style = FindVoiceMemoStyle(oldName, memo);
    if (style != 0 && !memo.empty()) {
        std::string to;
        if (style == 1) {
            // A style-1 memo's name is the photo's full name plus an ending, which is kept as
            // spelled: "/p/a.jpg.WAV" becomes "/p/b.jpg.WAV".
            to = newName + memo.substr(oldName.size());
        } else if (OtherVoiceMemoOwners(oldName, memo).empty()) {
            // Reached only when no other picture finds the memo. A shared one leaves the new name
            // empty and stays where it is.
            const std::string wanted = GetVoiceMemoName(newName, style);
            // Keep the real spelling of the memo's extension.
            to = wanted.empty()
                     ? std::string()
                     : SafeExtractFilePath(wanted) + SafeExtractBaseName(wanted) + SafeExtractFileExt(memo);
        }
        // An empty name means that the memo is not renamed. An equal one would find itself in the
        // check for taken names and stop the whole rename.
        if (!to.empty() && to != memo) steps.push_back({memo, to});
    }
    // Starts at 1 because the photo's own new name was checked above. As no file was renamed yet,
    // a clash leaves the set together under its old names.
    for (std::size_t i = 1; i < steps.size(); ++i)
        if (Exists(steps[i].to)) {
            SetLastFileError(EEXIST);
            return false;
        }
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (!RenameFileWithRetry(steps[i].from, steps[i].to)) {
            // When the photo itself cannot be renamed, its companions must keep their names as
            // well.
            if (i == 0) return false;
            continue;  // the photo moved; a companion that could not follow stays under its name
        }
        // Only steps that succeeded are recorded, so the monitor does not hear of a companion that
        // stayed behind.
        changeList.Add(ChangeEntry(steps[i].from, steps[i].to, 0));
        // Keeps a cached folder listing in step, or look-ups in it could still find the old name
        // until the listing expires.
        RenameInFolderListingCache(steps[i].from, steps[i].to);
    }
    return true;
}

bool RenameFilesWithDialog(TForm* ownerForm, const std::string& folder, const std::string& currentName,
                           std::string& newCurrentName, TStrings& changeList, TCheckListBoxFix* checkList,
                           RenameSettingsUse settings, TStrings* fileList) {
    const bool wasEnabled = ownerForm ? ownerForm->Enabled() : true;
    if (ownerForm) ownerForm->SetEnabled(false);
    const auto closed = CloseViewersBeforeFileOperation({.verb = "Rename",
                                                         .folder = folder,
                                                         .fromCheckList = checkList != nullptr,
                                                         .currentFile = currentName,
                                                         .listBox = checkList});
    const bool proceed = closed.proceed, currentOnly = closed.currentOnly;
    const int checkedCount = closed.checkedCount, lastChecked = closed.lastChecked,
              itemIndex = closed.itemIndex;
    // Given back before the rename window opens, and also on the way out when the operation does
    // not go on.
    if (ownerForm) ownerForm->SetEnabled(wasEnabled);
    // Needs a highlighted file and a rename window that is present; otherwise nothing is renamed.
    if (!proceed || itemIndex < 0 || !FileToolHooks.RenameWindow) return false;
    std::vector<std::string> changes;
    std::vector<int> removeIndexes;
    const RenameWindowRequest request{.folder = folder,
                                      .checkList = checkList,
                                      .fileList = fileList,
                                      .currentIndex = itemIndex,
                                      .checkedIndex = lastChecked,
                                      .checkedCount = checkedCount,
                                      .singleFile = currentOnly,
                                      .settings = settings};
    const bool done = FileToolHooks.RenameWindow(request, changes, removeIndexes);
    if (!done) return false;
    for (const auto& c : changes) changeList.Add(c);
    ReportList(changeList);
    // Read before entries are removed below, as the index would then name another entry. An index
    // outside the list leaves newCurrentName as it was.
    if (checkList && itemIndex < checkList->Items().Count())
        newCurrentName = folder + checkList->Items()[itemIndex];
    std::vector<int> toRemove;
    for (int index : removeIndexes)
        if (index != -1) toRemove.push_back(index);
    // Sorted from high to low, so that a removal does not shift the entries still to go: of 2 and
    // 5, removing 2 first would make 5 mean the entry after the intended one.
    std::sort(toRemove.rbegin(), toRemove.rend());
    if (checkList)
        for (int index : toRemove)
            if (index < checkList->Items().Count()) checkList->Items().Delete(index);
    if (BrowserHooks.RemoveListViewEntries && !toRemove.empty()) BrowserHooks.RemoveListViewEntries(toRemove);
    return true;
}

// Carries one rename into the lists on show. The check list and the main window's list hold bare
// names, the caller's list full paths, so each is compared with its own form.
void UpdateRenamedFileInLists(const std::string& oldName, const std::string& newName, TStrings* strings,
                              TCheckListBoxFix* checkList) {
    if (BrowserHooks.ThumbnailViewRenamed) BrowserHooks.ThumbnailViewRenamed(oldName, newName);
    const std::string oldFile = SafeExtractFileName(oldName), newFile = SafeExtractFileName(newName);
    // Names are matched exactly: two names that differ in case are two files here.
    auto update = [&](TStrings& list) {
        for (int i = 0; i < list.Count(); ++i)
            if (list[i] == oldFile) {
                list.Put(i, newFile);
                // Ends at the first match, as a name is expected once in a folder's list.
                return;
            }
    };
    if (checkList) update(checkList->Items());
    // The caller's list holds full paths.
    if (strings)
        for (int i = 0; i < strings->Count(); ++i)
            if ((*strings)[i] == oldName) {
                strings->Put(i, newName);
                break;
            }
    if (MainWindowHooks.MainFileNameList)
        if (TStrings* main = MainWindowHooks.MainFileNameList(); main && main != strings) update(*main);
}

void DeleteDragTempFiles() {
    std::vector<std::string> found;
    TStringList all;
    // Without a temp folder there is nowhere to look.
    if (TempFolder.empty()) return;
    AddFolderFilesToList(RemoveTrailingBackslash(TempFolder), all, false, false);
    // Searching backwards from position 0 can match only at the start, so "~S_a.jpg" is taken and
    // "x~S_a.jpg" is not. The names are collected first because the question states their number.
    for (int i = 0; i < all.Count(); ++i)
        if (SafeExtractFileName(all[i]).rfind("~S_", 0) == 0) found.push_back(all[i]);
    if (found.empty()) return;
    const std::string q = "\"";
    const int answer =
        AskYesNo(false, "Delete temp files...",
                 "There are " + std::to_string(found.size()) + " TEMP file(s) that need deleting." +
                     kTwoBreaks + "Do you wish to delete these temp files?",
                 "These temp filenames start with " + q + "~S_" + q +
                     ". For example: (~S_Photo1.jpg, ~S_IMG0091.bmp). These are created when you drag/drop "
                     "and then select "
                     "to use the JPGConvert option. Normally these files are deleted when you exit K7 - "
                     "Tolvaro. However, if "
                     "you re-booted, or lost computer power before closing K7 - Tolvaro, those files don't "
                     "have a chance to "
                     "be removed from your system. You may now remove (clean) these files from your system." +
                     kTwoBreaks + "Do you wish to remove the " + q + "~S_" + q + " temp files now?",
                 mtConfirmation);
    if (answer != kAnswerYes) return;
    for (const auto& f : found) {
        // Cleared first, so that a write-protected temp file can be deleted as well.
        ClearFileAttributes(f);
        os::DeleteFile(f);
    }
}

std::string GetLastErrorText() {
    // Empty when no error is recorded, so a message built with it just shows a blank paragraph
    // instead of a text about success.
    if (lastFileError == 0) return {};
    return std::strerror(lastFileError);
}

void SetLastFileError(int code) {
    lastFileError = code;
}

double TextToFloat(const std::string& text) {
    if (text.empty()) return 0.0;
    double value = 0.0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // from_chars always uses a point as the decimal sign, whatever the locale, and takes neither
    // leading blanks nor a plus sign: " 2" and "+2" give 0.
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // Text without a number, a value out of range such as "1e999", and "inf" or "nan" all give 0.
    if (ec != std::errc() || !std::isfinite(value)) return 0.0;
    if (ptr == end) return value;
    // A number followed by other characters: its leading part without the sign, as TextToInt.
    return std::fabs(value);
}

// Brings the module to its starting state: the folder listing cache off and empty, and the rename
// notifier reset if its owner has filled the slot.
void InitFileOperations() {
    EnableFolderListingCache(false);
    if (ResetRenameNotifierHook) ResetRenameNotifierHook();
    WarmUpShellOnVista();
}

void FreeFileOperations() {
    EnableFolderListingCache(false);
    // The next folder selection then starts without a remembered folder.
    lastTransferFolder.clear();
}

// The same step with its values in records. The answers are passed by reference, so a "to all"
// stays in the caller's record for the next file.
bool ConfirmOverwriteFile(const TOverwriteRequest& r, TStrings& changeList, TCopyMoveAnswers& answers) {
    return ConfirmOverwriteFile(r.mode, r.choice, r.isShortcut, changeList, answers.overwrite,
                                answers.operation, r.dest, r.source, r.linkTarget, r.single);
}

// Unpacks the record for the form with separate parameters. Many of those are strings and flags in
// a row, so the order here has to match that declaration exactly; the compiler would not notice
// two swapped strings.
bool CopyMoveOneFile(const TCopyMoveRequest& r, TStrings& changeList, TCopyMoveAnswers& answers) {
    return CopyMoveOneFile(r.operation, r.sourceFolder, changeList, answers.overwrite, answers.operation,
                           r.companionText, r.hasCompanions, r.single, r.choice, r.mode, r.commentName,
                           r.voiceName, r.fileName, r.resolvedPath, r.listedPath, r.destFolder);
}

}  // namespace core
