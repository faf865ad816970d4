// list_input.cpp — the thumbnail list's mouse, keys and dragging: hit tests with a tolerance,
// clicks that select, toggle a check mark or are ignored, the arrows of a one-row strip, the
// glide of a clicked item to the middle, dragging the selected files out as URLs, and
// reordering items by dragging them around inside the list.
#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QListView>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QUrl>

#include "browser/list/cool_list_view.h"
#include "browser/list/list_cursors.h"
#include "core/base/windows_version.h"
#include "core/ui/tool_window_guard.h"
#include "core/ui/window_helpers.h"

namespace browser {

namespace {

// Turns mouse and key events of the thumbnail list into selection, check marks, scrolling and
// drags. InstallInputHandlers connects the base control's events, two posted messages and two
// timers to the methods below, which share their state through input_. A move records position and
// buttons and posts a message; StartDragOut answers it once the pointer has gone far enough. The
// release decides what was clicked, drops items dragged around, and ends with EndDragState. A
// click can also start a glide, which AnimationTick carries on step by step.
constexpr int kGlideMs = 40;
constexpr int kDragAroundMs = 25;
// Marks a stored point as unset: no drag begun, or no last position inside the list.
const TPoint kNoPoint{-1, -1};

// The files of a drag-out, handed out when the drop asks for them: the list's clvOnDropped runs
// then (and may still change the files), as the drop source's drop event did.
class TclvDragMimeData : public QMimeData {
public:
    explicit TclvDragMimeData(std::function<QList<QUrl>()> files) : files_(std::move(files)) {}
    QStringList formats() const override { return {QStringLiteral("text/uri-list")}; }
    bool hasFormat(const QString& mime) const override { return mime == QStringLiteral("text/uri-list"); }

protected:
    QVariant retrieveData(const QString& mime, QMetaType type) const override {
        if (mime != QStringLiteral("text/uri-list")) return {};
        if (!fetched_) {
            // Set before the callback runs, so a request that arrives while it is running gets the
            // still empty list and does not call it a second time. Later requests are answered
            // from the cached URLs.
            fetched_ = true;
            urls_ = files_();
        }
        // As bytes or text, the URLs are written encoded, one to a line ending in CR LF, as
        // text/uri-list requires; other requests get a list of URL values.
        if (type.id() == QMetaType::QByteArray || type.id() == QMetaType::QString) {
            QByteArray text;
            for (const QUrl& u : urls_) text += u.toEncoded() + "\r\n";
            return text;
        }
        QList<QVariant> list;
        for (const QUrl& u : urls_) list.append(u);
        return list;
    }

private:
    std::function<QList<QUrl>()> files_;
    mutable bool fetched_ = false;
    mutable QList<QUrl> urls_;
};

// Mouse moves over the scroll bars run the hint logic as if the mouse left every item.
class TclvScrollBarWatcher : public QObject {
public:
    explicit TclvScrollBarWatcher(TCoolListView* list) : QObject(list), list_(list) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::MouseMove) {
            // The event's own position is relative to the scroll bar, so it goes through the
            // screen to reach list coordinates.
            const QPoint p = list_->mapFromGlobal(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
            list_->HintAt(p.x(), p.y(), -1);
        }
        return QObject::eventFilter(watched, e);
    }

private:
    TCoolListView* list_;
};

Qt::DropActions ActionsOf(TDragTypes types) {
    Qt::DropActions a;
    if (types & dtCopy) a |= Qt::CopyAction;
    if (types & dtMove) a |= Qt::MoveAction;
    if (types & dtLink) a |= Qt::LinkAction;
    // A drag needs at least one action; with no type set it is offered as a copy.
    return a ? a : Qt::CopyAction;
}

TDragType DragTypeOf(Qt::DropAction action) {
    switch (action) {
        case Qt::MoveAction:
            return dtMove;
        case Qt::LinkAction:
            return dtLink;
        default:
            return dtCopy;
    }
}

}  // namespace

