// burn_folder_list.cpp — the folder list over a two-column tree widget.
#include "publishing/burn_wizard_ui/burn_folder_list.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace publishing {

// Shows folders as rows of a two-column tree, addressed by position: column 0 holds the check box
// and the size, column 1 the name. Qt reports tick and text changes alike through itemChanged, and
// the handler connected here passes on only column 0 changes made while filling_ is false. Calls
// that build or relabel rows raise that flag, while SetChecked leaves it down so that its change
// reaches OnTickChanged.
TBurnFolderList::TBurnFolderList(TComponent* AOwner) : TWinControl(AOwner), tree_(new QTreeWidget) {
    tree_->setColumnCount(2);
    tree_->setHeaderLabels({"Size MB", "Sub-Folders"});
    tree_->setRootIsDecorated(false);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->header()->resizeSection(0, 96);
    tree_->header()->setStretchLastSection(true);
    SetInnerWidget(tree_);
    QObject::connect(tree_, &QTreeWidget::itemChanged, tree_, [this](QTreeWidgetItem* item, int column) {
        if (filling_ || column != 0 || !OnTickChanged) return;
        OnTickChanged(tree_->indexOfTopLevelItem(item));
    });
}

void TBurnFolderList::Clear() {
    filling_ = true;
    tree_->clear();
    filling_ = false;
}

void TBurnFolderList::AddItem(const std::string& sizeCaption, const std::string& name, bool checked) {
    // Giving the tree as parent appends the row at once, so setting its flags and first check
    // state already raises itemChanged; the flag keeps that from counting as a tick.
    filling_ = true;
    auto* item =
        new QTreeWidgetItem(tree_, {QString::fromStdString(sizeCaption), QString::fromStdString(name)});
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    filling_ = false;
}

int TBurnFolderList::Count() const {
    return tree_->topLevelItemCount();
}

bool TBurnFolderList::Checked(int index) const {
    // topLevelItem gives null for an index outside the list, which reads here as unticked.
    const QTreeWidgetItem* item = tree_->topLevelItem(index);
    return item && item->checkState(0) == Qt::Checked;
}

void TBurnFolderList::SetChecked(int index, bool checked) {
    if (QTreeWidgetItem* item = tree_->topLevelItem(index))
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

std::string TBurnFolderList::SizeCaption(int index) const {
    const QTreeWidgetItem* item = tree_->topLevelItem(index);
    return item ? item->text(0).toStdString() : std::string();
}

void TBurnFolderList::SetSizeCaption(int index, const std::string& caption) {
    QTreeWidgetItem* item = tree_->topLevelItem(index);
    if (!item) return;
    // The size shares column 0 with the check box, so without the flag a new caption would be
    // reported as a tick.
    filling_ = true;
    item->setText(0, QString::fromStdString(caption));
    filling_ = false;
}

std::string TBurnFolderList::Name(int index) const {
    const QTreeWidgetItem* item = tree_->topLevelItem(index);
    return item ? item->text(1).toStdString() : std::string();
}

}  // namespace publishing
