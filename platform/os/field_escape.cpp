// field_escape.cpp — the "%" codes of fields in "*"-separated lines.
#include "platform/os/field_escape.h"

namespace os {

// Escapes and unescapes field text in one left-to-right pass that never rereads its own output. As
// "%" is escaped too, a name holding "%2A" is written "%252A" and comes back unchanged.
std::string EscapeField(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '%':
                out += "%25";
                break;
            case '*':
                out += "%2A";
                break;
            case '\n':
                out += "%0A";
                break;
            case '\r':
                out += "%0D";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

std::string UnescapeField(std::string_view text) {
    auto decoded = [](char hi, char lo) -> int {
        // Only the second digit of the four codes can be a letter, so only it is folded to upper
        // case.
        const char l = lo >= 'a' && lo <= 'z' ? static_cast<char>(lo - 'a' + 'A') : lo;
        if (hi == '2' && l == '5') return '%';
        if (hi == '2' && l == 'A') return '*';
        if (hi == '0' && l == 'A') return '\n';
        if (hi == '0' && l == 'D') return '\r';
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Needs two characters after the "%": a text ending in "%2" keeps both as they are.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int c = decoded(text[i + 1], text[i + 2]);
            if (c >= 0) {
                out.push_back(static_cast<char>(c));
                // Skips both digits, so in "%252A" the "2A" after the decoded "%" stays plain
                // text.
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

}  // namespace os
