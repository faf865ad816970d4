// combo_box.cpp — TComboBox over its Qt widget.
#include "platform/vcl/forms/stdctrls.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <climits>

#include "platform/vcl/forms/std_controls_shared.h"

using namespace stdctrls_detail;

// Shows a TComboBox as a QComboBox whose own model stores the rows. The string list nested here
// keeps no copy: it reads and writes the item texts there, with the attached object under
// Qt::UserRole and the tag one role higher. Insert, Delete, Clear and the setters for caption and
// index block the combo's signals while they work. The style decides whether there is an edit, and
// the code that reads or sets the text and the selection branches on that.
class TComboBox::ComboItems : public BoxItems {
public:
    explicit ComboItems(TComboBox& owner) : BoxItems(owner.sorted_), c_(owner) {}
    int Count() const override { return c_.combo_->count(); }
    std::string Get(int index) const override {
        CheckIndex(index, Count());
        return S(c_.combo_->itemText(index));
    }
    void Insert(int index, const std::string& s) override {
        // An index equal to Count is allowed and appends, hence the bound of Count() + 1. The
        // typed text is saved and put back because Qt may change the edit along with the current
        // item.
        CheckIndex(index, Count() + 1);
        c_.combo_->blockSignals(true);
        const QString keep = c_.combo_->isEditable() ? c_.combo_->currentText() : QString();
        c_.combo_->insertItem(index, Q(s));
        // Qt makes the first item put into an empty combo the current one; this takes that
        // selection back, except for csDropDownList.
        if (c_.combo_->count() == 1 && c_.style_ != csDropDownList) c_.combo_->setCurrentIndex(-1);
        if (c_.combo_->isEditable()) c_.combo_->setEditText(keep);
        c_.combo_->blockSignals(false);
    }
    void Delete(int index) override {
        CheckIndex(index, Count());
        c_.combo_->blockSignals(true);
        c_.combo_->removeItem(index);
        c_.combo_->blockSignals(false);
    }
    void Put(int index, const std::string& s) override {
        CheckIndex(index, Count());
        c_.combo_->setItemText(index, Q(s));
    }
    void Clear() override {
        c_.combo_->blockSignals(true);
        c_.combo_->clear();
        c_.combo_->blockSignals(false);
    }
    TObject* Objects(int index) const override {
        CheckIndex(index, Count());
        return reinterpret_cast<TObject*>(c_.combo_->itemData(index, Qt::UserRole).value<qulonglong>());
    }
    void PutObject(int index, TObject* object) override {
        CheckIndex(index, Count());
        // The object goes into the row as a number, the form in which Objects reads it back.
        // Deleting or clearing rows here leaves the object itself alone.
        c_.combo_->setItemData(
            index, QVariant::fromValue(qulonglong(reinterpret_cast<std::uintptr_t>(object))), Qt::UserRole);
    }
    std::intptr_t Tags(int index) const override {
        CheckIndex(index, Count());
        return static_cast<std::intptr_t>(c_.combo_->itemData(index, Qt::UserRole + 1).value<qlonglong>());
    }
    void PutTag(int index, std::intptr_t tag) override {
        CheckIndex(index, Count());
        c_.combo_->setItemData(index, QVariant::fromValue(qlonglong(tag)), Qt::UserRole + 1);
    }

private:
    TComboBox& c_;
};

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner) {
    combo_ = new QComboBox(this);
    items_ = std::make_unique<ComboItems>(*this);
    SetInnerWidget(combo_);
    SetTabStop(true);
    SetColor(clWindow);
    InitSize(145, 21);
    // Without this Qt would add typed text to the items when the user presses Enter in the edit.
    combo_->setInsertPolicy(QComboBox::NoInsert);
    SetStyle(csDropDown);
    QObject::connect(combo_, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
        if (OnSelect) OnSelect(this);
        if (OnChange) OnChange(this);
    });
}

TComboBox::~TComboBox() = default;

TStrings& TComboBox::Items() {
    return *items_;
}

int TComboBox::ItemIndex() const {
    if (combo_->isEditable()) {
        const int i = combo_->currentIndex();
        // Typing text that is no item leaves no item selected.
        if (i >= 0 && combo_->itemText(i) != combo_->currentText()) return -1;
        return i;
    }
    return combo_->currentIndex();
}

