// adjust_order_window.cpp — the adjustment order dialog.
#include "editing/colour_ui/adjust_order_window.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>

#include <cstdlib>

#include "controls/help/help_tips_window.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {

// Shows the adjustment steps in a list box and lets the user drag one onto another. The list box
// is the working copy: changes are written to it through ShowItems and read back through ListItems
// into current_, while default_ keeps the order that the Defaults button restores. A drag goes
// from eventFilter through DropOnto to PublishOrder, which refreshes current_ and then calls the
// owner. FillOrder and AdoptAsDefaultOrder change the lists silently.
TFZarnellAdjustOrder::TFZarnellAdjustOrder(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellAdjustOrder");
    SetCaption("Order Of Adjustments Processing");
    SetBorderStyle(bsToolWindow);
    SetClientWidth(250);
    SetClientHeight(300);
    SetKeyPreview(true);
    Label1 = NewControl<TLabel>(this, this, "Label1", 8, 6, 234, 16);
    Label1->SetCaption("Drag the adjustments around to re-order them");
    ListBox1 = NewControl<TListBox>(this, this, "ListBox1", 8, 26, 234, 226);
    BClose = NewControl<TButton>(this, this, "BClose", 8, 262, 80, 28);
    BClose->SetCaption("&Close");
    BDefault = NewControl<TButton>(this, this, "BDefault", 96, 262, 80, 28);
    BDefault->SetCaption("&Defaults");
    BDefault->SetHint("Default ordering of adjustments");
    BDefault->SetShowHint(true);
    SBHelp = NewControl<TSpeedButton>(this, this, "SBHelp", 184, 262, 58, 28);
    SBHelp->SetCaption("Help");
    SBHelp->SetHint("Help tips");
    SBHelp->SetShowHint(true);

    // The list's own items are the first default, each tagged with its index.
    ShowItems(DefaultOrderItems());
    // Read back from the list box instead of copied from the source, so both lists hold exactly
    // the names and tags on show.
    current_ = ListItems();
    default_ = current_;
    KeepInFrontWithOwner = true;
    SetKeepInFront(true);

    // Qt delivers an item view's mouse events to its viewport, so a filter on the list widget
    // itself would miss them.
    ListBox1->QtList()->viewport()->installEventFilter(this);
    BClose->OnClick = [this](TObject*) { Close(); };
    BDefault->OnClick = [this](TObject*) { RestoreDefaultOrder(); };
    SBHelp->OnClick = [](TObject*) { controls::ShowHelpTip(false, "MultipleColorAdjustmentsWindow"); };
    // Key preview lets the form see Escape before the focused control does; setting the key to 0
    // marks it as handled.
    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key == VK_ESCAPE) {
            key = 0;
            Close();
        }
    };
}

TFZarnellAdjustOrder::~TFZarnellAdjustOrder() = default;

std::vector<TOrderItem> TFZarnellAdjustOrder::ListItems() const {
    std::vector<TOrderItem> items;
    TStrings& lines = ListBox1->Items();
    // The step id travels as the item's tag, so a step keeps its identity wherever its name is
    // moved.
    for (int i = 0; i < lines.Count(); ++i) items.push_back({lines[i], static_cast<int>(lines.Tags(i))});
    return items;
}

void TFZarnellAdjustOrder::ShowItems(const std::vector<TOrderItem>& items) {
    // Read before Clear, which loses the selection. It is restored by row, not by item, so after a
    // re-order the caller has to select the moved item itself.
    const int selected = ListBox1->ItemIndex();
    TStrings& lines = ListBox1->Items();
    lines.BeginUpdate();
    lines.Clear();
    for (const TOrderItem& item : items) lines.AddTag(item.name, item.id);
    lines.EndUpdate();
    if (selected >= 0 && selected < lines.Count()) ListBox1->SetItemIndex(selected);
}

// The callback stays out of this, so an owner may refill the list from inside its own callback
// without looping.
void TFZarnellAdjustOrder::FillOrder(const std::vector<TOrderItem>& items) {
    ShowItems(items);
    current_ = ListItems();
}

// Replaces the default list set up by the constructor, which cannot be brought back afterwards
// from this dialog's own state.
void TFZarnellAdjustOrder::AdoptAsDefaultOrder() {
    default_ = current_;
    ShowItems(default_);
}

void TFZarnellAdjustOrder::RestoreDefaultOrder() {
    ShowItems(default_);
    PublishOrder();
}

void TFZarnellAdjustOrder::PublishOrder() {
    // Must come before the callback, which would otherwise read the previous order from
    // CurrentOrder or StepOrder.
    current_ = ListItems();
    if (callback_) callback_(this);
}

bool TFZarnellAdjustOrder::AcceptsDropAt(TPoint p) const {
    return ListBox1->ItemAtPos(p, true) >= 0;
}

void TFZarnellAdjustOrder::DropOnto(int target) {
    const int from = ListBox1->ItemIndex();
    if (from >= 0 && target >= 0 && target < ListBox1->Count()) {
        std::vector<TOrderItem> items = ListItems();
        MoveDroppedItem(items, from, target);
        ShowItems(items);
        // Taking out an item above the target shifts the target up by one: row 1 dropped on row 4
        // is selected at row 3, while row 4 dropped on row 1 is selected at row 1.
        ListBox1->SetItemIndex(from < target ? target - 1 : target);
    }
    // Reached even when nothing could be moved, so the owner may be called with an unchanged
    // order.
    PublishOrder();
}

bool TFZarnellAdjustOrder::eventFilter(QObject* watched, QEvent* event) {
    if (watched != ListBox1->QtList()->viewport()) return TSnapForm::eventFilter(watched, event);
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    // Move events carry no button of their own, so only presses and releases of the left button
    // get past here.
    if (!mouse || mouse->button() != Qt::LeftButton) return false;
    const QPoint q = mouse->position().toPoint();
    const TPoint p{q.x(), q.y()};
    if (event->type() == QEvent::MouseButtonPress) {
        // A press beside the items stores a negative row, and the release is then ignored. The
        // event still reaches the list, which selects as usual.
        dragFrom_ = ListBox1->ItemAtPos(p, true);
        dragStart_ = p;
    } else if (event->type() == QEvent::MouseButtonRelease && dragFrom_ >= 0) {
        const int from = dragFrom_;
        // Cleared before the drop runs the owner's callback, so one press leads to at most one
        // drop.
        dragFrom_ = -1;
        // A click without a drag only selects.
        const bool dragged =
            std::abs(p.X - dragStart_.X) + std::abs(p.Y - dragStart_.Y) >= QApplication::startDragDistance();
        if (dragged && AcceptsDropAt(p)) {
            // DropOnto moves the selected row, and the list may have changed its selection while
            // the mouse was dragged, so the pressed row is selected again first.
            ListBox1->SetItemIndex(from);
            DropOnto(ListBox1->ItemAtPos(p, true));
            return true;
        }
    }
    return false;
}

}  // namespace editing
