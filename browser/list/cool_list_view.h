// cool_list_view.h — TCoolListView, the program's thumbnail list: an owner-data list view in
// icon mode whose items come from three parallel structures (names, display order, records),
// whose cells it paints itself from the per-folder thumbnail store, and which keeps check marks
// and remembered rotations per file, selection helpers, the invalidation of out-of-date
// thumbnails, and its items' state across a change of cell size or a re-created window.
//
// Windows place a list, set its published clv… properties and events, and fill it. The
// inherited events OnData, OnCustomDrawItem, OnSelectItem … are redeclared here: the list
// keeps the control's own events for itself and calls the window's handler (the member of the
// same name on TCoolListView) at a fixed point of its own handling.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QMimeData>
#include <QPointer>
#include <QTimer>

#include "browser/items/file_data.h"
#include "browser/items/thumbnail_store.h"
#include "browser/list/cell_layout.h"
#include "browser/list/list_contents.h"
#include "browser/list/list_hints.h"
#include "browser/list/list_rules.h"
#include "browser/list/list_sorting.h"
#include "formats/raw/raw_image.h"
#include "platform/vcl/forms/comctrls.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/imglist.h"

namespace browser {

// The effects a drag out of the list offers.
enum TDragType : std::uint8_t { dtCopy = 1, dtMove = 2, dtLink = 4 };
using TDragTypes = std::uint8_t;  // or'ed TDragType bits

// ---- Events ----
using TNotifyclvOnClick = std::function<void(int Index)>;
using TNotifyclvOnChecked = std::function<void(int Index, bool Checked)>;
using TDropEvent = std::function<void(TObject* Sender, TDragType DragType, bool& ContinueDrop)>;
using TFeedbackEvent = std::function<void(TObject* Sender, int Effect, bool& UseDefaultCursors)>;
// Asked before something happens; false stops it.
using TNotifyBoolean = std::function<bool(TObject* Sender)>;
using TNotifyclvOnHint = std::function<void(int X, int Y, int Index, std::string& SHint, bool& DefaultHint)>;
using TNotifyclvOnHintDataBase = std::function<void(const std::string& FileName, std::string& HintDataBase)>;
using TNotifyclvOnFileDropping = std::function<void(TStringList& Files, bool& DefaultAction)>;
using TNotifyclvOnFileDropped = std::function<void(TStringList& Files, std::vector<std::int32_t>& ListOrder,
                                                   std::vector<TclvFileData>& FLBFileData, int NowShowing)>;
using TNotifyclvOnFileDropExtensions = std::function<void(const std::string& FileName, bool& Good)>;
using TNotifyclvOnScanning = std::function<void(const std::string& FileName, int Index)>;

// The list's own window messages.
inline constexpr UINT WM_CLV_SCROLLTOMIDDLE = WM_USER + 1;  // wParam: the item to glide to the middle
inline constexpr UINT WM_CLV_STARTDRAGOUT = WM_USER + 2;    // start a drag of the selected items
inline constexpr UINT WM_CLV_RECREATEWINDOW = WM_USER + 3;  // destroy and re-create the window now

// ---- Program-wide state of the lists ----

// The number of list views in existence.
int CoolListViewCount();

// The RAW colour-settings handler that every list created afterwards starts with (the main
// window sets it once).
void SetDefaultRawSettingsHandler(formats::TRawSettingsEvent handler);
const formats::TRawSettingsEvent& DefaultRawSettingsHandler();

// The main thumbnail cache's services the lists use, filled in by the cache's front end at
// start-up (tests fill them with recorders). An unset hook is skipped.
struct TclvMainCacheHooks {
    // Opens the main thumbnail cache when it is not open yet (a list view's construction).
    std::function<void()> OpenThumbnailCache;
    // Drops the cache's entries of one camera's files ("*.EXT;" extensions, make, model).
    std::function<void(const std::string& extensions, const std::string& make, const std::string& model)>
        RemoveCamera;
    // Removes the cache's temporary blob file when it is a throw-away cache.
    std::function<void()> DeleteScratchFile;
};
TclvMainCacheHooks& MainCacheHooks();

// ---------------------------------------------------------------------------
class TCoolListView : public TListView {
    friend class TclvProcessMessages;  // drives the scan and suspends painting of every list

public:
    explicit TCoolListView(TComponent* AOwner);
    ~TCoolListView() override;

