// main_form_tree_events.cpp — the main window's answers to the folder tree: loading the folder
// picked (fast picks folded into one more load), renaming in place, the network scan's progress,
// the folder-properties pop-up, files and folders dropped on a tree folder, a folder dragged out of
// the tree, the database warning for drops outside the program, the folder commands, and the
// drop-acceptance stack that keeps drops out while a drag or a long load runs.
//
// The shell's folder copy and move is our own recursive copy or move: it merges into a folder that
// exists, asking the overwrite question for each file already there. It has no undo.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTreeWidget>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include "browser/tree/folder_properties_request.h"
#include "browser/tree/tree_view_folders.h"
#include "controls/help/help_tips_window.h"
#include "controls/hints/novice_hints.h"
#include "controls/xp/splitter.h"
#include "controls/xp/xp_status_bar.h"
#include "core/base/path_helpers.h"
#include "core/base/shell_links.h"
#include "core/files/file_operation_hooks.h"
#include "core/files/file_operations.h"
#include "core/files/file_tool_slots.h"
#include "core/files/folder_commands.h"
#include "core/files/folder_lists.h"
#include "core/services/file_kinds.h"
#include "core/ui/check_list_box.h"
#include "core/ui/progress_window.h"
#include "core/ui/question_dialog.h"
#include "mainwindow/model/main_messages.h"
#include "mainwindow/ui/main_form.h"
#include "platform/os/path_tools.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/messages.h"

namespace mainwindow {

namespace {

// Connects the folder tree to the main window and carries out what the user does in it.
// BuildTreeEvents plugs the handlers in; a picked folder goes through TreeLoads and is loaded with
// drops closed. A drop on a tree folder takes two steps: a question handler may stop it, then a
// "Function" handler does the copy or move. A drag out of the tree runs as Start, Files and End,
// with TreeDragType carrying the confirmed effect to the end. Every PushDropState needs its
// PopDropState, even where the two sit in separate callbacks.
constexpr const char* kTreeHint =
    "The Folders Tree has built in folder management. You can drag/drop folders to and from this tree "
    "window.\r\rIf you drag/drop a folder within the tree window, you can move/copy folders without the need "
    "for a separate Windows Explorer window.\r\rTIP: As you drag, you can use the SHIFT or CTRL keys like "
    "you "
    "normally would do to control if you want to MOVE or COPY the folder.";

using os::WithoutSlash;
using os::WithSlash;

// The trailing slash goes first, or the name after the last slash would be empty: "/photos/2001/"
// gives "2001". A path without a slash comes back whole.
std::string NameOfFolder(const std::string& path) {
    const std::string p = WithoutSlash(path);
    const auto slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

// A link to a folder counts as a folder here, and a missing path gives false.
bool IsFolder(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).isDir();
}

// The merge of one folder into another: every file copied (or moved), an existing one only with the
// user's Yes; sub-folders the same way. False when a file could not be transferred.
bool MergeFolder(const std::string& source, const std::string& target, bool moving, int& answer) {
    // Missing parent folders are made too. If that fails, nothing in the source has been touched
    // yet.
    if (!IsFolder(target) && !QDir().mkpath(QString::fromStdString(target))) return false;
    bool all = true;
    // Hidden and system entries are listed as well; if they were left out they would not be
    // copied, and a moved source folder could not become empty.
    const QDir dir(QString::fromStdString(source));
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        const std::string from = entry.absoluteFilePath().toStdString();
        const std::string to = WithSlash(target) + entry.fileName().toStdString();
        // A link to a folder is handled like a file and not walked, so the recursion cannot leave
        // the source folder or run in circles through links.
        if (entry.isDir() && !entry.isSymLink()) {
            // The recursive call stands to the left of && on purpose: the other way round, one
            // earlier failure would skip all later sub-folders.
            all = MergeFolder(from, to, moving, answer) && all;
            continue;
        }
        // exists() follows a link and says false when its target is gone, so isSymLink() is needed
        // to see that the name is taken.
        const bool exists = QFileInfo(QString::fromStdString(to)).exists() ||
                            QFileInfo(QString::fromStdString(to)).isSymLink();
        // After "No to all" an existing file is passed over without a question; in a move it
        // simply stays in the source.
        if (exists && answer == core::kAnswerNoToAll) continue;
        // A free name lets a move finish with a plain rename. When that fails, for instance across
        // file systems, the code goes on to copy the file and then unlink the source.
        if (moving && !exists && core::RenameNoReplaceSystem(from, to) == 0) continue;
        // The answer is passed by reference through the whole recursion, so a "to all" choice made
        // in one sub-folder also holds in the next.
        const bool ask = exists && answer != core::kAnswerYesToAll;
        const int before = answer;
        if (!core::CopyFileWithOverwritePrompt(
                from, to, 0, "The folder you dropped holds a file that exists already.", answer, true, ask)) {
            all = false;
            continue;
        }
        // When no question was asked, whatever the call left in answer is put back, so an earlier
        // "Yes to all" is not lost after the first file it covers.
        if (!ask) answer = before;
        // A file the user declined still comes back as success, so the answer has to be checked
        // too; without this the unlink below would delete a source that was never copied.
        const bool skipped = ask && (answer == core::kAnswerNo || answer == core::kAnswerNoToAll);
        if (moving && !skipped && ::unlink(from.c_str()) != 0) all = false;
    }
    // A moved folder goes once it is empty (files the user kept out of the merge stay in it).
    if (moving) QDir().rmdir(QString::fromStdString(source));
    // Files the user kept back do not make this false; only a failed transfer, folder creation or
    // unlink does.
    return all;
}

}  // namespace

