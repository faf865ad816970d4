// main_form_folders.cpp — opening folders and paths in the main window: the browse context, the
// loading sequence over the folder loader's tree and list-view services, OpenPath with every form
// of path it accepts, shell drops, the CD slide-show question, and the loads from the folder tree.
#include <QFontMetrics>

#include <cctype>

#include "browser/list/cool_list_view.h"
#include "browser/tree/tree_view_folders.h"
#include "core/base/drive_guard.h"
#include "core/base/path_helpers.h"
#include "core/base/program_globals.h"
#include "core/base/shell_links.h"
#include "core/files/file_kinds.h"
#include "core/files/folder_commands.h"
#include "core/files/folder_lists.h"
#include "core/settings/settings_store.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "mainwindow/model/main_messages.h"
#include "mainwindow/ui/main_form.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/stdctrls.h"

namespace mainwindow {

namespace {

// Only the name is looked at, so a folder called "x.lnk" passes as well as a file. The last four
// bytes are lowered first, which makes "Photo.LNK" match. The cast to unsigned char is needed
// because tolower is undefined for negative values, and bytes of UTF-8 names can be negative where
// char is signed.
bool EndsWithLnk(const std::string& path) {
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".lnk";
}

// The program-wide cursor for the length of a load.
struct BusyCursor {
    BusyCursor() : old_(Screen->Cursor()) { Screen->SetCursor(crHourGlass); }
    ~BusyCursor() { Screen->SetCursor(old_); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
    TCursor old_;
};

// The folder loader's list-view and tree slots pointed at one panel for the length of a load;
// the slots as they were come back afterwards.
class PanelLoadSlots {
public:
    // The slots are copied in the initializer, before the body overwrites them. The lambdas hold
    // the view and tree pointers by value and not the context, so they don't depend on the
    // context's lifetime.
    explicit PanelLoadSlots(const core::TPopupDataInfo& context) : saved_(core::FolderListServices()) {
        auto& hooks = core::FolderListServices();
        browser::TCoolListView* view = context.ListView;
        hooks.LoadFileList = [view](const TStrings& names, const TList& sizes, const TList& dates) {
            if (!view) return;
            browser::TCoolListView::TclvIncoming in;
            in.Names.Assign(names);
            in.Sizes.reserve(static_cast<std::size_t>(sizes.Count()));
            in.Dates.reserve(static_cast<std::size_t>(dates.Count()));
            // The three lists run side by side by index. If sizes or dates are shorter than names,
            // the gap is filled with size 0 and date -1: with 3 names and 2 dates, the third entry
            // gets -1.
            for (int i = 0; i < names.Count(); ++i) {
                in.Names.PutTag(i, 0);
                in.Sizes.push_back(i < sizes.Count() ? static_cast<std::int64_t>(sizes[i]) : 0);
                in.Dates.push_back(i < dates.Count() ? static_cast<std::int32_t>(dates[i]) : -1);
            }
            view->LoadFileList(in, false, true);
        };
        hooks.RefreshListView = [view] {
            if (view) view->RefreshList();
        };
        // Without a tree the three tree slots keep what they held before; they are not emptied.
        if (browser::TTreeViewFolders* tree = context.FolderTree) {
            hooks.FillTreeNodes = [tree](const std::string& path, bool expand) {
                tree->FillNodes(path, expand, false);
            };
            hooks.SelectedNodeChildCount = [tree] {
                const TTreeNode* n = tree->Selected();
                return n ? n->Count() : 0;
            };
            hooks.SelectedNodeIsTopOrNetwork = [tree] {
                const TTreeNode* n = tree->Selected();
                // The level is tested first, so a top node answers true without its parent being
                // looked at. With nothing selected the answer is false.
                return n && (n->Level() == 0 || tree->IsNetworkTreeNode(n->Parent()));
            };
        }
    }
    // The whole set is put back, so a change made to another slot during the load is undone too.
    ~PanelLoadSlots() { core::FolderListServices() = saved_; }
    PanelLoadSlots(const PanelLoadSlots&) = delete;
    PanelLoadSlots& operator=(const PanelLoadSlots&) = delete;

private:
    core::FolderListHooks saved_;
};

// Contexts may leave buttons and menu items null, so the null test sits here and not at each call.
void EnableIfSet(TControl* control, bool on) {
    if (control) control->SetEnabled(on);
}
void EnableIfSet(TMenuItem* item, bool on) {
    if (item) item->SetEnabled(on);
}

}  // namespace

// Describes the main window's own panel. FolderRef points straight at Startup.CurrentFolder, so
// whatever LoadFolder writes through it changes the program's current folder. FolderText is a
// plain copy that stays as it is until LoadFolder refreshes it.
void TFZarnell1::FillBrowseContext(core::TPopupDataInfo& context) {
    // Clears what an earlier use left behind, such as an OnLoaded callback, which this method
    // doesn't set.
    context = {};
    context.ListView = CoolListView1;
    context.FolderTree = TVFolders;
    context.FillTree = 1;
    context.TrimFolderText = 0;
    context.FolderText = Startup.CurrentFolder;
    context.FolderRef = &Startup.CurrentFolder;
    browser::TclvListItems& items = CoolListView1->GetListData();
    // These point into the list view's own data, so after a load they show the new files without
    // being filled again. They must not be used once the list view is gone.
    context.NamesRef = &items.Names;
    context.OrderRef = &items.Order;
    context.DataRef = &items.Data;
    context.IsMainWindow = 1;
    context.Owner = this;
    context.FoldersPanel = PFolders;
    context.FolderLabel = LFolder;
    context.SubFoldersLabel = LFolders;
    context.FilesLabel = nullptr;
    context.ParentButton = SBUpDir;
    context.ParentMenuItem = MenuItem("mParentFolder");
    context.DeleteButton = SBFolderDelete;
    context.DeleteMenuItem = MenuItem("mDeleteFolder");
    context.RenameButton = SBRenameFolder;
    context.RenameMenuItem = MenuItem("MRenameFolder");
}

// The shared loading sequence: the folder is read through context.FolderRef and the result written
// back there, so callers set the reference before they call. Labels and parent controls are
// updated for whichever panel the context describes; sorting, counts and play controls follow for
// the main window alone. No picture is shown here, that is left to the caller.
void TFZarnell1::LoadFolder(int treeArg, bool keepOrder, core::TPopupDataInfo& context) {
    if (!context.FolderRef) return;
    {
        BusyCursor busy;
        core::TFolderLoadContext load;
        load.Folder = *context.FolderRef;
        load.HasTree = context.FolderTree != nullptr;
        load.OpenInTree = context.FillTree != 0;
        {
            // The inner block ends right after the load, so the slots are back to their old state
            // before the captions are written.
            const PanelLoadSlots loadSlots(context);
            core::LoadFolderIntoTree(treeArg == 1, keepOrder, load);
        }
        // The loader may change load.Folder. An empty result leaves the caller's folder as it was;
        // any other is stored with a trailing delimiter, which code that joins folder and file
        // name by plain concatenation counts on.
        if (!load.Folder.empty()) *context.FolderRef = IncludeTrailingPathDelimiter(load.Folder);
        // The context holds general controls. The cast skips a null pointer and a control that
        // isn't a label.
        if (auto* label = dynamic_cast<TLabel*>(context.FolderLabel)) {
            const QFontMetrics metrics(label->Font().ToQFont());
            std::string caption, hint;
            // The panel's width is the limit when there is a panel, otherwise the label's own. The
            // text is measured in the label's font, so the fit follows the font in use.
            const int width = context.FoldersPanel ? context.FoldersPanel->Width() : label->Width();
            core::FitPathCaption(
                load.PathText, width,
                [&](const std::string& t) { return metrics.horizontalAdvance(QString::fromStdString(t)); },
                caption, hint);
            label->SetCaption(caption);
            label->SetHint(hint);
        }
        if (auto* label = dynamic_cast<TLabel*>(context.SubFoldersLabel))
            label->SetCaption(load.CountCaption);
        // One answer from the loader decides for parent, delete and rename together, button and
        // menu item alike, so the two can't disagree.
        const bool below = load.ParentControlsEnabled;
        EnableIfSet(context.ParentButton, below);
        EnableIfSet(context.ParentMenuItem, below);
        EnableIfSet(context.DeleteButton, below);
        EnableIfSet(context.DeleteMenuItem, below);
        EnableIfSet(context.RenameButton, below);
        EnableIfSet(context.RenameMenuItem, below);
        context.FolderText = *context.FolderRef;
        // With trimming on, "/photos/" becomes "/photos" and the root "/" becomes an empty text.
        // FolderRef keeps its delimiter either way.
        if (context.TrimFolderText && !context.FolderText.empty() && context.FolderText.back() == '/')
            context.FolderText.pop_back();
    }
    if (!context.IsMainWindow) return;
    // A load that doesn't keep the order drops the play-list caption and sorts by the saved
    // option. With keepOrder the list stays in the order the load gave it.
    if (!keepOrder) {
        SetPlayListCaption(false, "");
        SortFilesList(context, true, ProgramOptions().SortOrder);
    }
    UpdateFilesCount();
    // The count is the new folder's own ticks, not the last folder's.
    UpdateCheckedCount();
    EnablePlayControls(context.NamesRef && context.NamesRef->Count() > 0);
    // Posted and not called directly, so the contact sheet is refreshed from the message queue and
    // not in the middle of this load.
    PostMessage(this, msg::RefreshContactSheet);
    // The files list's horizontal extent follows its widest line by itself.
}

void TFZarnell1::UpdateFilesCount() {
    if (LFiles) LFiles->SetCaption("Files:" + std::to_string(LBFileNames->Items().Count()));
}

// folderArg may be a folder, a file whose folder is meant, or a shortcut to either; fileArg is the
// picture to show and may be empty. The steps depend on their order: shortcuts are resolved, the
// current folder is set, the list is loaded, and then a picture is picked from it. With
// keepListedFolder the load is skipped when the folder is already on display.
void TFZarnell1::OpenPath(bool resolveShortcuts, std::string folderArg, std::string fileArg,
                          bool keepListedFolder) {
    // Copied now because Startup.CurrentFolder is overwritten further down, and the comparison
    // needs the folder that was listed before.
    const std::string listedFolder = Startup.CurrentFolder;
    std::string target = fileArg;
    if (EndsWithLnk(fileArg)) {
        std::string resolved, description, stored;
        int status = 0;
        const bool found = core::ResolveShortcut(fileArg, resolved, description, status, stored, true, 2);
        // Falls back in steps: the resolved path, then the path stored in the shortcut, then the
        // shortcut itself. The last two matter for the message, which names the place the shortcut
        // points to.
        target = found ? resolved : (stored.empty() ? fileArg : stored);
        if (!found || (!core::FileExists(target) && !core::DirectoryExists(target))) {
            core::ShowMultiAsk("BAD SHORTCUT...", "The SHORTCUT file doesn't point to a valid filename.",
                               "The shortcut file: \"" + ExtractFileName(fileArg) +
                                   "\" points to the following file:\r\r" + target +
                                   "\r\rSHORTCUTs are not real files, they are just tiny files that POINT to "
                                   "a real filename. "
                                   "If you moved the real file to another location, then your SHORTCUT can "
                                   "become outdated and "
                                   "invalid. This will result in no image being able to be displayed!",
                               core::mtWarning, 1, "-&Ok");
            // A shortcut that couldn't be resolved stands for itself from here on. One that
            // resolved to a missing file keeps that path, and the existence tests below sort it
            // out.
            if (!found) target = fileArg;
        }
    }
    // Without resolving, folderArg and fileArg keep the shortcut's own path, so the folder holding
    // the shortcut is the one opened.
    if (resolveShortcuts) {
        core::ResolveIfShortcut(folderArg, 2);
        fileArg = target;
    }
    if (!fileArg.empty() && core::FileExists(fileArg)) fileArg = core::GetTrueCasePath(fileArg);
    // A file opens the folder it lies in: "/p/a.jpg" gives "/p/". If folderArg is empty or names
    // nothing on disk, neither branch runs and the current folder stays.
    if (!folderArg.empty() && core::FileExists(folderArg)) {
        folderArg = core::GetTrueCasePath(folderArg);
        Startup.CurrentFolder = ExtractFilePath(folderArg);
    } else if (!folderArg.empty() && core::DirectoryExists(folderArg)) {
        folderArg = core::GetTrueCasePath(folderArg);
        Startup.CurrentFolder = IncludeTrailingPathDelimiter(folderArg);
    }
    // Both sides get a trailing delimiter, so "/p" and "/p/" count as the same folder. An empty
    // old folder means nothing was listed yet, so the load must run.
    const bool listed =
        keepListedFolder && !listedFolder.empty() &&
        IncludeTrailingPathDelimiter(Startup.CurrentFolder) == IncludeTrailingPathDelimiter(listedFolder);
    if (!listed) {
        core::TPopupDataInfo context;
        FillBrowseContext(context);
        LoadFolder(0, false, context);
    }
    RecordViewedFolder();
    // A slide show that has started picks its own pictures, so showing one here would interfere
    // with it.
    if (AskCDAutoShow()) return;
    // The extension is tested on target, the existence on fileArg. With resolving off,
    // "/a/pic.lnk" leading to "/b/pic.jpg" passes on ".jpg" while "/a/pic.lnk" is the path handed
    // on.
    if (core::HasSupportedImageExtension(target) && !fileArg.empty() && core::FileExists(fileArg))
        ShowLoadedFile(fileArg);
    else
        ShowFirstListedFile();
}

void TFZarnell1::ShowLoadedFile(const std::string& path) {
    // Set before ShowFile, so the path is already recorded while the file is being shown.
    FileShownAfterLoad = path;
    ShowFile(path, 2);
}

// The record and index are required outputs of the lookup and aren't used; the name decides. If
// the lookup fails although the list box has lines, the picture on display stays.
void TFZarnell1::ShowFirstListedFile() {
    browser::TclvFileData* record = nullptr;
    int dataIndex = -1;
    std::string name;
    if (CoolListView1->GetItemFileData(0, record, dataIndex, name))
        ShowLoadedFile(name);
    else if (LBFileNames->Items().Count() == 0)
        ShowFile("", 2);  // an empty folder shows the no-files picture, not the last folder's photo
}

void TFZarnell1::ShowFileInFolder(const std::string& path) {
    if (core::FileExists(path)) OpenPath(true, ExtractFilePath(path), path);
}

// The first dropped path decides the folder and the first existing file among all of them decides
// the picture. Dropping "/a" together with "/a/x.jpg" therefore opens "/a" and shows x.jpg. While
// the window is disabled, drops are turned away.
void TFZarnell1::OpenDroppedPath(const std::vector<std::string>& paths) {
    if (!Enabled()) {
        core::ShowDropNotAllowed();
        return;
    }
    std::string firstFile;
    for (const std::string& p : paths)
        if (core::FileExists(p)) {
            firstFile = p;
            break;
        }
    if (paths.empty()) {
        core::ShowMultiAsk("Drop", "No files or folders were dragged. Maybe try dragging another folder.", "",
                           core::mtInformation, 1, "-&Ok");
        return;
    }
    auto& hooks = core::FolderListServices();
    // Further drops are refused while the questions below are open. The earlier state is saved
    // first and comes back at the very end, after the play-list offer. Each slot may be unset.
    if (hooks.PushDropState) hooks.PushDropState();
    if (hooks.SetDropAcceptance) hooks.SetDropAcceptance(false);
    bool resolve = true;
    if (EndsWithLnk(paths.front())) {
        const int answer = core::ShowMultiAsk(
            "Dropping a SHORTCUT...",
            "Since you are dropping a SHORTCUT file, you can choose which folder to view.",
            "You can either view the folder where the ShortCut is located, or you can view the folder where "
            "the REAL file is located.",
            core::mtConfirmation, 2, "View ShortCut Folder", "View Real Folder");
        // Answer 1 is the shortcut's own folder; any other answer leads to the real one.
        resolve = answer != 1;
    }
    OpenPath(resolve, paths.front(), firstFile);
    OfferFolderPlayLists(false);
    if (hooks.PopDropState) hooks.PopDropState();
}

// Returns true when a slide show was started, and callers must then not show a picture themselves.
// Call it after the load, since it judges by the names now in the list.
bool TFZarnell1::AskCDAutoShow() {
    Repaint();
    bool started = false;
    const TStringList& names = CoolListView1->GetListData().Names;
    // A replacement test for removable paths is used when one is set, otherwise the program's own.
    const auto removable = IsRemovablePath ? IsRemovablePath : core::IsRemovableOrCDPath;
    // The count is checked before names[0] is read. The first name stands for the whole list.
    if (Startup.AutoSlideShow && names.Count() > 0 && removable(names[0])) {
        Timer1->SetEnabled(false);
        // The answer is kept between calls. 1 and 3 hold for one folder, so the question comes
        // again; 2 and 4 are the "don't ask again" choices and skip it. After 2 the show starts at
        // once, after 4 it never does.
        if (CDSlideShowAnswer == 1 || CDSlideShowAnswer == 3) {
            CDSlideShowAnswer = core::ShowMultiAsk(
                "Auto Slide-Show...",
                "You can view this folder in Slide-Show mode. This means each photo is displayed for a few "
                "seconds and then the next photo is loaded.",
                "When you are running K7 - Tolvaro from a CD-ROM drive AND you are viewing a folder on a "
                "CD-ROM then this message box will appear.\r\rNOTE: You can turn the Slide-Show mode off "
                "later, by clicking the PAUSE button on the Slide-Show-Controls VCR panel. This panel "
                "appears "
                "as you move your mouse into any of the 4 corners of the image area.\r\rSelect a Slide Show "
                "Mode...",
                core::mtInformation, 4, "+&Slide-Show Mode|View this folder in slide-show mode",
                "Slide-Show && don't ask again|View all CD-ROM folders in Slide-Show mode",
                "-&Normal Viewing|View this folder normally",
                "Normal Viewing && don't ask again|View all CD-ROM folders normally");
        }
        if (CDSlideShowAnswer == 1 || CDSlideShowAnswer == 2) {
            ProgramOptions().SetRandomEffects(true);
            PlayShow();
            started = true;
        }
    }
    // Random effects belong to the slide show started here, so each way out without one switches
    // them off.
    if (!started) ProgramOptions().SetRandomEffects(false);
    return started;
}

// Loads the folder selected in the context's tree, or its parent with useParent. fileToSelect
// takes effect in the main window alone and replaces both the slide-show question and the first
// picture.
void TFZarnell1::LoadPanelFolder(core::TPopupDataInfo& context, bool useParent,
                                 const std::string& fileToSelect, int treeArg) {
    TTreeNode* node = context.FolderTree ? context.FolderTree->Selected() : nullptr;
    if (node && context.FolderTree->IsNetworkTreeNode(node)) return;
    if (!node && !useParent) return;
    // A top node has no parent, so node turns null, the path stays empty and the root "/" is
    // loaded. The same happens with useParent when nothing is selected.
    if (useParent && node) node = node->Parent();
    std::string folder = node && context.FolderTree ? context.FolderTree->GetNodePath(node) : std::string();
    if (folder.empty()) folder = "/";
    if (context.FolderRef) *context.FolderRef = IncludeTrailingPathDelimiter(folder);
    LoadFolder(treeArg, false, context);
    // A folder without files isn't added to the recent folders.
    if (context.NamesRef && context.NamesRef->Count() > 0 && context.FolderRef)
        AddToRecentFolders(*context.FolderRef, RecentHistory1);
    if (!context.IsMainWindow) return;
    if (!fileToSelect.empty()) {
        const int at = LBFileNames->Items().IndexOf(ExtractFileName(fileToSelect));
        // Selecting is posted, so it happens after the load has finished. A name that isn't in the
        // list is skipped and nothing is shown for it.
        if (at >= 0) PostMessage(this, msg::SelectAndShowEntry, at);
    } else if (!AskCDAutoShow()) {
        ShowFirstListedFile();
    }
}

// Uses the main window's context but takes the selection from the given tree. Any fillTree other
// than 0 also opens the folder in that tree.
void TFZarnell1::LoadFolderFromTree(browser::TTreeViewFolders* tree, int fillTree,
                                    const std::string& fileToSelect) {
    core::TPopupDataInfo context;
    FillBrowseContext(context);
    context.FolderTree = tree;
    context.FillTree = static_cast<std::uint8_t>(fillTree);
    LoadPanelFolder(context, false, fileToSelect, 0);
    OfferFolderPlayLists(false);
}

void TFZarnell1::LBFoldersClick() {
    LoadFolderFromTree(TVFolders, 1, "");
}

// Loads into the panel that last opened the browse menu, or into the main window when no filler is
// stored. The picture and the play-list offer are for the main window; another panel reacts
// through OnLoaded, which runs last, when its data is complete.
void TFZarnell1::LoadBrowsedFolder(const std::string& folder) {
    core::TPopupDataInfo context;
    if (BrowseMenuFiller)
        BrowseMenuFiller(context);
    else
        FillBrowseContext(context);
    if (context.FolderRef) *context.FolderRef = IncludeTrailingPathDelimiter(folder);
    LoadFolder(1, false, context);
    RecordViewedFolder();
    if (context.IsMainWindow && !AskCDAutoShow()) ShowFirstListedFile();
    if (context.IsMainWindow) OfferFolderPlayLists(false);
    if (context.OnLoaded) context.OnLoaded(context);
}

void TFZarnell1::FollowFolderRename(const std::string& movedFolder, const std::string& movedFile) {
    const std::string moved = IncludeTrailingPathDelimiter(movedFolder);
    // Nothing is reloaded when the folder is already the current one or can't be found. Both sides
    // carry the delimiter, so the comparison is between like forms.
    if (moved.empty() || moved == IncludeTrailingPathDelimiter(Startup.CurrentFolder) ||
        !core::DirectoryExists(moved))
        return;
    // Shortcuts aren't resolved here, so the moved folder itself is opened even if the file is a
    // shortcut.
    if (!movedFile.empty() && core::FileExists(movedFile))
        OpenPath(false, moved, movedFile);
    else
        LoadBrowsedFolder(moved);
}

}  // namespace mainwindow