    // ---- Published properties ----
    bool clvSimpleHints() const { return simpleHints_; }
    void SetclvSimpleHints(bool v);
    bool clvAutoBuild() const { return autoBuild_; }
    void SetclvAutoBuild(bool v) { autoBuild_ = v; }
    bool clvAllowShortCuts() const { return allowShortCuts_; }
    void SetclvAllowShortCuts(bool v) { allowShortCuts_ = v; }
    bool clvAllowLargeThumbnails() const { return allowLargeThumbnails_; }
    void SetclvAllowLargeThumbnails(bool v) { allowLargeThumbnails_ = v; }
    bool clvAllowDragFrom() const { return allowDragFrom_; }
    void SetclvAllowDragFrom(bool v) { allowDragFrom_ = v; }
    bool clvAllowDropOnto() const { return allowDropOnto_; }
    void SetclvAllowDropOnto(bool v);
    bool clvAllowDropExpandFolder() const { return allowDropExpandFolder_; }
    void SetclvAllowDropExpandFolder(bool v) { allowDropExpandFolder_ = v; }
    bool clvAllowDragAround() const { return allowDragAround_; }
    void SetclvAllowDragAround(bool v);
    bool clvScrollInView() const { return scrollInView_; }
    void SetclvScrollInView(bool v) { scrollInView_ = v; }
    bool clvAutoRotate() const { return autoRotate_; }
    void SetclvAutoRotate(bool v);
    bool clvRotationMemory() const { return rotationMemory_; }
    void SetclvRotationMemory(bool v);
    bool clvShowCaptions() const { return showCaptions_; }
    void SetclvShowCaptions(bool v);
    TColor clvSelectedColor() const { return selectedColor_; }
    void SetclvSelectedColor(TColor c);
    TColor clvCheckedColor() const { return checkedColor_; }
    void SetclvCheckedColor(TColor c);
    bool clvCheckedBorder() const { return checkedBorder_; }
    void SetclvCheckedBorder(bool v);
    bool clvCheckedNotSelected() const { return checkedNotSelected_; }
    void SetclvCheckedNotSelected(bool v) { checkedNotSelected_ = v; }
    bool clvUseBorderColors() const { return useBorderColors_; }
    void SetclvUseBorderColors(bool v);
    // Takes effect at the next layout (a fill or a change of thumbnail size).
    int clvBorderThickness() const { return borderThickness_; }
    void SetclvBorderThickness(int v) { borderThickness_ = v; }
    // KB of rendered cells kept in RAM; values outside 0..128000 are ignored. Takes effect the
    // next time the list is filled.
    int clvMaxCacheKB() const { return maxCacheKB_; }
    void SetclvMaxCacheKB(int v);
    bool clvDropAddsToList() const { return dropAddsToList_; }
    void SetclvDropAddsToList(bool v) { dropAddsToList_ = v; }
    bool clvDropAddsToListDup() const { return dropAddsToListDup_; }
    void SetclvDropAddsToListDup(bool v) { dropAddsToListDup_ = v; }
    // The part of the store file names that tells this list's stores apart.
    const std::string& clvTempNames() const { return tempNames_; }
    void SetclvTempNames(const std::string& v) { tempNames_ = v; }
    // The background picture and its tile (not owned; a removed image clears the reference).
    TImage* clvMarble() const { return marble_.data(); }
    void SetclvMarble(TImage* image);
    TImage* clvMarbleTile() const { return marbleTile_.data(); }
    void SetclvMarbleTile(TImage* image);
    TDragTypes clvDragTypes() const { return dragTypes_; }
    void SetclvDragTypes(TDragTypes v) { dragTypes_ = v; }
    // The list draws its own check box in each cell; the control's check boxes stay off.
    bool CheckBoxes() const { return checkBoxes_; }
    void SetCheckBoxes(bool v);
    TSortMode clvSortMode() const { return sortMode_; }
    void SetclvSortMode(TSortMode v) { sortMode_ = v; }
    int clvSortModePartialStart() const { return sortPartialStart_; }
    void SetclvSortModePartialStart(int v) { sortPartialStart_ = v; }
    int clvSortModePartialLen() const { return sortPartialLen_; }
    void SetclvSortModePartialLen(int v) { sortPartialLen_ = v; }
    // The program's name in the list's messages: one value for every list.
    static std::string clvProgramName();
    static void SetclvProgramName(const std::string& name);
    // The caption font; setting it re-lays out the cells.
    const TFont& clvFont() const { return font_; }
    void SetclvFont(const TFont& font);

