// sort_lists_test.cpp — TSortList's stable sort and permutation, SortStringListNoCase.
#include "core/ui/sort_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "platform/vcl/base/sysutils.h"

namespace core {
namespace {

// Two overloads under one name let ExpectSorts read a text list and a number list through the same
// call.
std::vector<std::string> Contents(const TStringList& list) {
    return list.ToVector();
}

std::vector<TList::Item> Contents(const TList& list) {
    return list.Data();
}

// The element type of the vector picks the overload and with it the kind of list, so ExpectSorts
// needs no extra template parameter for the list type.
TStringList MakeList(const std::vector<std::string>& lines) {
    TStringList list;
    for (const auto& line : lines) list.Add(line);
    return list;
}

TList MakeList(const std::vector<TList::Item>& values) {
    TList list;
    for (auto v : values) list.Add(v);
    return list;
}

// A list of texts or numbers, the direction it is sorted in, what it holds then and the
// permutation the sorter reports.
template <class Value>
struct SortCase {
    std::vector<Value> values;
    // 'A' sorts upwards, 'D' and 'd' downwards. With the other characters used in the cases the
    // list stays as it was and the order is 0, 1, 2.
    char direction;
    std::vector<Value> sorted;
    // Entry k is the old index of the item that now stands at k. Sorting b, a, B upwards gives a,
    // b, B and so the order 1, 0, 2.
    std::vector<TList::Item> order;
};

// Taking the array by reference lets the compiler deduce N, so a new row needs no count.
template <class Value, std::size_t N>
void ExpectSorts(const SortCase<Value> (&cases)[N]) {
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.values) + " " + c.direction);
        auto list = MakeList(c.values);
        // The sorter works on this list itself, which is why the sorted items are read from the
        // list and only the permutation from the sorter.
        TSortList sorter(nullptr, c.direction, list);
        sorter.Sort();
        EXPECT_EQ(Contents(list), c.sorted);
        EXPECT_EQ(Contents(sorter.Order()), c.order);
    }
}

TEST(SortList, SortsTextsStablyAndReportsThePermutation) {
    // Downwards is not simply the upward result read backwards. For x, m, x, a, x the upward order
    // is 3, 1, 0, 2, 4, which reversed would be 4, 2, 0, 1, 3. Equal texts must keep their
    // sequence, so 0, 2, 4, 1, 3 is expected. Texts that differ in case are not equal here, so B
    // does move ahead of b.
    const SortCase<std::string> cases[] = {
        // Case only decides between texts that are otherwise equal: lower case first.
        {{"b", "a", "B"}, 'A', {"a", "b", "B"}, {1, 0, 2}},
        {{"b", "a", "B"}, 'D', {"B", "b", "a"}, {2, 0, 1}},
        {{"b", "a", "B"}, 'd', {"B", "b", "a"}, {2, 0, 1}},
        // Equal texts keep their order in both directions.
        {{"x", "m", "x", "a", "x"}, 'A', {"a", "m", "x", "x", "x"}, {3, 1, 0, 2, 4}},
        {{"x", "m", "x", "a", "x"}, 'D', {"x", "x", "x", "m", "a"}, {0, 2, 4, 1, 3}},
        // Letters compare without case before case is looked at.
        {{"Ab", "aa", "AA"}, 'A', {"aa", "AA", "Ab"}, {1, 2, 0}},
        // Any other direction moves nothing.
        {{"c", "b", "a"}, 'X', {"c", "b", "a"}, {0, 1, 2}},
        {{"c", "b", "a"}, ' ', {"c", "b", "a"}, {0, 1, 2}},
        {{"only"}, 'A', {"only"}, {0}},
        {{}, 'A', {}, {}},
    };
    ExpectSorts(cases);
}

TEST(SortList, SortsNumbersByValue) {
    // Stability holds for numbers too: in the fourth row the two 4s keep the order 0, 2 and the
    // two 1s the order 1, 3.
    const SortCase<TList::Item> cases[] = {
        {{5, -3, 7}, 'D', {7, 5, -3}, {2, 0, 1}},
        {{5, -3, 7}, 'A', {-3, 5, 7}, {1, 0, 2}},
        {{4, 1, 4, 1}, 'A', {1, 1, 4, 4}, {1, 3, 0, 2}},
        {{4, 1, 4, 1}, 'D', {4, 4, 1, 1}, {0, 2, 1, 3}},
        {{3, 2, 1}, 'Q', {3, 2, 1}, {0, 1, 2}},
        // Far-apart values sort by value: their difference does not fit 32 bits.
        {{INT_MAX, -1, INT_MIN, 0}, 'A', {INT_MIN, -1, 0, INT_MAX}, {2, 1, 3, 0}},
    };
    ExpectSorts(cases);
}

