// stdctrls.h — the standard controls: TLabel, TButton, TEdit, TMemo, TCheckBox,
// TRadioButton, TComboBox and TListBox, each over the matching Qt widget (TLabel draws
// itself with the canvas's DrawText so that it wraps exactly as measurements do).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/base/classes.h"
#include "platform/vcl/forms/controls.h"

class QPushButton;
class QLineEdit;
class QPlainTextEdit;
class QCheckBox;
class QRadioButton;
class QComboBox;
class QListWidget;

// ---------------------------------------------------------------------------
class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* AOwner);

    void SetCaption(const std::string& text) override;
    // AutoSize (default on): the label takes the size of its text (with WordWrap it
    // keeps its width and grows or shrinks in height).
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);
    // Transparent: the parent shows through instead of the label's colour.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout l);
    // "&x" underlines x and Alt+x focuses FocusControl; off shows "&" as it is.
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool v);
    TWinControl* FocusControl() const { return focusControl_; }
    void SetFocusControl(TWinControl* control);

    // The DrawText flags the label paints and measures with.
    unsigned DrawTextFlags() const;
    // The size the text needs at the label's width (the width is free without WordWrap).
    TSize TextSize() const;

protected:
    void Paint() override;
    void CaptionChanged() override;
    void FontChanged() override;
    void ColorChanged() override;
    void AdjustSize() override;
    // A word-wrapped label that sizes itself takes the height its new width needs.
    void SizeChanged() override;

private:
    void UpdateShortcut();
    bool autoSize_ = true;
    bool wordWrap_ = false;
    bool transparent_ = false;
    TAlignment alignment_ = taLeftJustify;
    TTextLayout layout_ = tlTop;
    bool showAccelChar_ = true;
    TWinControl* focusControl_ = nullptr;
    QObject* shortcut_ = nullptr;
    bool adjusting_ = false;
};

// ---------------------------------------------------------------------------
class TButton : public TWinControl {
public:
    explicit TButton(TComponent* AOwner);

    // Enter presses the Default button of the form (unless another button has the
    // focus), Esc its Cancel button.
    bool Default() const { return default_; }
    void SetDefault(bool v);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool v) { cancel_ = v; }
    // Pressing the button sets this as its form's ModalResult (which ends a modal form).
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int r) { modalResult_ = r; }
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v) { wordWrap_ = v; }

    void Click() override;
    QPushButton* QtButton() const { return button_; }

protected:
    void CaptionChanged() override;
    bool ClicksFromMouse() const override { return false; }
    QPushButton* button_;

private:
    bool default_ = false;
    bool cancel_ = false;
    int modalResult_ = 0;
    bool wordWrap_ = false;
};

// ---------------------------------------------------------------------------
using TEditCharCase = int;
inline constexpr TEditCharCase ecNormal = 0, ecUpperCase = 1, ecLowerCase = 2;

class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent* AOwner);

    std::string Caption() const override;
    void SetCaption(const std::string& text) override;
    // 0 = no limit (in characters).
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int v);
    bool ReadOnly() const;
    void SetReadOnly(bool v);
    char PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(char c);
    // Selection, in characters from the start.
    int SelStart() const;
    void SetSelStart(int v);
    int SelLength() const;
    void SetSelLength(int v);
    std::string SelText() const;
    void SetSelText(const std::string& text);
    void SelectAll();
    void Clear() { SetText(""); }
    bool Modified() const { return modified_; }
    void SetModified(bool v) { modified_ = v; }
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle s);

    // Fired whenever the text changes, by the user or by the program.
    TNotifyEvent OnChange;

    QLineEdit* QtEdit() const { return edit_; }

protected:
    bool ClicksFromMouse() const override { return true; }

private:
    QLineEdit* edit_;
    int maxLength_ = 0;
    char passwordChar_ = 0;
    bool modified_ = false;
    TBorderStyle borderStyle_ = bsSingle;
};

// ---------------------------------------------------------------------------
class TMemo : public TWinControl {
public:
    explicit TMemo(TComponent* AOwner);
    ~TMemo() override;

    // The lines as a live list: changing it changes the memo.
    TStrings& Lines();
    // The whole text, lines joined with CR LF.
    std::string Caption() const override;
    void SetCaption(const std::string& text) override;
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle s);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);
    bool ReadOnly() const;
    void SetReadOnly(bool v);
    bool WantReturns() const { return wantReturns_; }
    void SetWantReturns(bool v) { wantReturns_ = v; }
    bool WantTabs() const { return wantTabs_; }
    void SetWantTabs(bool v);
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int v) { maxLength_ = v; }
    int SelStart() const;
    void SetSelStart(int v);
    int SelLength() const;
    void SetSelLength(int v);
    void SelectAll();
    void Clear() { SetText(""); }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);

    TNotifyEvent OnChange;
    QPlainTextEdit* QtEdit() const { return edit_; }

protected:
    bool WantsDialogKey(Word key) const override { return key == VK_RETURN && wantReturns_; }

private:
    class MemoLines;
    QPlainTextEdit* edit_;
    std::unique_ptr<MemoLines> lines_;
    TScrollStyle scrollBars_ = ssNone;
    bool wordWrap_ = true;
    bool wantReturns_ = true;
    bool wantTabs_ = false;
    int maxLength_ = 0;
    TAlignment alignment_ = taLeftJustify;
};

