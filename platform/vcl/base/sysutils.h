// sysutils.h — the class library's run-time helpers: numbers and texts, formatting in the
// C locale, file-name texts on "/" paths, dates as text, environment and timing.
//
// Texts are UTF-8 std::string. Case folding is ASCII unless the name says Ansi; the
// case-insensitive order is one fixed order (ASCII case folded, then bytes), so lists
// sorted with it never depend on the machine's locale. Indexes are 1-based where the
// class library's are (Pos, Copy).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/vcl/base/datetime.h"
#include "platform/vcl/base/exceptions.h"

inline constexpr char PathDelim = '/';

// ---- Integers ----
std::string IntToStr(std::int64_t value);
inline std::string IntToStr(int value) {
    return IntToStr(static_cast<std::int64_t>(value));
}
inline std::string IntToStr(unsigned value) {
    return IntToStr(static_cast<std::int64_t>(value));
}
inline std::string IntToStr(long long value) {
    return IntToStr(static_cast<std::int64_t>(value));
}
std::string UIntToStr(std::uint64_t value);
inline std::string IntToStr(unsigned long value) {
    return UIntToStr(value);
}
inline std::string IntToStr(unsigned long long value) {
    return UIntToStr(value);
}
// Upper-case hexadecimal, at least `digits` digits; a negative 32-bit value shows its
// 8-digit two's complement, a negative 64-bit value its 16 digits.
std::string IntToHex(std::int32_t value, int digits);
std::string IntToHex(std::int64_t value, int digits);
std::string IntToHex(std::uint32_t value, int digits);
std::string IntToHex(std::uint64_t value, int digits);

// Text to integer by the class library's rules: blanks before the number are skipped, an
// optional sign, "$" or "0x" for hexadecimal (up to the type's width, wrapping like the
// class library does), nothing after the digits. Out of range or bad text fails.
bool TryStrToInt(std::string_view text, std::int32_t& value);
bool TryStrToInt64(std::string_view text, std::int64_t& value);
// Raise EConvertError("'<text>' is not a valid integer value").
std::int32_t StrToInt(std::string_view text);
std::int64_t StrToInt64(std::string_view text);
std::int32_t StrToIntDef(std::string_view text, std::int32_t def);
std::int64_t StrToInt64Def(std::string_view text, std::int64_t def);

// ---- Floats (always the C locale: "." decimal point, no grouping) ----
// Text to float: blanks around the number allowed, "." as the decimal point, an exponent
// "E" or "e"; INF/NAN are refused. StrToFloat raises EConvertError("'<text>' is not a valid floating point
// value").
bool TryStrToFloat(std::string_view text, double& value);
double StrToFloat(std::string_view text);
double StrToFloatDef(std::string_view text, double def);
// The general form with 15 significant digits: fixed notation when the value is at
// least 0.0001 and has at most 15 integer digits, else scientific ("1E-5", "1E20");
// trailing zeros dropped. "INF", "-INF", "NAN" for the special values.
std::string FloatToStr(double value);
// Pattern of the class library: "0" digit, "#" optional digit, "." decimal point,
// "," thousands grouping, "E+"/"E-"/"e+"/"e-" scientific, '…' or "…" literal text,
// up to three sections "positive;negative;zero". Halves round away from zero.
std::string FormatFloat(std::string_view format, double value);

// Banker's rounding (half to even) and truncation toward zero, to 64-bit integers.
std::int64_t Round(double value);
std::int64_t Trunc(double value);

// ---- Format ----
// One argument of Format: an integer, a float or a text.
struct TVarRec {
    std::variant<std::int64_t, std::uint64_t, double, std::string> v;
    TVarRec(int x) : v(static_cast<std::int64_t>(x)) {}
    TVarRec(long x) : v(static_cast<std::int64_t>(x)) {}
    TVarRec(long long x) : v(static_cast<std::int64_t>(x)) {}
    TVarRec(unsigned x) : v(static_cast<std::uint64_t>(x)) {}
    TVarRec(unsigned long x) : v(static_cast<std::uint64_t>(x)) {}
    TVarRec(unsigned long long x) : v(static_cast<std::uint64_t>(x)) {}
    TVarRec(double x) : v(x) {}
    TVarRec(float x) : v(static_cast<double>(x)) {}
    TVarRec(const char* s) : v(std::string(s ? s : "")) {}
    TVarRec(std::string s) : v(std::move(s)) {}
    TVarRec(std::string_view s) : v(std::string(s)) {}
};
// The class library's Format: "%" [index ":"] ["-"] [width] ["." precision] type, with
// types d u x (integers; precision = least digits), f n (fixed, precision 2 by default;
// n groups thousands with ","), e (scientific, 15 digits), g (general, as FloatToStr),
// s (text; precision = most characters); "*" takes width or precision from the
// arguments; "%%" is a percent sign. A wrong or missing argument raises
// EConvertError("Format '<format>' invalid or incompatible with argument").
std::string FormatV(std::string_view format, const std::vector<TVarRec>& args);
template <typename... Args>
std::string Format(std::string_view format, Args&&... args) {
    return FormatV(format, std::vector<TVarRec>{TVarRec(std::forward<Args>(args))...});
}

