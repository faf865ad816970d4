// help_file_test.cpp — reading the help file's rich text, its index and tips, and a tip
// prepared for showing with its links and anchors; the history, first tip and search.
#include "controls/help/help_file.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>

#include "controls/help/help_actions.h"
#include "controls/help/rtf_reader.h"
#include "controls/help/tests/help_fixture.h"

using namespace controls;

namespace {

// Tests the way from rich text to a tip on screen, mostly on one fixture text with two categories
// and three tips. It starts with the reader's formats and refusals, goes on to index, keys, links
// and anchors, and then covers the first tip, history, search and link actions. Expected positions
// are found by searching the plain text, so rewording the fixture seldom breaks them. The last
// test reads the real help file from the source tree and needs an environment variable to find it.
std::unique_ptr<THelpFile> Fixture() {
    auto f = std::make_unique<THelpFile>();
    f->LoadFromText(help_testing::kHelpRtf, "/opt/Tolvaro.rtf");
    return f;
}

// Takes the position of a character and returns that character's format. The cast is there because
// QTextCursor wants a document it may change; here it only reads.
QTextCharFormat FormatAt(const QTextDocument& doc, int position) {
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    c.setPosition(position + 1);  // the format of the character before the cursor
    return c.charFormat();
}

TEST(RtfReader, KeepsParagraphsLooksAndCharacters) {
    QTextDocument doc;
    ASSERT_TRUE(ReadRtf(help_testing::kHelpRtf, doc).ok);
    // Plain text has one character for each document position, with a line end for each block
    // border, so an index found in it can be used as a position.
    const QString text = doc.toPlainText();
    EXPECT_TRUE(text.contains(QString::fromUtf8("Café naïve €.")));  // \'hh in cp1252, \uN with its fallback
    const int bold = text.indexOf("Bold");
    EXPECT_EQ(FormatAt(doc, bold).fontWeight(), QFont::Bold);
    EXPECT_NE(FormatAt(doc, bold + 5).fontWeight(), QFont::Bold);
    // The reader halves the \fs number, so 10 points stands for \fs20.
    EXPECT_DOUBLE_EQ(FormatAt(doc, bold).fontPointSize(), 10.0);
    // Searched with blanks round it so that "red" inside a longer word does not match; the + 1
    // steps over the first blank.
    const int red = text.indexOf(" red ") + 1;
    EXPECT_EQ(FormatAt(doc, red).foreground().color(), QColor(255, 0, 0));
    // Four on from the "r" is the first character after the word and its blank, where the colour
    // must have ended.
    EXPECT_EQ(FormatAt(doc, red + 4).foreground().color(), QColor(Qt::black));
    EXPECT_TRUE(FormatAt(doc, text.indexOf("fixed")).fontFixedPitch());
    EXPECT_FALSE(FormatAt(doc, text.indexOf("Cropping <")).fontFixedPitch());

    const QTextBlock centred = doc.findBlock(text.indexOf("Centred"));
    EXPECT_TRUE(centred.blockFormat().alignment() & Qt::AlignHCenter);
    EXPECT_FALSE(doc.findBlock(text.indexOf("Indented")).blockFormat().alignment() & Qt::AlignHCenter);
    // Left indent and first-line offset together, in points: 720 twips / 20 = 36.
    EXPECT_DOUBLE_EQ(
        doc.findBlock(text.indexOf("Indented")).blockFormat().property(kRtfFirstIndentProperty).toDouble(),
        36.0);
    EXPECT_NE(doc.findBlock(text.indexOf("Bullet item")).textList(), nullptr);
    EXPECT_EQ(doc.findBlock(text.indexOf("Find searches")).textList(), nullptr);
    EXPECT_FALSE(text.contains("Courier"));  // the font table is not text
}

TEST(RtfReader, RefusesWhatIsNotRichTextAndDeepNesting) {
    QTextDocument doc;
    EXPECT_FALSE(ReadRtf("plain text", doc).ok);
    // 5000 nested groups are far beyond the reader's limit of 200, so it must give up with an
    // error.
    EXPECT_FALSE(ReadRtf("{\\rtf1 " + std::string(5000, '{') + "x", doc).ok);
    EXPECT_TRUE(doc.isEmpty());
    // A cut-off file reads what it has: a control word or \' at the very end is no fault.
    EXPECT_TRUE(ReadRtf("{\\rtf1 abc\\'", doc).ok);
    EXPECT_TRUE(ReadRtf("{\\rtf1 abc\\u", doc).ok);
    // Binary picture data is skipped whole, braces in it included; so are pictures in hex.
    ASSERT_TRUE(ReadRtf("{\\rtf1 a{\\pict\\bin4 {{{{}b{\\pict 89504e47}c}", doc).ok);
    // \bin4 swallows the four opening braces, so the next closing brace ends the picture and "b"
    // is text again. Counting those braces as groups would lose the rest.
    EXPECT_EQ(doc.toPlainText(), "abc");
}

// Tips are numbered from 1, which leaves 0 free as FindTip's answer for an unknown key.
TEST(HelpFile, ReadsTheIndexAndTheTipKeys) {
    const auto fp = Fixture();
    const THelpFile& f = *fp;
    ASSERT_TRUE(f.Loaded());
    ASSERT_EQ(f.Index().size(), 2u);
    EXPECT_EQ(f.Index()[0].Text, "Getting started");
    ASSERT_EQ(f.Index()[0].Children.size(), 2u);
    EXPECT_EQ(f.Index()[0].Children[0].Text, "Welcome to TOLVARO");
    EXPECT_EQ(f.Index()[0].Children[0].TipNumber, 1);
    EXPECT_EQ(f.Index()[0].Children[1].TipNumber, 2);
    EXPECT_EQ(f.Index()[1].Children[0].TipNumber, 3);
    EXPECT_TRUE(f.MissingTopics().empty());
    ASSERT_EQ(f.TipCount(), 3);
    EXPECT_EQ(f.TipKey(1), "WELCOME");
    EXPECT_EQ(f.TipKey(3), "CROP");
    EXPECT_EQ(f.FindTip("helptips"), 2);  // keys are found without regard to case
    EXPECT_EQ(f.FindTip("nothing"), 0);
}

TEST(HelpFile, ShowsATipWithPlaceholdersLinksAndAnchors) {
    const auto fp = Fixture();
    const THelpFile& f = *fp;
    const TShownTip tip = f.ShowTipTopic("welcome");
    ASSERT_TRUE(tip.Found);
    const QString text = tip.Document->toPlainText();
    // The shown heading has the tip's number in place of its key, and the placeholder in the title
    // is filled in.
    EXPECT_TRUE(text.startsWith("Tip # 1\n(Getting started) Welcome to Tolvaro\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("This is TOLVARO, run as Tolvaro.Exe."));
    EXPECT_TRUE(text.contains("See the help tips or crop a photo or our site."));
    // The heading of the following tip must not appear, which shows that the tip is cut off at its
    // end.
    EXPECT_FALSE(text.contains("Tip # HELPTIPS"));
    // Checked with ASSERT because the loop below indexes three links.
    ASSERT_EQ(tip.Links.size(), 3u);
    struct LinkCase {
        const char* display;
        const char* target;
        TTipLinkKind kind;
        const char* caption;
        QColor colour;
    };
    const LinkCase cases[] = {
        {"the help tips", "HELPTIPS|finding", TTipLinkKind::Tip, "Jump to tip for (the help tips)",
         QColor(0, 128, 0)},
        {"crop a photo", "WM_CROP", TTipLinkKind::Window, "Open program window for (crop a photo)",
         QColor(0, 0, 255)},
        {"our site", "http://example.org/", TTipLinkKind::Web, "Jump to web page (http://example.org/)",
         QColor(0, 128, 0)},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].display);
        const TTipLink& l = tip.Links[i];
        EXPECT_EQ(l.Display, cases[i].display);
        EXPECT_EQ(l.Target, cases[i].target);
        const int start = text.indexOf(cases[i].display);
        EXPECT_EQ(l.Start, start);
        // End lies one beyond the position after the last letter: "our site" has 8 letters, so a
        // link starting at 100 ends at 109.
        EXPECT_EQ(l.End, start + int(l.Display.size()) + 1);
        EXPECT_EQ(TipLinkKind(l), cases[i].kind);
        EXPECT_EQ(TipLinkCaption(l), cases[i].caption);
        const QTextCharFormat fmt = FormatAt(*tip.Document, start);
        EXPECT_TRUE(fmt.fontItalic() && fmt.fontUnderline() && fmt.fontWeight() == QFont::Bold);
        EXPECT_EQ(fmt.foreground().color(), cases[i].colour);
        EXPECT_EQ(TipLinkAt(tip.Links, start), nullptr);  // the edge itself is outside
        // Compares addresses: the result must point into the tip's own list, not to a copy.
        EXPECT_EQ(TipLinkAt(tip.Links, start + 1), &l);
    }
    EXPECT_EQ(tip.Caret, 0);
}

TEST(HelpFile, AnchorsPlaceTheCaretAndUnknownOnesDoNot) {
    const auto fp = Fixture();
    const THelpFile& f = *fp;
    // The part after "|" names an anchor in the tip, and it is found without regard to case.
    const TShownTip at = f.ShowTipTopic("helptips|FINDING");
    ASSERT_EQ(at.Anchors.size(), 1u);
    const QString text = at.Document->toPlainText();
    // The anchor marks are taken out of the shown text, so positions must refer to the text
    // without them.
    EXPECT_FALSE(text.contains("#^"));
    EXPECT_EQ(at.Caret, text.indexOf("Find searches"));
    EXPECT_EQ(at.Anchors[0].Position, at.Caret);
    // An unknown anchor still shows the tip, with the caret at its start.
    EXPECT_EQ(f.ShowTipTopic("helptips|nowhere").Caret, 0);
    EXPECT_TRUE(text.startsWith("Tip # 2\n"));
    EXPECT_FALSE(f.ShowTipTopic("unknown").Found);
    // Even for an unknown key there is a document, an empty one, so a caller can use it without a
    // null check.
    EXPECT_TRUE(f.ShowTipTopic("unknown").Document->isEmpty());
}

// A placeholder wholly in capitals gives capitals; the small and mixed spellings both give the
// normal form.
TEST(HelpFile, PlaceholdersFollowTheirCase) {
    EXPECT_EQ(ReplaceHelpPlaceholders("@NAME@ @name@ @Name@ @NAMEEXE@ @nameexe@"),
              "TOLVARO Tolvaro Tolvaro TOLVARO.EXE Tolvaro.Exe");
}

TEST(HelpFile, AMissingFileSaysSo) {
    THelpFile f;
    f.Load("/nonexistent/Tolvaro.rtf");
    EXPECT_FALSE(f.Loaded());
    // The message itself counts as one tip, so the count is 1 although nothing was loaded.
    EXPECT_EQ(f.TipCount(), 1);
    EXPECT_EQ(f.Document().toPlainText(), "Missing help file (/nonexistent/Tolvaro.rtf)");
}

TEST(HelpFile, FirstTipIsDrawnAmongIndexedTipsAndNeverHangs) {
    const auto fp = Fixture();
    const THelpFile& f = *fp;
    // Tips 1 .. count − 1 that the index lists: 1 and 2.
    EXPECT_EQ(f.FirstTip([](int n) {
        // The draw function gets the number of candidates and answers with an index from 0: 0
        // picks tip 1, and 1 picks tip 2. Tip 3 is in the index but is the last one, so it is no
        // candidate.
        EXPECT_EQ(n, 2);
        return 0;
    }),
              1);
    EXPECT_EQ(f.FirstTip([](int) { return 1; }), 2);
    THelpFile none;
    // Two tips but no index, so there are no candidates; the result must be tip 1 without a draw.
    none.LoadFromText("{\\rtf1 Tip # a\\par (x) a\\par Tip # b\\par (x) b\\par}", "x");
    ASSERT_EQ(none.TipCount(), 2);
    EXPECT_EQ(none.FirstTip([](int) -> int {
        // ADD_FAILURE lets the function go on to its return, whereas FAIL() works only in
        // functions returning void.
        ADD_FAILURE() << "nothing to draw";
        return 0;
    }),
              1);
}

TEST(HelpHistory, BackAndForwardKeepCarets) {
    THelpHistory h;
    EXPECT_FALSE(h.CanBack());
    h.Add("WELCOME", 0, 0, true);
    EXPECT_FALSE(h.CanBack());
    // 40 is the caret in the new tip, and 17 is the caret in the tip being left. Back returns the
    // 17 with WELCOME, and Forward the 40 with HELPTIPS.
    h.Add("HELPTIPS", 40, 17, true);  // followed a link at caret 17
    ASSERT_TRUE(h.CanBack());
    EXPECT_FALSE(h.CanForward());
    const auto back = h.Back();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Key, "WELCOME");
    EXPECT_EQ(back->Caret, 17);
    EXPECT_TRUE(h.CanForward());
    const auto fwd = h.Forward();
    ASSERT_TRUE(fwd);
    EXPECT_EQ(fwd->Key, "HELPTIPS");
    EXPECT_EQ(fwd->Caret, 40);
    h.Back();
    // Back has moved to WELCOME, so adding CROP replaces HELPTIPS and leaves two entries.
    h.Add("CROP", 0, 5, true);  // a new tip after going back cuts the forward entries
    EXPECT_FALSE(h.CanForward());
    ASSERT_EQ(h.Entries().size(), 2u);
    EXPECT_EQ(h.Entries()[1].Key, "CROP");
}