void TFZarnell1::BuildTreeEvents() {
    // State 0 closes both the window and the tree. Any other state opens the window, but the tree
    // only if one of its own drop settings allows it.
    DropState.ApplyToWindowAndTree = [this](std::uint8_t state) {
        setAcceptDrops(state != 0);
        // The tree's drop target goes, or comes back as its own settings have it.
        const bool tree = state != 0 && (TVFolders->AllowDrop() || TVFolders->AllowInsideDrop());
        if (QTreeWidget* t = TVFolders->QtTree()) {
            t->setAcceptDrops(tree);
            // Qt delivers drags over a scrolling view to its viewport, so that widget has to be
            // switched together with the tree.
            t->viewport()->setAcceptDrops(tree);
        }
    };
    // This variant leaves the tree's drop target as it is.
    DropState.ApplyToWindow = [this](std::uint8_t state) { setAcceptDrops(state != 0); };
    // This object is not owned by the window, yet its slots hold the window's pointer;
    // UninstallTreeEvents has to clear them before the window goes.
    auto& services = core::FolderListServices();
    services.PushDropState = [this] { PushDropState(); };
    services.SetDropAcceptance = [this](bool accept) { SetDropAcceptance(accept ? 1 : 0); };
    services.PopDropState = [this] { PopDropState(); };

    TVFolders->AllowDrag = true;
    TVFolders->SetAllowInsideDrop(true);
    TVFolders->OnPathSelected = [this](TTreeNode* node, const std::string& path, const std::string& file,
                                       bool fromCollapse) {
        TVFoldersPathSelected(node, path, file, fromCollapse);
    };
    TVFolders->OnRename = [this](TTreeNode* node, const std::string& source, const std::string& dest) {
        return TVFoldersRename(node, source, dest);
    };
    TVFolders->OnNetworkContinue = [this](const std::string& folder, bool& goOn) {
        TVFoldersNetworkContinue(folder, goOn);
    };
    TVFolders->OnProperty = [this](TTreeNode* node) { TVFoldersProperty(node); };
    TVFolders->OnGetFilesList = [this](TStringList& list) { GetFilesList(list); };
    TVFolders->OnMouseEnter = [this](TObject*) { TVFoldersMouseEnter(); };
    // The state pushed here is taken back by OnDropInMeEnd, so no other drop is accepted while
    // this one is being handled.
    TVFolders->OnDropInMeStart = [this](TObject*) {
        PushDropState();
        SetDropAcceptance(0);
    };
    TVFolders->OnDropInMeEnd = [this](TObject*) { PopDropState(); };
    TVFolders->OnDropInsideFiles = [this](const browser::TDropInsideFilesRequest& request,
                                          browser::TDropInsideAnswer& answer) {
        TVFoldersDropInsideFiles(request, answer);
    };
    TVFolders->OnDropInsideFilesFunction = [this](const std::vector<std::string>& list,
                                                  const std::string& dest, const std::string& displayDest,
                                                  bool moving, bool& status) {
        TVFoldersDropInsideFilesFunction(list, dest, displayDest, moving, status);
    };
    TVFolders->OnDropInsideFolder = [this](const browser::TDropInsideFolderRequest& request,
                                           browser::TDropInsideAnswer& answer) {
        TVFoldersDropInsideFolder(request, answer);
    };
    TVFolders->OnDropInsideFolderFunction =
        [this](const std::string& source, const std::string& dest, const std::string& displaySource,
               const std::string& displayDest, bool moving, bool& status) {
            TVFoldersDropInsideFolderFunction(source, dest, displaySource, displayDest, moving, status);
        };
    TVFolders->OnDropFilesStart = [this](TObject*) { TVFoldersDropFilesStart(); };
    TVFolders->OnDropFiles = [this](browser::TTVDragType type, const std::vector<std::string>& files,
                                    bool destIsMe, bool& go) {
        TVFoldersDropFiles(static_cast<int>(type), files, destIsMe, go);
    };
    TVFolders->OnDropFilesEnd = [this](TObject*) { TVFoldersDropFilesEnd(); };
    // Runs the load that was asked for by a posted message. There is no node to pass, and the
    // current file is handed on so that it can be selected again.
    SetMessageHandler(msg::TreeSelection,
                      [this](TMessage&) { LoadSelectedTreeFolder(nullptr, Viewer.CurrentFile, false); });
}

