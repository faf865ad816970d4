// record_words.cpp — the shared word split.
#include "database/records/record_words.h"

#include "core/base/text_helpers.h"

namespace database {

std::vector<std::string> SplitRecordWords(std::string text) {
    std::vector<std::string> words;
    std::string word;
    while (!text.empty()) {
        const bool more = core::SplitFirstWord(text, word);
        if (!word.empty()) words.push_back(word);
        if (!more) break;
    }
    return words;
}

}  // namespace database