TEST(HelpFind, FindsInTheThirdTipContinuesAndLeavesTheClipboard) {
    // Put there first so that the last check can tell whether the search used the clipboard on its
    // way.
    QApplication::clipboard()->setText("what the user copied");
    const auto fp = Fixture();
    const THelpFile& f = *fp;
    // Carries the place of the last hit from call to call; a fresh state would find the first
    // "blanks" again.
    THelpFindState state;
    const auto first = FindInHelp(f, state, "blanks", false, false);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Key, "CROP");
    const QString text = f.ShowTipTopic("CROP").Document->toPlainText();
    EXPECT_EQ(first->Start, text.indexOf("blanks"));
    EXPECT_EQ(first->Length, 6);
    const auto second = FindInHelp(f, state, "blanks", false, false);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Start, text.lastIndexOf("blanks"));
    // The word occurs twice, so the third search runs off the end and finds nothing.
    EXPECT_FALSE(FindInHelp(f, state, "blanks", false, false));
    EXPECT_EQ(state.Node, 0u);  // back at the start for the next round
    // With the last flag set the case must match, so the capitals find nothing.
    EXPECT_FALSE(FindInHelp(f, state, "BLANKS", false, true));
    EXPECT_EQ(QApplication::clipboard()->text(), "what the user copied");
}

