// favourites_window_test.cpp — the organiser over a temporary favourites folder, and the menu.
#include <gtest/gtest.h>

#include <memory>

#include <QScrollBar>
#include <QTreeWidget>

#include "browser/favourites/ui/favourites_menu.h"
#include "browser/favourites/ui/favourites_window.h"
#include "controls/hints/novice_hints.h"
#include "controls/xp/xp_button.h"
#include "platform/os/path_tools.h"
#include "platform/os/shortcuts.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "tests/harness/fixtures.h"

using namespace browser;
using testing_support::TempDir;

namespace {

// Runs the organiser form against real shortcut files in a temporary folder and checks the tree,
// the disk and the favourites menu after each action. SetUp writes one folder, one shortcut with
// an existing target and one without, then loads the form, so a test starts with the root and
// three nodes. Questions are answered from the responder's queue, so an answer has to be queued
// before the action that asks. The form is declared after the directory and the responder and is
// therefore destroyed before them, while the folder it works on still exists.
struct OrganiserFixture : ::testing::Test {
    TempDir dir;
    std::string fav = dir.Path() + "Favorites/";
    TModalResponder responder;
    std::unique_ptr<TFZarnellFavorites> form;
    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        dir.MakeDir("Favorites/Group");
        ASSERT_TRUE(os::CreateShortcut(os::WithoutSlash(dir.MakeDir("Photos")), {}, fav + "Photos.lnk"));
        ASSERT_TRUE(os::CreateShortcut(dir.Path() + "Gone", {}, fav + "Gone.lnk"));
        form = std::make_unique<TFZarnellFavorites>(nullptr);
        form->SetFavoritesFolder(fav, 0, 1);
        form->LoadFavorites();
    }
    // Searches afresh on each call, so a test need not keep a node pointer across an operation
    // that changes the tree. The first node with exactly this text wins, and nullptr means there
    // is none, which the delete test relies on.
    TTreeNode* Node(const std::string& text) {
        for (TTreeNode* n : form->TreeView1->AllNodes())
            if (n->Text() == text) return n;
        return nullptr;
    }
    // One digit per button in the order Create, Rename, Move, Delete: "0111" means that only
    // Create is disabled.
    std::string States() const {
        std::string s;
        for (auto* b : {form->BCreate, form->BRename, form->BMove, form->BDelete})
            s += b->Enabled() ? "1" : "0";
        return s;
    }
};

}  // namespace

TEST_F(OrganiserFixture, SelectionSetsButtonsAndComments) {
    ASSERT_EQ(form->TreeView1->NodeCount(), 4);
    EXPECT_EQ(form->TreeView1->GetFirstNode()->Text(), "Favorites:");
    struct Case {
        const char* node;
        const char* states;
        const char* comment;
        const char* description;
    };
    // The root accepts only a new folder, a folder allows everything, and a shortcut allows
    // everything but Create, whether or not its target exists.
    const Case kCases[] = {
        {"Favorites:", "1000", "Root of Favorites:", "Description:"},
        {"Group", "1111", "Folder used to organize your Favorites: items", "Description:"},
        {"Photos", "0111", "", "Description:"},
        {"Gone", "0111", "", "Description: Favorite points to missing folder"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.node);
        form->TreeView1->SetSelected(Node(c.node));
        EXPECT_EQ(States(), c.states);
        // An empty comment in the table skips this check. The comment of a shortcut is a path
        // under the temporary folder, unknown when the table is written, so Photos is checked
        // after the loop.
        if (*c.comment) EXPECT_EQ(form->STComment->Caption(), c.comment);
        EXPECT_EQ(form->LDescription->Caption(), c.description);
    }
    form->TreeView1->SetSelected(Node("Photos"));
    EXPECT_EQ(form->STComment->Caption(), dir.Path() + "Photos");
    // The path of a favourite's node drops the ".lnk" and ends with a slash, unlike the name of
    // its file on disk.
    EXPECT_EQ(form->NodePath(Node("Photos")), fav + "Photos/");
}

