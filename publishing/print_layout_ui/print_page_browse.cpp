// print_page_browse.cpp — step 2 of the print layout window: the folder panel over the main
// window's browse services (nothing of it acts in list mode), the thumbnail list's options,
// its lengthy-operation cursor and the selection the template starts from.
#include <QFontMetrics>

#include "browser/list/cool_list_view.h"
#include "browser/tree/folder_properties_request.h"
#include "browser/tree/tree_view_folders.h"
#include "controls/xp/splitter.h"
#include "core/files/companions.h"
#include "core/files/file_tool_slots.h"
#include "core/files/folder_commands.h"
#include "core/files/folder_lists.h"
#include "platform/os/path_tools.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/stdctrls.h"
#include "publishing/print_layout_ui/print_page_window.h"

namespace publishing {

namespace {

// Marks savedCursor_ as holding no cursor, so that LengthyEnd can tell whether there is one to put
// back.
constexpr TCursor kNoSavedCursor = -6969;

}  // namespace

// Hands the browse services pointers to this window's own controls and fields, so what they change
// through them is changed here directly. The context is therefore only good while the window
// lives; it is filled afresh for each call.
void TFZarnellPrintPage::FillPopupData(core::TPopupDataInfo& context) {
    context = {};
    context.ListView = CoolListView1;
    context.FolderTree = TVFolders;
    context.FillTree = 1;
    context.FolderRef = &currentFolder_;
    // Must be a reference: the addresses taken below have to be those of the list's own data, not
    // of a local copy.
    browser::TclvListItems& items = CoolListView1->GetListData();
    context.NamesRef = &items.Names;
    context.OrderRef = &items.Order;
    context.DataRef = &items.Data;
    context.IsMainWindow = 0;
    context.Owner = this;
    context.FoldersPanel = PFolders;
    context.FolderLabel = LFolder;
    context.SubFoldersLabel = LSubFolders;
    context.ParentButton = SBUpDir;
    context.DeleteButton = SBFolderDelete;
    // The folder's text at the time of filling, next to FolderRef, which points to the field
    // itself.
    context.FolderText = currentFolder_;
    context.OnLoaded = [this](core::TPopupDataInfo& loaded) { FolderLoaded(loaded); };
}

void TFZarnellPrintPage::FolderLoaded(const core::TPopupDataInfo&) {
    ShowFolderLabel();
}

// The argument is not used, so 0 and 1 load alike. The LoadFolder hook comes first, and the list
// loads the folder itself only when there is no hook. List mode is not checked here; the handlers
// that call this do so beforehand.
void TFZarnellPrintPage::LoadFolderHere(int) {
    core::TPopupDataInfo context;
    FillPopupData(context);
    if (PrintPageHooks.LoadFolder) {
        PrintPageHooks.LoadFolder(context);
    } else if (!currentFolder_.empty()) {
        // The folder gets its closing delimiter before the list sees it: "/photos" becomes
        // "/photos/".
        currentFolder_ = IncludeTrailingPathDelimiter(currentFolder_);
        CoolListView1->LoadFolder(currentFolder_, false, false);
    }
    ShowFolderLabel();
}

void TFZarnellPrintPage::ReloadFolder() {
    if (listMode_) return;
    LoadFolderHere(1);
}

void TFZarnellPrintPage::ShowFolderLabel() {
    if (!LFolder || listMode_) return;
    // Measured with the label's own font, so that the caption fitted to the panel's width also
    // fits when drawn.
    const QFontMetrics metrics(LFolder->Font().ToQFont());
    std::string caption, hint;
    core::FitPathCaption(
        currentFolder_, PFolders->Width(),
        [&](const std::string& t) { return metrics.horizontalAdvance(QString::fromStdString(t)); }, caption,
        hint);
    LFolder->SetCaption(caption);
    LFolder->SetHint(hint);
}

void TFZarnellPrintPage::BrowseClick() {
    if (listMode_ || !PrintPageHooks.PopupBrowseMenuFor) return;
    // The context is filled through the callback, when the service asks for it, and so carries the
    // folder of that moment.
    PrintPageHooks.PopupBrowseMenuFor([this](core::TPopupDataInfo& context) { FillPopupData(context); },
                                      this);
}

void TFZarnellPrintPage::FolderSelected() {
    if (listMode_) return;
    core::TPopupDataInfo context;
    FillPopupData(context);
    // The hook takes over the whole change of folder, and the return keeps the tree's path from
    // being loaded a second time. UpDirClick uses the same hook with true in place of false.
    if (PrintPageHooks.LoadPanelFolder) {
        PrintPageHooks.LoadPanelFolder(context, false, "");
        ShowFolderLabel();
        return;
    }
    if (TTreeNode* node = TVFolders->Selected()) {
        currentFolder_ = TVFolders->GetNodePath(node);
        LoadFolderHere(0);
    }
}

void TFZarnellPrintPage::UpDirClick() {
    if (listMode_) return;
    core::TPopupDataInfo context;
    FillPopupData(context);
    if (PrintPageHooks.LoadPanelFolder) {
        PrintPageHooks.LoadPanelFolder(context, true, "");
        ShowFolderLabel();
        return;
    }
    const std::string parent = os::ParentOf(currentFolder_);
    // At the top of the tree there is no other parent to go to, and the current folder stays
    // loaded.
    if (parent.empty() || parent == currentFolder_) return;
    currentFolder_ = parent;
    LoadFolderHere(0);
}

void TFZarnellPrintPage::RefreshClick() {
    if (listMode_) return;
    if (PrintPageHooks.RefreshPanelFiles) {
        PrintPageHooks.RefreshPanelFiles(
            true, [this](core::TPopupDataInfo& context) { FillPopupData(context); }, this);
        return;
    }
    LoadFolderHere(1);
}

void TFZarnellPrintPage::NewFolderClick() {
    if (listMode_ || currentFolder_.empty()) return;
    // Loads again only when a folder was really created; a false result leaves the list untouched.
    if (core::CreateSubFolderWithPrompt(currentFolder_)) LoadFolderHere(1);
}

void TFZarnellPrintPage::FolderDeleteClick() {
    if (listMode_ || currentFolder_.empty()) return;
    // Once the current folder is deleted the window moves to its parent, since the list can no
    // longer show it.
    if (core::DeleteFolderWithPrompt(currentFolder_, this)) UpDirClick();
}

void TFZarnellPrintPage::ExploreClick() {
    if (listMode_ || currentFolder_.empty()) return;
    core::ExploreFolder(currentFolder_);
}

// The reload is posted and not done here, so the tree can finish its rename before its contents
// are loaded again. False means that nothing was renamed, or that the window is in list mode.
bool TFZarnellPrintPage::TreeRename(const std::string& source, const std::string& dest) {
    if (listMode_) return false;
    if (!core::RenameFolderWithPrompt(source, dest)) return false;
    PostMessage(this, WM_PRINTPAGE_RELOAD);
    return true;
}

void TFZarnellPrintPage::TreeProperty(TTreeNode* node) {
    if (listMode_) return;
    core::FolderPropertiesRequest request = browser::FolderPropertiesRequestFor(*TVFolders, node);
    request.anchor = Splitter2;
    request.owner = this;
    core::ShowFolderProperties(request);
}

// ---- The thumbnail list ----

void TFZarnellPrintPage::ThumbnailSize(int width, int height) {
    // The list returns two sizes through these, which are not needed here.
    int listW = 0, listH = 0;
    CoolListView1->SetThumbnailSize(width, height, listW, listH);
}

void TFZarnellPrintPage::CBRotateClick() {
    CoolListView1->SetclvAutoRotate(CBRotate->Checked());
}

void TFZarnellPrintPage::CBPortraitClick() {
    // Only the width depends on the box; the height is the same for both shapes.
    ThumbnailSize(CBPortrait->Checked() ? kPrintPortraitThumbWidth : kPrintThumbWidth, kPrintThumbHeight);
}

void TFZarnellPrintPage::LengthyStart() {
    savedCursor_ = TScreen::Instance().Cursor();
    TScreen::Instance().SetCursor(crAppStart);
}

void TFZarnellPrintPage::LengthyEnd() {
    // The old cursor comes back only if the busy one is still showing, so a cursor set by other
    // code in the meantime is kept. An end without a start finds the marker and changes nothing.
    if (savedCursor_ != kNoSavedCursor && TScreen::Instance().Cursor() == crAppStart)
        TScreen::Instance().SetCursor(savedCursor_);
    // Cleared so that a second end does not bring back an outdated cursor.
    savedCursor_ = kNoSavedCursor;
}

void TFZarnellPrintPage::ListProgress() {
    // Sets the busy cursor again on the calls 2, 4, 6 and so on, in case something changed it
    // during the operation.
    if (++progressCalls_ % 2 == 0) TScreen::Instance().SetCursor(crAppStart);
}

// Compares the names exactly and stops at the first match. With no match the selection stays as it
// is.
void TFZarnellPrintPage::SelectListedFile(const std::string& fileName) {
    if (fileName.empty()) return;
    const TStringList& names = CoolListView1->GetListData().Names;
    for (int i = 0; i < names.Count(); ++i) {
        if (names[i] != fileName) continue;
        // The index in Names is not the position on screen, so it is translated first. A negative
        // result means the file is not shown, and the selection is left alone.
        const int shown = CoolListView1->DisplayIndexOf(i);
        if (shown >= 0) CoolListView1->SelectIndexOnly(shown);
        return;
    }
}

std::string TFZarnellPrintPage::SelectedListFile() {
    browser::TclvFileData* record = nullptr;
    int dataIndex = -1;
    std::string file;
    // Returns an empty name when the list has no file data for the selected index. The record and
    // data index are only there because the call fills them.
    if (!CoolListView1->GetItemFileData(CoolListView1->SelectedIndex(), record, dataIndex, file)) return {};
    return file;
}

}  // namespace publishing