// The names qualified with a base class are that class's events; the plain names called inside are
// the list's own events for its user. Dropping the qualification would make a handler replace the
// wrong one or call itself.
void TCoolListView::InstallInputHandlers() {
    TControl::OnKeyDown = [this](TObject* s, Word& key, TShiftState shift) {
        if (input_.RemappingKey) return;  // the control's own move for an exchanged arrow
        // The user's handler goes first and gets the key by reference, so a key it changes or
        // clears reaches HandleKeyDown in that form.
        if (OnKeyDown) OnKeyDown(s, key, shift);
        HandleKeyDown(key, shift);
    };
    TControl::OnKeyUp = [this](TObject* s, Word& key, TShiftState shift) {
        if (OnKeyUp) OnKeyUp(s, key, shift);
    };
    TControl::OnKeyPress = [this](TObject* s, char& key) {
        if (OnKeyPress) OnKeyPress(s, key);
        HandleKeyPress(key);
    };
    TControl::OnMouseDown = [this](TObject*, TMouseButton b, TShiftState shift, int x, int y) {
        HandleMouseDown(b, shift, x, y);
    };
    TControl::OnMouseMove = [this](TObject*, TShiftState shift, int x, int y) {
        HandleMouseMove(shift, x, y);
    };
    TControl::OnMouseUp = [this](TObject*, TMouseButton b, TShiftState shift, int x, int y) {
        HandleMouseUp(b, shift, x, y);
    };
    TControl::OnClick = [this](TObject* s) {
        if (OnClick) OnClick(s);
    };
    // A double click on a check box is not passed on, so quick ticking does not also act as
    // opening the item.
    TControl::OnDblClick = [this](TObject* s) {
        const TPoint p = MouseClientPos();
        const int item = HitTestAtClient(p).item;
        if (item >= 0 && IsOnCheckBox(p.X, p.Y, item)) return;
        if (OnDblClick) OnDblClick(s);
    };
    TListView::OnCustomDraw = [this](TListView*, const TRect& r, bool& dd) { PaintBackground(r, dd); };
    SetMessageHandler(WM_CLV_SCROLLTOMIDDLE,
                      [this](TMessage& m) { StartScrollToMiddle(static_cast<int>(m.WParam)); });
    // Shift and position are read when the message is handled, so they are those of the latest
    // move and not of the one that posted it.
    SetMessageHandler(WM_CLV_STARTDRAGOUT, [this](TMessage&) {
        StartDragOut(input_.LastShift, input_.LastMouse.X, input_.LastMouse.Y);
    });

    input_.Timer = std::make_unique<QTimer>();
    input_.Timer->setInterval(kGlideMs);
    QObject::connect(input_.Timer.get(), &QTimer::timeout, [this] { AnimationTick(); });
    input_.AroundTimer = std::make_unique<QTimer>();
    input_.AroundTimer->setInterval(kDragAroundMs);
    QObject::connect(input_.AroundTimer.get(), &QTimer::timeout, [this] { DragAroundScrollStep(); });
    // The scroll bars are the list's non-client area: a press there stops the glide, and the
    // mouse over them has left every item.
    if (QListView* view = QtView()) {
        auto* watcher = new TclvScrollBarWatcher(this);  // owned by the list
        for (QScrollBar* bar : {view->horizontalScrollBar(), view->verticalScrollBar()}) {
            // sliderPressed reports the handle being grabbed; the arrows and the page area come
            // through actionTriggered. Either one just sets a flag, which the next animation tick
            // reads.
            QObject::connect(bar, &QAbstractSlider::sliderPressed,
                             [this] { input_.ScrollBarPressed = true; });
            QObject::connect(bar, &QAbstractSlider::actionTriggered,
                             [this](int) { input_.ScrollBarPressed = true; });
            // Without tracking, moves would arrive only while a button is held.
            bar->setMouseTracking(true);
            bar->installEventFilter(watcher);
        }
    }
}

// ---- Hit tests -------------------------------------------------------------------------------

