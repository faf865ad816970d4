// rtf_reader.cpp — a small reader of the rich text the help file uses.
#include "controls/help/rtf_reader.h"

#include <QColor>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace controls {

namespace {

// Turns rich text into a QTextDocument in one pass over the bytes. ReadRtf empties the document
// and hands it to a Reader, whose Run loop sorts the input into braces, control words and plain
// characters. A GroupState holds the formatting in force, is saved at an opening brace and
// restored at the closing one. Characters gather in pending_ until their look changes or the
// paragraph ends, and then go in through one cursor, so Flush has to come before the block is
// finished. The font and colour tables must precede the text that uses them, because numbers are
// looked up as each run is written.
constexpr int kMaxDepth = 200;

struct FontEntry {
    QString family;
    bool fixed = false;
};

// What a group carries: the character formatting, the paragraph formatting being built and
// whether the group's text is skipped (a destination we do not show).
struct GroupState {
    bool bold = false, italic = false, underline = false;
    // No font chosen yet: table entries are stored only for numbers from 0 up, so CharFormat finds
    // none for -1 and sets no family.
    int font = -1;
    // Half-points, so 24 means 12-point text.
    int halfPoints = 24;
    int colour = 0;
    int uc = 1;
    // Nested groups start as copies of the outer one, so whatever lies inside a skipped group is
    // skipped as well.
    bool skip = false;
    // Paragraph formatting (twips).
    int leftIndent = 0, firstIndent = 0;
    Qt::Alignment align = Qt::AlignLeft;
    bool bullet = false;
    // Special destinations.
    enum class Dest { Text, FontTable, ColourTable, BulletText } dest = Dest::Text;
};

class Reader {
public:
    // Keeps a view of the text and a reference to the document, so both must outlive the reader.
    Reader(std::string_view in, QTextDocument& doc) : in_(in), doc_(doc), cursor_(&doc) {}

    // Meant for one call per Reader, since the position, the tables and the pending run are not
    // reset here. Input that ends with groups still open is accepted, and what was read up to
    // there is kept.
    TRtfReadResult Run() {
        TRtfReadResult r;
        if (in_.substr(0, 5) != "{\\rtf") {
            r.error = "The help file is not rich text.";
            return r;
        }
        std::vector<GroupState> stack;
        GroupState st;
        bool started = false;
        while (pos_ < in_.size()) {
            const char c = in_[pos_];
            if (c == '{') {
                ++pos_;
                if (started) {
                    // The outermost group is not pushed, so an empty stack at a closing brace
                    // means that the document itself ends; anything after that brace is ignored.
                    stack.push_back(st);
                    // With the limit at 200, 200 groups may be open inside the outermost one, and
                    // the next opening brace is refused.
                    if (stack.size() > kMaxDepth) {
                        r.error = "The help file's groups nest too deeply.";
                        doc_.clear();
                        return r;
                    }
                }
                started = true;
                // "{\*\dest …}" is a destination a reader may skip when it does not know it.
                if (in_.substr(pos_, 2) == "\\*") {
                    st.skip = true;
                    pos_ += 2;
                }
            } else if (c == '}') {
                ++pos_;
                // Written out before the outer state comes back, while the paragraph is still the
                // one the run belongs to.
                Flush(st);
                // Closes an entry that had no ";" of its own. After a ";" the index is already -1,
                // so this second call stores nothing.
                if (st.dest == GroupState::Dest::FontTable) EndFontEntry();
                if (stack.empty()) break;  // the end of the document
                // Must be read before the outer state overwrites st, because the bullet mark has
                // to land on the group around \pntext.
                const bool leavingBullet = st.dest == GroupState::Dest::BulletText;
                st = stack.back();
                stack.pop_back();
                // "{\pntext •\tab}" before a paragraph's text marks it as bulleted.
                if (leavingBullet) st.bullet = true;
            } else if (c == '\\') {
                ControlWord(st);
            } else if (c == '\r' || c == '\n') {
                // Line ends in the source only wrap the file; paragraphs come from \par, \line or
                // a backslash before the line end.
                ++pos_;
            } else {
                ++pos_;
                Text(st, QChar(static_cast<unsigned char>(c) < 0x80
                                   ? char16_t(c)
                                   : Cp1252ToUnicode(static_cast<unsigned char>(c))));
            }
        }
        Flush(st);
        // The last paragraph has no \par to format its block, so it is done here with the state
        // still in force.
        ApplyBlock(st);
        r.ok = true;
        return r;
    }

private:
    // Sends one decoded character to where the group's destination wants it: a font name, the end
    // of a colour entry, nowhere, or the pending run.
    void Text(GroupState& st, QChar ch) {
        if (st.skip) return;
        switch (st.dest) {
            case GroupState::Dest::FontTable:
                if (ch == u';')
                    EndFontEntry();
                else
                    fontName_ += ch;
                return;
            case GroupState::Dest::ColourTable:
                if (ch == u';') {
                    // Each ";" adds one entry, so positions match the \cf numbers. For
                    // ";\red255\green0\blue0;" entry 0 is an invalid colour, because nothing was
                    // set before the first ";", and entry 1 is red.
                    colours_.push_back(colourSet_ ? QColor(red_, green_, blue_) : QColor());
                    red_ = green_ = blue_ = 0;
                    colourSet_ = false;
                }
                return;
            case GroupState::Dest::BulletText:
                return;
            case GroupState::Dest::Text:
                break;
        }
        // The formats are compared only when a character arrives, so switching bold on and off
        // again with no text between does not split the run.
        if (!pending_.isEmpty() && !SameFormat(st, pendingState_)) Flush(st);
        if (pending_.isEmpty()) pendingState_ = st;
        pending_ += ch;
    }

