// cool_list_view.cpp — the thumbnail list view: construction, properties, item access,
// selection, check marks, rotation options, invalidation, cell size and window re-creation,
// and the painting of stored cells.
#include "browser/list/cool_list_view.h"

#include <QApplication>
#include <QListView>
#include <QStyle>
#include <algorithm>
#include <numeric>

#include "browser/list/list_cursors.h"
#include "browser/list/list_processing.h"
#include "browser/list/list_rules.h"
#include "browser/thumbs/thumbnail_front_end.h"
#include "core/base/bitmap_helpers.h"
#include "core/base/program_globals.h"
#include "core/base/shell_links.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/application.h"

namespace browser {

// ---- Program-wide state ----------------------------------------------------------------------

namespace {

// Raised in the constructor and lowered in the destructor, so inside a constructor the value 1
// means that no other list exists at that moment.
int listViewCount = 0;

// A function-local static is built on the first call, so the name can be set or read before any
// list exists, whatever order the program's globals are initialised in.
std::string& ProgramName() {
    static std::string name;
    return name;
}

formats::TRawSettingsEvent& DefaultRawHandler() {
    static formats::TRawSettingsEvent handler;
    return handler;
}

// The temporary folder the stores live in: the run's private one once the program globals are
// set up (asked each time, so a list made before start-up finished never keeps the system one).
std::string ListTempFolder() {
    return IncludeTrailingPathDelimiter(core::GetTempFolder());
}

constexpr int kMaxCacheKBLimit = 128000;
// Sets a flag for the length of a scope and puts back the value it had before, not plain false.
// Nested guards therefore work: an inner one that found true leaves true behind. Copying is barred
// because each copy's destructor would restore the flag once more.
struct FlagGuard {
    explicit FlagGuard(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~FlagGuard() { flag_ = old_; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;
    bool& flag_;
    bool old_;
};

// An edited caption becomes a name in the list's folder: it may not leave that folder.
bool AcceptableEditedName(const std::string& text) {
    // "." and ".." are refused only as whole names, so "a..b" passes, while a slash or a NUL is
    // refused anywhere in the text: "sub/a.jpg" is turned down.
    return !text.empty() && text != "." && text != ".." && text.find('/') == std::string::npos &&
           text.find('\0') == std::string::npos;
}

}  // namespace

int CoolListViewCount() {
    return listViewCount;
}

void SetDefaultRawSettingsHandler(formats::TRawSettingsEvent handler) {
    DefaultRawHandler() = std::move(handler);
}

const formats::TRawSettingsEvent& DefaultRawSettingsHandler() {
    return DefaultRawHandler();
}

TclvMainCacheHooks& MainCacheHooks() {
    static TclvMainCacheHooks hooks;
    return hooks;
}

std::string TCoolListView::clvProgramName() {
    return ProgramName();
}

void TCoolListView::SetclvProgramName(const std::string& name) {
    ProgramName() = name;
}

// ---- Construction and destruction ------------------------------------------------------------

TCoolListView::TCoolListView(TComponent* AOwner) : TListView(AOwner) {
    dragTypes_ = dtCopy;
    // Counted before the test for 1 further down, which relies on this list being included.
    ++listViewCount;
    TclvProcessMessages::Instance().Register(this);

    // Calling an empty std::function throws, so the hook is tested first.
    if (MainCacheHooks().OpenThumbnailCache) MainCacheHooks().OpenThumbnailCache();
    clvOnRawSettings = DefaultRawSettingsHandler();

    windowState_ = TclvSaveState{};
    imageList_ = new TImageList(this);  // owned by the list as its component
    imageList_->SetName("ImageList2");
    // Methods such as HasThumbnails and RefreshList use store_ without a null test, so it has to
    // exist before the handlers that can lead to them are installed.
    store_ = std::make_unique<TclvThumbnailStore>(ProgramStores());

    InstallControlHandlers();

    SetViewStyle(vsIcon);
    // In owner-data mode the control holds no items of its own: it is told a count and asks for
    // each item's content through OnData, which HandleData answers from items_.
    SetOwnerData(true);
    SetOwnerDraw(false);
    imageList_->SetMasked(false);
    SetLargeImages(imageList_);

    buildPicture_ = std::make_unique<TBitmap>();
    DeleteStaleStores(ListTempFolder(), MainCacheHooks().DeleteScratchFile);
    // Pruning runs only while this is the sole list. It can run again later in the same program,
    // once every list has been destroyed and a new one is made.
    if (listViewCount == 1) PruneKeptStores(KeptThumbnailStoreFolder());

    supportedExtensions_ = SupportedExtensionList();
    LoadListCursors();
    hintWindow_ = std::make_unique<TclvHintWindow>(this);
    // The caption font starts as a copy of the control's own font, so ApplyCellLayout finds the
    // two equal and assigns nothing until SetclvFont changes it.
    font_.Assign(Font());
    SetReadOnly(true);
    // The qualified name reaches the control's setter. The list's own SetCheckBoxes hides it and
    // only records whether the list paints boxes itself.
    TListView::SetCheckBoxes(false);
    SetWrapText(true);
    SetAutoArrange(false);
    // Comes last because the layout reads the arrangement, the captions setting and the control's
    // spacing, which the lines above have to settle first.
    ApplyCellLayout();
}

TCoolListView::~TCoolListView() {
    // The control outlives this part of the list for a moment: it must not call back into it.
    TclvProcessMessages::Instance().Unregister(this);
    ReleaseControlHandlers();
    // The records go to the store while items_ is still whole, so this must stay ahead of the
    // clearing below. The item count then drops to 0 before the names go, so the control has no
    // rows left to ask about.
    CloseThumbnails();
    SetItemCount(0);
    buildPicture_.reset();
    items_.Names.Clear();
    items_.Kinds.clear();
    items_.Order.clear();
    items_.Data.clear();
    DeleteStaleStores(ListTempFolder(), MainCacheHooks().DeleteScratchFile);
    --listViewCount;
}

// The event members are assigned through their base class names because TCoolListView redeclares
// several under the same name for the window's handlers; an unqualified OnData here would
// overwrite the window's. Each lambda captures this, so whatever is installed must also be
// released in ReleaseControlHandlers.
void TCoolListView::InstallControlHandlers() {
    TListView::OnData = [this](TObject* s, TListItem& item) { HandleData(s, item); };
    TListView::OnDataHint = [this](TObject* s, int a, int b) { HandleDataHint(s, a, b); };
    TListView::OnCustomDrawItem = [this](TListView* s, TListItem& item, TCustomDrawState state, bool& dd) {
        HandleCustomDrawItem(s, item, state, dd);
    };
    TListView::OnSelectItem = [this](TObject* s, TListItem* item, bool sel) {
        HandleSelectItem(s, item, sel);
    };
    TListView::OnChanging = [this](TObject* s, TListItem* item, TItemChange c, bool& allow) {
        HandleChanging(s, item, c, allow);
    };
    TListView::OnEditing = [this](TObject* s, TListItem& item, bool& allow) {
        HandleEditing(s, item, allow);
    };
    TListView::OnEdited = [this](TObject* s, TListItem& item, std::string& text) {
        HandleEdited(s, item, text);
    };
    // Keys, the mouse, the background and the list's own messages (list_input.cpp).
    InstallInputHandlers();
    TControl::OnResize = [this](TObject*) { HandleResize(); };
    // Sent by the painting when the first item has drifted from its place.
    SetMessageHandler(WM_CLV_RECREATEWINDOW, [this](TMessage&) { RecreateWnd(); });
}

// Undoes InstallControlHandlers and the input handlers together. A handler or message added to
// either of them needs its counterpart here, or the base class could still call a lambda whose
// list is already half destroyed.
void TCoolListView::ReleaseControlHandlers() {
    TListView::OnData = nullptr;
    TListView::OnDataHint = nullptr;
    TListView::OnCustomDraw = nullptr;
    TListView::OnCustomDrawItem = nullptr;
    TListView::OnSelectItem = nullptr;
    TListView::OnChanging = nullptr;
    TListView::OnEditing = nullptr;
    TListView::OnEdited = nullptr;
    TControl::OnKeyDown = nullptr;
    TControl::OnKeyUp = nullptr;
    TControl::OnKeyPress = nullptr;
    TControl::OnMouseDown = nullptr;
    TControl::OnMouseMove = nullptr;
    TControl::OnMouseUp = nullptr;
    TControl::OnClick = nullptr;
    TControl::OnDblClick = nullptr;
    TControl::OnResize = nullptr;
    ClearMessageHandler(WM_CLV_RECREATEWINDOW);
    ClearMessageHandler(WM_CLV_SCROLLTOMIDDLE);
    ClearMessageHandler(WM_CLV_STARTDRAGOUT);
    // The timers are tested because they may never have been created.
    if (input_.Timer) input_.Timer->stop();
    if (input_.AroundTimer) input_.AroundTimer->stop();
}

// ---- Properties ------------------------------------------------------------------------------

void TCoolListView::SetclvSimpleHints(bool v) {
    simpleHints_ = v;
    // Both the application's hint and the list's property hint are dropped, so one shown under the
    // former setting does not stay up.
    Application->CancelHint();
    CancelHint();
    SetHint("");
}

void TCoolListView::SetclvAllowDropOnto(bool v) {
    allowDropOnto_ = v;
    ApplyDropAcceptance(v);
}

void TCoolListView::SetclvAllowDragAround(bool v) {
    allowDragAround_ = v;
    ApplyDropAcceptance(v || allowDropOnto_);
}

void TCoolListView::SetclvAutoRotate(bool v) {
    autoRotate_ = v;
    if (!HasThumbnails()) return;
    // The store's own cell bitmap gives the size to mark for when there is one, and the current
    // layout is only the fallback. The RAM slots are emptied so that cells in the former
    // orientation are not painted from memory.
    const TBitmap* cell = store_->CellBitmap();
    store_->ClearRamSlots();
    MarkForAutoRotate(items_, cell ? cell->Width() : layout_.CellBitmapWidth,
                      cell ? cell->Height() : layout_.CellBitmapHeight);
    AfterRecordsMarked();
}

void TCoolListView::SetclvRotationMemory(bool v) {
    rotationMemory_ = v;
    MarkForRotationMemory(items_);
    store_->ClearRamSlots();
    AfterRecordsMarked();
}

void TCoolListView::AfterRecordsMarked() {
    // Position 0 sends the background scan through the whole list again; a finished scan stands at
    // -1.
    scanPosition_ = 0;
    RepaintIfVisible();
}

void TCoolListView::SetclvShowCaptions(bool v) {
    showCaptions_ = v;
    ApplyCellLayout();
    SetItemCount(ItemCount());
    RepaintIfVisible();
    const int sel = SelectedIndex();
    // Empty options mean the defaults: the item is scrolled into view, but the focus stays where
    // it is and no immediate repaint is forced.
    if (sel >= 0) RevealItem(sel, {});
}

void TCoolListView::SetclvSelectedColor(TColor c) {
    selectedColor_ = c;
    RepaintIfVisible();
}

void TCoolListView::SetclvCheckedColor(TColor c) {
    checkedColor_ = c;
    RepaintIfVisible();
}

void TCoolListView::SetclvCheckedBorder(bool v) {
    checkedBorder_ = v;
    RepaintIfVisible();
}

void TCoolListView::SetclvUseBorderColors(bool v) {
    useBorderColors_ = v;
    RepaintIfVisible();
}

void TCoolListView::SetCheckBoxes(bool v) {
    checkBoxes_ = v;
    RepaintIfVisible();
}

void TCoolListView::SetclvMaxCacheKB(int v) {
    // Both ends are allowed: 0 and 128000 are taken, while -1 or 128001 leaves the former value in
    // place.
    if (v < 0 || v > kMaxCacheKBLimit) return;
    maxCacheKB_ = v;
}

void TCoolListView::SetclvMarble(TImage* image) {
    if (image) core::ConvertPictureTo24Bit(image->Picture());  // a failure keeps the picture as it is
    marble_ = image;
    if (isVisible()) Invalidate();
}

void TCoolListView::SetclvMarbleTile(TImage* image) {
    if (image) core::ConvertPictureTo24Bit(image->Picture());
    marbleTile_ = image;
    if (isVisible()) Invalidate();
}

void TCoolListView::SetclvFont(const TFont& font) {
    BeginUpdate();
    font_.Assign(font);
    // The current options are handed back unchanged. The call is made for what follows from it: a
    // new layout, which gives the control the caption font when captions show, and the selected
    // item brought back into view.
    clvSetIconOptions(Arrangement(), AutoArrange(), WrapText());
    EndUpdate();
}

void TCoolListView::RepaintIfVisible() {
    if (!isVisible()) return;
    Invalidate();
    // The cells live in the view's viewport, which the control's own repaint leaves as it is.
    if (ItemCount() > 0) UpdateItems(0, ItemCount() - 1);
}

void TCoolListView::ApplyDropAcceptance(bool accept) {
    setAcceptDrops(accept);
}

bool TCoolListView::ShellDropAccepted() const {
    return acceptDrops();
}

// ---- Published methods -----------------------------------------------------------------------

void TCoolListView::clvItemChecked(int Index, bool Checked, bool Redraw) {
    if (Index < 0 || Index >= ItemCount()) return;
    int dataIndex = -1;
    std::string name;
    TclvFileData* record = items_.ItemAt(Index, dataIndex, name);
    if (!record) return;
    record->State.Checked = Checked ? 1 : 0;
    if (Redraw) UpdateItems(Index, Index);
}

void TCoolListView::clvSetIconOptions(TIconArrangement Arrangement, bool AutoArrange, bool WrapText) {
    SetArrangement(Arrangement);
    SetAutoArrange(AutoArrange);
    SetWrapText(WrapText);
    ApplyCellLayout();
    SetItemCount(ItemCount());
    const int sel = SelectedIndex();
    if (sel >= 0) RevealItem(sel, {.setFocus = true, .updateNow = true});
}

// ---- Contents --------------------------------------------------------------------------------

void TCoolListView::FillItems(const std::string& folder, const std::vector<std::string>& names,
                              const std::vector<int>& folderFlags) {
    BeginUpdate();
    // Closing comes first, while items_ still describes the old contents, because the old records
    // are written to their store under the old names.
    CloseThumbnails();
    ClearSelection();
    SetItemFocused(-1);

    // The names in the string list's own order; each remembers where it came from.
    TStringList sorted;
    // Each name is tagged with its position in the input so that its folder flag can be found
    // after sorting. With names b, a and flags 0, 1, the sorted list is a (tag 1), b (tag 0),
    // which gives the kinds 1, 0.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int line = sorted.Add(names[i]);
        sorted.PutTag(line, static_cast<std::intptr_t>(i));
    }
    sorted.Sort();

