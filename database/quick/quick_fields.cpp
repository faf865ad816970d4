// quick_fields.cpp — the quick database window's field rules.
#include "database/quick/quick_fields.h"

#include "core/base/text_helpers.h"
#include "database/records/batch_records.h"
#include "database/records/record_search.h"

namespace database {

namespace {

// Lets a window work on one field of a notes record, chosen by a number from 0 to 7 that indexes
// the widths, the search slots and the item list alike. QuickFieldItems supplies the choices and
// QuickFieldItemIndex finds a number's place among them. ApplyQuickFieldUpdate trims, stores and
// then checks a text, in that order.
constexpr int kWidths[kNotesFieldCount] = {25, 15, 15, 8, 8, 10, 128, 200};

std::string Trimmed(const std::string& text) {
    // Bytes up to the space count as blank; the unsigned cast keeps bytes above 127 from looking
    // negative and being trimmed. A text of blanks alone gives an empty string.
    std::size_t a = 0, b = text.size();
    while (a < b && static_cast<unsigned char>(text[a]) <= ' ') ++a;
    while (b > a && static_cast<unsigned char>(text[b - 1]) <= ' ') --b;
    return text.substr(a, b - a);
}

}  // namespace

std::vector<TQuickFieldItem> QuickFieldItems(bool searchMode) {
    std::vector<TQuickFieldItem> items;
    // This extra item moves the fields down by one, so field 6 is at index 7 in search mode.
    if (searchMode) items.push_back({"Search All Fields", kQuickAllFields});
    for (int f = 0; f < kNotesFieldCount; ++f)
        items.push_back({(searchMode ? "Search " : "data for ") + NotesFieldName(f), f});
    return items;
}

int QuickFieldItemIndex(const std::vector<TQuickFieldItem>& items, int field) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].Field == field) return static_cast<int>(i);
    return 0;
}

int QuickFieldWidth(int field) {
    return field >= 0 && field < kNotesFieldCount ? kWidths[field] : 0;
}

int QuickSearchSlot(int field) {
    static constexpr int slots[kNotesFieldCount] = {sfCategory, sfType1,     sfType2,    sfValue1,
                                                    sfValue2,   sfDateTaken, sfKeywords, sfNotes};
    return field >= 0 && field < kNotesFieldCount ? slots[field] : sfCategory;
}

std::string QuickFieldText(const TNotesRecord& record, int field) {
    return field >= 0 && field < kNotesFieldCount ? NotesFieldText(record, field) : std::string();
}

bool ApplyQuickFieldUpdate(TNotesRecord& record, int field, const std::string& text, std::string& error) {
    error.clear();
    if (field < 0 || field >= kNotesFieldCount) return true;
    const std::string value = Trimmed(text);
    SetNotesFieldText(record, field, value);
    std::string check;
    bool ok = true;
    if (field == 3 || field == 4)
        ok = ValidateValues(value, "", check);
    else if (field == 5)
        ok = ValidateDateTaken(record.DatePhotoTaken(), check);
    if (!ok) error = "Record NOT updated because of the following error...\r\r" + check;
    return ok;
}

void FillMissingDateTaken(TNotesRecord& record, const std::string& photoDate) {
    std::string check;
    // The check's message is dropped; its result alone decides.
    if (!ValidateDateTaken(Trimmed(record.DatePhotoTaken()), check)) record.SetDatePhotoTaken(photoDate);
}

}  // namespace database
