// main_form_browse.cpp — the browse menu's drive entries and its network folders.
#include <QFileInfo>

#include <memory>
#include <string_view>

#include "core/base/network_folders.h"
#include "core/ui/progress_window.h"
#include "core/ui/question_dialog.h"
#include "mainwindow/ui/main_form.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/menus.h"

namespace mainwindow {

namespace {

// Lists the drives in the browse menu, scans for network folders, and turns a click on either kind
// of entry into a call of OpenFolder. A drive's root is checked in OpenDriveRoot first, while a
// network entry carries its path in its caption. This prefix is put before the root in a drive's
// hint and cut off again in DriveEntryClick, so both sides must use the same text.
constexpr const char* kDriveEntryHint = "Load root folder (topmost) from drive ";

std::string DriveEntryHint(const std::string& root) {
    return kDriveEntryHint + root;
}

int IndexOfTag(TMenuItem* menu, std::intptr_t tag) {
    for (int i = 0; i < menu->Count(); ++i)
        if (menu->Items(i)->Tag() == tag) return i;
    return -1;
}

}  // namespace

// Can be called repeatedly: the previous entries are taken out of the menu and deleted before the
// new ones go in.
void TFZarnell1::FillDriveEntries() {
    TMenuItem* menu = PopupMenuBrowse->Items();
    for (TMenuItem* entry : driveEntries_) {
        menu->Remove(entry);
        delete entry;
    }
    driveEntries_.clear();
    TStringList roots, captions;
    core::ListDriveCaptions(roots, captions);
    // Looked up after the removal, which may shift positions. With tag 998 at index 4 the drives
    // start at 5; without it, -1 + 1 puts them at the top.
    int at = IndexOfTag(menu, 998) + 1;
    for (int i = 0; i < captions.Count(); ++i) {
        auto* item = new TMenuItem(this);
        item->SetCaption(captions[i]);
        item->SetHint(DriveEntryHint(roots[i]));
        item->SetTag(i + 1);
        // The handler needs its own copy, because roots is gone by the time of a click.
        const std::string root = roots[i];
        item->OnClick = [this, root](TObject*) { OpenDriveRoot(root); };
        menu->Insert(at++, item);
        driveEntries_.push_back(item);
    }
}

// Recovers the root from the hint: the prefix followed by "/mnt/usb/" gives "/mnt/usb/". A hint
// without the prefix is taken whole as the root.
void TFZarnell1::DriveEntryClick(TMenuItem* item) {
    std::string root = item->Hint();
    if (root.starts_with(kDriveEntryHint)) root.erase(0, std::string_view(kDriveEntryHint).size());
    OpenDriveRoot(root);
}

void TFZarnell1::OpenDriveRoot(const std::string& root) {
    const QFileInfo info(QString::fromStdString(root));
    if (root.empty() || !info.isDir() || !info.isReadable()) {
        ShowNoFilesOnDrive(root);
        return;
    }
    if (OpenFolder) OpenFolder(root);
}

void TFZarnell1::ShowNoFilesOnDrive(const std::string& root) {
    core::ShowMultiAsk("No files on drive...",
                       "The drive you have selected (" + root + ") has no disk/media in it.",
                       "Please select a different drive/folder.", core::mtWarning, 1, "-&Ok");
}

void TFZarnell1::GetNetworkFoldersClick() {
    auto progress = std::make_unique<core::TFZarnellCancel>(this);
    progress->AfterConstruction();
    progress->ShowProgressWindow("Scanning network for folders...", "Stop Scanning...", this);
    progress->AddPanel();
    // The scan callback processes messages, so the main window is disabled to keep it from being
    // used meanwhile.
    SetEnabled(false);
    bool stopped = false;
    // Captures only this, since the menu entries can call it long after the scan; the scan
    // callback below uses locals by reference and must not outlive the call.
    const TNotifyEvent onShare = [this](TObject* sender) {
        NetworkEntryClick(static_cast<TMenuItem*>(sender));
    };
    core::FillNetworkFolders(-1, -1, onShare, MShowNetworkFolders, nullptr, nullptr,
                             [&](const std::string& folder, bool& goOn) {
                                 progress->SetPanelText(0, folder);
                                 progress->ProcessOwnMessages();
                                 if (progress->Cancelled) {
                                     goOn = false;
                                     // Kept in a local because the progress window is destroyed
                                     // before the outcome is reported.
                                     stopped = true;
                                 }
                             });
    progress.reset();
    SetEnabled(true);
    // Enabled after a stopped scan too, so the folders found so far can be used.
    MShowNetworkFolders->SetEnabled(true);
    if (stopped) {
        core::ShowMultiAsk(
            "Network scanning", "You have selected to STOP scanning for network folders.",
            "The list of network folders may show some folders, but will not be complete.\r\rIf "
            "you want the complete list, you must use this menu option again and not cancel the "
            "scanning...",
            core::mtInformation, 1, "-&Ok");
        return;
    }
    core::ShowMultiAsk("Network scanning", "Network scanning is complete...",
                       "You can now use the \"Show List Of Computers/Folders\" menu item to select from the "
                       "available network folders",
                       core::mtInformation, 1, "-&Ok");
}

// Drops the '&' marks and adds a closing slash: "/net/&share" opens "/net/share/". Captions that
// do not start with '/' are ignored.
void TFZarnell1::NetworkEntryClick(TMenuItem* item) {
    std::string caption = item->Caption();
    std::erase(caption, '&');
    // Network entries are the mount points of the network folders.
    if (caption.empty() || caption.front() != '/') return;
    if (caption.back() != '/') caption += '/';
    if (OpenFolder) OpenFolder(caption);
}

}  // namespace mainwindow
