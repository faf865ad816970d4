// file_type_filter.cpp — the rules of the file-type filter.
#include "browser/filter/file_type_filter.h"

#include "platform/vcl/base/sysutils.h"

namespace browser {

// Turns filter strings into pairs, pairs into list rows, and the checked rows back into a mask
// list and a filter string. The parser appends a bar so that the last pair of "A|*.a" ends like
// the others, while a lone name finds only one bar and is dropped. The string built by
// GetFileTypeSelection can be given to LoadFileTypeRows again as the checked types.
std::vector<std::pair<std::string, std::string>> ParseFilterPairs(const std::string& filter) {
    std::vector<std::pair<std::string, std::string>> pairs;
    const std::string text = filter + "|";
    std::size_t pos = 0;
    while (true) {
        const std::size_t bar1 = text.find('|', pos);
        if (bar1 == std::string::npos) break;
        const std::size_t bar2 = text.find('|', bar1 + 1);
        if (bar2 == std::string::npos) break;
        pairs.emplace_back(text.substr(pos, bar1 - pos), text.substr(bar1 + 1, bar2 - bar1 - 1));
        pos = bar2 + 1;
    }
    return pairs;
}

std::vector<FileTypeRow> LoadFileTypeRows(const std::string& allTypes, const std::string& checkedTypes) {
    std::vector<FileTypeRow> rows;
    for (auto& [name, mask] : ParseFilterPairs(allTypes)) {
        // Only the first three letters count, so a type named "Allegro" would be left out as well.
        if (UpperCase(name.substr(0, 3)) == "ALL") continue;
        rows.push_back({name, mask, false});
    }
    for (const auto& pair : ParseFilterPairs(checkedTypes)) {
        for (auto& row : rows) {
            if (row.name == pair.first) {
                row.checked = true;
                break;
            }
        }
    }
    return rows;
}

FileTypeSelection GetFileTypeSelection(const std::vector<FileTypeRow>& rows) {
    FileTypeSelection s;
    for (const auto& row : rows) {
        if (!row.checked) continue;
        s.checkedTypes += row.name + "|" + row.mask + "|";
        s.masks += row.mask;
        // A mask that already ends with ";" gets no second one: "*.jpg" and "*.bmp;" give
        // "*.jpg;*.bmp;".
        if (s.masks.empty() || s.masks.back() != ';') s.masks += ";";
    }
    if (!s.checkedTypes.empty()) s.checkedTypes.pop_back();
    return s;
}

}  // namespace browser