TCoolListView::THitResult TCoolListView::HitTestAt(TPoint ScreenPoint) const {
    // Item rectangles are relative to the viewport, so the screen point must be mapped to it and
    // not to the list's outer frame.
    const QWidget* client = QtView() ? QtView()->viewport() : static_cast<const QWidget*>(this);
    return HitTestAtClient(FromQPoint(client->mapFromGlobal(ToQPoint(ScreenPoint))));
}

// Three outcomes matter to the callers. On an item, both flags stay true. Close to one, onOrNear
// is true and notNearMiss false. Further away, onOrNear is false and notNearMiss true, yet item
// still names the nearest one; a valid item alone therefore does not mean that the point is on it.
TCoolListView::THitResult TCoolListView::HitTestAtClient(TPoint p) const {
    if (p.X < 0 || p.X > ClientWidth() || p.Y < 0 || p.Y > ClientHeight()) return {};
    THitResult hit{.onOrNear = true, .notNearMiss = true};
    hit.item = GetItemAt(p.X, p.Y);
    hit.onIcon = hit.item >= 0 && ItemRect(hit.item, drIcon).Contains(p);
    if (hit.item < 0) {
        hit.item = GetNearestItem(p, sdAll);
        if (hit.item < 0) {
            hit.onOrNear = false;
            return hit;
        }
        const TRect box = ItemRect(hit.item, drBounds);
        // The distance is taken from the item's left and top edges, not from its nearest edge.
        // With a spacing of 10 and an item at left 100, x from 90 to 110 passes.
        if (std::abs(box.Left - p.X) <= layout_.SpacingX && std::abs(box.Top - p.Y) <= layout_.SpacingY)
            hit.notNearMiss = false;
        else
            hit.onOrNear = false;
    }
    return hit;
}

// ---- Mouse -----------------------------------------------------------------------------------

void TCoolListView::HandleMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    input_.LastInside = TPoint(X, Y);
    // Kept for HandleMouseUp, which puts this selection back after a click that was meant for the
    // check box alone.
    input_.SelectionAtPress = SelectedIndex();
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TCoolListView::HandleMouseMove(TShiftState Shift, int X, int Y) {
    if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
    input_.LastMouse = TPoint(X, Y);
    input_.LastShift = Shift;
    input_.MouseSeen = true;
    // Stays at the last point inside when the pointer leaves, so a release outside the list is
    // judged by where it left.
    if (X > 0 && X < ClientWidth() && Y > 0 && Y < ClientHeight()) input_.LastInside = TPoint(X, Y);
    // The names bind by position to the members of THitResult; reordering that struct would
    // silently swap their meaning here.
    const auto [item, onIcon, onOrNear, notNear] = HitTestAtClient(TPoint(X, Y));

    const bool buttons = (Shift & (ssLeft | ssRight)) != 0;
    // The drag start is set by the first move with a button down, not by the press. Any move
    // without a button ends a drag whose release was not seen.
    if ((!allowDragFrom_ && !allowDragAround_) || !buttons)
        EndDragState();
    else if (input_.DragStart == kNoPoint)
        input_.DragStart = TPoint(X, Y);

    if (input_.DragStart == kNoPoint) {
        HintAt(X, Y, onIcon ? item : -1);
        TCursor cursor = crDefault;
        if (item >= 0 && IsOnCheckBox(X, Y, item))
            cursor = crLVCCheck;
        else if (item >= 0 && (showCaptions_ ? onIcon : onOrNear))
            cursor = crLVCHandOpen;
        if (Cursor() != cursor) SetCursor(cursor);
    } else if (allowDragAround_) {
        if (Cursor() != crDrag) SetCursor(crDrag);
        DragAroundScrollStep();
    }
    // One pending message is enough, since it reads the latest position anyway. Posting lets this
    // handler return before a drag-out starts its own blocking loop. Moves without a button post
    // as well and are turned away in StartDragOut.
    if (PostedMessageCount(this, WM_CLV_STARTDRAGOUT) == 0) PostMessage(this, WM_CLV_STARTDRAGOUT);
}

