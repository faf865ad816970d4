// operation_preparation.cpp — closing the players that hold a file operation's files, and the
// current-or-checked question.
#include "core/files/operation_preparation.h"

#include <algorithm>

#include "core/base/path_helpers.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "core/ui/sound_helpers.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/forms/application.h"

namespace core {

namespace {

constexpr char kCR = '\r';
const std::string kTwoBreaks = "\r\r";

// Returns the caller's own snapshot, so closing windows while walking it cannot disturb the loop.
// Without the hook there are simply no windows.
std::vector<PlayerWindowRef> Windows() {
    if (!MainWindowHooks.ListPlayerWindows) return {};
    return MainWindowHooks.ListPlayerWindows();
}

// A movie window that is not playing counts as absent throughout this file: it is not counted,
// listed or closed.
bool IsMovieWindow(const PlayerWindowRef& w) {
    return w.kind == PlayerWindowRef::Movie && w.moviePlaying;
}

void CloseMovieWindow(const PlayerWindowRef& w) {
    if (w.close) w.close();
}

}  // namespace

// Compares with the separator appended, so folder "/a/b" matches "/a/b/x.gif" but not
// "/a/bc/x.gif". The comparison is byte for byte, so letter case matters. An empty folder matches
// nothing, where a bare prefix test would match every path.
bool PathIsInFolder(const std::string& path, const std::string& folder) {
    if (folder.empty()) return false;
    const std::string f = AddTrailingBackslash(folder);
    return path.size() >= f.size() && path.compare(0, f.size(), f) == 0;
}

PlayerWindowRef FindGifPlayerWindow() {
    for (const auto& w : Windows())
        if (w.kind == PlayerWindowRef::Gif && !w.movedOrSized) return w;
    return {};
}

// If several players show the file, the first in the list is returned. Unlike FindGifPlayerWindow,
// this accepts windows the user has moved or sized.
PlayerWindowRef FindGifPlayerForFile(const std::string& path) {
    for (const auto& w : Windows())
        if (w.kind == PlayerWindowRef::Gif && w.file == path) return w;
    return {};
}

int CountGifPlayerWindows() {
    const auto all = Windows();
    return static_cast<int>(
        std::count_if(all.begin(), all.end(), [](const auto& w) { return w.kind == PlayerWindowRef::Gif; }));
}

int CountMoviePlayerWindows() {
    const auto all = Windows();
    return static_cast<int>(std::count_if(all.begin(), all.end(), IsMovieWindow));
}

// Two players give "a.gif*b.gif*"; the mark also follows the last name, and no players give an
// empty string.
std::string ListGifPlayerFiles() {
    std::string text;
    for (const auto& w : Windows())
        if (w.kind == PlayerWindowRef::Gif) text += w.file + "*";
    return text;
}

std::string ListMoviePlayerFiles() {
    std::string text;
    for (const auto& w : Windows())
        if (IsMovieWindow(w)) text += w.file + "*";
    return text;
}

// The main form is activated after the close, and also when the reference has no close action.
void CloseGifPlayerAndActivateMain(const PlayerWindowRef& window) {
    if (window.close) window.close();
    if (MainWindowHooks.ActivateMainForm) MainWindowHooks.ActivateMainForm();
}

// Walks the snapshot from the last window to the first and activates the main form after each one
// closed. A path must match the window's file exactly.
void CloseGifPlayerWindows(const std::string& path) {
    auto all = Windows();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->kind == PlayerWindowRef::Gif && (path.empty() || it->file == path))
            CloseGifPlayerAndActivateMain(*it);
}

// Goes in list order and, unlike the GIF variant, does not activate the main form.
void CloseMoviePlayerWindows(const std::string& path) {
    for (const auto& w : Windows())
        if (IsMovieWindow(w) && (path.empty() || w.file == path)) CloseMovieWindow(w);
}

void CloseGifPlayersInFolder(const std::string& folder) {
    auto all = Windows();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->kind == PlayerWindowRef::Gif && PathIsInFolder(it->file, folder))
            CloseGifPlayerAndActivateMain(*it);
}

void CloseMoviePlayersInFolder(const std::string& folder) {
    for (const auto& w : Windows())
        if (IsMovieWindow(w) && PathIsInFolder(w.file, folder)) CloseMovieWindow(w);
}

void StopMovieMediaPlayer() {
    if (MainWindowHooks.ResetMediaPlayer) MainWindowHooks.ResetMediaPlayer(false);
}

