// inifiles.cpp — the settings-file reader and writer.
#include "platform/vcl/base/inifiles.h"

#include <optional>
#include <vector>

#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/base/damaged_file.h"
#include "platform/vcl/base/sysutils.h"

namespace {

// Reads and edits a settings file as a plain list of text lines, which is how comments and lines
// it does not understand normally come through a write. LoadLines splits the file, FindSection and
// FindKey turn names into line indices, SetKeyLine and EraseSectionLines change the list, and
// SaveLines writes it back. TIniFile keeps just the file name and takes that path on each call,
// while TMemIniFile loads in its constructor, works on lines_ and saves in UpdateFile. A file that
// exists but cannot be read must stop a write, or its content would be lost.
std::string TrimBlanks(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return std::string(s.substr(b, e - b));
}

// The file as lines; nullopt when it exists but cannot be read.
std::optional<std::vector<std::string>> LoadLines(const std::string& fileName) {
    std::vector<std::string> lines;
    bool missing = false;
    const auto bytes = ReadWholeFile(fileName, missing);
    if (!bytes) {
        // A missing file counts as an empty one, so the first write can create it; an unreadable
        // one has to stay distinct.
        if (missing) return lines;
        return std::nullopt;
    }
    std::string_view view(*bytes);
    // A UTF-8 byte order mark would otherwise stick to the first line and hide a header there,
    // since SectionName wants "[" as the first character.
    if (view.substr(0, 3) == "\xEF\xBB\xBF") view.remove_prefix(3);
    std::size_t i = 0;
    while (i < view.size()) {
        std::size_t e = i;
        while (e < view.size() && view[e] != '\r' && view[e] != '\n') ++e;
        lines.emplace_back(view.substr(i, e - i));
        // CR LF, a lone CR and a lone LF each end one line. A break at the very end adds no empty
        // line, so loading and saving does not make the file grow.
        if (e < view.size() && view[e] == '\r') {
            ++e;
            if (e < view.size() && view[e] == '\n') ++e;
        } else if (e < view.size()) {
            ++e;
        }
        i = e;
    }
    return lines;
}

// Replaces the file with `lines`, each ended by CR LF; EIniFileException when it cannot. A file
// that was damaged on disk is first kept beside the new one, and the lines the damage left
// (holding control characters) are not written again.
void SaveLines(const std::string& fileName, const std::vector<std::string>& lines) {
    bool missing = false;
    // Read again because the lines passed in no longer show whether the bytes on disk were
    // damaged.
    const auto old = ReadWholeFile(fileName, missing);
    const bool damaged = old && LooksLikeDamagedText(*old);
    // The copy has to exist before the write below replaces the damaged original; without it
    // nothing is written.
    if (damaged && KeepDamagedCopy(fileName).empty())
        throw EIniFileException("Unable to write to " + fileName);
    std::string text;
    for (const auto& l : lines)
        if (!damaged || !LooksLikeDamagedText(l)) text += l + "\r\n";
    try {
        WriteFileAtomically(fileName, text);
    } catch (const Exception&) {
        throw EIniFileException("Unable to write to " + fileName);
    }
}

// Adds `name` to `list` unless `seen` already holds it in any case.
void AddOnce(std::vector<std::string>& seen, const std::string& name, TStrings& list) {
    for (const auto& s : seen)
        if (SameText(s, name)) return;
    seen.push_back(name);
    list.Add(name);
}

// A section header's name, when the line is one.
std::optional<std::string> SectionName(const std::string& line) {
    const std::string t = TrimBlanks(line);
    if (t.empty() || t[0] != '[') return std::nullopt;
    // Text after the first "]" is ignored, and a header without one runs to the line's end: "[
    // Main ] x" and "[Main" both give "Main".
    const auto close = t.find(']');
    return TrimBlanks(std::string_view(t).substr(1, (close == std::string::npos ? t.size() : close) - 1));
}

// Key and value of a key line (not a header, not a comment, holding "=").
bool KeyLine(const std::string& line, std::string& key, std::string& value) {
    const std::string t = TrimBlanks(line);
    if (t.empty() || t[0] == ';' || t[0] == '[') return false;
    const auto eq = t.find('=');
    if (eq == std::string::npos) return false;
    key = TrimBlanks(std::string_view(t).substr(0, eq));
    value = TrimBlanks(std::string_view(t).substr(eq + 1));
    // One pair is removed and no more, which lets ValueText protect a value that has quotes of its
    // own. The size test keeps a lone quote from matching itself.
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        value = value.substr(1, value.size() - 2);
    return !key.empty();
}

// Line indices into the list they were found in; an insert or erase there makes them stale.
struct Span {
    int header = -1;  // line of the header
    int end = 0;      // one past the section's last line
};

// The first section of that name.
std::optional<Span> FindSection(const std::vector<std::string>& lines, std::string_view section) {
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const auto name = SectionName(lines[static_cast<std::size_t>(i)]);
        if (!name || !SameText(*name, section)) continue;
        // The header counts as the first line, so a section without further lines has end = header
        // + 1. For "[A]", "x=1", "", "[B]" the span of A runs from 0 to 3.
        Span span{i, i + 1};
        while (span.end < static_cast<int>(lines.size()) &&
               !SectionName(lines[static_cast<std::size_t>(span.end)]))
            ++span.end;
        return span;
    }
    return std::nullopt;
}

