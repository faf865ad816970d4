// novice_hint_markup_test.cpp — parsing marked-up hint texts into plain text and runs, and
// the geometry rules of a hint box.
#include "controls/hints/novice_hint_markup.h"

#include <gtest/gtest.h>

#include "controls/hints/novice_hint_layout.h"

using namespace controls;

namespace {

std::string M(THintMarkupCode c) {
    return HintMarkup(c);
}

TEST(HintMarkup, CodesArePrivateUseCharacters) {
    EXPECT_EQ(M(hmBoldOn), "\xEE\x83\x89");  // U+E0C9
    EXPECT_TRUE(IsHintMarkupChar(0xE0C9));
    EXPECT_TRUE(IsHintMarkupChar(0xE0DC));
    EXPECT_FALSE(IsHintMarkupChar(0xC9));  // É is a letter, not a code
    EXPECT_FALSE(IsHintMarkupChar(0xE0DD));
}

struct MarkupCase {
    const char* name;
    std::string in;
    std::string text;
    std::vector<THintRun> runs;
};

THintRun Bold(int s, int e) {
    return {s, e, THintRunKind::Bold, 0, clBlack};
}
THintRun Size(int s, int e, int pt) {
    return {s, e, THintRunKind::Size, pt, clBlack};
}
THintRun Colour(int s, int e, TColor c) {
    return {s, e, THintRunKind::Color, 0, c};
}

TEST(HintMarkup, ParsesIntoRuns) {
    const MarkupCase cases[] = {
        {"one bold word", M(hmBoldOn) + "Tip" + M(hmBoldOff) + ": the rest", "Tip: the rest", {Bold(0, 3)}},
        {"no codes", "plain text", "plain text", {}},
        // Accented letters (whose Latin-1 codes lie in the old code range) are text, and stay.
        {"accents kept",
         "Caf\xC3\xA9 " + M(hmRedOn) + "\xC3\x89t\xC3\xA9" + M(hmRedOff) + " \xC3\x9C",
         "Caf\xC3\xA9 \xC3\x89t\xC3\xA9 \xC3\x9C",
         {Colour(5, 8, clRed)}},
        // The colours share one start: the later opening wins, the closing code gives the colour.
        {"colours share a start",
         M(hmBlueOn) + "ab" + M(hmGreenOn) + "cd" + M(hmRedOff),
         "abcd",
         {Colour(2, 4, clRed)}},
        {"sizes keep their own starts",
         M(hmSize18On) + "Big" + M(hmSize8On) + "small" + M(hmSize8Off) + "!" + M(hmSize18Off),
         "Bigsmall!",
         {Size(3, 8, 8), Size(0, 9, 18)}},
        // A run starts after line breaks that follow its opening code and ends before those
        // that precede its closing code.
        {"line breaks trimmed",
         M(hmBoldOn) + "\r\nHead\r" + M(hmBoldOff) + "body",
         "\r\nHead\rbody",
         {Bold(2, 6)}},
        {"empty run dropped", "a" + M(hmBoldOn) + M(hmBoldOff) + "b", "ab", {}},
        {"every colour",
         M(hmWhiteOn) + "w" + M(hmWhiteOff) + M(hmYellowOn) + "y" + M(hmYellowOff) + M(hmBlackOn) + "k" +
             M(hmBlackOff) + M(hmBlueOn) + "b" + M(hmBlueOff) + M(hmGreenOn) + "g" + M(hmGreenOff),
         "wykbg",
         {Colour(0, 1, clWhite), Colour(1, 2, clYellow), Colour(2, 3, clBlack), Colour(3, 4, clBlue),
          Colour(4, 5, clGreen)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TParsedHint p = ParseHintMarkup(c.in);
        EXPECT_EQ(p.text, c.text);
        EXPECT_EQ(p.runs, c.runs);
    }
}

TEST(HintLayout, BoxHeightsAndWidth) {
    struct Case {
        bool check, action;
        int height;
    };
    const Case cases[] = {{false, false, 58}, {true, false, 77}, {false, true, 79}, {true, true, 98}};
    for (const auto& c : cases)
        EXPECT_EQ(NoviceHintBoxRect(TSize(100, 13), c.check, c.action).Height(), c.height);
    EXPECT_EQ(NoviceHintBoxRect(TSize(300, 200), false, false), Rect(0, 0, 355, 220));
}

TEST(HintLayout, Placement) {
    const TRect box = NoviceHintBoxRect(TSize(250, 40), false, false);
    // Right-aligned, width 250 at X = 100: the right edge at 405.
    EXPECT_EQ(PlaceHintAt(box, 100, 50, 250, true).Right, 405);
    EXPECT_EQ(PlaceHintAt(box, 100, 50, 250, false).Left, 100);
    // An owner smaller than the box: its top-left is the owner's.
    EXPECT_EQ(CentreHintOver(box, Point(40, 60), TSize(100, 30), true).Left, 40);
    EXPECT_EQ(CentreHintOver(box, Point(40, 60), TSize(100, 30), true).Top, 60);
    EXPECT_EQ(CentreHintOver(box, Point(40, 60), TSize(100, 30), false).Left, 40 + (100 - 305) / 2);
    EXPECT_EQ(CentreHintOver(box, Point(0, 0), TSize(505, 160), true), Bounds(100, 50, 305, 60));
}

TEST(HintLayout, KeptOnASingleMonitor) {
    const std::vector<TRect> one = {Rect(0, 0, 1024, 768)};
    EXPECT_EQ(KeepHintOnScreen(Bounds(900, 100, 200, 60), one), Bounds(824, 100, 200, 60));
    EXPECT_EQ(KeepHintOnScreen(Bounds(-20, -30, 200, 60), one), Bounds(0, 0, 200, 60));
    EXPECT_EQ(KeepHintOnScreen(Bounds(100, 740, 200, 60), one), Bounds(100, 708, 200, 60));
    const std::vector<TRect> two = {Rect(0, 0, 1024, 768), Rect(1024, 0, 2048, 768)};
    EXPECT_EQ(KeepHintOnScreen(Bounds(900, 100, 200, 60), two), Bounds(900, 100, 200, 60));
}

TEST(HintLayout, AnimationGrowsInTenSteps) {
    const auto steps = NoviceHintAnimationSteps(Bounds(0, 0, 355, 58));
    EXPECT_EQ(steps[0], TSize(36, 6));  // 35.5 and 5.8, rounded half to even
    EXPECT_EQ(steps[9], TSize(355, 58));
}

TEST(HintLayout, BoxesAtTheRightEdge) {
    const THintBoxes b = NoviceHintBoxes(355, true, true);
    EXPECT_EQ(b.close, Bounds(326, 10, 19, 19));
    EXPECT_EQ(b.help, Bounds(326, 31, 19, 19));
    EXPECT_EQ(b.check, Bounds(326, 52, 19, 19));
    EXPECT_EQ(b.action, Bounds(326, 73, 19, 19));
    EXPECT_EQ(NoviceHintBoxes(355, false, true).action, Bounds(326, 52, 19, 19));
    EXPECT_EQ(NoviceHintBackground(0, false, clRed), TColor(0xE0FFFF));
    EXPECT_EQ(NoviceHintBackground(1, false, clRed), clYellow);
    EXPECT_EQ(NoviceHintBackground(2, true, clRed), clRed);
}

}  // namespace
