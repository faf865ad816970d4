// text_helpers.cpp — dates, numbers, strings, splitting, width fitting and short waits.
#include "core/base/text_helpers.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QString>

#include <sys/time.h>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <thread>

#include "core/base/drive_guard.h"
#include "platform/os/path_tools.h"
#include "platform/vcl/base/exceptions.h"

namespace core {

namespace {

// "??/??/??", written so that no compiler reads a trigraph in it.
constexpr const char* kUnknownDate = "?\?/?\?/?\?";

// The class library's date range: 0001-01-01 .. 9999-12-31.
constexpr double kMinDateTime = -693593.0;
constexpr double kMaxDateTime = 2958466.0;

bool Decodable(TDateTime value) {
    return std::isfinite(value) && value >= kMinDateTime && value < kMaxDateTime;
}

bool DosToDateTime(std::int32_t dosDate, TDateTime& value) {
    if (!IsValidFileDate(dosDate)) return false;
    try {
        value = FileDateToDateTime(dosDate);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// Code points of a UTF-8 text, and back (bytes that are not UTF-8 come back as U+FFFD).
std::u32string ToCodePoints(const std::string& text) {
    const QList<uint> ucs = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUcs4();
    return std::u32string(ucs.begin(), ucs.end());
}

std::string FromCodePoints(const std::u32string& cps) {
    return QString::fromUcs4(cps.data(), static_cast<qsizetype>(cps.size())).toStdString();
}

TextWidthFn WidthOf(const QFontMetrics& metrics) {
    return [&metrics](const std::string& s) { return metrics.horizontalAdvance(QString::fromStdString(s)); };
}

}  // namespace

// ---- Date and time texts -------------------------------------------------------------------

std::string DateToText(TDateTime date) {
    if (!Decodable(date)) return "00/00/00";
    std::uint16_t y, m, d;
    DecodeDate(date, y, m, d);
    return IntToTwoDigits(m) + "/" + IntToTwoDigits(d) + "/" + IntToText(y);
}

std::string TimeToAmPmText(TDateTime time) {
    if (!Decodable(time)) return "00:00:00am";
    std::uint16_t h, m, s, ms;
    DecodeTime(time, h, m, s, ms);
    const bool pm = h >= 13;
    return IntToTwoDigits(pm ? h - 12 : h) + ":" + IntToTwoDigits(m) + ":" + IntToTwoDigits(s) +
           (pm ? "pm" : "am");
}

std::string FileDateText(const std::string& path, bool modified) {
    TDateTime value = 0;
    if (!DosToDateTime(GetFileDosDateTime(path, modified), value)) value = 0;
    return DateToText(value);
}

std::string FileModifiedDateText(const std::string& path) {
    return FileDateText(path, true);
}

std::string FileTimeText(const std::string& path, bool modified) {
    TDateTime value = 0;
    if (!DosToDateTime(GetFileDosDateTime(path, modified), value)) value = 0;
    return TimeToAmPmText(value);
}

std::string FileModifiedTimeText(const std::string& path) {
    return FileTimeText(path, true);
}

std::string DosDateToIsoText(std::int32_t dosDate) {
    TDateTime value = 0;
    if (!DosToDateTime(dosDate, value)) value = 0;
    std::uint16_t y, m, d;
    DecodeDate(value, y, m, d);
    return IntToText(y) + "-" + IntToTwoDigits(m) + "-" + IntToTwoDigits(d);
}

std::string DosDateToText(std::int32_t dosDate) {
    TDateTime value = 0;
    if (dosDate == -1 || !DosToDateTime(dosDate, value)) return kUnknownDate;
    return DateToText(value);
}

std::string DosDateToTimeText(std::int32_t dosDate) {
    if (dosDate == -1) return kUnknownDate;
    TDateTime value = 0;
    if (!DosToDateTime(dosDate, value)) return "00:00:00";
    return TimeToAmPmText(value);
}

std::string TodayText() {
    return DateToText(Date());
}

std::string NowTimeText() {
    return TimeToAmPmText(Time());
}

// ---- Timing ----------------------------------------------------------------------------------

std::uint32_t TickDiff(std::uint32_t start, std::uint32_t now) {
    if (now >= start) return now - start;
    return (0xFFFFFFFFu - start) + now;
}

std::vector<int> DelaySlices(int milliseconds) {
    if (milliseconds <= 40) return {milliseconds < 0 ? 0 : milliseconds};
    std::vector<int> slices(static_cast<std::size_t>(milliseconds / 40), 40);
    slices.push_back(milliseconds % 40);
    return slices;
}

void DelayWithMessages(int milliseconds) {
    for (int slice : DelaySlices(milliseconds)) {
        if (slice > 0) std::this_thread::sleep_for(std::chrono::milliseconds(slice));
        // Painting, timers and events from other threads are served; clicks and keys wait for the
        // caller's own loop, as they did with the peek that this wait was built on.
        if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

std::int64_t MillisecondsSinceMidnight() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    std::tm tm{};
    const std::time_t t = tv.tv_sec;
    localtime_r(&t, &tm);
    return ((tm.tm_hour * 60LL + tm.tm_min) * 60 + tm.tm_sec) * 1000 + tv.tv_usec / 1000;
}

std::string TimeStampDigits(int count) {
    const std::string digits = IntToText(MillisecondsSinceMidnight());
    if (count < 0) count = 0;
    if (digits.size() <= static_cast<std::size_t>(count)) return digits;
    return digits.substr(digits.size() - static_cast<std::size_t>(count));
}

// ---- Numbers ---------------------------------------------------------------------------------

std::string IntToText(std::int64_t value) {
    return std::to_string(value);
}

std::string IntToTwoDigits(std::int64_t value) {
    std::string s = IntToText(value);
    return s.size() < 2 ? "0" + s : s;
}

std::string IntToTextZeroPad(std::int64_t value, int width) {
    std::string s = IntToText(value);
    const int missing = width - static_cast<int>(s.size());
    if (missing > 0) s.insert(0, static_cast<std::size_t>(missing > 17 ? 17 : missing), '0');
    return s;
}

std::string IntToTextSpacePad(std::int64_t value, int width, bool padLeft) {
    std::string s = IntToText(value);
    const int missing = width - static_cast<int>(s.size());
    if (missing > 0) {
        const std::size_t n = static_cast<std::size_t>(missing > 20 ? 20 : missing);
        if (padLeft)
            s.insert(0, n, ' ');
        else
            s.append(n, ' ');
    }
    return s;
}

std::string IntToTextThousands(std::int64_t value) {
    const bool negative = value < 0;
    // The magnitude as unsigned, so that the smallest 64-bit value has one too.
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return negative ? "-" + out : out;
}

char* IntToPChar(std::int32_t value, char* buffer) {
    const std::string s = std::to_string(value);
    s.copy(buffer, s.size());
    buffer[s.size()] = '\0';
    return buffer;
}

std::int64_t TextToInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    std::uint64_t value = 0;
    bool any = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        if (value > (std::numeric_limits<std::uint64_t>::max() - static_cast<std::uint64_t>(digit)) /
                        static_cast<std::uint64_t>(base))
            return 0;
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        any = true;
    }
    if (!any) return 0;
    const bool complete = i == text.size();
    if (!complete) {
        // Val stops at the first stray character with the digits read so far, sign not applied.
        return value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? 0
                   : static_cast<std::int64_t>(value);
    }
    if (negative) {
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1) return 0;
        return static_cast<std::int64_t>(0 - value);
    }
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        // Hexadecimal texts may spell the full 64-bit pattern, as Val reads them.
        return base == 16 ? static_cast<std::int64_t>(value) : 0;
    }
    return static_cast<std::int64_t>(value);
}

