// overlay_macros.cpp — the macros of overlay texts: the photo's comment and its notes fields.
#include <cctype>
#include <exception>
#include <optional>

#include "editing/overlays/overlay_render.h"

namespace editing {

namespace {

// Replaces the macros in an overlay's text with the photo's comment or its notes fields.
// ExpandMacros walks the text once, MatchesAt recognises a name at the current position, and
// Replacements fetches the value from the caller's sources when it is first needed and keeps it
// for that call. Inserted text goes straight to the output and isn't searched for macros again.
enum class Macro { TextComments, Category, Keywords, Notes };
struct MacroName {
    const char* text;
    Macro macro;
};
const MacroName kMacros[] = {{"<TextComments>", Macro::TextComments},
                             {"<DBCategory>", Macro::Category},
                             {"<DBKeywords>", Macro::Keywords},
                             {"<DBNotes>", Macro::Notes}};

// Ignores case, and a text that ends inside the name is no match.
bool MatchesAt(const std::string& text, std::size_t pos, const char* name) {
    for (std::size_t i = 0; name[i] != 0; ++i) {
        if (pos + i >= text.size()) return false;
        if (std::tolower(static_cast<unsigned char>(text[pos + i])) !=
            std::tolower(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}

// Each source is asked at most once a call.
class Replacements {
public:
    // Keeps a reference, so the sources must outlive this object.
    explicit Replacements(const TMacroSources& sources) : sources_(sources) {}
    std::string Of(Macro m) {
        if (m == Macro::TextComments) {
            // An unset optional means not asked yet, which differs from a comment that was asked
            // for and is empty.
            if (!comment_) {
                std::string joined;
                if (sources_.TextComment) {
                    const std::vector<std::string> lines = sources_.TextComment();
                    for (std::size_t i = 0; i < lines.size(); ++i) joined += (i ? "\r\n" : "") + lines[i];
                }
                comment_ = joined;
            }
            return *comment_;
        }
        if (!notes_) {
            TNotesFields fields;
            // A source that is missing or returns false gives default fields, dropping whatever it
            // had partly filled in.
            if (!sources_.NotesRecord || !sources_.NotesRecord(fields)) fields = {};
            notes_ = fields;
        }
        return m == Macro::Category   ? notes_->Category
               : m == Macro::Keywords ? notes_->Keywords
                                      : notes_->Notes;
    }

private:
    const TMacroSources& sources_;
    std::optional<std::string> comment_;
    std::optional<TNotesFields> notes_;
};

}  // namespace

std::string ExpandMacros(const std::string& text, const TMacroSources& sources) {
    Replacements replacements(sources);
    std::string out;
    std::size_t pos = 0;
    try {
        while (pos < text.size()) {
            const MacroName* found = nullptr;
            if (text[pos] == '<')
                for (const MacroName& m : kMacros)
                    if (MatchesAt(text, pos, m.text)) {
                        found = &m;
                        break;
                    }
            // A "<" that starts no known macro is copied like other characters, so the scan moves
            // on by one.
            if (!found) {
                out += text[pos++];
                continue;
            }
            // The position moves only after the value has arrived. If the source throws, pos still
            // points at the macro, and the handler below returns it unexpanded with the rest.
            out += replacements.Of(found->macro);
            pos += std::char_traits<char>::length(found->text);
        }
    } catch (const std::exception&) {
        // A source that failed: the text reached so far, with the rest as written.
        return out + text.substr(pos);
    }
    return out;
}

}  // namespace editing
