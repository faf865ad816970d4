// field_lists.h — the program-wide value lists behind the pull-downs of the database search
// window: the values stored in the database (Found), the values saved through the record editor
// (Recent), the texts searched for (Search) and the keyword list of the keyword window; how they
// are filled and ordered, the items of one field's pull-down, and adding a keyword to a keywords
// text. The lists live for the whole run of the program and have no size limit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "database/engine/notes_database.h"
#include "platform/vcl/base/classes.h"

namespace database {

inline constexpr const char* kRecentItemsSeparator = "----- Top Items Were Used Recently -----";
inline constexpr const char* kFoundItemsSeparator = "--- Bottom Items Were Found In Database ---";
inline constexpr int kKeywordsMaxLength = 128;

struct TFieldValueLists {
    TFieldValueLists();
    // Sorted, duplicates ignored without regard to case.
    TStringList FoundCategory, FoundType1, FoundType2, FoundValue1, FoundValue2, FoundDate, FoundKeywords;
    // Recently used keywords, the separator, then the other found keywords.
    TStringList KeywordList;
    // Most recent first.
    TStringList RecentCategory, RecentType1, RecentType2, RecentValue1, RecentValue2, RecentDate,
        RecentKeywords;
    TStringList SearchFileName, SearchCategory, SearchType1, SearchType2, SearchValue1, SearchValue2,
        SearchDate, SearchKeywords, SearchNotes;
};
// The program's lists.
TFieldValueLists& FieldValueLists();

// Moves the text (without outer blanks) to the front of the list, dropping an equal entry (without
// regard to case); an empty text is not stored.
void PushRecentValue(const std::string& text, TStrings& list);
// The same for the text of a search field.
void PushRecentSearch(const std::string& fieldText, TStrings& list);
// Each word of the keywords text, in proper case, to the front of KeywordList and RecentKeywords.
void PushRecentKeywords(const std::string& keywordsText);
// KeywordList := the recent keywords (most recent first), the separator, the other found keywords.
void RebuildKeywordList();

// Empties the seven Found lists and fills them from every record of `db` (deleted ones too), in
// key order, stopping quietly at the first read error; the position is put back. `status`
// (panel, text) gets the count on panel 3 every 200 records and "Searching:" and the count at the
// end. Rebuilds KeywordList.
void ReadFieldListsFromDatabase(TNotesDatabase& db,
                                const std::function<void(int, const std::string&)>& status);

// The fields that own a pull-down: the nine search fields and the six editor fields.
enum class TPullDownField {
    ESFileKey,
    ESCategory,
    ESCat1,
    ESCat2,
    ESValue1,
    ESValue2,
    ESDate,
    ESKeywords,
    ESNotes,
    EDCategory,
    EDCat1,
    EDCat2,
    EDValue1,
    EDValue2,
    EDDate,
};
bool IsEditorField(TPullDownField field);

// The items of a field's pull-down, for the field's present text; `itemIndex` is 0 when a recent
// entry was moved to the top, else -1.
void FillPullDownItems(TPullDownField field, const std::string& fieldText, bool addCurrent, TStrings& items,
                       int& itemIndex);

// Adds a keyword to a keywords text (lines joined with CR LF, at most `maxLength` bytes) as a new
// line, unless it is already one of its words (without regard to case; words end at blanks and
// line breaks, commas belong to them). True with `newText` the text to show, or false with the
// "KEYWORDS ... maximum" text when the keyword does not fit; the text is then left as it was.
bool AddKeywordToKeywordsText(const std::string& keywordsText, const std::string& keyword, int maxLength,
                              std::string& newText, std::string& errorText);

}  // namespace database
