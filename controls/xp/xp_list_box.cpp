// xp_list_box.cpp — the XP list boxes over a Qt list view that they paint themselves.
#include "controls/xp/xp_list_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

#include "platform/vcl/base/exceptions.h"
#include "platform/vcl/forms/application.h"

namespace controls {

namespace {

// Wraps a QListWidget in a control that paints the rows itself and behaves like a classic Windows
// list box. The widget is the real store: it holds each item's text, data word and check state,
// and the string list only reads and writes through it. Mouse and key events are passed on to the
// box's List methods, while painting runs from the delegate to DrawRequest and on to DrawItem.
// Many settings take effect through RecreateWnd, which saves the items, deletes the widget and
// builds a new one, so no pointer to the widget or its items may be kept across such a change.
constexpr int kDataRole = Qt::UserRole + 11;   // the item's data word
constexpr int kStateRole = Qt::UserRole + 12;  // the check state (present: the item has its holder)
// Item texts are read back through a 4,096-byte buffer in the list window of the class library:
// longer texts are refused rather than cut.
constexpr std::size_t kMaxItemText = 4095;

[[noreturn]] void IndexError(int index) {
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

// A QRect's right() is left + width - 1, while a TRect's right edge lies outside it. Building the
// edges from the size avoids losing a pixel: left 10 and width 5 give Right 15, not 14.
TRect FromQ(const QRect& r) {
    return Rect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

}  // namespace

// ---- The list window ----

class XpListWindow : public QListWidget {
public:
    explicit XpListWindow(TxpCustomListBox& box);

    TxpCustomListBox& box_;

protected:
    // Qt handles the press first, so ItemIndex already names the pressed row when ListMouseDown
    // asks for it.
    void mousePressEvent(QMouseEvent* e) override {
        QListWidget::mousePressEvent(e);
        Notify(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        QListWidget::mouseReleaseEvent(e);
        // The selection-change notification comes when the button is released over an item.
        if (itemAt(e->position().toPoint())) box_.ListSelChange();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        // The list window treats the second press as a press of its own, after its double-click
        // notification.
        if (itemAt(e->position().toPoint())) box_.ListDblClick();
        // Calls the press handler of the base and not its double-click handler, so the second
        // press selects and notifies just as the first did.
        QListWidget::mousePressEvent(e);
        Notify(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        QListWidget::mouseMoveEvent(e);
        // Qt reports the position within the viewport, while the box's handlers expect its own
        // coordinates.
        const QPoint p = mapToBox(e->position().toPoint());
        box_.ListMouseMove(ShiftStateFromQt(e->modifiers(), e->buttons()), p.x(), p.y());
    }
    void keyPressEvent(QKeyEvent* e) override {
        QListWidget::keyPressEvent(e);
        const QString text = e->text();
        // Only keys that give one ASCII character are passed on; arrow keys, which have no text,
        // and accented letters are not. The list has handled the key by now, so a handler that
        // changes the character changes nothing in the list.
        if (text.size() == 1 && text[0].unicode() < 128) {
            char key = static_cast<char>(text[0].unicode());
            box_.ListKeyPress(key);
        }
    }
    void scrollContentsBy(int dx, int dy) override {
        QListWidget::scrollContentsBy(dx, dy);
        // Scrolling moves the row away from under its hint. While the base constructor of the box
        // is running the cast gives null, so members of the check list are not touched before they
        // exist.
        if (auto* check = dynamic_cast<TxpCheckListBox*>(&box_)) check->HideItemHint();
    }

private:
    QPoint mapToBox(QPoint viewportPoint) const { return viewport()->mapTo(&box_, viewportPoint); }
    void Notify(QMouseEvent* e) {
        const QPoint p = mapToBox(e->position().toPoint());
        // Any button other than the right and the middle one is reported as the left.
        const TMouseButton b = e->button() == Qt::RightButton    ? mbRight
                               : e->button() == Qt::MiddleButton ? mbMiddle
                                                                 : mbLeft;
        box_.ListMouseDown(b, ShiftStateFromQt(e->modifiers(), e->buttons()), p.x(), p.y());
    }
};

// Every item is painted by the control's draw request.
class XpItemDelegate : public QStyledItemDelegate {
public:
    XpItemDelegate(TxpCustomListBox& box, QObject* parent) : QStyledItemDelegate(parent), box_(box) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        TOwnerDrawState state = 0;
        if (option.state & QStyle::State_Selected) state |= odSelected;
        if ((option.state & QStyle::State_HasFocus) && box_.Focused()) state |= odFocused;
        TCanvas& c = box_.Canvas();
        // The canvas draws through Qt's painter only until Detach below. drawPainter_ lends the
        // same painter to code that needs Qt directly, such as PaintCheckBox, and is cleared
        // because the painter is valid only during this call.
        c.AttachPainter(painter);
        box_.drawPainter_ = painter;
        // The rectangle in the control's coordinates: the draw request works on those.
        const QPoint off = box_.ListWindow()->viewport()->mapTo(&box_, QPoint(0, 0));
        painter->save();
        // Undoes the shift given to the rectangle. With the viewport at (1, 1) in the box, a row
        // at (0, 0) is handed over as (1, 1) and the drawing lands at (0, 0) again.
        painter->translate(-off);
        box_.DrawRequest(index.row(), FromQ(option.rect.translated(off)), state);
        painter->restore();
        box_.drawPainter_ = nullptr;
        c.Detach();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        int height = box_.ItemHeight();
        // The handler starts from the common height and may change it for this row. The result is
        // kept at 1 or more below, so a height of 0 does not make the row vanish.
        if (box_.Style() == lbOwnerDrawVariable) box_.MeasureItem(index.row(), height);
        (void)option;
        return QSize(box_.Columns() > 0 ? box_.AppliedColumnWidth() : 1, std::max(1, height));
    }

private:
    TxpCustomListBox& box_;
};

// Reads the box's settings once, at creation. That is why a setter for one of them has to make a
// new window or update the present one itself.
XpListWindow::XpListWindow(TxpCustomListBox& box) : QListWidget(&box), box_(box) {
    setItemDelegate(new XpItemDelegate(box, this));
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    // With uniform sizes Qt measures one row and uses the result for the others, which would be
    // wrong where each row has its own height.
    setUniformItemSizes(box.Style() != lbOwnerDrawVariable);
    setFrameShape(box.BorderStyle() == bsSingle ? QFrame::StyledPanel : QFrame::NoFrame);
    setSelectionMode(!box.MultiSelect()     ? QAbstractItemView::SingleSelection
                     : box.ExtendedSelect() ? QAbstractItemView::ExtendedSelection
                                            : QAbstractItemView::MultiSelection);
    // Qt's own sorting stays off; Add looks for the place of a new item itself.
    setSortingEnabled(false);
    if (box.Columns() > 0) {
        setFlow(QListView::TopToBottom);
        setWrapping(true);
        setResizeMode(QListView::Adjust);
    }
    setLayoutDirection(box.RightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
}

// ---- TxpListBoxStrings ----

int TxpListBoxStrings::Count() const {
    return box_.ListWindow()->count();
}

std::string TxpListBoxStrings::Get(int index) const {
    if (index < 0 || index >= Count()) IndexError(index);
    return box_.ListWindow()->item(index)->text().toStdString();
}

void TxpListBoxStrings::Put(int index, const std::string& s) {
    // Read the data, remove, insert with the data: the item keeps text and data word and comes
    // back unchecked; ItemIndex stays.
    const int itemIndex = box_.ItemIndex();
    const std::intptr_t data = Tags(index);
    Delete(index);
    Insert(index, s);
    PutTag(index, data);
    // Removing the row can move the current row to a neighbour, so the index read at the start is
    // set again.
    box_.SetItemIndex(itemIndex);
}

std::intptr_t TxpListBoxStrings::Tags(int index) const {
    if (index < 0 || index >= Count()) IndexError(index);
    return box_.ReadItemData(index);
}

void TxpListBoxStrings::PutTag(int index, std::intptr_t tag) {
    box_.WriteItemData(index, tag);
}

int TxpListBoxStrings::Add(const std::string& s) {
    // The limit counts bytes, not characters, and is tested before the item is made, so a refused
    // text leaves nothing to free.
    if (s.size() > kMaxItemText) throw EOutOfResources("Unable to insert a line");
    QListWidget* list = box_.ListWindow();
    auto* item = new QListWidgetItem(QString::fromStdString(s));
    int at = list->count();
    // The scan passes all texts that are less or equal and stops at the first greater one, so
    // equal texts keep the order in which they were added. Adding "b" to a, B, c gives index 2.
    if (box_.Sorted()) {
        at = 0;
        while (at < list->count() &&
               QString::compare(list->item(at)->text(), item->text(), Qt::CaseInsensitive) <= 0)
            ++at;
    }
    list->insertItem(at, item);
    // An added item gets its holder at once.
    if (dynamic_cast<TxpCheckListBox*>(&box_)) item->setData(kStateRole, static_cast<int>(cbUnchecked));
    return at;
}

void TxpListBoxStrings::Insert(int index, const std::string& s) {
    QListWidget* list = box_.ListWindow();
    // An index equal to the count is allowed and appends. The place is taken as given, whether or
    // not the list is sorted.
    if (s.size() > kMaxItemText || index < 0 || index > list->count())
        throw EOutOfResources("Unable to insert a line");
    list->insertItem(index, QString::fromStdString(s));
}

void TxpListBoxStrings::Delete(int index) {
    box_.RemoveItem(index);
}

void TxpListBoxStrings::Clear() {
    box_.ClearAllItems();
}

int TxpListBoxStrings::IndexOf(std::string_view s) const {
    const QString wanted = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    // The comparison ignores case, and of several equal texts the lowest index is returned.
    for (int i = 0; i < Count(); ++i)
        if (QString::compare(box_.ListWindow()->item(i)->text(), wanted, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// The target index counts after the removal: moving 1 to 3 in A B C D first leaves A C D and then
// gives A C D B.
void TxpListBoxStrings::Move(int from, int to) {
    if (from == to) return;
    BeginUpdate();
    const std::string text = Get(from);
    const std::intptr_t data = Tags(from);
    Delete(from);
    Insert(to, text);
    PutTag(to, data);
    EndUpdate();
}

void TxpListBoxStrings::BeginUpdate() {
    // Calls may be nested; only the outermost pair switches the painting off and on.
    if (updates_++ == 0) box_.ListWindow()->setUpdatesEnabled(false);
}

void TxpListBoxStrings::EndUpdate() {
    if (--updates_ > 0) return;
    // An EndUpdate without its BeginUpdate makes the count negative; setting it to 0 keeps the
    // next pair working.
    updates_ = 0;
    box_.ListWindow()->setUpdatesEnabled(true);
    box_.Refresh();
}

// ---- TxpCustomListBox ----

TxpCustomListBox::TxpCustomListBox(TComponent* AOwner) : TTransControl(AOwner) {
    items_ = std::make_unique<TxpListBoxStrings>(*this);
    InitSize(121, 97);
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
    SetTransparent(false);
    // Comes last because the new window reads the settings of the box. From a constructor the call
    // to WindowCreated reaches only the version of this class, so a descendant has to do its
    // first-time work in its own constructor.
    CreateListWindow();
}

TxpCustomListBox::~TxpCustomListBox() = default;

QListWidget* TxpCustomListBox::ListWindow() const {
    return list_;
}

void TxpCustomListBox::CreateListWindow() {
    list_ = new XpListWindow(*this);
    SetInnerWidget(list_);
    list_->setGeometry(0, 0, Width(), Height());
    list_->show();
    ++windowsMade_;
    ApplyColumnWidth();
    // Present only when the old window had items. They are added first, because the two indexes
    // below are looked up among them.
    if (saved_) {
        for (std::size_t i = 0; i < saved_->texts.size(); ++i) {
            list_->addItem(QString::fromStdString(saved_->texts[i]));
            list_->item(static_cast<int>(i))->setData(kDataRole, static_cast<qlonglong>(saved_->data[i]));
        }
        SetTopIndex(saved_->topIndex);
        SetItemIndex(saved_->itemIndex);
        saved_.reset();
    }
    // Called once the items are back, so a descendant can restore what it keeps for each of them.
    WindowCreated();
}

void TxpCustomListBox::DestroyListWindow() {
    if (!list_) return;
    // Called while the old window still has its items, so a descendant can read what it must save.
    WindowDestroying();
    if (list_->count() > 0) {
        saved_ = std::make_unique<Saved>();
        for (int i = 0; i < list_->count(); ++i) {
            saved_->texts.push_back(list_->item(i)->text().toStdString());
            saved_->data.push_back(static_cast<std::intptr_t>(list_->item(i)->data(kDataRole).toLongLong()));
        }
        saved_->topIndex = TopIndex();
        saved_->itemIndex = ItemIndex();
    }
    delete list_;
    list_ = nullptr;
}

void TxpCustomListBox::RecreateWnd() {
    DestroyListWindow();
    CreateListWindow();
}

void TxpCustomListBox::WindowCreated() {}
void TxpCustomListBox::WindowDestroying() {}

void TxpCustomListBox::resizeEvent(QResizeEvent* e) {
    TTransControl::resizeEvent(e);
    if (list_) list_->setGeometry(0, 0, Width(), Height());
    ApplyColumnWidth();
}

void TxpCustomListBox::ApplyColumnWidth() {
    if (!list_ || columns_ <= 0) return;
    // The grid cell sets the width of a column, and the new layout is made at once.
    appliedColumnWidth_ = ListColumnWidth(Width(), columns_);
    list_->setGridSize(QSize(appliedColumnWidth_, ItemHeight()));
    list_->doItemsLayout();
}

void TxpCustomListBox::FontChanged() {
    TTransControl::FontChanged();
    if (list_) list_->setFont(Font().ToQFont());
}

void TxpCustomListBox::SetBorderStyle(TBorderStyle s) {
    if (s == borderStyle_) return;
    borderStyle_ = s;
    RecreateWnd();
}

void TxpCustomListBox::SetColumns(int columns) {
    if (columns == columns_) return;
    // Going to or from 0 columns changes flow and wrapping, which the list window sets only when
    // it is made. A change from 2 to 3 needs nothing but a new column width.
    const bool styleChanges = (columns == 0) != (columns_ == 0);
    columns_ = columns;
    if (styleChanges)
        RecreateWnd();
    else
        ApplyColumnWidth();
}

// In the standard style the stored itemHeight_ is ignored while a window exists, and the height
// follows the font.
int TxpCustomListBox::ItemHeight() const {
    // A standard list's items are as high as "Wg" in its font.
    if (list_ && style_ == lbStandard) return QFontMetrics(Font().ToQFont()).height();
    return itemHeight_;
}

void TxpCustomListBox::SetItemHeight(int height) {
    // Zero and negative heights are ignored, and the old height stays.
    if (height <= 0 || height == itemHeight_) return;
    itemHeight_ = height;
    RecreateWnd();
}

void TxpCustomListBox::SetStyle(TListBoxStyle style) {
    if (style == style_) return;
    style_ = style;
    RecreateWnd();
}

void TxpCustomListBox::SetIntegralHeight(bool v) {
    if (v == integralHeight_) return;
    integralHeight_ = v;
    RecreateWnd();
}

void TxpCustomListBox::SetMultiSelect(bool v) {
    if (v == multiSelect_) return;
    multiSelect_ = v;
    RecreateWnd();
}

void TxpCustomListBox::SetExtendedSelect(bool v) {
    if (v == extendedSelect_) return;
    extendedSelect_ = v;
    RecreateWnd();
}

void TxpCustomListBox::SetSorted(bool v) {
    if (v == sorted_) return;
    sorted_ = v;
    RecreateWnd();
    // The items present are sorted once here. Switching the setting off leaves them in the order
    // they have.
    if (v) list_->sortItems(Qt::AscendingOrder);
}

void TxpCustomListBox::SetTabWidth(int width) {
    width = ClampTabWidth(width);
    if (width == tabWidth_) return;
    tabWidth_ = width;
    RecreateWnd();
}

void TxpCustomListBox::SetRightToLeft(bool v) {
    rightToLeft_ = v;
    if (list_) list_->setLayoutDirection(v ? Qt::RightToLeft : Qt::LeftToRight);
    Invalidate();
}

// This is the current row, not the selected one; in a multi-select list the two can differ.
int TxpCustomListBox::ItemIndex() const {
    return list_ ? list_->currentRow() : -1;
}

void TxpCustomListBox::SetItemIndex(int index) {
    if (!list_ || index == ItemIndex()) return;
    // NoUpdate moves the current row and leaves the user's selections alone; the plain call would
    // change the selection too.
    if (multiSelect_)
        list_->setCurrentRow(index, QItemSelectionModel::NoUpdate);
    else
        list_->setCurrentRow(index);
}

int TxpCustomListBox::TopIndex() const {
    if (!list_ || list_->count() == 0) return 0;
    // The row under a point just inside the corner of the viewport is the top one; if no row lies
    // there the answer is 0.
    const QModelIndex top = list_->indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

void TxpCustomListBox::SetTopIndex(int index) {
    if (!list_ || index == TopIndex() || index < 0 || index >= list_->count()) return;
    list_->scrollToItem(list_->item(index), QAbstractItemView::PositionAtTop);
}

int TxpCustomListBox::SelCount() const {
    // Only multi-select lists answer a count.
    return list_ && multiSelect_ ? static_cast<int>(list_->selectedItems().size()) : -1;
}

int TxpCustomListBox::ItemAtPoint(TPoint point, bool existing) const {
    // A point outside the client area gives -1 even when existing is false.
    if (point.X < 0 || point.Y < 0 || point.X >= ClientWidth() || point.Y >= ClientHeight()) return -1;
    const int count = list_ ? list_->count() : 0;
    int i = TopIndex();
    for (; i < count; ++i) {
        const TRect r = ItemBounds(i);
        if (point.X >= r.Left && point.X < r.Right && point.Y >= r.Top && point.Y < r.Bottom) return i;
        // In a single column the rows below the window cannot hold the point, so the search ends.
        // With several columns a later row may start again at the top of the next one, so it goes
        // on.
        if (r.Top > ClientHeight() && columns_ == 0) break;
    }
    // For a point below the last item this is the item count, unless the caller asked for an
    // existing item.
    return existing ? -1 : i;
}

TRect TxpCustomListBox::ItemBounds(int index) const {
    const int count = list_ ? list_->count() : 0;
    if (index < 0 || index > count || (index == count && count == 0)) return Rect(0, 0, 0, 0);
    const QPoint off = list_->viewport()->mapTo(const_cast<TxpCustomListBox*>(this), QPoint(0, 0));
    // The index just past the end gives the empty place below the last item: a last row from 32 to
    // 48 gives 48 to 64.
    if (index == count) {
        TRect r = FromQ(list_->visualItemRect(list_->item(count - 1)).translated(off));
        const int h = r.Height();
        r.Top += h;
        r.Bottom += h;
        return r;
    }
    return FromQ(list_->visualItemRect(list_->item(index)).translated(off));
}

bool TxpCustomListBox::IsItemSelected(int index) const {
    CheckIndex(index);
    return list_->item(index)->isSelected();
}

void TxpCustomListBox::CheckIndex(int index) const {
    if (!list_ || index < 0 || index >= list_->count()) IndexError(index);
}

std::intptr_t TxpCustomListBox::ReadItemData(int index) const {
    CheckIndex(index);
    // An item whose data word was never set reads as 0, because an empty QVariant converts to 0.
    return static_cast<std::intptr_t>(list_->item(index)->data(kDataRole).toLongLong());
}

void TxpCustomListBox::WriteItemData(int index, std::intptr_t data) {
    CheckIndex(index);
    list_->item(index)->setData(kDataRole, static_cast<qlonglong>(data));
}

void TxpCustomListBox::ClearAllItems() {
    if (list_) list_->clear();
}

void TxpCustomListBox::RemoveItem(int index) {
    CheckIndex(index);
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete list_->takeItem(index);
}

void TxpCustomListBox::MeasureItem(int index, int& height) {
    if (OnMeasureItem) OnMeasureItem(this, index, height);
}

// Sets font and brush before DrawItem, so an OnDrawItem handler finds the colours of the row's
// state in place. A negative itemID stands for no item, and then only the background is filled.
void TxpCustomListBox::DrawRequest(int itemID, TRect rect, TOwnerDrawState state) {
    TCanvas& c = Canvas();
    c.Font().Assign(Font());
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(Color());
    if (itemID >= 0 && (state & odSelected)) {
        c.Brush().SetColor(clHighlight);
        c.Font().SetColor(clHighlightText);
    }
    if (Transparent()) c.SetBkMode(TRANSPARENT);
    if (itemID >= 0)
        DrawItem(itemID, rect, state);
    else if (!Transparent())
        c.FillRect(rect);
    // Drawn last, since DrawItem fills the rectangle and would cover it.
    if (state & odFocused) c.DrawFocusRect(rect);
}

void TxpCustomListBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
    TCanvas& c = Canvas();
    if (Transparent()) c.SetBkMode(TRANSPARENT);
    // A handler takes over the whole row, background included.
    if (OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    if (!Transparent()) {
        c.Brush().SetColor(state & odSelected ? clHighlight : Color());
        c.FillRect(rect);
    }
    if (index < Items().Count()) {
        // Keeps two pixels between the text and the edge it starts from.
        if (rightToLeft_)
            rect.Right -= 2;
        else
            rect.Left += 2;
        DrawText(c, Items()[index], rect,
                 DT_SINGLELINE | DT_VCENTER | (rightToLeft_ ? DT_RIGHT | DT_RTLREADING : 0u));
    }
}

void TxpCustomListBox::ListMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TxpCustomListBox::ListSelChange() {}
void TxpCustomListBox::ListDblClick() {}
void TxpCustomListBox::ListKeyPress(char& key) {
    if (OnKeyPress) OnKeyPress(this, key);
}
void TxpCustomListBox::ListMouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

// ---- TxpCheckListBox ----

QLabel* MakeItemHintWindow(QWidget* parent) {
    // As a tool tip the label is a window of its own that can reach beyond the list and is placed
    // in screen coordinates. The parent still owns and deletes it.
    auto* hint = new QLabel(parent, Qt::ToolTip | Qt::FramelessWindowHint);
    hint->setAutoFillBackground(true);
    QPalette p = hint->palette();
    p.setColor(QPalette::Window, ToQColor(clInfoBk));
    p.setColor(QPalette::WindowText, ToQColor(clInfoText));
    hint->setPalette(p);
    hint->setMargin(1);
    hint->hide();
    return hint;
}

TxpCheckListBox::TxpCheckListBox(TComponent* AOwner) : TxpCustomListBox(AOwner) {
    hintWindow_ = MakeItemHintWindow(this);
    hintTimer_ = new QTimer(this);
    QObject::connect(hintTimer_, &QTimer::timeout, this, [this] { HideItemHint(); });
    // The base constructor made the first list window before this class's WindowCreated could run,
    // so the step is done here.
    RefreshStandardItemHeight();
}

TxpCheckListBox::~TxpCheckListBox() {
    hintTimer_->stop();
}

std::intptr_t TxpCheckListBox::ReadItemData(int index) const {
    return TxpCustomListBox::ReadItemData(index);
}

void TxpCheckListBox::WriteItemData(int index, std::intptr_t data) {
    TxpCustomListBox::WriteItemData(index, data);
    // Writing the data word makes the item's holder.
    QListWidgetItem* item = ListWindow()->item(index);
    if (!item->data(kStateRole).isValid()) item->setData(kStateRole, static_cast<int>(cbUnchecked));
}

TCheckBoxState TxpCheckListBox::CheckStateOf(int index) const {
    CheckIndex(index);
    const QVariant v = ListWindow()->item(index)->data(kStateRole);
    // An item added through Insert has no stored state until one is written, and reads as
    // unchecked until then.
    return v.isValid() ? static_cast<TCheckBoxState>(v.toInt()) : cbUnchecked;
}

void TxpCheckListBox::SetCheckState(int index, TCheckBoxState state) {
    CheckIndex(index);
    QListWidgetItem* item = ListWindow()->item(index);
    const QVariant old = item->data(kStateRole);
    // An item without a stored state goes on even when it is set to unchecked, so that it gets
    // one.
    if (old.isValid() && old.toInt() == static_cast<int>(state)) return;
    item->setData(kStateRole, static_cast<int>(state));
    ListWindow()->viewport()->repaint(ListWindow()->visualItemRect(item));
}

void TxpCheckListBox::ToggleItemCheck(int index) {
    if (index < 0 || index >= Items().Count()) return;
    // The new state is stored before ClickCheck runs, so the handler reads the new value. The test
    // above also drops the -1 that comes when no row is current.
    SetCheckState(index, NextCheckState(CheckStateOf(index), allowGrayed_));
    ClickCheck(index);
}

void TxpCheckListBox::ClickCheck(int index) {
    if (OnClickCheck) OnClickCheck(this, index);
}

void TxpCheckListBox::ItemSelectedFocus(int index) {
    SetItemIndex(index);
    // ListSelChange goes back to this row when a click must not move the selection.
    click_.rememberedSelection = index;
}

void TxpCheckListBox::SetFlat(bool v) {
    if (v == flat_) return;
    flat_ = v;
    ListWindow()->viewport()->update();
}

bool TxpCheckListBox::InItemCheckColumn(int x, int index) const {
    const TRect r = ItemBounds(index);
    // ItemBounds gives an empty rectangle for an index out of range, and no point lies in its
    // check column.
    if (r.Right <= r.Left) return false;
    return InCheckColumn(x, r.Left, r.Right, kCheckColumnWidth, RightToLeft());
}

void TxpCheckListBox::DrawRequest(int itemID, TRect rect, TOwnerDrawState state) {
    // The item really under the request's rectangle is the one drawn.
    const int at = ItemAtPoint(Point(rect.Left + 1, rect.Top + 1), true);
    if (at < 0) return;
    if (at != itemID) {
        itemID = at;
        rect = ItemBounds(at);
        // The flags passed in belong to the other row, so they are worked out again for this one.
        state = IsItemSelected(at) ? odSelected : 0;
        if (at == ItemIndex() && Focused()) state |= odFocused;
    }
    if (!Enabled()) state |= odDisabled;
    // The check column is cut off before the base method draws, so highlight, text and focus
    // rectangle stay out of it. DrawItem finds the column again directly beside the reduced
    // rectangle.
    if (RightToLeft())
        rect.Right -= kCheckColumnWidth;
    else
        rect.Left += kCheckColumnWidth;
    TxpCustomListBox::DrawRequest(itemID, rect, state);
}

void TxpCheckListBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
    TCanvas& c = Canvas();
    if (index < Items().Count()) {
        const TRect check = RightToLeft()
                                ? Rect(rect.Right, rect.Top, rect.Right + kCheckColumnWidth, rect.Bottom)
                                : Rect(rect.Left - kCheckColumnWidth, rect.Top, rect.Left, rect.Bottom);
        PaintCheckBox(c, check, CheckStateOf(index));
    }
    if (state & odDisabled) c.Font().SetColor(clBtnShadow);
    // A standard-style check-list box draws its own texts: the handler is left out for the call.
    if (Style() == lbStandard) {
        TDrawItemEvent handler = std::move(OnDrawItem);
        // A moved-from std::function may hold anything, so it is emptied before the base method
        // tests it.
        OnDrawItem = nullptr;
        TxpCustomListBox::DrawItem(index, rect, state);
        OnDrawItem = std::move(handler);
    } else {
        TxpCustomListBox::DrawItem(index, rect, state);
    }
}

void TxpCheckListBox::PaintCheckBox(TCanvas& canvas, const TRect& r, TCheckBoxState state) {
    const int left = r.Left + (r.Width() - kCheckBoxWidth) / 2;
    const int top = r.Top + (r.Height() - kCheckBoxHeight) / 2;
    const TRect box = Rect(left, top, left + kCheckBoxWidth, top + kCheckBoxHeight);
    // There is a painter only while the delegate is painting a row; without one the indicator is
    // left out.
    if (QPainter* painter = DrawPainter()) {
        QStyleOptionButton option;
        option.rect = QRect(box.Left, box.Top, kCheckBoxWidth, kCheckBoxHeight);
        option.state = QStyle::State_Enabled;
        if (!Enabled()) option.state &= ~QStyle::State_Enabled;
        option.state |= state == cbChecked  ? QStyle::State_On
                        : state == cbGrayed ? QStyle::State_NoChange
                                            : QStyle::State_Off;
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, painter, ListWindow());
    }
    if (flat_) {
        // The caller goes on to draw the row's text on this canvas, so brush and pen are put back
        // afterwards.
        const TBrushStyle brushStyle = canvas.Brush().Style();
        const TColor brushColor = canvas.Brush().Color();
        const TColor penColor = canvas.Pen().Color();
        canvas.Pen().SetColor(clBtnShadow);
        canvas.Brush().SetStyle(bsClear);
        canvas.Rectangle(box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1);
        canvas.Brush().SetStyle(brushStyle);
        canvas.Brush().SetColor(brushColor);
        canvas.Pen().SetColor(penColor);
    }
}

void TxpCheckListBox::ListKeyPress(char& key) {
    TxpCustomListBox::ListKeyPress(key);
    // The key handler runs first and receives the character by reference, so a handler that
    // replaces the space prevents the toggle.
    if (key == ' ') ToggleItemCheck(ItemIndex());
}

void TxpCheckListBox::ListMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TxpCustomListBox::ListMouseDown(button, shift, x, y);
    // Kept for ListSelChange and ListDblClick, which are given no position.
    pressX_ = x;
    HideItemHint();
    const int i = ItemIndex();
    if (CheckPressToggles(click_, i, i != -1 && InItemCheckColumn(x, i))) ToggleItemCheck(i);
}

void TxpCheckListBox::ListSelChange() {
    // The cursor of the release is where the press was (a click does not travel).
    const int i = ItemIndex();
    const bool inColumn = i != -1 && InItemCheckColumn(pressX_, i);
    const CheckClickOutcome outcome = CheckSelectionChanged(click_, i, inColumn, checkedNotSelected_);
    if (outcome.restoreSelection) {
        ListItems().BeginUpdate();
        // Setting the item index can scroll the list, so the top row is noted before and set again
        // after. The update lock keeps the jump off the screen.
        const int top = TopIndex();
        SetItemIndex(click_.rememberedSelection);
        SetTopIndex(top);
        // SelCount is -1 for a single-select list, so this branch serves multi-select lists with
        // one row selected, and the branch below serves single-select ones. Both test the range,
        // since the remembered row may be -1 or no longer exist.
        if (SelCount() == 1) {
            ListWindow()->clearSelection();
            if (click_.rememberedSelection >= 0 && click_.rememberedSelection < Items().Count())
                ListWindow()->item(click_.rememberedSelection)->setSelected(true);
        } else if (!MultiSelect() && click_.rememberedSelection >= 0 &&
                   click_.rememberedSelection < Items().Count()) {
            ListWindow()->item(click_.rememberedSelection)->setSelected(true);
        }
        // ListDblClick scrolls back to this row if the double click is to change nothing.
        click_.savedTopIndex = TopIndex();
        ListItems().EndUpdate();
    }
    if (outcome.fireClick && OnItemClick) OnItemClick(this);
}

void TxpCheckListBox::ListDblClick() {
    const int i = ItemIndex();
    const bool inColumn = i != -1 && InItemCheckColumn(pressX_, i);
    // When the double click is kept from acting, only the scroll position is restored and
    // OnItemDblClick is not called.
    if (CheckDoubleClickKept(click_, inColumn, checkedNotSelected_)) {
        ListItems().BeginUpdate();
        SetTopIndex(click_.savedTopIndex);
        ListItems().EndUpdate();
    } else if (OnItemDblClick) {
        OnItemDblClick(this);
    }
}

void TxpCheckListBox::ListMouseMove(TShiftState shift, int x, int y) {
    if (!hintText_) {
        HideItemHint();
        TxpCustomListBox::ListMouseMove(shift, x, y);
        return;
    }
    // A move event without a change of place does nothing, so a hint hidden by the timer does not
    // come back under a resting mouse.
    if (x == lastMouse_.X && y == lastMouse_.Y) return;
    lastMouse_ = Point(x, y);
    const int i = ItemAtPoint(Point(x, y), true);
    if (i < 0) return;
    const std::string text = Items()[i];
    const QFontMetrics metrics(Font().ToQFont());
    const int textWidth = metrics.horizontalAdvance(QString::fromStdString(text));
    // A hint is shown only for a text that does not fit into the viewport beside the check column.
    if (LineNeedsHint(textWidth, kCheckColumnWidth, ListWindow()->viewport()->width())) {
        hintWindow_->setFont(Font().ToQFont());
        const int hintWidth =
            QFontMetrics(hintWindow_->font()).horizontalAdvance(QString::fromStdString(text));
        const TRect r = WideLineHintRect(ItemBounds(i), hintWidth, kCheckColumnWidth);
        const TPoint topLeft = ClientToScreen(Point(r.Left, r.Top));
        hintWindow_->setText(QString::fromStdString(text));
        hintWindow_->setGeometry(topLeft.X, topLeft.Y, r.Width(), r.Height());
        hintWindow_->show();
        // Starting a running timer begins its interval anew, so the pause counts from the last
        // move and not from the first showing.
        hintTimer_->start(Application->HintHidePause());
    } else {
        HideItemHint();
    }
    // Called for each new mouse place over an item, whether or not its text needed a hint, but not
    // when hintText_ is off.
    if (OnDateSize) OnDateSize(this, i);
    TxpCustomListBox::ListMouseMove(shift, x, y);
}

bool TxpCheckListBox::HintShowing() const {
    return hintWindow_->isVisible();
}

void TxpCheckListBox::HideItemHint() {
    if (hintWindow_) hintWindow_->hide();
}

void TxpCheckListBox::MouseEntered() {
    if (OnMouseEnter) OnMouseEnter(this);
}

void TxpCheckListBox::MouseLeft() {
    HideItemHint();
    if (OnMouseExit) OnMouseExit(this);
}

void TxpCheckListBox::WindowDestroying() {
    // The base class saves only texts and data words, so the check states are kept here, in item
    // order.
    hasSavedStates_ = Items().Count() > 0;
    savedStates_.clear();
    for (int i = 0; i < Items().Count(); ++i) savedStates_.push_back(CheckStateOf(i));
}

void TxpCheckListBox::WindowCreated() {
    // The base class has put the items back by now, in the same order, so the states are matched
    // by position.
    if (hasSavedStates_) {
        for (int i = 0; i < Items().Count(); ++i)
            ListWindow()->item(i)->setData(kStateRole,
                                           static_cast<int>(i < static_cast<int>(savedStates_.size())
                                                                ? savedStates_[static_cast<std::size_t>(i)]
                                                                : cbChecked));
        savedStates_.clear();
        hasSavedStates_ = false;
    }
    RefreshStandardItemHeight();
}

void TxpCheckListBox::RefreshStandardItemHeight() {
    // Only the standard style takes its row height from the font; a new layout makes Qt ask for
    // the row sizes again.
    if (!ListWindow() || Style() != lbStandard) return;
    ListWindow()->doItemsLayout();
}

void TxpCheckListBox::FontChanged() {
    TxpCustomListBox::FontChanged();
    RefreshStandardItemHeight();
}

// ---- TxpCheckListBoxTrans ----

TxpCheckListBoxTrans::TxpCheckListBoxTrans(TComponent* AOwner) : Tjunk(AOwner) {
    SetDoubleBuffered(false);
    SetTransparent(true);
    // The parent shows through the list window and its items.
    QListWidget* list = ListWindow();
    list->setAutoFillBackground(false);
    // The viewport is a widget of its own inside the list and would fill its own background, so it
    // has to be switched off as well.
    list->viewport()->setAutoFillBackground(false);
    list->setStyleSheet("QListWidget { background: transparent; }");
}

}  // namespace controls