// Must run before the window is destroyed: the folder-list services would otherwise call lambdas
// whose captured window is gone. A tree that does not exist is tolerated.
void TFZarnell1::UninstallTreeEvents() {
    DropState.MarkDestroyed();
    if (TVFolders) TVFolders->OnPathSelected = nullptr;
    auto& services = core::FolderListServices();
    services.PushDropState = nullptr;
    services.SetDropAcceptance = nullptr;
    services.PopDropState = nullptr;
}

// ---- The drop-acceptance stack ----

std::uint8_t TFZarnell1::PushDropState() {
    return DropState.Push();
}

std::uint8_t TFZarnell1::PopDropState() {
    return DropState.Pop();
}

void TFZarnell1::SetDropAcceptance(std::uint8_t state) {
    DropState.SetDropAcceptance(state);
}

void TFZarnell1::SetWindowDropAcceptance(std::uint8_t state) {
    DropState.SetWindowDropAcceptance(state);
}

// ---- Loading the tree's folder ----

void TFZarnell1::TVFoldersPathSelected(TTreeNode* node, const std::string& path, const std::string& file,
                                       bool fromCollapse) {
    // The tree's own re-selection of the open folder loads nothing.
    if (file.empty() && IncludeTrailingPathDelimiter(path) == Startup.CurrentFolder) return;
    // Reached for another folder, or for the open one when a file is named. With "/p/" open,
    // picking "/p" without a file has already returned, since both sides are compared with a
    // trailing slash.
    LoadSelectedTreeFolder(node, file, fromCollapse);
}