TEST_F(OrganiserFixture, DropOnFolderAsksAndMovesInside) {
    responder.Answer("TMultiAskMenu", 2);  // Move Inside
    form->DropNode(Node("Photos"), Node("Group"));
    EXPECT_EQ(Node("Photos")->Parent(), Node("Group"));
    // Reading the link at its new place shows that the file moved along with the node.
    EXPECT_TRUE(os::ReadShortcut(fav + "Group/Photos.lnk").has_value());
    responder.Answer("TMultiAskMenu", 3);  // Cancel
    form->DropNode(Node("Gone"), Node("Group"));
    EXPECT_EQ(Node("Gone")->Parent(), form->TreeView1->GetFirstNode());
    // A drop on a favourite repositions without asking.
    form->DropNode(Node("Gone"), Node("Photos"));
    // Gone takes the place of the favourite it was dropped on, so it lands in Group as the first
    // child, ahead of Photos.
    EXPECT_EQ(Node("Group")->Item(0)->Text(), "Gone");
    EXPECT_EQ(responder.Pending(), 0u);
}

TEST_F(OrganiserFixture, RefusedRenamePutsTheLabelBack) {
    responder.Answer("TMultiAskMenu", 1);
    std::string text = "../Photos";
    // The handler is called directly with the typed text, which it may change: a refused name is
    // replaced by the old label, an accepted one is left as typed. The queued answer is for the
    // message about the refused name.
    form->TreeView1->OnEdited(nullptr, Node("Gone"), text);
    EXPECT_EQ(text, "Gone");
    text = "Trips";
    form->TreeView1->OnEdited(nullptr, Node("Group"), text);
    EXPECT_EQ(text, "Trips");
    EXPECT_TRUE(PathTaken(fav + "Trips"));
    EXPECT_EQ(responder.Pending(), 0u);
}

TEST_F(OrganiserFixture, DeleteAsksThenTrashes) {
    form->TreeView1->SetSelected(Node("Gone"));
    responder.Answer("TMultiAskMenu", 2);  // No
    form->DeleteClick();
    EXPECT_NE(Node("Gone"), nullptr);
    responder.Answer("TMultiAskMenu", 1);  // Yes
    form->DeleteClick();
    EXPECT_EQ(Node("Gone"), nullptr);
    // The link file must have left the favourites folder too, not just its node the tree.
    EXPECT_FALSE(PathTaken(fav + "Gone.lnk"));
}

TEST_F(OrganiserFixture, MoveToFolderAndOrderWrittenWhenTheFormGoes) {
    form->TreeView1->SetSelected(Node("Photos"));
    responder.Answer("BrowseForFolder", TModalAnswer(mrOk, {}, {fav + "Group"}));
    form->MoveClick();
    EXPECT_EQ(Node("Photos")->Parent(), Node("Group"));
    // Destroying the form is what writes the order, so this has to come before the order is read.
    form.reset();
    // The order lists the root first, without its slash, and then the nodes from top to bottom,
    // with a folder directly followed by its contents.
    EXPECT_EQ(ReadFavoritesOrder(fav), (std::vector<std::string>{os::WithoutSlash(fav), fav + "Gone.lnk",
                                                                 fav + "Group", fav + "Group/Photos.lnk"}));
}

