// tree_view_folders.h — TTreeViewFolders, the folder tree beside the thumbnail list: the mounted
// drives, "(My Documents)", "(Desktop)" and the network folders as roots, sub-folders listed when
// a node is first expanded, the slow-drive question, renaming in place, the clipped-text hint, the
// property pop-up and dragging and dropping of files and folders.
//
// Paths use "/" and end with it. A drive root stands for a mounted file system ("/" and the
// removable, CD, network and RAM-disk mounts); the network root lists the mounted network folders
// grouped by server, and a network folder node stands for its mount point.
//
// What the tree reads from the system (drives, mounts, special folders, clock, messages, copying)
// goes through Environment(), which tests replace.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "browser/tree/folder_tree_rules.h"
#include "core/base/network_folders.h"
#include "platform/os/mounts.h"
#include "platform/vcl/forms/tree_view.h"

class QLabel;
class QTimer;
class TStringList;

namespace browser {

class TTreeViewFolders;

// What the tree reads from the system.
struct TFolderTreeEnvironment {
    std::function<std::vector<TreeDrive>()> Drives = SystemDrives;
    // The mount table the network folders come from; empty: this process's table.
    std::function<std::vector<os::MountEntry>()> Mounts;
    std::function<std::string()> DocumentsFolder;
    std::function<std::string()> DesktopFolder;
    TreeClock NowMs = SteadyClock();
    // The refusal messages (the platform's error box with an OK button).
    std::function<void(const std::string& text)> ShowError;
    // The tree's own copy or move of files or folders into `dest`; true when all of it was done.
    std::function<bool(const std::vector<std::string>& sources, const std::string& dest, bool moving)>
        Transfer;
};

using TNotifyPropertyEvent = std::function<void(TTreeNode* Node)>;
using TNotifySlowDriveEvent = std::function<void(TObject* Sender, const std::string& FolderName)>;
using TNotifySlowDriveTimeOutEvent =
    std::function<void(TObject* Sender, int ElapsedMS, bool AlreadyNotified, const std::string& FolderName,
                       TVTimeOutAllow& AllowContinue)>;
using TOnRenameEvent =
    std::function<bool(TTreeNode* Node, const std::string& Source, const std::string& Dest)>;
using TOnPathSelectedEvent = std::function<void(TTreeNode* Node, const std::string& Path,
                                                const std::string& FileName, bool SelectedFromCollapse)>;
using TOnGetFilesListEvent = std::function<void(TStringList& FilesList)>;
using TOnDropFilesEvent = std::function<void(TTVDragType DragType, const std::vector<std::string>& Files,
                                             bool DestIsMe, bool& ContinueDrop)>;
using TOnDropInsideFolderEvent =
    std::function<void(const TDropInsideFolderRequest& Request, TDropInsideAnswer& Answer)>;
using TOnDropInsideFilesEvent =
    std::function<void(const TDropInsideFilesRequest& Request, TDropInsideAnswer& Answer)>;
using TOnDropInsideFolderFunctionEvent =
    std::function<void(const std::string& Source, const std::string& Dest, const std::string& DisplaySource,
                       const std::string& DisplayDest, bool IsMoving, bool& FuncStatus)>;
using TOnDropInsideFilesFunctionEvent =
    std::function<void(const std::vector<std::string>& SourceList, const std::string& Dest,
                       const std::string& DisplayDest, bool IsMoving, bool& FuncStatus)>;
using TOnDropSuccessFolderEvent =
    std::function<void(const std::string& Source, const std::string& Dest, bool IsMoving)>;
using TOnDropSuccessFilesEvent =
    std::function<void(const std::vector<std::string>& Source, const std::string& Dest, bool IsMoving)>;

class TTreeViewFolders : public TTreeView {
public:
    // Message numbers the tree posts to itself.
    static constexpr UINT kDragCheckMessage = WM_USER + 1;
    static constexpr UINT kPathSelectedMessage = WM_USER + 2;