void TFZarnell1::LoadSelectedTreeFolder(TTreeNode* node, const std::string& file, bool fromCollapse) {
    // A null node, as the posted message sends, gives an empty path.
    const std::string path = node ? TVFolders->GetNodePath(node) : std::string();
    // TreeLoads decides whether the load runs. The lambda captures by reference, so it may only be
    // run before Selected returns and must not be kept for later.
    TreeLoads.Selected(node != nullptr, path, [&] {
        PushDropState();
        // Closed only after the push, so that the pop brings back the state from before the load.
        // A drop cannot then arrive while the folder is changing.
        SetDropAcceptance(0);
        try {
            // A set TreeLoadOverride replaces the real load entirely and receives only the file
            // name.
            if (TreeLoadOverride)
                TreeLoadOverride(file);
            else
                LoadFolderFromTree(TVFolders, fromCollapse ? 0 : 1, file);
        } catch (...) {
            // Gives the drop state back, then hands the failure on.
            PopDropState();
            throw;
        }
        // Exactly one of the two pops runs for each push; if the failing path lacked its own,
        // drops would stay closed after an error.
        PopDropState();
    });
}

bool TFZarnell1::TVFoldersRename(TTreeNode*, const std::string& source, const std::string& dest) {
    // Returning false tells the tree that nothing was renamed, and no reload is posted.
    if (!core::RenameFolderWithPrompt(source, dest)) return false;
    // Posted instead of called, so the folder loads only after the tree has finished with this
    // rename callback.
    PostMessage(this, msg::TreeSelection);
    return true;
}

void TFZarnell1::TVFoldersNetworkContinue(const std::string& folder, bool& goOn) {
    // The folder argument doubles as a signal: "*START*" opens the progress window, "*STOP*"
    // closes it, and any other text is the name to show as the current folder.
    if (folder == "*START*") {
        NetworkProgress = std::make_shared<core::TFZarnellCancel>(this);
        NetworkProgress->AfterConstruction();
        NetworkProgress->ShowProgressWindow("Scanning network for folders...", "Stop Scanning...", this);
        NetworkProgress->AddPanel();
        // The form stays disabled for the whole scan, so each "*START*" must be followed by
        // "*STOP*", even after the user cancels.
        SetEnabled(false);
        return;
    }
    if (folder == "*STOP*") {
        SetEnabled(true);
        NetworkProgress.reset();
        return;
    }
    if (!NetworkProgress) return;
    NetworkProgress->SetPanelText(0, folder);
    // Gives the progress window a chance to handle a click on its Stop button before Cancelled is
    // read.
    NetworkProgress->ProcessOwnMessages();
    if (!NetworkProgress->Cancelled) return;
    // goOn is only ever cleared here, never set, so the caller must pass it in as true. The window
    // itself stays until "*STOP*" arrives.
    goOn = false;
    core::AskMessageDlg(
        "You have selected to STOP scanning for network folders.\r\rThe list of network folders may show "
        "some "
        "folders, but will not be complete.\r\rIf you want the complete list, you need to REFRESH the list "
        "network list...",
        core::mtInformation, core::mbOK);
}

void TFZarnell1::TVFoldersProperty(TTreeNode* node) {
    if (!node) return;
    core::FolderPropertiesRequest request = browser::FolderPropertiesRequestFor(*TVFolders, node);
    // While a label is edited in place, its editor inside the tree has the focus.
    const QWidget* focus = QApplication::focusWidget();
    request.treeEditing = focus && focus != TVFolders->QtTree() && TVFolders->QtTree()->isAncestorOf(focus);
    request.anchor = Splitter1;
    request.owner = this;
    request.settings = &Settings;
    // Keys pressed in the pop-up go through the form's own handlers, so they act there as they do
    // in the main window.
    request.onKeyUp = [this](TObject*, Word& key, TShiftState shift) { FormKeyUp(key, shift); };
    request.onKeyDown = [this](TObject*, Word& key, TShiftState shift) { FormKeyDown(key, shift); };
    request.onKeyPress = [this](TObject*, char& key) { FormKeyPress(key); };
    core::ShowFolderProperties(request);
}

void TFZarnell1::TVFoldersMouseEnter() {
    controls::ShowNoviceHintAtControl(1, 0, 96, nullptr, TVFolders, kTreeHint);
}

