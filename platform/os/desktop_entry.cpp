// desktop_entry.cpp — Exec quoting and desktop entry files.
#include "platform/os/desktop_entry.h"

#include <QStandardPaths>
#include <QString>

#include <cstring>

#include "platform/os/path_tools.h"

namespace os {

namespace {

// Decides whether an argument must stand in double quotes. An empty one must, since without quotes
// it would leave no trace between the blanks and vanish when the line is split.
bool NeedsQuotes(const std::string& arg) {
    if (arg.empty()) return true;
    // strchr also finds the terminating zero of its set, so a NUL byte inside the argument has to
    // be excluded explicitly or it would force quotes.
    for (char c : arg)
        if (std::strchr(" \t\n\"'\\><~|&;$*?#()`", c) && c != '\0') return true;
    return false;
}

// Writes one argument so that SplitExecLine gives it back unchanged. A percent sign is doubled
// with or without quotes, because a single one starts a field code; the backslash is put only
// before the four characters that stay special inside quotes. Example: a b$ becomes "a b\$", and
// 50% becomes 50%% without quotes.
std::string QuoteArgument(const std::string& arg) {
    std::string out;
    const bool quote = NeedsQuotes(arg);
    if (quote) out += '"';
    for (char c : arg) {
        if (c == '%') {
            out += "%%";
            continue;
        }
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
        out += c;
    }
    if (quote) out += '"';
    return out;
}

}  // namespace

// Makes a value fit on one line of the entry. This layer is separate from the Exec quoting and
// goes on top of it, so a backslash written by QuoteArgument is doubled here.
std::string EscapeDesktopValue(const std::string& value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case ' ':
                // Only a leading space would be lost to the reader's trimming.
                out += i == 0 ? "\\s" : " ";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Reverses EscapeDesktopValue in one pass from the left, so the output of one escape is never read
// as the start of another: \\n gives a backslash and an n, not a line break.
std::string UnescapeDesktopValue(const std::string& value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has no partner and is kept as it is.
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char n = value[++i];
            switch (n) {
                case 's':
                    out += ' ';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case '\\':
                    out += '\\';
                    break;
                default:
                    // An unknown escape keeps both characters, so nothing of the value is lost.
                    out += '\\';
                    out += n;
            }
            continue;
        }
        out += value[i];
    }
    return out;
}

std::string BuildExecLine(const std::string& program, const std::vector<std::string>& arguments) {
    std::string out = QuoteArgument(program);
    for (const auto& a : arguments) out += " " + QuoteArgument(a);
    return out;
}

// Splits an unescaped Exec value into program and arguments, the reverse of BuildExecLine. Quotes
// may open in the middle of a word: a"b c"d is the one word ab cd. A result always holds at least
// one word, which ParseDesktopEntry relies on; an unclosed quote or a line without words gives
// nullopt.
std::optional<std::vector<std::string>> SplitExecLine(const std::string& exec) {
    std::vector<std::string> out;
    std::string token;
    bool inToken = false, inQuotes = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (inQuotes) {
            if (c == '"') {
                inQuotes = false;
            } else if (c == '\\' && i + 1 < exec.size() && std::strchr("\"`$\\", exec[i + 1])) {
                token += exec[++i];
            } else if (c == '%' && i + 1 < exec.size()) {
                if (exec[++i] == '%') token += '%';  // any other field code is dropped
            } else {
                token += c;
            }
            continue;
        }
        if (c == ' ' || c == '\t') {
            if (inToken) out.push_back(token);
            token.clear();
            inToken = false;
        } else if (c == '"') {
            inQuotes = true;
            // Set at the quote itself, so that "" yields an empty argument.
            inToken = true;
        } else if (c == '%' && i + 1 < exec.size()) {
            // A field code does not start a word: a %U standing alone adds no empty argument.
            if (exec[++i] == '%') {
                token += '%';
                inToken = true;
            }
        } else {
            token += c;
            inToken = true;
        }
    }
    if (inQuotes) return std::nullopt;
    if (inToken) out.push_back(token);
    if (out.empty()) return std::nullopt;
    return out;
}

// Exec passes through two layers, quoting first and value escaping second; ParseDesktopEntry
// undoes them in the opposite order. The argument a b$ is thus stored as "a b\\$".
std::string FormatDesktopEntry(const DesktopEntry& entry) {
    std::string text = "[Desktop Entry]\nType=Application\n";
    text += "Name=" + EscapeDesktopValue(entry.name) + "\n";
    if (!entry.comment.empty()) text += "Comment=" + EscapeDesktopValue(entry.comment) + "\n";
    text += "Exec=" + EscapeDesktopValue(BuildExecLine(entry.program, entry.arguments)) + "\n";
    return text;
}

// Reads only the keys of the [Desktop Entry] group, since other groups may carry an Exec or Name
// of their own. The first Exec, Name and Comment count, but the last Type decides. A missing Name
// or Type is accepted, a missing or unsplittable Exec is not.
std::optional<DesktopEntry> ParseDesktopEntry(const std::string& text) {
    DesktopEntry entry;
    bool inGroup = false, haveExec = false, haveName = false, haveComment = false, typeOk = true;
    std::string exec;
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto nl = text.find('\n', pos);
        // A last line without a line break ends at the end of the text; pos then passes the size
        // and stops the loop.
        if (nl == std::string::npos) nl = text.size();
        std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inGroup) continue;
        // Only the first equals sign separates, so an argument such as --mode=full stays whole in
        // the value.
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, eq);
        while (!key.empty() && key.back() == ' ') key.pop_back();
        std::string value = line.substr(eq + 1);
        // Trimming happens before unescaping, so a leading space written as \s survives.
        const auto first = value.find_first_not_of(' ');
        value = first == std::string::npos ? std::string() : value.substr(first);
        if (key == "Exec" && !haveExec) {
            exec = UnescapeDesktopValue(value);
            haveExec = true;
        } else if (key == "Name" && !haveName) {
            entry.name = UnescapeDesktopValue(value);
            haveName = true;
        } else if (key == "Comment" && !haveComment) {
            entry.comment = UnescapeDesktopValue(value);
            haveComment = true;
        } else if (key == "Type") {
            typeOk = value == "Application";
        }
    }
    if (!haveExec || !typeOk) return std::nullopt;
    auto words = SplitExecLine(exec);
    if (!words) return std::nullopt;
    entry.program = (*words)[0];
    entry.arguments.assign(words->begin() + 1, words->end());
    return entry;
}

// Gives the program an entry file starts, or an empty string when the file cannot be read or
// parsed. A name with a slash is returned without checking that it exists; a bare name is searched
// for among the executables of the PATH.
std::string ProgramOfEntryFile(const std::string& entryFile) {
    std::string text;
    if (!ReadWholeFile(entryFile, text, 1u << 20)) return {};
    const auto entry = ParseDesktopEntry(text);
    // The program can be empty even after a successful parse, as with Exec="".
    if (!entry || entry->program.empty()) return {};
    if (entry->program.find('/') != std::string::npos) return entry->program;
    const QString found = QStandardPaths::findExecutable(QString::fromStdString(entry->program));
    return found.isEmpty() ? std::string{} : found.toStdString();
}

// Compares the spelling first, then the resolved paths, so a symbolic link and its target match.
// An empty name equals nothing, not even another empty one.
bool SameProgram(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    if (a == b) return true;
    const std::string ra = RealPathOf(a), rb = RealPathOf(b);
    // Two paths that both fail to resolve would compare equal as empty strings, hence the check.
    return !ra.empty() && ra == rb;
}

}  // namespace os