    // Compares just the fields CharFormat uses. A new field that changes the look of characters
    // must be added here too, or runs with different looks would be merged.
    static bool SameFormat(const GroupState& a, const GroupState& b) {
        return a.bold == b.bold && a.italic == b.italic && a.underline == b.underline && a.font == b.font &&
               a.halfPoints == b.halfPoints && a.colour == b.colour;
    }

    QTextCharFormat CharFormat(const GroupState& st) const {
        QTextCharFormat f;
        f.setFontWeight(st.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(st.italic);
        f.setFontUnderline(st.underline);
        f.setFontPointSize(st.halfPoints / 2.0);
        if (auto it = fonts_.find(st.font); it != fonts_.end()) {
            if (!it->second.family.isEmpty()) f.setFontFamilies({it->second.family});
            f.setFontFixedPitch(it->second.fixed);
            if (it->second.fixed) f.setFontStyleHint(QFont::TypeWriter);
        }
        // Number 0 and numbers beyond the table give an invalid colour, which the next line turns
        // into black.
        const QColor colour =
            st.colour > 0 && st.colour < int(colours_.size()) ? colours_[st.colour] : QColor();
        f.setForeground(colour.isValid() ? colour : QColor(Qt::black));
        return f;
    }

    // Uses the format saved with the run's first character, not the state passed in, which may
    // already have changed.
    void Flush(const GroupState&) {
        if (pending_.isEmpty()) return;
        cursor_.insertText(pending_, CharFormat(pendingState_));
        pending_.clear();
    }

    // Formats the block the cursor is in. Qt starts a new block with the format of the one before,
    // so the whole format is set afresh; otherwise indents or centring would carry over.
    void ApplyBlock(const GroupState& st) {
        QTextBlockFormat bf;
        bf.setAlignment(st.align);
        // Twips to points: 20 to the point, so \li720 is 36 points.
        const double left = st.leftIndent / 20.0, first = st.firstIndent / 20.0;
        // Qt takes margins in pixels, here at 96 to the inch: 36 points become 48. A negative left
        // indent is held at 0.
        bf.setLeftMargin(std::max(0.0, left) * 96.0 / 72.0);
        bf.setTextIndent(first * 96.0 / 72.0);
        // Kept in points and not held at 0: \li360\fi-360 gives 18 - 18 = 0.
        bf.setProperty(kRtfFirstIndentProperty, left + first);
        cursor_.setBlockFormat(bf);
        if (st.bullet) {
            // Neighbouring bulleted paragraphs share one list; a paragraph without a bullet clears
            // list_, so the next bullet starts a new one.
            if (!list_) {
                QTextListFormat lf;
                lf.setStyle(QTextListFormat::ListDisc);
                list_ = cursor_.createList(lf);
            } else {
                list_->add(cursor_.block());
            }
        } else {
            list_ = nullptr;
        }
    }

    // The order matters: text first, then the format of the block it went into, then the new
    // block. A paragraph thus takes the indents and alignment in force at its end.
    void Paragraph(GroupState& st) {
        Flush(st);
        ApplyBlock(st);
        cursor_.insertBlock();
    }

    // Stores the font name collected so far and resets the three fields for the next entry. It may
    // be called with no entry open, and then only clears.
    void EndFontEntry() {
        if (fontIndex_ >= 0) {
            FontEntry& e = fonts_[fontIndex_];
            e.family = fontName_.trimmed();
            e.fixed = e.fixed || fontFixed_;
        }
        fontName_.clear();
        fontIndex_ = -1;
        fontFixed_ = false;
    }

    void ControlWord(GroupState& st) {
        ++pos_;  // the backslash
        if (pos_ >= in_.size()) return;
        const char c = in_[pos_];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++pos_;
            switch (c) {
                case '\\':
                case '{':
                case '}':
                    Text(st, QChar(char16_t(c)));
                    break;
                case '~':
                    Text(st, QChar(char16_t(0x00A0)));
                    break;
                case '_':
                    Text(st, QChar(char16_t(0x2011)));
                    break;
                case '\'': {
                    const int v = Hex2();
                    // Without two hex digits Hex2 leaves pos_ alone, so whatever follows \' is
                    // read as ordinary input.
                    if (v < 0) break;
                    if (skipChars_ > 0) {
                        --skipChars_;
                        break;
                    }
                    Text(st, QChar(Cp1252ToUnicode(static_cast<unsigned char>(v))));
                    break;
                }
                case '\r':
                case '\n':
                    Paragraph(st);
                    break;
                default:
                    break;  // "\-" optional hyphen and other symbols
            }
            return;
        }
        std::string word;
        // Letters beyond the 32nd are not taken into the word.
        while (pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_[pos_])) && word.size() < 32)
            word += in_[pos_++];
        std::optional<long> param;
        bool negative = false;
        if (pos_ < in_.size() && in_[pos_] == '-') {
            negative = true;
            ++pos_;
        }
        long value = 0;
        int digits = 0;
        while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_]))) {
            // Further digits are consumed but not added, which keeps the value at 999999999 or
            // less and so within a 32-bit long.
            if (digits < 9) value = value * 10 + (in_[pos_] - '0');
            ++digits;
            ++pos_;
        }
        if (digits > 0) param = negative ? -value : value;
        // One blank after a control word belongs to the word; a second one is text.
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
        // Another control word ends the wait for a fallback, so that a later \'hh is not swallowed
        // by mistake.
        if (word != "u" && skipChars_ > 0) skipChars_ = 0;
        // The count is cut to what is left, because a pos_ beyond the end would make a later
        // substr throw. A negative or absent count skips nothing.
        if (word == "bin") {
            // Binary data of a picture or object: skipped whole, never read as text.
            pos_ += std::min<std::size_t>(param ? std::max(0L, *param) : 0, in_.size() - pos_);
            return;
        }
        Word(st, word, param);
    }

    // Reads two hex digits at pos_ and steps over them, or returns -1 without moving when the
    // input ends or a character is no hex digit.
    int Hex2() {
        if (pos_ + 2 > in_.size()) return -1;
        int v = 0;
        for (int i = 0; i < 2; ++i) {
            const char h = in_[pos_ + i];
            int d;
            if (h >= '0' && h <= '9')
                d = h - '0';
            else if (h >= 'a' && h <= 'f')
                d = h - 'a' + 10;
            else if (h >= 'A' && h <= 'F')
                d = h - 'A' + 10;
            else
                return -1;
            v = v * 16 + d;
        }
        pos_ += 2;
        return v;
    }

    void Word(GroupState& st, const std::string& w, std::optional<long> p) {
        // A switch such as \b is on without a number or with any number but 0; \b0 turns it off.
        const bool on = !p || *p != 0;
        // An absent number counts as 0 here, so words that need another default have to look at p
        // themselves, as \fs does.
        const int n = p ? int(std::clamp<long>(*p, -1000000, 1000000)) : 0;
        static const char* const kSkipped[] = {"stylesheet",
                                               "info",
                                               "pict",
                                               "object",
                                               "header",
                                               "footer",
                                               "headerl",
                                               "headerr",
                                               "footerl",
                                               "footerr",
                                               "listtable",
                                               "listoverridetable",
                                               "rsidtbl",
                                               "generator",
                                               "xmlnstbl",
                                               "themedata",
                                               "colorschememapping",
                                               "latentstyles",
                                               "datastore",
                                               "pn",
                                               "fldinst",
                                               "filetbl",
                                               "revtbl"};
        // Marks the rest of the current group as skipped; the closing brace brings back the outer
        // group's setting.
        for (const char* s : kSkipped)
            if (w == s) {
                st.skip = true;
                return;
            }
        if (w == "fonttbl")
            st.dest = GroupState::Dest::FontTable;
        else if (w == "colortbl") {
            st.dest = GroupState::Dest::ColourTable;
        } else if (w == "pntext") {
            st.dest = GroupState::Dest::BulletText;
        } else if (w == "pnlvlblt") {
            st.bullet = true;
        } else if (w == "par") {
            // Inside a skipped group or a table a \par must not add a block, since this would
            // shift the positions of all text after it.
            if (!st.skip && st.dest == GroupState::Dest::Text) Paragraph(st);
        } else if (w == "line") {
            if (!st.skip && st.dest == GroupState::Dest::Text) Paragraph(st);
        } else if (w == "pard") {
            // Resets paragraph formatting only; character formatting is left to \plain.
            st.leftIndent = st.firstIndent = 0;
            st.align = Qt::AlignLeft;
            st.bullet = false;
        } else if (w == "plain") {
            st.bold = st.italic = st.underline = false;
            st.halfPoints = 24;
            st.colour = 0;
            st.font = defaultFont_;
        } else if (w == "b")
            st.bold = on;
        else if (w == "i")
            st.italic = on;
        else if (w == "ul")
            st.underline = on;
        else if (w == "ulnone")
            st.underline = false;
        else if (w == "fs")
            st.halfPoints = p ? std::clamp(n, 2, 3276) : 24;
        else if (w == "cf")
            st.colour = n;
        else if (w == "deff")
            defaultFont_ = n;
        else if (w == "f") {
            if (st.dest == GroupState::Dest::FontTable) {
                // Font tables may list entries without a group for each, so a new number first
                // closes the entry before it.
                EndFontEntry();
                fontIndex_ = n;
            } else {
                st.font = n;
            }
        } else if (w == "fmodern")
            fontFixed_ = true;
        else if (w == "fprq")
            fontFixed_ = fontFixed_ || n == 1;
        else if (w == "red")
            red_ = std::clamp(n, 0, 255), colourSet_ = true;
        else if (w == "green")
            green_ = std::clamp(n, 0, 255), colourSet_ = true;
        else if (w == "blue")
            blue_ = std::clamp(n, 0, 255), colourSet_ = true;
        else if (w == "li")
            st.leftIndent = n;
        else if (w == "fi")
            st.firstIndent = n;
        else if (w == "qc")
            st.align = Qt::AlignHCenter;
        else if (w == "ql")
            st.align = Qt::AlignLeft;
        else if (w == "qr")
            st.align = Qt::AlignRight;
        else if (w == "qj")
            st.align = Qt::AlignJustify;
        else if (w == "uc")
            st.uc = std::clamp(n, 0, 10);
        else if (w == "u") {
            // The number is a signed 16-bit one, so codes above 32767 are written as negatives:
            // -4051 + 65536 = 61485.
            Text(st, QChar(char16_t(n < 0 ? n + 65536 : n)));
            skipChars_ = st.uc;
            SkipPlainFallback(st);
        } else if (w == "tab")
            Text(st, QChar(u'\t'));
        else if (w == "bullet")
            Text(st, QChar(char16_t(0x2022)));
        else if (w == "emdash")
            Text(st, QChar(char16_t(0x2014)));
        else if (w == "endash")
            Text(st, QChar(char16_t(0x2013)));
        else if (w == "lquote")
            Text(st, QChar(char16_t(0x2018)));
        else if (w == "rquote")
            Text(st, QChar(char16_t(0x2019)));
        else if (w == "ldblquote")
            Text(st, QChar(char16_t(0x201C)));
        else if (w == "rdblquote")
            Text(st, QChar(char16_t(0x201D)));
    }

    // The characters that stand in for a \uN for older readers: plain ones are skipped here,
    // a \'hh one where it comes.
    void SkipPlainFallback(GroupState&) {
        while (skipChars_ > 0 && pos_ < in_.size()) {
            const char c = in_[pos_];
            // Stops at a control word or brace, leaving skipChars_ as it is, so that ControlWord
            // can drop a \'hh fallback.
            if (c == '\\' || c == '{' || c == '}') return;
            ++pos_;
            // Line ends are stepped over without counting as a fallback character.
            if (c != '\r' && c != '\n') --skipChars_;
        }
    }

    std::string_view in_;
    std::size_t pos_ = 0;
    QTextDocument& doc_;
    QTextCursor cursor_;
    QString pending_;
    // The state at the run's first character, valid only while pending_ is not empty.
    GroupState pendingState_;
    std::map<int, FontEntry> fonts_;
    QString fontName_;
    int fontIndex_ = -1;
    bool fontFixed_ = false;
    int defaultFont_ = -1;
    std::vector<QColor> colours_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colourSet_ = false;
    int skipChars_ = 0;
    QTextList* list_ = nullptr;
};

}  // namespace

char16_t Cp1252ToUnicode(unsigned char b) {
    static const char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                       0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    // Only 0x80 to 0x9F differ from Unicode: 0x93 takes entry 19, the left double quote 0x201C,
    // while 0xE9 is returned unchanged.
    if (b >= 0x80 && b < 0xA0) return kHigh[b - 0x80];
    return b;
}

TRtfReadResult ReadRtf(std::string_view rtf, QTextDocument& doc) {
    // Cleared before the Reader sets its cursor, so a refused text leaves nothing of the previous
    // content.
    doc.clear();
    Reader reader(rtf, doc);
    return reader.Run();
}

}  // namespace controls