void TFZarnell1::GetFilesList(TStringList& list) {
    list.Clear();
    if (!LBFileNames) return;
    const TStrings& lines = LBFileNames->Items();
    // CurrentFolder ends in a slash, so plain joining gives a full path: "/p/" and "a.jpg" make
    // "/p/a.jpg". Every line of the list is taken, ticked or not.
    for (int i = 0; i < lines.Count(); ++i) list.Add(Startup.CurrentFolder + lines[i]);
}

// ---- Files and folders dropped on a tree folder ----

void TFZarnell1::TVFoldersDropInsideFiles(const browser::TDropInsideFilesRequest& request,
                                          browser::TDropInsideAnswer& decision) {
    const std::string& dest = request.dest;
    const std::string& displayDest = request.displayDest;
    bool& go = decision.continueDrop;
    const std::string verb = decision.isMoving ? "MOVE" : "COPY";
    // This question only confirms or aborts; the choice between copy and move stays as it came in.
    const int answer = core::ShowMultiAsk(
        verb + " the file(s)...",
        "Do you wish to " + verb + " the dropped file(s) ?\r\rDestination: " + displayDest,
        "Destination: " + dest, core::mtWarning, 2, "+&" + verb + "|Continue and " + verb + " the file(s)",
        "-&Abort|Don't " + verb + " the file(s) at this time");
    // Anything but the first button stops the drop. A go that is already false is never turned
    // back on.
    if (answer != 1) go = false;
}

void TFZarnell1::TVFoldersDropInsideFiles(const std::vector<std::string>& list, const std::string& dest,
                                          const std::string& displayDest, bool& moving, bool allowChange,
                                          bool& go) {
    // Adapts the loose arguments to the request and answer form, so that both overloads ask the
    // same question; the results are written back at the end.
    browser::TDropInsideAnswer answer{.isMoving = moving, .continueDrop = go};
    TVFoldersDropInsideFiles(
        {.sourceList = list, .dest = dest, .displayDest = displayDest, .allowEffectChange = allowChange},
        answer);
    moving = answer.isMoving, go = answer.continueDrop;
}

void TFZarnell1::TVFoldersDropInsideFilesFunction(const std::vector<std::string>& list,
                                                  const std::string& dest, const std::string&, bool moving,
                                                  bool& status) {
    PauseShow();
    PlayProgramSound("Sound1");
    CopyMoveArgs args;
    args.destFolder = WithSlash(dest);
    // Only a pointer to the caller's list is stored, which is enough because args does not outlive
    // this call.
    args.files = &list;
    args.participle = moving ? "moved" : "copied";
    args.verb = moving ? "Move" : "Copy";
    // The result of the transfer goes straight into status, so the tree learns of a failure as
    // well as of a success.
    status = CopyMoveTaggedFiles(moving ? core::kModeMove : core::kModeCopy,
                                 moving ? "Moving files..." : "Copying files...", args);
}

void TFZarnell1::TVFoldersDropInsideFolder(const browser::TDropInsideFolderRequest& request,
                                           browser::TDropInsideAnswer& decision) {
    const std::string& source = request.source;
    const std::string& dest = request.dest;
    const std::string& displaySource = request.displaySource;
    const std::string& displayDest = request.displayDest;
    const bool allowChange = request.allowEffectChange;
    bool& moving = decision.isMoving;
    bool& go = decision.continueDrop;
    // The short text shows the display names, while the longer one gives the real paths.
    const std::string where = "Source: " + displaySource + "\rDestination: " + displayDest;
    const std::string longText = "Source: " + source + "\r\rDestination: " + dest;
    // When the effect may change, the answer overrides the one the drag came with: a drag that
    // arrived as a move and is answered with the first button becomes a copy. Otherwise the effect
    // is fixed and the user can only confirm or abort.
    if (allowChange) {
        const int answer = core::ShowMultiAsk(
            "Copy/Move the folder...", "Do you wish to COPY or MOVE the dropped folder?\r\r" + where,
            longText, core::mtWarning, 3, "+&Copy|Continue and COPY the folder",
            "&Move|Continue and MOVE the folder", "-&Abort|Don't move or copy the folder at this time");
        if (answer == 1)
            moving = false;
        else if (answer == 2)
            moving = true;
        else
            go = false;
        return;
    }
    const std::string verb = moving ? "MOVE" : "COPY";
    const int answer = core::ShowMultiAsk(
        verb + " the folder...", "Do you wish to " + verb + " the dropped folder?\r\r" + where, longText,
        core::mtWarning, 2, "+&" + verb + "|Continue and " + verb + " the folder",
        "-&Abort|Don't " + verb + " the folder at this time");
    if (answer != 1) go = false;
}