    // ---- Events of the list ----
    TNotifyclvOnClick clvOnClicked;
    TNotifyEvent clvOnSelected;
    TNotifyclvOnChecked clvOnChecked;
    TDropEvent clvOnDropped;
    TFeedbackEvent clvOnFeedBack;
    TNotifyBoolean clvOnDroppedStart;
    TNotifyEvent clvOnDroppedEnd;
    TNotifyclvOnHint clvOnHint;
    TNotifyclvOnHintDataBase clvOnHintDataBase;
    TNotifyclvOnFileDropping clvOnFileDropping;
    TNotifyclvOnFileDropped clvOnFileDropped;
    TNotifyclvOnFileDropExtensions clvOnFileDropExtensions;
    TNotifyEvent clvOnLengthyOperationStart;
    TNotifyEvent clvOnLengthyOperationEnd;
    TProgressEvent clvOnProgress;
    TNotifyclvOnScanning clvOnScanning;
    TNotifyEvent clvOnScanningDone;
    TNotifyBoolean clvOnSimpleHint;
    formats::TRawSettingsEvent clvOnRawSettings;

    // ---- Redeclared inherited events: the window's handlers, called by the list ----
    TLVCustomDrawItemEvent OnCustomDrawItem;  // after the list painted the item
    TLVOwnerDataEvent OnData;                 // after the caption and check state were filled
    TLVOwnerDataHintEvent OnDataHint;
    TLVEditingEvent OnEditing;  // after editing was allowed and the hint cleared
    TLVEditedEvent OnEdited;    // after the new name was written to the names
    TKeyEvent OnKeyDown;        // these five first, before the list's own handling
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;          // only when the double click is not on a check box
    TLVSelectItemEvent OnSelectItem;  // first, before the list keeps its selected indexes
    TLVChangingEvent OnChanging;      // only for a change that names an item

    // ---- Published methods ----
    // Sets the check mark of display index Index without an event; ignored outside the list.
    void clvItemChecked(int Index, bool Checked, bool Redraw);
    // Sets the control's icon options, re-lays out the cells and keeps the selected item in view.
    void clvSetIconOptions(TIconArrangement Arrangement, bool AutoArrange, bool WrapText);

    // ---- Contents ----
    // Replaces the contents with `names` (full paths; folderFlags[i] 1 for a folder entry, 0 for a
    // file; missing flags count as 0), shown in name order. `folder` is the folder the names are
    // in (its store is re-used when it was shown before at this cell size), empty for names of
    // several folders. The fills of a folder, of a list of names and of dropped files end here.
    void FillItems(const std::string& folder, const std::vector<std::string>& names,
                   const std::vector<int>& folderFlags);
    // The folder the list shows ("/"-terminated), or empty.
    const std::string& Folder() const { return folder_; }
    // For display index Index: its record, data index and full name; false with nullptr, -1 and
    // an empty name outside the list.
    bool GetItemFileData(int Index, TclvFileData*& Record, int& DataIndex, std::string& FileName);
    // The names, companion numbers, display order and records, for reading and for windows that
    // rearrange them; call ListDataChanged afterwards.
    TclvListItems& GetListData() { return items_; }
    // After the structures were changed through GetListData: the item count follows them (the
    // shortest of names, records and order when they disagree) and the RAM-cached cells are
    // forgotten. True when the structures are consistent.
    bool ListDataChanged();
    // The display index of a data index, -1 when absent.
    int DisplayIndexOf(int DataIndex) const;

    // ---- Selection ----
    void SelectIndex(int Index);
    void SelectIndexOnly(int Index);
    void SelectIndexToggle(bool Toggle, bool KeepSelected, int Index);
    // How RevealItem brings an item into view.
    struct TRevealOptions {
        bool makeVisibleFirst = true;  // scrolled into view before its place is checked
        bool setFocus = false;         // it becomes the focused item
        bool updateNow = false;        // repainted at once
    };
    void RevealItem(int Index, const TRevealOptions& how);
    void RevealItem(int Index, bool MakeVisibleFirst, bool SetFocus, bool UpdateNow) {
        RevealItem(Index,
                   {.makeVisibleFirst = MakeVisibleFirst, .setFocus = SetFocus, .updateNow = UpdateNow});
    }
    // The selected indexes the item-selected handling keeps (for the check-box click and removal).
    int PreviousSelectedIndex() const { return previousSelected_; }
    int LastSelectedIndex() const { return lastSelected_; }

