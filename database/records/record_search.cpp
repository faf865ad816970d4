// record_search.cpp — the record search walk and its word tests.
#include "database/records/record_search.h"

#include <charconv>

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

// One word in caseless form (CaselessSearchText) against one field's text.
bool WordPassesField(const std::string& word, const std::string& fieldText) {
    const std::string field = CaselessSearchText(fieldText);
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

}  // namespace

std::array<std::string, kSearchFieldCount> SearchFieldTexts(const TNotesRecord& record) {
    return {record.FileName(),
            record.Category(),
            record.Type1(),
            record.Type2(),
            core::IntToText(record.Value1()),
            core::IntToText(record.Value2()),
            record.DatePhotoTaken(),
            record.Keywords(),
            record.Notes()};
}

bool MatchFieldWords(int wordMode, const TNotesRecord& record, const std::string& fieldText,
                     const std::string& searchText) {
    std::string text = CaselessSearchText(core::TrimSpaces(searchText));
    if (text.empty()) return wordMode == kAllWordsMustMatch;
    const bool allFields = text.front() == '@';
    if (allFields) text.erase(0, 1);
    for (char& c : text)
        if (c == ',') c = ' ';
    const std::vector<std::string> words = SplitRecordWords(core::TrimSpaces(text));
    std::array<std::string, kSearchFieldCount> fields;
    if (allFields) fields = SearchFieldTexts(record);
    int passed = 0;
    for (const auto& word : words) {
        bool pass = false;
        if (allFields) {
            // The file name is never searched in all-fields form.
            for (int f = sfCategory; f <= sfNotes && !pass; ++f)
                pass = WordPassesField(word, fields[static_cast<std::size_t>(f)]);
        } else {
            pass = WordPassesField(word, fieldText);
        }
        if (pass) ++passed;
    }
    if (wordMode == kAllWordsMustMatch) return passed == static_cast<int>(words.size());
    return passed > 0;
}

bool MatchNotesRecord(const TNotesSearchRequest& request, const TNotesRecord& record, bool corrupted,
                      TStrings& target, bool& stop) {
    const bool live = record.Flags() & kNotesLive;
    bool matched = false;
    switch (request.SearchType) {
        case kSearchCorruptedRecords:
            matched = corrupted;
            break;
        case kSearchDeletedRecords:
            matched = !live && !IsNotesHeaderRecord(record);
            break;
        case kSearchLiveRecords:
        case kSearchAllRecords: {
            if (request.SearchType == kSearchLiveRecords && !live) return false;
            std::array<std::string, kSearchFieldCount> texts;
            bool anyText = false;
            for (std::size_t i = 0; i < texts.size(); ++i) {
                texts[i] = CaselessSearchText(request.Texts[i]);
                if (!core::TrimSpaces(texts[i]).empty()) anyText = true;
            }
            if (!anyText) return false;
            if (request.AllFields)
                for (std::size_t i = sfCategory; i < texts.size(); ++i) texts[i] = "@" + texts[i];
            const auto fields = SearchFieldTexts(record);
            if (request.WordMode == kAllWordsMustMatch) {
                matched = true;
                for (std::size_t i = 0; i < texts.size() && matched; ++i)
                    matched =
                        MatchFieldWords(kAllWordsMustMatch, record, core::TrimSpaces(fields[i]), texts[i]);
            } else if (request.WordMode == kAnyWordCanMatch) {
                for (std::size_t i = 0; i < texts.size() && !matched; ++i)
                    matched = MatchFieldWords(kAnyWordCanMatch, record, fields[i], texts[i]);
            } else {
                matched = true;
            }
            break;
        }
        default:
            return false;
    }
    if (!matched) return false;
    try {
        target.Add(std::string(record.KeyView()));
    } catch (...) {
        // The list's own limit: the match is counted, the search ends with the notice.
        stop = true;
        if (request.OnTargetRefused) request.OnTargetRefused();
    }
    return true;
}

TNotesSearchResult SearchNotesRecords(TNotesDatabase& db, const TNotesSearchRequest& request,
                                      TStrings& target) {
    TNotesSearchResult out;
    const std::int32_t remembered = GetNotesPosition(db);
    bool stop = false;
    std::int32_t counted = 0;
    const auto tick = [&] {
        ++counted;
        if (counted % 100 == 0 && request.Progress)
            request.Progress(request.Owner, 3, "Searching:" + core::IntToText(counted));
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
            if (MatchNotesRecord(request, record, result == kNotesCorrupted, target, stop)) ++out.FoundCount;
        }
    } else {
        std::int32_t recordNumber = 0;
        ReadFirstNotesRecord(true, db, result, recordNumber, folder, record);
        while ((result == kNotesOk || result == kNotesCorrupted) && !stop) {
            const std::int32_t position = GetNotesPosition(db);
            if (MatchNotesRecord(request, record, result == kNotesCorrupted, target, stop)) ++out.FoundCount;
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