std::string BoolToText(bool flag) {
    return flag ? "TRUE" : "FALSE";
}

int HexPairToInt(std::string_view text) {
    auto digit = [](char c) {
        constexpr std::string_view kDigits = "0123456789ABCDEF";
        const auto p = kDigits.find(c);
        return p == std::string_view::npos ? -1 : static_cast<int>(p);
    };
    if (text.empty()) return 0;
    if (text.size() == 1) return digit(text[0]);
    return digit(text[0]) * 16 + digit(text[1]);
}

// ---- Strings ---------------------------------------------------------------------------------

std::string ProperCase(std::string_view text) {
    // Letters are judged and cased as Unicode letters, so accented names come out right too; for
    // ASCII this is the A..Z / a..z rule. A text that is not UTF-8 is cased byte by byte (ASCII
    // letters only) so that none of its bytes is lost.
    std::u32string cps = ToCodePoints(std::string(text));
    const bool bytes = FromCodePoints(cps) != text;
    if (bytes) {
        cps.clear();
        for (char c : text) cps.push_back(static_cast<unsigned char>(c));
    }
    auto isLetter = [bytes](char32_t c) {
        if (bytes) return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
        return QChar::isLetter(static_cast<uint>(c));
    };
    auto isOpener = [](char32_t c) {
        return c == U'\'' || c == U'(' || c == U'<' || c == U'[' || c == U'`' || c == U'{';
    };
    enum class Prev { Other, Letter, Opener };
    Prev prev = Prev::Other;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const char32_t c = cps[i];
        bool upper;
        if (prev == Prev::Other)
            upper = true;
        else if (prev == Prev::Letter)
            upper = false;
        else
            upper = i + 1 < cps.size() && isLetter(cps[i + 1]);
        if (isLetter(c))
            cps[i] = upper ? QChar::toUpper(static_cast<uint>(c)) : QChar::toLower(static_cast<uint>(c));
        prev = isOpener(c) ? Prev::Opener : isLetter(c) ? Prev::Letter : Prev::Other;
    }
    if (bytes) {
        std::string out;
        for (char32_t c : cps) out.push_back(static_cast<char>(c));
        return out;
    }
    return FromCodePoints(cps);
}

