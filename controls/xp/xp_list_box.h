// xp_list_box.h — the XP list boxes: TxpCustomListBox (a list window whose items the control
// paints itself through draw requests), its Items view TxpListBoxStrings, the check-list box
// TxpCheckListBox with its check column, flat look, in-place hint for clipped texts and the
// check-click mode, Tjunk (the same, publishing ItemIndex, SelCount and TopIndex) and
// TxpCheckListBoxTrans, which shows its parent behind the items. No window places one; they
// complete the control set. The list window is a Qt list view that this control creates and
// re-creates (RecreateWnd), keeping its contents across. The click rules are check_list_rules.h's.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/xp/check_list_rules.h"
#include "controls/xp/transparent_control.h"
#include "platform/vcl/forms/stdctrls.h"

class QLabel;
class QListWidget;
class QPainter;
class QTimer;

namespace controls {

class TxpCustomListBox;
class XpListWindow;

using TMeasureItemEvent = std::function<void(TWinControl* Control, int Index, int& Height)>;
using TNotifyEventIndex = std::function<void(TObject* Sender, int Index)>;

// Items: a view onto the list window's items. Tags are the items' data words.
class TxpListBoxStrings : public TStrings {
public:
    explicit TxpListBoxStrings(TxpCustomListBox& box) : box_(box) {}
    int Count() const override;
    std::string Get(int index) const override;
    void Put(int index, const std::string& s) override;
    std::intptr_t Tags(int index) const override;
    void PutTag(int index, std::intptr_t tag) override;
    int Add(const std::string& s) override;
    void Insert(int index, const std::string& s) override;
    void Delete(int index) override;
    void Clear() override;
    int IndexOf(std::string_view s) const override;
    void Move(int from, int to) override;
    void BeginUpdate();
    void EndUpdate();

private:
    TxpCustomListBox& box_;
    int updates_ = 0;
};

class TxpCustomListBox : public TTransControl {
public:
    explicit TxpCustomListBox(TComponent* AOwner);
    ~TxpCustomListBox() override;

    virtual TStrings& Items() { return *items_; }
    TxpListBoxStrings& ListItems() { return *items_; }

    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle s);
    int Columns() const { return columns_; }
    void SetColumns(int columns);
    int ItemHeight() const;
    void SetItemHeight(int height);
    TListBoxStyle Style() const { return style_; }
    void SetStyle(TListBoxStyle style);
    bool IntegralHeight() const { return integralHeight_; }
    void SetIntegralHeight(bool v);
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool v);
    bool ExtendedSelect() const { return extendedSelect_; }
    void SetExtendedSelect(bool v);
    bool Sorted() const { return sorted_; }
    void SetSorted(bool v);
    int TabWidth() const { return tabWidth_; }
    void SetTabWidth(int width);
    // Right-to-left reading (BiDiMode): the check column and the text margin at the right.
    bool RightToLeft() const { return rightToLeft_; }
    void SetRightToLeft(bool v);

    int ItemIndex() const;
    void SetItemIndex(int index);
    int TopIndex() const;
    void SetTopIndex(int index);
    int SelCount() const;
    // The item whose rectangle holds the client point; outside the client area -1; below the
    // last item -1 when existing, else the index after the last one scanned.
    int ItemAtPoint(TPoint point, bool existing) const;
    // The list window's rectangle of an item (client coordinates); for index = count the last
    // item's rectangle moved down by its height; beyond that an empty rectangle.
    TRect ItemBounds(int index) const;
    // EListError "List index out of bounds (%d)" for an item that does not exist.
    bool IsItemSelected(int index) const;

    // Destroys the list window and makes it anew, as a change of a window style does; the items,
    // their data words, TopIndex and ItemIndex come back.
    void RecreateWnd();
    // How many list windows were made, and the column width given to the current one.
    int WindowsMade() const { return windowsMade_; }
    int AppliedColumnWidth() const { return appliedColumnWidth_; }
    QListWidget* ListWindow() const;

    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;

    // Paints one item (the draw request's canvas holds the font and brush).
    virtual void DrawItem(int index, TRect rect, TOwnerDrawState state);
    virtual void MeasureItem(int index, int& height);
    virtual std::intptr_t ReadItemData(int index) const;
    virtual void WriteItemData(int index, std::intptr_t data);
    virtual void ClearAllItems();
    virtual void RemoveItem(int index);

    // The draw request of the list window for one item (or -1: no item) in rect.
    virtual void DrawRequest(int itemID, TRect rect, TOwnerDrawState state);
    // The list window's notifications, in the order it sends them.
    virtual void ListMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void ListSelChange();
    virtual void ListDblClick();
    virtual void ListKeyPress(char& key);
    virtual void ListMouseMove(TShiftState shift, int x, int y);

