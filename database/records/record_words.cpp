// record_words.cpp — the shared word split.
#include "database/records/record_words.h"

#include <QString>

#include "core/base/text_helpers.h"
#include "platform/os/path_tools.h"

namespace database {

// The text is taken by value because the loop uses it as working storage for SplitFirstWord and
// ends when it is empty or no further word is reported.
std::vector<std::string> SplitRecordWords(std::string text) {
    std::vector<std::string> words;
    std::string word;
    while (!text.empty()) {
        const bool more = core::SplitFirstWord(text, word);
        // Empty words are dropped, so a text of separators alone gives an empty list.
        if (!word.empty()) words.push_back(word);
        if (!more) break;
    }
    return words;
}

std::string CaselessSearchText(std::string_view text) {
    bool ascii = true;
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    // This shortcut skips the QString round trip; for ASCII both paths agree.
    if (ascii) return os::AsciiUpper(text);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
        .toCaseFolded()
        .toUpper()
        .toStdString();
}

}  // namespace database