std::string TrimSpaces(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

void UpperCaseBuffer(char* buffer, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
        if (buffer[i] >= 'a' && buffer[i] <= 'z') buffer[i] = static_cast<char>(buffer[i] - 'a' + 'A');
}

std::string SpaceAroundSlashes(std::string_view text) {
    auto loose = [](char c) { return c == ' ' || c == '\r' || c == '\n'; };
    std::string s(text);
    for (std::size_t k = s.size(); k-- > 0;) {
        if (s[k] != '/' && s[k] != '\\') continue;
        if (k + 1 < s.size() && !loose(s[k + 1])) s.insert(k + 1, 1, ' ');
        if (k > 0 && !loose(s[k - 1])) s.insert(k, 1, ' ');
    }
    return s;
}

// ---- Path texts ------------------------------------------------------------------------------

std::string IncludeTrailingSlash(std::string_view path) {
    return os::WithSlash(path);
}

std::string ExcludeTrailingSlash(std::string_view path) {
    if (!path.empty() && path.back() == '/') path.remove_suffix(1);
    return std::string(path);
}

void StripTrailingSlash(std::string& path) {
    if (!path.empty() && path.back() == '/') path.pop_back();
}

std::string SlashesToBackslashes(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

std::string BackslashesToSlashes(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

// ---- Splitting -------------------------------------------------------------------------------

bool NextCommandLineToken(std::string_view line, std::size_t& pos, std::string& dest) {
    if (pos > line.size()) return false;
    while (pos < line.size() && line[pos] == ' ') ++pos;
    if (pos >= line.size()) return false;
    std::size_t start = pos;
    std::size_t end;
    if (line[pos] == '"') {
        start = pos + 1;
        end = line.find('"', start);
    } else {
        end = line.find(' ', start);
    }
    if (end == std::string_view::npos) end = line.size();
    dest.assign(line.substr(start, end - start));
    pos = start + dest.size() + 1;
    return true;
}

void NextCsvField(std::string& line, std::string& field) {
    field.clear();
    if (line.empty()) return;
    if (line[0] == '"') {
        std::size_t i = 1;
        for (;;) {
            if (i >= line.size()) {  // no closing quote: the field takes the rest
                line.clear();
                return;
            }
            if (line[i] == '"') {
                if (i + 1 < line.size() && line[i + 1] == '"') {
                    field.push_back('"');
                    i += 2;
                    continue;
                }
                break;
            }
            field.push_back(line[i++]);
        }
        const auto comma = line.find(',', i + 1);
        line = comma == std::string::npos ? std::string() : line.substr(comma + 1);
        return;
    }
    const auto comma = line.find(',');
    if (comma == std::string::npos) {
        field = line;
        line.clear();
    } else {
        field = line.substr(0, comma);
        line.erase(0, comma + 1);
    }
}

void SplitAtChar(std::string& text, char ch, std::string& head) {
    const auto p = text.find(ch);
    if (p == std::string::npos) {
        head = text;
        text.clear();
    } else {
        head = text.substr(0, p);
        text.erase(0, p + 1);
    }
}

void SplitAtComma(std::string& text, std::string& head) {
    SplitAtChar(text, ',', head);
}

bool SplitFirstWord(std::string& text, std::string& word) {
    auto separator = [](char c) { return static_cast<unsigned char>(c) <= 32 || c == ','; };
    std::size_t i = 0;
    while (i < text.size() && separator(text[i])) ++i;
    text.erase(0, i);
    std::size_t end = 0;
    while (end < text.size() && !separator(text[end])) ++end;
    if (end >= text.size()) {
        word = text;
        return false;
    }
    word = text.substr(0, end);
    std::size_t rest = end;
    while (rest < text.size() && separator(text[rest])) ++rest;
    text.erase(0, rest);
    return true;
}

// ---- Fitting texts to a width ----------------------------------------------------------------

void ShortenTextToWidth(const std::string& text, int maxWidth, const TextWidthFn& width,
                        std::string& result) {
    const std::u32string cps = ToCodePoints(text);
    std::u32string current = cps;
    result = text;
    for (std::size_t n = 0;; ++n) {
        if (n > 0) {
            current = cps.substr(0, 3) + U".." + (n + 3 < cps.size() ? cps.substr(n + 3) : std::u32string());
            result = FromCodePoints(current);
        }
        if (width(result) <= maxWidth) return;
        if (current.size() <= 5) return;
    }
}

void ShortenTextToWidth(const std::string& text, int maxWidth, const QFontMetrics& metrics,
                        std::string& result) {
    ShortenTextToWidth(text, maxWidth, WidthOf(metrics), result);
}

void FitTextToWidthAndLength(int maxWidth, std::size_t maxLength, const std::string& text,
                             const TextWidthFn& width, std::string& result) {
    const std::u32string cps = ToCodePoints(text);
    std::size_t head = cps.size() / 2, tail = cps.size() / 2;
    std::size_t length = cps.size();
    bool shrinkTail = true;
    result = text;
    for (;;) {
        if (width(result) <= maxWidth && length <= maxLength) return;
        if (head < 2 || tail < 2) return;
        const std::u32string cut = cps.substr(0, head) + U".." + cps.substr(cps.size() - tail);
        result = FromCodePoints(cut);
        length = cut.size();
        if (shrinkTail)
            --tail;
        else
            --head;
        shrinkTail = !shrinkTail;
    }
}

void FitTextToWidthAndLength(int maxWidth, std::size_t maxLength, const std::string& text,
                             const QFontMetrics& metrics, std::string& result) {
    FitTextToWidthAndLength(maxWidth, maxLength, text, WidthOf(metrics), result);
}

void FitTextToWidth(int maxWidth, const std::string& text, const TextWidthFn& width, std::string& result) {
    FitTextToWidthAndLength(maxWidth, std::numeric_limits<std::size_t>::max(), text, width, result);
}

void FitTextToWidth(int maxWidth, const std::string& text, const QFontMetrics& metrics, std::string& result) {
    FitTextToWidth(maxWidth, text, WidthOf(metrics), result);
}

}  // namespace core
