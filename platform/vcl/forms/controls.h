// controls.h — TComponent, TControl, TWinControl, TCustomControl and TGraphicControl:
// the class library's component ownership, control geometry (bounds, Align, Anchors,
// constraints), look (font, colour, cursor, hint), focus, input events and message
// table, over QWidget. Every control is a QWidget; a standard control that wraps a
// Qt widget (an edit, a button) keeps that widget as a child filling it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "platform/vcl/base/classes.h"
#include "platform/vcl/base/components.h"
#include "platform/vcl/forms/align_layout.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/graphics/color.h"
#include "platform/vcl/graphics/font.h"
#include "platform/vcl/graphics/geometry.h"

class TControl;
class TWinControl;
class TForm;
class TPopupMenu;

// ---- Events ----
// Sender is the component that raises the event.
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
// MousePos in screen coordinates; Handled = true keeps the wheel from the Qt widget.
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
// Key is a virtual-key code; setting it to 0 swallows the key.
using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;
// Key is the typed character (Enter #13, Esc #27, Backspace #8); 0 swallows it.
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;

// ---- Cursors (the class library's numbers) ----
using TCursor = int;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crNone = -1;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crCross = -3;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crSizeNESW = -6;
inline constexpr TCursor crSizeNS = -7;
inline constexpr TCursor crSizeNWSE = -8;
inline constexpr TCursor crSizeWE = -9;
inline constexpr TCursor crUpArrow = -10;
inline constexpr TCursor crHourGlass = -11;
inline constexpr TCursor crDrag = -12;
inline constexpr TCursor crNoDrop = -13;
inline constexpr TCursor crHSplit = -14;
inline constexpr TCursor crVSplit = -15;
inline constexpr TCursor crMultiDrag = -16;
inline constexpr TCursor crSQLWait = -17;
inline constexpr TCursor crNo = -18;
inline constexpr TCursor crAppStart = -19;
inline constexpr TCursor crHelp = -20;
inline constexpr TCursor crHandPoint = -21;
inline constexpr TCursor crSizeAll = -22;
// The Qt cursor shape of a cursor number (crDefault gives the arrow).
Qt::CursorShape QtCursorShape(TCursor cursor);

enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// Creates a control owned by `owner`, placed in `parent` at the design bounds.
template <class T>
T* NewControl(TComponent* owner, TWinControl* parent, const std::string& name, int left, int top, int width,
              int height);