void TCoolListView::DragAroundScrollStep() {
    // Either source is enough: the current button state, or the buttons seen with the last move.
    const bool held = (QGuiApplication::mouseButtons() & (Qt::LeftButton | Qt::RightButton)) != 0 ||
                      (input_.LastShift & (ssLeft | ssRight)) != 0;
    if (!allowDragAround_ || input_.DragStart == kNoPoint || !held) {
        input_.AroundTimer->stop();
        return;
    }
    const TPoint p = input_.LastMouse;
    const int speed =
        Arrangement() == iaLeft ? AutoScrollSpeed(p.X, ClientWidth()) : AutoScrollSpeed(p.Y, ClientHeight());
    // Back inside the list there is nothing to scroll, and the next move outside starts the timer
    // again.
    if (speed == 0) {
        input_.AroundTimer->stop();
        return;
    }
    if (Arrangement() == iaLeft)
        Scroll(speed, 0);
    else
        Scroll(0, speed);
    // Outside the list no further move may come: the timer repeats the step while the button is held.
    if (!input_.AroundTimer->isActive()) input_.AroundTimer->start();
}

void TCoolListView::HandleMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    (void)Button, (void)Shift;
    TPoint p(X, Y);
    // After a move the last inside point replaces the release position; a click without any move
    // uses its own coordinates.
    if (input_.MouseSeen && input_.LastInside != kNoPoint) p = input_.LastInside;
    const THitResult hit = HitTestAtClient(p);
    int item = hit.item;
    const bool onItem = item >= 0 && GetItemAt(p.X, p.Y) >= 0;
    // Another button is still down and the release hit no item: nothing is decided yet, and the
    // drag state stays as it is.
    if (item >= 0 && !onItem && !hit.onIcon && core::IsMouseButtonHeld()) return;

    if (item >= 0) {
        if (onItem || hit.notNearMiss) {
            // In empty space, item is merely the nearest one. Unless that item is selected
            // already, or its check box was hit, the click is applied to the current selection,
            // which may be none (-1).
            if (!ItemSelected(item) && !IsOnCheckBox(p.X, p.Y, item)) item = SelectedIndex();
            if (item >= 0) {
                if (!hit.onOrNear) RevealItem(item, {.makeVisibleFirst = false, .setFocus = true});
                if (!IsOnCheckBox(p.X, p.Y, item)) StartScrollToMiddle(item);
            }
        } else {
            SelectIndexToggle(core::IsCtrlDown(), false, item);  // a near miss
        }
    }
    if (item >= 0) {
        const bool onCheckBox = IsOnCheckBox(p.X, p.Y, item);
        // When checking is separate from selecting, a click on the box is reported neither as a
        // click nor as a selection.
        if (!onCheckBox || !checkedNotSelected_) {
            // Focus and selection are set before the events, so their handlers find the item
            // already selected.
            if (!onCheckBox && !ItemSelected(item)) {
                SetItemFocused(item);
                SetItemSelected(item, true);
            }
            if (clvOnClicked) clvOnClicked(item);
            if (clvOnSelected) clvOnSelected(this);
        }
        if (onCheckBox) {
            int dataIndex = -1;
            std::string name;
            if (TclvFileData* record = items_.ItemAt(item, dataIndex, name)) {
                record->State.Checked = record->State.Checked ? 0 : 1;
                UpdateItems(item, item);
                const bool keepBefore = keepSelectedIndexes_;
                // Raised for the callback and the selection changes below, then put back to its
                // former value and not to false, so an outer caller that had raised it keeps it.
                keepSelectedIndexes_ = true;
                if (clvOnChecked) clvOnChecked(item, record->State.Checked != 0);
                // The click toggled the mark; the selection goes back to what it was.
                if (checkedNotSelected_) {
                    const int before = input_.SelectionAtPress;
                    if (before != SelectedIndex()) {
                        ClearSelection();
                        // The index is checked again because the callback may have changed the
                        // number of items. A former selection of -1 leaves nothing selected.
                        if (before >= 0 && before < ItemCount()) {
                            SetItemSelected(before, true);
                            SetItemFocused(before);
                        }
                    }
                }
                keepSelectedIndexes_ = keepBefore;
            }
        }
    }

    if (allowDragAround_ && input_.DragStart != kNoPoint) {
        SetCursor(crDefault);
        // A drop in a gap goes to the nearest item, because the hit test returns that one; with no
        // item found, MoveSelectedTo does nothing.
        const int target = HitTestAtClient(p).item;
        MoveSelectedTo(target);
        // Thumbnail building is given back after the move, so it stays suspended while the order
        // changes. Clearing the flag tells EndDragState that this is done.
        if (input_.AutoBuildSaved) {
            autoBuild_ = input_.SavedAutoBuild;
            input_.AutoBuildSaved = false;
        }
    }
    EndDragState();
    input_.LastInside = kNoPoint;
}

