// favourites_test.cpp — the favourites folder, its order file and the favourites tree.
#include <gtest/gtest.h>

#include "browser/favourites/favourites_files.h"
#include "browser/favourites/favourites_model.h"
#include "platform/os/path_tools.h"
#include "platform/os/shortcuts.h"
#include "tests/harness/fixtures.h"

using namespace browser;
using testing_support::TempDir;

namespace {

std::string TargetOf(const std::string& link) {
    auto d = os::ReadShortcut(link);
    // A link that cannot be read gives a visible marker, so a comparison fails with readable text
    // instead of reading an empty optional.
    return d ? d->storedPath : std::string("<none>");
}

// A favourites folder inside a temporary settings folder, with folders to point at.
struct FavoritesFixture : ::testing::Test {
    TempDir dir;
    // Members are initialised in the order of declaration, so dir must stand before fav, which
    // uses its path.
    std::string fav = dir.Path() + "Favorites/";
    FavoritesModel model;
    void SetUp() override { ASSERT_TRUE(model.SetFavoritesFolder(fav)); }
    std::vector<std::string> Texts(const FavoriteNode& n) const {
        std::vector<std::string> out;
        for (const auto& c : n.children) out.push_back(c->text);
        return out;
    }
    // Saves the tree (as the organiser does when it goes) and loads it again.
    void Reload() {
        // A failed ASSERT leaves this helper alone and not the test that called it.
        ASSERT_TRUE(model.SaveOrder());
        FavoritesModel again;
        ASSERT_TRUE(again.SetFavoritesFolder(fav));
        again.LoadFavorites();
        // The old tree goes away here. Node references taken before Reload are dead, and tests
        // fetch them again from the new root.
        model = std::move(again);
    }
};

}  // namespace

TEST(FavoriteNames, LastPartOrDrive) {
    struct Case {
        const char* folder;
        const char* name;
    };
    // The pairs pin down that a trailing slash makes no difference, that blanks at the ends of a
    // name are kept, and that the root has no last part and leaves the bare " - ".
    const Case kCases[] = {
        {"/home/u/Photos/", "Photos"},
        {"/home/u/Photos", "Photos"},
        {"/home/u/ two blanks ", " two blanks "},
        {"/", " - "},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(FavoriteNameFor(c.folder), c.name);
    }
    // Sixty characters, never a cut inside a multi-byte character.
    std::string longName;
    for (int i = 0; i < 70; ++i) longName += "\xC3\xA9";  // é
    // The letter takes two bytes, so the 70 letters are 140 bytes long and the limit of 60
    // characters falls at byte 120.
    EXPECT_EQ(FavoriteNameFor("/x/" + longName), longName.substr(0, 120));
}

TEST_F(FavoritesFixture, AddingGivesNumberedNamesAndKeepsOrder) {
    const std::string photos = dir.MakeDir("Photos");
    ASSERT_TRUE(model.AddFavorite(photos).ok);
    // The same folder with a slash gives the same name, and since "Photos.lnk" exists by now the
    // link becomes "Photos (2).lnk".
    ASSERT_TRUE(model.AddFavorite(photos + "/").ok);
    ASSERT_TRUE(model.AddFavorite("/").ok);
    EXPECT_EQ(Texts(model.Root()), (std::vector<std::string>{"Photos", "Photos (2)", " - "}));
    // The slash given by the caller is not stored in the link.
    EXPECT_EQ(TargetOf(fav + "Photos (2).lnk"), os::WithoutSlash(photos));
    EXPECT_EQ(TargetOf(fav + " - .lnk"), "/");
    Reload();  // the order file keeps the order although " - " sorts first
    EXPECT_EQ(Texts(model.Root()), (std::vector<std::string>{"Photos", "Photos (2)", " - "}));
}