void TFZarnell1::TVFoldersDropInsideFolder(const std::string& source, const std::string& dest,
                                           const std::string& displaySource, const std::string& displayDest,
                                           bool& moving, bool allowChange, bool& go) {
    browser::TDropInsideAnswer answer{.isMoving = moving, .continueDrop = go};
    TVFoldersDropInsideFolder({.source = source,
                               .dest = dest,
                               .displaySource = displaySource,
                               .displayDest = displayDest,
                               .allowEffectChange = allowChange},
                              answer);
    // On an abort, moving still holds the effect it came with, and only go tells the caller to
    // stop.
    moving = answer.isMoving, go = answer.continueDrop;
}

void TFZarnell1::TVFoldersDropInsideFolderFunction(const std::string& source, const std::string& dest,
                                                   const std::string&, const std::string&, bool moving,
                                                   bool& status) {
    std::string target = WithSlash(dest) + NameOfFolder(source);
    // A folder of that name there already: the copy goes into the destination and merges with it.
    if (IsFolder(target)) target = dest;
    // ShellCopyMove adds the source's name itself when its destination exists. With "/a/x" dropped
    // on "/b" where "/b/x" exists, passing "/b" merges into "/b/x"; passing "/b/x" would end in
    // "/b/x/x". On failure status keeps the value the caller gave it.
    if (!ShellCopyMove(source, true, moving, this, target)) return;
    status = true;
    // The new place comes first and the old one second, both with a trailing slash. In either case
    // above, the new place is the destination plus the source's name.
    core::NotifyRenamedItems(0, moving ? 0 : 1, {}, WithSlash(WithSlash(dest) + NameOfFolder(source)),
                             WithSlash(source));
}

bool TFZarnell1::ShellCopyMove(const std::string& source, bool, bool isMoving, TForm*,
                               const std::string& dest) {
    try {
        const std::string from = WithoutSlash(source);
        const std::string to = WithoutSlash(dest);
        if (!IsFolder(from)) return false;
        // As the shell does: into an existing folder, else under the new name.
        const std::string target = IsFolder(to) ? to + "/" + NameOfFolder(from) : to;
        // Dropping "/a/x" on its own parent "/a" leads back to "/a/x". It is refused here, before
        // a merge could run a folder against itself.
        if (target == from) return false;
        // With no folder of that name in the way, a move can be done by one rename of the whole
        // folder. If that fails, the merge below moves it file by file.
        if (isMoving && !IsFolder(target) && core::RenameNoReplaceSystem(from, target) == 0) return true;
        // Each copy or move starts with a fresh answer, so a "to all" choice does not carry over
        // to the next drop.
        int answer = 0;
        return MergeFolder(from, target, isMoving, answer);
    } catch (...) {
        // Any failure of the copy or move is reported as not done; the caller says so.
        return false;
    }
}

// ---- A folder dragged out of the tree ----

void TFZarnell1::TVFoldersDropFilesStart() {
    // Cleared first, so that the end handler cannot act on the effect of an earlier drag.
    TreeDragType = browser::tvdtNone;
    PushDropState();
    SetWindowDropAcceptance(0);
}