// Returns the index of the first matching key line, or -1. `value` may be null when just the place
// matters, and it is left alone when nothing matches.
int FindKey(const std::vector<std::string>& lines, const Span& span, std::string_view key,
            std::string* value) {
    std::string k, v;
    for (int i = span.header + 1; i < span.end; ++i) {
        if (KeyLine(lines[static_cast<std::size_t>(i)], k, v) && SameText(k, key)) {
            if (value) *value = v;
            return i;
        }
    }
    return -1;
}

// Makes up in advance for what KeyLine strips. A value that already has a matching pair of quotes
// gets a second pair, so 'x' is written as "'x'" and reads back with its own quotes. Inner quotes
// need no escape, as the reader looks just at the two ends.
std::string ValueText(std::string_view value) {
    std::string v(value);
    // Breaks are replaced first, so one at the end turns into a blank that the edge test below
    // then sees.
    for (char& c : v)
        if (c == '\r' || c == '\n') c = ' ';
    const bool edgeBlank =
        !v.empty() && (v.front() == ' ' || v.front() == '\t' || v.back() == ' ' || v.back() == '\t');
    const bool quoted = v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0];
    if (edgeBlank || quoted) v = "\"" + v + "\"";
    return v;
}

// Puts key=value into the section of `lines` (the section is added at the end when missing);
// false for names the reader could not find again, which are refused rather than written.
bool SetKeyLine(std::vector<std::string>& lines, std::string_view section, std::string_view key,
                std::string_view value) {
    const std::string sectionName = TrimBlanks(section);
    const std::string keyName = TrimBlanks(key);
    // Each refused form would read back as something else: "]" ends a header early, "=" ends a key
    // early, a leading "[" or ";" makes a header or a comment, and a line break splits the line.
    // An empty section name is allowed and gives "[]".
    if (sectionName.find_first_of("]\r\n") != std::string::npos || keyName.empty() ||
        keyName.find_first_of("=\r\n") != std::string::npos || keyName[0] == '[' || keyName[0] == ';')
        return false;
    const std::string line = keyName + "=" + ValueText(value);
    const auto span = FindSection(lines, sectionName);
    if (!span) {
        lines.push_back("[" + sectionName + "]");
        lines.push_back(line);
    } else if (const int at = FindKey(lines, *span, keyName, nullptr); at >= 0) {
        // The whole line is replaced, so the key takes the caller's spelling and the old spacing
        // goes.
        lines[static_cast<std::size_t>(at)] = line;
    } else {
        // After the section's last non-blank line, so a blank line before the next section stays.
        int insertAt = span->end;
        while (insertAt > span->header + 1 &&
               TrimBlanks(lines[static_cast<std::size_t>(insertAt - 1)]).empty())
            --insertAt;
        // With "[A]", "x=1", "", "[B]" the index moves back from 3 to 2, so the new key lands
        // right under "x=1".
        lines.insert(lines.begin() + insertAt, line);
    }
    return true;
}

// Removes every section of that name; true when one was there.
bool EraseSectionLines(std::vector<std::string>& lines, std::string_view section) {
    bool changed = false;
    // Each erase shifts the lines after it, so the search starts again from the top.
    while (const auto span = FindSection(lines, section)) {
        lines.erase(lines.begin() + span->header, lines.begin() + span->end);
        changed = true;
    }
    return changed;
}

