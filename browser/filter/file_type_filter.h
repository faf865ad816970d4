// file_type_filter.h — the rules of the file-type filter: filter strings of name "|" mask
// pairs (the form file dialogs use), the rows the filter window lists, and the mask list and
// filter string read back from the checked rows.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace browser {

// One listed file type.
struct FileTypeRow {
    std::string name;  // "JPEG pictures"
    std::string mask;  // "*.jpg;*.jpe;*.jpeg"
    bool checked = false;
};

// The (name, mask) pairs of a filter string; a last pair without its closing "|" counts, a
// name without a mask does not.
std::vector<std::pair<std::string, std::string>> ParseFilterPairs(const std::string& filter);

// The rows for every type offered (a name beginning with "ALL", any case, is left out), with
// the types named in `checkedTypes` checked (the first row of exactly that name).
std::vector<FileTypeRow> LoadFileTypeRows(const std::string& allTypes, const std::string& checkedTypes);

// What the checked rows give back, in row order.
struct FileTypeSelection {
    std::string masks;         // every mask, each ending with ";"
    std::string checkedTypes;  // name "|" mask "|" ..., without the final "|"
};
FileTypeSelection GetFileTypeSelection(const std::vector<FileTypeRow>& rows);

}  // namespace browser