TEST(HelpActions, TableAndWebTargets) {
    EXPECT_EQ(WMActionMessage("WM_OPTIONS"), 1224);
    EXPECT_EQ(WMActionMessage("wm_crop"), 1233);
    EXPECT_EQ(WMActionMessage("WM_FILTER"), 1244);
    EXPECT_EQ(WMActionMessage("WM_ONHOLD"), 1254);
    // 0 stands for a name that is not in the table.
    EXPECT_EQ(WMActionMessage("WM_NOTHING"), 0);
    EXPECT_TRUE(IsWebLinkTarget("HTTP://x.org"));
    EXPECT_TRUE(IsWebLinkTarget("https://x.org"));
    EXPECT_FALSE(IsWebLinkTarget("file:///etc/passwd"));
    std::vector<std::string> opened;
    // HelpTipsOpenUrl is global, so it is put back below; otherwise later tests would call a
    // lambda whose `opened` no longer exists.
    auto saved = HelpTipsOpenUrl;
    HelpTipsOpenUrl = [&](const QUrl& u) {
        opened.push_back(u.toString().toStdString());
        return true;
    };
    EXPECT_TRUE(OpenWebLink("http://example.org/a"));
    EXPECT_FALSE(OpenWebLink("ftp://example.org/"));
    EXPECT_FALSE(OpenWebLink("javascript:alert(1)"));
    HelpTipsOpenUrl = saved;
    // Only the http address may reach the opener; the ftp and javascript ones are refused before
    // it is called.
    EXPECT_EQ(opened, std::vector<std::string>{"http://example.org/a"});
}

}  // namespace

