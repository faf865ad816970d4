// field_lists.cpp — the value lists, their Push operations, the reading of the database into the
// Found lists, the pull-down items of a field and the keyword add.
#include "database/records/field_lists.h"

#include <algorithm>

#include "core/base/text_helpers.h"
#include "database/records/record_words.h"
#include "platform/os/path_tools.h"

namespace database {

namespace {

// Sorting must be switched on for `Duplicates` to have any effect. With these settings "beach"
// added after "Beach" is dropped and the first spelling stays.
void MakeFoundList(TStringList& list) {
    list.SetCaseSensitive(false);
    list.Duplicates = dupIgnore;
    list.SetSorted(true);
}

// Deletes the entry equal to `text` (without regard to case) when present and puts `text` at the
// top; true when it was present.
bool MoveToTop(TStrings& items, const std::string& text) {
    // The old entry is looked up and deleted before the insert, so the search can't hit the new
    // one. Pushing "beach" onto Lake, Beach gives beach, Lake: the latest spelling wins.
    const int at = items.IndexOf(text);
    if (at >= 0) items.Delete(at);
    items.Insert(0, text);
    return at >= 0;
}

// A null pointer means the field has no list of that kind, so each one is tested before use.
struct PullDownLists {
    TStringList* found = nullptr;
    TStringList* recent = nullptr;
    TStringList* search = nullptr;
};

// The pointers lead into the program-wide lists, not to copies. Editor fields get no search list,
// while the file name and notes searches have nothing else.
PullDownLists ListsOf(TPullDownField field) {
    auto& l = FieldValueLists();
    switch (field) {
        case TPullDownField::ESFileKey:
            return {nullptr, nullptr, &l.SearchFileName};
        case TPullDownField::ESCategory:
            return {&l.FoundCategory, &l.RecentCategory, &l.SearchCategory};
        case TPullDownField::ESCat1:
            return {&l.FoundType1, &l.RecentType1, &l.SearchType1};
        case TPullDownField::ESCat2:
            return {&l.FoundType2, &l.RecentType2, &l.SearchType2};
        case TPullDownField::ESValue1:
            return {&l.FoundValue1, &l.RecentValue1, &l.SearchValue1};
        case TPullDownField::ESValue2:
            return {&l.FoundValue2, &l.RecentValue2, &l.SearchValue2};
        case TPullDownField::ESDate:
            return {&l.FoundDate, &l.RecentDate, &l.SearchDate};
        case TPullDownField::ESKeywords:
            return {&l.FoundKeywords, &l.RecentKeywords, &l.SearchKeywords};
        case TPullDownField::ESNotes:
            return {nullptr, nullptr, &l.SearchNotes};
        case TPullDownField::EDCategory:
            return {&l.FoundCategory, &l.RecentCategory, nullptr};
        case TPullDownField::EDCat1:
            return {&l.FoundType1, &l.RecentType1, nullptr};
        case TPullDownField::EDCat2:
            return {&l.FoundType2, &l.RecentType2, nullptr};
        case TPullDownField::EDValue1:
            return {&l.FoundValue1, &l.RecentValue1, nullptr};
        case TPullDownField::EDValue2:
            return {&l.FoundValue2, &l.RecentValue2, nullptr};
        case TPullDownField::EDDate:
            return {&l.FoundDate, &l.RecentDate, nullptr};
    }
    return {};
}

// Each entry of `list`, last to first, without outer blanks and when not empty, moved to the top.
bool MoveListToTop(TStrings& items, const TStrings& list) {
    bool moved = false;
    // Going backwards keeps the order of `list`, as each entry lands above the one before. A, B
    // moved into C, B gives first B, C and then A, B, C; the result is true because B was already
    // there.
    for (int i = list.Count() - 1; i >= 0; --i) {
        const std::string entry = core::TrimSpaces(list[i]);
        if (entry.empty()) continue;
        if (MoveToTop(items, entry)) moved = true;
    }
    return moved;
}

// The words of a keywords text as the keyword add compares them: up to blanks and line breaks.
bool KeywordsTextHolds(const std::string& text, const std::string& keyword) {
    // The added blank closes the last word, which the loop would otherwise never reach.
    std::string t = text + " ";
    for (char& c : t)
        if (c == '\r' || c == '\n') c = ' ';
    const std::string wanted = os::AsciiUpper(keyword);
    std::size_t from = 0;
    for (std::size_t blank = t.find(' '); blank != std::string::npos; blank = t.find(' ', from)) {
        const std::string word = t.substr(from, blank - from);
        if (!word.empty() && os::AsciiUpper(word) == wanted) return true;
        from = blank + 1;
    }
    return false;
}

}  // namespace

TFieldValueLists::TFieldValueLists() {
    // Only the Found lists are sorted. The others are filled by inserting at the top, which a
    // sorted TStringList refuses.
    for (TStringList* l :
         {&FoundCategory, &FoundType1, &FoundType2, &FoundValue1, &FoundValue2, &FoundDate, &FoundKeywords})
        MakeFoundList(*l);
}

TFieldValueLists& FieldValueLists() {
    static TFieldValueLists lists;
    return lists;
}

void PushRecentValue(const std::string& text, TStrings& list) {
    const std::string t = core::TrimSpaces(text);
    if (t.empty()) return;
    MoveToTop(list, t);
}

void PushRecentSearch(const std::string& fieldText, TStrings& list) {
    PushRecentValue(fieldText, list);
}

void PushRecentKeywords(const std::string& keywordsText) {
    auto& l = FieldValueLists();
    // Words are pushed one by one, so the last one ends on top. KeywordList is updated alongside
    // the recent list and needs no rebuild here.
    for (const auto& word : SplitRecordWords(core::ProperCase(keywordsText))) {
        PushRecentValue(word, l.KeywordList);
        PushRecentValue(word, l.RecentKeywords);
    }
}

void RebuildKeywordList() {
    auto& l = FieldValueLists();
    // The lines only: the copy stays an unsorted list.
    l.KeywordList.Clear();
    l.KeywordList.AddStrings(l.FoundKeywords);
    // The separator goes in before the recent keywords, so that they land above it. Found Lake,
    // Sea, Tree with recent Sea gives Sea, the separator, Lake, Tree.
    l.KeywordList.Insert(0, kRecentItemsSeparator);
    MoveListToTop(l.KeywordList, l.RecentKeywords);
}

void ReadFieldListsFromDatabase(TNotesDatabase& db,
                                const std::function<void(int, const std::string&)>& status) {
    auto& l = FieldValueLists();
    for (TStringList* list : {&l.FoundCategory, &l.FoundType1, &l.FoundType2, &l.FoundValue1, &l.FoundValue2,
                              &l.FoundDate, &l.FoundKeywords})
        list->Clear();
    const std::int32_t remembered = GetNotesPosition(db);
    std::int32_t count = 0;
    try {
        TNotesRecord record;
        std::string folder;
        // Starting from a failure value keeps the loop from running unless the first read reports
        // a record.
        std::uint16_t result = kNotesFailed;
        std::int32_t recordNumber = 0;
        const auto addText = [](TStringList& list, const std::string& text) {
            const std::string t = core::ProperCase(core::TrimSpaces(text));
            if (!t.empty()) list.Add(t);
        };
        ReadFirstNotesRecord(true, db, result, recordNumber, folder, record);
        // Damaged records contribute their values too; any other result ends the walk.
        while (result == kNotesOk || result == kNotesCorrupted) {
            // The position is noted right after the read and set again before the next one, so the
            // walk continues from this record even if `status` moved it.
            const std::int32_t position = GetNotesPosition(db);
            if (!IsNotesHeaderRecord(record)) {
                addText(l.FoundCategory, record.Category());
                addText(l.FoundType1, record.Type1());
                addText(l.FoundType2, record.Type2());
                // Numbers are added without an empty test, so an unset value of 0 appears as "0".
                // The list sorts them as text: "10" comes before "9".
                l.FoundValue1.Add(core::IntToText(record.Value1()));
                l.FoundValue2.Add(core::IntToText(record.Value2()));
                if (const std::string date = record.DatePhotoTaken(); !date.empty()) l.FoundDate.Add(date);
                for (const auto& word :
                     SplitRecordWords(core::ProperCase(core::TrimSpaces(record.Keywords()))))
                    l.FoundKeywords.Add(word);
            }
            ++count;
            // Header records are counted as well. An empty `status` must be skipped, since calling
            // it would throw and the catch below would end the reading.
            if (count % 200 == 0 && status) status(3, core::IntToText(count));
            SetNotesPosition(db, position);
            ReadNextNotesRecord(true, db, result, recordNumber, folder, record);
        }
        if (status) status(3, "Searching:" + core::IntToText(count));
    } catch (...) {
        // The lists keep what was read before the failure.
    }
    // This stands after the catch, so the caller's position also returns when the reading failed.
    SetNotesPosition(db, remembered);
    RebuildKeywordList();
}

bool IsEditorField(TPullDownField field) {
    // This relies on the order of the enumeration: search fields come before EDCategory, editor
    // fields from it onwards.
    return field >= TPullDownField::EDCategory;
}

void FillPullDownItems(TPullDownField field, const std::string& fieldText, bool addCurrent, TStrings& items,
                       int& itemIndex) {
    itemIndex = -1;
    const PullDownLists lists = ListsOf(field);
    items.BeginUpdate();
    items.Clear();
    if (IsEditorField(field)) {
        if (lists.found) items.AddStrings(*lists.found);
        items.Insert(0, kRecentItemsSeparator);
        // The index becomes 0 only if a recent value was also among the found ones; recent values
        // that are merely inserted leave it at -1.
        if (lists.recent && MoveListToTop(items, *lists.recent)) itemIndex = 0;
        if (addCurrent && !fieldText.empty()) {
            const int at = items.IndexOf(fieldText);
            // A text already listed keeps its place and takes the field's spelling; a new one goes
            // above everything else.
            if (at >= 0)
                items.Put(at, fieldText);
            else
                items.Insert(0, fieldText);
        }
    } else {
        if (lists.found) items.AddStrings(*lists.found);
        if (lists.recent)
            for (int i = lists.recent->Count() - 1; i >= 0; --i) {
                const std::string entry = (*lists.recent)[i];
                // Here recent values only fill gaps among the found ones and stay below the
                // separator. Found Lake, Sea with recent Sea, Pier gives Pier, Lake, Sea.
                if (items.IndexOf(entry) < 0) items.Insert(0, entry);
            }
        // Without found or recent values there is no separator, so such a pull-down shows just the
        // searched texts.
        if (items.Count() > 0) items.Insert(0, kFoundItemsSeparator);
        if (lists.search && MoveListToTop(items, *lists.search)) itemIndex = 0;
        if (addCurrent && !fieldText.empty() && items.IndexOf(fieldText) < 0) items.Insert(0, fieldText);
    }
    items.EndUpdate();
}

bool AddKeywordToKeywordsText(const std::string& keywordsText, const std::string& keyword, int maxLength,
                              std::string& newText, std::string& errorText) {
    errorText.clear();
    // Set first, so that both the early success and the refusal hand back the unchanged text.
    newText = keywordsText;
    if (KeywordsTextHolds(keywordsText, keyword)) return true;
    std::string added = keywordsText;
    if (!added.empty() && added.back() != '\n') added += "\r\n";
    added += keyword;
    // A negative limit counts as 0; converted directly to an unsigned size it would become huge.
    const std::string cut(CutUtf8(added, static_cast<std::size_t>(std::max(maxLength, 0))));
    // A keyword cut short no longer matches as a word. "Lake" plus "Sea" needs 9 bytes with the
    // line break; a limit of 8 leaves "Se" and the add is refused.
    if (!KeywordsTextHolds(cut, keyword)) {
        errorText = "The KEYWORDS field can have a maximum of " + core::IntToText(maxLength) + " characters.";
        return false;
    }
    newText = cut;
    return true;
}

}  // namespace database
