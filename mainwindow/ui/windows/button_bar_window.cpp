// button_bar_window.cpp — the button-bar configuration window's lists, drops and buttons.
#include "mainwindow/ui/windows/button_bar_window.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QListWidget>

#include "core/ui/question_dialog.h"
#include "platform/vcl/forms/imglist.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/stdctrls.h"

namespace mainwindow {

namespace {

// A list that hands drops from either list of the window to the window's rule instead of
// moving items itself.
class DropList : public QListWidget {
public:
    explicit DropList(QWidget* parent) : QListWidget(parent) {}
    // While this is unset, every drag over the list is ignored.
    std::function<bool(QObject* source)> accepts;
    // The row under the pointer is -1 over empty space, and y goes along so that the rule can
    // still tell where the drop fell.
    std::function<void(QObject* source, int itemUnder, int y)> dropped;

protected:
    void dragEnterEvent(QDragEnterEvent* e) override {
        if (accepts && accepts(e->source()))
            e->acceptProposedAction();
        else
            e->ignore();
    }
    void dragMoveEvent(QDragMoveEvent* e) override {
        if (accepts && accepts(e->source()))
            e->acceptProposedAction();
        else
            e->ignore();
    }
    // The base handler is deliberately not called: QListWidget would insert the dragged row
    // itself, and the list would no longer match the editor. The rows change only when the window
    // redraws them from the editor.
    void dropEvent(QDropEvent* e) override {
        const QPoint p = e->position().toPoint();
        const QModelIndex at = indexAt(p);
        if (dropped) dropped(e->source(), at.isValid() ? at.row() : -1, p.y());
        // The rule has placed the item: the source keeps its own.
        e->setDropAction(Qt::IgnoreAction);
        e->accept();
    }
};

QListWidget* MakeList(TFZarnellButtonBar* f, const char* name, int l, int t, int w, int h) {
    auto* list = new DropList(f);
    list->setObjectName(name);
    list->setGeometry(l, t, w, h);
    list->setIconSize(QSize(24, 24));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Dragging is enabled for both lists, since rows leave the left one and are reordered within
    // the right one. Which list takes drops is settled by the constructor.
    list->setDragEnabled(true);
    list->setDragDropMode(QAbstractItemView::DragDrop);
    list->setDefaultDropAction(Qt::CopyAction);
    return list;
}

TButton* MakeButton(TFZarnellButtonBar* f, const char* name, int l, int t, int w, const char* caption) {
    auto* b = NewControl<TButton>(f, f, name, l, t, w, 28);
    b->SetCaption(caption);
    return b;
}

}  // namespace

// Builds the window with empty lists. The bar comes later through SetToolBar, and OnShow fills the
// lists from it, so SetToolBar has to be called before the window is shown.
TFZarnellButtonBar::TFZarnellButtonBar(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellButtonBar");
    SetCaption("Button Bar Configuration");
    SetBorderStyle(bsSingle);
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    SetClientWidth(560);
    SetClientHeight(430);
    // With key preview the form sees Escape before the focused list does, which the OnKeyDown
    // handler below relies on.
    SetKeyPreview(true);
    auto* left = NewControl<TLabel>(this, this, "Label1", 8, 8, 240, 16);
    left->SetCaption("Available buttons (drag them to the right):");
    auto* right = NewControl<TLabel>(this, this, "Label2", 290, 8, 240, 16);
    right->SetCaption("Buttons on the Button Bar, in order:");
    ListView1 = MakeList(this, "ListView1", 8, 28, 262, 340);
    ListView2 = MakeList(this, "ListView2", 290, 28, 262, 340);
    // This has to come after MakeList, because the DragDrop mode set there switches drops on for
    // both lists.
    ListView1->setAcceptDrops(false);
    ListView2->setAcceptDrops(true);
    auto* target = static_cast<DropList*>(ListView2);
    // Only the window's own two lists count as sources. A drag from another program has a null
    // source and is turned away.
    target->accepts = [this](QObject* source) { return source == ListView1 || source == ListView2; };
    target->dropped = [this](QObject* source, int itemUnder, int y) {
        DropOnBar(source == ListView1, itemUnder, y);
    };
    // Keeps the editor's selection in step with the highlighted row. Delete, the inserts and moves
    // within the bar all work from the editor's selection, not from the list's.
    QObject::connect(ListView2, &QListWidget::currentRowChanged, this,
                     [this](int row) { editor_.Select(row); });

    BDivider = MakeButton(this, "BDivider", 8, 376, 130, "&Insert Divider");
    BSpacer = MakeButton(this, "BSpacer", 146, 376, 130, "Insert &Spacer");
    BDelete = MakeButton(this, "BDelete", 290, 376, 130, "&Delete Button");
    BDefault = MakeButton(this, "BDefault", 428, 376, 124, "Default Buttons");
    BApply = MakeButton(this, "BApply", 336, 410 - 4, 104, "Apply");
    BCancel = MakeButton(this, "BCancel", 448, 410 - 4, 104, "Cancel");
    // Replaces the 430 set above: Apply and Cancel start at 406 and are 28 high, so they end at
    // 434, and 442 leaves 8 pixels below them.
    SetClientHeight(442);
    // Apply has no click handler. Its modal result closes the window, and OnCloseQuery stores the
    // layout when it finds mrYes.
    BApply->SetModalResult(mrYes);
    BCancel->SetModalResult(mrCancel);
    BCancel->SetCancel(true);
    BDivider->OnClick = [this](TObject*) { BDividerClick(); };
    BSpacer->OnClick = [this](TObject*) { BSpacerClick(); };
    BDelete->OnClick = [this](TObject*) { BDeleteClick(); };
    BDefault->OnClick = [this](TObject*) { BDefaultClick(); };

    OnShow = [this](TObject*) { FillLists(); };
    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key == VK_ESCAPE) {
            key = 0;
            // Set before Close so that OnCloseQuery takes the cancel path and asks about unsaved
            // changes instead of storing them.
            SetModalResult(mrCancel);
            Close();
        }
    };
    OnCloseQuery = [this](TObject*, bool&) {
        if (ModalResult() == mrYes) {
            ApplyLayout();
            return;
        }
        // The question comes at most once for each filling of the lists; FillLists clears the flag
        // again.
        if (closingAsked_ || !editor_.Changed()) return;
        closingAsked_ = true;
        const int answer = core::ShowMultiAsk(
            "Button Bar changed...", "You have made changes to the Button Bar.",
            "If you close this customization window without saving your changes, your changes will be "
            "forgotten.\r\rChoose option:",
            core::mtWarning, 2, "+&Save changes", "-&Forget changes");
        // Answer 1 is the first choice, "+&Save changes"; with any other answer nothing is stored.
        if (answer == 1) ApplyLayout();
    };
}

