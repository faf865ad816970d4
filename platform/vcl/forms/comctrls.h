// comctrls.h — TListView: the class library's list view in its owner-data form (the control holds
// only an item count; every item's caption and check state come from OnData), over a Qt item
// view. It offers what a thumbnail list needs of it: icon arrangement in rows (iaTop) or columns
// (iaLeft), cell spacing that can be set, per-item selection and focus, item rectangles and hit
// tests, a nearest-item search, scrolling by pixels, custom drawing of the whole control and of
// each item, and re-creation of the window with the list's own save and restore steps.
//
// Only the icon view style is laid out as icons; the other styles show one item a line.
// Items are laid out on a grid of IconSpacing cells; an item's box is its cell, its icon the
// large-image list's size centred at the top of the cell, its label the rest below the icon.
// The grid starts at (0, 0) of the view: iaTop fills rows left to right (as many whole cells as
// the client width holds, at least one) and scrolls vertically; iaLeft fills columns top to
// bottom and scrolls horizontally. The only space that belongs to no item lies outside the
// grid: right of the last column or below the last row, and after the last item.
//
// Coordinates: client coordinates are those of the client area (the Qt view's viewport, which
// the control's mouse events also use); view coordinates are client coordinates plus
// ViewOrigin(), so an item's view position does not change while the view scrolls.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/forms/controls.h"
#include "platform/vcl/forms/imglist.h"

class QListView;

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
enum TIconArrangement { iaTop, iaLeft };
enum TDisplayCode { drBounds, drIcon, drLabel, drSelectBounds };
enum TItemChange { ctText, ctImage, ctState };
enum TSearchDirection { sdLeft, sdRight, sdAbove, sdBelow, sdAll };

enum TCustomDrawStateBit : std::uint16_t {
    cdsSelected = 1,
    cdsGrayed = 2,
    cdsDisabled = 4,
    cdsChecked = 8,
    cdsFocused = 16,
    cdsDefault = 32,
    cdsHot = 64,
};
using TCustomDrawState = std::uint16_t;

class TListView;

// One item as the owner-data list hands it out: the index and what OnData filled in. A
// TListItem is a short-lived value; it does not stay valid across changes of the list.
class TListItem {
public:
    TListItem(TListView* owner, int index) : owner_(owner), index_(index) {}
    TListView* Owner() const { return owner_; }
    int Index() const { return index_; }

    std::string Caption;
    bool Checked = false;
    int ImageIndex = -1;

    // Live state of the item in the control.
    bool Selected() const;
    void SetSelected(bool v);
    bool Focused() const;
    void SetFocused(bool v);
    TRect DisplayRect(TDisplayCode code) const;
    TPoint Position() const;  // top-left of the item's box in view coordinates
    void MakeVisible(bool partialOK);
    void Update();  // repaints the item

private:
    TListView* owner_;
    int index_;
};

using TLVOwnerDataEvent = std::function<void(TObject* Sender, TListItem& Item)>;
using TLVOwnerDataHintEvent = std::function<void(TObject* Sender, int StartIndex, int EndIndex)>;
using TLVCustomDrawEvent = std::function<void(TListView* Sender, const TRect& ARect, bool& DefaultDraw)>;
using TLVCustomDrawItemEvent =
    std::function<void(TListView* Sender, TListItem& Item, TCustomDrawState State, bool& DefaultDraw)>;
using TLVSelectItemEvent = std::function<void(TObject* Sender, TListItem* Item, bool Selected)>;
using TLVChangingEvent =
    std::function<void(TObject* Sender, TListItem* Item, TItemChange Change, bool& AllowChange)>;
using TLVEditingEvent = std::function<void(TObject* Sender, TListItem& Item, bool& AllowEdit)>;
using TLVEditedEvent = std::function<void(TObject* Sender, TListItem& Item, std::string& S)>;

class TListView : public TWinControl {
public:
    explicit TListView(TComponent* AOwner);
    ~TListView() override;

