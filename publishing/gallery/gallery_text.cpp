// gallery_text.cpp — escaping, link encoding, colours and font sizes of the gallery pages.
#include "publishing/gallery/gallery_text.h"

namespace publishing {

// Prepares texts, link targets, colours and font sizes for the generated pages, each function
// turning its input into a new string without shared state. Order matters when they are combined:
// HtmlEscape has to come before LineBreaksToBr and SpacesToNbsp, because it would escape the
// markup they add.
std::string HtmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '"':
                out += "&quot;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The percent sign falls in the encoded range, so the target must not be encoded already: "a%20b"
// would become "a%2520b".
std::string EncodeLink(std::string_view target) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(target.size());
    for (char ch : target) {
        // Where char is signed, bytes from 0x80 up would be negative, fail the range test and give
        // a wrong table index.
        const auto c = static_cast<unsigned char>(ch == '\\' ? '/' : ch);
        const bool encode = (c >= 32 && c <= 44) || c >= 0x80 || c < 32 || c == '<' || c == '>' || c == 127;
        if (encode) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string ColorToHtml(std::uint32_t colour) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Red sits in the lowest byte, so it is written first: 0x00FF8000 gives "0080FF". The top byte
    // is ignored.
    for (int shift : {0, 8, 16}) {
        const unsigned byte = (colour >> shift) & 0xFF;
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    }
    return out;
}

std::string FontSizeTag(int choice, int offset) {
    const int d = choice - offset;
    // The sign is written separately because to_string gives no plus. Choice 1 with offset 2 gives
    // "-1".
    return "<font size=" + std::string(d >= 0 ? "+" : "-") + std::to_string(d >= 0 ? d : -d) + ">";
}

// A CR LF pair yields one break, not two.
std::string LineBreaksToBr(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\r')
            out += "<br>";
        else
            out += c;
    }
    return out;
}

// Keeping the blank itself lets the browser still wrap the line there.
std::string SpacesToNbsp(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == ' ') out += "&nbsp;";
        out += c;
    }
    return out;
}

// A text of blanks only gives an empty string.
std::string TrimText(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t a = 0, b = text.size();
    while (a < b && blank(text[a])) ++a;
    while (b > a && blank(text[b - 1])) --b;
    return std::string(text.substr(a, b - a));
}

}  // namespace publishing