TFZarnellButtonBar::~TFZarnellButtonBar() = default;

// Only keeps the pointer, without taking ownership, so the bar has to outlive its use here.
// Nothing is redrawn until FillLists runs.
void TFZarnellButtonBar::SetToolBar(core::ButtonBar* bar, bool large) {
    bar_ = bar;
    large_ = large;
}

void TFZarnellButtonBar::FillLists() {
    if (!bar_) return;
    // Loads the editor first, because both lists are drawn from it: the left one here, the right
    // one in ShowBar.
    editor_.Open(*bar_);
    closingAsked_ = false;
    ListView1->clear();
    for (const BarListItem& item : editor_.Available()) {
        // Giving the list as parent appends the row and hands over its ownership, so clear() also
        // deletes the rows. They stay in the order of Available(), which lets DropOnBar pass a
        // plain row number.
        auto* row = new QListWidgetItem(QString::fromStdString(item.caption), ListView1);
        // Without an image list, or with an index outside it, the row simply stays text only.
        if (Images && item.image >= 0 && item.image < Images->Count()) row->setIcon(Images->Icon(item.image));
    }
    ShowBar();
}

void TFZarnellButtonBar::ShowBar() {
    // Clearing the list would report a current row of -1, and the connected handler would pass
    // that to the editor. With signals blocked, Selected() still holds the right row when it is
    // restored below.
    const QSignalBlocker block(ListView2);
    ListView2->clear();
    for (const BarListItem& item : editor_.Bar()) {
        auto* row = new QListWidgetItem(QString::fromStdString(item.caption), ListView2);
        if (Images && item.image >= 0 && item.image < Images->Count()) row->setIcon(Images->Icon(item.image));
    }
    ListView2->setCurrentRow(editor_.Selected());
}

void TFZarnellButtonBar::DropOnBar(bool fromAvailable, int itemUnder, int y) {
    // The dragged row comes from the left list itself or from the editor's selection on the right.
    // Dragging bar row 2 onto row 0, for example, calls DropWithinBar(2, 0, y).
    const bool moved = fromAvailable ? editor_.DropFromAvailable(ListView1->currentRow(), itemUnder, y)
                                     : editor_.DropWithinBar(editor_.Selected(), itemUnder, y);
    if (moved) ShowBar();
}

// Ends every insert and delete. None means that the edit went through and the list is redrawn; any
// other value leaves the list alone and shows the reason.
void TFZarnellButtonBar::Refuse(BarEditRefusal refusal) {
    if (refusal == BarEditRefusal::None) {
        ShowBar();
        return;
    }
    core::AskMessageDlg(RefusalText(refusal), core::mtInformation, core::mbOK);
}

void TFZarnellButtonBar::BDividerClick() {
    Refuse(editor_.InsertDivider());
}

void TFZarnellButtonBar::BSpacerClick() {
    Refuse(editor_.InsertSpacer());
}

void TFZarnellButtonBar::BDeleteClick() {
    Refuse(editor_.DeleteSelected());
}

void TFZarnellButtonBar::BDefaultClick() {
    if (!bar_) return;
    // Works on the editor and the list shown here. Storing the result still goes through
    // ApplyLayout.
    editor_.Defaults(*bar_);
    ShowBar();
}

bool TFZarnellButtonBar::ApplyLayout() {
    // A failed save returns before the rebuild and before the editor is reopened, so the user's
    // edits stay in the editor for another try.
    if (!core::SaveButtonBarItems(editor_.Captions())) {
        core::AskMessageDlg("The Button Bar layout could not be stored.", core::mtError, core::mbOK);
        return false;
    }
    if (OnRebuild) OnRebuild();
    // What is on the bar now is the layout to compare with.
    if (bar_) editor_.Open(*bar_);
    return true;
}

}  // namespace mainwindow
