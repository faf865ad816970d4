// folder_popup.h — TFZarnellTVProperty, "Folder Properties": the small borderless popup beside a
// folder tree that shows a folder's name, the counts and sizes of its sub-folders, files,
// pictures and movies, and up to four thumbnails of its pictures. A worker thread reads the
// folder; the thumbnails are drawn one per posted message so that user input always comes first.
// There is at most one popup at a time.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "core/files/file_tool_slots.h"
#include "core/ui/snap_form.h"
#include "filetools/folder_props/folder_scan.h"

class TImage;
class TLabel;
class TPaintBox;
class TTimer;
namespace controls {
class TxpButton;
}
namespace core {
struct TGeneralSettings;
}

namespace filetools {

// What the popup needs of later parts of the program (filled at start-up).
struct FolderPropertiesHooks {
    // The preview window on a file, with its caption. Empty: "Full Image Preview" does nothing.
    std::function<void(const std::string& file, const std::string& caption)> ShowImagePreview;
    // Whether the folder preview is switched on. Empty: the settings' FolderPreviewShow.
    std::function<bool(const core::TGeneralSettings& settings)> IsFolderPreviewOn;
    // The mounted shares of a server ("//server"). Empty: counted from this process's mount table.
    std::function<int(const std::string& server, const std::function<bool()>& stopped)> CountServerShares;
};
FolderPropertiesHooks& FolderPropertiesSlots();

class TFZarnellTVProperty : public core::TSnapForm {
public:
    explicit TFZarnellTVProperty(TComponent* AOwner);
    ~TFZarnellTVProperty() override;
    std::string ClassName() const override { return "TFZarnellTVProperty"; }

    // Starts reading the folder (ending in "/") under the caption.
    void StartScan(const std::string& path, const std::string& caption);
    // Shows the counts and draws the thumbnails: which = -1 the normal view, 1..4 one place enlarged.
    void RefreshThumbnails(int which);
    void PlacePopup(TControl* anchor, int bottomLine);
    // A click on the thumbnails at a point of the thumbnail picture.
    void ThumbnailClick(TPoint p);
    void DropQueuedDraws();
    int QueuedDraws() const { return static_cast<int>(draws_.size()); }
    // "Folder Preview Settings".
    void SettingsClick();
    // "Full Image Preview".
    void PreviewClick();
    // The busy display (TimerReadDir's end) and its end.
    void StartBusy();
    void EndBusy();
    bool Busy() const { return busy_; }
    // The thumbnail size of the settings (0 small .. 3 none).
    int ThumbSize() const;

    const TFolderScanResult& Found() const { return found_; }
    const std::array<int, 4>& Places() const { return places_; }
    const std::string& EnlargedFile() const { return enlargedFile_; }
    TThreadFolder* Worker() const { return worker_.get(); }

    TPaintBox* Shape1 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* LSubFolders = nullptr;
    TLabel* LFolders = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* LFiles = nullptr;
    TLabel* Label5 = nullptr;
    TLabel* LImages = nullptr;
    TLabel* Label6 = nullptr;
    TLabel* LMovies = nullptr;
    TLabel* LThumbnails = nullptr;
    TImage* IThumbnails = nullptr;
    controls::TxpButton* BSettings = nullptr;
    controls::TxpButton* BPreview = nullptr;
    TTimer* Timer7Sec = nullptr;
    TTimer* TimerLarger = nullptr;
    TTimer* TimerClose = nullptr;
    TTimer* TimerReadDir = nullptr;

    // The popup state the opening call sets.
    TForm* OwnerForm = nullptr;
    TKeyEvent OwnerKeyUp, OwnerKeyDown;
    TKeyPressEvent OwnerKeyPress;
    core::TGeneralSettings* Settings = nullptr;
    bool ShowSettingsButton = true;
    bool StayOpen = false;
    bool PlaceAnew = true;
    bool ForceClose = false;
    bool Reading = false;
    bool DrawsSuspended = false;
    unsigned CloseDelay = 400;
    // Whether the mouse pointer lies inside the popup (tests put in their own answer).
    std::function<bool()> MouseInside;

private:
    struct DrawRequest {
        int fileIndex;
        int place;
        int box;
    };
    void ShowCounts();
    void ResetThumbnailPicture();
    void LayoutButtons();
    void QueueDraw(const DrawRequest& request);
    void DrawThumbnail();
    void ScanMessage(bool done);
    void TryClose();
    void LoadProgress(TProgressStage stage);
    void PassKeyToOwner();

    TFolderScanResult found_;
    std::array<int, 4> places_{-1, -1, -1, -1};
    std::string enlargedFile_;
    std::unique_ptr<TThreadFolder> worker_;
    std::deque<DrawRequest> draws_;
    bool busy_ = false;
    bool clickable_ = true;
    std::int64_t lastProgressMs_ = -1;
};

// The one popup, or nullptr.
TFZarnellTVProperty* FolderPropertiesPopup();
// The program's reference to the popup, which the popup empties when it closes.
TFZarnellTVProperty*& FolderPopupReference();
// Shows or refreshes the popup for a tree node (closes it for a request without a node).
void ShowFolderProperties(const core::FolderPropertiesRequest& request);
// Drops queued thumbnail draws and closes the popup after the close delay, unless the mouse is over it.
void DismissFolderProperties();
// Closes the popup at once.
void CloseFolderProperties();

}  // namespace filetools
