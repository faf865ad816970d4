// sysutils.cpp — run-time helpers: integer and float texts, Format, text and file-name helpers.
#include "platform/vcl/base/sysutils.h"

#include <QString>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Turns integers, floats, dates and strings into text and back. Float output starts from the exact
// digits of ExactDecimal, is rounded in decimal by RoundSignificant, and is then laid out by
// FixedText, ScientificText, GeneralText or FormatFloat; FormatV chooses among the first three by
// conversion letter. Integer input goes through ParseInteger, which the Try, raising and Def forms
// wrap. Date text comes from FormatInto, which calls itself for the compound specifiers.
// Case-insensitive matching rests on FoldAscii, which changes only A to Z and so keeps the byte
// length. No state is kept between calls.
char FoldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// ---- exact decimal digits of a double ----

// value = 0.d1 d2 d3 … × 10^exp10 (digits without leading or trailing zeros); zero has no digits.
struct Decimal {
    bool negative = false;
    std::string digits;
    // The number of digits before the decimal point, negative when zeros follow the point: 1234.5
    // is "12345" with 4, 0.25 is "25" with 0, 0.03125 is "3125" with -1.
    int exp10 = 0;
};

Decimal ExactDecimal(double v) {
    Decimal d;
    // signbit also sees minus zero; callers drop the sign when no digits remain, so it never
    // prints as "-0".
    d.negative = std::signbit(v);
    v = std::fabs(v);
    if (v == 0) return d;
    // glibc prints the exact binary value when asked for enough digits (767 significant
    // digits cover every double), so rounding below works on the true value.
    char buf[820];
    std::snprintf(buf, sizeof buf, "%.780e", v);
    std::string s(buf);
    const auto e = s.find('e');
    // The text has one digit, a point, the fraction and then the exponent, so position 1 is
    // skipped.
    d.digits = s.substr(0, 1) + s.substr(2, e - 2);
    // printf puts one digit before the point and Decimal none, hence the extra 1: 1234.5 prints as
    // 1.2345…e+03 and gets exp10 4.
    d.exp10 = std::atoi(s.c_str() + e + 1) + 1;
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// Keeps `count` significant digits, halves away from zero; count <= 0 may round up to one digit.
void RoundSignificant(Decimal& d, int count) {
    // Shorter numbers are not padded; callers that need a fixed length resize the digits or read
    // them through DigitAt, which supplies zeros.
    if (static_cast<int>(d.digits.size()) <= count) return;
    // The first digit lies more than one place below the last one kept, so the value rounds to
    // zero. For 0.04 with no decimals exp10 is -1 and so is the count.
    if (count < 0) {
        d.digits.clear();
        return;
    }
    // One digit decides, because the digits are exact and have not been rounded before. With a
    // count of 0 it is the very first digit, so 0.5 becomes "1" with exp10 raised to 1.
    const bool up = d.digits[static_cast<std::size_t>(count)] >= '5';
    d.digits.resize(static_cast<std::size_t>(count));
    if (up) {
        int i = count - 1;
        // Carries through nines: 99.5 to no decimals keeps "99", turns it into "00", then a
        // leading 1 goes in and exp10 goes from 2 to 3, which reads as 100.
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
            d.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            d.exp10 += 1;
        } else {
            d.digits[static_cast<std::size_t>(i)]++;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

void RoundDecimals(Decimal& d, int decimals) {
    // exp10 digits stand before the point, so 1234.5678 to 2 decimals keeps 4 + 2 = 6 significant
    // digits.
    RoundSignificant(d, d.exp10 + decimals);
}

char DigitAt(const Decimal& d, int power) {  // the digit of 10^power
    // For 123.5 (digits "1235", exp10 3) power 2 gives index 0, the 1, and power -1 gives index 3,
    // the 5. Places outside the stored digits read as zero.
    const int index = d.exp10 - 1 - power;
    if (index < 0 || index >= static_cast<int>(d.digits.size())) return '0';
    return d.digits[static_cast<std::size_t>(index)];
}

std::string Group(const std::string& intPart) {
    std::string out;
    const int n = static_cast<int>(intPart.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes in where a multiple of three digits remains: 1234567 gets them before the 2
        // and the 5. The input must hold digits only, as a sign would be counted too.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += intPart[static_cast<std::size_t>(i)];
    }
    return out;
}

// Fixed notation with exactly `decimals` decimals.
std::string FixedText(double v, int decimals, bool thousands) {
    Decimal d = ExactDecimal(v);
    RoundDecimals(d, decimals);
    std::string intPart;
    // Starts at the units place at least, so 0.25 gets its leading "0".
    for (int p = std::max(d.exp10, 1) - 1; p >= 0; --p) intPart += DigitAt(d, p);
    // The sign is decided after rounding, so -0.001 with 2 decimals gives "0.00" and not "-0.00".
    std::string out = d.negative && !d.digits.empty() ? "-" : "";
    out += thousands ? Group(intPart) : intPart;
    if (decimals > 0) {
        out += '.';
        for (int p = -1; p >= -decimals; --p) out += DigitAt(d, p);
    }
    return out;
}

// Scientific: d.ddd…E+ddd with `precision` significant digits, exponent at least `expDigits` digits.
std::string ScientificText(double v, int precision, int expDigits, bool plusSign, bool trimZeros) {
    // With precision 3 and expDigits 3, 1234.5 rounds to "123", its exponent is 4 - 1 = 3, and
    // with plusSign the text is "1.23E+003".
    Decimal d = ExactDecimal(v);
    RoundSignificant(d, precision);
    std::string mant = d.digits.empty() ? std::string("0") : d.digits;
    // Rounding strips trailing zeros, so they are put back here unless the caller wants the
    // shortest mantissa.
    if (!trimZeros) mant.resize(static_cast<std::size_t>(std::max(precision, 1)), '0');
    const int exp = d.digits.empty() ? 0 : d.exp10 - 1;
    std::string out = d.negative && !d.digits.empty() ? "-" : "";
    out += mant[0];
    if (mant.size() > 1) out += "." + mant.substr(1);
    out += 'E';
    if (exp < 0)
        out += '-';
    else if (plusSign)
        out += '+';
    std::string e = std::to_string(std::abs(exp));
    while (static_cast<int>(e.size()) < expDigits) e.insert(e.begin(), '0');
    return out + e;
}

std::string GeneralText(double v, int precision) {
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
    // A precision outside 1 to 18 falls back to 15 and is not clamped to the nearest bound.
    if (precision < 1 || precision > 18) precision = 15;
    Decimal d = ExactDecimal(v);
    // Fifteen digits hide the binary tail: 0.1 is stored as 0.1000000000000000055… and comes out
    // as "0.1".
    RoundSignificant(d, precision);
    if (d.digits.empty()) return "0";
    // exp10 is read after rounding, so a carry can tip the choice. At precision 15, 1E14 has exp10
    // 15 and stays fixed while 1E15 switches; at the small end 0.0001 has exp10 -3 and stays fixed
    // while 0.00001 becomes "1E-5".
    if (d.exp10 > precision || d.exp10 < -3) return ScientificText(v, precision, 1, false, true);
    std::string out = d.negative ? "-" : "";
    if (d.exp10 <= 0) {
        out += "0.";
        // Zeros between the point and the first digit: exp10 -3 gives three, so "1" becomes
        // "0.0001".
        out.append(static_cast<std::size_t>(-d.exp10), '0');
        out += d.digits;
        return out;
    }
    for (int p = d.exp10 - 1; p >= 0; --p) out += DigitAt(d, p);
    // Trailing zeros are gone from the digits, so a whole number gets no point.
    if (static_cast<int>(d.digits.size()) > d.exp10)
        out += "." + d.digits.substr(static_cast<std::size_t>(d.exp10));
    return out;
}

// ---- integer parsing ----

bool ParseInteger(std::string_view text, int bits, std::int64_t& out) {
    // Only leading blanks are skipped; a trailing one reaches the digit loop and makes the text
    // invalid.
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < text.size() && text[i] == '$') {
        hex = true;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Refuses empty text as well as a bare sign or a bare hex prefix.
    if (i >= text.size()) return false;
    std::uint64_t value = 0;
    const std::uint64_t hexLimit = bits == 32 ? 0xFFFFFFFFull : ~0ull;
    // The loop collects the magnitude without its sign, so negatives may go one higher:
    // "-2147483648" parses as 32 bits and "2147483648" does not.
    const std::uint64_t decLimit = bits == 32 ? (negative ? 0x80000000ull : 0x7FFFFFFFull)
                                              : (negative ? 0x8000000000000000ull : 0x7FFFFFFFFFFFFFFFull);
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        const std::uint64_t base = hex ? 16 : 10;
        const std::uint64_t limit = hex ? hexLimit : decLimit;
        // Tests before multiplying, so value never exceeds the limit or wraps. For a positive
        // 32-bit number, value 214748364 may take a 7, since (2147483647 - 7) / 10 is 214748364,
        // but not an 8, where the quotient drops to 214748363.
        if (value > (limit - static_cast<std::uint64_t>(digit)) / base) return false;
        value = value * base + static_cast<std::uint64_t>(digit);
    }
    if (hex) {
        // Hexadecimal fills the type's bits: $FFFFFFFF is -1 as a 32-bit integer.
        std::int64_t v =
            bits == 32
                ? static_cast<std::int64_t>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)))
                : static_cast<std::int64_t>(value);
        out = negative ? static_cast<std::int64_t>(0ull - static_cast<std::uint64_t>(v)) : v;
        return true;
    }
    // Negated as unsigned, because the magnitude of the lowest 64-bit integer does not fit a
    // signed one.
    out = negative ? static_cast<std::int64_t>(0ull - value) : static_cast<std::int64_t>(value);
    return true;
}

}  // namespace