void TFZarnell1::TVFoldersDropFiles(int type, const std::vector<std::string>& files, bool destIsMe,
                                    bool& go) {
    // A drag that ended in the tree itself is not asked about here. TreeDragType then stays at
    // none, so no refresh follows at the end.
    if (destIsMe || files.empty()) return;
    const std::string verb = type == browser::tvdtMove   ? "MOVE"
                             : type == browser::tvdtLink ? "SHORTCUT"
                                                         : "COPY";
    // The tree reports only drags that ended somewhere: an unknown effect counts as a copy.
    TreeDragType = type;
    // Only the first entry is used, as the question and the check below deal with one folder.
    const std::string folder = files.front();
    const int answer = core::ShowMultiAsk(
        "Drag/Drop almost completed...",
        "Are you sure you want to " + verb + " the folder?\r\rSource: " + NameOfFolder(folder),
        "Source Folder: " + folder + ".", core::mtConfirmation, 2, "+&Yes", "-&No");
    if (answer != 1) {
        TreeDragType = browser::tvdtNone;
        go = false;
        return;
    }
    TStringList all;
    // Notes are looked up file by file, so the folder has to be turned into a list of its files
    // before the check.
    core::AddFolderFilesToList(WithoutSlash(folder), all, true, false);
    if (!CheckDropForDbEntries(verb, all.ToVector(), true)) {
        TreeDragType = browser::tvdtNone;
        go = false;
    }
}

void TFZarnell1::TVFoldersDropFilesEnd() {
    // Undoes the push of the start handler whatever the outcome, before the message below can hold
    // things up.
    PopDropState();
    // Only a confirmed move goes on, since it takes the folder out of the tree's view. After a
    // copy or shortcut the value simply stays until the next start clears it.
    if (TreeDragType != browser::tvdtMove) return;
    TreeDragType = browser::tvdtNone;
    core::ShowMultiAsk(
        "Drop completed...", "Since you just MOVED a folder, the folders list will now be refreshed.",
        "This is done so that the new list of folder will reflect the fact that you just moved the "
        "folder.",
        core::mtInformation, 1, "-&Ok");
    RefreshFilesList(false);
}

