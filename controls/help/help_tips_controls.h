// help_tips_controls.h — the controls of the Help Tips window that the class library gives as
// standard ones: the read-only rich text of a tip, the index tree and the find dialog.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "controls/help/help_file.h"
#include "platform/vcl/forms/controls.h"
#include "platform/vcl/forms/tree_view.h"

class QTextEdit;
class QDialog;
class QLineEdit;
class QCheckBox;

namespace controls {

// RichEdit1: the tip's text, read-only, selection kept visible, vertical scroll bar.
class THelpRichText : public TWinControl {
public:
    explicit THelpRichText(TComponent* AOwner);
    QTextEdit* QtEdit() const { return edit_; }
    // Shows `doc` (not owned; it must outlive the control's use of it).
    void ShowDocument(QTextDocument* doc);
    void Clear();
    QString PlainText() const;
    int CaretPosition() const;
    // The caret at `position`, scrolled so that its line is three lines below the top.
    void PlaceCaret(int position);
    void Select(int start, int length);
    // The link position of the character under a point of the view (its index + 1), or -1.
    int LinkPositionAt(QPoint viewportPoint) const;

    std::function<void(int linkPosition, QPoint globalPoint)> OnTextMouseMove;
    std::function<void(int linkPosition)> OnTextMouseDown;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    QTextEdit* edit_;
    QTextDocument empty_;
};

// TreeView1: the index (read-only, hot tracking), categories as roots and their entries as
// children; nodes are numbered 0 .. Count() − 1 in tree order, as THelpFile::IndexNodes lists them.
class THelpIndexTree : public TTreeView {
public:
    explicit THelpIndexTree(TComponent* AOwner);
    void Fill(const std::vector<THelpIndexNode>& roots);
    int Count() const { return int(nodes_.size()); }
    // The number of the selected node, -1 when none.
    int SelectedNode() const;
    void Select(int node);
    void ExpandFirstRoot();
    bool NodeExpanded(int node) const;

    // A click on a node's item area, or a double click.
    std::function<void(int node)> OnNodeActivated;

private:
    void Add(const THelpIndexNode& node, TTreeNode* parent);
    int NumberOf(const TTreeNode* node) const;
    std::vector<TTreeNode*> nodes_;
};

// FindDialog1: text, whole word and match case, "Find Next"; up/down is not offered.
class THelpFindDialog {
public:
    explicit THelpFindDialog(QWidget* parent);
    ~THelpFindDialog();
    void Show();
    void Close();
    bool Visible() const;
    QString FindText() const;
    void SetFindText(const QString& text);
    bool WholeWord() const;
    bool MatchCase() const;
    std::function<void()> OnFind;

private:
    QDialog* dialog_;
    QLineEdit* text_;
    QCheckBox* wholeWord_;
    QCheckBox* matchCase_;
};

}  // namespace controls
