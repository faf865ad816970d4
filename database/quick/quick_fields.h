// quick_fields.h — the rules of the quick database window that need no window: the items of its
// field choice in each mode with their widths, the search slot a chosen field searches, and the
// update of the one chosen field of a record with its checks.
#pragma once

#include <string>
#include <vector>

#include "database/engine/notes_record.h"

namespace database {

// The "Search All Fields" item's field number.
inline constexpr int kQuickAllFields = -1;

struct TQuickFieldItem {
    std::string Text;
    int Field = 0;  // -1 (search mode only), 0 .. 7
};
// Search mode: "Search All Fields", then "Search Category" … "Search Notes"; entry mode:
// "data for Category" … "data for Notes".
std::vector<TQuickFieldItem> QuickFieldItems(bool searchMode);
// The index of the item with field number `field`, else 0 (the first item).
int QuickFieldItemIndex(const std::vector<TQuickFieldItem>& items, int field);
// The width in characters of field 0 .. 7; 0 (no limit) for any other number.
int QuickFieldWidth(int field);
// The search text slot (TSearchField) a field's text goes to: Category for 0, -1 and no choice.
int QuickSearchSlot(int field);

// The chosen field's text as the entry shows it (the values as decimal numbers).
std::string QuickFieldText(const TNotesRecord& record, int field);
// Stores the entry's text (without outer blanks, cut to the field's width; the values as integers)
// into the field and checks it. False with the message to show when a check failed; the rejected
// value stays in the record. Nothing is stored for a number outside 0 .. 7 (true).
bool ApplyQuickFieldUpdate(TNotesRecord& record, int field, const std::string& text, std::string& error);
// A date taken that fails the date check is replaced by `photoDate` (the photo's own date).
void FillMissingDateTaken(TNotesRecord& record, const std::string& photoDate);

}  // namespace database
