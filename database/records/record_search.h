// record_search.h — the search of the notes database: which kind of record is wanted, a search
// text for each of nine fields, all or any words, each word in its own field or in all of them,
// over the whole database in key order or over the records of a list of files.
//
// A search word matches without regard to the case of a..z: as a substring, as a range of text
// prefixes ("Smith..Roberts", "2005-01..2005-06", "2005..") or as a range of integers ("1##59").
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "database/engine/notes_database.h"

class TStrings;

namespace database {

// Search types.
inline constexpr int kSearchLiveRecords = 0;       // "ONLY NON-Deleted Records"
inline constexpr int kSearchAllRecords = 1;        // "Either Deleted or NON-Deleted"
inline constexpr int kSearchDeletedRecords = 2;    // "ONLY Deleted Records"
inline constexpr int kSearchCorruptedRecords = 3;  // "ONLY Corrupted Records"
// Word modes.
inline constexpr int kAllWordsMustMatch = 0;
inline constexpr int kAnyWordCanMatch = 1;

// The nine searched fields, in the order they are tried.
enum TSearchField : int {
    sfFileName = 0,
    sfCategory,
    sfType1,
    sfType2,
    sfValue1,
    sfValue2,
    sfDateTaken,
    sfKeywords,
    sfNotes,
};
inline constexpr int kSearchFieldCount = 9;

// (owner, status panel, text): "Searching:" and a count, for panel 3, every 100 records.
using NotesSearchProgressFn = std::function<void(void* owner, int panel, const std::string& text)>;

struct TNotesSearchRequest {
    int SearchType = kSearchLiveRecords;
    int WordMode = kAllWordsMustMatch;
    bool AllFields = false;  // "Search All Fields": every text but the file name's searches all eight fields
    std::array<std::string, kSearchFieldCount> Texts;  // by TSearchField
    bool CurrentFolderOnly = false;                    // test the records of Files instead of the database
    std::vector<std::string> Files;
    NotesSearchProgressFn Progress;
    void* Owner = nullptr;
    // Called once when the target refuses a further key (the search then stops); the window shows
    // "Too many search matches..." (TooManySearchMatchesMessage in the records_ui library).
    std::function<void()> OnTargetRefused;
};

struct TNotesSearchResult {
    std::int32_t FoundCount = 0;  // every match, the one the target refused included
    bool Stopped = false;         // the target refused a key
};

// Adds the key of every match to `target` (whole database: in key order; current folder: in the
// order of Files). The database's current position is left where it was.
TNotesSearchResult SearchNotesRecords(TNotesDatabase& db, const TNotesSearchRequest& request,
                                      TStrings& target);

}  // namespace database
