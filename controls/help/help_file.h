// help_file.h — the help and tips file read into a document: its category index, its tips by
// key, and a tip prepared for showing (placeholders replaced, links turned into styled text
// with their table, anchors taken out into their list). Also the history of shown tips, the
// choice of the first tip and the search over the tips. Plain logic over QTextDocument; the
// Help Tips window shows what it computes.
#pragma once

#include <QString>
#include <QTextDocument>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace controls {

inline constexpr const char* kHelpProductName = "Tolvaro";
inline constexpr const char* kHelpProgramFile = "Tolvaro.Exe";

// One node of the index: a category (top level) or an entry under it. TipNumber is the
// 1-based tip it opens, 0 for none.
struct THelpIndexNode {
    QString Text;
    int TipNumber = 0;
    std::vector<THelpIndexNode> Children;
};

struct THelpTipEntry {
    QString Key;        // upper case
    QString EntryName;  // the title's text after "(category)", trimmed
    int Start = 0;      // document position of the "Tip # " paragraph
    int End = 0;        // where the next tip's marker begins (or the end of the text)
};

enum class TTipLinkKind { None = 0, Tip = 1, Window = 2, Web = 3 };

struct TTipLink {
    QString Display;
    QString Target;
    int Start = 0;  // the display text's first position
    int End = 0;    // Start + length + 1: a position c lies on the link when Start < c < End
};

struct TTipAnchor {
    QString Name;
    int Position = 0;
};

// A tip as shown: its document and tables.
struct TShownTip {
    bool Found = false;
    int TipNumber = 0;      // 1-based place in the file
    int IndexPosition = 0;  // 1-based place among the index's tip nodes; 0 when not listed
    int Caret = 0;          // the anchor asked for, else 0
    std::unique_ptr<QTextDocument> Document;
    std::vector<TTipLink> Links;
    std::vector<TTipAnchor> Anchors;
};

TTipLinkKind TipLinkKind(const TTipLink& link);
// "Jump to tip for (…)", "Open program window for (…)" or "Jump to web page (…)".
QString TipLinkCaption(const TTipLink& link);
// The link under position c, or nullptr.
const TTipLink* TipLinkAt(const std::vector<TTipLink>& links, int c);

// "@NAME@" / "@NAMEEXE@" (found without case): the value in capitals when written in capitals.
QString ReplaceHelpPlaceholders(const QString& text);

class THelpFile {
public:
    // Reads the file; a file that cannot be read or parsed leaves the text
    // "Missing help file (" + path + ")" and no tips.
    void Load(const std::string& path);
    // The same from rich text in memory (tests, and a file already read).
    void LoadFromText(const std::string& rtf, const std::string& path);

    const std::string& Path() const { return path_; }
    bool Loaded() const { return loaded_; }
    // The number of tips; 1 when the file could not be read (as the window counts it).
    int TipCount() const { return loaded_ ? int(tips_.size()) : 1; }
    const std::vector<THelpTipEntry>& Tips() const { return tips_; }
    const std::vector<THelpIndexNode>& Index() const { return index_; }
    // Index entries that name no tip (each is reported once when the window is made).
    const std::vector<QString>& MissingTopics() const { return missing_; }
    const QTextDocument& Document() const { return doc_; }

    // The 1-based number of the tip with that key (case ignored), 0 when none.
    int FindTip(const QString& key) const;
    QString TipKey(int tipNumber) const;
    // The index in tree order, flattened; and the tip nodes alone.
    std::vector<const THelpIndexNode*> IndexNodes() const;
    std::vector<int> IndexedTips() const;  // tip numbers of the tip nodes, in tree order
    int IndexPositionOf(int tipNumber) const;

    // Prepares the tip of `key` ("topic" or "topic|anchor") for showing. An unknown topic gives
    // Found false and an empty document.
    TShownTip ShowTipTopic(const QString& key) const;

    // The first tip of a window opened without a key: drawn among the indexed tips numbered
    // 1 .. count − 1; tip 1 when the index lists none. `draw(n)` gives 0 .. n − 1.
    int FirstTip(const std::function<int(int n)>& draw) const;

private:
    void Parse();

    std::string path_;
    bool loaded_ = false;
    QTextDocument doc_;
    std::vector<THelpTipEntry> tips_;
    std::vector<THelpIndexNode> index_;
    std::vector<QString> missing_;
};

// The history of shown tips: keys with their caret positions.
class THelpHistory {
public:
    struct Entry {
        QString Key;
        int Caret = 0;
    };
    void Clear() { entries_.clear(), index_ = -1; }
    // Adds the current tip after the index (cutting what follows with cutForward).
    void Add(const QString& key, int caret, int previousCaret, bool cutForward);
    bool CanBack() const { return index_ >= 1; }
    bool CanForward() const { return index_ >= 0 && index_ < int(entries_.size()) - 1; }
    std::optional<Entry> Back();
    std::optional<Entry> Forward();
    int Index() const { return index_; }
    const std::vector<Entry>& Entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
    int index_ = -1;
};

// The search over the indexed tips: each step looks in the shown form of one tip after
// another, kept in memory (the clipboard is left alone).
struct THelpFindState {
    std::size_t Node = 0;  // among the index's tip nodes
    int Position = 0;      // where the last match began in that tip
};
struct THelpFindMatch {
    QString Key;
    int TipNumber = 0;
    int Start = 0, Length = 0;
};
// The next match from `state` on; nullopt when no tip node is left (the state is then reset
// to the first node and position 0).
std::optional<THelpFindMatch> FindInHelp(const THelpFile& file, THelpFindState& state, const QString& text,
                                         bool wholeWord, bool matchCase);

}  // namespace controls
