// Tests of the thumbnail list's content operations without a window: removal and its selection
// rule, renames of files and folders, re-sorting with the records, moving display positions,
// the drag-around scroll speed and the drag threshold.
#include <gtest/gtest.h>

#include <numeric>

#include "browser/list/list_contents.h"
#include "core/base/change_entries.h"

namespace browser {
namespace {

using Order = std::vector<std::int32_t>;

// Names with records that remember them (their size is their first letter), display order given.
TclvListItems MakeItems(const std::vector<std::string>& names, Order order = {}) {
    TclvListItems items;
    for (const std::string& n : names) {
        items.Names.Add(n);
        items.Kinds.push_back(0);
        TclvFileData r;
        InitFileData(r, false);
        // The tag is the last character of the name, so the names of one test must end differently
        // for a swapped record to be noticed.
        r.Info.FileSize = static_cast<std::int32_t>(n.back());
        items.Data.push_back(r);
    }
    // An empty order stands for the identity: display position i shows data index i.
    if (order.empty()) {
        order.resize(names.size());
        std::iota(order.begin(), order.end(), 0);
    }
    items.Order = order;
    return items;
}

// The names in display order, each checked against its record.
std::vector<std::string> Shown(const TclvListItems& items) {
    std::vector<std::string> out;
    for (int i = 0; i < items.Count(); ++i) {
        const int d = items.Order[static_cast<std::size_t>(i)];
        const std::string name = items.Names[d];
        // The size set in MakeItems is compared with the name's last character here. A mismatch is
        // reported but does not stop the walk, so the full list of names still comes back. A
        // rename that changes the last character would trip this check too.
        EXPECT_EQ(items.Data[static_cast<std::size_t>(d)].Info.FileSize,
                  static_cast<std::int32_t>(name.back()))
            << name << " lost its record";
        out.push_back(name);
    }
    return out;
}

// Gives a kind 0 entry, which ApplyChangeEntries takes as a rename; the delete entry further down
// is built with kind 2 and an empty new name.
std::string Rename(const std::string& from, const std::string& to) {
    std::string e;
    core::MakeChangeEntry(from, to, 0, e);
    return e;
}

TEST(ListRemoval, SelectsTheLowerOfPreviousAndFirstRemovedOrTheNewLast) {
    // The selection is the smaller of the previous position and the first removed one, then
    // limited to the last item left. Removing 4 and 5 with 5 selected gives min(5, 4) = 4, but
    // only four items remain, so 3 is selected. With nothing left the answer is -1.
    struct Case {
        const char* what;
        std::vector<int> removeDisplay;
        int previous;
        int select;
        int left;
    } const cases[] = {
        {"previous below the removed", {3, 4}, 1, 1, 4},
        {"removed below the previous", {2, 5}, 4, 2, 4},
        {"past the new end", {4, 5}, 5, 3, 4},
        {"everything", {0, 1, 2, 3, 4, 5}, 2, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reversed order makes display position i show data index 5 - i, so a mix-up of the
        // two kinds of index gives a wrong result instead of passing by chance.
        TclvListItems items = MakeItems({"/p/a", "/p/b", "/p/c", "/p/d", "/p/e", "/p/f"}, {5, 4, 3, 2, 1, 0});
        TclvRemoveRequest r;
        r.PreviousSelected = c.previous;
        // The request wants names, so each display position goes through Order to its data index
        // while the list is still whole.
        for (int i : c.removeDisplay)
            r.Names.push_back(items.Names[items.Order[static_cast<std::size_t>(i)]]);
        const TclvRemoveResult result = RemoveEntries(items, r);
        EXPECT_EQ(result.Removed, static_cast<int>(c.removeDisplay.size()));
        EXPECT_EQ(result.Select, c.select);
        EXPECT_EQ(items.Count(), c.left);
        EXPECT_TRUE(items.Consistent());
        // Called only for the record check inside it; the returned names are not needed.
        Shown(items);
    }
}

// The data indexes name the records as they are before anything moves: removing data 0 first
// must not turn data 2 into another item.
TEST(ListRemoval, DataIndexesAreResolvedBeforeRecordsMove) {
    TclvListItems items = MakeItems({"/p/a", "/p/b", "/p/c"}, {2, 1, 0});
    TclvRemoveRequest r;
    r.DataIndexes = {0, 2};
    EXPECT_EQ(RemoveEntries(items, r).Removed, 2);
    // Had the indexes been applied one after the other, "/p/c" would have slid from data 2 to data
    // 1 after the first removal, and index 2 would have pointed past the end.
    EXPECT_EQ(Shown(items), (std::vector<std::string>{"/p/b"}));
}

TEST(ListRemoval, NamesAreComparedExactly) {
    // The two names differ only in case, and their last letters 'G' and 'g' give the records
    // different tags, so Shown also proves that the right record went.
    TclvListItems items = MakeItems({"/p/A.JPG", "/p/a.jpg"});
    TclvRemoveRequest r;
    r.Names = {"/p/a.jpg"};
    EXPECT_EQ(RemoveEntries(items, r).Removed, 1);
    EXPECT_EQ(Shown(items), (std::vector<std::string>{"/p/A.JPG"}));
}

TEST(ListRenames, RenamingBToZWithResortShowsACZ) {
    TclvListItems items = MakeItems({"/p/A", "/p/B", "/p/C"});
    EXPECT_TRUE(ApplyChangeEntries(items, {Rename("/p/B", "/p/Z")}, {true, false}));
    // The names are gathered by hand because Shown would fail here: "/p/Z" still carries the
    // record tagged 'B'.
    std::vector<std::string> shown;
    for (int i = 0; i < items.Count(); ++i)
        shown.push_back(items.Names[items.Order[static_cast<std::size_t>(i)]]);
    EXPECT_EQ(shown, (std::vector<std::string>{"/p/A", "/p/C", "/p/Z"}));
    // The names become A, Z, C by the rename and A, C, Z by the sort, so the renamed item ends at
    // data index 2.
    EXPECT_EQ(items.Data[2].Info.FileSize, static_cast<std::int32_t>('B'));  // the record went along
}

TEST(ListRenames, SameFolderOnlyAndExactNames) {
    TclvListItems items = MakeItems({"/p/a.jpg", "/p/b.jpg"});
    // Moved to another folder: counted, but left alone.
    EXPECT_TRUE(ApplyChangeEntries(items, {Rename("/p/a.jpg", "/q/a.jpg")}, {false, true}));
    // The return value tells that the entry was a rename of a listed item, not that a name
    // changed, so a caller cannot take true as proof of a changed list.
    EXPECT_EQ(items.Names[0], "/p/a.jpg");
    // Another case is another file.
    EXPECT_FALSE(ApplyChangeEntries(items, {Rename("/p/B.JPG", "/p/x.jpg")}, {false, false}));
    // A delete entry is no rename.
    std::string del;
    core::MakeChangeEntry("/p/a.jpg", "", 2, del);
    EXPECT_FALSE(ApplyChangeEntries(items, {del}, {false, false}));
}

TEST(ListRenames, FolderPrefixMatchesWholeFoldersOnly) {
    // One item lies in the folder, one in a folder whose name merely begins the same, one is the
    // folder itself and one lies in a folder of another case. Only the first and third may change.
    TclvListItems items = MakeItems({"/p/Photos/a.jpg", "/p/Photos2/b.jpg", "/p/Photos", "/p/photos/c.jpg"});
    EXPECT_TRUE(RenameFolderPrefix(items, "/p/Photos", "/p/New"));
    // The expected names are in data order, which shows that the list is sorted again after the
    // rename, without regard to case: "/p/photos/c.jpg" comes before "/p/Photos2/b.jpg" because
    // '/' sorts below '2'.
    const std::vector<std::string> expected{"/p/New", "/p/New/a.jpg", "/p/photos/c.jpg", "/p/Photos2/b.jpg"};
    for (int d = 0; d < items.Names.Count(); ++d)
        EXPECT_EQ(items.Names[d], expected[static_cast<std::size_t>(d)]);
    // With trailing separators the same.
    TclvListItems again = MakeItems({"/p/Photos/a.jpg", "/p/Photos2/b.jpg"});
    EXPECT_TRUE(RenameFolderPrefix(again, "/p/Photos/", "/p/New/"));
    // The first call left no name under "/p/Photos/", and "/p/Photos2/b.jpg" does not count as
    // one, so there is nothing to rename and the result is false.
    EXPECT_FALSE(RenameFolderPrefix(again, "/p/Photos/", "/p/Other/"));
}

TEST(ListRenames, ResortKeepsRecordsWithNamesAndReportsAPosition) {
    TclvListItems items = MakeItems({"/p/c", "/p/a", "/p/b"});
    int position = 0;  // "/p/c"
    // The position goes in and comes out through the same variable: it follows its item, here
    // "/p/c" from 0 to 2, so that a caller can keep pointing at the same file.
    ResortNamesKeepData(items, position);
    EXPECT_EQ(position, 2);
    EXPECT_EQ(items.Names[0], "/p/a");
    EXPECT_EQ(Shown(items), (std::vector<std::string>{"/p/a", "/p/b", "/p/c"}));
}

TEST(ListMoves, SelectedPositionsEndAsOneBlockAtTheTarget) {
    // The block starts at the target less the number of moved positions below it, since taking
    // those out shifts the target down. For target 9 and positions 2 and 5 that is 9 - 2 = 7,
    // giving places 7 and 8. For target 5 only position 2 lies below, so the block starts at 4.
    struct Case {
        int target;
        std::vector<int> positions;
        std::vector<int> places;
        Order order;
    } const cases[] = {
        {0, {2, 5}, {0, 1}, {2, 5, 0, 1, 3, 4, 6, 7, 8, 9}},
        {9, {2, 5}, {7, 8}, {0, 1, 3, 4, 6, 7, 8, 2, 5, 9}},
        {5, {2, 7}, {4, 5}, {0, 1, 3, 4, 2, 7, 5, 6, 8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        Order order(10);
        std::iota(order.begin(), order.end(), 0);
        // The order is rearranged in place, while the return value lists where the moved items now
        // stand, in their former sequence.
        EXPECT_EQ(MoveDisplayItems(order, c.target, c.positions), c.places);
        EXPECT_EQ(order, c.order);
    }
}

TEST(ListDragging, AutoScrollSpeedOutsideTheList) {
    // The speed grows by 3 for each pixel outside up to 30 at 10 pixels, then by half a pixel's
    // worth with the fraction dropped: 14 pixels give 30 + 4 / 2 = 32, and 30 pixels give 40. Both
    // edges, 0 and 200, still count as inside.
    struct Case {
        int c, speed;
    } const cases[] = {{-5, -15}, {-10, -30}, {-11, -30}, {-14, -32}, {0, 0}, {200, 0}, {230, 40}, {201, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.c);
        EXPECT_EQ(AutoScrollSpeed(c.c, 200), c.speed);
    }
}

TEST(ListDragging, DragStartsAt20Pixels) {
    EXPECT_FALSE(DragThresholdPassed(100, 100, 119, 100));
    // The two axes are judged separately: 19 pixels on each is about 27 along the diagonal, and
    // still no drag.
    EXPECT_FALSE(DragThresholdPassed(100, 100, 81, 119));
    EXPECT_TRUE(DragThresholdPassed(100, 100, 120, 100));
    // Exactly 20 pixels on one axis is enough, and the direction does not matter.
    EXPECT_TRUE(DragThresholdPassed(100, 100, 100, 80));
    EXPECT_FALSE(DragThresholdPassed(-1, -1, 300, 300));  // no drag pending
}

}  // namespace
}  // namespace browser