// Reads month/day/year from `pos` on and leaves `pos` after the last digit taken, so the caller
// can tell whether text is left over. "03/15/2024" fills parts with 3, 15 and 2024. A two-digit
// year is taken as it stands.
std::optional<TDateTime> ParseDate(std::string_view text, std::size_t& pos) {
    int parts[3] = {0, 0, 0};
    for (int p = 0; p < 3; ++p) {
        if (p > 0) {
            if (pos >= text.size() || text[pos] != '/') return std::nullopt;
            ++pos;
        }
        const std::size_t start = pos;
        // Five digits at most keep the number far from int overflow; a sixth stays unread and
        // fails the next "/" test or the caller's own test at `pos`.
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 5)
            parts[p] = parts[p] * 10 + (text[pos++] - '0');
        if (pos == start) return std::nullopt;
    }
    TDateTime v = 0;
    if (!TryEncodeDate(parts[2], parts[0], parts[1], v)) return std::nullopt;
    return v;
}

// Hour and minute are required, seconds are optional: "9:05" leaves count at 2 and the seconds at
// 0, while "9" alone is refused. A colon has to be followed by a digit.
std::optional<TDateTime> ParseTime(std::string_view text, std::size_t& pos) {
    int parts[3] = {0, 0, 0};
    int count = 0;
    for (; count < 3; ++count) {
        if (count > 0) {
            if (pos >= text.size() || text[pos] != ':') break;
            ++pos;
        }
        const std::size_t start = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 3)
            parts[count] = parts[count] * 10 + (text[pos++] - '0');
        if (pos == start) return std::nullopt;
    }
    if (count < 2) return std::nullopt;
    TDateTime v = 0;
    if (!TryEncodeTime(parts[0], parts[1], parts[2], 0, v)) return std::nullopt;
    return v;
}

}  // namespace

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {}

std::string TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
    const auto lines = LoadLines(fileName_);
    if (!lines) return std::string(def);
    const auto span = FindSection(*lines, section);
    std::string value;
    if (!span || FindKey(*lines, *span, key, &value) < 0) return std::string(def);
    return value;
}

std::int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key, std::int32_t def) const {
    return StrToIntDef(ReadString(section, key, ""), def);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    // The text has to be a number: "true" is not one and so answers `def`.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(std::string_view section, std::string_view key, double def) const {
    return StrToFloatDef(ReadString(section, key, ""), def);
}

TDateTime TIniFile::ReadDate(std::string_view section, std::string_view key, TDateTime def) const {
    const std::string t = Trim(ReadString(section, key, ""));
    std::size_t pos = 0;
    const auto d = ParseDate(t, pos);
    // `pos` has to reach the end, so "03/15/2024 x" answers `def` rather than the date in front.
    return d && pos == t.size() ? *d : def;
}

TDateTime TIniFile::ReadTime(std::string_view section, std::string_view key, TDateTime def) const {
    const std::string t = Trim(ReadString(section, key, ""));
    std::size_t pos = 0;
    const auto v = ParseTime(t, pos);
    return v && pos == t.size() ? *v : def;
}

