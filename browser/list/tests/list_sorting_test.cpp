// Tests of the thumbnail list's orders: each mode's key and direction, stability, the partial
// name, the EXIF date standing in for a missing one, and random orders staying permutations.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "browser/list/list_sorting.h"
#include "platform/vcl/base/datetime.h"

namespace browser {
namespace {

// The defaults let a test write only the fields its sort key needs. The rows are filled by
// position, so moving a field would change the tables below. A date of -1 means no file date.
struct Item {
    const char* name;
    int width = 0, height = 0;
    int size = 0;
    bool checked = false;
    const char* exifDate = "";
    const char* make = "";
    const char* model = "";
    std::int32_t date = -1;
};

TclvListItems MakeItems(const std::vector<Item>& list) {
    TclvListItems items;
    for (const Item& it : list) {
        items.Names.Add(it.name);
        items.Kinds.push_back(0);
        TclvFileData r;
        InitFileData(r, false);
        r.Info.Width = it.width;
        r.Info.Height = it.height;
        r.Info.FileSize = it.size;
        r.Info.FileDate = it.date;
        r.State.Checked = it.checked ? 1 : 0;
        r.Exif.DateTime = it.exifDate;
        r.Exif.Make = it.make;
        r.Exif.Model = it.model;
        items.Data.push_back(r);
    }
    items.Order.resize(list.size());
    // Starts with the identity, so an order that a test expects can be read as a list of row
    // numbers.
    std::iota(items.Order.begin(), items.Order.end(), 0);
    return items;
}

std::vector<std::int32_t> Sorted(const TclvListItems& items, TSortMode mode, int start = -1, int len = -1) {
    return SortedDisplayOrder(items, {mode, start, len, 7});
}

using Order = std::vector<std::int32_t>;

TEST(ListSorting, EveryModeOrdersByItsKeyInItsDirection) {
    const TclvListItems items = MakeItems({
        {"/p/b.png", 10, 10, 300, true, "2004:01:01 10:00:00", "Nikon", "D70"},
        {"/p/C.jpg", 20, 20, 100, false, "2001:05:05 08:00:00", "Canon", "G5"},
        {"/p/a.gif", 5, 5, 200, true, "2009:09:09 09:09:09", "Apple", "X"},
    });
    // The keys mostly differ, so descending is the exact reverse of ascending. The checked modes
    // are the exception: items 0 and 2 tie, and they keep their order in both directions, which
    // gives 1, 0, 2 and not 1, 2, 0.
    struct Case {
        TSortMode mode;
        Order order;
    } const cases[] = {
        {smFileNone, {0, 1, 2}},
        {smImageDimensionsAsc, {2, 0, 1}},
        {smImageDimensionsDesc, {1, 0, 2}},
        {smFileExtensionAsc, {2, 1, 0}},
        {smFileExtensionDesc, {0, 1, 2}},
        {smFileNameAsc, {2, 0, 1}},  // case folded: a, b, C
        {smFileNameDesc, {1, 0, 2}},
        {smFileSizeAsc, {1, 2, 0}},
        {smFileSizeDesc, {0, 2, 1}},
        {smFileCheckedAsc, {0, 2, 1}},  // checked first
        {smFileCheckedDesc, {1, 0, 2}},
        {smExifDateAsc, {1, 0, 2}},
        {smExifDateDesc, {2, 0, 1}},
        {smExifMakeModelAsc, {2, 1, 0}},
        {smExifMakeModelDesc, {0, 1, 2}},
    };
    // The items are not changed between the cases, so each mode starts from the same order 0, 1,
    // 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        EXPECT_EQ(Sorted(items, c.mode), c.order);
    }
}

TEST(ListSorting, EqualKeysKeepTheirOrderAndSortingTwiceChangesNothing) {
    TclvListItems items =
        MakeItems({{"/p/x1.jpg"}, {"/p/x2.jpg"}, {"/p/x3.jpg"}, {"/p/x4.jpg"}, {"/p/x5.jpg"}});
    items.Data[1].State.Checked = 1;
    items.Data[3].State.Checked = 1;
    // A reversed start shows that ties follow the present display order and not the data index: of
    // the checked items 1 and 3, item 3 is shown first and stays first.
    items.Order = {4, 3, 2, 1, 0};
    EXPECT_EQ(Sorted(items, smFileCheckedAsc), (Order{3, 1, 4, 2, 0}));  // within each group as before
    EXPECT_EQ(Sorted(items, smFileCheckedDesc), (Order{4, 2, 0, 3, 1}));
    items.Order = Sorted(items, smFileNameAsc);
    EXPECT_EQ(items.Order, (Order{0, 1, 2, 3, 4}));
    // The second sort starts from the result of the first and must leave it as it is.
    EXPECT_EQ(Sorted(items, smFileNameAsc), items.Order);
    // Equal sizes (all 0) leave the order alone in both directions.
    items.Order = {2, 0, 4, 1, 3};
    EXPECT_EQ(Sorted(items, smFileSizeAsc), items.Order);
    EXPECT_EQ(Sorted(items, smFileSizeDesc), items.Order);
}

TEST(ListSorting, PartialNameTakesTheCopyRules) {
    // The part is cut from "IMG_0042", without folder and extension, counting from 1: start 5 with
    // length 4 gives "0042". A start of 0 counts as 1, a length past the end takes what is there,
    // and a start past the end or a length of 0 gives an empty key.
    struct Case {
        int start, len;
        const char* key;
    } const cases[] = {
        {-1, -1, ""}, {1, 3, "IMG"}, {0, 3, "IMG"}, {5, 4, "0042"}, {5, 100, "0042"}, {20, 3, ""}, {2, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start * 100 + c.len);
        EXPECT_EQ(PartialNameKey("/p/q/IMG_0042.jpeg", c.start, c.len), c.key);
    }
    // The initial -1 / -1 gives empty keys: the order stays.
    TclvListItems items = MakeItems({{"/p/c.jpg"}, {"/p/a.jpg"}, {"/p/b.jpg"}});
    EXPECT_EQ(Sorted(items, smFileNamePartialAsc), (Order{0, 1, 2}));
    // One character from the first place gives the keys c, a and b, hence the order 1, 2, 0.
    EXPECT_EQ(Sorted(items, smFileNamePartialAsc, 1, 1), (Order{1, 2, 0}));
}

TEST(ListSorting, FileWithoutExifDateSortsByItsFileDateAmongExifDates) {
    // The seconds are 0 because a file date counts in steps of two seconds, so nothing is lost on
    // the way to the text compared below.
    const std::int32_t date2003 = DateTimeToFileDate(EncodeDate(2003, 6, 1) + EncodeTime(12, 30, 0, 0));
    TclvListItems items = MakeItems({
        {"/p/a.jpg", 0, 0, 0, false, "2005:01:01 00:00:00"},
        {"/p/b.jpg", 0, 0, 0, false, "", "", "", date2003},
        {"/p/c.jpg", 0, 0, 0, false, "2001:01:01 00:00:00"},
        {"/p/d.jpg", 0, 0, 0, false, " ", "", "", date2003},
    });
    // The file date is written in the form of an EXIF date with a space after it, so both kinds
    // can be compared as plain text.
    EXPECT_EQ(ExifDateKey(items.Data[1]), "2003:06:01 12:30:00 ");
    // A date of blanks counts as missing just like an empty one.
    EXPECT_EQ(ExifDateKey(items.Data[3]), "2003:06:01 12:30:00 ");
    items.Data[3].Info.FileDate = -1;
    EXPECT_EQ(ExifDateKey(items.Data[3]), " ");
    // Without a file date the key of item 3 stays a single space, which sorts before any digit, so
    // it leads. Then come 2001, the 2003 taken from the file date, and 2005.
    EXPECT_EQ(Sorted(items, smExifDateAsc), (Order{3, 2, 1, 0}));
}

TEST(ListSorting, MakeAndModelAreCutTo45Bytes) {
    TclvFileData r;
    InitFileData(r, false);
    // Make and model are joined with nothing between them, so 15 + 30 bytes reach the limit
    // exactly. The last character takes two bytes and falls away whole.
    r.Exif.Make = std::string(15, 'M');
    r.Exif.Model = std::string(30, 'm') + "\xC3\xA9";  // the 46th byte would split a character
    EXPECT_EQ(MakeModelKey(r), std::string(15, 'M') + std::string(30, 'm'));
}

TEST(ListSorting, RandomOrderIsAPermutation) {
    // All names are the same, as only the indexes matter here.
    std::vector<Item> list(50, Item{"/p/x.jpg"});
    const TclvListItems items = MakeItems(list);
    Order order = SortedDisplayOrder(items, {smFileRandom, -1, -1, 12345});
    ASSERT_EQ(order.size(), 50u);
    EXPECT_NE(order, items.Order);
    // Once sorted, the result must equal the identity, which proves that each index from 0 to 49
    // occurs exactly once, with none lost or doubled.
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, items.Order);
}

}  // namespace
}  // namespace browser