// ---- Texts ----
// Trim* remove characters up to and including the blank (control characters too).
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
std::string UpperCase(std::string_view s);  // ASCII letters only
std::string LowerCase(std::string_view s);
std::string AnsiUpperCase(std::string_view s);  // every Unicode letter
std::string AnsiLowerCase(std::string_view s);
// <0, 0, >0. CompareStr: bytes. CompareText / AnsiCompareText / SameText: ASCII case
// folded, equal when only case differs. AnsiCompareStr: the fixed case-sensitive order,
// ASCII case folded first, then bytes ("a" < "B" < "b").
int CompareStr(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);
int AnsiCompareText(std::string_view a, std::string_view b);
int AnsiCompareStr(std::string_view a, std::string_view b);
bool SameStr(std::string_view a, std::string_view b);

// 1-based position of `sub` in `s`, 0 when absent (and for an empty `sub`).
int Pos(std::string_view sub, std::string_view s);
int PosEx(std::string_view sub, std::string_view s, int offset);
// `count` characters from the 1-based `index` (clamped to the text).
std::string Copy(std::string_view s, int index, int count);
inline std::string Copy(std::string_view s, int index) {
    return Copy(s, index, 0x7FFFFFFF);
}

enum TReplaceFlag : unsigned { rfReplaceAll = 1, rfIgnoreCase = 2 };
using TReplaceFlags = unsigned;
std::string StringReplace(std::string_view s, std::string_view oldPattern, std::string_view newPattern,
                          TReplaceFlags flags);

// 'text' with inner quotes doubled.
std::string QuotedStr(std::string_view s);
std::string AnsiQuotedStr(std::string_view s, char quote);
// The text inside a leading quote up to its closing quote, doubled quotes made single;
// a text that does not start with `quote`, or has no closing quote, comes back as it is.
std::string AnsiDequotedStr(std::string_view s, char quote);

// ---- File-name texts ("/" separated) ----
std::string ExtractFilePath(std::string_view fileName);  // up to and with the last "/"
std::string ExtractFileDir(std::string_view fileName);   // the same without it ("/" stays)
std::string ExtractFileName(std::string_view fileName);
std::string ExtractFileExt(std::string_view fileName);  // ".ext" of the name part, or ""
std::string ChangeFileExt(std::string_view fileName, std::string_view extension);
// POSIX paths carry no drive: always "".
std::string ExtractFileDrive(std::string_view fileName);
std::string IncludeTrailingPathDelimiter(std::string_view s);  // "" stays "" (os::WithSlash alike)
std::string ExcludeTrailingPathDelimiter(std::string_view s);  // "/" stays "/"

// ---- Dates as text ----
// The class library's letters: c d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy h hh
// n nn s ss z zzz t tt am/pm a/p ampm / : and '…' "…" literals; "m" after "h" means
// minutes. Names are English, the date separator "/", the time separator ":".
std::string FormatDateTime(std::string_view format, TDateTime value);
// The fixed short forms: date "mm/dd/yyyy" (the program's month/day/year convention),
// time "hh:nn:ss".
std::string DateToStr(TDateTime value);
std::string TimeToStr(TDateTime value);
std::string DateTimeToStr(TDateTime value);

// ---- Environment and timing ----
std::string GetEnvironmentVariable(std::string_view name);  // "" when unset
void Sleep(std::uint32_t milliseconds);
// Milliseconds of a monotonic clock, wrapping at 2^32 like the system counter.
std::uint32_t GetTickCount();
std::uint64_t GetTickCount64();