void ShowNoTaggedFilesMessage(const std::string& text) {
    ShowMultiAsk("No tagged files...", "You have not tagged any files for Export.",
                 "When EXPORTING, you need to have some files tagged. " + text, mtWarning, 1, "-&Ok");
}

// Returns the number of checked files and decides through `proceed` and `currentOnly` what the
// operation applies to. The flags are tested in a fixed order: silent, nothing checked, use
// checked, exports, and last the question.
int AskCurrentOrCheckedFiles(TCheckListBoxFix* listBox, int& itemIndex, int& lastChecked,
                             const std::string& verb, bool& proceed, std::vector<bool>& checked, int flags,
                             bool& currentOnly) {
    // A missing list box is treated like an empty one.
    const int n = listBox ? listBox->Items().Count() : 0;
    checked.assign(n, false);
    int count = 0;
    lastChecked = -1;
    for (int i = 0; i < n; ++i) {
        checked[i] = listBox->Checked(i);
        if (checked[i]) {
            ++count;
            lastChecked = i;
        }
    }
    itemIndex = listBox ? listBox->ItemIndex() : -1;
    // Nothing to work on. `currentOnly` is not assigned on this path, so it keeps the value the
    // caller gave it.
    if (n == 0) {
        proceed = false;
        return 0;
    }
    // With no selected row the first one stands in, which also keeps the index valid for the
    // question's text below.
    if (itemIndex == -1) itemIndex = 0;
    // The default answer, which the silent mode returns as it is: checked files win, and the
    // current file is used only when none is checked.
    currentOnly = count == 0;
    proceed = true;
    if (flags & kAskSilent) return count;
    // The comment and record exports need checked files and refuse here. Other operations go on
    // with the current file, without a question.
    if (count == 0) {
        if (flags & kAskExportComments) {
            ShowNoTaggedFilesMessage("These are the files whos text comments will be exported.");
            proceed = false;
        } else if (flags & kAskExportRecords) {
            ShowNoTaggedFilesMessage("These are the files that get their data records will be exported.");
            proceed = false;
        }
        return count;
    }
    // From here at least one file is checked, so `currentOnly` is already false.
    if (flags & kAskUseChecked) return count;
    if (flags & (kAskExportComments | kAskExportRecords | kAskOtherExport)) {
        // A notice with a single button: its answer is ignored, and the export goes on with the
        // checked files, say 3 of 10.
        if (count != n) {
            std::string longText;
            if (flags & kAskExportComments)
                longText =
                    "Usually you would want all of your files checked so that as you export the "
                    "comments/descriptions, all of the files in the viewing folder get their comments "
                    "exported.";
            else if (flags & kAskExportRecords)
                longText =
                    "Usually you would want all of your files checked so that as you export the data "
                    "records, "
                    "all of the files in the viewing folder get their data records exported.";
            ShowMultiAsk("", "Not ALL of your files are tagged.", longText, mtConfirmation, 1, "-Ok");
        }
        currentOnly = false;
        return count;
    }
    // kAskFileOperation matches none of the tests above, so a file operation with checked files
    // reaches this question.
    const int answer = ShowMultiAsk(
        "Choose SINGLE or CHECKED files...",
        "You can either " + verb + " the current file, or " + verb + " all of the CHECKED files. ",
        "Current File:" + listBox->Items()[itemIndex] + kCR + "Checked Files:" + std::to_string(count) + kCR +
            kCR + "Select your response below...",
        mtInformation, 3, "CURRENT File|This will " + verb + " the current file only.",
        "+ALL Checked Files|This will " + verb + " all your tagged files.",
        "-Cancel|Cancel this file operation.");
    // Anything but the first two buttons counts as a cancel.
    if (answer == 1)
        currentOnly = true;
    else if (answer == 2)
        currentOnly = false;
    else
        proceed = false;
    return count;
}