// Runs on plain mouse moves too, so it must be harmless when no drag is on: autoBuild_ is touched
// only when a saved value exists, and the timer only once it has been made. Drops are accepted
// again for dragging around as well, since that also ends on this list.
void TCoolListView::EndDragState() {
    input_.DragStart = kNoPoint;
    // A drag-around that ended without its release being seen still gives the scan back.
    if (input_.AutoBuildSaved) autoBuild_ = input_.SavedAutoBuild;
    input_.AutoBuildSuspended = false;
    input_.AutoBuildSaved = false;
    if (input_.AroundTimer) input_.AroundTimer->stop();
    ApplyDropAcceptance(allowDropOnto_ || allowDragAround_);
}

// ---- Keys ------------------------------------------------------------------------------------

void TCoolListView::HandleKeyDown(Word& Key, TShiftState Shift) {
    (void)Shift;
    if (input_.RemappingKey || Arrangement() != iaLeft) return;
    // In columns (a one-row strip above all) Left and Right go along the items and Up and Down
    // across the columns.
    if (Key == VK_LEFT || Key == VK_RIGHT) {
        // The focused item leads and the selected one is the fallback. With neither, from is -1
        // and both arrows lead to item 0.
        const int from = ItemFocused() >= 0 ? ItemFocused() : SelectedIndex();
        const int next = std::clamp(from + (Key == VK_RIGHT ? 1 : -1), 0, ItemCount() - 1);
        // Cleared before the early return, so the control does not act on the arrow at the ends of
        // the list either.
        Key = 0;
        if (ItemCount() == 0 || next == from) return;
        SetItemFocused(next);
        ClearSelection();
        SetItemSelected(next, true);
        MakeVisible(next, false);
    } else if ((Key == VK_UP || Key == VK_DOWN) && QtView()) {
        const int qtKey = Key == VK_UP ? Qt::Key_Left : Qt::Key_Right;
        Key = 0;
        // sendEvent delivers at once, so the flag is up exactly while the exchanged arrow passes
        // through these same handlers. Without it they would treat that arrow as a new Left or
        // Right and clear it.
        input_.RemappingKey = true;
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
        QApplication::sendEvent(QtView(), &press);
        input_.RemappingKey = false;
    }
}

// Enter acts as a click when something is selected. Space toggles the mark of the focused item,
// selected or not, and is cleared so that the control does not handle it too.
void TCoolListView::HandleKeyPress(char& Key) {
    if (Key == '\r' && SelectedIndex() >= 0) {
        if (OnClick) OnClick(this);
    } else if (Key == ' ' && ItemFocused() >= 0) {
        const int index = ItemFocused();
        int dataIndex = -1;
        std::string name;
        if (TclvFileData* record = items_.ItemAt(index, dataIndex, name)) {
            record->State.Checked = record->State.Checked ? 0 : 1;
            UpdateItems(index, index);
            if (clvOnChecked) clvOnChecked(index, record->State.Checked != 0);
        }
        Key = 0;
    }
}

// ---- The glide to the middle -----------------------------------------------------------------

