// sort_lists.cpp — the stable merge sort behind TSortList and the case-insensitive quicksort.
#include "core/ui/sort_lists.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/vcl/base/sysutils.h"

namespace core {

namespace {

bool IsLowerAscii(char c) {
    return c >= 'a' && c <= 'z';
}

// Three-way comparison of two list items as numbers. The items are compared by value, not by
// their wrapped difference: a difference of two far-apart values overflows 32 bits and would
// put 2147483647 before -1.
int CompareItems(std::intptr_t a, std::intptr_t b) {
    return a < b ? -1 : a > b ? 1 : 0;
}

// The stable merge of the two sorted runs order[lo..mid) and order[mid..hi): an element of
// the later run goes first only when the comparison says it must, so equal elements keep
// their former order and a comparison that always answers 0 moves nothing.
void MergeRuns(std::vector<int>& order, std::vector<int>& scratch, std::size_t lo, std::size_t mid,
               std::size_t hi, const std::function<int(int, int)>& laterFirst) {
    std::size_t a = lo, b = mid, out = lo;
    while (a < mid && b < hi) {
        if (laterFirst(order[a], order[b]) > 0)
            scratch[out++] = order[b++];
        else
            scratch[out++] = order[a++];
    }
    while (a < mid) scratch[out++] = order[a++];
    while (b < hi) scratch[out++] = order[b++];
    for (std::size_t k = lo; k < hi; ++k) order[k] = scratch[k];
}

// Bottom-up merge sort: runs of 1, 2, 4 ... are merged pairwise.
void MergeSort(std::vector<int>& order, const std::function<int(int, int)>& laterFirst) {
    const std::size_t n = order.size();
    std::vector<int> scratch(n);
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t lo = 0; lo + width < n; lo += 2 * width) {
            const std::size_t mid = lo + width;
            const std::size_t hi = std::min(n, lo + 2 * width);
            MergeRuns(order, scratch, lo, mid, hi, laterFirst);
        }
    }
}

// The Hoare quicksort with the middle line's text as the pivot of each pass. It recurses
// into the smaller part and loops over the larger one, so the stack stays shallow whatever
// the input.
void QuickSortNoCase(TStringList& list, int left, int right) {
    while (left < right) {
        int i = left, j = right;
        const std::string pivot = list.Get(left + (right - left) / 2);
        do {
            while (CompareText(list.Get(i), pivot) < 0) ++i;
            while (CompareText(list.Get(j), pivot) > 0) --j;
            if (i <= j) {
                if (i != j) list.Exchange(i, j);
                ++i;
                --j;
            }
        } while (i <= j);
        if (j - left < right - i) {
            if (left < j) QuickSortNoCase(list, left, j);
            left = i;
        } else {
            if (i < right) QuickSortNoCase(list, i, right);
            right = j;
        }
    }
}

}  // namespace

int SortListCompareText(std::string_view a, std::string_view b) {
    const int folded = CompareText(a, b);
    if (folded != 0) return folded;
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (a[k] != b[k]) return IsLowerAscii(a[k]) ? -1 : 1;
    }
    return 0;
}

// ---- TSortListB ----

TSortListB::TSortListB(TStringList& list) : strings_(&list), isStringList_(1) {}

TSortListB::TSortListB(TList& list) : items_(&list), isStringList_(0) {}

int TSortListB::Count() const {
    return isStringList_ ? strings_->Count() : items_->Count();
}

int TSortListB::Compare(int i, int j, char direction) const {
    if (direction != 'A' && direction != 'D') return 0;
    if (direction == 'D') std::swap(i, j);
    if (isStringList_) return SortListCompareText(strings_->Get(i), strings_->Get(j));
    return CompareItems(items_->Items(i), items_->Items(j));
}

void TSortListB::Apply() {
    const int n = order_.Count();
    if (isStringList_) {
        // The lines come back as texts only: the objects and tags they carried are dropped,
        // which is what the users of the sorter expect (they move their own records by Order).
        std::vector<std::string> texts;
        texts.reserve(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k) texts.push_back(strings_->Get(static_cast<int>(order_.Items(k))));
        strings_->BeginUpdate();
        strings_->Clear();
        for (const auto& text : texts) strings_->Add(text);
        strings_->EndUpdate();
    } else {
        std::vector<TList::Item> values;
        values.reserve(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k) values.push_back(items_->Items(static_cast<int>(order_.Items(k))));
        items_->Clear();
        for (auto v : values) items_->Add(v);
    }
}

// ---- TSortListA ----

TSortListA::TSortListA(TComponent* AOwner, TList& order) : TComponent(AOwner), order_(order) {}

void TSortListA::Sort() {
    const int n = OnCount ? OnCount() : 0;
    std::vector<int> order(static_cast<std::size_t>(n > 0 ? n : 0));
    for (int k = 0; k < n; ++k) order[static_cast<std::size_t>(k)] = k;
    if (n > 1 && OnCompare) {
        const char direction = Direction;
        MergeSort(order, [&](int i, int j) { return OnCompare(i, j, direction); });
    }
    order_.Clear();
    for (int index : order) order_.Add(static_cast<TList::Item>(index));
    if (OnApply) OnApply();
    if (OnDone) OnDone();
}

// ---- TSortList ----

TSortList::TSortList(TComponent* /*AOwner*/, char Direction, TStringList& List)
    : TComponent(nullptr), record_(std::make_unique<TSortListB>(List)) {
    Wire(Direction);
}

TSortList::TSortList(TComponent* /*AOwner*/, char Direction, TList& List)
    : TComponent(nullptr), record_(std::make_unique<TSortListB>(List)) {
    Wire(Direction);
}

TSortList::~TSortList() = default;

void TSortList::Wire(char direction) {
    engine_ = std::make_unique<TSortListA>(nullptr, record_->Order());
    order_ = &record_->Order();
    if (direction >= 'a' && direction <= 'z') direction = static_cast<char>(direction - 'a' + 'A');
    engine_->Direction = direction;
    TSortListB* record = record_.get();
    engine_->OnCount = [record] { return record->Count(); };
    engine_->OnCompare = [record](int i, int j, char d) { return record->Compare(i, j, d); };
    engine_->OnApply = [record] { record->Apply(); };
    engine_->OnDone = [] {};
}

void TSortList::Sort() {
    engine_->Sort();
}

// ---- SortStringListNoCase ----

void SortStringListNoCase(TStringList& List) {
    List.SetSorted(false);
    if (List.Count() > 1) QuickSortNoCase(List, 0, List.Count() - 1);
}

}  // namespace core
