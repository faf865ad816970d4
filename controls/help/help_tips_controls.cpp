// help_tips_controls.cpp — the tip text, the index tree and the find dialog.
#include "controls/help/help_tips_controls.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace controls {

// Provides the widgets of the help window: a read-only rich text view, a tree of index entries and
// a small find dialog. They hold no help logic; user actions go out through callbacks that the
// owner may leave unset. The text view reports mouse positions in the form TipLinkAt expects. The
// tree identifies its entries by a running number, which is valid until the next Fill.
THelpRichText::THelpRichText(TComponent* AOwner) : TWinControl(AOwner) {
    edit_ = new QTextEdit(this);
    SetInnerWidget(edit_);
    edit_->setReadOnly(true);
    edit_->setUndoRedoEnabled(false);
    edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit_->setLineWrapMode(QTextEdit::WidgetWidth);
    edit_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPalette pal = edit_->palette();
    pal.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xA0));
    // The selection stays visible when the text loses the focus.
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    edit_->setPalette(pal);
    // Without tracking, Qt reports mouse moves only while a button is held, and OnTextMouseMove
    // would miss plain hovering.
    edit_->viewport()->setMouseTracking(true);
    // A QTextEdit receives its mouse events on the viewport, so a filter on the edit itself would
    // not see them.
    edit_->viewport()->installEventFilter(this);
    edit_->setDocument(&empty_);
}

// The edit does not take ownership, so the caller keeps the document alive while it is shown.
// Setting a document also puts the caret back to its start, so PlaceCaret and Select come after
// this call.
void THelpRichText::ShowDocument(QTextDocument* doc) {
    edit_->setDocument(doc ? doc : &empty_);
}

// Empties only the view's own document; one passed to ShowDocument is detached but keeps its text.
void THelpRichText::Clear() {
    empty_.clear();
    edit_->setDocument(&empty_);
}

QString THelpRichText::PlainText() const {
    return edit_->document()->toPlainText();
}

int THelpRichText::CaretPosition() const {
    return edit_->textCursor().position();
}

void THelpRichText::PlaceCaret(int position) {
    QTextCursor c(edit_->document());
    // characterCount includes the final paragraph separator, so the last valid position is one
    // less; an empty document counts 1 and gives 0.
    c.setPosition(std::clamp(position, 0, edit_->document()->characterCount() - 1));
    edit_->setTextCursor(c);
    QScrollBar* bar = edit_->verticalScrollBar();
    const int lineHeight = QFontMetrics(edit_->document()->defaultFont()).lineSpacing();
    // Setting the cursor may already have scrolled the view, so the bar goes to the top before
    // measuring. The caret then lands three lines below the upper edge: at y 500 with lines of 16
    // the bar is set to 452, and near the top it stays at 0.
    bar->setValue(0);
    const int y = edit_->cursorRect(c).top() + bar->value();
    bar->setValue(std::max(0, y - 3 * lineHeight));
}

// Positions are not clamped as in PlaceCaret, so start and start + length must lie in the
// document. The caret ends up behind the selection.
void THelpRichText::Select(int start, int length) {
    QTextCursor c(edit_->document());
    c.setPosition(start);
    c.setPosition(start + length, QTextCursor::KeepAnchor);
    edit_->setTextCursor(c);
    edit_->ensureCursorVisible();
}

// Gives the index of the character under the point plus one. For the character at 10, the nearest
// cursor is either 10, left of the point, or 11, right of it; both give 11, which lies inside a
// link starting at 10.
int THelpRichText::LinkPositionAt(QPoint pt) const {
    const QTextCursor c = edit_->cursorForPosition(pt);
    const QRect r = edit_->cursorRect(c);
    // A point beside the line vertically, such as below the last line, still gets the nearest
    // cursor; -1 keeps it from counting as a link.
    if (pt.y() < r.top() || pt.y() > r.bottom()) return -1;
    // The character under the point is the one before the cursor when the point lies left of it.
    return pt.x() < r.x() ? c.position() : c.position() + 1;
}

bool THelpRichText::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_->viewport()) {
        if (event->type() == QEvent::MouseMove && OnTextMouseMove) {
            auto* e = static_cast<QMouseEvent*>(event);
            OnTextMouseMove(LinkPositionAt(e->position().toPoint()), e->globalPosition().toPoint());
        } else if (event->type() == QEvent::MouseButtonPress && OnTextMouseDown) {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::LeftButton) OnTextMouseDown(LinkPositionAt(e->position().toPoint()));
        }
    }
    // The callbacks only observe; the event always goes on to the base class, whose answer decides
    // whether the edit sees it.
    return TWinControl::eventFilter(watched, event);
}