void TCoolListView::StartScrollToMiddle(int Index) {
    // A scroll bar press from before must not stop the new glide at its first tick.
    input_.ScrollBarPressed = false;
    if (!input_.Timer) return;
    if (!scrollInView_) {
        input_.Timer->stop();
        return;
    }
    if (Index < 0 || Index >= ItemCount()) return;
    const TRect box = ItemRect(Index, drBounds);
    int coordinate, target;
    if (Arrangement() == iaLeft) {
        coordinate = box.Left;
        // The aim is the item's left edge, not its centre: in a list 800 wide with cells of 120 it
        // should come to 340.
        target = ClientWidth() / 2 - layout_.CellBitmapWidth / 2;
    } else {
        coordinate = box.Top;
        target = ClientHeight() / 2 - (layout_.CellBitmapHeight + layout_.Border) / 2;
    }
    input_.AnimTarget = target;
    // An item left of or above its target needs the view to scroll back, hence -1: at 100 with a
    // target of 340 the steps are negative.
    input_.AnimDirection = coordinate < target ? -1 : 1;
    input_.AnimStep = input_.AnimDirection;
    input_.AnimCount = 0;
    input_.AnimDone = false;
    input_.AnimItem = Index;
    if (coordinate == target) return;
    input_.Timer->start(kGlideMs);
}

// The glide speeds up: the steps are 1, 2, 4, 7, 11 and so on, signed by the direction, since the
// growing count is added after each tick. The last step is cut to the distance left, and the tick
// that makes it also stops the timer.
void TCoolListView::AnimationTick() {
    TclvInputState& a = input_;
    if (a.AnimItem >= ItemCount() || a.AnimItem < 0) {
        a.Timer->stop();
        return;
    }
    const bool rows = Arrangement() == iaLeft;
    const TPoint before = ViewOrigin();
    if (rows)
        Scroll(a.AnimStep, 0);
    else
        Scroll(0, a.AnimStep);
    // An unchanged origin means the view has reached its end and cannot bring the item closer, so
    // the timer must not run on. AnimDone was set by the tick before, which makes the scroll above
    // the final one.
    if (ViewOrigin() == before || a.AnimDone || a.ScrollBarPressed) {
        a.Timer->stop();
        return;
    }
    ++a.AnimCount;
    a.AnimStep += a.AnimDirection * a.AnimCount;
    const TRect box = ItemRect(a.AnimItem, drBounds);
    const int d = (rows ? box.Left : box.Top) - a.AnimTarget;
    if (a.AnimDirection == -1) {
        // Looks ahead one step: 5 pixels short with a step of -7 gives -5 + 7 = 2, which would
        // overshoot, so the step becomes -5. At 20 short the result is -13 and the glide goes on.
        if (d - a.AnimStep > 0) {
            a.AnimStep = std::abs(d) * a.AnimDirection;
            a.AnimDone = true;
        }
    } else if (d - a.AnimStep < 0 || d <= 0) {
        // The same for the other direction: 5 left with a step of 7 becomes 5. If the item has
        // already passed its target, d is negative and the last step goes back.
        a.AnimStep = d;
        a.AnimDone = true;
    }
}

// ---- Dragging --------------------------------------------------------------------------------

