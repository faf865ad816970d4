// help_file.cpp — reading the help file's index and tips, and preparing a tip for showing.
#include "controls/help/help_file.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <algorithm>

#include "controls/help/help_actions.h"
#include "controls/help/rtf_reader.h"
#include "platform/vcl/base/atomic_file.h"

namespace controls {

namespace {

// Reads the help text into one document, cuts it into tips by position, and builds a separate
// document for each tip shown. Loading comes first: Parse fills the index tree and the tip ranges,
// which the lookups, ShowTipTopic and FindInHelp then rely on. Tip numbers and index positions
// count from 1, with 0 for none. ShowTipTopic works on a copy, so the loaded document keeps its
// raw markup and can be shown again and again. The history keeps only keys and carets, so going
// back means building the tip anew.
constexpr int kMaxCategoryParagraphs = 250;
const QString kTipMarker = QStringLiteral("Tip # ");

// Start is the offset in the whole plain text. Qt writes each paragraph break as one character, so
// it also serves as a cursor position in doc_.
struct Paragraph {
    QString Text;
    int Start = 0;
};

std::vector<Paragraph> Paragraphs(const QString& text) {
    std::vector<Paragraph> out;
    int start = 0;
    for (;;) {
        const int end = text.indexOf(u'\n', start);
        // "a\nbc" gives "a" at 0 and "bc" at 2. A length of -1 takes the rest, so the last
        // paragraph needs no line break and an empty text yields one empty paragraph.
        out.push_back({text.mid(start, end < 0 ? -1 : end - start), start});
        if (end < 0) break;
        start = end + 1;
    }
    return out;
}

bool IsTipMarker(const QString& paragraph) {
    return paragraph.startsWith(kTipMarker, Qt::CaseInsensitive);
}

// The entry name of a title "(Category) Entry": the text after the first ")" that follows the
// first "(", trimmed.
QString EntryNameOf(const QString& title) {
    const int open = title.indexOf(u'(');
    const int close = open < 0 ? -1 : title.indexOf(u')', open);
    // Without a matching pair of brackets the whole title is the entry name: "(View) Zoom" and
    // "Zoom" both give "Zoom".
    return close < 0 ? title.trimmed() : title.mid(close + 1).trimmed();
}

// Removes the characters from `from` up to but not including `to`; positions after them move down
// by to - from.
void Remove(QTextDocument& doc, int from, int to) {
    QTextCursor c(&doc);
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    c.removeSelectedText();
}

// A parent comes before its children, which gives the order of the index from top to bottom. The
// pointers refer into `nodes` and are good only while that tree is unchanged.
void Flatten(const std::vector<THelpIndexNode>& nodes, std::vector<const THelpIndexNode*>& out) {
    for (const THelpIndexNode& n : nodes) {
        out.push_back(&n);
        Flatten(n.Children, out);
    }
}

}  // namespace

TTipLinkKind TipLinkKind(const TTipLink& link) {
    const std::string target = link.Target.toStdString();
    // Action names are tested first, then web addresses. Anything else counts as a tip key, even
    // if no such tip exists.
    if (IsWMAction(target)) return TTipLinkKind::Window;
    if (IsWebLinkTarget(target)) return TTipLinkKind::Web;
    return TTipLinkKind::Tip;
}

QString TipLinkCaption(const TTipLink& link) {
    switch (TipLinkKind(link)) {
        case TTipLinkKind::Window:
            return "Open program window for (" + link.Display + ")";
        case TTipLinkKind::Web:
            return "Jump to web page (" + link.Target + ")";
        default:
            return "Jump to tip for (" + link.Display + ")";
    }
}

const TTipLink* TipLinkAt(const std::vector<TTipLink>& links, int c) {
    for (const TTipLink& l : links)
        if (l.Start < c && c < l.End) return &l;
    return nullptr;
}

QString ReplaceHelpPlaceholders(const QString& text) {
    QString out = text;
    for (const auto& [name, value] : {std::pair{QStringLiteral("@NAME@"), QString(kHelpProductName)},
                                      std::pair{QStringLiteral("@NAMEEXE@"), QString(kHelpProgramFile)}}) {
        int at = 0;
        while ((at = out.indexOf(name, at, Qt::CaseInsensitive)) >= 0) {
            const QString written = out.mid(at, name.size());
            // The placeholder in full capitals gets the value in capitals; any other casing, such
            // as "@Name@", gets the value as it is defined.
            const QString v = written == name ? value.toUpper() : value;
            out.replace(at, name.size(), v);
            // Moves past the inserted value so that it is not searched again.
            at += v.size();
        }
    }
    return out;
}

void THelpFile::Load(const std::string& path) {
    bool missing = false;
    const std::optional<std::string> bytes = ReadWholeFile(path, missing);
    // A file that can't be read is passed on as empty text, which LoadFromText turns into the
    // missing-file message.
    LoadFromText(bytes ? *bytes : std::string(), path);
}

void THelpFile::LoadFromText(const std::string& rtf, const std::string& path) {
    // Old results are cleared before reading, so after a failed load no tip or index entry of the
    // previous file can be found.
    path_ = path;
    tips_.clear();
    index_.clear();
    missing_.clear();
    loaded_ = !rtf.empty() && ReadRtf(rtf, doc_).ok;
    if (!loaded_) {
        doc_.setPlainText(QString::fromStdString("Missing help file (" + path + ")"));
        return;
    }
    Parse();
}

void THelpFile::Parse() {
    const QString text = doc_.toPlainText();
    const std::vector<Paragraph> paras = Paragraphs(text);
    // The category block.
    for (std::size_t i = 0; i < paras.size(); ++i) {
        if (paras[i].Text.trimmed().compare("TipCategoriesStart", Qt::CaseInsensitive) != 0) continue;
        // The limit of 250 paragraphs keeps a block without its end marker from taking in the
        // whole help text.
        for (std::size_t j = i + 1; j < paras.size() && j <= i + kMaxCategoryParagraphs; ++j) {
            const QString p = paras[j].Text.trimmed();
            if (j > i + 1 && p.compare("TipCategoriesEnd", Qt::CaseInsensitive) == 0) break;
            if (p.isEmpty()) continue;
            // "+ Zoom" becomes a child "Zoom" of the latest category. With no category yet, the
            // line becomes a top-level entry and keeps its plus sign.
            if (p.startsWith(u'+') && !index_.empty())
                index_.back().Children.push_back({ReplaceHelpPlaceholders(p.mid(1).trimmed()), 0, {}});
            else
                index_.push_back({p, 0, {}});
        }
        // The first category block is the only one used.
        break;
    }
    // The tips.
    for (std::size_t i = 0; i < paras.size(); ++i) {
        if (!IsTipMarker(paras[i].Text)) continue;
        if (i + 1 >= paras.size()) break;  // a marker without its title paragraph ends the walk
        THelpTipEntry e;
        e.Key = paras[i].Text.mid(kTipMarker.size()).trimmed().toUpper();
        // The title gets the same placeholder replacement as the "+" entries of the index, since
        // the two are compared by text below.
        e.EntryName = ReplaceHelpPlaceholders(EntryNameOf(paras[i + 1].Text));
        e.Start = paras[i].Start;
        tips_.push_back(e);
    }
    // A tip runs up to the next marker, the last one to the end of the text. With starts at 100
    // and 450, the first tip covers 100 to 450, and text before 100 belongs to none.
    for (std::size_t t = 0; t < tips_.size(); ++t)
        tips_[t].End = t + 1 < tips_.size() ? tips_[t + 1].Start : int(text.size());
    // Index leaves name their tips by entry name.
    std::function<void(std::vector<THelpIndexNode>&)> match = [&](std::vector<THelpIndexNode>& nodes) {
        for (THelpIndexNode& n : nodes) {
            if (!n.Children.empty()) {
                match(n.Children);
                continue;
            }
            // The search stops at the first match, so of several tips with the same entry name the
            // earliest is linked. Entries with children are not matched and keep 0.
            for (std::size_t t = 0; t < tips_.size() && n.TipNumber == 0; ++t)
                if (tips_[t].EntryName.compare(n.Text, Qt::CaseInsensitive) == 0) n.TipNumber = int(t) + 1;
            if (n.TipNumber == 0) missing_.push_back(n.Text);
        }
    };
    match(index_);
}

int THelpFile::FindTip(const QString& key) const {
    const QString k = key.trimmed();
    for (std::size_t t = 0; t < tips_.size(); ++t)
        if (tips_[t].Key.compare(k, Qt::CaseInsensitive) == 0) return int(t) + 1;
    return 0;
}

QString THelpFile::TipKey(int n) const {
    return n >= 1 && n <= int(tips_.size()) ? tips_[n - 1].Key : QString();
}

// The pointers refer into index_ and become invalid with the next load.
std::vector<const THelpIndexNode*> THelpFile::IndexNodes() const {
    std::vector<const THelpIndexNode*> out;
    Flatten(index_, out);
    return out;
}

// Follows index order, not file order. A tip listed under two entries appears twice, and tips
// outside the index are left out.
std::vector<int> THelpFile::IndexedTips() const {
    std::vector<int> out;
    for (const THelpIndexNode* n : IndexNodes())
        if (n->TipNumber > 0) out.push_back(n->TipNumber);
    return out;
}

// With indexed tips 5, 2, 9, tip 2 has position 2. For a tip listed twice the first place counts.
int THelpFile::IndexPositionOf(int tipNumber) const {
    const std::vector<int> tips = IndexedTips();
    const auto it = std::find(tips.begin(), tips.end(), tipNumber);
    return it == tips.end() ? 0 : int(it - tips.begin()) + 1;
}

// The order of the steps matters. Placeholders go before links because both are written with "@",
// and anchors go last so that their positions are final once the link markup is gone.
TShownTip THelpFile::ShowTipTopic(const QString& key) const {
    TShownTip shown;
    shown.Document = std::make_unique<QTextDocument>();
    shown.Document->setDefaultFont(doc_.defaultFont());
    // "ZOOM|keys" asks for tip ZOOM with the caret at its anchor "keys".
    const int bar = key.indexOf(u'|');
    const QString topic = bar < 0 ? key : key.left(bar);
    const QString anchor = bar < 0 ? QString() : key.mid(bar + 1);
    const int n = FindTip(topic);
    // The caller still gets an empty document with the right font, so Document is not null even
    // when Found is false.
    if (n == 0 || !loaded_) return shown;
    shown.Found = true;
    shown.TipNumber = n;
    shown.IndexPosition = IndexPositionOf(n);
    QTextDocument& doc = *shown.Document;
    {
        // QTextCursor takes a non-const document; the cast is used only to select and copy, and
        // doc_ is not changed.
        QTextCursor from(const_cast<QTextDocument*>(&doc_));
        from.setPosition(tips_[n - 1].Start);
        from.setPosition(tips_[n - 1].End, QTextCursor::KeepAnchor);
        QTextCursor(&doc).insertFragment(from.selection());
    }
    // The marker paragraph shows the tip's place in the index.
    {
        QTextCursor c(&doc);
        // Selects the first paragraph without its break, so the title below stays a paragraph of
        // its own. A tip outside the index shows the marker with no number.
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        c.insertText(kTipMarker + (shown.IndexPosition ? QString::number(shown.IndexPosition) : QString()));
    }
    // Placeholders, keeping the formatting of the text they stand in.
    for (const QString& name : {QStringLiteral("@NAME@"), QStringLiteral("@NAMEEXE@")}) {
        QTextCursor c = doc.find(name, 0);
        while (!c.isNull()) {
            c.insertText(ReplaceHelpPlaceholders(c.selectedText()));
            // Continues after the inserted text. The search ignores case, as QTextDocument does
            // without flags.
            c = doc.find(name, c.position());
        }
    }
    // Links "@display@target@".
    for (;;) {
        // The text is read again in each round because the edits move everything behind them.
        // Links are taken from left to right, so those already recorded stay in place.
        const QString text = doc.toPlainText();
        const int a = text.indexOf(u'@');
        const int b = a < 0 ? -1 : text.indexOf(u'@', a + 1);
        const int c = b < 0 ? -1 : text.indexOf(u'@', b + 1);
        if (c < 0) break;
        TTipLink link;
        link.Display = text.mid(a + 1, b - a - 1);
        link.Target = text.mid(b + 1, c - b - 1).trimmed();
        // In "See @Zoom@WM_ZOOM@ now" the signs are at 4, 9 and 17. Removing 9 to 18 first leaves
        // the earlier offsets valid; the display text is then formatted, and the sign at 4 goes
        // last. The result is "See Zoom now" with Start 4 and End 9.
        Remove(doc, b, c + 1);
        QTextCursor sel(&doc);
        sel.setPosition(a + 1);
        sel.setPosition(b, QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setFontWeight(QFont::Bold);
        f.setFontItalic(true);
        f.setFontUnderline(true);
        f.setForeground(IsWMAction(link.Target.toStdString()) ? QColor(0, 0, 255) : QColor(0, 128, 0));
        // Merging changes these properties only and keeps the font family and size of the
        // surrounding text.
        sel.mergeCharFormat(f);
        Remove(doc, a, a + 1);
        link.Start = a;
        link.End = a + int(link.Display.size()) + 1;
        shown.Links.push_back(link);
    }
    // Anchors "#^name#".
    for (;;) {
        const QString text = doc.toPlainText();
        const int p = text.indexOf(QStringLiteral("#^"));
        const int q = p < 0 ? -1 : text.indexOf(u'#', p + 2);
        if (q < 0) break;
        const int length = q + 1 - p;
        shown.Anchors.push_back({text.mid(p + 2, q - p - 2), p});
        Remove(doc, p, q + 1);
        // Links behind a removed anchor move with the text: taking "#^keys#", seven characters,
        // out at 20 shifts a link from 30 to 23. The comma keeps both subtractions under the
        // condition.
        for (TTipLink& l : shown.Links)
            if (l.Start > p) l.Start -= length, l.End -= length;
    }
    if (!anchor.isEmpty())
        for (const TTipAnchor& a : shown.Anchors)
            if (a.Name.compare(anchor, Qt::CaseInsensitive) == 0) {
                shown.Caret = a.Position;
                break;
            }
    return shown;
}

// Picks a starting tip through the caller's `draw`, which gets the number of candidates.
// Duplicates are dropped so that a tip listed twice is not twice as likely, and the last tip of
// the file is left out. With no candidates the answer is 1.
int THelpFile::FirstTip(const std::function<int(int)>& draw) const {
    std::vector<int> candidates;
    for (int t : IndexedTips())
        if (t >= 1 && t <= TipCount() - 1 &&
            std::find(candidates.begin(), candidates.end(), t) == candidates.end())
            candidates.push_back(t);
    if (candidates.empty()) return 1;
    // Clamping keeps a draw outside the range from indexing past the list: 5 out of 5 candidates
    // becomes index 4.
    const int i = std::clamp(draw(int(candidates.size())), 0, int(candidates.size()) - 1);
    return candidates[i];
}

void THelpHistory::Add(const QString& key, int caret, int previousCaret, bool cutForward) {
    if (index_ < int(entries_.size()) - 1) {
        // Away from the end, the next entry is overwritten. With A, B, C and the index at A,
        // adding D gives A, D when cutForward is set and A, D, C when it is not.
        ++index_;
        if (cutForward) entries_.erase(entries_.begin() + index_ + 1, entries_.end());
        entries_[index_] = {key, caret};
    } else {
        entries_.push_back({key, caret});
        index_ = int(entries_.size()) - 1;
    }
    // Stores where the reader was in the tip being left, so that Back can return to that place.
    if (index_ >= 1) entries_[index_ - 1].Caret = previousCaret;
}

std::optional<THelpHistory::Entry> THelpHistory::Back() {
    if (!CanBack()) return std::nullopt;
    return entries_[--index_];
}

std::optional<THelpHistory::Entry> THelpHistory::Forward() {
    if (!CanForward()) return std::nullopt;
    return entries_[++index_];
}

std::optional<THelpFindMatch> FindInHelp(const THelpFile& file, THelpFindState& state, const QString& text,
                                         bool wholeWord, bool matchCase) {
    const std::vector<int> tips = file.IndexedTips();
    QTextDocument::FindFlags flags;
    if (wholeWord) flags |= QTextDocument::FindWholeWords;
    if (matchCase) flags |= QTextDocument::FindCaseSensitively;
    // state.Node counts through the indexed tips from 0. Moving to another tip resets Position, so
    // its text is searched from the top.
    for (; !text.isEmpty() && state.Node < tips.size(); ++state.Node, state.Position = 0) {
        const QString key = file.TipKey(tips[state.Node]);
        // The search runs on the prepared tip, so link targets and anchor names are not found, and
        // the returned offsets fit the document the user sees.
        const TShownTip shown = file.ShowTipTopic(key);
        if (!shown.Found) continue;
        const int from = state.Position == 0 ? 0 : state.Position + 1;
        const QTextCursor hit = shown.Document->find(text, from, flags);
        if (!hit.isNull()) {
            state.Position = hit.selectionStart();
            return THelpFindMatch{key, tips[state.Node], hit.selectionStart(),
                                  hit.selectionEnd() - hit.selectionStart()};
        }
    }
    // Reaching the end, or an empty search text, resets the state, so the next call begins again
    // at the first indexed tip.
    state = {};
    return std::nullopt;
}

}  // namespace controls