    // ---- Thumbnails ----
    int ThumbnailWidth() const { return thumbWidth_; }
    int ThumbnailHeight() const { return thumbHeight_; }
    // Changes the cell size keeping selections, check marks, rotations and picture facts; ListW
    // and ListH receive the size the list wants for one row or column (-1 where not fixed).
    void SetThumbnailSize(int W, int H, int& ListW, int& ListH);
    // Sets the width (W not -1) and the height (H not -1).
    void SetListSize(int W, int H);
    // Forgets the RAM-cached cells and repaints.
    void RefreshList();
    // Sets up thumbnails for the current names (FileName: the store file to make, empty: a new
    // name); CloseThumbnails writes the records to the store and keeps it for a later return.
    void PrepareThumbnails(const std::string& FileName);
    void CloseThumbnails();
    bool HasThumbnails() const { return store_->Prepared(); }
    TclvThumbnailStore& Store() { return *store_; }
    const TclvCellLayout& CellLayout() const { return layout_; }
    // Where the background scan continues (display index, -1 finished).
    int ScanPosition() const { return scanPosition_; }
    void SetScanPosition(int Index) { scanPosition_ = Index; }
    bool ShowThumbnailErrors() const { return showThumbnailErrors_; }
    void SetShowThumbnailErrors(bool v) { showThumbnailErrors_ = v; }

    // ---- Thumbnail building and the background scan (thumbnail_building.cpp) ----
    // Renders the item (Record, its listed FileName, OriginalName the name as listed before a
    // shortcut was resolved) into Picture at CellWidth x CellHeight: from a placeholder, the
    // thumbnail caches or the file; framed, marked, or the red error cell. With DiskHasRoom the
    // cell is also written to the store. ErrorFlag: a quarter turn failed.
    // The same as a request; true when a quarter turn failed (ErrorFlag).
    struct TThumbnailRequest {
        std::string fileName;
        std::string originalName;
        int cellWidth = 1;
        int cellHeight = 1;
        bool diskHasRoom = false;
        bool autoRotate = false;
    };
    bool BuildThumbnail(TclvFileData& Record, const TThumbnailRequest& request, TBitmap& Picture);
    void BuildThumbnail(TclvFileData& Record, const std::string& FileName, const std::string& OriginalName,
                        int CellWidth, int CellHeight, TBitmap& Picture, bool DiskHasRoom, bool AutoRotate,
                        bool& ErrorFlag) {
        ErrorFlag = BuildThumbnail(Record,
                                   {.fileName = FileName,
                                    .originalName = OriginalName,
                                    .cellWidth = CellWidth,
                                    .cellHeight = CellHeight,
                                    .diskHasRoom = DiskHasRoom,
                                    .autoRotate = AutoRotate},
                                   Picture);
    }
    // Builds display index Index into the list's build picture as painting and the scan do:
    // BuildThumbnail with the list's settings, the error message when due, the rebuild flag set
    // as after every build. Null outside the list; else the build picture.
    TBitmap* BuildItemThumbnail(int Index);
    // One step of the background scan: builds at most one thumbnail.
    void ScanNextItems();
    // The first display index from FromIndex on whose record must be built (and did not fail
    // since the last fill), -1 when none.
    int NextItemToBuild(int FromIndex) const;
    // Re-reads one item's header and, unless Quick, its size by loading it.
    void RescanItem(int Index, bool Quick);
    // The control is about to show StartIndex..EndIndex: an unfinished scan restarts one
    // screenful before them.
    void RestartScanNear(int StartIndex, int EndIndex);
    // Whether the build of data index DataIndex failed since the last fill (the scan skips it).
    bool BuildFailedSinceFill(int DataIndex) const;