// True means the drop may go on. The files are scanned for notes, with a way to stop or repeat the
// scan, and the user is warned only if some were found.
bool TFZarnell1::CheckDropForDbEntries(const std::string& verb, const std::vector<std::string>& files,
                                       bool check) {
    if (!check) return true;
    auto& db = core::PhotoDatabaseHooks;
    // With no reader, or with the database turned off, there is nothing to check, so the drop goes
    // ahead without a question.
    if (!db.ReadNotesForFile || (db.DatabaseTurnedOff && db.DatabaseTurnedOff())) return true;
    if (db.OpenNotesDatabase) db.OpenNotesDatabase();
    // Releases the database on every return below, of which there are several. It is declared
    // after the early returns, so they release nothing that was not opened.
    struct Release {
        ~Release() {
            if (core::PhotoDatabaseHooks.ReleaseNotesDatabase)
                core::PhotoDatabaseHooks.ReleaseNotesDatabase();
        }
    } release;
    int withNotes = 0;
    std::string example;
    // Each turn scans the list from the start with cleared counts; only the Re-Check answer brings
    // another turn.
    for (;;) {
        withNotes = 0;
        example.clear();
        bool aborted = false;
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<core::TFZarnellCancel> progress;
        const int count = static_cast<int>(files.size());
        // Stops at the second hit, because afterwards it matters only whether the count is zero.
        // With two hits, the example shown is the second file.
        for (int i = 0; i < count && withNotes < 2; ++i) {
            std::string file = files[static_cast<std::size_t>(i)];
            core::ResolveIfShortcut(file, 0);
            std::string category, keyWords, notes;
            // Starts as true, so a read that leaves it alone counts as having no notes.
            bool lacksNotes = true;
            const int code = db.ReadNotesForFile(file, category, keyWords, notes, lacksNotes);
            if ((code == 0 || code == 5) && !lacksNotes) {
                ++withNotes;
                example = file;
            }
            // The progress window appears only when the scan has taken a full second, so a short
            // check shows nothing. Until then there is no way to stop it.
            if (!progress && std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(1000)) {
                progress = std::make_unique<core::TFZarnellCancel>(this);
                progress->AfterConstruction();
                progress->ShowProgressWindow("Checking files for database entries...", "Stop checking...",
                                             this);
                progress->AddPanel();
            }
            if (progress) {
                progress->ProcessOwnMessages();
                progress->SetProgress(i + 1, count);
                // The count in brackets includes the file being read: with 10 files and i at 3,
                // the bar stands at 4 of 10 and the text says 7.
                progress->SetPanelText(
                    0, "Scanning:[" + std::to_string(count - i) + "]  " + ExtractFileName(file));
                if (progress->Cancelled) {
                    aborted = true;
                    break;
                }
            }
        }
        // Closed before any question is asked, so the progress window does not remain on screen
        // behind it.
        progress.reset();
        // A scan stopped after a hit already knows enough for the warning, so it skips this
        // question.
        if (!aborted || withNotes > 0) break;
        const int answer = core::ShowMultiAsk(
            "Aborted checking for database entries...",
            "You have aborted checking to see if any of the files/folders to " + verb +
                " had entries in the K7 - Tolvaro database.",
            "K7 - Tolvaro has a database that keeps track of comments, notes, categories, keywords etc... "
            "for your "
            "photos. When files are dropped outside of the program, their database entries can not follow "
            "them, "
            "because the destination is not known. The check tells you whether any of the dropped files have "
            "such "
            "entries.",
            core::mtConfirmation, 3, "Continue with " + verb, "Re-Check and Continue", "Cancel " + verb);
        // Continuing here gives up the check altogether and lets the drop go on without the
        // warning.
        if (answer == 1) return true;
        if (answer != 2) return false;
    }
    if (withNotes == 0) return true;
    for (;;) {
        const int answer = core::ShowMultiAskExpanded(
            "Database record(s) not copied...",
            "There were Database Record(s) that belong to the file(s)/folder{s} you just DROPPED that won't "
            "get "
            "copied.\r\rThis is because the destination folder is NOT known.\r\rNOTE: If you are dropping "
            "onto an "
            "application program like Outlook or Excel or Paint, then ignore this message and continue.",
            "Example: " + example +
                "\r\rDropping onto a file manager window can not copy the database entries of the files. K7 "
                "- "
                "Tolvaro copies them only for its own copy and move commands (and drops onto its own folder "
                "tree).\r\rThis is not an error, it's just something that can not be performed.",
            core::mtConfirmation, 3, "+&Ok|Okay to continue drag/drop operation",
            "-&Cancel Drag/Drop|Cancel the drag/drop operation", "&Help|Help");
        // Help does not settle anything: the topic is opened, through ShowHelpTopic if that is
        // set, and the same question comes back.
        if (answer == 3) {
            if (ShowHelpTopic)
                ShowHelpTopic("DragFrom|dbwarning");
            else
                controls::OpenHelpTips(false, true, "DragFrom|dbwarning");
            continue;
        }
        return answer == 1;
    }
}

// ---- Folder commands ----

void TFZarnell1::RegisterTreeCommands() {
    Commands.Register({
        {Command::NewFolder, [this] { SBNewFolderClick(); }},
        {Command::DeleteFolder, [this] { SBFolderDeleteClick(); }},
        {Command::RenameFolder, [this] { SBRenameFolderClick(); }},
    });
}

void TFZarnell1::SBNewFolderClick() {
    if (core::CreateSubFolderWithPrompt(Startup.CurrentFolder)) RefreshFilesList(false);
}

void TFZarnell1::SBFolderDeleteClick() {
    // The current folder no longer exists after a successful delete, so the window moves up to its
    // parent.
    if (core::DeleteFolderWithPrompt(Startup.CurrentFolder, this)) SBUpDirClick();
}

void TFZarnell1::SBRenameFolderClick() {
    TTreeNode* node = TVFolders->Selected();
    // Top-level nodes cannot be renamed, and without a selection there is nothing to edit.
    if (!node || node->Level() == 0) return;
    // Only opens the label for editing; the rename itself comes later, through TVFoldersRename.
    node->EditText();
}

void TFZarnell1::SBUpDirClick() {
    // The parent folder command of the folder commands (it needs no tree selection).
    mParentFolderClick();
}

}  // namespace mainwindow
