// list_box.cpp — TListBox over its Qt widget.
#include "platform/vcl/forms/stdctrls.h"

#include <QAbstractItemView>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/vcl/forms/std_controls_shared.h"

using namespace stdctrls_detail;

// Presents the widget's rows as a string list without keeping a copy: count, texts, objects and
// tags are read from and written to the QListWidget on each call. Members that add or remove rows
// raise programmatic_ around the widget call, because Qt may then emit itemSelectionChanged and
// the constructor's handler would take it for a user's click.
class TListBox::ListItems : public BoxItems {
public:
    explicit ListItems(TListBox& owner) : BoxItems(owner.sorted_), l_(owner) {}
    int Count() const override { return l_.list_->count(); }
    std::string Get(int index) const override {
        CheckIndex(index, Count());
        return S(l_.list_->item(index)->text());
    }
    void Insert(int index, const std::string& s) override {
        // The limit is one higher than in the other members because inserting at Count() appends:
        // with three rows, index 3 is a valid place for a new one.
        CheckIndex(index, Count() + 1);
        l_.programmatic_ = true;
        auto* item = new QListWidgetItem(Q(s));  // owned by the list widget
        l_.list_->insertItem(index, item);
        l_.programmatic_ = false;
    }
    void Delete(int index) override {
        CheckIndex(index, Count());
        l_.programmatic_ = true;
        // takeItem hands ownership back to the caller, so the item leaks unless it is deleted
        // here.
        delete l_.list_->takeItem(index);
        l_.programmatic_ = false;
    }
    void Put(int index, const std::string& s) override {
        CheckIndex(index, Count());
        l_.list_->item(index)->setText(Q(s));
    }
    void Clear() override {
        l_.programmatic_ = true;
        l_.list_->clear();
        l_.programmatic_ = false;
    }
    TObject* Objects(int index) const override {
        CheckIndex(index, Count());
        // A row on which no object was ever set has an empty QVariant, which converts to 0 and so
        // comes back as a null pointer.
        return reinterpret_cast<TObject*>(l_.list_->item(index)->data(Qt::UserRole).value<qulonglong>());
    }
    void PutObject(int index, TObject* object) override {
        CheckIndex(index, Count());
        // The pointer is stored as a plain number, so removing the row or clearing the list does
        // not free the object.
        l_.list_->item(index)->setData(
            Qt::UserRole, QVariant::fromValue(qulonglong(reinterpret_cast<std::uintptr_t>(object))));
    }
    std::intptr_t Tags(int index) const override {
        CheckIndex(index, Count());
        return static_cast<std::intptr_t>(l_.list_->item(index)->data(Qt::UserRole + 1).value<qlonglong>());
    }
    void PutTag(int index, std::intptr_t tag) override {
        CheckIndex(index, Count());
        // Tags use the role after the objects' one, so a row can carry both without one
        // overwriting the other.
        l_.list_->item(index)->setData(Qt::UserRole + 1, QVariant::fromValue(qlonglong(tag)));
    }

private:
    TListBox& l_;
};

// Owner drawing: each item is painted by OnDrawItem on the list box's canvas.
class TListBox::Delegate : public QStyledItemDelegate {
public:
    Delegate(TListBox& owner, QObject* parent) : QStyledItemDelegate(parent), l_(owner) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Without a handler, or in the standard style, Qt paints the row, so an owner-draw style
        // with no OnDrawItem still shows its text.
        if (l_.style_ == lbStandard || !l_.OnDrawItem) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        TOwnerDrawState state = 0;
        if (option.state & QStyle::State_Selected) state |= odSelected;
        if (option.state & QStyle::State_HasFocus) state |= odFocused;
        if (!(option.state & QStyle::State_Enabled)) state |= odDisabled;
        TCanvas& c = l_.Canvas();
        // The canvas borrows Qt's painter for this one row. It must be attached before the drawing
        // below and detached before returning, since the painter is valid just for this paint
        // pass.
        c.AttachPainter(painter);
        c.Font().Assign(l_.Font());
        c.Brush().SetColor(state & odSelected ? clHighlight : l_.Color());
        c.Brush().SetStyle(bsSolid);
        c.Font().SetColor(state & odSelected ? clHighlightText : l_.Font().Color());
        const TRect r = FromQRect(option.rect);
        // Colours are set and the background filled before the handler runs, so a handler that
        // draws nothing but text already gets the right highlight.
        c.FillRect(r);
        l_.OnDrawItem(&l_, index.row(), r, state);
        c.Detach();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // Only the height is replaced; the width stays Qt's own measure of the text.
        if (l_.style_ == lbOwnerDrawFixed || l_.style_ == lbOwnerDrawVariable) s.setHeight(l_.itemHeight_);
        return s;
    }

private:
    TListBox& l_;
};

TListBox::TListBox(TComponent* AOwner) : TWinControl(AOwner) {
    list_ = new QListWidget(this);
    items_ = std::make_unique<ListItems>(*this);
    SetInnerWidget(list_);
    SetTabStop(true);
    SetColor(clWindow);
    InitSize(121, 97);
    // setItemDelegate does not take ownership, so list_ is passed as the parent that frees the
    // delegate.
    list_->setItemDelegate(new Delegate(*this, list_));
    list_->setUniformItemSizes(true);
    SetMultiSelect(false);
    // Connected after the set-up above, so none of it can reach Click. Later changes made by code
    // are filtered out by programmatic_.
    QObject::connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        if (!programmatic_) Click();
    });
    QObject::connect(list_, &QListWidget::itemDoubleClicked, this, [this] { DblClick(); });
}