    // ---- Invalidation ----
    // Invalidates an item whose file changed since its record was made; true when it did.
    bool CheckFileChanged(TclvFileData* Record, const std::string& FileName);
    // Invalidates the RAW files of one camera (after its colour settings changed); not repainted.
    void InvalidateCameraThumbnails(const std::string& Extensions, const std::string& Make,
                                    const std::string& Model);

    // ---- Files ----
    // The supported-extension list made at construction ("*.EXT;" entries, upper-cased).
    const std::string& SupportedExtensions() const { return supportedExtensions_; }
    // A supported picture, or (with clvAllowShortCuts) a shortcut to one.
    bool IsListableFile(const std::string& Name) const;

    // ---- Cells ----
    // The check-box hit test of item Item at client point (X, Y): within the box widened by 10.
    bool IsOnCheckBox(int X, int Y, int Item) const;
    // Hides the property hint.
    void CancelHint();
    bool MouseInside() const { return mouseInside_; }
    // Whether the window accepts files dropped from the shell now.
    bool ShellDropAccepted() const;

    // ---- Filling, removing, renaming and ordering (list_view_contents.cpp) ----
    // The files of a fill: names (tags 1 for a folder entry, 0 for a file) with their dates and
    // sizes in step.
    struct TclvIncoming {
        TStringList Names;
        std::vector<std::int32_t> Dates;
        std::vector<std::int64_t> Sizes;
    };
    // Fills with the files of one folder; with SetSize the list takes its wanted height (iaLeft)
    // or width (iaTop).
    void LoadFolder(const std::string& Folder, bool SetSize, bool UseExtensionEvent);
    // Fills from full names (tags: folder flags) with their dates and sizes; an empty list does
    // nothing unless Replace (which then empties the list).
    void LoadFileList(TclvIncoming& Incoming, bool DupsAllowed, bool Replace);
    // The common fill: adds to the list (AddToList and the list not empty) or replaces it.
    struct TAddOptions {
        bool oneFolder = false;  // the files of one folder (LoadFolder)
        bool dropped = false;    // dropped onto the list (clvOnFileDropping may refuse them)
        bool useExtensionEvent = false;
        bool dupsAllowed = false;
        bool addToList = false;  // added to a list that is not empty, else it is replaced
    };
    void AddFiles(TclvIncoming& Incoming, const TAddOptions& options);
    void AddFiles(bool OneFolder, bool Dropped, TclvIncoming& Incoming, bool UseExtensionEvent,
                  bool DupsAllowed, bool AddToList) {
        AddFiles(Incoming, {.oneFolder = OneFolder,
                            .dropped = Dropped,
                            .useExtensionEvent = UseExtensionEvent,
                            .dupsAllowed = DupsAllowed,
                            .addToList = AddToList});
    }
    // Files and folders dropped from another program (paths as the drop carried them).
    void TakeDroppedFiles(const std::vector<std::string>& Paths);
    // A drop's data: its local files and folders taken as above; false when it carries none.
    bool TakeDroppedMimeData(const QMimeData& Data);
    void clvClearList();
    void clvRemoveEntries(const std::vector<std::string>& Names);
    // DataIndexes are data indexes (GetItemFileData gives an item's); they are resolved before
    // anything is removed.
    void clvRemoveEntries_ByIndex(const std::vector<int>& DataIndexes);
    // Follows renames (change-entry lines); true when a listed name was renamed.
    // With refresh the list is repainted when anything changed.
    bool ApplyChangeEntries(const std::vector<std::string>& Entries, const TclvRenameOptions& options,
                            bool refresh);
    bool ApplyChangeEntries(const std::vector<std::string>& Entries, bool ReSort, bool Refresh,
                            bool SameFolderOnly) {
        return ApplyChangeEntries(Entries, {.ReSort = ReSort, .SameFolderOnly = SameFolderOnly}, Refresh);
    }
    void RenameFolderPrefix(const std::string& OldFolder, const std::string& NewFolder);
    void ResortNamesKeepData(int& PositionOf);
    // The listed names of Names go to the front of the display, in the given order.
    void MoveFilesToFront(const std::vector<std::string>& Names);
    // Orders the display by clvSortMode (stable).
    void SortList();