void TCoolListView::StartDragOut(TShiftState Shift, int X, int Y) {
    if (!(Shift & (ssLeft | ssRight)) || !DragThresholdPassed(input_.DragStart.X, input_.DragStart.Y, X, Y))
        return;
    input_.DropFiles.Clear();
    ApplyDropAcceptance(false);  // the list must not take its own files
    // The start handler can refuse the drag; without a handler it goes ahead.
    const bool go = !clvOnDroppedStart || clvOnDroppedStart(this);
    if (go && SelCount() > 0) {
        // DropFiles was emptied above and is filled afresh in display order. Entries without a
        // record are passed over.
        for (int i = NextSelected(-1); i >= 0; i = NextSelected(i)) {
            int dataIndex = -1;
            std::string name;
            if (items_.ItemAt(i, dataIndex, name)) core::AddPathWithVirtualStore(input_.DropFiles, name);
        }
        if (allowDragFrom_) {
            CancelHint();
            // Runs when the drop asks for the data, not now. It reads DropFiles after
            // clvOnDropped, so changes made there are what the target receives; refusing there
            // hands over an empty list.
            auto* data = new TclvDragMimeData([this] {
                bool carryOn = true;
                if (clvOnDropped) clvOnDropped(this, DragTypeOf(Qt::CopyAction), carryOn);
                QList<QUrl> urls;
                if (!carryOn) return urls;
                for (int k = 0; k < input_.DropFiles.Count(); ++k)
                    urls.append(QUrl::fromLocalFile(QString::fromStdString(input_.DropFiles[k])));
                return urls;
            });
            const Qt::DropActions actions = ActionsOf(dragTypes_);
            core::ExecuteFileDrag([&] {
                // A set DragRunner takes the place of the system drag. The data then has to be
                // freed here, whereas setMimeData below passes its ownership to the QDrag.
                if (DragRunner) {
                    std::unique_ptr<QMimeData> owned(data);
                    DragRunner(owned.get(), actions);
                    return;
                }
                auto* drag = new QDrag(this);  // owned by the list until the drop ends
                drag->setMimeData(data);
                QObject::connect(drag, &QDrag::actionChanged, [this](Qt::DropAction action) {
                    bool useDefault = true;
                    if (clvOnFeedBack) clvOnFeedBack(this, static_cast<int>(action), useDefault);
                });
                // Blocks until the drop is over, so the code after it already runs with the drag
                // finished.
                drag->exec(actions, Qt::CopyAction);
                drag->deleteLater();
            });
            // The drag loop takes the button release, so HandleMouseUp may not see it and the
            // state is reset here.
            EndDragState();
            input_.LastInside = kNoPoint;
        }
        if (allowDragAround_) {
            SetCursor(crDrag);
            // Moves keep bringing control here during one drag-around. The value is saved the
            // first time only; a second save would store the false set below and leave building
            // off for good.
            if (!input_.AutoBuildSuspended) {
                input_.SavedAutoBuild = autoBuild_;
                input_.AutoBuildSaved = true;
                input_.AutoBuildSuspended = true;
                autoBuild_ = false;  // no thumbnails are built while items are dragged around
            }
        }
    }
    if (clvOnDroppedEnd) clvOnDroppedEnd(this);
    // Done after a refusal as well, because acceptance was switched off before the start handler
    // was asked.
    if (allowDropOnto_) ApplyDropAcceptance(true);
}

// The selection is collected in ascending order and an empty one is turned away, as the block move
// requires. A target outside the list leaves everything as it is.
void TCoolListView::MoveSelectedTo(int Target) {
    if (Target < 0 || Target >= ItemCount()) return;
    std::vector<int> selected;
    for (int i = NextSelected(-1); i >= 0; i = NextSelected(i)) selected.push_back(i);
    if (selected.empty()) return;
    BeginUpdate();
    MoveDisplayItems(Target, selected);
    EndUpdate();
    RefreshList();
}

void TCoolListView::MoveDisplayItems(int Target, const std::vector<int>& Positions) {
    // The qualified name calls the free function on the order entries; the plain name would be
    // this method.
    const std::vector<int> places = browser::MoveDisplayItems(items_.Order, Target, Positions);
    const bool keepBefore = keepSelectedIndexes_;
    keepSelectedIndexes_ = true;
    // The old places are all cleared before the new ones are set, as they can overlap: moving 2
    // and 3 to target 5 ends at 3 and 4, and clearing 3 afterwards would lose a moved item.
    for (int p : Positions) SetItemSelected(p, false);
    for (int p : places) SetItemSelected(p, true);
    keepSelectedIndexes_ = keepBefore;
    store_->ClearRamSlots();  // a slot's cell belongs to its data index, which moved with it
}

}  // namespace browser
