// record_search.cpp — the record search walk and its word tests.
#include "database/records/record_search.h"

#include <charconv>
#include <unordered_map>

#include "core/base/text_helpers.h"
#include "database/records/record_words.h"
#include "platform/os/path_tools.h"
#include "platform/vcl/base/classes.h"

namespace database {

namespace {

// A whole text read as a decimal integer (an optional sign, then digits only).
bool StrictInteger(std::string_view text, std::int64_t& value) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// One word in caseless form (CaselessSearchText) against a field's text in caseless form.
bool WordPassesCaselessField(const std::string& word, const std::string& field) {
    if (const auto dots = word.find(".."); dots != std::string::npos) {
        // Ordinal comparison of prefixes (std::string compares bytes as unsigned).
        const std::string low = word.substr(0, dots), high = word.substr(dots + 2);
        return low.compare(field.substr(0, low.size())) <= 0 &&
               field.substr(0, high.size()).compare(high) <= 0;
    }
    if (const auto hashes = word.find("##"); hashes != std::string::npos) {
        std::int64_t low = 0, high = 0;
        if (!StrictInteger(std::string_view(word).substr(0, hashes), low) ||
            !StrictInteger(std::string_view(word).substr(hashes + 2), high))
            return false;
        const std::int64_t value = core::TextToInt(field);
        return low <= value && value <= high;
    }
    return field.find(word) != std::string::npos;
}

// One search text as the word test reads it: made once per search, not once per record.
struct TPreparedText {
    bool Empty = true;       // nothing left once trimmed: passes in all-words mode only
    bool AllFields = false;  // "@" in front: each word in any of the eight fields
    std::vector<std::string> Words;
};

// `searchText` is in caseless form already (CaselessSearchText).
TPreparedText PrepareSearchText(const std::string& searchText) {
    TPreparedText p;
    std::string text = core::TrimSpaces(searchText);
    if (text.empty()) return p;
    p.Empty = false;
    p.AllFields = text.front() == '@';
    if (p.AllFields) text.erase(0, 1);
    for (char& c : text)
        if (c == ',') c = ' ';
    p.Words = SplitRecordWords(core::TrimSpaces(text));
    return p;
}

// The record's field texts in caseless form, each made when first asked for.
class TCaselessFields {
public:
    explicit TCaselessFields(const TNotesRecord& record) : record_(record) {}
    const std::string& Field(int f) {
        if (!made_[static_cast<std::size_t>(f)]) {
            texts_[static_cast<std::size_t>(f)] = CaselessSearchText(FieldText(record_, f));
            made_[static_cast<std::size_t>(f)] = true;
        }
        return texts_[static_cast<std::size_t>(f)];
    }
    static std::string FieldText(const TNotesRecord& r, int f) {
        switch (f) {
            case sfFileName:
                return r.FileName();
            case sfCategory:
                return r.Category();
            case sfType1:
                return r.Type1();
            case sfType2:
                return r.Type2();
            case sfValue1:
                return core::IntToText(r.Value1());
            case sfValue2:
                return core::IntToText(r.Value2());
            case sfDateTaken:
                return r.DatePhotoTaken();
            case sfKeywords:
                return r.Keywords();
            default:
                return r.Notes();
        }
    }

private:
    const TNotesRecord& record_;
    std::array<std::string, kSearchFieldCount> texts_;
    std::array<bool, kSearchFieldCount> made_{};
};

// The word test of one prepared text against `field` (caseless), or against the eight fields.
bool MatchPreparedWords(int wordMode, const TPreparedText& p, const std::string& field,
                        TCaselessFields& fields) {
    if (p.Empty) return wordMode == kAllWordsMustMatch;
    std::size_t passed = 0;
    for (const auto& word : p.Words) {
        bool pass = false;
        if (p.AllFields) {
            // The file name is never searched in all-fields form.
            for (int f = sfCategory; f <= sfNotes && !pass; ++f)
                pass = WordPassesCaselessField(word, fields.Field(f));
        } else {
            pass = WordPassesCaselessField(word, field);
        }
        if (pass) ++passed;
    }
    if (wordMode == kAllWordsMustMatch) return passed == p.Words.size();
    return passed > 0;
}

// A request as the record test reads it.
struct TPreparedRequest {
    int SearchType = kSearchLiveRecords;
    int WordMode = kAllWordsMustMatch;
    bool AnyText = false;
    std::array<TPreparedText, kSearchFieldCount> Texts;
};

TPreparedRequest PrepareRequest(const TNotesSearchRequest& request) {
    TPreparedRequest p;
    p.SearchType = request.SearchType;
    p.WordMode = request.WordMode;
    for (std::size_t i = 0; i < p.Texts.size(); ++i) {
        std::string text = CaselessSearchText(request.Texts[i]);
        if (!core::TrimSpaces(text).empty()) p.AnyText = true;
        if (request.AllFields && i >= sfCategory) text = "@" + text;
        p.Texts[i] = PrepareSearchText(text);
    }
    return p;
}

// Does the record match? (Its key is not added anywhere.)
bool RecordMatches(const TPreparedRequest& request, const TNotesRecord& record, bool corrupted) {
    const bool live = record.Flags() & kNotesLive;
    switch (request.SearchType) {
        case kSearchCorruptedRecords:
            return corrupted;
        case kSearchDeletedRecords:
            return !live && !IsNotesHeaderRecord(record);
        case kSearchLiveRecords:
        case kSearchAllRecords: {
            if (request.SearchType == kSearchLiveRecords && !live) return false;
            if (!request.AnyText) return false;
            TCaselessFields fields(record);
            const std::string none;
            for (int i = 0; i < kSearchFieldCount; ++i) {
                const TPreparedText& text = request.Texts[static_cast<std::size_t>(i)];
                // A text that is empty, or searches all fields, never reads its own field.
                const bool ownField = !text.Empty && !text.AllFields;
                if (request.WordMode == kAllWordsMustMatch) {
                    const std::string field =
                        ownField ? CaselessSearchText(core::TrimSpaces(TCaselessFields::FieldText(record, i)))
                                 : none;
                    if (!MatchPreparedWords(kAllWordsMustMatch, text, field, fields)) return false;
                } else if (request.WordMode == kAnyWordCanMatch) {
                    if (MatchPreparedWords(kAnyWordCanMatch, text, ownField ? fields.Field(i) : none, fields))
                        return true;
                } else {
                    return true;
                }
            }
            return request.WordMode == kAllWordsMustMatch;
        }
        default:
            return false;
    }
}

// Adds the key of a match to `target`; false (and the notice given) when the target refuses it.
bool AddFoundKey(const TNotesSearchRequest& request, std::string_view key, TStrings& target) {
    try {
        target.Add(std::string(key));
    } catch (...) {
        // The list's own limit: the match is counted, the search ends with the notice.
        if (request.OnTargetRefused) request.OnTargetRefused();
        return false;
    }
    return true;
}

}  // namespace

TNotesSearchResult SearchNotesRecords(TNotesDatabase& db, const TNotesSearchRequest& request,
                                      TStrings& target) {
    TNotesSearchResult out;
    const std::int32_t remembered = GetNotesPosition(db);
    const TPreparedRequest prepared = PrepareRequest(request);
    bool stop = false;
    std::int32_t counted = 0;
    const auto tick = [&] {
        ++counted;
        if (counted % 100 == 0 && request.Progress)
            request.Progress(request.Owner, 3, "Searching:" + core::IntToText(counted));
    };
    const auto take = [&](const TNotesRecord& record, bool corrupted) {
        if (!RecordMatches(prepared, record, corrupted)) return;
        ++out.FoundCount;
        if (!AddFoundKey(request, record.KeyView(), target)) stop = true;
    };
    TNotesRecord record;
    std::string folder, errorText;
    std::uint16_t result = kNotesFailed;
    if (request.CurrentFolderOnly) {
        for (const auto& file : request.Files) {
            if (stop) break;
            MakeNotesKey(folder, record, file);
            ReadNotesRecord(db, record, folder, errorText, result);
            tick();
            if (result != kNotesOk && result != kNotesCorrupted) continue;
            take(record, result == kNotesCorrupted);
        }
        out.Stopped = stop;
        SetNotesPosition(db, remembered);
        return out;
    }
    // The whole database: which records match is found reading the data file in large blocks in
    // its own order; the matches then go to the target in key order, as a walk through the index
    // would give them. Only the search for damaged records needs the checksums.
    std::size_t dataRecords = 0;
    std::unordered_map<std::int32_t, std::string> keys;  // the matches, by record number
    const bool read = ForEachNotesDataRecord(db, prepared.SearchType == kSearchCorruptedRecords,
                                             [&](std::int32_t number, const TNotesRecord& r, bool corrupted) {
                                                 ++dataRecords;
                                                 if (RecordMatches(prepared, r, corrupted))
                                                     keys.emplace(number, std::string(r.KeyView()));
                                             });
    if (read) {
        for (std::int32_t position = 0; !stop; ++position) {
            const std::int32_t number = NotesIndexRecordNumber(db, position);
            // A number past the data file ends the walk, as its read would.
            if (number < 0 || static_cast<std::size_t>(number) >= dataRecords) break;
            db.CurrentRecordNumber = number;
            if (const auto found = keys.find(number); found != keys.end()) {
                ++out.FoundCount;
                if (!AddFoundKey(request, found->second, target)) stop = true;
            }
            tick();
        }
    } else {
        // A block that could not be read: record by record, up to the one that fails.
        std::int32_t recordNumber = 0;
        ReadFirstNotesRecord(true, db, result, recordNumber, folder, record);
        while ((result == kNotesOk || result == kNotesCorrupted) && !stop) {
            const std::int32_t position = GetNotesPosition(db);
            take(record, result == kNotesCorrupted);
            SetNotesPosition(db, position);
            tick();
            ReadNextNotesRecord(true, db, result, recordNumber, folder, record);
        }
    }
    out.Stopped = stop;
    SetNotesPosition(db, remembered);
    return out;
}

}  // namespace database