TEST_F(OrganiserFixture, MenuChainsHintsTagsAndBookmarks) {
    ASSERT_TRUE(os::CreateShortcut("/x", {}, fav + "Group/X.lnk"));
    dir.Write("Favorites/Broken.lnk", "not a link");
    // The two links were added after SetUp had loaded the form, so the model has to be loaded
    // again before the menu is filled from it.
    form->LoadFavorites();
    const std::string marks = dir.Write("bookmarks", "file:///srv/My%20Share Share\n");
    TMenuItem parent(nullptr);
    std::vector<std::string> links;
    int clicks = 0;
    FillFavoritesMenu(
        form->Model(), &parent, 7, 8, links, [&](TObject*) { ++clicks; }, marks);
    ASSERT_EQ(parent.Count(), 5);  // Broken, Gone, Group, Photos (name order), the bookmarks
    EXPECT_EQ(parent.Items(2)->Caption(), "Group");
    EXPECT_EQ(parent.Items(2)->ImageIndex(), 7);
    ASSERT_EQ(parent.Items(2)->Count(), 1);
    TMenuItem* x = parent.Items(2)->Items(0);
    EXPECT_EQ(x->Hint(), "/x");
    // The tag of a favourite's menu item is an index into links, which is how a click handler can
    // get from the item to its link file.
    EXPECT_EQ(links.at(static_cast<std::size_t>(x->Tag())), fav + "Group/X.lnk");
    // An unreadable link still gets a menu item, with this text in place of its target.
    EXPECT_EQ(parent.Items(0)->Hint(), "<UNKNOWN>");
    EXPECT_EQ(parent.Items(1)->ImageIndex(), 8);
    EXPECT_EQ(parent.Items(4)->Caption(), "[ Explorer Favorites ]");
    ASSERT_EQ(parent.Items(4)->Count(), 1);
    EXPECT_EQ(parent.Items(4)->Items(0)->Hint(), "/srv/My Share");
    parent.Items(4)->Items(0)->Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(parent.Enabled());

    TMenuItem empty(nullptr);
    FavoritesModel none;
    ASSERT_TRUE(none.SetFavoritesFolder(dir.Path() + "Empty/"));
    FillFavoritesMenu(none, &empty, 7, 8, links, {}, dir.Path() + "no-bookmarks");
    // With neither favourites nor bookmarks to list, the parent item is disabled.
    EXPECT_FALSE(empty.Enabled());
}

TEST_F(OrganiserFixture, DraggingOpensFoldersAndScrollsAtTheEdges) {
    ASSERT_TRUE(os::CreateShortcut("/x", {}, fav + "Group/X.lnk"));
    // Sixty more links make the tree taller than its view. Without them the scroll bar would have
    // no range and the edge checks below could not work.
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(os::CreateShortcut("/x", {}, fav + "Z" + std::to_string(i) + ".lnk"));
    form->Show();
    form->LoadFavorites();
    FavoritesTreeView* tree = form->TreeView1;
    tree->GetFirstNode()->Expand();
    TTreeNode* group = Node("Group");
    ASSERT_FALSE(group->Expanded());
    // The rectangle covers only the text of the row, so a point just left of it falls on the
    // expand button.
    const TRect row = group->DisplayRect(true);
    tree->DragOver(row.Left + 5, (row.Top + row.Bottom) / 2);  // over the text: stays closed
    EXPECT_FALSE(group->Expanded());
    tree->DragOver(row.Left - 3, (row.Top + row.Bottom) / 2);  // over its button: opens
    EXPECT_TRUE(group->Expanded());

    auto* bar = tree->QtTree()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // Five pixels from the bottom edge scrolls down one step, the middle leaves the position
    // alone, and five pixels from the top scrolls back: 0, 1, 1, 0.
    tree->DragOver(40, tree->ClientHeight() - 5);
    EXPECT_EQ(bar->value(), 1);
    tree->DragOver(40, tree->ClientHeight() / 2);
    EXPECT_EQ(bar->value(), 1);
    tree->DragOver(40, 5);
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(OrganiserFixture, RootStaysOpenAndNamedAndNewFoldersOpenForEditing) {
    TTreeNode* root = form->TreeView1->GetFirstNode();
    // The flag starts at the opposite of the expected result each time, so the check passes only
    // if the handler has set it.
    bool allow = true;
    form->TreeView1->OnCollapsing(nullptr, root, allow);
    EXPECT_FALSE(allow);
    allow = true;
    form->TreeView1->OnEditing(nullptr, root, allow);
    EXPECT_FALSE(allow);
    allow = false;
    form->TreeView1->OnEditing(nullptr, Node("Group"), allow);
    EXPECT_TRUE(allow);

    form->TreeView1->SetSelected(Node("Group"));
    form->CreateFolderClick();
    TTreeNode* made = Node("New Folder");
    ASSERT_NE(made, nullptr);
    // The new folder goes inside the selected one, in the tree as well as on disk.
    EXPECT_EQ(made->Parent(), Node("Group"));
    EXPECT_EQ(made->Data(), 1);
    EXPECT_TRUE(PathTaken(fav + "Group/New Folder"));
}
