// record_words.h — the word split the batch operations, the search and the value lists share.
#pragma once

#include <string>
#include <vector>

namespace database {

// The words of a text, separated by blanks, control characters and commas (SplitFirstWord).
std::vector<std::string> SplitRecordWords(std::string text);

}  // namespace database