void TComboBox::SetItemIndex(int index) {
    combo_->blockSignals(true);
    // An index at or past the end selects nothing: with 3 items, 3 becomes -1. A negative index
    // also empties the edit.
    combo_->setCurrentIndex(index < combo_->count() ? index : -1);
    if (index < 0 && combo_->isEditable()) combo_->setEditText(QString());
    combo_->blockSignals(false);
}

void TComboBox::SetStyle(TComboBoxStyle s) {
    style_ = s;
    // The text is saved before the switch because turning the edit on gives the combo a new line
    // edit. The length limit belongs to that line edit too, so it is set again, with INT_MAX / 2
    // standing for no limit.
    const QString keep = combo_->currentText();
    const bool editable = s == csDropDown || s == csSimple;
    combo_->setEditable(editable);
    if (editable && combo_->lineEdit()) {
        combo_->lineEdit()->setText(keep);
        combo_->lineEdit()->setMaxLength(maxLength_ > 0 ? maxLength_ : INT_MAX / 2);
        QObject::connect(combo_->lineEdit(), &QLineEdit::textEdited, this, [this] {
            if (OnChange) OnChange(this);
        });
    }
}

std::string TComboBox::Caption() const {
    return S(combo_->currentText());
}

void TComboBox::SetCaption(const std::string& text) {
    combo_->blockSignals(true);
    if (combo_->isEditable()) {
        // MatchFixedString ignores case, so "red" finds the item "Red". The edit text is set after
        // the selection, which would otherwise leave the item's own spelling in the edit.
        const int i = combo_->findText(Q(text), Qt::MatchFixedString);
        if (i >= 0) combo_->setCurrentIndex(i);
        combo_->setEditText(Q(text));
    } else {
        // A list without an edit can only show one of its items.
        combo_->setCurrentIndex(combo_->findText(Q(text), Qt::MatchFixedString));
    }
    combo_->blockSignals(false);
}

int TComboBox::DropDownCount() const {
    return combo_->maxVisibleItems();
}
void TComboBox::SetDropDownCount(int n) {
    combo_->setMaxVisibleItems(std::max(1, n));
}

void TComboBox::SetSorted(bool v) {
    sorted_ = v;
    if (v) SortItems();
}

void TComboBox::SortItems() {
    // Each text is paired with its old row so that its object and tag can follow it: rows "b", "a"
    // sort to (a, 1), (b, 0), and the data is then read from row 1 and row 0. The stable sort
    // keeps equal texts in their old order.
    std::vector<std::pair<std::string, int>> rows;
    for (int i = 0; i < combo_->count(); ++i) rows.emplace_back(S(combo_->itemText(i)), i);
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        return items_->CompareStrings(a.first, b.first) < 0;
    });
    // Objects and tags must be gathered before clear(), which drops them together with the rows.
    std::vector<std::pair<QVariant, QVariant>> data;
    for (auto& r : rows)
        data.emplace_back(combo_->itemData(r.second, Qt::UserRole),
                          combo_->itemData(r.second, Qt::UserRole + 1));
    const QString current = combo_->currentText();
    combo_->blockSignals(true);
    combo_->clear();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        combo_->addItem(Q(rows[i].first));
        combo_->setItemData(int(i), data[i].first, Qt::UserRole);
        combo_->setItemData(int(i), data[i].second, Qt::UserRole + 1);
    }
    // An edit gets its text back as it was; a plain list finds its selection again by text,
    // because the row number may have changed.
    if (combo_->isEditable())
        combo_->setEditText(current);
    else
        combo_->setCurrentIndex(combo_->findText(current));
    combo_->blockSignals(false);
}

void TComboBox::SetMaxLength(int v) {
    maxLength_ = v;
    if (combo_->lineEdit()) combo_->lineEdit()->setMaxLength(v > 0 ? v : INT_MAX / 2);
}

bool TComboBox::DroppedDown() const {
    return combo_->view() && combo_->view()->isVisible();
}

void TComboBox::SetDroppedDown(bool v) {
    if (v) {
        if (OnDropDown) OnDropDown(this);
        combo_->showPopup();
    } else {
        combo_->hidePopup();
        if (OnCloseUp) OnCloseUp(this);
    }
}

void TComboBox::Clear() {
    items_->Clear();
    if (combo_->isEditable()) combo_->setEditText(QString());
}

bool TComboBox::WantsDialogKey(Word key) const {
    // TControl::HandleKeyPress asks this before it passes Enter or Escape to the form. While the
    // list is open both keys belong to the list.
    return DroppedDown() && (key == VK_RETURN || key == VK_ESCAPE);
}

// ---------------------------------------------------------------------------
