// sort_lists.h — TSortList, the stable sorter of a text list or an integer list that leaves
// behind the permutation it applied, and SortStringListNoCase, the in-place case-insensitive
// quicksort that carries each line's object along.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/vcl/base/classes.h"
#include "platform/vcl/forms/controls.h"

namespace core {

// The sorter's view of the list it sorts: the list itself, which kind it is, and Order.
class TSortListB {
public:
    explicit TSortListB(TStringList& list);
    explicit TSortListB(TList& list);

    TStringList* Strings() const { return strings_; }
    TList* Items() const { return items_; }
    // 1 for a text list, 0 for an integer list.
    std::uint8_t IsStringList() const { return isStringList_; }
    // Entry k: the former index of the element that stands at position k after the sort.
    TList& Order() { return order_; }

    int Count() const;
    // >0 when the element at former index j must come before the one at former index i
    // (i from the earlier run, j from the later one); 0 for any direction but 'A' and 'D'.
    int Compare(int i, int j, char direction) const;
    // Rearranges the list by Order.
    void Apply();

private:
    TStringList* strings_ = nullptr;
    TList* items_ = nullptr;
    std::uint8_t isStringList_ = 0;
    TList order_;
};

// The sort engine: a stable merge sort of Order driven by four callbacks.
class TSortListA : public TComponent {
public:
    TSortListA(TComponent* AOwner, TList& order);

    std::function<int()> OnCount;
    std::function<int(int i, int j, char direction)> OnCompare;
    std::function<void()> OnApply;
    std::function<void()> OnDone;
    char Direction = 'A';

    // Fills Order with 0 .. n-1, merge-sorts it when n > 1, applies it and reports done.
    void Sort();

private:
    TList& order_;
};

class TSortList : public TComponent {
public:
    // Direction is upper-cased: 'A' ascending, 'D' descending, anything else keeps the order.
    // The owner is not used (the sorter is freed by whoever made it); the list stays the
    // caller's and must outlive the sorter.
    TSortList(TComponent* AOwner, char Direction, TStringList& List);
    TSortList(TComponent* AOwner, char Direction, TList& List);
    ~TSortList() override;

    void Sort();
    // The permutation of the last Sort (see TSortListB::Order).
    TList& Order() { return *order_; }
    char Direction() const { return engine_->Direction; }

private:
    void Wire(char direction);
    std::unique_ptr<TSortListB> record_;
    std::unique_ptr<TSortListA> engine_;
    TList* order_ = nullptr;
};

// The text order TSortList sorts by: the system's case-sensitive comparison as the program
// knew it — letters compared without case first, and only texts that differ in nothing but
// case are told apart, lower case before upper case ("a" < "b" < "B"). Bytes outside ASCII
// compare by value, so the order is the same on every machine.
int SortListCompareText(std::string_view a, std::string_view b);

// Switches Sorted off and sorts the lines without regard to ASCII case, moving each line's
// object and tag with it. Not stable: lines equal but for case end in no fixed order.
void SortStringListNoCase(TStringList& List);

}  // namespace core