TEST_F(FavoritesFixture, AddingWarnsWhenAllHundredNamesAreTaken) {
    dir.Write("Favorites/P.lnk", "x");
    // Together with "P.lnk" these are the 100 names that FreeFavoriteLinkFile tries. Plain files
    // will do, because it asks only whether a path is taken.
    for (int n = 2; n <= 100; ++n) dir.Write("Favorites/P (" + std::to_string(n) + ").lnk", "x");
    // The folder need not exist for this: the name comes from the path text, and the search for a
    // free name fails before a link is made.
    const auto r = model.AddFavorite("/data/P");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.kind, FavoritesMessageKind::Warning);
    EXPECT_EQ(r.message, "Could not add the folder to the Favorites: list.\r\r   Location:/data/P");
}

TEST_F(FavoritesFixture, LoadMergesOrderFileWithTheFolder) {
    dir.MakeDir("Favorites/Group");
    // Whether "/a" exists does not matter to the listing, which shows links as files without
    // following them.
    ASSERT_TRUE(os::CreateShortcut("/a", {}, fav + "A.lnk"));
    ASSERT_TRUE(os::CreateShortcut("/b", {}, fav + "B.lnk"));
    ASSERT_TRUE(os::CreateShortcut("/c", {}, fav + "Group/C.lnk"));
    // The listing contains this file, but without the link extension it must get no node.
    dir.Write("Favorites/notes.txt", "not a favourite");
    // B first, then a vanished entry, then the group; A and the hand-made D are not listed.
    ASSERT_TRUE(WriteFavoritesOrder(
        fav, {os::WithoutSlash(fav), fav + "B.lnk", fav + "Gone.lnk", fav + "Group", fav + "Group/C.lnk"}));
    ASSERT_TRUE(os::CreateShortcut("/d", {}, fav + "D.lnk"));
    model.LoadFavorites();
    // B and Group come from the order file. The root entry and "Gone.lnk" match nothing in the
    // listing and drop out, and A and D follow as the sorted remainder.
    EXPECT_EQ(Texts(model.Root()), (std::vector<std::string>{"B", "Group", "A", "D"}));
    EXPECT_EQ(Texts(*model.Root().children[1]), (std::vector<std::string>{"C"}));
    EXPECT_TRUE(model.Root().children[1]->folder);
    ASSERT_TRUE(model.SaveOrder());
    const auto order = ReadFavoritesOrder(fav);
    // Saving writes the tree depth first, so C stands directly after its group, and A and D have
    // entries of their own from now on.
    EXPECT_EQ(order, (std::vector<std::string>{os::WithoutSlash(fav), fav + "B.lnk", fav + "Group",
                                               fav + "Group/C.lnk", fav + "A.lnk", fav + "D.lnk"}));
    EXPECT_EQ(testing_support::ReadText(fav + "Favorites.ini").find("Gone"), std::string::npos);
}

TEST_F(FavoritesFixture, OrderFileWithoutMaxCountReadsTwoHundredKeys) {
    // Without "MaxCount" the keys 1 to 200 are read. Key 2 is blank after trimming and is skipped,
    // key 200 is the last one seen, and 201 lies outside.
    dir.Write("Favorites/Favorites.ini", "[Favorites]\r\n1=/x\r\n2=  \r\n200=/y\r\n201=/z\r\n");
    EXPECT_EQ(ReadFavoritesOrder(fav), (std::vector<std::string>{"/x", "/y"}));
}