    // ---- Items (owner data) ----
    int ItemCount() const;
    // Sets the number of items; selection and focus beyond the new count are dropped.
    // Selection and focus changes made here fire no events.
    void SetItemCount(int count);
    // The item as OnData fills it (an index outside the list gives an item with index -1).
    TListItem Item(int index);
    void BeginUpdate();
    void EndUpdate();  // the last one repaints
    bool Updating() const;

    // ---- Look ----
    TViewStyle ViewStyle() const;
    void SetViewStyle(TViewStyle v);
    // The list is always owner data; the flag is kept for the forms that set it.
    bool OwnerData() const;
    void SetOwnerData(bool v);
    bool OwnerDraw() const;
    void SetOwnerDraw(bool v);
    bool ReadOnly() const;
    void SetReadOnly(bool v);
    bool MultiSelect() const;
    void SetMultiSelect(bool v);
    bool HideSelection() const;
    void SetHideSelection(bool v);
    bool CheckBoxes() const;
    void SetCheckBoxes(bool v);
    TIconArrangement Arrangement() const;
    void SetArrangement(TIconArrangement a);
    bool AutoArrange() const;
    void SetAutoArrange(bool v);
    bool WrapText() const;
    void SetWrapText(bool v);
    // The large-image list fixes the icon size of the cells (not owned; 32 x 32 without one).
    // The list reads its size when it is set and when the spacing is set or reset.
    TImageList* LargeImages() const;
    void SetLargeImages(TImageList* images);
    // Distance between neighbouring items' positions. The default follows the icon size and the
    // font: (icon width + 26, icon height + 16 + the font's line height).
    TSize IconSpacing() const;
    // A value below 1 takes the default for that direction.
    void SetIconSpacing(int cx, int cy);
    void ResetIconSpacing();
    // Whether SetIconSpacing changes the layout (always true here).
    bool IconSpacingSettable() const { return true; }

    // ---- Selection and focus ----
    // An index outside the list is ignored (or reads as not selected). Without MultiSelect,
    // selecting an item deselects the others and SelectAll does nothing.
    int SelCount() const;
    bool ItemSelected(int index) const;
    void SetItemSelected(int index, bool v);
    void ClearSelection();
    void SelectAll();
    // The first selected item, or -1 (the class library's Selected / ItemIndex).
    int SelectedIndex() const;
    // The next selected item after `after` (-1 from the start), or -1.
    int NextSelected(int after) const;
    int ItemFocused() const;  // -1 none
    // -1 takes the focus from every item. Focus and selection are apart: focusing selects nothing.
    void SetItemFocused(int index);

    // ---- Geometry (client coordinates unless named otherwise) ----
    // An index outside the list gives an empty rectangle (and position (0, 0)).
    TRect ItemRect(int index, TDisplayCode code) const;
    TPoint ItemPosition(int index) const;  // view coordinates
    // The item whose box holds the client point, or -1.
    int GetItemAt(int x, int y) const;
    // The item nearest to a client point in the direction (sdAll: any), or -1: the item whose box
    // is closest to the point (distance 0 inside it; on a tie the lower index), among the items
    // whose box lies wholly on that side of the point (sdLeft: the box ends at or left of X,
    // sdRight: it starts right of X; sdAbove / sdBelow the same for Y).
    int GetNearestItem(TPoint point, TSearchDirection direction) const;
    // The first item whose box is at least partly inside the client area, or -1.
    int TopItem() const;
    // The number of items a full client area shows (rows x columns), at least 1.
    int VisibleRowCount() const;
    // Scrolls the view by pixels (positive: content moves left / up).
    void Scroll(int dx, int dy);
    // The view origin: the scrolled-away part in pixels.
    TPoint ViewOrigin() const;
    // Scrolls as little as needed to show the whole box (its top-left when it is larger than
    // the client area); with partialOK an item already partly shown stays where it is.
    void MakeVisible(int index, bool partialOK);
    void UpdateItems(int first, int last);  // repaints those items
    // Whether the item's box lies inside the client area, entirely or partly.
    bool IsItemVisible(int index, bool partialOK) const;