// ---------------------------------------------------------------------------
// A control sits in three lists at once, each with its own job:
//   1. Qt parent (QObject/QWidget parent): where the widget is shown and what clips it. It is
//      the parent control's ClientWidget() (a scroll box's scrolled area), set by SetParent;
//      Qt deletes the children of a widget it deletes, but a control never relies on that:
//      the component owner frees it first.
//   2. Component owner (TComponent::Owner, Components()): who frees it. Set once by the
//      constructor's AOwner (usually the form); the owner deletes what it owns when it goes,
//      and a control deleted earlier leaves its owner's list by itself.
//   3. Child list (the parent TWinControl's Controls()/ControlCount): the order of layout
//      (Align, Anchors) and of painting and hit-testing among siblings. SetParent moves a
//      control from one parent's list to the other; the parent may differ from the owner.
// Freeing goes by list 2 only; showing by list 1; laying out by list 3.
class TControl : public QWidget, public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    // Geometry, in the parent's client coordinates (a form: the screen).
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
    void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
    void SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
    void SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return Bounds(Left(), Top(), Width(), Height()); }
    void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
    virtual int ClientWidth() const;
    virtual int ClientHeight() const;
    virtual void SetClientWidth(int v);
    virtual void SetClientHeight(int v);
    void SetClientSize(int w, int h) { SetClientWidth(w), SetClientHeight(h); }
    TRect ClientRect() const { return Rect(0, 0, ClientWidth(), ClientHeight()); }
    TPoint ClientToScreen(TPoint p) const;
    TPoint ScreenToClient(TPoint p) const;

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* parent);
    // The form this control is on (itself for a form), or nullptr.
    TForm* ParentForm() const;

    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);
    TAnchors Anchors() const { return anchors_; }
    void SetAnchors(TAnchors anchors);
    const TSizeConstraints& Constraints() const { return constraints_; }
    void SetConstraints(const TSizeConstraints& c);

    // The control's own Visible flag (a control on a hidden parent keeps it).
    virtual bool Visible() const { return visible_; }
    virtual void SetVisible(bool v);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible, and so is every parent up to the form, and the form is shown.
    bool Showing() const { return isVisible(); }
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool v);

    virtual std::string Caption() const { return caption_; }
    virtual void SetCaption(const std::string& text);
    std::string Text() const { return Caption(); }
    void SetText(const std::string& text) { SetCaption(text); }

    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint);
    bool ShowHint() const;
    void SetShowHint(bool v);
    bool ParentShowHint() const { return parentShowHint_; }
    void SetParentShowHint(bool v);

    // The font; changing it (through its setters) clears ParentFont.
    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool v);
    // The colour; with ParentColor the parent's colour shows through.
    TColor Color() const;
    void SetColor(TColor color);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool v);
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);
    bool DoubleBuffered() const { return doubleBuffered_; }
    void SetDoubleBuffered(bool v) { doubleBuffered_ = v; }  // Qt always paints through a back buffer
    TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* menu) { popupMenu_ = menu; }

    void BringToFront();
    void SendToBack();
    void Invalidate();
    void Repaint();
    void Refresh() { Repaint(); }
    void Update();

    // Focus (TWinControl's in the class library; every control here has a window).
    bool Focused() const;
    virtual bool CanFocus() const;
    virtual void SetFocus();
    int TabOrder() const;
    void SetTabOrder(int order);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool v);

    // The canvas; drawing on it works inside OnPaint / Paint.
    TCanvas& Canvas() { return canvas_; }

    // Message table: handlers by message number; unhandled messages go to DefaultHandler.
    void SetMessageHandler(UINT msg, std::function<void(TMessage&)> handler);
    void ClearMessageHandler(UINT msg);
    virtual void Dispatch(TMessage& message);
    virtual void DefaultHandler(TMessage& message);
    LRESULT Perform(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

    // Raise the events as the user would.
    virtual void Click();
    virtual void DblClick();

    // The Qt widget that receives input (a child filling the control, or the control).
    QWidget* InnerWidget() const { return inner_ ? inner_ : const_cast<TControl*>(this); }

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TMouseWheelEvent OnMouseWheel;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TNotifyEvent OnResize;
    TNotifyEvent OnPaint;

protected:
    // Wraps a Qt widget: it fills the control, takes the focus for it and its input
    // reaches the control's events.
    void SetInnerWidget(QWidget* inner);
    // The widget the control's colour and font are applied to.
    QWidget* LookWidget() const { return InnerWidget(); }
    // Whether a mouse press and release make OnClick (wrapped buttons click by signal).
    virtual bool ClicksFromMouse() const { return true; }
    // Paints the control; the default fires OnPaint with Canvas attached. Called only for
    // controls that paint themselves (SetSelfPainted).
    virtual void Paint();
    void SetSelfPainted(bool v) { selfPainted_ = v; }
    // After the caption, font or colour changed.
    virtual void CaptionChanged() {}
    virtual void FontChanged();
    virtual void ColorChanged();
    // Key handling shared by the control and its wrapped widget; true = swallowed.
    virtual bool HandleKeyDown(QKeyEvent* e);
    virtual bool HandleKeyUp(QKeyEvent* e);
    // The size the control wants when it sizes itself (AutoSize); the default keeps it.
    virtual void AdjustSize() {}
    // The control's size as it is made (no events, no layout).
    void InitSize(int width, int height);
    // Geometry change without touching the anchor origin (the parent's layout uses it).
    void PlaceAt(const TRect& r);
    // After the size changed (also while hidden, where Qt delays its resize events):
    // the children are laid out again and OnResize fires.
    virtual void SizeChanged();
    // True while the control's form is still being built (before its first showing or
    // AfterConstruction): anchors wait until the design bounds are all set.
    bool InDesignState() const;
    // Whether Enter or Esc belong to this control rather than to the form's buttons.
    virtual bool WantsDialogKey(Word key) const {
        (void)key;
        return false;
    }

    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

    TCanvas canvas_;

private:
    friend class TWinControl;
    friend class TForm;
    void ApplyLook();
    void ApplyHint();
    void ApplyParentLook();
    void RecordAnchorOrigin();
    bool HandleMouse(QEvent* e, QWidget* source);
    bool RunMouseHandlers(QEvent* e, QWidget* source);
    // An event at `pos` reached a child widget first (Qt hands unaccepted ones on).
    bool FromChild(const QPoint& pos) const;
    bool HandleKeyPress(QKeyEvent* e);
    void NotifyParentRealign();
    void SetGeometryChecked(const QRect& r);

    TWinControl* parent_ = nullptr;
    QWidget* inner_ = nullptr;
    QWidget* viewport_ = nullptr;  // the scrolled area of a wrapped scroll area
    TAlign align_ = alNone;
    TAnchors anchors_ = kDefaultAnchors;
    TSizeConstraints constraints_;
    TAnchorOrigin origin_;
    bool originValid_ = false;
    bool visible_ = true;
    bool enabled_ = true;
    std::string caption_;
    std::string hint_;
    bool showHint_ = false;
    bool parentShowHint_ = true;
    TFont font_;
    bool parentFont_ = true;
    bool settingParentFont_ = false;
    TColor color_ = clBtnFace;
    bool parentColor_ = true;
    TCursor cursor_ = crDefault;
    bool doubleBuffered_ = false;
    TPopupMenu* popupMenu_ = nullptr;
    bool tabStop_ = false;
    bool selfPainted_ = false;
    bool clickPending_ = false;
    Qt::MouseButton lastPressButton_ = Qt::NoButton;
    qint64 lastPressTime_ = -1000000;
    QPoint lastPressPos_;
    bool secondPress_ = false;
    bool placing_ = false;
    QSize handledSize_{-1, -1};
    std::map<UINT, std::function<void(TMessage&)>> messageTable_;
};