TEST(SortList, OrderMovesAParallelListTheSameWay) {
    // What the thumbnail view does: sort the keys, then move its own records by Order.
    const std::vector<std::string> keys = {"d", "b", "e", "a", "c", "b"};
    const std::vector<int> records = {10, 11, 12, 13, 14, 15};
    TStringList list = MakeList(keys);
    TSortList sorter(nullptr, 'A', list);
    sorter.Sort();
    std::vector<int> moved;
    // Order is read after Sort and holds 3, 1, 5, 4, 0, 2 here. Picking the records in that
    // sequence gives 13 first, and keeps 11 before 15 for the two equal keys b.
    for (int k = 0; k < sorter.Order().Count(); ++k) moved.push_back(records[sorter.Order().Items(k)]);
    EXPECT_EQ(moved, (std::vector<int>{13, 11, 15, 14, 10, 12}));
    EXPECT_EQ(Contents(list), (std::vector<std::string>{"a", "b", "b", "c", "d", "e"}));
}

TEST(SortList, LargeListIsAStableSortedPermutation) {
    TList list;
    // 7919 leaves 1 when divided by 37, so the values run 0 to 36 over and over. Each occurs 27 or
    // 28 times, which gives the stability check many ties.
    for (int k = 0; k < 1000; ++k) list.Add((k * 7919) % 37);
    // Sorting changes the list in place, so the original values are copied first. Each sorted item
    // is then compared with the place it is said to come from.
    const TList before = MakeList(list.Data());
    TSortList sorter(nullptr, 'A', list);
    sorter.Sort();
    std::vector<bool> seen(1000, false);
    for (int k = 0; k < 1000; ++k) {
        const int from = static_cast<int>(sorter.Order().Items(k));
        // With 1000 positions and no index used twice, each original item appears exactly once.
        ASSERT_FALSE(seen[from]);
        seen[from] = true;
        EXPECT_EQ(list.Items(k), before.Items(from));
        if (k == 0) continue;
        const int prev = static_cast<int>(sorter.Order().Items(k - 1));
        ASSERT_LE(list.Items(k - 1), list.Items(k));
        // Among equal neighbours the old index must rise. Equal values stand together in a sorted
        // list, so checking neighbours covers the whole run.
        if (list.Items(k - 1) == list.Items(k)) {
            EXPECT_LT(prev, from);
        }
    }
}

TEST(SortList, LinesLoseTheirObjects) {
    TObject first, second;
    TStringList list;
    list.AddObject("b", &first);
    list.AddObject("a", &second);
    // Both objects are gone from the list after this sort. A caller that needs them to follow
    // their lines can move them by Order or use SortStringListNoCase.
    TSortList sorter(nullptr, 'A', list);
    sorter.Sort();
    EXPECT_EQ(Contents(list), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(list.Objects(0), nullptr);
    EXPECT_EQ(list.Objects(1), nullptr);
}

TEST(SortStringListNoCase, SortsWithoutCaseAndCarriesObjects) {
    TObject objB, objUpperA, objA;
    TStringList list;
    list.AddObject("b", &objB);
    list.AddObject("A", &objUpperA);
    list.AddObject("a", &objA);
    SortStringListNoCase(list);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Get(2), "b");
    EXPECT_EQ(list.Objects(2), &objB);
    // "A" and "a" are equal without case and may come out in either sequence, so the object is
    // checked against the text found at each place.
    for (int k = 0; k < 2; ++k) {
        const std::string text = list.Get(k);
        ASSERT_TRUE(text == "A" || text == "a") << text;
        EXPECT_EQ(list.Objects(k), text == "A" ? &objUpperA : &objA);
    }
}

TEST(SortStringListNoCase, SwitchesSortedOffAndOrdersEveryInput) {
    const std::vector<std::vector<std::string>> inputs = {
        {},
        {"one"},
        {"Zeta", "alpha", "Mid", "beta", "ALPHA", "zeta"},
        {"e", "d", "c", "b", "a", "E", "D", "C", "B", "A"},
        {"same", "SAME", "Same", "same"},
    };
    for (const auto& input : inputs) {
        SCOPED_TRACE(::testing::PrintToString(input));
        TStringList list = MakeList(input);
        list.SetSorted(true);
        std::vector<std::string> expectedMultiset = list.ToVector();
        SortStringListNoCase(list);
        EXPECT_FALSE(list.Sorted());
        std::vector<std::string> got = list.ToVector();
        for (std::size_t k = 1; k < got.size(); ++k) EXPECT_LE(CompareText(got[k - 1], got[k]), 0);
        // Both copies are put into plain byte order, which compares the contents alone: no line
        // may be lost, doubled or altered, whatever the sequence of texts that differ only in
        // case.
        std::sort(got.begin(), got.end());
        std::sort(expectedMultiset.begin(), expectedMultiset.end());
        EXPECT_EQ(got, expectedMultiset);
    }
}

TEST(SortStringListNoCase, DeepInputsDoNotExhaustTheStack) {
    // A list ordered so that the middle pivot splits badly every time.
    TStringList list;
    // The 20000 lines hold only 2 * 97 = 194 different texts, each 103 or 104 times. For example,
    // k = 97 gives "b0" because 97 is odd and 97 % 97 is 0.
    for (int k = 0; k < 20000; ++k)
        list.Add(std::string(1, static_cast<char>('a' + k % 2)) + std::to_string(k % 97));
    SortStringListNoCase(list);
    for (int k = 1; k < list.Count(); ++k) ASSERT_LE(CompareText(list.Get(k - 1), list.Get(k)), 0);
}

}  // namespace
}  // namespace core
