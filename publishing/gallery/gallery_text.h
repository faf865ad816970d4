// gallery_text.h — the text rules of every generated gallery page: escaping of shown texts,
// encoding of link targets, colours, relative font sizes and the small line helpers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace publishing {

// Every double quote, ampersand, less-than and greater-than sign as its entity, so a shown text
// can never open or close markup or an attribute.
std::string HtmlEscape(std::string_view text);

// A link target: backslashes become "/", then every character from 32 to 44 and every byte of
// 0x80 or above (the bytes of UTF-8 letters) becomes "%" and two upper-case hexadecimal digits.
// The characters that would end or change an attribute ('"', '<', '>', '&') and the control
// characters are encoded as well, so a file name can never leave the quoted attribute.
std::string EncodeLink(std::string_view target);

// A colour value 0x00BBGGRR as six upper-case hexadecimal digits red, green, blue (no "#").
std::string ColorToHtml(std::uint32_t colour);

// "<font size=" + signed (choice - offset) + ">": size=+0, size=+2, size=-2.
std::string FontSizeTag(int choice, int offset = 2);

// Every CR as "<br>" (LF kept).
std::string LineBreaksToBr(std::string_view text);
// "&nbsp;" before every blank.
std::string SpacesToNbsp(std::string_view text);
// Blanks (and tabs, CR, LF) cut from both ends.
std::string TrimText(std::string_view text);

}  // namespace publishing