    explicit TTreeViewFolders(TComponent* AOwner);
    ~TTreeViewFolders() override;

    TFolderTreeEnvironment& Environment() { return env_; }

    // ---- Filling and opening ----
    // Builds or refreshes the roots and opens Path ("*/" refreshes the roots only).
    void FillNodes(const std::string& path, bool force, bool keepChange);
    void SetFolder(const std::string& path);
    void SetFolder_RAW(const std::string& path);
    void AddNodes(TTreeNode* node, const std::string& path);
    void RefreshSelectedFolder(bool keepChange);
    void RefreshDrive(const std::string& path, bool keepChange);
    void RefreshAllDrives(bool keepChange);
    // 0 by name, 1 by date (oldest first); expanded nodes stay expanded.
    void SortFolders(int mode);
    int SortMode() const { return sortMode_; }
    void ShowSelected();

    // ---- Node facts ----
    std::string GetNodePath(const TTreeNode* node) const;
    std::string GetNodeFolderName(const TTreeNode* node) const;
    std::string NodeFolderText(const TTreeNode* node) const;
    bool IsNetworkTreeNode(const TTreeNode* node) const;
    bool IsNetworkRoot(const TTreeNode* node) const;
    bool IsRefreshEntry(const TTreeNode* node) const;
    // Folders may be dropped onto it (not the network root, a server or the refresh entry).
    bool IsDroppableNode(const TTreeNode* node) const;
    // The node whose path is `path` (compared with trailing "/"), or nullptr.
    TTreeNode* FindNodeByPath(const std::string& path) const;

    // ---- Drag and drop ----
    // What a drop of `names` at `pt` (client coordinates) does with the effect given.
    void DropNames(const std::vector<std::string>& names, TTVDragType effect, TPoint pt);
    void DropFolder(const std::string& source, TTVDragType effect, TPoint pt);
    void DropFiles(const std::vector<std::string>& names, TTVDragType effect, TPoint pt);
    void ShowAfterDrop(const std::string& folder, const std::string& movedAwayFile,
                       const std::string& fileToSelect);
    // One step of hovering during a drag (client coordinates; the time from the environment's clock).
    void DragHover(TPoint pt);
    // The drag image: the display text in white bold letters on black, framed.
    QImage DragImage(const std::string& text) const;
    // Whether a drag may start from the remembered mouse-down point to (x, y) with the buttons held.
    bool CanStartDrag(int x, int y, bool buttonHeld) const;
    bool OwnDrag() const { return ownDrag_; }
    void SetOwnDrag(bool v) { ownDrag_ = v; }

    // ---- Properties ----
    bool AllowDrag = false;
    bool AllowDrop() const { return allowDrop_; }
    void SetAllowDrop(bool v);
    bool AllowInsideDrop() const { return allowInsideDrop_; }
    void SetAllowInsideDrop(bool v);
    bool HintText() const { return hintText_; }
    void SetHintText(bool v);
    int PropertyDelay() const { return propertyDelay_; }
    void SetPropertyDelay(int ms);
    bool ShowAllDrives() const { return showAllDrives_; }
    void SetShowAllDrives(bool v);
    bool ShowFolderIcons() const { return showFolderIcons_; }
    void SetShowFolderIcons(bool v);
    bool SlowDriveQuick = true;
    int SlowDriveTimeOut = 8000;
    TVTimeOutAllow SlowDriveState() const { return slowState_; }