TEST_F(FavoritesFixture, RenameFollowsFoldersAtComponentBoundaries) {
    const std::string p = dir.Path() + "p/";
    struct Case {
        const char* name;
        std::string target;
        std::string after;
    };
    // "Sibling" shares the leading text "Photos" but not the folder, so it must stay. "Slash"
    // checks that a stored trailing slash survives the rewrite.
    const Case kCases[] = {
        {"Same", p + "Photos", p + "Pictures"},
        {"Sub", p + "Photos/2024/May", p + "Pictures/2024/May"},
        {"Slash", p + "Photos/", p + "Pictures/"},
        {"Sibling", p + "Photos2", p + "Photos2"},
        {"Elsewhere", "/other/Photos", "/other/Photos"},
    };
    // The favourites folder has to come first, as in a saved order. The update starts at the
    // second entry and would otherwise pass over "Same".
    std::vector<std::string> order{os::WithoutSlash(fav)};
    for (const auto& c : kCases) {
        ASSERT_TRUE(os::CreateShortcut(c.target, {}, fav + c.name + ".lnk"));
        order.push_back(fav + c.name + ".lnk");
    }
    ASSERT_TRUE(WriteFavoritesOrder(fav, order));
    std::vector<int> percents;
    // The old folder is given without a slash and the new one with it; both forms must lead to the
    // same result.
    const int n = UpdateFavoritesAfterFolderRename(fav, p + "Photos", p + "Pictures/",
                                                   [&](const std::string& caption, int pc) {
                                                       EXPECT_EQ(caption, "Favorites:");
                                                       percents.push_back(pc);
                                                   });
    // Rewritten are "Same", "Sub" and "Slash".
    EXPECT_EQ(n, 3);
    // Progress is reported before the target is examined, so the two favourites that stay
    // unchanged count as well.
    EXPECT_EQ(percents.size(), 5u);
    // With the folder entry the order has six entries; the last has index 5 and reports 6 * 100 /
    // 6 = 100.
    EXPECT_EQ(percents.back(), 100);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TargetOf(fav + c.name + ".lnk"), c.after);
    }
}

TEST_F(FavoritesFixture, RenameInTheOrganiser) {
    dir.MakeDir("Favorites/Group");
    dir.MakeDir("Favorites/Other");
    ASSERT_TRUE(os::CreateShortcut("/a", {}, fav + "A.lnk"));
    ASSERT_TRUE(os::CreateShortcut("/b", {}, fav + "B.lnk"));
    model.LoadFavorites();
    auto byText = [&](const std::string& t) -> FavoriteNode& {
        // The first node in depth-first order wins, so the texts looked up must be unique in the
        // tree. The throw stands in for a reference that cannot be null.
        for (auto* n : model.Nodes())
            if (n->text == t) return *n;
        throw std::runtime_error("no node " + t);
    };
    struct Case {
        const char* node;
        const char* text;
        FavoritesMessageKind kind;
        const char* begins;
    };
    // The first two cases clash with an existing item of the same kind and must name that kind in
    // the message. The others are refused for the text itself, before the disk is asked.
    const Case kCases[] = {
        {"A", "B", FavoritesMessageKind::Information,
         "Item could not be renamed because there is already a Fav"},
        {"Group", "Other", FavoritesMessageKind::Information,
         "Item could not be renamed because there is already a fol"},
        {"A", "../A", FavoritesMessageKind::Warning, "Item could not be renamed because it contains invalid"},
        {"A", "..", FavoritesMessageKind::Warning, "Item could not be renamed because it contains invalid"},
        {"Group", ".", FavoritesMessageKind::Warning,
         "Item could not be renamed because it contains invalid"},
        {"Group", "", FavoritesMessageKind::Warning, "Item could not be renamed because it contains invalid"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.node) + " -> " + c.text);
        FavoriteNode& n = byText(c.node);
        const auto r = model.Rename(n, c.text);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.message.rfind(c.begins, 0), 0u) << r.message;
        // A refused rename must leave the node's text alone, or the tree would point at a file
        // that is not there.
        EXPECT_EQ(n.text, c.node);
    }
    EXPECT_TRUE(os::IsShortcutPath(fav + "A.lnk") && PathTaken(fav + "A.lnk"));
    // The root has no parent and is refused without a message.
    EXPECT_FALSE(model.Rename(model.Root(), "Root").ok);
    ASSERT_TRUE(model.Rename(byText("A"), "Alpha").ok);
    EXPECT_TRUE(PathTaken(fav + "Alpha.lnk"));
    EXPECT_FALSE(PathTaken(fav + "A.lnk"));
    ASSERT_TRUE(model.Rename(byText("Group"), "Trips").ok);
    EXPECT_TRUE(PathTaken(fav + "Trips"));
}

