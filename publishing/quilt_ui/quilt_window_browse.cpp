// quilt_window_browse.cpp — the quilt folder's browser (the tree, "Browse", "Parent Folder",
// "Refresh", "Explore", a folder dropped on the thumbnails, renaming, the folder properties, the
// thumbnails' database hints and drags out) and the texture list of texture mode.
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>

#include <algorithm>

#include "browser/list/cool_list_view.h"
#include "browser/tree/folder_properties_request.h"
#include "browser/tree/tree_view_folders.h"
#include "core/base/path_helpers.h"
#include "core/files/browse_context.h"
#include "core/files/companions.h"
#include "core/files/edit_kinds.h"
#include "core/files/file_tool_slots.h"
#include "core/files/folder_commands.h"
#include "core/files/folder_lists.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/stdctrls.h"
#include "publishing/quilt_ui/quilt_window.h"

namespace publishing {

namespace {

// Keeps the quilt folder, its tree, its thumbnails and its captions in step, and lists the
// textures. Tree clicks, folder drops, the folder dialog and the parent step lead to
// SetQuiltFolder, which stores the path and lets ListQuiltFolder fill the tree, then the
// thumbnails, then the labels. quiltFolder_ is kept with a trailing slash, and the comparisons and
// prefix tests here rely on that form. A hook in QuiltWindowHooks may take over a step; without it
// the controls do the plain work.
std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// Follows QFileInfo: a missing path gives false, a link to a folder gives true.
bool IsFolder(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).isDir();
}

}  // namespace

void TFZarnellQuilt::BuildBrowserEvents() {
    TVFolders->OnPathSelected = [this](TTreeNode*, const std::string& path, const std::string&, bool) {
        // SetQuiltFolder assigns quiltFolder_ before it fills the tree, so if the filling reports
        // the same folder here, the comparison stops a second round. The event's "/pics/a" is
        // compared as "/pics/a/".
        if (!path.empty() && WithSlash(path) != quiltFolder_) SetQuiltFolder(path);
    };
    TVFolders->OnProperty = [this](TTreeNode* node) {
        core::FolderPropertiesRequest request = browser::FolderPropertiesRequestFor(*TVFolders, node);
        request.anchor = PMiddle;
        request.owner = this;
        request.showSettingsButton = false;
        core::ShowFolderProperties(request);
    };
    TVFolders->OnRename = [this](TTreeNode*, const std::string& source, const std::string& dest) {
        // A refused or failed rename leaves quiltFolder_ as it was and tells the tree so.
        if (!core::RenameFolderWithPrompt(source, dest)) return false;
        const std::string from = WithSlash(source);
        // The slash on `from` limits the match to the folder itself and what lies below it.
        // Renaming "/pics/a" to "/pics/c" turns "/pics/a/b/" into "/pics/c/b/" but leaves
        // "/pics/ab/" alone.
        if (quiltFolder_.compare(0, from.size(), from) == 0)
            quiltFolder_ = WithSlash(dest) + quiltFolder_.substr(from.size());
        // Posted, not called, so the reselection waits until this handler has returned to the
        // tree.
        PostMessage(this, WM_QUILT_RESELECT);
        return true;
    };
    TVFolders->OnSlowDrive = [](TObject*, const std::string&) { core::PlaceSlowDriveNotice(); };
    TVFolders->OnSlowDriveTimeOut = [](TObject*, int elapsed, bool, const std::string&,
                                       browser::TVTimeOutAllow& allow) {
        // The enum travels as an int through the core call; the clamp keeps the answer within 0 to
        // 2 before it is cast back.
        int choice = static_cast<int>(allow);
        core::AskContinueSlowFolderLoad(elapsed, choice);
        allow = static_cast<browser::TVTimeOutAllow>(std::clamp(choice, 0, 2));
    };
    CoolListView1->clvOnHintDataBase = [](const std::string& file, std::string& text) {
        core::GetDatabasePropertiesText(file, text);
    };
    CoolListView1->clvOnDropped = [this](TObject*, browser::TDragType type, bool& continueDrop) {
        if (QuiltWindowHooks.PrepareThumbnailDragOut)
            QuiltWindowHooks.PrepareThumbnailDragOut(CoolListView1, this, type == browser::dtMove,
                                                     continueDrop);
    };
    CoolListView1->clvOnFileDropping = [this](TStringList& files, bool& defaultAction) {
        // A folder dropped on the thumbnails becomes the quilt folder; files are not taken in.
        defaultAction = false;
        // The first folder in the drop wins and the rest is ignored; a drop without a folder
        // changes nothing.
        for (int i = 0; i < files.Count(); ++i)
            if (IsFolder(files[i])) {
                SetQuiltFolder(files[i]);
                return;
            }
    };
    CoolListView2->clvOnSelected = [this](TObject*) {
        library_->ClearLastBuildFolder();
        SizeChanged(TQuiltSizeChange::Height);
    };
}

// Hands out pointers to this window's members and controls, so the context must not outlive the
// window, and a loader can change quiltFolder_ and the list data directly through them.
void TFZarnellQuilt::FillBrowseContext(core::TPopupDataInfo& context) {
    context.ListView = CoolListView1;
    context.FolderTree = TVFolders;
    context.FillTree = 1;
    context.FolderRef = &quiltFolder_;
    context.NamesRef = &CoolListView1->GetListData().Names;
    context.OrderRef = &CoolListView1->GetListData().Order;
    context.DataRef = &CoolListView1->GetListData().Data;
    context.IsMainWindow = 0;
    context.Owner = this;
    context.FoldersPanel = PMiddle;
    context.FolderLabel = LFolder;
    context.SubFoldersLabel = LSubFolders;
    context.FilesLabel = LFiles;
    context.ParentButton = BParent;
    context.FolderText = quiltFolder_;
    context.OnLoaded = [this](core::TPopupDataInfo&) {
        library_->ClearLastBuildFolder();
        UpdateFolderLabels();
    };
}

