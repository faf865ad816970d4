// record_words.h — the word split the batch operations, the search and the value lists share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace database {

// The words of a text, separated by blanks, control characters and commas (SplitFirstWord).
std::vector<std::string> SplitRecordWords(std::string text);

// The form in which the search compares texts without regard to case: Unicode case folding, then
// upper case, so that "zoë" and "ZOË", "straße", "STRASSE" and "STRAẞE" compare equal. ASCII text
// is plain ASCII upper case; text without letter case (CJK) is unchanged.
std::string CaselessSearchText(std::string_view text);

}  // namespace database
