// rtf_reader.h — our reader of the rich text the help file is written in: paragraphs,
// bold / italic / underline, fonts (fixed pitch kept), colours, sizes, left and first-line
// indents, bullets, centring, and the characters \'hh (Windows-1252) and \uN. The text goes
// into a QTextDocument whose positions the help window's link and anchor tables use.
#pragma once

#include <string>
#include <string_view>

class QTextDocument;

namespace controls {

// The block property that keeps a paragraph's first-line indent in points (left indent plus
// first-line offset), as the HTML export reads it.
inline constexpr int kRtfFirstIndentProperty = 0x100000 + 1;  // QTextFormat::UserProperty + 1

struct TRtfReadResult {
    bool ok = false;
    std::string error;  // why the text could not be read (not rich text, groups too deep …)
};

// Replaces the content of `doc` with the rich text `rtf`. Unknown control words are skipped,
// as rich-text readers do; a text that does not start with "{\rtf" or whose groups nest
// deeper than a reader should follow is refused with a message, leaving `doc` empty.
TRtfReadResult ReadRtf(std::string_view rtf, QTextDocument& doc);

// The Unicode character of a Windows-1252 byte (0 for the five bytes it leaves undefined).
char16_t Cp1252ToUnicode(unsigned char byte);

}  // namespace controls
