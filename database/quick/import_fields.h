// import_fields.h — the field mapping of a CSV import without the window: the target fields on one
// side, the rows to import from on the other (the special rows, then one row per column of the
// file's header line), which row each target field takes and the letter case of its text; the
// automatic mapping by the header's names, the checks before a choice and before "Apply", and the
// texts the window shows.
#pragma once

#include <string>
#include <vector>

namespace database {

// The number of special rows in front of the column rows of the last mapping loaded (2 or 3);
// the importer subtracts it from a chosen row's object to get the column.
extern int ImportSpecialCount;

inline constexpr const char* kImportNotAssigned = "  [Not assigned to import field]";
inline constexpr const char* kImportBlankData = "  [Blank Data]";
inline constexpr const char* kImportKeepOriginal = "  [Keep Original Data Field]";
inline constexpr std::size_t kImportShownLines = 1000;

// Case rules of a target field.
inline constexpr int kCaseLeave = 0;
inline constexpr int kCaseLower = 1;
inline constexpr int kCaseUpperLower = 2;

struct TImportRow {
    std::string Text;
    int Object = 0;  // 0, 1, 2 for the special rows; column + special count for a column
};

struct TImportMapping {
    std::vector<std::string> Targets;  // the target fields, in the caller's order
    std::vector<int> Assigned;         // per target: the index of its row in Rows
    std::vector<int> CaseRules;        // per target
    std::vector<TImportRow> Rows;
    int SpecialCount = 2;
};

// Special rows (the third only with more than two targets, setting ImportSpecialCount), the
// header's fields (split as CSV; an empty header gives one empty column), every target assigned to
// row 0 with its case left alone. `dataLines` is cut to its first 1,000 lines.
TImportMapping LoadImportFields(const std::vector<std::string>& targets, std::vector<std::string>& dataLines,
                                const std::string& headerLine);
// The last row whose text begins with the target's name (compared without case over the name's
// length) for every target; when each has one they are assigned and true is returned, else nothing
// changes.
bool AutoMapImportFields(TImportMapping& mapping);
// Assigns row `row` to target `target`; the first target (the file name) refuses a special row:
// false with the message.
bool AssignImportRow(TImportMapping& mapping, int target, int row, std::string& error);
// The "Imported From" text of a target: its row's text, for a column row with the case suffix.
std::string ImportedFromText(const TImportMapping& mapping, int target);
// One message per target still at "  [Not assigned to import field]".
std::vector<std::string> UnassignedImportMessages(const TImportMapping& mapping);
// The question before the import starts.
std::string ImportSummaryText(const TImportMapping& mapping);
// The next case rule of a check click: leave → lower → upper/lower → leave.
int NextCaseRule(int rule);

}  // namespace database