    // Sorting is off so that Add appends. Names and Kinds are parallel, and an insertion in the
    // middle would pair names with the wrong kinds.
    items_.Names.SetSorted(false);
    items_.Names.Clear();
    items_.Kinds.clear();
    items_.Kinds.reserve(names.size());
    for (int k = 0; k < sorted.Count(); ++k) {
        items_.Names.Add(sorted[k]);
        const auto from = static_cast<std::size_t>(sorted.Tags(k));
        items_.Kinds.push_back(from < folderFlags.size() && folderFlags[from] == 1 ? 1 : 0);
    }
    // The display starts in data order: position k shows data index k. Later sorting and moving
    // can permute Order alone and leave names and records where they are.
    items_.Order.resize(names.size());
    std::iota(items_.Order.begin(), items_.Order.end(), 0);
    items_.Data.clear();
    // An empty folder bypasses the delimiter and stays empty, which is how a list of names from
    // several folders is told apart.
    folder_ = folder.empty() ? std::string() : IncludeTrailingPathDelimiter(folder);

    PrepareThumbnails("");
    SetItemCount(items_.Count());
    EndUpdate();
    RefreshList();
}

bool TCoolListView::GetItemFileData(int Index, TclvFileData*& Record, int& DataIndex, std::string& FileName) {
    Record = items_.ItemAt(Index, DataIndex, FileName);
    return Record != nullptr;
}

bool TCoolListView::ListDataChanged() {
    // Taken before Kinds is resized, so a wrong length there is still reported to the caller
    // although the next line evens it out.
    const bool consistent = items_.Consistent();
    items_.Kinds.resize(static_cast<std::size_t>(items_.Names.Count()), 0);
    // The shortest structure wins: with 10 names but 8 records at most 8 items are shown, so no
    // row lacks a name or a record.
    const int count = std::min({items_.Names.Count(), static_cast<int>(items_.Data.size()), items_.Count()});
    store_->ClearRamSlots();  // slots belong to data indexes, which may have moved
    SetItemCount(count);
    RepaintIfVisible();
    return consistent;
}

int TCoolListView::DisplayIndexOf(int DataIndex) const {
    // The inverse of Order, found by a linear search. With Order 2, 0, 1 the data index 2 gives
    // display index 0 and the data index 1 gives 2.
    const auto it = std::find(items_.Order.begin(), items_.Order.end(), DataIndex);
    return it == items_.Order.end() ? -1 : static_cast<int>(it - items_.Order.begin());
}

// ---- Selection -------------------------------------------------------------------------------

void TCoolListView::RevealItem(int Index, const TRevealOptions& how) {
    if (Index < 0 || Index >= ItemCount()) return;
    if (how.makeVisibleFirst) MakeVisible(Index, false);
    // The box is read after the first scroll, so it shows where the item ended up. If it still
    // starts before the client edge, for example at Left -5 under iaTop, the item is scrolled
    // again; without makeVisibleFirst this is the only scroll.
    const TRect box = ItemRect(Index, drBounds);
    if ((Arrangement() == iaLeft && box.Top < 0) || (Arrangement() == iaTop && box.Left < 0))
        MakeVisible(Index, false);
    UpdateItems(Index, Index);
    if (how.setFocus) SetItemFocused(Index);
    if (how.updateNow) Update();
}

void TCoolListView::SelectIndex(int Index) {
    if (Index < 0 || Index >= ItemCount()) return;
    SetItemFocused(Index);
    ClearSelection();
    SetItemSelected(Index, true);
    RevealItem(Index, {.setFocus = true, .updateNow = true});
    StartScrollToMiddle(Index);
}

void TCoolListView::SelectIndexOnly(int Index) {
    if (Index < 0 || Index >= ItemCount()) return;
    // Removing the focus keeps SelectIndexToggle from returning early, which it does for an item
    // that is both selected and focused. With the selection cleared too, the toggle then turns the
    // item on.
    SetItemFocused(-1);
    ClearSelection();
    SelectIndexToggle(true, true, Index);
}

void TCoolListView::SelectIndexToggle(bool Toggle, bool KeepSelected, int Index) {
    if (Index < 0 || Index >= ItemCount()) return;
    if (SelectedIndex() == Index && ItemFocused() == Index) return;
    if (Toggle) {
        const bool selected = ItemSelected(Index);
        // An unselected item is turned on. A selected one stays on with KeepSelected and is turned
        // off without it.
        SetItemSelected(Index, (KeepSelected && selected) || !selected);
    }
    // If the item has just been turned off, the view and the focus go to an item that is still
    // selected, or nowhere when none is left.
    if (!ItemSelected(Index)) Index = SelectedIndex();
    if (Index != -1) {
        RevealItem(Index, {.setFocus = true, .updateNow = true});
        StartScrollToMiddle(Index);
    }
}

void TCoolListView::HandleSelectItem(TObject* sender, TListItem* item, bool selected) {
    if (OnSelectItem) OnSelectItem(sender, item, selected);
    // Only a new selection moves the remembered pair; deselections and the reselecting done under
    // FlagGuard leave it alone. If 3 was last and 7 is selected, previous becomes 3 and last
    // becomes 7. A press on the check box is left out as well, so ticking an item does not disturb
    // the pair.
    if (keepSelectedIndexes_ || !item || !selected) return;
    const TPoint p = MouseClientPos();
    if (IsOnCheckBox(p.X, p.Y, item->Index())) return;
    previousSelected_ = lastSelected_;
    lastSelected_ = item->Index();
}

void TCoolListView::HandleResize() {
    const int sel = SelectedIndex();
    if (sel < 0) return;
    const TPoint corner = ItemRect(sel, drBounds).TopLeft();
    // Only the top-left corner is tested, so an item that is merely cut off at its right or bottom
    // edge does not cause a scroll.
    if (!ClientRect().Contains(corner)) MakeVisible(sel, true);
}

TPoint TCoolListView::MouseClientPos() const {
    // Client coordinates are the viewport's, where the items lie.
    const QWidget* client = QtView() ? QtView()->viewport() : static_cast<const QWidget*>(this);
    return FromQPoint(client->mapFromGlobal(ToQPoint(Mouse->CursorPos())));
}

// ---- The control's item events ---------------------------------------------------------------

void TCoolListView::HandleData(TObject* sender, TListItem& item) {
    if (Creating()) return;  // the window is being made: its items come afterwards
    int dataIndex = -1;
    std::string name;
    if (const TclvFileData* record = items_.ItemAt(item.Index(), dataIndex, name)) {
        item.Caption = showCaptions_ ? ExtractFileName(name) : std::string();
        item.Checked = record->State.Checked != 0;
    }
    if (OnData) OnData(sender, item);
}

void TCoolListView::HandleDataHint(TObject* sender, int startIndex, int endIndex) {
    RestartScanNear(startIndex, endIndex);
    if (OnDataHint) OnDataHint(sender, startIndex, endIndex);
}

void TCoolListView::HandleChanging(TObject* sender, TListItem* item, TItemChange change, bool& allowChange) {
    if (item && OnChanging) OnChanging(sender, item, change, allowChange);
}

void TCoolListView::HandleEditing(TObject* sender, TListItem& item, bool& allowEdit) {
    allowEdit = true;
    CancelHint();
    if (OnEditing) OnEditing(sender, item, allowEdit);
}

void TCoolListView::HandleEdited(TObject* sender, TListItem& item, std::string& text) {
    int dataIndex = -1;
    std::string name;
    // Names is addressed by data index, not by the display index the control reports. The text
    // replaces only the last part: /pics/a.jpg edited to b.jpg becomes /pics/b.jpg. A refused text
    // leaves the name unchanged, yet the window's handler is still called with it.
    if (items_.ItemAt(item.Index(), dataIndex, name) && AcceptableEditedName(text))
        items_.Names.Put(dataIndex, ExtractFilePath(name) + text);
    if (OnEdited) OnEdited(sender, item, text);
}

bool TCoolListView::IsOnCheckBox(int X, int Y, int Item) const {
    if (!checkBoxes_ || Item < 0 || Item >= ItemCount()) return false;
    TRect box = CheckBoxRect(layout_, ItemRect(Item, drBounds), showCaptions_, IconSpacingSettable());
    // Widening by 10 on each side turns the 10 x 10 box into a 30 x 30 target.
    InflateRect(box, 10, 10);
    return box.Contains(TPoint(X, Y));
}

// ---- Thumbnails ------------------------------------------------------------------------------

void TCoolListView::ApplyCellLayout() {
    TclvLayoutInput in;
    in.Width = thumbWidth_;
    in.Height = thumbHeight_;
    in.BorderThickness = borderThickness_;
    in.ShowCaptions = showCaptions_;
    in.SpacingSettable = IconSpacingSettable();
    in.Arrangement = Arrangement();
    // One style metric serves for both scroll bars, as the height of the horizontal one and the
    // width of the vertical one.
    const int scrollBar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    in.HorzScrollBarHeight = scrollBar;
    in.VertScrollBarWidth = scrollBar;
    // The image list is sized twice. Here it briefly takes the plain thumbnail size, and any
    // explicit spacing is reset, so that IconSpacing answers with the control's default for such
    // cells. The final size is set after the computation.
    if (showCaptions_ || !in.SpacingSettable) {
        // The control's own spacing for cells of the thumbnail size.
        imageList_->SetSize(in.Width, in.Height);
        ResetIconSpacing();
        in.DefaultSpacing = IconSpacing();
    }
    layout_ = ComputeCellLayout(in);
    // With captions the control writes them in the caption font.
    if (showCaptions_ && !(Font() == font_)) Font().Assign(font_);
    imageList_->SetSize(layout_.ImageListSize.cx, layout_.ImageListSize.cy);
    if (layout_.ExplicitSpacing)
        SetIconSpacing(layout_.IconSpacing.cx, layout_.IconSpacing.cy);
    else
        ResetIconSpacing();
}

void TCoolListView::PrepareThumbnails(const std::string& FileName) {
    scanPosition_ = 0;
    // The failed builds are data indexes of the former contents and would make the scan skip
    // unrelated items of the new ones.
    failedBuilds_.clear();
    // Must precede the store's Prepare, which takes its cell size and border from layout_.
    ApplyCellLayout();
    TclvStoreSettings settings;
    settings.TempFolder = ListTempFolder();
    settings.TempNames = tempNames_;
    settings.MaxCacheKB = maxCacheKB_;
    settings.KeptFolder = KeptThumbnailStoreFolder();
    // A kept cell stands while the main cache still has the file's thumbnail (a shortcut item's
    // is its target's): a cache that was lost or dropped as damaged is filled again by rendering
    // the cells anew.
    settings.KeptCellValid = [shortcuts = allowShortCuts_](const std::string& name) {
        std::string file = name;
        ResolveItemShortcut(shortcuts, nullptr, file);
        return IsThumbnailCached(file, false);
    };
    store_->Prepare(items_, folder_, layout_.CellBitmapWidth, layout_.CellBitmapHeight, layout_.Border,
                    settings, FileName);
    checkKeptCells_ = store_->ReopenedKept();
    // The names stay unsorted from here on: a sorted list would insert additions in the middle and
    // shift the data indexes that Order and the records depend on.
    items_.Names.SetSorted(false);
}

void TCoolListView::CloseThumbnails() {
    store_->Close(items_);
}

void TCoolListView::RefreshList() {
    store_->ClearRamSlots();
    RepaintIfVisible();
}

void TCoolListView::SetThumbnailSize(int W, int H, int& ListW, int& ListH) {
    // Saved before the store is closed and prepared again for the new size; the states are then
    // put back onto the records that result.
    const TclvSavedItems saved =
        SaveItemStates(items_, ItemCount(), [this](int i) { return ItemSelected(i); });
    CloseThumbnails();
    thumbWidth_ = std::max(1, W);  // a cell needs at least one pixel
    thumbHeight_ = std::max(1, H);
    PrepareThumbnails("");
    {
        // Putting the selection back raises select events, and without the guard they would
        // overwrite the remembered previous and last selected indexes.
        FlagGuard keep(keepSelectedIndexes_);
        RestoreItemStates(items_, saved, [this](int i, bool selected) {
            if (i < ItemCount() && ItemSelected(i) != selected) SetItemSelected(i, selected);
        });
    }
    SetItemCount(items_.Count());
    RepaintIfVisible();
    const int sel = SelectedIndex();
    if (sel >= 0) RevealItem(sel, {.setFocus = true});
    ListW = layout_.WantedWidth;
    ListH = layout_.WantedHeight;
}

void TCoolListView::SetListSize(int W, int H) {
    if (W != -1) SetWidth(W);
    if (H != -1) SetHeight(H);
    // Switching the captions off and on runs the layout twice at the new size and ends with the
    // setting it started with.
    if (showCaptions_) {
        SetclvShowCaptions(false);
        SetclvShowCaptions(true);
    }
}

// ---- Invalidation ----------------------------------------------------------------------------

bool TCoolListView::CheckFileChanged(TclvFileData* Record, const std::string& FileName) {
    if (!Record || !MarkIfFileChanged(*Record, FileName, allowShortCuts_)) return false;
    store_->ClearRamSlots();
    return true;
}

void TCoolListView::InvalidateCameraThumbnails(const std::string& Extensions, const std::string& Make,
                                               const std::string& Model) {
    // The main cache drops its entries before the records are marked, so that a rebuild does not
    // pick up the outdated thumbnails again.
    if (MainCacheHooks().RemoveCamera) MainCacheHooks().RemoveCamera(Extensions, Make, Model);
    InvalidateCameraRecords(items_, Extensions, Make, Model);
    store_->ClearRamSlots();
}

bool TCoolListView::IsListableFile(const std::string& Name) const {
    if (ExtensionListed(supportedExtensions_, Name)) return true;
    if (!allowShortCuts_) return false;
    // The copy is resolved, so the caller's name stays that of the shortcut. Ordinary pictures
    // have already been accepted by extension, without the link being looked at.
    std::string target = Name;
    return core::ResolveIfShortcut(target, core::kResolveReadOnly) &&
           ExtensionListed(supportedExtensions_, target);
}

// ---- Window ----------------------------------------------------------------------------------

void TCoolListView::DestroyWnd() {
    // The state is gathered before the count is set to 0, since the selection and the focus are
    // read from the control itself. CreateWnd uses it once and then clears Saved.
    windowState_.Saved = true;
    windowState_.FocusedIndex = ItemFocused();
    windowState_.Count = ItemCount();
    windowState_.Selected.assign(static_cast<std::size_t>(windowState_.Count), false);
    for (int i = NextSelected(-1); i >= 0; i = NextSelected(i))
        windowState_.Selected[static_cast<std::size_t>(i)] = true;
    windowState_.Order = items_.Order;
    windowState_.Marble = marble_;
    windowState_.MarbleTile = marbleTile_;
    SetItemCount(0);
    TListView::DestroyWnd();
}

void TCoolListView::CreateWnd() {
    TListView::CreateWnd();
    ApplyDropAcceptance(allowDropOnto_ || allowDragAround_);
    // Applies the explicit spacing again to the window just created; layout_ survived the
    // re-creation, so nothing is computed anew.
    if (!showCaptions_ && layout_.ExplicitSpacing)
        SetIconSpacing(layout_.IconSpacing.cx, layout_.IconSpacing.cy);
    if (windowState_.Saved) {
        FlagGuard keep(keepSelectedIndexes_);
        // The contents may have become shorter in the meantime: with 10 items saved and 8 present,
        // 8 are shown and the flags of the last two are ignored.
        SetItemCount(std::min(windowState_.Count, items_.Count()));
        ClearSelection();
        const int n = std::min(static_cast<int>(windowState_.Selected.size()), ItemCount());
        for (int i = 0; i < n; ++i)
            if (windowState_.Selected[static_cast<std::size_t>(i)]) SetItemSelected(i, true);
        // The saved order is taken back only when its length still matches; otherwise it could
        // name data indexes that no longer exist.
        if (windowState_.Order.size() == items_.Order.size()) items_.Order = windowState_.Order;
        windowState_.Selected.clear();
        windowState_.Order.clear();
        if (windowState_.FocusedIndex != -1 && windowState_.FocusedIndex < ItemCount())
            SetItemFocused(windowState_.FocusedIndex);
        if (SelCount() == 1) RevealItem(SelectedIndex(), {});
        windowState_.Saved = false;
        marble_ = windowState_.Marble;
        marbleTile_ = windowState_.MarbleTile;
    }
}

void TCoolListView::showEvent(QShowEvent* e) {
    TListView::showEvent(e);
    // Qt sends a show event each time the window appears, and the steps below are meant for the
    // first one only.
    if (firstShowDone_) return;
    firstShowDone_ = true;
    ApplyDropAcceptance(allowDropOnto_ || allowDragAround_);
    // The control's spacing can always be set and puts an item's box exactly on its cell, so
    // the probes of the first showing have nothing to measure here.
}

void TCoolListView::enterEvent(QEnterEvent* e) {
    TListView::enterEvent(e);
    mouseInside_ = true;
}

void TCoolListView::leaveEvent(QEvent* e) {
    TListView::leaveEvent(e);
    mouseInside_ = false;
    CancelHint();
}

}  // namespace browser