namespace {

// The help file that ships with the program: every index entry names a tip, and the help keys
// of the windows built so far are there.
TEST(ShippedHelpFile, IndexAndHelpKeysAreComplete) {
    const char* source = std::getenv("TOLVARO_SOURCE_DIR");
    // Stops here when the variable is not set, because building a std::string from a null pointer
    // is undefined.
    ASSERT_NE(source, nullptr);
    THelpFile f;
    f.Load(std::string(source) + "/controls/help/Tolvaro.rtf");
    ASSERT_TRUE(f.Loaded());
    EXPECT_TRUE(f.MissingTopics().empty());
    EXPECT_GE(f.TipCount(), 2);
    for (const char* key : {"HELP", "helptips", "tipshintsconfigure"}) {
        SCOPED_TRACE(key);
        const TShownTip tip = f.ShowTipTopic(key);
        ASSERT_TRUE(tip.Found);
        EXPECT_GT(tip.IndexPosition, 0);
        // An "@" left in the text would be a placeholder that was not replaced.
        EXPECT_FALSE(tip.Document->toPlainText().contains(u'@'));
        // For links to tips, the part of the target before "|" must be a known key; window and web
        // links are let through.
        for (const TTipLink& l : tip.Links)
            EXPECT_TRUE(TipLinkKind(l) != TTipLinkKind::Tip || f.FindTip(l.Target.section(u'|', 0, 0)) > 0)
                << l.Target.toStdString();
    }
}

}  // namespace
