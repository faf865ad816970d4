// import_fields.cpp — the field mapping of a CSV import.
#include "database/quick/import_fields.h"

#include <algorithm>
#include <cctype>

#include "core/base/text_helpers.h"

namespace database {

// Builds the table that says which import row feeds a target field, and words the texts shown for
// it. LoadImportFields comes first: it lays out the special rows, then the header's columns, and
// sizes Assigned and CaseRules to match Targets, since the other functions index the three in
// parallel. AutoMapImportFields and AssignImportRow then change Assigned, while the text functions
// just read the mapping. A row number is an index into Rows, so one below SpecialCount means a
// special row. A load also overwrites the global ImportSpecialCount.
int ImportSpecialCount = 2;

namespace {

// An empty prefix matches whatever the text is. The length test comes first so that text[i] stays
// in range.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

}  // namespace

TImportMapping LoadImportFields(const std::vector<std::string>& targets, std::vector<std::string>& dataLines,
                                const std::string& headerLine) {
    TImportMapping m;
    m.Rows.push_back({kImportNotAssigned, 0});
    m.Rows.push_back({kImportBlankData, 1});
    if (targets.size() > 2) m.Rows.push_back({kImportKeepOriginal, 2});
    m.SpecialCount = static_cast<int>(m.Rows.size());
    // The global follows the latest load, while an earlier mapping keeps its own SpecialCount.
    ImportSpecialCount = m.SpecialCount;
    if (dataLines.size() > kImportShownLines) dataLines.resize(kImportShownLines);
    std::string rest = headerLine, field;
    int column = 0;
    do {
        core::NextCsvField(rest, field);
        // The object equals the row's own index: with three special rows, column 0 gets 3 and sits
        // at Rows[3].
        m.Rows.push_back({field, column++ + m.SpecialCount});
    } while (!rest.empty());  // at least once: an empty header is one empty column
    m.Targets = targets;
    // Zero works as the start value because the not-assigned row was pushed first.
    m.Assigned.assign(targets.size(), 0);
    m.CaseRules.assign(targets.size(), kCaseLeave);
    return m;
}

bool AutoMapImportFields(TImportMapping& m) {
    // Matches are gathered apart from m.Assigned, so a single target left at -1 leaves the mapping
    // untouched. A later matching row overwrites an earlier one.
    std::vector<int> found(m.Targets.size(), -1);
    for (std::size_t t = 0; t < m.Targets.size(); ++t)
        for (std::size_t r = 0; r < m.Rows.size(); ++r)
            if (StartsWithNoCase(m.Rows[r].Text, m.Targets[t])) found[t] = static_cast<int>(r);
    if (m.Targets.empty() || std::find(found.begin(), found.end(), -1) != found.end()) return false;
    m.Assigned = found;
    return true;
}

bool AssignImportRow(TImportMapping& m, int target, int row, std::string& error) {
    error.clear();
    // A bad index returns false with an empty error, which lets a caller tell it from the refusal
    // below.
    if (target < 0 || target >= static_cast<int>(m.Targets.size()) || row < 0 ||
        row >= static_cast<int>(m.Rows.size()))
        return false;
    if (target == 0 && row < m.SpecialCount) {
        error = "You MUST assign a field to the \"" + m.Targets[0] + "\" field.";
        return false;
    }
    m.Assigned[static_cast<std::size_t>(target)] = row;
    return true;
}

std::string ImportedFromText(const TImportMapping& m, int target) {
    // The at() calls throw std::out_of_range for a bad target or row.
    const int row = m.Assigned.at(static_cast<std::size_t>(target));
    const TImportRow& r = m.Rows.at(static_cast<std::size_t>(row));
    if (row < m.SpecialCount) return r.Text;
    switch (m.CaseRules.at(static_cast<std::size_t>(target))) {
        case kCaseLower:
            return r.Text + " converted to lowercase";
        case kCaseUpperLower:
            return r.Text + " converted to UpperLower Case";
        default:
            // The trailing space is part of the returned text.
            return r.Text + " ";
    }
}

std::vector<std::string> UnassignedImportMessages(const TImportMapping& m) {
    std::vector<std::string> messages;
    for (std::size_t t = 0; t < m.Targets.size(); ++t) {
        // Blank Data and Keep Original count as assigned.
        if (m.Rows.at(static_cast<std::size_t>(m.Assigned[t])).Text != kImportNotAssigned) continue;
        const std::string name = "\"" + m.Targets[t] + "\"";
        messages.push_back(
            name + " field has not been assigned to any of the import fields.\r\rClick on the " + name +
            " field on the left-side list and then click on an import field on the right-side list.");
    }
    return messages;
}

std::string ImportSummaryText(const TImportMapping& m) {
    std::string text = "You are about to import data with the following assignments...\r\r";
    for (std::size_t t = 0; t < m.Targets.size(); ++t) {
        const char* rule = m.CaseRules[t] == kCaseLower        ? " (lowercase)"
                           : m.CaseRules[t] == kCaseUpperLower ? " (UpperLower Case)"
                                                               : " (no case change)";
        text += m.Targets[t] + " field imported from " +
                m.Rows.at(static_cast<std::size_t>(m.Assigned[t])).Text + rule + "\r";
    }
    return text + "\rDo you wish to continue?";
}

int NextCaseRule(int rule) {
    // A number outside the three rules falls through to kCaseLeave.
    return rule == kCaseLeave ? kCaseLower : rule == kCaseLower ? kCaseUpperLower : kCaseLeave;
}

}  // namespace database