// ---------------------------------------------------------------------------
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox : public TWinControl {
public:
    explicit TCheckBox(TComponent* AOwner);

    // Every change of state, by the user or by the program, fires OnClick once.
    bool Checked() const { return state_ == cbChecked; }
    void SetChecked(bool v) { SetState(v ? cbChecked : cbUnchecked); }
    TCheckBoxState State() const { return state_; }
    void SetState(TCheckBoxState s);
    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool v);
    // taRightJustify (default): the text right of the box; taLeftJustify: left of it.
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v) { wordWrap_ = v; }

    QCheckBox* QtCheckBox() const { return box_; }

protected:
    void CaptionChanged() override;
    bool ClicksFromMouse() const override { return false; }

private:
    QCheckBox* box_;
    TCheckBoxState state_ = cbUnchecked;
    bool allowGrayed_ = false;
    bool settingState_ = false;
    TAlignment alignment_ = taRightJustify;
    bool wordWrap_ = false;
};

// ---------------------------------------------------------------------------
class TRadioButton : public TWinControl {
public:
    explicit TRadioButton(TComponent* AOwner);

    // Checking one unchecks the other radio buttons of the same parent; becoming
    // checked (by the user or the program) fires OnClick.
    bool Checked() const { return checked_; }
    void SetChecked(bool v);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);

    QRadioButton* QtRadioButton() const { return radio_; }

protected:
    void CaptionChanged() override;
    bool ClicksFromMouse() const override { return false; }

private:
    QRadioButton* radio_;
    bool checked_ = false;
    TAlignment alignment_ = taRightJustify;
};

// ---------------------------------------------------------------------------
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class TComboBox : public TWinControl {
public:
    explicit TComboBox(TComponent* AOwner);
    ~TComboBox() override;

    TStrings& Items();
    // -1 = none.
    int ItemIndex() const;
    void SetItemIndex(int index);
    TComboBoxStyle Style() const { return style_; }
    void SetStyle(TComboBoxStyle s);
    // The edit text (csDropDown), or the selected item's text.
    std::string Caption() const override;
    void SetCaption(const std::string& text) override;
    int DropDownCount() const;
    void SetDropDownCount(int n);
    bool Sorted() const { return sorted_; }
    void SetSorted(bool v);
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int v);
    bool DroppedDown() const;
    void SetDroppedDown(bool v);
    void Clear();

    // OnChange: the user changed the text or picked an item (not the program).
    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;

    QComboBox* QtCombo() const { return combo_; }

protected:
    bool WantsDialogKey(Word key) const override;

private:
    class ComboItems;
    friend class ComboItems;
    void SortItems();
    QComboBox* combo_;
    std::unique_ptr<ComboItems> items_;
    TComboBoxStyle style_ = csDropDown;
    bool sorted_ = false;
    int maxLength_ = 0;
};

// ---------------------------------------------------------------------------
enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual, lbVirtualOwnerDraw };
enum TOwnerDrawStateBit : std::uint16_t {
    odSelected = 1,
    odGrayed = 2,
    odDisabled = 4,
    odChecked = 8,
    odFocused = 16,
    odDefault = 32
};
using TOwnerDrawState = std::uint16_t;
class TListBox;
using TDrawItemEvent =
    std::function<void(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State)>;

class TListBox : public TWinControl {
public:
    explicit TListBox(TComponent* AOwner);
    ~TListBox() override;

    TStrings& Items();
    int ItemIndex() const;
    void SetItemIndex(int index);
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool v);
    // With MultiSelect, Shift and Ctrl extend the selection (the class library's
    // ExtendedSelect, on by default).
    bool ExtendedSelect() const { return extendedSelect_; }
    void SetExtendedSelect(bool v);
    bool Selected(int index) const;
    void SetSelected(int index, bool v);
    int SelCount() const;
    void ClearSelection();
    void SelectAll();
    bool Sorted() const { return sorted_; }
    void SetSorted(bool v);
    int TopIndex() const;
    void SetTopIndex(int index);
    // Height of each item with lbOwnerDrawFixed (the font's line height otherwise).
    int ItemHeight() const;
    void SetItemHeight(int h);
    TListBoxStyle Style() const { return style_; }
    void SetStyle(TListBoxStyle s);
    // The item at a client point (-1 when none, unless `existing` is false: then the
    // index past the last item).
    int ItemAtPos(TPoint p, bool existing) const;
    TRect ItemRect(int index) const;
    int Count() const;
    void Clear();

    // OnClick: the user changed the selection (not the program). OnDrawItem paints one
    // item of an owner-drawn list on Canvas, within Rect.
    TDrawItemEvent OnDrawItem;

    QListWidget* QtList() const { return list_; }

protected:
    bool ClicksFromMouse() const override { return false; }

private:
    class ListItems;
    class Delegate;
    friend class ListItems;
    friend class Delegate;
    void SortItems();
    QListWidget* list_;
    std::unique_ptr<ListItems> items_;
    bool multiSelect_ = false;
    bool extendedSelect_ = true;
    bool sorted_ = false;
    int itemHeight_ = 13;
    TListBoxStyle style_ = lbStandard;
    bool programmatic_ = false;
};
