// tree_view_test.cpp — the tree view: nodes with HasChildren before any child, lazy children
// added on expansion, refused expansions, collapses and selection changes, in-place editing that
// the handler may change, sorting that keeps the expanded nodes, state images and hit tests.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/tree_view.h"

namespace {

// A shown form filled by one tree view. It is really shown because editing and hit tests need a
// view that is laid out. The form is the tree's owner and parent, so the tree pointer is not
// deleted here, and it is valid only as long as the form.
struct Tree {
    Tree() {
        tree = NewControl<TTreeView>(&form, &form, "TV", 0, 0, 200, 200);
        // The client area matches the tree's bounds, so points up to 200 by 200 used in the hit
        // tests lie inside the view.
        form.SetClientSize(200, 200);
        form.Show();
    }
    TForm form{nullptr};
    TTreeView* tree = nullptr;
};

// Lists the direct children only, in their present order. The parent must not be null, so
// top-level nodes cannot be listed this way.
std::vector<std::string> Texts(TTreeNode* parent) {
    std::vector<std::string> out;
    for (int i = 0; i < parent->Count(); ++i) out.push_back(parent->Item(i)->Text());
    return out;
}

TEST(TreeView, NodesKeepTextDataAndPlace) {
    Tree t;
    TTreeNode* a = t.tree->AddChild(nullptr, "a");
    TTreeNode* c = t.tree->AddChild(nullptr, "c");
    // Insert places the new node before the given sibling. With "0" then put at the front, the top
    // level reads 0, a, b, c.
    TTreeNode* b = t.tree->Insert(c, "b");
    TTreeNode* first = t.tree->AddChildFirst(nullptr, "0");
    b->SetData(26);
    TTreeNode* child = t.tree->AddChild(b, "b1");
    EXPECT_EQ(t.tree->TopCount(), 4);
    EXPECT_EQ(t.tree->GetFirstNode(), first);
    EXPECT_EQ(a->GetNextSibling(), b);
    EXPECT_EQ(c->GetPrevSibling(), b);
    EXPECT_EQ(child->Parent(), b);
    EXPECT_EQ(child->Level(), 1);
    EXPECT_EQ(b->Data(), 26);
    EXPECT_TRUE(b->HasChildren());
    // The count covers every level: four top nodes and b1.
    EXPECT_EQ(t.tree->NodeCount(), 5);
    // The node is gone after this, so child must not be used again; ClearNodes below does the same
    // to the other pointers.
    child->Delete();
    EXPECT_EQ(b->Count(), 0);
    t.tree->ClearNodes();
    EXPECT_EQ(t.tree->TopCount(), 0);
}

TEST(TreeView, ChildrenAreListedWhenANodeIsFirstExpanded) {
    Tree t;
    TTreeNode* root = t.tree->AddChild(nullptr, "root");
    // The flag lets a node be expanded before it has any child, which is what gives OnExpanding
    // the chance to add them.
    root->SetHasChildren(true);
    EXPECT_EQ(root->Count(), 0);
    int expanded = 0;
    // Children are added only while there are none, so expanding again does not list them twice.
    // The allow argument is left untouched and the expansion goes ahead.
    t.tree->OnExpanding = [&](TObject*, TTreeNode* n, bool&) {
        if (n->Count() == 0) t.tree->AddChild(n, "listed");
    };
    t.tree->OnExpanded = [&](TObject*, TTreeNode*) { ++expanded; };
    // The user's way: the Qt view expands the item.
    t.tree->QtTree()->expandItem(root->QtItem());
    EXPECT_EQ(Texts(root), std::vector<std::string>{"listed"});
    EXPECT_TRUE(root->Expanded());
    EXPECT_EQ(expanded, 1);
    // Deleting the children also clears the flag and the expanded state, so the flag has to be set
    // again before the node can be listed anew.
    root->DeleteChildren();
    EXPECT_FALSE(root->HasChildren());
    EXPECT_FALSE(root->Expanded());
    root->SetHasChildren(true);
    EXPECT_TRUE(root->Expand());  // listed again
    EXPECT_EQ(Texts(root), std::vector<std::string>{"listed"});
}

TEST(TreeView, HandlersRefuseExpandingCollapsingAndChanging) {
    Tree t;
    TTreeNode* a = t.tree->AddChild(nullptr, "a");
    TTreeNode* b = t.tree->AddChild(nullptr, "b");
    t.tree->AddChild(a, "a1");
    // The handlers read these flags by reference, so the test switches each refusal off without
    // replacing its handler.
    bool allowExpand = false, allowCollapse = false, allowChange = false;
    t.tree->OnExpanding = [&](TObject*, TTreeNode*, bool& allow) { allow = allowExpand; };
    t.tree->OnCollapsing = [&](TObject*, TTreeNode*, bool& allow) { allow = allowCollapse; };
    t.tree->OnChanging = [&](TObject*, TTreeNode*, bool& allow) { allow = allowChange; };
    std::vector<TTreeNode*> changes;
    t.tree->OnChange = [&](TObject*, TTreeNode* n) { changes.push_back(n); };

    EXPECT_FALSE(a->Expand());
    // The same refusal has to hold when the Qt view starts the expansion, not just for a call to
    // Expand.
    t.tree->QtTree()->expandItem(a->QtItem());
    EXPECT_FALSE(a->Expanded());  // the view's expansion was undone
    allowExpand = true;
    EXPECT_TRUE(a->Expand());
    EXPECT_FALSE(a->Collapse());
    t.tree->QtTree()->collapseItem(a->QtItem());
    EXPECT_TRUE(a->Expanded());
    allowCollapse = true;
    EXPECT_TRUE(a->Collapse());

    // A refused selection leaves nothing selected and raises no OnChange.
    t.tree->SetSelected(b);
    EXPECT_EQ(t.tree->Selected(), nullptr);
    EXPECT_TRUE(changes.empty());
    allowChange = true;
    t.tree->SetSelected(b);
    EXPECT_EQ(t.tree->Selected(), b);
    // Exactly one entry: the accepted selection is reported once and the refused one not at all.
    EXPECT_EQ(changes, std::vector<TTreeNode*>{b});
}

TEST(TreeView, EditingAskedAndTheEditedTextMayBeChanged) {
    Tree t;
    TTreeNode* fixed = t.tree->AddChild(nullptr, "fixed");
    TTreeNode* free = t.tree->AddChild(nullptr, "free");
    t.tree->OnEditing = [&](TObject*, TTreeNode* n, bool& allow) { allow = n != fixed; };
    std::string seen;
    // The text is passed by reference, and what the handler leaves in it is what the node keeps.
    t.tree->OnEdited = [&](TObject*, TTreeNode* n, std::string& s) {
        seen = s;
        // The node still holds its old text at this point, so copying it back undoes the edit.
        if (s == "bad") s = n->Text();  // restores the old text
    };
    EXPECT_FALSE(fixed->EditText());
    struct Case {
        const char* typed;
        const char* kept;
    };
    // The cases build on each other: the first renames the node, and "bad" in the second is
    // replaced by that name.
    for (const Case& c : {Case{"renamed", "renamed"}, Case{"bad", "renamed"}}) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(free->EditText());
        QLineEdit* editor = nullptr;
        // An editor closed in the previous round may still exist as a child, so the visible one is
        // picked.
        for (QLineEdit* e : t.tree->QtTree()->findChildren<QLineEdit*>())
            if (e->isVisible()) editor = e;
        ASSERT_NE(editor, nullptr);
        editor->setText(QString::fromUtf8(c.typed));
        QTest::keyClick(editor, Qt::Key_Return);
        // Qt's item delegate commits on Return through a queued call, so the events must run
        // before the results are checked.
        QApplication::processEvents();
        EXPECT_EQ(seen, c.typed);
        EXPECT_EQ(free->Text(), c.kept);
    }
    // Read-only wins even for a node that OnEditing would allow.
    t.tree->SetReadOnly(true);
    EXPECT_FALSE(free->EditText());
}

