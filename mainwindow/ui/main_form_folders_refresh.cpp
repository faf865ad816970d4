// main_form_folders_refresh.cpp — reloading the files list and clearing a folder's thumbnails,
// the movie-thumbnail offer after a load, and the browse commands that pick a picture or open
// the web-gallery folder.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "browser/list/cool_list_view.h"
#include "browser/thumbs/thumbnail_front_end.h"
#include "browser/tree/tree_view_folders.h"
#include "core/base/drive_guard.h"
#include "core/files/file_kinds.h"
#include "core/pictures/picture_display.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/publishing_slots.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/modal_runner.h"

namespace mainwindow {

void TFZarnell1::RegisterFolderCommands() {
    // The two file refreshes differ: RefreshFilesList reloads at once, while Refresh goes through
    // the button's path and opens the refresh menu first.
    Commands.Register({
        {Command::RefreshFilesList, [this] { RefreshFilesList(false); }},
        {Command::Refresh, [this] { SBRefreshClick(); }},
        {Command::RefreshFoldersList, [this] { MRefreshFoldersListClick(); }},
        {Command::ParentFolder, [this] { mParentFolderClick(); }},
        {Command::ClearThumbnailCache, [this] { MClearCacheClick(); }},
    });
}

void TFZarnell1::mParentFolderClick() {
    // The delimiter has to go first. From "/a/b/" this gives "/a/b" and then the parent "/a/";
    // with the delimiter left on, the path part would be "/a/b/" again.
    const std::string folder = ExcludeTrailingPathDelimiter(Startup.CurrentFolder);
    const std::string parent = ExtractFilePath(folder);
    // The root has no parent.
    if (folder.empty() || parent.empty() || parent == Startup.CurrentFolder) return;
    OpenPath(false, parent, "");
    OfferFolderPlayLists(false);
}

void TFZarnell1::SBRefreshClick() {
    RefreshFilesList(true);
}

void TFZarnell1::RefreshFilesList(bool ask) {
    RefreshPanelFiles(
        ask, [this](core::TPopupDataInfo& context) { FillBrowseContext(context); }, this);
}

// With ask nothing is reloaded yet: the filler is stored, the menu opens at the mouse, and the
// chosen item calls back with it. Without ask the tree is refreshed and then the files. The stored
// filler outlives this call, so it must not capture locals by reference.
void TFZarnell1::RefreshPanelFiles(bool ask, const BrowseContextFiller& filler, TForm*) {
    if (ask) {
        RefreshMenuFiller = filler;
        const TPoint at = TMouse::Instance().CursorPos();
        PopupMenuRefresh->Popup(at.X, at.Y);
        return;
    }
    // The tree is brought up to date before the files are reloaded, since LoadFolder works with
    // the same tree.
    TVFolders->FillNodes("*/", false, false);
    TVFolders->RefreshSelectedFolder(false);
    core::TPopupDataInfo context;
    if (filler)
        filler(context);
    else
        FillBrowseContext(context);
    ReloadFolder(context);
}

void TFZarnell1::MRefreshList2Click() {
    // Runs the reload for the panel that opened the menu. An empty stored filler is fine, because
    // the main window's context is then used.
    RefreshPanelFiles(false, RefreshMenuFiller, this);
}

void TFZarnell1::MClearCacheClick() {
    core::TPopupDataInfo context;
    if (RefreshMenuFiller)
        RefreshMenuFiller(context);
    else
        FillBrowseContext(context);
    ClearFolderThumbnails(context);
}

// Reads the folder again and tries to stay at the same picture, or at its nearest neighbour if it
// is gone. For other panels it ends after the load.
void TFZarnell1::ReloadFolder(core::TPopupDataInfo& context) {
    // Copied before the load so that the choice below rests on the picture shown before it.
    const std::string oldPath = Viewer.CurrentFile;
    const std::string remembered = ExtractFileName(oldPath);
    if (context.FolderRef && !context.FolderRef->empty())
        *context.FolderRef = IncludeTrailingPathDelimiter(
            QFileInfo(QString::fromStdString(*context.FolderRef)).absoluteFilePath().toStdString());
    LoadFolder(1, false, context);
    if (!context.IsMainWindow) return;
    RecordViewedFolder();
    const TStrings& lines = LBFileNames->Items();
    // If the old name isn't in the new list, the old path itself stays the candidate and still has
    // to pass the tests below.
    std::string pick = oldPath;
    const int at = remembered.empty() ? -1 : lines.IndexOf(remembered);
    if (at >= 0) {
        pick.clear();
        // The search goes forward from the old place and then backward, and the first file that
        // exists on disk wins. With a, b, c listed and b deleted, c is taken; if c is gone too, a
        // is. If none exists, pick stays empty and the first listed file is shown.
        for (int i = at; i < lines.Count() && pick.empty(); ++i)
            if (core::FileExists(Startup.CurrentFolder + lines[i])) pick = Startup.CurrentFolder + lines[i];
        for (int i = at - 1; i >= 0 && pick.empty(); --i)
            if (core::FileExists(Startup.CurrentFolder + lines[i])) pick = Startup.CurrentFolder + lines[i];
    }
    if (!pick.empty() && core::HasSupportedImageExtension(pick) && core::FileExists(pick))
        ShowLoadedFile(pick);
    else
        ShowFirstListedFile();
    OfferMovieThumbnails(this, CoolListView1);
}

// Clearing takes three steps in order: the records of the folder are marked for rebuilding, the
// stored thumbnails are removed, and the view is told to scan again from the start. A view redrawn
// before the first two could still use the old data.
void TFZarnell1::ClearFolderThumbnails(core::TPopupDataInfo& context) {
    for (;;) {
        const int answer = core::ShowMultiAsk(
            "Refreshing Files...",
            "Please decide if you want to clear the thumbnail cache for images in the current folder.",
            "REFRESH THUMBNAILS:\r\rRefreshing the files list reads the folder again and rebuilds the "
            "thumbnails of files that changed since their thumbnails were made.\r\rCLEAR CACHE:  (Typically "
            "Select NO)\r\rClear the thumbnail cache of this folder only when thumbnails look wrong although "
            "their files did not change (for example after the files were edited by a program that kept "
            "their "
            "dates). Every thumbnail, size and camera info of the folder is then read again from the "
            "files.\r\rDo you want to clear the thumbnail cache for this folder?",
            core::mtInformation, 3, "+&No|Do not clear the thumbnail cache for the current folder",
            "&Clear Thumbnail Cache|Rebuild the thumbnail cache for the current folder",
            "&Help|Help tips about when to clear the cache for the current folder");
        // Help: the help tips window is not part of this window yet; the question comes again.
        if (answer == 3) continue;
        // Clearing needs the explicit answer 2; anything else except Help leaves everything as it
        // is.
        if (answer != 2) return;
        break;
    }
    const std::string folder = context.FolderRef ? IncludeTrailingPathDelimiter(*context.FolderRef) : "";
    browser::TclvListItems& items = CoolListView1->GetListData();
    // Names and Data are paired by index. Both bounds are checked because the data may hold fewer
    // entries than there are names.
    for (int i = 0; i < items.Names.Count() && i < static_cast<int>(items.Data.size()); ++i) {
        // The path must equal the folder exactly, delimiter included. For "/p/", the file
        // "/p/a.jpg" is marked and "/p/sub/b.jpg" is not.
        if (ExtractFilePath(items.Names[i]) != folder) continue;
        browser::TclvFileData& record = items.Data[static_cast<std::size_t>(i)];
        record.Rebuild = 1;
        record.State.Rotation = 0;
        record.HeaderScanned = 0;
    }
    browser::RemoveFolderThumbnails(folder);
    if (context.ListView) {
        context.ListView->RefreshList();
        context.ListView->Repaint();
        // The scan begins again at the first entry, so marked records that had already been passed
        // are reached as well.
        context.ListView->SetScanPosition(0);
    }
    OfferMovieThumbnails(this, CoolListView1);
    if (core::PictureDisplayHooks.RefreshAllListViews) core::PictureDisplayHooks.RefreshAllListViews();
}

void TFZarnell1::OfferMovieThumbnails(TControl* owner, browser::TCoolListView* listView) {
    // The offer asks through the movie services' question; without it there is nothing to offer.
    if (!owner || !listView || !core::PictureDisplayHooks.AskToThumbnailMovies) return;
    // Checked before the slide show is paused, so a folder with no such movies doesn't interrupt
    // it.
    if (!core::ViewHasMoviesWithoutThumbnails(listView)) return;
    PauseShow();
    // The two callbacks switch this window off and on again. While it is off, OpenDroppedPath
    // refuses drops.
    core::OfferMovieThumbnails(
        *owner, listView, {}, [this] { SetEnabled(false); }, [this] { SetEnabled(true); });
}

// Lets the user pick a file, loads its folder into the context's panel and, in the main window,
// shows the file. The return value and cancelled are always opposites. On cancel the context's
// folder is untouched.
bool TFZarnell1::BrowseForPicture(core::TPopupDataInfo& context, bool& cancelled) {
    const std::string title = "Select A Folder and then click an image and then click \"OPEN\"";
    std::string picked;
    try {
        const std::string start = context.FolderRef ? *context.FolderRef : std::string();
        // There are two ways to an answer: the first function opens the real dialog, the second
        // takes the first text of an answer supplied to it. Both leave the path in picked, and an
        // empty path means cancelled.
        const int result = RunModalWindow(
            "OpenDialog",
            [&] {
                const QString file = QFileDialog::getOpenFileName(this, QString::fromStdString(title),
                                                                  QString::fromStdString(start));
                picked = file.toStdString();
                return picked.empty() ? mrCancel : mrOk;
            },
            [&](const TModalAnswer& answer) {
                if (!answer.Texts.empty()) picked = answer.Texts.front();
                return picked.empty() ? mrCancel : mrOk;
            });
        if (result != mrOk) picked.clear();
    } catch (const std::exception&) {
        // A dialog that fails counts as cancelled.
        picked.clear();
    }
    cancelled = picked.empty();
    if (cancelled) return false;
    if (context.FolderRef) *context.FolderRef = ExtractFilePath(picked);
    LoadFolder(1, false, context);
    // The empty folder argument keeps the current folder, which the main window's context has just
    // set through FolderRef. OpenPath then deals with a picked shortcut and shows the file.
    if (context.IsMainWindow) OpenPath(true, "", picked);
    return true;
}

void TFZarnell1::BrowseWindow1Click() {
    core::TPopupDataInfo context;
    if (BrowseMenuFiller)
        BrowseMenuFiller(context);
    else
        FillBrowseContext(context);
    bool cancelled = false;
    // A cancelled choice ends here, before the recent folders are changed or OnLoaded is told of a
    // load.
    if (!BrowseForPicture(context, cancelled)) return;
    if (context.FolderRef) AddToRecentFolders(*context.FolderRef, RecentFolders1);
    if (context.OnLoaded) context.OnLoaded(context);
}

void TFZarnell1::PopupBrowseMenuFor(const BrowseContextFiller& filler, TForm* owner) {
    // Stored before the menu opens because the menu's commands, such as BrowseWindow1Click, ask
    // this filler which panel to load into.
    BrowseMenuFiller = filler;
    PopupMenuBrowse->SetPopupComponent(owner);
    // The favourites as they are now, under the main menu's fixed favourites items.
    RebuildBrowseFavorites();
    const TPoint at = TMouse::Instance().CursorPos();
    PopupMenuBrowse->Popup(at.X, at.Y);
}

void TFZarnell1::SpeedButton1Click() {
    PauseShow();
    PlayProgramSound("Sound1");
    ShowStatusBar(true, false);  // for the menu's hints
    // Passing the main window's filler replaces one left by another panel, so the commands act on
    // this window again.
    PopupBrowseMenuFor([this](core::TPopupDataInfo& context) { FillBrowseContext(context); }, this);
}

// Copies the whole tree of items, calling itself for submenus. Captions, ticks and enabled states
// are taken as they are now; later changes to the source don't reach the copy.
void TFZarnell1::CopyMenuItems(TMenuItem* target, TMenuItem* source) {
    target->Clear();
    for (int i = 0; i < source->Count(); ++i) {
        TMenuItem* from = source->Items(i);
        auto* item = new TMenuItem(this);
        item->SetCaption(from->Caption());
        item->SetHint(from->Hint());
        item->SetTag(from->Tag());
        item->SetEnabled(from->Enabled());
        item->SetChecked(from->Checked());
        item->SetImageIndex(from->ImageIndex());
        // The copy runs the original's command.
        if (from->Count() == 0) item->OnClick = [from](TObject*) { from->Click(); };
        target->Add(item);
        if (from->Count() > 0) CopyMenuItems(item, from);
    }
}

void TFZarnell1::CopyBrowseMenu(TMenuItem* target) {
    // Drives and favourites are brought up to date before copying, because the copy points at the
    // source items as they stand at that moment.
    FillDriveEntries();
    RebuildBrowseFavorites();
    CopyMenuItems(target, PopupMenuBrowse->Items());
    // The copied items run the original commands, which read this filler, so it must point to the
    // main window.
    BrowseMenuFiller = [this](core::TPopupDataInfo& context) { FillBrowseContext(context); };
}

void TFZarnell1::WebGalleries1Click() {
    std::string folder;
    // Without the service, or when it reports failure, there is no base folder and nothing is
    // changed.
    if (!PublishingHooks.GetDocumentsProductFolder ||
        !PublishingHooks.GetDocumentsProductFolder(this, folder))
        return;
    folder = IncludeTrailingPathDelimiter(folder) + "WebGalleries/";
    // Creates missing parent folders too and accepts a folder that is already there. Its result
    // isn't read; the existence test below decides whether to load.
    QDir().mkpath(QString::fromStdString(folder));
    core::TPopupDataInfo context;
    if (BrowseMenuFiller)
        BrowseMenuFiller(context);
    else
        FillBrowseContext(context);
    if (core::DirectoryExists(folder)) {
        try {
            if (context.FolderRef) *context.FolderRef = folder;
            LoadFolder(1, false, context);
            // The first file is shown directly, without the slide-show question the other browse
            // commands ask.
            if (context.IsMainWindow) ShowFirstListedFile();
        } catch (const std::exception&) {
            // A folder that cannot be loaded leaves the list as the load left it.
        }
    }
    // Runs even if the folder was missing or the load threw, so the owner of the panel hears back
    // in each case.
    if (context.OnLoaded) context.OnLoaded(context);
}

}  // namespace mainwindow