    // ---- Mouse, keys and dragging (list_input.cpp) ----
    // The item at a screen point (-1 none): OnIcon on an item's icon; NotNearMiss false when the
    // point is only within one item spacing of the nearest item; OnOrNear false when not even.
    struct THitResult {
        int item = -1;
        bool onIcon = false;
        bool onOrNear = false;
        bool notNearMiss = false;
    };
    THitResult HitTestAt(TPoint ScreenPoint) const;
    THitResult HitTestAtClient(TPoint ClientPoint) const;
    int HitTestAt(TPoint ScreenPoint, bool& OnIcon, bool& OnOrNear, bool& NotNearMiss) const {
        const THitResult hit = HitTestAt(ScreenPoint);
        OnIcon = hit.onIcon, OnOrNear = hit.onOrNear, NotNearMiss = hit.notNearMiss;
        return hit.item;
    }
    int HitTestAtClient(TPoint ClientPoint, bool& OnIcon, bool& OnOrNear, bool& NotNearMiss) const {
        const THitResult hit = HitTestAtClient(ClientPoint);
        OnIcon = hit.onIcon, OnOrNear = hit.onOrNear, NotNearMiss = hit.notNearMiss;
        return hit.item;
    }
    void MoveSelectedTo(int Target);
    // Moves display positions (ascending) as one block to Target; they end selected.
    void MoveDisplayItems(int Target, const std::vector<int>& Positions);
    // Starts a drag of the selected items once the pointer moved 20 pixels from the drag start.
    void StartDragOut(TShiftState Shift, int X, int Y);
    // The drag start point ((-1, -1) when no drag is pending).
    TPoint DragStartPoint() const { return input_.DragStart; }
    bool ScrollAnimationRunning() const { return input_.Timer && input_.Timer->isActive(); }
    // Runs the Qt drag of a drag-out (tests record it instead); answers the drop's action.
    std::function<Qt::DropAction(QMimeData* data, Qt::DropActions actions)> DragRunner;
    // The files a drag-out offers; clvOnDropped may change them when the drop asks for them.
    TStringList& DropFiles() { return input_.DropFiles; }
    // The mouse handling of the control (also reachable for the window that owns the list).
    void HandleMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void HandleMouseMove(TShiftState Shift, int X, int Y);
    void HandleMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    void HandleKeyDown(Word& Key, TShiftState Shift);
    void HandleKeyPress(char& Key);