TEST_F(FavoritesFixture, MoveInsideRepositionAndRetries) {
    dir.MakeDir("Favorites/Group");
    ASSERT_TRUE(os::CreateShortcut("/a", {}, fav + "A.lnk"));
    ASSERT_TRUE(os::CreateShortcut("/b", {}, fav + "B.lnk"));
    ASSERT_TRUE(os::CreateShortcut("/old", {}, fav + "Group/B.lnk"));
    ASSERT_TRUE(WriteFavoritesOrder(
        fav, {os::WithoutSlash(fav), fav + "Group", fav + "Group/B.lnk", fav + "A.lnk", fav + "B.lnk"}));
    model.LoadFavorites();
    // These references stay good through the moves below: a move passes on the owning pointer
    // while the node stays where it is in memory. Only the positions in children change.
    FavoriteNode& group = *model.Root().children[0];
    FavoriteNode& a = *model.Root().children[1];
    FavoriteNode& b = *model.Root().children[2];

    // Move Inside: the first child, and the link moves into the sub-folder.
    ASSERT_TRUE(model.Move(a, group, FavoritePlacement::FirstChild).ok);
    EXPECT_EQ(Texts(group), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(TargetOf(fav + "Group/A.lnk"), "/a");
    EXPECT_FALSE(PathTaken(fav + "A.lnk"));

    // A name already there: " (2)", and the old link in the folder is not replaced.
    ASSERT_TRUE(model.Move(b, group, FavoritePlacement::FirstChild).ok);
    // "Group/B.lnk" is taken, so the first retry, number 2, is used. The node goes in at index 0
    // and stands before A.
    EXPECT_EQ(Texts(group), (std::vector<std::string>{"B (2)", "A", "B"}));
    EXPECT_EQ(TargetOf(fav + "Group/B (2).lnk"), "/b");
    EXPECT_EQ(TargetOf(fav + "Group/B.lnk"), "/old");

    // Reposition inside one folder touches no file.
    FavoriteNode& last = *group.children[2];
    // Taking B out of "B (2)", "A", "B" leaves the target at index 0, and B is inserted there. The
    // path is the same before and after.
    ASSERT_TRUE(model.Move(last, *group.children[0], FavoritePlacement::Before).ok);
    EXPECT_EQ(Texts(group), (std::vector<std::string>{"B", "B (2)", "A"}));

    // Refusals: in front of the root, and a folder into itself.
    const auto front = model.Move(a, model.Root(), FavoritePlacement::Before);
    EXPECT_FALSE(front.ok);
    EXPECT_EQ(
        front.message,
        "You can NOT insert an item in front of the \"Favorites:\" which of course is your top most item.");
    // Before a child of the group means into the group, so the new parent would be the moved
    // folder itself.
    EXPECT_FALSE(model.Move(group, *group.children[0], FavoritePlacement::Before).ok);
    EXPECT_TRUE(PathTaken(fav + "Group"));

    Reload();
    // After the reload group, a and b no longer refer to living nodes, hence the fresh way through
    // the root. The order inside the group comes from the saved file.
    EXPECT_EQ(Texts(*model.Root().children[0]), (std::vector<std::string>{"B", "B (2)", "A"}));
}

TEST_F(FavoritesFixture, CreateFolderFindFolderAndDelete) {
    auto first = model.CreateFolder(model.Root());
    auto second = model.CreateFolder(model.Root());
    ASSERT_TRUE(first.ok && second.ok);
    EXPECT_EQ(first.node->text, "New Folder");
    // Numbering of folders starts at 1, unlike the links, which start at 2.
    EXPECT_EQ(second.node->text, "New Folder (1)");
    EXPECT_EQ(model.FindFolderNode(fav + "New Folder (1)"), second.node);
    // The path without its slash must still find the root, whose own path ends in one.
    EXPECT_EQ(model.FindFolderNode(os::WithoutSlash(fav)), &model.Root());
    // The search respects case although the sorting of names folds it.
    EXPECT_EQ(model.FindFolderNode(fav + "new folder"), nullptr);
    // After this call first.node points at a destroyed node and must not be used.
    ASSERT_TRUE(model.Delete(*first.node).ok);
    EXPECT_FALSE(PathTaken(fav + "New Folder"));
    EXPECT_EQ(Texts(model.Root()), (std::vector<std::string>{"New Folder (1)"}));
}

TEST_F(FavoritesFixture, MenuLinesFollowTheTree) {
    dir.MakeDir("Favorites/Group");
    ASSERT_TRUE(os::CreateShortcut("/c", {}, fav + "Group/C.lnk"));
    ASSERT_TRUE(os::CreateShortcut("/a", {}, fav + "A.lnk"));
    model.LoadFavorites();
    const auto lines = model.MenuLines();
    // The root has no line of its own, so the three lines are A, Group and C.
    ASSERT_EQ(lines.size(), 3u);
    // No order file was written, so the sorted listing decides and A comes before Group.
    EXPECT_EQ(lines[0].parts, (std::vector<std::string>{"A"}));
    EXPECT_EQ(lines[0].linkFile, fav + "A.lnk");
    EXPECT_EQ(lines[1].parts, (std::vector<std::string>{"Group"}));
    EXPECT_FALSE(lines[1].favourite);
    EXPECT_EQ(lines[2].parts, (std::vector<std::string>{"Group", "C"}));
    EXPECT_TRUE(lines[2].favourite);
}

TEST(Bookmarks, FileLinesPercentDecoded) {
    // Five lines: a labelled address ending in CR LF, another scheme, a folder with a trailing
    // slash, a foreign host, and an empty line. The first and the third are kept.
    const auto marks = ParseBookmarks(
        "file:///home/u/My%20Photos Holiday\r\nsftp://host/x\nfile:///srv/share/\nfile://otherhost/x\n\n");
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].folder, "/home/u/My Photos");
    EXPECT_EQ(marks[0].label, "Holiday");
    EXPECT_EQ(marks[1].folder, "/srv/share");
    // Without a label of its own the bookmark takes the last part of its folder.
    EXPECT_EQ(marks[1].label, "share");
    std::vector<Bookmark> none;
    EXPECT_FALSE(ReadBookmarks("/nonexistent/bookmarks", none));
}

