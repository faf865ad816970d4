// disc_names.cpp — disc name checks and the automatic shortening.
#include "publishing/disc/disc_names.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

#include "core/services/file_kinds.h"

namespace publishing {

namespace {

// Raised only when a name is really cut, so names that fit use up no number. Being atomic, it
// hands concurrent callers different values; it runs through all 32 bits and is masked only when a
// name is built.
std::atomic<std::uint32_t> gAutoNameCounter{0};

// One character of a UTF-8 text: where its bytes are and how many UTF-16 units it takes.
struct Character {
    // The defaults describe one invalid byte, so SplitCharacters can push a fresh Character
    // unchanged when decoding fails.
    std::size_t start = 0;
    std::size_t bytes = 1;
    int units = 1;
    bool valid = false;
    char32_t code = 0;
};

// Splits a UTF-8 text into characters; a byte that starts no valid sequence is a character alone
// (invalid, one unit), so every byte of the text belongs to exactly one character.
std::vector<Character> SplitCharacters(std::string_view text) {
    std::vector<Character> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        Character c;
        c.start = i;
        std::size_t need = 0;
        char32_t code = 0;
        // C0 and C1 are left out because they could only begin overlong two-byte forms; that is
        // why the range checks below cover only need 2 and 3.
        if (b < 0x80) {
            code = b;
        } else if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
            code = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            code = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            code = b & 0x07;
        } else {
            out.push_back(c);
            ++i;
            continue;
        }
        // The last continuation byte must lie inside the text; otherwise the loop would read past
        // its end.
        bool ok = i + need < text.size();
        for (std::size_t k = 1; ok && k <= need; ++k) {
            const auto t = static_cast<unsigned char>(text[i + k]);
            if ((t & 0xC0) != 0x80) ok = false;
            code = (code << 6) | (t & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        if (ok && need == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ok = false;
        if (ok && need == 3 && (code < 0x10000 || code > 0x10FFFF)) ok = false;
        // Only the lead byte is given up, and the bytes after it are looked at afresh. E2 82 41
        // gives two invalid characters and then "A", so a broken sequence never swallows a good
        // character.
        if (!ok) {
            out.push_back(c);
            ++i;
            continue;
        }
        c.bytes = need + 1;
        c.valid = true;
        c.code = code;
        c.units = code >= 0x10000 ? 2 : 1;
        out.push_back(c);
        i += c.bytes;
    }
    return out;
}

bool IsForbidden(const Character& c) {
    if (!c.valid) return true;
    if (c.code < 0x20 || c.code == 0x7F) return true;
    switch (c.code) {
        case '/':
        case '\\':
        case ';':
        case ':':
        case '?':
        case '*':
        case '<':
        case '>':
        case '|':
            return true;
        default:
            return false;
    }
}

}  // namespace

int DiscNameLength(std::string_view name) {
    int units = 0;
    for (const Character& c : SplitCharacters(name)) units += c.units;
    return units;
}

bool CleanDiscName(std::string_view name, std::string& cleaned) {
    cleaned.clear();
    cleaned.reserve(name.size());
    bool clean = !name.empty();
    for (const Character& c : SplitCharacters(name)) {
        if (IsForbidden(c)) {
            // Whatever is replaced here counts as one unit, as "_" does, so cleaning leaves
            // DiscNameLength unchanged.
            cleaned += '_';
            clean = false;
        } else {
            cleaned.append(name.substr(c.start, c.bytes));
        }
    }
    return clean;
}

bool IsDiscNameAllowed(std::string_view name) {
    std::string cleaned;
    return CleanDiscName(name, cleaned) && DiscNameLength(name) <= kDiscNameLimit;
}

std::string ShortenDiscName(std::string_view name, int reserve) {
    // The limit stays within 8 to 64. At 8 there is still one unit of head and one of tail around
    // the six of "_XXXX_".
    const int limit = kDiscNameLimit - std::clamp(reserve, 0, kDiscNameLimit - 8);
    std::string cleaned;
    CleanDiscName(name, cleaned);
    const std::vector<Character> chars = SplitCharacters(cleaned);
    int total = 0;
    for (const Character& c : chars) total += c.units;
    if (total <= limit) return cleaned;

    // Each half gives up three units for the six-unit middle; an odd limit leaves the extra unit
    // to the tail. Reserve 5 gives limit 59, half 29, head 26 and tail 27, and 26 + 6 + 27 = 59.
    const int half = limit / 2;
    const int headUnits = half - 3;
    const int tailUnits = limit - half - 3;
    std::size_t headEnd = 0;  // characters of the head
    for (int units = 0; headEnd < chars.size() && units + chars[headEnd].units <= headUnits; ++headEnd)
        units += chars[headEnd].units;
    std::size_t tailStart = chars.size();  // first character of the tail
    // Counting back from the end keeps the extension if it fits in the tail. Head and tail cannot
    // overlap, as the total exceeds the limit.
    for (int units = 0; tailStart > 0 && units + chars[tailStart - 1].units <= tailUnits; --tailStart)
        units += chars[tailStart - 1].units;

    // fetch_add returns the value before the increase, so the first number is 0000. The mask keeps
    // it at four digits, so numbers repeat after 65536 cuts.
    const std::uint32_t number = gAutoNameCounter.fetch_add(1) & 0xFFFFu;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(number));
    const std::size_t headBytes = headEnd < chars.size() ? chars[headEnd].start : cleaned.size();
    const std::size_t tailBytes = tailStart < chars.size() ? chars[tailStart].start : cleaned.size();
    return cleaned.substr(0, headBytes) + "_" + digits + "_" + cleaned.substr(tailBytes);
}

std::uint32_t DiscNameCounter() {
    return gAutoNameCounter.load();
}

// The next cut uses the low 16 bits of this value: 0x1FFFF gives FFFF, then 0000.
void SetDiscNameCounter(std::uint32_t value) {
    gAutoNameCounter.store(value);
}

std::array<std::string, 3> CommentSoundNames(const std::string& picture) {
    return {core::GetVoiceMemoName(picture, 1), core::GetVoiceMemoName(picture, 2),
            core::GetVoiceMemoName(picture, 3)};
}

}  // namespace publishing
