// form_hint.h — TFFormHint, the window of one novice hint box: a borderless, stay-on-top form
// that shows the hint text on a yellow gradient (or, for a rich body, formatted text in the
// caller's colours), with a painted close box, help box and optional don't-show-again check
// box at its right edge and an optional action button below them. The body drags the box.
// It grows from nothing to its full size when it opens and shrinks when it closes.
#pragma once

#include <functional>
#include <string>

#include "controls/hints/novice_hint_layout.h"
#include "core/ui/snap_form.h"
#include "platform/vcl/forms/buttons.h"

class QTextEdit;

namespace controls {

class TFFormHint;

// Told when a hint window has closed (before it is freed); the main window sets it.
extern std::function<void(TFFormHint* Window)> OnNoviceHintClosed;

// The window's own messages: the opening animation, the placement of a modal box, the action.
inline constexpr UINT WM_HINT_OPEN = WM_USER + 1;
inline constexpr UINT WM_HINT_MODALSHOWN = WM_USER + 3;
inline constexpr UINT WM_HINT_ACTION = WM_USER + 4;

class TFFormHint : public core::TSnapForm {
public:
    explicit TFFormHint(TComponent* AOwner);
    ~TFFormHint() override;

    // Clears the per-show state and sets the owner control (focus goes back there).
    void ResetState(TControl* owner);
    // Stores the text and fills the rich body, one line per CR-separated piece.
    void SetHintText(const std::string& text);
    void SetColors(TColor background, TColor text);
    // The box rectangle at (0, 0) for a text area `width` wide.
    TRect MeasureBox(bool checkVisible, bool actionVisible, const std::string& text, int width);
    // Keeps the placement rectangle on a single monitor, puts the window there as a 20 x 20
    // square and posts the opening animation.
    void PlaceOnScreen();
    // Runs the opening animation now when it is still queued (nullptr is ignored).
    static void FinishOpening(TFFormHint* window);
    static void PostClose(TFFormHint* window);
    // For callers that changed the window's form style: the action button and the target size
    // back, in use, painting on.
    static void RestoreLayout(TFFormHint* window);
    // Marks the window in use, enables painting and repaints it (the last step of a show).
    void ShowPlaced();

    // The user's actions on the three boxes and the action button (the mouse comes here).
    void PressClose();
    void PressHelp();
    void ToggleCheck();
    void PressAction();

    // The current box geometry (client coordinates).
    THintBoxes Boxes() const;
    const std::string& HintText() const { return text_; }
    TColor BoxBackground() const;
    QTextEdit* RichEdit() const { return richEdit_; }
    TSpeedButton* ActionButton() const { return actionButton_; }
    TControl* OwnerControl() const { return ownerControl_; }

    // Milliseconds each of the ten animation steps waits (the animations block for ten of
    // them); tests set 0.
    static int AnimationStepMs;

    // State the hint manager sets and reads.
    int Kind = 0;
    bool Rich = false;
    bool CheckVisible = false;
    bool ActionVisible = false;
    bool Checked = false;
    bool InUse = false;
    bool ClosedByX = false;
    // Closing has begun: the window is on its way out and is never handed to another show.
    bool Closing = false;
    bool PaintingEnabled = false;
    // A click on the box's text (not on its buttons, not a drag) closes the box and reaches the
    // control beneath it, which gets the focus as from a click of its own: for a box that comes up
    // over a row of entry fields.
    bool PassesClicks = false;
    int HintNumber = 0;
    TRect Placement;  // screen, as the show routine computed it
    TRect Target;     // screen, after the screen check
    TRect WorkArea;   // for ownerless rich boxes
    TColor BackColor = clBlack;
    TColor TextColor = clWhite;
    std::function<void(int HintNumber, TFFormHint* Window)> OnHelp;
    std::function<void(int HintNumber, bool Value)> DontShowProc;
    std::function<void(TFFormHint* Window)> ModalShownProc;
    std::function<void(TFFormHint* Window)> DestroyNotification;
    TNotifyEvent OnAction;

protected:
    void Paint() override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void PassClickBeneath(const QPoint& global, Qt::KeyboardModifiers modifiers);
    void leaveEvent(QEvent* e) override;
    // Every key the box is given, focused or not, goes to its owner.
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    bool HandleKeyDown(QKeyEvent* e) override;
    bool HandleKeyUp(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void AnimateOpening();
    void AnimateClosing();
    void ApplyMarkup();
    void ReturnFocus();
    // A key that reached the box goes on to the owner's focused control.
    void ForwardKey(QKeyEvent* e);
    void ShowBoxTip(const TRect& box, const std::string& text);
    void FormClose(TCloseAction& action);

    std::string text_;
    QTextEdit* richEdit_ = nullptr;
    TSpeedButton* actionButton_ = nullptr;
    TControl* ownerControl_ = nullptr;
    bool closePressed_ = false;
    bool helpPressed_ = false;
    bool paintedOnce_ = false;
    QPoint dragOrigin_{-1, -1};
    bool dragging_ = false;
    int tipBox_ = -1;
};

}  // namespace controls