    // ---- Hints (list_view_hints.cpp) ----
    void HintAt(int X, int Y, int Index);
    void ShowPropertyHint(int Index, TPoint Anchor, bool AlignRight, const std::string& DataBaseText);
    void ShowSimpleHint(const std::string& Text);
    TclvHintWindow& HintWindow() { return *hintWindow_; }
    int HintItem() const { return hintItem_; }

protected:
    void CreateWnd() override;
    void DestroyWnd() override;
    void showEvent(QShowEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    // Files dropped from other programs (list_view_contents.cpp).
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    // The items' state across a re-created window.
    struct TclvSaveState {
        bool Saved = false;
        int Count = 0;
        int FocusedIndex = -1;
        std::vector<bool> Selected;
        std::vector<std::int32_t> Order;
        QPointer<TImage> Marble;
        QPointer<TImage> MarbleTile;
    };

    void InstallControlHandlers();
    void ReleaseControlHandlers();
    // The control's events as the list handles them.
    void HandleData(TObject* sender, TListItem& item);
    void HandleDataHint(TObject* sender, int startIndex, int endIndex);
    void HandleCustomDrawItem(TListView* sender, TListItem& item, TCustomDrawState state, bool& defaultDraw);
    void HandleSelectItem(TObject* sender, TListItem* item, bool selected);
    void HandleChanging(TObject* sender, TListItem* item, TItemChange change, bool& allowChange);
    void HandleEditing(TObject* sender, TListItem& item, bool& allowEdit);
    void HandleEdited(TObject* sender, TListItem& item, std::string& text);
    void HandleResize();

    void PaintCell(int index, int dataIndex, TclvFileData& record, const std::string& fileName);
    // Computes the cell layout for the current size and options and gives the control its cells.
    void ApplyCellLayout();
    void ApplyDropAcceptance(bool accept);
    // Repaints when the list shows.
    void RepaintIfVisible();
    // Marks the items' cells for the scan and the painting after records were marked.
    void AfterRecordsMarked();
    // The gliding scroll of a selected item to the middle; a seam for the mouse handling.
    void StartScrollToMiddle(int Index);
    // The mouse position in client coordinates.
    TPoint MouseClientPos() const;

    // Mouse, keys and dragging (list_input.cpp).
    struct TclvInputState {
        TPoint LastMouse{-1, -1};
        TShiftState LastShift = 0;
        bool MouseSeen = false;
        TPoint LastInside{-1, -1};
        TPoint DragStart{-1, -1};
        bool AutoBuildSuspended = false;
        bool AutoBuildSaved = false;
        bool SavedAutoBuild = true;
        // The glide to the middle.
        int AnimItem = -1, AnimTarget = 0, AnimDirection = 1, AnimStep = 1, AnimCount = 0;
        bool AnimDone = false;
        bool ScrollBarPressed = false;
        std::unique_ptr<QTimer> Timer;        // 40 ms glide steps
        std::unique_ptr<QTimer> AroundTimer;  // 25 ms drag-around scroll while outside the list
        bool RemappingKey = false;
        int SelectionAtPress = -1;
        TStringList DropFiles;
    };
    void EndDragState();
    void RemoveEntriesNow(TclvRemoveRequest& request);
    void AnimationTick();
    void DragAroundScrollStep();
    void InstallInputHandlers();
    void PaintBackground(const TRect& clientRect, bool& defaultDraw);
    void DecorateAndDraw(int index, const TclvFileData& record, const std::string& fileName,
                         const TRect& itemBox);
    // Builds the item's cell now, while it is painted; null when nothing was built.
    TBitmap* BuildCellWhilePainting(int index);
    TclvInputState input_;
    std::unique_ptr<TclvHintWindow> hintWindow_;
    int hintItem_ = -1;
    TPoint lastHintPos_{-1, -1};

    TclvListItems items_;
    std::unique_ptr<TclvThumbnailStore> store_;
    TclvCellLayout layout_;
    TImageList* imageList_ = nullptr;  // "ImageList2", owned as a component of the list
    TFont font_;
    std::string folder_;
    std::string supportedExtensions_;
    TclvSaveState windowState_;
    // Where a thumbnail is built before it goes into the store (the builder fills it).
    std::unique_ptr<TBitmap> buildPicture_;

    int thumbWidth_ = 133;
    int thumbHeight_ = 100;
    int scanPosition_ = -1;
    // Cells an earlier run kept are checked against the main cache once, during the first scan.
    bool checkKeptCells_ = false;
    int previousSelected_ = 0;
    int lastSelected_ = 0;
    int paintDepth_ = 0;  // re-entrancy of the cell painting
    bool keepSelectedIndexes_ = false;
    bool firstShowDone_ = false;
    bool mouseInside_ = false;
    bool showThumbnailErrors_ = true;

    bool simpleHints_ = false;
    bool autoBuild_ = true;
    bool allowShortCuts_ = true;
    bool allowLargeThumbnails_ = true;
    bool allowDragFrom_ = true;
    bool allowDropOnto_ = true;
    bool allowDropExpandFolder_ = true;
    bool allowDragAround_ = false;
    bool scrollInView_ = true;
    bool autoRotate_ = true;
    bool rotationMemory_ = true;
    bool firstScreenNoted_ = false;
    bool showCaptions_ = false;
    TColor selectedColor_ = clYellow;
    TColor checkedColor_ = clBlue;
    bool checkedBorder_ = false;
    bool checkedNotSelected_ = true;
    bool useBorderColors_ = true;
    int borderThickness_ = 0;
    int maxCacheKB_ = 4000;
    bool dropAddsToList_ = false;
    bool dropAddsToListDup_ = false;
    std::string tempNames_ = "_A";
    QPointer<TImage> marble_;
    QPointer<TImage> marbleTile_;
    TDragTypes dragTypes_ = dtCopy;
    bool checkBoxes_ = false;
    TSortMode sortMode_ = smFileNone;
    int sortPartialStart_ = -1;
    int sortPartialLen_ = -1;

    // Thumbnail building (thumbnail_building.cpp).
    std::uint32_t lastBuildStart_ = 0;  // tick of the last build start, 0 none yet
    bool buildStarted_ = false;
    std::uint32_t lastProgressTick_ = 0;
    std::vector<std::int32_t> failedBuilds_;  // data indexes, sorted; cleared by a fill
    void NoteBuildResult(int DataIndex, bool Built);
};

}  // namespace browser