void TFZarnellQuilt::SetQuiltFolder(const std::string& folder) {
    if (folder.empty()) return;
    quiltFolder_ = WithSlash(folder);
    ListQuiltFolder();
}

void TFZarnellQuilt::ListQuiltFolder() {
    if (quiltFolder_.empty()) return;
    TVFolders->FillNodes(quiltFolder_, false, false);
    core::TPopupDataInfo context;
    FillBrowseContext(context);
    // The short circuit covers both cases: with no hook, or one that returns false, the list loads
    // the folder itself.
    if (!QuiltWindowHooks.LoadPanelFolder || !QuiltWindowHooks.LoadPanelFolder(context, false))
        CoolListView1->LoadFolder(quiltFolder_, false, false);
    UpdateFolderLabels();
}

void TFZarnellQuilt::UpdateFolderLabels() {
    const QFontMetrics metrics(LFolder->Font().ToQFont());
    std::string caption, hint;
    // The path is fitted to the panel less 8 pixels, with a floor of 40: a panel 540 wide gives
    // 532, one 30 wide still gives 40.
    core::FitPathCaption(
        quiltFolder_, std::max(40, PMiddle->Width() - 8),
        [&](const std::string& t) { return metrics.horizontalAdvance(QString::fromStdString(t)); }, caption,
        hint);
    LFolder->SetCaption(caption);
    LFolder->SetHint(hint);
    LFolder->SetShowHint(true);
    int files = 0, folders = 0;
    const browser::TclvListItems& items = CoolListView1->GetListData();
    // The conditional picks which counter to raise, so each record counts once.
    for (const browser::TclvFileData& record : items.Data) (record.Info.IsFolder ? folders : files) += 1;
    LFiles->SetCaption("Files:" + std::to_string(files));
    LSubFolders->SetCaption(core::SubFolderCountCaption(folders));
}

void TFZarnellQuilt::BrowseClick() {
    if (QuiltWindowHooks.PopupBrowseMenu) {
        // The hook gets a filler, not a finished context, so the members are read when it calls
        // back.
        QuiltWindowHooks.PopupBrowseMenu(
            [this](core::TPopupDataInfo& context) { FillBrowseContext(context); }, this);
        return;
    }
    std::string folder = quiltFolder_;
    if (core::BrowseForFolder("Select the folder of images for the quilt", "", folder)) {
        library_->ClearLastBuildFolder();
        SetQuiltFolder(folder);
    }
}

void TFZarnellQuilt::ParentFolderClick() {
    std::string folder = quiltFolder_;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // With the end slashes stripped, "/pics/a/" becomes "/pics/a" and yields "/pics/". The root
    // "/" yields itself; "C:/" is left as "C:", has no slash and stays where it is.
    const std::size_t slash = folder.rfind('/');
    if (slash == std::string::npos) return;
    SetQuiltFolder(folder.substr(0, slash + 1));
}

void TFZarnellQuilt::RefreshClick() {
    // Done before the branch so that the hook's path gets it too.
    library_->ClearLastBuildFolder();
    if (QuiltWindowHooks.RefreshPanelFiles) {
        QuiltWindowHooks.RefreshPanelFiles(
            true, [this](core::TPopupDataInfo& context) { FillBrowseContext(context); }, this);
        return;
    }
    ListQuiltFolder();
}

void TFZarnellQuilt::ExploreClick() {
    core::ExploreFolder(quiltFolder_);
}

void TFZarnellQuilt::ListTextures() {
    CoolListView2->LoadFolder(textureFolder_, false, false);
}

std::vector<std::string> TFZarnellQuilt::TextureFiles() const {
    std::vector<std::string> files;
    auto* list = CoolListView2;
    for (int i = 0; i < list->GetListData().Count(); ++i) {
        browser::TclvFileData* record = nullptr;
        int dataIndex = -1;
        std::string file;
        // Subfolders and entries whose data cannot be read are left out.
        if (list->GetItemFileData(i, record, dataIndex, file) && record && !record->Info.IsFolder)
            files.push_back(file);
    }
    return files;
}

int TFZarnellQuilt::SelectedTexture() const {
    const int index = CoolListView2->SelectedIndex();
    return index >= 0 && index < CoolListView2->GetListData().Count() ? index : -1;
}

// Makes the same two calls as the list's selection handler, so a choice made in code has the same
// effect as a click.
void TFZarnellQuilt::SelectTexture(int index) {
    CoolListView2->SelectIndexOnly(index);
    library_->ClearLastBuildFolder();
    SizeChanged(TQuiltSizeChange::Height);
}

void TFZarnellQuilt::TextureSize(int& width, int& height) const {
    width = height = 0;
    const int index = SelectedTexture();
    if (index < 0) return;
    const std::vector<std::string> files = TextureFiles();
    // An index beyond the collected files leaves both sizes at 0, as does no selection.
    if (index >= int(files.size())) return;
    // The reader asks for the size without decoding the picture. An unreadable file gives -1 x -1,
    // which the max calls turn into 0 x 0.
    const QSize size = QImageReader(QString::fromStdString(files[std::size_t(index)])).size();
    width = std::max(0, size.width());
    height = std::max(0, size.height());
}

}  // namespace publishing