TEST_F(FavoritesFixture, MoveWithEveryNameTakenLeavesTreeAndDiskAsTheyWere) {
    dir.MakeDir("Favorites/Full");
    ASSERT_TRUE(os::CreateShortcut("/b", {}, fav + "B.lnk"));
    dir.Write("Favorites/Full/B.lnk", "x");
    // With "B.lnk" these fill the plain name and the numbers 2 to 100, so that Move runs out of
    // tries.
    for (int n = 2; n <= 100; ++n) dir.Write("Favorites/Full/B (" + std::to_string(n) + ").lnk", "x");
    model.LoadFavorites();
    // Without an order file the sorted listing puts "B.lnk" before "Full"; the order file sorts
    // between them but gets no node.
    FavoriteNode& b = *model.Root().children[0];
    FavoriteNode& full = *model.Root().children[1];
    ASSERT_EQ(b.text, "B");
    const std::size_t inFull = full.children.size();
    const auto r = model.Move(b, full, FavoritePlacement::FirstChild);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.closeWindow);
    // The message names number 101, one past the last name tried.
    EXPECT_EQ(r.message, "ERROR: Problem in renaming your Favorites: item.\r\r   Source:" + fav + "B.lnk" +
                             "\r   Move To:" + fav + "Full/B (101).lnk");
    // The node was detached and attached twice, yet b still refers to it, and it must hang under
    // the root again with its old text.
    EXPECT_EQ(b.parent, &model.Root());
    EXPECT_EQ(b.text, "B");
    EXPECT_EQ(full.children.size(), inFull);
    EXPECT_EQ(TargetOf(fav + "B.lnk"), "/b");
    // The file in the way must keep its contents; a rename without the check for a taken path
    // could have replaced it.
    EXPECT_EQ(testing_support::ReadText(fav + "Full/B.lnk"), "x");
}