// Collects the affected files, asks before closing the GIF players and then the movie players that
// hold them, and finally silences sound and media. The caller must test `proceed` before it starts
// the operation.
void CloseViewersBeforeFileOperation(bool folderMode, const std::string& folder, bool fromCheckList,
                                     const std::string& currentFile, TCheckListBoxFix* listBox, bool useList,
                                     const TStrings* list, int& checkedCount, int& lastChecked,
                                     int& itemIndex, const std::string& verb, bool& proceed,
                                     bool& currentOnly) {
    // The outputs start as a refusal, which stands if no mode is chosen.
    proceed = false;
    itemIndex = -1;
    lastChecked = -1;
    checkedCount = -1;
    std::vector<std::string> affected;
    // The modes are applied in the order check list, list, folder. Each later one overwrites the
    // answers of the one before, while `affected` keeps adding up.
    if (fromCheckList) {
        std::vector<bool> checked;
        checkedCount = AskCurrentOrCheckedFiles(listBox, itemIndex, lastChecked, verb, proceed, checked,
                                                kAskFileOperation, currentOnly);
        if (currentOnly) {
            affected.push_back(currentFile);
        } else if (listBox) {
            for (int i = 0; i < static_cast<int>(checked.size()); ++i)
                if (checked[i]) affected.push_back(AddTrailingBackslash(folder) + listBox->Items()[i]);
        }
    }
    // Here the files are already decided, so no current-or-checked question is asked. A null list
    // counts as 0 files.
    if (useList) {
        checkedCount = list ? list->Count() : 0;
        proceed = true;
        currentOnly = false;
        itemIndex = 0;
        lastChecked = -1;
        if (list)
            for (int i = 0; i < list->Count(); ++i) affected.push_back((*list)[i]);
    }
    // Folder mode adds nothing to `affected`; its windows are found by path in `holds`.
    if (folderMode) {
        checkedCount = -1;
        currentOnly = false;
        itemIndex = 0;
        lastChecked = -1;
        proceed = true;
    }
    auto holds = [&](const PlayerWindowRef& w) {
        if (folderMode && PathIsInFolder(w.file, folder)) return true;
        return std::find(affected.begin(), affected.end(), w.file) != affected.end();
    };
    const std::string q = "\"";
    // A first pass only looks, so the user is asked just when a player really holds an affected
    // file.
    if (proceed) {
        bool any = false;
        for (const auto& w : Windows())
            if (w.kind == PlayerWindowRef::Gif && holds(w)) any = true;
        if (any) {
            const int answer = ShowMultiAsk(
                "GIF Animations need to close...",
                "Some GIF Animations that are currently playing need to be closed." + kTwoBreaks +
                    "Close all GIF Animation Players?",
                "NOTE: All GIF Animations that are currently playing must be closed before the " + verb +
                    " operation can be performed. " +
                    "You can either CLOSE all the Gif Animation windows, or you can CANCEL this " + verb +
                    " function." + kTwoBreaks + "Do you wish to CLOSE all Gif Animation Players?",
                mtWarning, 2, "+&Yes", "-&Cancel");
            // A refusal leaves at once: no player is closed and the sounds play on.
            if (answer != 1) {
                proceed = false;
                return;
            }
            if (folderMode) CloseGifPlayersInFolder(folder);
            for (const auto& f : affected)
                if (!f.empty()) CloseGifPlayerWindows(f);
        }
    }
    // Comes after the GIF step, so GIF players closed above stay closed even if the user cancels
    // here.
    if (proceed) {
        bool any = false;
        for (const auto& w : Windows())
            if (IsMovieWindow(w) && holds(w)) any = true;
        if (any) {
            const int answer = ShowMultiAsk(
                "Movie Preview windows need to close...",
                "Some MOVIE Players that are currently playing need to be closed." + kTwoBreaks +
                    "Close all Movie Players?",
                "NOTE: All Movies that are currently playing must be closed before the " + verb +
                    " operation can be performed. " +
                    "You can either CLOSE all the Movies player windows, or you can CANCEL this " + q + verb +
                    q + " function." + kTwoBreaks + "Do you wish to CLOSE all Movie Players?",
                mtWarning, 2, "+&Yes", "-&Cancel");
            if (answer != 1) {
                proceed = false;
                return;
            }
            if (folderMode) CloseMoviePlayersInFolder(folder);
            for (const auto& f : affected)
                if (!f.empty()) CloseMoviePlayerWindows(f);
        }
    }
    // Also reached when the current-or-checked question ended with `proceed` false; only a refusal
    // to close players skips it.
    StopAllSounds();
    StopMovieMediaPlayer();
    // Lets waiting window messages be handled before the caller touches the files.
    TApplication::Instance().ProcessMessages();
}

// The result's defaults supply the initial `currentOnly`, which the long form may leave unassigned
// when the list box is empty.
TCloseViewersResult CloseViewersBeforeFileOperation(const TCloseViewersRequest& r) {
    TCloseViewersResult a;
    CloseViewersBeforeFileOperation(r.folderMode, r.folder, r.fromCheckList, r.currentFile, r.listBox,
                                    r.useList, r.list, a.checkedCount, a.lastChecked, a.itemIndex, r.verb,
                                    a.proceed, a.currentOnly);
    return a;
}

}  // namespace core