    // ---- Window re-creation ----
    // Destroys and re-creates the control's window: DestroyWnd, then CreateWnd. The item count
    // is what the list's own steps make of it (the class library drops the items with the window).
    void RecreateWnd();
    // True while CreateWnd runs (a derived list's own steps included).
    bool Creating() const { return creating_; }

    // ---- Events ----
    // Owner data: fills in an item's caption, check state and image whenever the control needs
    // them (painting, Item, events that name an item); nothing is kept between calls.
    TLVOwnerDataEvent OnData;
    // Before the items of a paint are drawn: the lowest and highest index among them.
    TLVOwnerDataHintEvent OnDataHint;
    // Before the items are painted, on Canvas (clipped to the area being painted), with the
    // client rectangle; DefaultDraw false skips the items.
    TLVCustomDrawEvent OnCustomDraw;
    // Per item, before the control's own drawing of it (icon from LargeImages, caption, check
    // box, selection and focus of the caption); DefaultDraw false skips that drawing.
    TLVCustomDrawItemEvent OnCustomDrawItem;
    // A selection state changed, by the user or the program: deselections first, then
    // selections. Item is null when several items changed at once (a range, SelectAll,
    // ClearSelection of more than one item).
    TLVSelectItemEvent OnSelectItem;
    // Before a change of selection or focus (ctState); AllowChange false cancels it. Asked once
    // for the items that lose the selection and once for those that gain it: Item is the one
    // item, or null when there are several. For focus, Item is the item that gains it (or, when
    // none does, the one that loses it).
    TLVChangingEvent OnChanging;
    // Label editing (only without ReadOnly: F2, or a click on the focused selected item).
    // The owner keeps the text: OnEdited receives it in S.
    TLVEditingEvent OnEditing;
    TLVEditedEvent OnEdited;

    QListView* QtView() const { return view_; }

    // The client area is the part the scroll bars leave.
    int ClientWidth() const override;
    int ClientHeight() const override;

protected:
    // The class library's window steps; derived lists save and restore their state here. The
    // base DestroyWnd drops the items (count 0); the base CreateWnd does nothing.
    virtual void CreateWnd();
    virtual void DestroyWnd();

    void FontChanged() override;
    void SizeChanged() override;

private:
    class Model;
    class Delegate;
    class View;
    class SelectionModel;
    struct Grid;
    friend class Model;
    friend class Delegate;
    friend class View;
    friend class SelectionModel;
    friend class TListItem;

    View* QView() const;
    // The grid for the current count, spacing, style and size.
    Grid Layout() const;
    TSize IconSize() const;
    int LineHeight() const;
    TRect ItemRectIn(const Grid& g, int index, TDisplayCode code) const;  // view coordinates
    void FillItem(TListItem& item);
    // Lays the items out again and repaints.
    void Relayout();
    // OnChanging for `count` items changing state (`index` when there is one); true = go on.
    bool AllowChange(int index, long long count);
    void NotifySelected(int index, long long count, bool selected);

    QListView* view_ = nullptr;  // owned by the control (a Qt child)
    std::unique_ptr<Model> model_;
    std::unique_ptr<SelectionModel> selection_;  // goes before the model it watches
    bool creating_ = false;
    TViewStyle viewStyle_ = vsIcon;
    bool ownerData_ = true;
    bool ownerDraw_ = false;
    bool readOnly_ = false;
    bool multiSelect_ = false;
    bool hideSelection_ = true;
    bool checkBoxes_ = false;
    TIconArrangement arrangement_ = iaTop;
    bool autoArrange_ = true;
    bool wrapText_ = true;
    TImageList* largeImages_ = nullptr;
    TSize spacing_{-1, -1};  // -1: the default
    int updating_ = 0;
    bool quiet_ = false;  // no selection events (count changes, teardown)
};
