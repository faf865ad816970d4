// folder_popup_calls.cpp — the program's calls of the folder popup: showing it for a tree node,
// dismissing it and closing it.
#include <string>

#include "core/settings/settings_store.h"
#include "filetools/folder_props_ui/folder_popup.h"
#include "platform/vcl/base/timer.h"
#include "platform/vcl/forms/application.h"

namespace filetools {

namespace {

// The tree node shown last, across popups.
int g_lastNodeIndex = -1, g_lastNodeCount = -1;
// Compared along with the index and count, because the same position in a changed tree can stand
// for another folder.
std::string g_lastFolder;

}  // namespace

// Holds nullptr or the present popup. The popup empties it in OnClose and in its destructor, but
// just when it still points to that popup, so an old one going away cannot clear a newer one.
TFZarnellTVProperty*& FolderPopupReference() {
    static TFZarnellTVProperty* popup = nullptr;
    return popup;
}

TFZarnellTVProperty* FolderPropertiesPopup() {
    return FolderPopupReference();
}

// ForceClose overrides the refusal for a pointer inside the popup. The pointer p must not be used
// after Close, as the form frees itself.
void CloseFolderProperties() {
    TFZarnellTVProperty* p = FolderPopupReference();
    if (!p) return;
    p->DropQueuedDraws();
    p->TimerClose->SetEnabled(false);
    p->Timer7Sec->SetEnabled(false);
    p->ForceClose = true;
    p->Close();
}

// The interval is set again because CloseDelay may have changed since the constructor read it.
void DismissFolderProperties() {
    TFZarnellTVProperty* p = FolderPopupReference();
    if (!p) return;
    if (p->QueuedDraws() > 0) {
        p->DropQueuedDraws();
        p->DrawsSuspended = true;
    }
    p->TimerClose->SetInterval(p->CloseDelay);
    p->TimerClose->SetEnabled(true);
}

void ShowFolderProperties(const core::FolderPropertiesRequest& r) {
    if (!r.hasNode) {
        CloseFolderProperties();
        return;
    }
    TFZarnellTVProperty* p = FolderPopupReference();
    int queued = 0;
    if (p && p->QueuedDraws() > 0) {
        // The number is kept because the draws are dropped here; the same-node case below uses it
        // to decide whether to queue them again.
        queued = p->QueuedDraws();
        p->DropQueuedDraws();
        p->DrawsSuspended = true;
    }
    // A popup of the other kind is replaced, not converted, since its border and close timer were
    // set for its kind when it was shown.
    if (p && p->StayOpen != r.stayOpen) {
        CloseFolderProperties();
        p = nullptr;
    }
    const auto& on = FolderPropertiesSlots().IsFolderPreviewOn;
    // Without settings the preview counts as on; otherwise a filled slot decides before
    // FolderPreviewShow.
    const bool previewOn = !r.settings || (on ? on(*r.settings) : r.settings->FolderPreviewShow);
    if (!previewOn || r.treeEditing) return;
    const bool isNew = !p;
    if (p) {
        p->Timer7Sec->SetEnabled(false);
        if (Application->Active()) p->raise();  // without taking the focus
    } else {
        p = new TFZarnellTVProperty(r.owner);  // frees itself when it closes
        FolderPopupReference() = p;
    }
    p->OwnerForm = r.owner;
    p->OwnerKeyUp = r.onKeyUp;
    p->OwnerKeyDown = r.onKeyDown;
    p->OwnerKeyPress = r.onKeyPress;
    p->Settings = r.settings;
    p->ShowSettingsButton = r.showSettingsButton;
    p->DropQueuedDraws();
    p->DrawsSuspended = false;
    p->Timer7Sec->SetEnabled(true);
    // The same node is not read again. The close timer stays off while its scan runs, and
    // thumbnails are redrawn if some were still waiting.
    if (!isNew && r.nodeIndex == g_lastNodeIndex && r.nodeCount == g_lastNodeCount &&
        r.folder == g_lastFolder) {
        if (p->Reading) p->Timer7Sec->SetEnabled(false);
        if (queued > 0) p->RefreshThumbnails(-1);
        return;
    }
    p->TimerLarger->SetEnabled(false);
    g_lastNodeIndex = r.nodeIndex;
    g_lastNodeCount = r.nodeCount;
    g_lastFolder = r.folder;
    p->PlaceAnew = isNew || !p->StayOpen;
    p->ForceClose = false;
    p->StayOpen = r.stayOpen;
    // Hiding first makes Show run OnShow again, with its layout and timer start, at the new place.
    p->Hide();
    p->PlacePopup(r.anchor, r.bottomLine);
    p->Show();
    std::string path = r.folder;
    // StartScan expects the closing slash; an empty folder stays empty and does not turn into the
    // root.
    if (!path.empty() && path.back() != '/') path += '/';
    p->StartScan(path, r.caption);
}

}  // namespace filetools
