// on_hold_list_test.cpp — the rules of the photos-on-hold list: the meter threshold, the file facts
// with their progress and message pumping, the tag count text, the tag changes and the tagged files.
#include <gtest/gtest.h>

#include <map>

#include "database/hold/on_hold_list.h"

using namespace database;

// The threshold itself still counts as a small addition: 1000 files show no meter, 1001 do.
TEST(OnHoldList, MeterOnlyAboveOneThousandFiles) {
    EXPECT_FALSE(OnHoldShowsMeter(0));
    EXPECT_FALSE(OnHoldShowsMeter(1000));
    EXPECT_TRUE(OnHoldShowsMeter(1001));
}

TEST(OnHoldList, FileFactsInOrderWithZerosForUnknownFiles) {
    const std::map<std::string, std::pair<std::int32_t, std::int64_t>> known = {{"/a/1.jpg", {11, 100}},
                                                                                {"/b/3.jpg", {33, 300}}};
    std::vector<std::string> files = {"/a/1.jpg", "/a/missing.jpg", "/b/3.jpg"};
    // With the three files above this makes 101, so the last index is 100, a multiple of 50, and a
    // pump falls on the very last file.
    for (int i = 0; i < 98; ++i) files.push_back("/c/" + std::to_string(i) + ".jpg");
    std::vector<int> percents;
    int pumps = 0;
    std::vector<std::int32_t> dates;
    std::vector<std::int64_t> sizes;
    GatherFileFacts(
        files,
        [&](const std::string& f, std::int32_t& d, std::int64_t& s) {
            d = -5;  // a failed look-up's leftovers do not leak into the lists
            s = -5;
            const auto it = known.find(f);
            if (it == known.end()) return false;
            d = it->second.first;
            s = it->second.second;
            return true;
        },
        [&](int p) { percents.push_back(p); }, [&] { ++pumps; }, dates, sizes);
    // Asserted and not just expected, because the lines below index into the lists.
    ASSERT_EQ(dates.size(), files.size());
    ASSERT_EQ(sizes.size(), files.size());
    EXPECT_EQ(dates[0], 11);
    EXPECT_EQ(sizes[0], 100);
    EXPECT_EQ(dates[1], 0);
    EXPECT_EQ(sizes[1], 0);
    EXPECT_EQ(dates[2], 33);
    EXPECT_EQ(sizes[2], 300);
    // 101 files: (i + 1) * 100 / 101, ending at 100; pumps at 0, 50 and 100.
    EXPECT_EQ(percents.front(), 0);
    // The last file gives 101 * 100 / 101 = 100, while the first gave 100 / 101, which is 0 in
    // whole numbers.
    EXPECT_EQ(percents.back(), 100);
    EXPECT_EQ(pumps, 3);
}

// The hint on tagging belongs to the zero count alone; the text is compared in full, with its two
// spaces.
TEST(OnHoldList, TagCountText) {
    EXPECT_EQ(OnHoldTagCountText(0),
              "Tagged thumbnails: 0  <Tag files to Delete, Print, Copy, Move, Etc...>");
    EXPECT_EQ(OnHoldTagCountText(3), "Tagged thumbnails: 3");
}

// Run from both starting states, which shows that Set and Clear ignore the old state and only Flip
// depends on it.
TEST(OnHoldList, TagChanges) {
    for (bool before : {false, true}) {
        EXPECT_TRUE(ApplyTagChange(before, TTagChange::Set));
        EXPECT_FALSE(ApplyTagChange(before, TTagChange::Clear));
        EXPECT_EQ(ApplyTagChange(before, TTagChange::Flip), !before);
    }
}

// The items are out of order and hold an unchecked one, a pair differing in case and an exact
// repeat, so one call goes through filter, sort and merge.
TEST(OnHoldList, TaggedFilesSortedOnceEachWithTheirFacts) {
    const std::vector<TOnHoldItem> items = {
        {"/p/b.jpg", true, 2, 20}, {"/p/skip.jpg", false, 9, 90}, {"/p/B.jpg", true, 3, 30},
        {"/p/a.jpg", true, 1, 10}, {"/p/b.jpg", true, 2, 20},     {"/p/link.lnk", true, 4, 40},
    };
    const TOnHoldFiles plain = CollectTaggedFiles(items);
    // Names differing in letter case are two files; the repeated one is taken once.
    EXPECT_EQ(plain.Names, (std::vector<std::string>{"/p/a.jpg", "/p/B.jpg", "/p/b.jpg", "/p/link.lnk"}));
    // Size 3 comes before 2 because "/p/B.jpg" and "/p/b.jpg" tie when case is ignored, and 'B' is
    // below 'b' in the exact comparison.
    EXPECT_EQ(plain.Sizes, (std::vector<std::int64_t>{1, 3, 2, 4}));
    EXPECT_EQ(plain.Dates, (std::vector<std::int32_t>{10, 30, 20, 40}));

    const TOnHoldFiles resolved = CollectTaggedFiles(items, [](std::string& name) {
        if (name == "/p/link.lnk") name = "/q/0.jpg";
    });
    EXPECT_EQ(resolved.Names.front(), "/p/a.jpg");
    EXPECT_EQ(resolved.Names.back(), "/q/0.jpg");
    // Resolving replaces the name only; size and date remain those of the shortcut's item.
    EXPECT_EQ(resolved.Sizes.back(), 4);

    // Items without a single checked one give empty lists.
    EXPECT_TRUE(CollectTaggedFiles({{"/p/x.jpg", false, 0, 0}}).Empty());
}