// ---------------------------------------------------------------------------
// TWinControl: a control that holds other controls and lays them out.
class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int index) const { return controls_.at(static_cast<std::size_t>(index)); }
    // The widget the children sit in (a scroll box's scrolled area; else the control).
    virtual QWidget* ClientWidget() { return this; }
    // Where the client area's origin lies in ClientWidget (below a form's menu bar).
    virtual QPoint ClientOffset() const { return {}; }

    // Lays the children out again (Align and Anchors). DisableAlign / EnableAlign
    // bracket many changes; the layout runs once at the end.
    void Realign();
    void DisableAlign() { ++alignDisabled_; }
    void EnableAlign();
    // The rectangle the aligned children share (the client area; a panel's border
    // and bevels narrow it).
    virtual TRect AlignRect();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    friend class TControl;
    friend class TForm;
    void AddControl(TControl* c);
    void RemoveControl(TControl* c);
    void MoveToEnd(TControl* c, bool front);
    void RebuildTabChain();

    std::vector<TControl*> controls_;
    int alignDisabled_ = 0;
    bool aligning_ = false;
    bool alignPending_ = false;
};

// A windowed control that paints itself through Paint / OnPaint on its Canvas.
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* AOwner);
};

// A light control without children that paints itself (the class library draws it on
// its parent; here it is a widget like every other control).
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* AOwner);
};

// ---------------------------------------------------------------------------
template <class T>
T* NewControl(TComponent* owner, TWinControl* parent, const std::string& name, int left, int top, int width,
              int height) {
    T* c = new T(owner);  // owned by `owner`, freed with it
    if (!name.empty()) c->SetName(name);
    c->SetBounds(left, top, width, height);
    if (parent) c->SetParent(parent);
    return c;
}