protected:
    // The list window's presses reach the published events through the click rules.
    bool ClicksFromMouse() const override { return false; }
    void resizeEvent(QResizeEvent* e) override;
    // Called after a new list window exists / before it goes.
    virtual void WindowCreated();
    virtual void WindowDestroying();
    void CheckIndex(int index) const;
    void ApplyColumnWidth();
    void FontChanged() override;
    friend class TxpListBoxStrings;
    friend class XpListWindow;

    // The contents kept while there is no list window.
    struct Saved {
        std::vector<std::string> texts;
        std::vector<std::intptr_t> data;
        int topIndex = 0;
        int itemIndex = -1;
    };

private:
    void CreateListWindow();
    void DestroyListWindow();

    std::unique_ptr<TxpListBoxStrings> items_;
    XpListWindow* list_ = nullptr;
    TBorderStyle borderStyle_ = bsSingle;
    int columns_ = 0;
    int itemHeight_ = 16;
    TListBoxStyle style_ = lbStandard;
    bool integralHeight_ = false;
    bool multiSelect_ = false;
    bool extendedSelect_ = true;
    bool sorted_ = false;
    int tabWidth_ = 0;
    bool rightToLeft_ = false;
    int windowsMade_ = 0;
    int appliedColumnWidth_ = 0;
    std::unique_ptr<Saved> saved_;

protected:
    // The painter of the draw request being handled (nullptr outside one).
    QPainter* DrawPainter() const { return drawPainter_; }

private:
    QPainter* drawPainter_ = nullptr;
    friend class XpItemDelegate;
};

// The in-place hint window of the check-list boxes: a tool-tip coloured label over `parent`.
QLabel* MakeItemHintWindow(QWidget* parent);

class TxpCheckListBox : public TxpCustomListBox {
public:
    explicit TxpCheckListBox(TComponent* AOwner);
    ~TxpCheckListBox() override;

    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool v) { allowGrayed_ = v; }
    bool Flat() const { return flat_; }
    void SetFlat(bool v);
    bool HintText() const { return hintText_; }
    void SetHintText(bool v) { hintText_ = v; }
    bool CheckedNotSelected() const { return checkedNotSelected_; }
    void SetCheckedNotSelected(bool v) { checkedNotSelected_ = v; }

    TCheckBoxState CheckStateOf(int index) const;
    void SetCheckState(int index, TCheckBoxState state);
    bool IsItemChecked(int index) const { return CheckStateOf(index) == cbChecked; }
    void ToggleItemCheck(int index);
    virtual void ClickCheck(int index);
    // ItemIndex := index, which also becomes the selection the check-click mode goes back to.
    void ItemSelectedFocus(int index);
    bool HintShowing() const;
    QLabel* HintWindow() const { return hintWindow_; }
    // The check column of item index at client x.
    bool InItemCheckColumn(int x, int index) const;

    TNotifyEventIndex OnClickCheck;
    TNotifyEventIndex OnDateSize;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseExit;
    // The published OnClick and OnDblClick, fired by the click rules.
    TNotifyEvent OnItemClick;
    TNotifyEvent OnItemDblClick;

    std::intptr_t ReadItemData(int index) const override;
    void WriteItemData(int index, std::intptr_t data) override;
    void DrawItem(int index, TRect rect, TOwnerDrawState state) override;
    void DrawRequest(int itemID, TRect rect, TOwnerDrawState state) override;
    void ListMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void ListSelChange() override;
    void ListDblClick() override;
    void ListKeyPress(char& key) override;
    void ListMouseMove(TShiftState shift, int x, int y) override;
    void HideItemHint();

protected:
    void WindowCreated() override;
    void WindowDestroying() override;
    void MouseEntered() override;
    void MouseLeft() override;
    void PaintCheckBox(TCanvas& canvas, const TRect& r, TCheckBoxState state);
    void RefreshStandardItemHeight();
    void FontChanged() override;

private:
    bool allowGrayed_ = false;
    bool flat_ = true;
    bool hintText_ = false;
    bool checkedNotSelected_ = false;
    TPoint lastMouse_{-1, -1};
    int pressX_ = -1;
    CheckClickMemory click_;
    std::vector<TCheckBoxState> savedStates_;
    bool hasSavedStates_ = false;
    QLabel* hintWindow_ = nullptr;
    QTimer* hintTimer_ = nullptr;
};

// The check-list box with ItemIndex, SelCount and TopIndex published; no code of its own.
class Tjunk : public TxpCheckListBox {
public:
    explicit Tjunk(TComponent* AOwner) : TxpCheckListBox(AOwner) {}
};

// The check-list box that shows its parent behind its items.
class TxpCheckListBoxTrans : public Tjunk {
public:
    explicit TxpCheckListBoxTrans(TComponent* AOwner);
};

}  // namespace controls