TListBox::~TListBox() = default;

TStrings& TListBox::Items() {
    return *items_;
}
int TListBox::Count() const {
    return list_->count();
}

int TListBox::ItemIndex() const {
    return list_->currentRow();
}

void TListBox::SetItemIndex(int index) {
    programmatic_ = true;
    // An index outside the rows, such as -1, means no current row. In multi-select mode the
    // selected rows are kept.
    if (index < 0 || index >= list_->count()) {
        list_->setCurrentRow(-1);
        if (!multiSelect_) list_->clearSelection();
    } else {
        // With multi-select the current row moves while the selection stays as it is; with single
        // selection the new row replaces the old one.
        list_->setCurrentRow(
            index, multiSelect_ ? QItemSelectionModel::Current : QItemSelectionModel::ClearAndSelect);
    }
    programmatic_ = false;
}

void TListBox::SetMultiSelect(bool v) {
    multiSelect_ = v;
    // Qt's selection mode depends on both flags, so it is worked out again in SetExtendedSelect
    // with the stored extended flag.
    SetExtendedSelect(extendedSelect_);
}

void TListBox::SetExtendedSelect(bool v) {
    extendedSelect_ = v;
    // extendedSelect_ counts only while multi-select is on; otherwise the mode is single whatever
    // v says, and v is remembered for later.
    list_->setSelectionMode(!multiSelect_ ? QAbstractItemView::SingleSelection
                            : v           ? QAbstractItemView::ExtendedSelection
                                          : QAbstractItemView::MultiSelection);
}

bool TListBox::Selected(int index) const {
    if (index < 0 || index >= list_->count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return list_->item(index)->isSelected();
}

void TListBox::SetSelected(int index, bool v) {
    if (index < 0 || index >= list_->count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    programmatic_ = true;
    // In single mode the row also becomes current, so ItemIndex reports the same row that is
    // selected.
    if (!multiSelect_ && v) list_->setCurrentRow(index);
    list_->item(index)->setSelected(v);
    programmatic_ = false;
}

int TListBox::SelCount() const {
    return multiSelect_ ? int(list_->selectedItems().size()) : -1;
}

void TListBox::ClearSelection() {
    programmatic_ = true;
    list_->clearSelection();
    programmatic_ = false;
}

void TListBox::SelectAll() {
    if (!multiSelect_) return;
    programmatic_ = true;
    list_->selectAll();
    programmatic_ = false;
}

void TListBox::SetSorted(bool v) {
    sorted_ = v;
    if (v) SortItems();
}

void TListBox::SortItems() {
    // Whole items are moved instead of texts, so each row's object and tag travel with it. The
    // stable sort keeps rows that compare equal in their earlier order.
    std::vector<QListWidgetItem*> rows;
    programmatic_ = true;
    while (list_->count() > 0) rows.push_back(list_->takeItem(0));
    std::stable_sort(rows.begin(), rows.end(), [&](QListWidgetItem* a, QListWidgetItem* b) {
        return items_->CompareStrings(S(a->text()), S(b->text())) < 0;
    });
    for (auto* r : rows) list_->addItem(r);
    programmatic_ = false;
}

int TListBox::TopIndex() const {
    // Probes a point just inside the viewport's corner; an empty list has no row there and gives
    // 0.
    const QModelIndex i = list_->indexAt(QPoint(2, 2));
    return i.isValid() ? i.row() : 0;
}

void TListBox::SetTopIndex(int index) {
    if (index >= 0 && index < list_->count())
        list_->scrollToItem(list_->item(index), QAbstractItemView::PositionAtTop);
}

int TListBox::ItemHeight() const {
    // Owner-draw styles report the set height; otherwise the first row is measured, and an empty
    // list falls back to the font's height.
    if (style_ == lbOwnerDrawFixed || style_ == lbOwnerDrawVariable) return itemHeight_;
    if (list_->count() > 0) return list_->visualItemRect(list_->item(0)).height();
    return QFontMetrics(list_->font()).height();
}

void TListBox::SetItemHeight(int h) {
    itemHeight_ = std::max(1, h);
    list_->doItemsLayout();
}

void TListBox::SetStyle(TListBoxStyle s) {
    style_ = s;
    // Uniform sizes let Qt reuse one row's measure for all rows, which is wrong once heights may
    // vary.
    list_->setUniformItemSizes(s != lbOwnerDrawVariable);
    list_->doItemsLayout();
    list_->viewport()->update();
}

int TListBox::ItemAtPos(TPoint p, bool existing) const {
    // The point arrives in the list widget's coordinates while indexAt expects the viewport's,
    // which differ by the frame.
    const QPoint vp = list_->viewport()->mapFrom(list_, QPoint(p.X, p.Y));
    const QModelIndex i = list_->indexAt(vp);
    if (i.isValid()) return i.row();
    // On a miss, existing chooses between -1 and the position after the last row: with five rows,
    // 5.
    return existing ? -1 : list_->count();
}

TRect TListBox::ItemRect(int index) const {
    if (index < 0 || index >= list_->count()) return {};
    return FromQRect(list_->visualItemRect(list_->item(index)));
}

void TListBox::Clear() {
    items_->Clear();
}