    // ---- Events ----
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseExit;
    TNotifyPropertyEvent OnProperty;
    TNotifySlowDriveEvent OnSlowDrive;
    TNotifySlowDriveTimeOutEvent OnSlowDriveTimeOut;
    TOnRenameEvent OnRename;
    TOnPathSelectedEvent OnPathSelected;
    TOnGetFilesListEvent OnGetFilesList;
    core::TEnumNetworkStatus OnNetworkContinue;
    TNotifyEvent OnDropFilesStart;
    TNotifyEvent OnDropFilesEnd;
    TOnDropFilesEvent OnDropFiles;
    TNotifyEvent OnDropInMeStart;
    TNotifyEvent OnDropInMeEnd;
    TOnDropInsideFolderEvent OnDropInsideFolder;
    TOnDropInsideFilesEvent OnDropInsideFiles;
    TOnDropInsideFolderFunctionEvent OnDropInsideFolderFunction;
    TOnDropInsideFilesFunctionEvent OnDropInsideFilesFunction;
    TOnDropSuccessFolderEvent OnDropSuccessFolder;
    TOnDropSuccessFilesEvent OnDropSuccessFiles;

    TImageList* FolderImages() const { return images_; }
    QLabel* HintWindow() const { return hint_; }

protected:
    void TreeDragEnter(QDragEnterEvent* e) override;
    void TreeDragMove(QDragMoveEvent* e) override;
    void TreeDragLeave(QDragLeaveEvent* e) override;
    void TreeDrop(QDropEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void NodeDeleting(TTreeNode* node) override;

private:
    static void ForgetSlowDriveQuestion();
    void ResetSlowDrive();
    // After every listed entry: asks OnSlowDriveTimeOut when the listing ran past the limit.
    void SlowDriveCheck(const std::string& folder);
    bool OnNetworkDrive(const std::string& path) const;
    void AddNetworkNodes(TTreeNode* node);
    TTreeNode* AddDriveRoot(const TreeDrive& drive);
    void AddSpecialRoots();
    void SetNodeImage(TTreeNode* node, int image);
    void SetFolderImage(TTreeNode* node, int image);
    void DoExpanding(TTreeNode* node, bool& allow);
    void DoCollapsing(TTreeNode* node, bool& allow);
    void DoChange(TTreeNode* node);
    void DoEditing(TTreeNode* node, bool& allow);
    void DoEdited(TTreeNode* node, std::string& text);
    void PathSelectedMessage();
    void DragCheckMessage();
    void StartDrag();
    void UpdateDropTarget();
    void ShowError(const std::string& text);
    bool Transfer(const std::vector<std::string>& sources, const std::string& dest, bool moving);
    void MouseMoved(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods);
    void ShowClippedHint(TTreeNode* node);
    void HideHint();
    void ScrollForLevel(const TTreeNode* node);

    TFolderTreeEnvironment env_;
    TImageList* images_ = nullptr;  // owned by the tree (component ownership)
    QLabel* hint_ = nullptr;        // Qt children of the tree
    QTimer* hintTimer_ = nullptr;
    QTimer* propertyTimer_ = nullptr;
    std::vector<TreeDrive> drives_;
    std::map<const TTreeNode*, TreeDrive> driveRoots_;
    TVTimeOutAllow slowState_ = tvtaContinue;
    std::int64_t slowStart_ = 0;
    bool slowFound_ = false;
    int sortMode_ = 0;
    TTreeNode* pendingSelected_ = nullptr;
    TTreeNode* hintNode_ = nullptr;
    int fillDepth_ = 0;
    int changeOff_ = 0;
    int expansionOff_ = 0;
    int ownerEvent_ = 0;
    int hoverToggling_ = 0;
    bool allowDrop_ = true;
    bool allowInsideDrop_ = false;
    bool hintText_ = true;
    int propertyDelay_ = 250;
    bool showAllDrives_ = false;
    bool showFolderIcons_ = true;
    // Drag and drop.
    QPoint downPoint_{-1, -1};
    Qt::KeyboardModifiers dragMods_;
    Qt::MouseButtons dragButtons_;
    QPoint lastMouse_{-1, -1};
    bool ownDrag_ = false;
    bool destIsMe_ = false;
    TTreeNode* hoverNode_ = nullptr;
    std::int64_t hoverStart_ = -1;
};

}  // namespace browser