TEST(TreeView, CustomSortKeepsExpandedNodesAndSelection) {
    Tree t;
    TTreeNode* z = t.tree->AddChild(nullptr, "z");
    TTreeNode* y = t.tree->AddChild(z, "y");
    t.tree->AddChild(y, "y1");
    t.tree->AddChild(z, "x");
    TTreeNode* a = t.tree->AddChild(nullptr, "a");
    // The sort values run against the order of the texts (z has 1, a has 2), so the second sort
    // must turn the first one round.
    z->SetSortValue(1);
    a->SetSortValue(2);
    ASSERT_TRUE(z->Expand());
    ASSERT_TRUE(y->Expand());
    t.tree->SetSelected(y);
    int asked = 0;
    // Set only after both nodes were expanded, so it counts just what the sort would raise.
    // Restoring the expanded state must not ask the handler again.
    t.tree->OnExpanding = [&](TObject*, TTreeNode*, bool&) { ++asked; };
    int strangers = 0;  // the comparator sees siblings in place, parents and levels intact
    t.tree->CustomSort([&](const TTreeNode* l, const TTreeNode* r) {
        // Adds one for each comparison of nodes with different parents or levels, or of a level 1
        // node without a parent. A sort that detached nodes while comparing would show up here.
        strangers +=
            l->Parent() != r->Parent() || l->Level() != r->Level() || (l->Level() == 1 && !l->Parent());
        return l->Text().compare(r->Text());
    });
    EXPECT_EQ(strangers, 0);
    EXPECT_EQ(t.tree->GetFirstNode(), a);
    // The children were added as y, x, so the sort reaches below the top level.
    EXPECT_EQ(Texts(z), (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(z->Expanded());
    EXPECT_TRUE(y->Expanded());
    EXPECT_EQ(t.tree->Selected(), y);
    EXPECT_EQ(asked, 0);
    t.tree->CustomSort([](const TTreeNode* l, const TTreeNode* r) {
        return l->SortValue() < r->SortValue() ? -1 : l->SortValue() > r->SortValue() ? 1 : 0;
    });
    EXPECT_EQ(t.tree->GetFirstNode(), z);
}

TEST(TreeView, StateImagesAndHitTests) {
    Tree t;
    TImageList images(nullptr);
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    images.AddImage(red);
    images.AddImage(red);
    t.tree->SetStateImages(&images);
    TTreeNode* root = t.tree->AddChild(nullptr, "root with a name");
    // The node needs this to have an expand button, which is one of the places hit below.
    root->SetHasChildren(true);
    root->SetStateIndex(1);
    // Lets the view lay itself out before rectangles are read from it.
    QApplication::processEvents();
    EXPECT_FALSE(root->QtItem()->icon(0).isNull());
    const TRect text = root->DisplayRect(true);
    ASSERT_GT(text.Width(), 0);
    const int y = (text.Top + text.Bottom) / 2;
    EXPECT_EQ(t.tree->GetNodeAt(text.Left + 2, y), root);
    EXPECT_EQ(t.tree->GetHitTestInfoAt(text.Left + 2, y), htOnItem);
    // The state picture is 16 wide and sits left of the text, so 8 to the left falls within it.
    EXPECT_EQ(t.tree->GetHitTestInfoAt(text.Left - 8, y), htOnStateIcon);
    const QRect row = t.tree->QtTree()->visualItemRect(root->QtItem());
    // The item's rectangle in the Qt view starts after the indentation, so just left of it lies
    // the expand button.
    EXPECT_EQ(t.tree->GetHitTestInfoAt(row.left() - 4, y), htOnButton);
    // With a single row, a point near the bottom of the 200 high view is below every node.
    EXPECT_EQ(t.tree->GetHitTestInfoAt(5, 190), htNowhere);
    root->SetStateIndex(-1);
    EXPECT_TRUE(root->QtItem()->icon(0).isNull());
    // The image list is destroyed before the tree, being declared after it, so it is detached
    // while both exist.
    t.tree->SetStateImages(nullptr);
}

}  // namespace