// ---- Integers ----

std::string IntToStr(std::int64_t value) {
    return std::to_string(value);
}
std::string UIntToStr(std::uint64_t value) {
    return std::to_string(value);
}

std::string IntToHex(std::uint64_t value, int digits) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Runs at least once, so zero gives "0". The digits argument is a minimum width and never cuts
    // a longer number.
    do {
        out.insert(out.begin(), kHex[value & 15]);
        value >>= 4;
    } while (value != 0);
    while (static_cast<int>(out.size()) < digits) out.insert(out.begin(), '0');
    return out;
}
std::string IntToHex(std::int32_t value, int digits) {
    // Going through the 32-bit unsigned type stops sign extension: -1 gives "FFFFFFFF" and not
    // sixteen F's.
    return IntToHex(static_cast<std::uint64_t>(static_cast<std::uint32_t>(value)), digits);
}
std::string IntToHex(std::int64_t value, int digits) {
    return IntToHex(static_cast<std::uint64_t>(value), digits);
}
std::string IntToHex(std::uint32_t value, int digits) {
    return IntToHex(static_cast<std::uint64_t>(value), digits);
}

bool TryStrToInt(std::string_view text, std::int32_t& value) {
    std::int64_t v = 0;
    // The caller's value is left untouched on failure, and the 32-bit limits in ParseInteger make
    // the narrowing below lossless for decimal input.
    if (!ParseInteger(text, 32, v)) return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

bool TryStrToInt64(std::string_view text, std::int64_t& value) {
    return ParseInteger(text, 64, value);
}

std::int32_t StrToInt(std::string_view text) {
    std::int32_t v = 0;
    if (!TryStrToInt(text, v))
        throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
    return v;
}

std::int64_t StrToInt64(std::string_view text) {
    std::int64_t v = 0;
    if (!TryStrToInt64(text, v))
        throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
    return v;
}

std::int32_t StrToIntDef(std::string_view text, std::int32_t def) {
    std::int32_t v = 0;
    // The default covers every refusal alike: empty text, stray characters and numbers out of
    // range.
    return TryStrToInt(text, v) ? v : def;
}

std::int64_t StrToInt64Def(std::string_view text, std::int64_t def) {
    std::int64_t v = 0;
    return TryStrToInt64(text, v) ? v : def;
}

// ---- Floats ----

bool TryStrToFloat(std::string_view text, double& value) {
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    if (b == e) return false;
    std::string_view t = text.substr(b, e - b);
    // from_chars does not accept a leading plus, so it is taken off here.
    if (t[0] == '+') t.remove_prefix(1);
    // Keeps out words such as "inf" and "nan", which from_chars would accept.
    if (t.empty() || !(std::isdigit(static_cast<unsigned char>(t[0])) || t[0] == '.' || t[0] == '-'))
        return false;
    double v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
    // The whole text must be used up, so "12abc" is refused. The isfinite test catches "-inf",
    // which gets past the first-character check.
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

double StrToFloat(std::string_view text) {
    // Parsing does not depend on the locale: the decimal mark is the point.
    double v = 0;
    if (!TryStrToFloat(text, v))
        throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
    return v;
}

double StrToFloatDef(std::string_view text, double def) {
    double v = 0;
    return TryStrToFloat(text, v) ? v : def;
}

std::string FloatToStr(double value) {
    return GeneralText(value, 15);
}

std::string FormatFloat(std::string_view format, double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    // Split the sections, respecting quotes.
    std::vector<std::string> sections(1);
    // The quotes stay in the section text, because the two passes below need them to tell literals
    // from placeholders. A semicolon inside quotes does not split.
    char quote = 0;
    for (char c : format) {
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            sections.emplace_back();
            continue;
        }
        sections.back() += c;
    }
    std::string section = sections[0];
    bool dropSign = false;
    // The second section serves negative values and brings its own sign or brackets, so no minus
    // is added. The choice uses the value before rounding.
    if (value < 0 && sections.size() >= 2 && !sections[1].empty()) {
        section = sections[1];
        dropSign = true;
    }
    // An empty format, or an empty first section that was not replaced, means the general
    // notation.
    if (section.empty()) return FloatToStr(value);

    // Scan the pattern: digits before and after the point, grouping, exponent.
    int intZeros = 0, intDigits = 0, fracZeros = 0, fracDigits = 0;
    bool seenPoint = false, thousands = false, sci = false, sciPlus = false;
    int expZeros = 0;
    quote = 0;
    for (std::size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '\'' || c == '"')
            quote = c;
        else if (sci) {
            if (c == '0')
                ++expZeros;
            else
                break;
        } else if (c == '0' || c == '#') {
            if (seenPoint) {
                ++fracDigits;
                // Remembers the place of the last '0' after the point. "0.0##" gives fracDigits 3
                // and fracZeros 1, so 2.5 shows as "2.5" and 2 as "2.0".
                if (c == '0') fracZeros = fracDigits;
            } else {
                ++intDigits;
                // Once a '0' is seen, the placeholders after it count as zeros too, so "0#" shows
                // 5 as "05".
                if (c == '0' || intZeros > 0) ++intZeros;
            }
        } else if (c == '.')
            seenPoint = true;
        else if (c == ',')
            thousands = true;
        else if ((c == 'E' || c == 'e') && i + 1 < section.size() &&
                 (section[i + 1] == '+' || section[i + 1] == '-')) {
            sci = true;
            sciPlus = section[i + 1] == '+';
            // Steps over the sign, so that only the zeros after it are counted as the least
            // exponent width.
            ++i;
        }
    }

    // The number's text parts.
    std::string intText, fracText, expText;
    bool negative = false, isZero = false;
    if (sci) {
        Decimal d = ExactDecimal(value);
        // The mantissa shows as many integer digits as the pattern has, at least one, and the
        // exponent makes up for it. With "00.0E+0", 1234.5 keeps "123" and gets 4 - 2 = 2, giving
        // "12.3E+2".
        const int lead = std::max(intDigits, 1);
        RoundSignificant(d, lead + fracDigits);
        negative = d.negative && !d.digits.empty();
        isZero = d.digits.empty();
        const int exp = isZero ? 0 : d.exp10 - lead;
        std::string digits = d.digits;
        // Puts back zeros that rounding stripped, so the substr calls below always find lead
        // digits.
        digits.resize(static_cast<std::size_t>(lead + fracDigits), '0');
        intText = digits.substr(0, static_cast<std::size_t>(lead));
        fracText = digits.substr(static_cast<std::size_t>(lead));
        expText = exp < 0 ? "-" : (sciPlus ? "+" : "");
        std::string e = std::to_string(std::abs(exp));
        while (static_cast<int>(e.size()) < expZeros) e.insert(e.begin(), '0');
        expText += e;
    } else {
        Decimal d = ExactDecimal(value);
        // Values are rounded to the number of fraction placeholders, '#' included; the optional
        // zeros are trimmed further down.
        RoundDecimals(d, fracDigits);
        negative = d.negative && !d.digits.empty();
        isZero = d.digits.empty();
        // Adds nothing for values below 1, so only intZeros supplies a leading zero: 0.5 is ".5"
        // with "#.0" and "0.5" with "0.0".
        for (int p = d.exp10 - 1; p >= 0; --p) intText += DigitAt(d, p);
        while (static_cast<int>(intText.size()) < intZeros) intText.insert(intText.begin(), '0');
        for (int p = -1; p >= -fracDigits; --p) fracText += DigitAt(d, p);
        while (static_cast<int>(fracText.size()) > fracZeros && fracText.back() == '0') fracText.pop_back();
        // Grouping comes after the zero padding, so padded zeros get commas as well.
        if (thousands) intText = Group(intText);
    }
    // Tested after rounding, so 0.001 under a two-decimal first section also takes the third one.
    // The nested call sees a single section, so it goes no deeper.
    if (isZero && sections.size() >= 3 && !sections[2].empty()) {
        std::vector<std::string> only = {sections[2]};
        return FormatFloat(sections[2], 0.0);
    }

    // Lay the pattern out: the whole integer text goes at the first digit placeholder.
    std::string out;
    // Goes ahead of the whole pattern, including any literal text that precedes the digits.
    if (negative && !dropSign) out += '-';
    bool intDone = false, pointDone = false;
    std::size_t fracIndex = 0;
    quote = 0;
    for (std::size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                out += c;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
        } else if ((c == '0' || c == '#') && !pointDone) {
            // Later integer placeholders print nothing, since the first has written all digits.
            // "#,##0.00" with 1234.5 puts "1,234" at the first '#' and ends as "1,234.50".
            if (!intDone) {
                out += intText;
                intDone = true;
            }
        } else if ((c == '0' || c == '#') && pointDone) {
            // fracText may be shorter than the placeholders after trimming; the extra '#' places
            // then stay empty.
            if (fracIndex < fracText.size()) out += fracText[fracIndex];
            ++fracIndex;
        } else if (c == '.') {
            // A pattern such as ".00" has no integer placeholder, so the integer digits go in just
            // before the point.
            if (!intDone) {
                out += intText;
                intDone = true;
            }
            pointDone = true;
            // The point vanishes with the fraction, so 5 under "0.##" is "5".
            if (!fracText.empty()) out += '.';
        } else if (c == ',') {
        } else if (sci && (c == 'E' || c == 'e') && i + 1 < section.size() &&
                   (section[i + 1] == '+' || section[i + 1] == '-')) {
            out += c;
            out += expText;
            // The sign and zeros after the E were already used for expText, so they are skipped
            // and not copied.
            ++i;
            while (i + 1 < section.size() && section[i + 1] == '0') ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::int64_t Round(double value) {
    // Under the default rounding mode halves go to the even neighbour, so 2.5 gives 2 and 3.5
    // gives 4. The text functions above round halves away from zero and would show 2.5 as "3".
    return static_cast<std::int64_t>(std::nearbyint(value));
}
std::int64_t Trunc(double value) {
    // Cuts toward zero: -2.7 gives -2.
    return static_cast<std::int64_t>(std::trunc(value));
}

// ---- Format ----

std::string FormatV(std::string_view format, const std::vector<TVarRec>& args) {
    // Builds the exception without throwing it, so each caller can write throw bad() and the
    // message carries the whole format.
    auto bad = [&]() -> EConvertError {
        return EConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
    };
    std::string out;
    std::size_t argIndex = 0;
    // Serves the '*' fields. It moves argIndex on, so the width or precision argument must come
    // before the value: "%*d" with 5 and 42 gives 42 padded to five places.
    auto nextInt = [&]() -> std::int64_t {
        if (argIndex >= args.size()) throw bad();
        const auto& a = args[argIndex++].v;
        if (const auto* i = std::get_if<std::int64_t>(&a)) return *i;
        if (const auto* u = std::get_if<std::uint64_t>(&a)) return static_cast<std::int64_t>(*u);
        throw bad();
    };
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%') {
            out += c;
            continue;
        }
        // A lone '%' at the end of the format is an error.
        if (++i >= format.size()) throw bad();
        if (format[i] == '%') {
            out += '%';
            continue;
        }
        // [index ":"] ["-"] [width] ["." prec]
        auto readNumber = [&](int& value) -> bool {
            if (i < format.size() && format[i] == '*') {
                value = static_cast<int>(nextInt());
                ++i;
                return true;
            }
            bool any = false;
            value = 0;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
                // The cap keeps the int from overflowing on long digit runs.
                value = std::min(value * 10 + (format[i] - '0'), 100000);
                ++i;
                any = true;
            }
            return any;
        };
        int number = 0;
        bool haveNumber = readNumber(number);
        // The first number is an index only when a colon follows; otherwise it is the width. Later
        // specifiers carry on from the new index, so "%1:s %0:s" with "a" and "b" gives "b a", and
        // a plain "%s" after that takes "b".
        if (haveNumber && i < format.size() && format[i] == ':') {
            argIndex = static_cast<std::size_t>(number);
            ++i;
            haveNumber = false;
        }
        bool left = false;
        // The minus must come before the width, so it is looked for only when no width has been
        // read yet.
        if (!haveNumber && i < format.size() && format[i] == '-') {
            left = true;
            ++i;
        }
        int width = 0;
        if (haveNumber)
            width = number;
        else
            readNumber(width);
        // -1 stands for no precision given. A point without digits gives 0, because readNumber
        // resets the value before it looks.
        int precision = -1;
        if (i < format.size() && format[i] == '.') {
            ++i;
            readNumber(precision);
        }
        if (i >= format.size()) throw bad();
        const char type = static_cast<char>(std::tolower(static_cast<unsigned char>(format[i])));
        // Catches missing arguments as well as an explicit index beyond the list.
        if (argIndex >= args.size()) throw bad();
        const auto& arg = args[argIndex++].v;
        std::string text;
        // Lets the float conversions accept integer arguments too; a string raises.
        auto asDouble = [&]() -> double {
            if (const auto* d = std::get_if<double>(&arg)) return *d;
            if (const auto* n = std::get_if<std::int64_t>(&arg)) return static_cast<double>(*n);
            if (const auto* u = std::get_if<std::uint64_t>(&arg)) return static_cast<double>(*u);
            throw bad();
        };
        switch (type) {
            case 'd':
            case 'u': {
                std::string digits;
                bool negative = false;
                if (const auto* n = std::get_if<std::int64_t>(&arg)) {
                    // A negative value under 'u' shows as 32-bit unsigned, so -1 gives 4294967295.
                    if (type == 'u' && *n < 0)
                        digits = std::to_string(static_cast<std::uint32_t>(*n));
                    else {
                        negative = *n < 0;
                        // The magnitude is taken in unsigned arithmetic, because the lowest 64-bit
                        // integer has no positive counterpart.
                        digits = std::to_string(*n < 0 ? 0ull - static_cast<std::uint64_t>(*n)
                                                       : static_cast<std::uint64_t>(*n));
                    }
                } else if (const auto* u = std::get_if<std::uint64_t>(&arg)) {
                    digits = std::to_string(*u);
                } else {
                    throw bad();
                }
                while (static_cast<int>(digits.size()) < precision) digits.insert(digits.begin(), '0');
                // The sign goes on after the zero padding, so "%.4d" with -42 gives "-0042".
                text = (negative ? "-" : "") + digits;
                break;
            }
            case 'x': {
                // Negative values within the 32-bit range show eight digits, so -1 is "FFFFFFFF";
                // larger negatives show all sixteen. Precision is the least number of digits.
                std::uint64_t v;
                if (const auto* n = std::get_if<std::int64_t>(&arg))
                    v = *n < 0 && *n >= INT32_MIN ? static_cast<std::uint32_t>(*n)
                                                  : static_cast<std::uint64_t>(*n);
                else if (const auto* u = std::get_if<std::uint64_t>(&arg))
                    v = *u;
                else
                    throw bad();
                text = IntToHex(v, std::max(precision, 0));
                break;
            }
            case 'f':
            case 'n': {
                // Infinities and NaN have no digits to lay out, so GeneralText names them.
                // Otherwise two decimals are the default and 18 the most; 'n' differs from 'f'
                // only in its commas.
                const double v = asDouble();
                if (!std::isfinite(v))
                    text = GeneralText(v, 15);
                else
                    text = FixedText(v, precision < 0 ? 2 : std::min(precision, 18), type == 'n');
                break;
            }
            case 'e': {
                // Precision counts all significant digits here, not decimals: "%.3e" with 1234.5
                // gives "1.23E+003".
                const double v = asDouble();
                if (!std::isfinite(v))
                    text = GeneralText(v, 15);
                else
                    text =
                        ScientificText(v, precision < 0 ? 15 : std::clamp(precision, 1, 18), 3, true, false);
                break;
            }
            case 'g':
                text = GeneralText(asDouble(), precision < 0 ? 15 : precision);
                break;
            case 's': {
                const auto* s = std::get_if<std::string>(&arg);
                if (!s) throw bad();
                // Precision is the greatest length, counted in bytes of the string and not in
                // characters.
                text = precision >= 0 && static_cast<std::size_t>(precision) < s->size()
                           ? s->substr(0, static_cast<std::size_t>(precision))
                           : *s;
                break;
            }
            default:
                throw bad();
        }
        // Width only pads, also counted in bytes; longer text is kept whole.
        if (static_cast<int>(text.size()) < width) {
            const std::string pad(static_cast<std::size_t>(width) - text.size(), ' ');
            text = left ? text + pad : pad + text;
        }
        out += text;
    }
    return out;
}