THelpIndexTree::THelpIndexTree(TComponent* AOwner) : TTreeView(AOwner) {
    SetReadOnly(true);
    SetHideSelection(false);
    QtTree()->setMouseTracking(true);  // hot tracking
    SetHint("DBL-Click to show the tip text");
    SetShowHint(true);
    OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int x, int y) {
        // Only a hit on the item itself counts, so a click elsewhere in the row does not open a
        // tip.
        if (button == mbLeft && GetHitTestInfoAt(x, y) == htOnItem && OnNodeActivated) {
            const int n = NumberOf(GetNodeAt(x, y));
            if (n >= 0) OnNodeActivated(n);
        }
    };
    OnDblClick = [this](TObject*) {
        if (OnNodeActivated && SelectedNode() >= 0) OnNodeActivated(SelectedNode());
    };
}

// Records a node before its children, which makes the numbers depth-first: a root with two
// children takes 0, 1 and 2, and the next root 3.
void THelpIndexTree::Add(const THelpIndexNode& node, TTreeNode* parent) {
    TTreeNode* item = AddChild(parent, node.Text.toStdString());
    nodes_.push_back(item);
    for (const THelpIndexNode& child : node.Children) Add(child, item);
}

void THelpIndexTree::Fill(const std::vector<THelpIndexNode>& roots) {
    BeginUpdate();
    ClearNodes();
    // The list holds pointers to the tree's nodes, so it has to be emptied together with the tree.
    nodes_.clear();
    for (const THelpIndexNode& n : roots) Add(n, nullptr);
    EndUpdate();
}

// Gives -1 for a node that is not in the list; Select and NodeExpanded accept that value and do
// nothing with it.
int THelpIndexTree::NumberOf(const TTreeNode* node) const {
    const auto it = std::find(nodes_.begin(), nodes_.end(), node);
    return it == nodes_.end() ? -1 : int(it - nodes_.begin());
}

int THelpIndexTree::SelectedNode() const {
    return NumberOf(Selected());
}

void THelpIndexTree::Select(int node) {
    if (node < 0 || node >= Count()) return;
    SetSelected(nodes_[node]);
    nodes_[node]->MakeVisible();
}

void THelpIndexTree::ExpandFirstRoot() {
    if (TTreeNode* first = GetFirstNode()) first->Expand();
}

bool THelpIndexTree::NodeExpanded(int node) const {
    return node >= 0 && node < Count() && nodes_[node]->Expanded();
}

THelpFindDialog::THelpFindDialog(QWidget* parent) : dialog_(new QDialog(parent)) {
    dialog_->setWindowTitle("Find");
    text_ = new QLineEdit(dialog_);
    wholeWord_ = new QCheckBox("Match &whole word only", dialog_);
    matchCase_ = new QCheckBox("Match &case", dialog_);
    auto* next = new QPushButton("&Find Next", dialog_);
    auto* cancel = new QPushButton("Cancel", dialog_);
    next->setDefault(true);
    auto* layout = new QVBoxLayout(dialog_);
    layout->addWidget(text_);
    layout->addWidget(wholeWord_);
    layout->addWidget(matchCase_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(next);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // The dialog is the connection's context object, so the captured pointer is not used once the
    // dialog is gone.
    QObject::connect(next, &QPushButton::clicked, dialog_, [this] {
        if (OnFind) OnFind();
    });
    // Cancel only hides the dialog, so the text and options are still there at the next Show.
    QObject::connect(cancel, &QPushButton::clicked, dialog_, &QDialog::hide);
}

THelpFindDialog::~THelpFindDialog() {
    delete dialog_;
}

// Opens without blocking, so the help window stays usable while searching; raise brings forward a
// dialog that is already open.
void THelpFindDialog::Show() {
    dialog_->show();
    dialog_->raise();
    text_->setFocus();
}

void THelpFindDialog::Close() {
    dialog_->hide();
}

bool THelpFindDialog::Visible() const {
    return dialog_->isVisible();
}

QString THelpFindDialog::FindText() const {
    return text_->text();
}

void THelpFindDialog::SetFindText(const QString& text) {
    text_->setText(text);
}

bool THelpFindDialog::WholeWord() const {
    return wholeWord_->isChecked();
}

bool THelpFindDialog::MatchCase() const {
    return matchCase_->isChecked();
}

}  // namespace controls