TDateTime TIniFile::ReadDateTime(std::string_view section, std::string_view key, TDateTime def) const {
    const std::string t = Trim(ReadString(section, key, ""));
    std::size_t pos = 0;
    const auto d = ParseDate(t, pos);
    if (!d) return def;
    // A date without a time is accepted and means midnight.
    if (pos == t.size()) return *d;
    // Exactly one blank separates the parts; a second one would meet ParseTime, which wants a
    // digit, and the call answers `def`.
    if (t[pos] != ' ') return def;
    ++pos;
    const auto tm = ParseTime(t, pos);
    return tm && pos == t.size() ? *d + *tm : def;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    auto lines = LoadLines(fileName_);
    if (!lines || !SetKeyLine(*lines, section, key, value))
        throw EIniFileException("Unable to write to " + fileName_);
    SaveLines(fileName_, *lines);
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
    WriteString(section, key, IntToStr(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
    WriteString(section, key, FloatToStr(value));
}

void TIniFile::WriteDate(std::string_view section, std::string_view key, TDateTime value) {
    WriteString(section, key, DateToStr(value));
}

void TIniFile::WriteTime(std::string_view section, std::string_view key, TDateTime value) {
    WriteString(section, key, TimeToStr(value));
}

void TIniFile::WriteDateTime(std::string_view section, std::string_view key, TDateTime value) {
    // The format has to stay in step with ParseDate and ParseTime, which expect the month first.
    // Milliseconds have no place in it and are lost.
    WriteString(section, key, FormatDateTime("mm/dd/yyyy hh:nn:ss", value));
}

void TIniFile::ReadSection(std::string_view section, TStrings& keys) const {
    keys.BeginUpdate();
    keys.Clear();
    const auto lines = LoadLines(fileName_);
    if (lines) {
        if (const auto span = FindSection(*lines, section)) {
            std::string k, v;
            std::vector<std::string> seen;
            for (int i = span->header + 1; i < span->end; ++i)
                if (KeyLine((*lines)[static_cast<std::size_t>(i)], k, v)) AddOnce(seen, k, keys);
        }
    }
    keys.EndUpdate();
}

void TIniFile::ReadSections(TStrings& sections) const {
    sections.BeginUpdate();
    sections.Clear();
    const auto lines = LoadLines(fileName_);
    if (lines) {
        std::vector<std::string> seen;
        for (const auto& l : *lines)
            if (const auto name = SectionName(l)) AddOnce(seen, *name, sections);
    }
    sections.EndUpdate();
}

void TIniFile::ReadSectionValues(std::string_view section, TStrings& values) const {
    values.BeginUpdate();
    values.Clear();
    const auto lines = LoadLines(fileName_);
    if (lines) {
        if (const auto span = FindSection(*lines, section)) {
            std::string k, v;
            // Unlike in ReadSection, a key that occurs twice is listed twice. The values come
            // without their enclosing quotes.
            for (int i = span->header + 1; i < span->end; ++i)
                if (KeyLine((*lines)[static_cast<std::size_t>(i)], k, v)) values.Add(k + "=" + v);
        }
    }
    values.EndUpdate();
}

bool TIniFile::SectionExists(std::string_view section) const {
    const auto lines = LoadLines(fileName_);
    return lines && FindSection(*lines, section).has_value();
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
    const auto lines = LoadLines(fileName_);
    if (!lines) return false;
    const auto span = FindSection(*lines, section);
    return span && FindKey(*lines, *span, key, nullptr) >= 0;
}

void TIniFile::EraseSection(std::string_view section) {
    auto lines = LoadLines(fileName_);
    if (!lines) throw EIniFileException("Unable to write to " + fileName_);
    // An absent section leaves the file alone instead of rewriting it unchanged.
    if (EraseSectionLines(*lines, section)) SaveLines(fileName_, *lines);
}

// Works on the same line ReadString would answer from. An absent section or key is no error, and
// the file is then not written.
void TIniFile::DeleteKey(std::string_view section, std::string_view key) {
    auto lines = LoadLines(fileName_);
    if (!lines) throw EIniFileException("Unable to write to " + fileName_);
    const auto span = FindSection(*lines, section);
    if (!span) return;
    const int at = FindKey(*lines, *span, key, nullptr);
    if (at < 0) return;
    lines->erase(lines->begin() + at);
    SaveLines(fileName_, *lines);
}

// ---- TMemIniFile ----

TMemIniFile::TMemIniFile(std::string fileName) : fileName_(std::move(fileName)) {
    if (auto lines = LoadLines(fileName_)) {
        lines_ = std::move(*lines);
    } else {
        // lines_ stays empty, so reads answer their defaults, and the flag makes UpdateFile refuse
        // to write.
        readFailed_ = true;
    }
}

std::string TMemIniFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view def) const {
    const auto span = FindSection(lines_, section);
    std::string value;
    if (!span || FindKey(lines_, *span, key, &value) < 0) return std::string(def);
    return value;
}

std::int32_t TMemIniFile::ReadInteger(std::string_view section, std::string_view key,
                                      std::int32_t def) const {
    return StrToIntDef(ReadString(section, key, ""), def);
}

bool TMemIniFile::ValueExists(std::string_view section, std::string_view key) const {
    const auto span = FindSection(lines_, section);
    return span && FindKey(lines_, *span, key, nullptr) >= 0;
}

void TMemIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    if (!SetKeyLine(lines_, section, key, value)) throw EIniFileException("Unable to write to " + fileName_);
    modified_ = true;
}

void TMemIniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
    WriteString(section, key, IntToStr(value));
}

void TMemIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void TMemIniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
    WriteString(section, key, FloatToStr(value));
}

void TMemIniFile::EraseSection(std::string_view section) {
    if (EraseSectionLines(lines_, section)) modified_ = true;
}

// Writes whether or not modified_ is set; a caller who wants to skip an idle write asks Modified()
// first.
void TMemIniFile::UpdateFile() {
    if (readFailed_) throw EIniFileException("Unable to write to " + fileName_);
    SaveLines(fileName_, lines_);
    // Cleared last: when SaveLines raises, the copy still counts as modified and the caller can
    // try again.
    modified_ = false;
}