// ---- Texts ----

std::string Trim(std::string_view s) {
    // The temporary string from TrimRight lives until TrimLeft has made its own copy.
    return TrimLeft(TrimRight(s));
}

std::string TrimLeft(std::string_view s) {
    std::size_t b = 0;
    while (b < s.size() && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) {
    std::size_t e = s.size();
    while (e > 0 && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return std::string(s.substr(0, e));
}

std::string UpperCase(std::string_view s) {
    // Changes a to z only; other letters need AnsiUpperCase.
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

std::string LowerCase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = FoldAscii(c);
    return out;
}

std::string AnsiUpperCase(std::string_view s) {
    // Goes through Unicode, so accented letters change as well and the result may differ in byte
    // length.
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).toUpper().toStdString();
}

std::string AnsiLowerCase(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).toLower().toStdString();
}

int CompareStr(std::string_view a, std::string_view b) {
    // compare may return any positive or negative number, so the result is brought down to -1, 0
    // or 1.
    const int r = a.compare(b);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int CompareText(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Compared as unsigned bytes, so UTF-8 text sorts after ASCII whether or not char is
        // signed.
        const auto x = static_cast<unsigned char>(FoldAscii(a[i]));
        const auto y = static_cast<unsigned char>(FoldAscii(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    // When one text starts with the other, the shorter comes first.
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool SameText(std::string_view a, std::string_view b) {
    // Comparing the lengths first rules out most mismatches cheaply; folding never changes a
    // length.
    return a.size() == b.size() && CompareText(a, b) == 0;
}

int AnsiCompareText(std::string_view a, std::string_view b) {
    return CompareText(a, b);
}

int AnsiCompareStr(std::string_view a, std::string_view b) {
    // Case only breaks ties: "a" sorts before "B", as it would without case, and "A" sorts before
    // "a". Zero comes back only for identical bytes.
    const int folded = CompareText(a, b);
    return folded != 0 ? folded : CompareStr(a, b);
}

bool SameStr(std::string_view a, std::string_view b) {
    return a == b;
}

int Pos(std::string_view sub, std::string_view s) {
    return PosEx(sub, s, 1);
}

int PosEx(std::string_view sub, std::string_view s, int offset) {
    // Positions count from 1, so 0 is free to mean not found; an empty search text is never found.
    if (sub.empty() || offset < 1 || static_cast<std::size_t>(offset) > s.size()) return 0;
    const auto at = s.find(sub, static_cast<std::size_t>(offset - 1));
    // PosEx("b", "abcb", 3) searches from index 2, finds index 3 and answers 4.
    return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

std::string Copy(std::string_view s, int index, int count) {
    // A start below 1 moves to 1 without shortening count. A count that runs past the end is cut
    // by substr, so Copy("hello", 4, 9) gives "lo".
    if (index < 1) index = 1;
    if (count <= 0 || static_cast<std::size_t>(index) > s.size()) return {};
    return std::string(s.substr(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count)));
}

std::string StringReplace(std::string_view s, std::string_view oldPattern, std::string_view newPattern,
                          TReplaceFlags flags) {
    // An empty pattern would match at every step without moving on, and with rfReplaceAll the loop
    // would never end.
    if (oldPattern.empty()) return std::string(s);
    const bool ignoreCase = flags & rfIgnoreCase;
    // The search runs on folded copies but the output is cut from s. Offsets agree because
    // LowerCase keeps the byte length, which AnsiLowerCase would not ensure.
    const std::string hay = ignoreCase ? LowerCase(s) : std::string(s);
    const std::string needle = ignoreCase ? LowerCase(oldPattern) : std::string(oldPattern);
    std::string out;
    std::size_t from = 0;
    while (true) {
        const auto at = hay.find(needle, from);
        if (at == std::string::npos) break;
        out.append(s.substr(from, at - from));
        out.append(newPattern);
        // Goes on after the match in the source, so inserted text is never searched again:
        // replacing "aa" by "b" in "aaa" gives "ba".
        from = at + needle.size();
        if (!(flags & rfReplaceAll)) break;
    }
    out.append(s.substr(from));
    return out;
}

std::string QuotedStr(std::string_view s) {
    return AnsiQuotedStr(s, '\'');
}

std::string AnsiQuotedStr(std::string_view s, char quote) {
    std::string out(1, quote);
    for (char c : s) {
        out += c;
        // Doubles quotes inside the text, so it's becomes 'it''s' and AnsiDequotedStr can turn it
        // back.
        if (c == quote) out += c;
    }
    out += quote;
    return out;
}

std::string AnsiDequotedStr(std::string_view s, char quote) {
    // Text that does not begin with the quote comes back unchanged.
    if (s.empty() || s[0] != quote) return std::string(s);
    std::string out;
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (s[i] == quote) {
            if (i + 1 < s.size() && s[i + 1] == quote) {
                out += quote;
                ++i;
            } else {
                // The first single quote ends the text, and whatever follows it is dropped.
                return out;
            }
        } else {
            out += s[i];
        }
    }
    return std::string(s);  // no closing quote
}

// ---- File-name texts ----

std::string ExtractFilePath(std::string_view fileName) {
    const auto slash = fileName.rfind('/');
    // Keeps the slash, so path plus ExtractFileName gives the input back: "/a/b.txt" splits into
    // "/a/" and "b.txt".
    return slash == std::string_view::npos ? std::string() : std::string(fileName.substr(0, slash + 1));
}

std::string ExtractFileDir(std::string_view fileName) {
    const auto slash = fileName.rfind('/');
    if (slash == std::string_view::npos) return {};
    // The root is the one folder that keeps its slash; cutting it would leave an empty name.
    if (slash == 0) return "/";
    return std::string(fileName.substr(0, slash));
}

std::string ExtractFileName(std::string_view fileName) {
    const auto slash = fileName.rfind('/');
    return std::string(slash == std::string_view::npos ? fileName : fileName.substr(slash + 1));
}

std::string ExtractFileExt(std::string_view fileName) {
    const auto slash = fileName.rfind('/');
    const auto dot = fileName.rfind('.');
    // A dot before the last slash belongs to a folder, so "/a.d/file" has no extension. npos is
    // the largest value, so without the first test every name lacking a slash would fail.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    // The dot is part of the result and the last one counts: "a.tar.gz" gives ".gz".
    return std::string(fileName.substr(dot));
}

std::string ChangeFileExt(std::string_view fileName, std::string_view extension) {
    const auto slash = fileName.rfind('/');
    auto dot = fileName.rfind('.');
    // Without an extension the cut falls at the end, so the new one is appended. The extension
    // must bring its own dot, and an empty one removes the old.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        dot = fileName.size();
    return std::string(fileName.substr(0, dot)) + std::string(extension);
}

std::string ExtractFileDrive(std::string_view) {
    // Paths here are split on '/' only and have no drive part.
    return {};
}

std::string IncludeTrailingPathDelimiter(std::string_view s) {
    // An empty folder stays empty: "" + name is the name itself, never a name in the root.
    std::string out(s);
    if (!out.empty() && out.back() != PathDelim) out += PathDelim;
    return out;
}

std::string ExcludeTrailingPathDelimiter(std::string_view s) {
    std::string out(s);
    // A lone "/" stays, since removing it would turn the root into an empty path. Only one
    // delimiter is removed.
    if (out.size() > 1 && out.back() == PathDelim) out.pop_back();
    return out;
}

// ---- Dates as text ----

namespace {

// Indexed by DayOfWeek(value) - 1, so Sunday must stay first in both day tables.
const char* const kShortDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kLongDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};
// Indexed by the month less one, in both month tables.
const char* const kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
// These four are patterns for FormatInto itself. None holds 'c', 't' or a run of five 'd', so
// expanding one never leads to another.
constexpr const char* kShortDateFormat = "mm/dd/yyyy";
constexpr const char* kLongDateFormat = "dddd, mmmm d, yyyy";
constexpr const char* kShortTimeFormat = "hh:nn";
constexpr const char* kLongTimeFormat = "hh:nn:ss";

std::string Two(int v) {
    return (v < 10 ? "0" : "") + std::to_string(v);
}

bool StartsNoCase(std::string_view s, std::size_t i, std::string_view word) {
    // The length test comes first, so a word that would run past the end never matches; i must not
    // exceed the size.
    return s.size() - i >= word.size() && SameText(s.substr(i, word.size()), word);
}

void FormatInto(std::string& out, std::string_view f, TDateTime value, int depth) {
    std::uint16_t y, mo, d, h, mi, s, ms;
    DecodeDateTime(value, y, mo, d, h, mi, s, ms);
    const int dow = DayOfWeek(value) - 1;
    // Settles whether 'm' means month or minutes; set by an hour specifier and cleared by most
    // others.
    bool lastWasHour = false;
    // When the pattern holds an am/pm marker, hours show on the 12-hour clock.
    bool twelve = false;
    for (std::size_t k = 0; k < f.size(); ++k)
        if (StartsNoCase(f, k, "am/pm") || StartsNoCase(f, k, "a/p") || StartsNoCase(f, k, "ampm"))
            twelve = true;
    // Midnight and noon both show as 12, and 13 shows as 1.
    const int hour12 = h % 12 == 0 ? 12 : h % 12;
    for (std::size_t i = 0; i < f.size();) {
        const char c = f[i];
        const char lc = FoldAscii(c);
        // Measures the run of one letter regardless of case, so "Yyyy" is a single run of four.
        auto run = [&]() {
            std::size_t n = 0;
            while (i + n < f.size() && FoldAscii(f[i + n]) == lc) ++n;
            return n;
        };
        if (c == '"' || c == '\'') {
            // Quoted text is copied without its quotes; if the closing one is missing, the rest of
            // the pattern is literal.
            const auto end = f.find(c, i + 1);
            out.append(f.substr(i + 1, (end == std::string_view::npos ? f.size() : end) - i - 1));
            i = end == std::string_view::npos ? f.size() : end + 1;
            continue;
        }
        // Markers are matched before the switch, where a plain 'a' would be copied as text. The
        // case of the first letter decides the case of the output.
        if (StartsNoCase(f, i, "am/pm")) {
            const std::string m = h < 12 ? "am" : "pm";
            out += c == 'A' ? UpperCase(m) : m;
            i += 5;
            continue;
        }
        if (StartsNoCase(f, i, "a/p")) {
            const std::string m = h < 12 ? "a" : "p";
            out += c == 'A' ? UpperCase(m) : m;
            i += 3;
            continue;
        }
        if (StartsNoCase(f, i, "ampm")) {
            out += h < 12 ? "AM" : "PM";
            i += 4;
            continue;
        }
        switch (lc) {
            case 'c': {
                ++i;
                // The depth limit bounds how far the compound specifiers can nest.
                if (depth < 2) {
                    FormatInto(out, kShortDateFormat, value, depth + 1);
                    // At exactly midnight only the date shows; milliseconds alone do not bring the
                    // time out.
                    if (h || mi || s) {
                        out += ' ';
                        FormatInto(out, kLongTimeFormat, value, depth + 1);
                    }
                }
                lastWasHour = false;
                continue;
            }
            case 'y': {
                const std::size_t n = run();
                // One or two letters give the year within its century, so 2024 becomes "24";
                // longer runs give it in full.
                out += n <= 2 ? Two(y % 100) : std::to_string(y);
                i += n;
                lastWasHour = false;
                continue;
            }
            case 'm': {
                const std::size_t n = run();
                // Directly after an hour, one or two letters mean minutes: "hh:mm" shows minutes
                // and "mm/dd" the month. Three or more are always a month name.
                if (lastWasHour && n <= 2)
                    out += n == 1 ? std::to_string(mi) : Two(mi);
                else if (n == 1)
                    out += std::to_string(mo);
                else if (n == 2)
                    out += Two(mo);
                else if (n == 3)
                    out += kShortMonths[mo - 1];
                else
                    out += kLongMonths[mo - 1];
                i += n;
                lastWasHour = false;
                continue;
            }
            case 'd': {
                const std::size_t n = run();
                // Runs of one to four give the day number, padded number, short name and long
                // name; five gives the short date format and six or more the long one.
                if (n == 1)
                    out += std::to_string(d);
                else if (n == 2)
                    out += Two(d);
                else if (n == 3)
                    out += kShortDays[dow];
                else if (n == 4)
                    out += kLongDays[dow];
                else if (depth < 2)
                    FormatInto(out, n == 5 ? kShortDateFormat : kLongDateFormat, value, depth + 1);
                i += n;
                lastWasHour = false;
                continue;
            }
            case 'h': {
                const std::size_t n = run();
                // The hour follows the 12-hour clock wherever the am/pm marker stands in the
                // pattern, which is why the scan above runs first.
                const int hv = twelve ? hour12 : h;
                out += n == 1 ? std::to_string(hv) : Two(hv);
                i += n;
                lastWasHour = true;
                continue;
            }
            case 'n': {
                const std::size_t n = run();
                // 'n' is always minutes, so patterns that use it do not depend on what came
                // before.
                out += n == 1 ? std::to_string(mi) : Two(mi);
                i += n;
                lastWasHour = false;
                continue;
            }
            case 's': {
                const std::size_t n = run();
                out += n == 1 ? std::to_string(s) : Two(s);
                i += n;
                lastWasHour = false;
                continue;
            }
            case 'z': {
                const std::size_t n = run();
                std::string t = std::to_string(ms);
                // Three letters pad to a full fraction, so 7 ms after "ss." reads "007"; shorter
                // runs give the bare number.
                if (n >= 3)
                    while (t.size() < 3) t.insert(t.begin(), '0');
                out += t;
                i += n;
                continue;
            }
            case 't': {
                const std::size_t n = run();
                // "t" gives hours and minutes, and longer runs add the seconds.
                if (depth < 2) FormatInto(out, n == 1 ? kShortTimeFormat : kLongTimeFormat, value, depth + 1);
                i += n;
                lastWasHour = false;
                continue;
            }
            default:
                // Blanks and separators keep a pending "m" as minutes ("hh:mm").
                if (c != ' ' && c != ':' && c != '/') lastWasHour = false;
                out += c;
                ++i;
        }
    }
}

}  // namespace

std::string FormatDateTime(std::string_view format, TDateTime value) {
    std::string out;
    // An empty pattern means "c", the same text as DateTimeToStr.
    FormatInto(out, format.empty() ? std::string_view("c") : format, value, 0);
    return out;
}

std::string DateToStr(TDateTime value) {
    return FormatDateTime(kShortDateFormat, value);
}
std::string TimeToStr(TDateTime value) {
    return FormatDateTime(kLongTimeFormat, value);
}
std::string DateTimeToStr(TDateTime value) {
    // Because of "c", a value at midnight comes out as the date alone.
    return FormatDateTime("c", value);
}

// ---- Environment and timing ----

std::string GetEnvironmentVariable(std::string_view name) {
    // getenv needs a terminated string, which a string_view does not promise.
    const char* v = std::getenv(std::string(name).c_str());
    // An unset variable and an empty one look the same to the caller.
    return v ? v : "";
}

void Sleep(std::uint32_t milliseconds) {
    // The thread sleeps at least this long; the scheduler may wake it later.
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::uint64_t GetTickCount64() {
    // The steady clock does not follow changes to the system time. Its starting point is
    // arbitrary, so only differences between two calls mean anything.
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

std::uint32_t GetTickCount() {
    // Keeps the low 32 bits, so it wraps after 4294967296 ms, about 49.7 days. Subtracting two
    // values as uint32_t still gives the right span across one wrap.
    return static_cast<std::uint32_t>(GetTickCount64());
}
