// question_dialog_test.cpp — the question dialog: caption syntax, text preparation, the
// layout loop (with a fake measurer for exact numbers and with Liberation Sans against the
// real window), answers by Enter, Esc and clicks, folding carried to the next dialog, and
// the message-box wrappers. Screenshots of the five types go to /tmp.
#include "core/ui/question_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/graphics/bitmap.h"
#include "tests/harness/fixtures.h"

namespace core {
namespace {

// ---- Caption syntax ---------------------------------------------------------------

struct CaptionCase {
    // The text as a caller writes it: optional prefixes, the label, then an optional hint after a
    // bar.
    const char* text;
    // The label as shown, with one blank added on each side; an empty text therefore gives two
    // blanks.
    const char* caption;
    // The text the button's width is measured from. It keeps "+" and "-" but drops "@" and the
    // hint, so it can differ from what is shown.
    const char* widthText;
    // Set by the prefixes: "+" gives the focus, "-" makes the Cancel button, and "@" clears
    // enabled.
    bool focus, cancel, enabled;
    // All that follows the first bar; later bars belong to the hint, as in "Stops|here".
    const char* hint;
};

// The prefixes are read in the order "@", "+", "-". In "@+-&Stop|Stops|here" all three are taken,
// which leaves "&Stop" as the label, while a prefix out of order stays in the label as plain text.
const CaptionCase kCaptions[] = {
    {"+&Continue|Continue running additional copy of program.", " &Continue ", "+&Continue", true, false,
     true, "Continue running additional copy of program."},
    {"-&Warn me again|Warn me again about low disk space in a minute", " &Warn me again ", "-&Warn me again",
     false, true, true, "Warn me again about low disk space in a minute"},
    {"@Disabled|still has a hint", " Disabled ", "Disabled", false, false, false, "still has a hint"},
    {"+-&Close", " &Close ", "+-&Close", true, true, true, ""},
    {"-+Odd", " +Odd ", "-+Odd", false, true, true, ""},  // "+" only counts in front
    {"OK", " OK ", "OK", false, false, true, ""},
    {"@+-&Stop|Stops|here", " &Stop ", "+-&Stop", true, true, false, "Stops|here"},
    {"A|", " A ", "A", false, false, true, ""},
    {"", "  ", "", false, false, true, ""},
};

// Present depends on the whole text being non-empty, and ShowHint on the hint being non-empty, so
// "A|" is a present button without a hint.
TEST(ButtonCaption, ParsesPrefixesAndHint) {
    for (const auto& c : kCaptions) {
        SCOPED_TRACE(c.text);
        const MultiAskButton b = ParseButtonCaption(c.text);
        EXPECT_EQ(b.Present, *c.text != 0);
        EXPECT_EQ(b.Caption, c.caption);
        EXPECT_EQ(b.WidthText, c.widthText);
        EXPECT_EQ(b.Focus, c.focus);
        EXPECT_EQ(b.Cancel, c.cancel);
        EXPECT_EQ(b.Enabled, c.enabled);
        EXPECT_EQ(b.Hint, c.hint);
        EXPECT_EQ(b.ShowHint, *c.hint != 0);
    }
}

// A lone CR gains an LF, while an existing CR LF pair is not doubled. Backslashes pass through
// untouched, so a path is not taken for an escape.
TEST(MultiAskText, LineBreaksTrimAndSlashes) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"one\rtwo", "one\r\ntwo"},
        {"one\r\ntwo", "one\r\ntwo"},
        {"end\r", "end"},                            // a last CR stays alone, then goes with the trim
        {"\t\n  padded  \r\n", "  padded  "},        // control characters go, blanks stay
        {"C:\\photos\\a.jpg", "C:\\photos\\a.jpg"},  // paths as they are written
        {"/home/me/pictures", "/home/me/pictures"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(PrepareMultiAskText(c.in), c.out) << c.in;
}

// ---- Layout with a fake measurer: every character 6 pixels, lines 13 high ----------

MultiAskMeasure FakeMeasure(int screenWidth) {
    // A stand-alone measurer makes the layout numbers exact and independent of installed fonts.
    // The screen width is a parameter because the layout's wrap width depends on it.
    MultiAskMeasure m;
    // An ampersand only marks the shortcut letter and takes no room, so it is not counted: "+&Yes"
    // is four characters, 24 pixels.
    m.ButtonTextWidth = [](const std::string& t) {
        int n = 0;
        for (char c : t) n += c != '&';
        return 6 * n;
    };
    // Wraps by character count, not at blanks. At width 450 a line holds 75 characters, so 2000
    // characters round up to 27 lines, 351 high. At least one character per line keeps the
    // division from failing on a tiny width.
    auto wrapped = [](const std::string& t, int w) {
        const int perLine = std::max(1, w / 6);
        const int n = static_cast<int>(t.size());
        if (n <= perLine) return TSize{6 * n, 13};
        return TSize{6 * perLine, 13 * ((n + perLine - 1) / perLine)};
    };
    m.LongTextSize = wrapped;
    m.ShortTextSize = wrapped;
    m.ScreenWidth = screenWidth;
    return m;
}

MultiAskLayoutInput Input(std::string shortText, std::string longText, std::vector<std::string> buttons) {
    MultiAskLayoutInput in;
    in.ShortText = std::move(shortText);
    in.LongText = std::move(longText);
    in.ButtonCount = static_cast<int>(buttons.size());
    for (std::size_t i = 0; i < buttons.size(); ++i) in.Buttons[i] = buttons[i];
    return in;
}

// "OK" is measured with two blanks: 4 * 6 = 24, plus 40, gives 64. The frame runs from 51 to 209
// with its middle at 130, so the button starts at 130 - 32 = 98. Its bottom, 112, leaves 8 pixels
// to the panel's edge.
TEST(MultiAskLayout, ShortTextOnlyCentresTheButtonUnderItsFrame) {
    const MultiAskLayout l = LayoutMultiAsk(Input("Hello", "", {"OK"}), FakeMeasure(1200));
    EXPECT_EQ(l.Passes, 1);
    EXPECT_EQ(l.ClientWidth, 220);
    EXPECT_EQ(l.PanelHeight, 120);
    EXPECT_TRUE(l.ShortFrameVisible);
    EXPECT_EQ(l.ShortFrame, Bounds(51, 16, 158, 51));
    EXPECT_EQ(l.ShortLabel, Bounds(10, 5, 110, 13));
    EXPECT_EQ(l.Icon.Left, 10);
    EXPECT_FALSE(l.MoreLessVisible);
    EXPECT_EQ(l.ButtonWidths[0], 64);
    EXPECT_EQ(l.ButtonRects[0], Bounds(98, 82, 64, 30));
    // A lone button answers both Enter and Esc although its text has neither prefix.
    EXPECT_TRUE(l.Buttons[0].Default);
    EXPECT_TRUE(l.Buttons[0].Cancel);
    for (int i = 1; i < kMultiAskMaxButtons; ++i) EXPECT_FALSE(l.ButtonVisible[i]);
}

// Two passes with a step of 150 mean the wrap started at 300, a third of the screen, and was
// widened once. The client width is then 75 on the left, a label of 458 and 35 on the right: 568.
TEST(MultiAskLayout, TallLongTextWidensTheWrapBy150) {
    const MultiAskLayout l =
        LayoutMultiAsk(Input("", std::string(2000, 'x'), {"+&Yes", "-&No"}), FakeMeasure(900));
    EXPECT_EQ(l.Passes, 2);
    EXPECT_EQ(l.WrapWidth, 450);
    EXPECT_EQ(l.ClientWidth, 568);
    EXPECT_EQ(l.PanelHeight, 440);
    EXPECT_EQ(l.LongLabel, Bounds(75, 24, 458, 416));
    EXPECT_FALSE(l.ShortFrameVisible);
    EXPECT_EQ(l.Icon.Left, 14);  // no short text: the icon moves 4 pixels right
    EXPECT_EQ(l.ButtonWidths[0], 76);
    EXPECT_EQ(l.ButtonWidths[1], 70);
    // Centred under the long text.
    EXPECT_EQ(l.ButtonRects[0], Bounds(222, 402, 76, 30));
    EXPECT_EQ(l.ButtonRects[1], Bounds(308, 402, 70, 30));
    // With two buttons the first no longer gets Default by itself.
    EXPECT_FALSE(l.Buttons[0].Default);
}

// From 200 the wrap goes to 350 and then 500. A further step to 650 would pass the screen width of
// 600, so the loop ends after three passes even though the window is still too tall.
TEST(MultiAskLayout, WrapWidthStopsAtTheScreenWidth) {
    const MultiAskLayout l = LayoutMultiAsk(Input("", std::string(6000, 'x'), {"OK"}), FakeMeasure(600));
    EXPECT_EQ(l.Passes, 3);
    EXPECT_EQ(l.WrapWidth, 500);
    EXPECT_EQ(l.ClientWidth, 616);
    EXPECT_EQ(l.PanelHeight, 1025);  // still taller than wide: the screen is the limit
}

// With both texts the parts stack up: the frame ends at 67, the More/Less button takes 71 to 93,
// and the long text starts at 103.
TEST(MultiAskLayout, BothTextsAndSixButtons) {
    const MultiAskLayout l = LayoutMultiAsk(
        Input("Disk almost full", std::string(100, 'y'), {"A", "B", "C", "D", "E", "F"}), FakeMeasure(1200));
    EXPECT_TRUE(l.MoreLessVisible);
    EXPECT_EQ(l.ClientWidth, 514);
    EXPECT_EQ(l.PanelHeight, 186);
    EXPECT_EQ(l.FoldStepBase, 41);
    EXPECT_EQ(l.ShortFrame, Bounds(51, 16, 452, 51));
    EXPECT_EQ(l.MoreLess, Bounds(51, 71, 50, 22));
    EXPECT_EQ(l.LongLabel, Bounds(75, 103, 404, 111));
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(l.ButtonVisible[i]);
        // Each button is (1 + 2) * 6 + 20 = 38 wide, and a gap of 10 makes the step 48. The row of
        // 278 is centred on 273, the middle of the 396 pixels of wrapped text starting at 75.
        EXPECT_EQ(l.ButtonRects[i], Bounds(134 + 48 * i, 148, 38, 30));
    }
}

// The padding around the text shrinks as buttons are added, so that a full row still fits. "Go"
// with its two blanks measures 24, and the table gives what is added for one to six buttons.
TEST(MultiAskLayout, ExtraWidthByButtonCount) {
    const int expected[] = {40, 40, 40, 30, 20, 20};
    for (int count = 1; count <= 6; ++count) {
        std::vector<std::string> buttons(static_cast<std::size_t>(count), "Go");
        const MultiAskLayout l = LayoutMultiAsk(Input("", "text", buttons), FakeMeasure(1200));
        EXPECT_EQ(l.ButtonWidths[0], 24 + expected[count - 1]) << count;
    }
    // The four buttons of AskYesNo with all.
    const MultiAskLayout l =
        LayoutMultiAsk(Input("", "t", {"+&Yes", "-&No", "N&o To All", "Yes To &All"}), FakeMeasure(1200));
    // Four buttons get 30 extra. "+&Yes" is 36 with its two blanks, giving 66; "Yes To &All" is
    // 72, giving 102.
    EXPECT_EQ(l.ButtonWidths[0], 66);
    EXPECT_EQ(l.ButtonWidths[1], 60);
    EXPECT_EQ(l.ButtonWidths[2], 96);
    EXPECT_EQ(l.ButtonWidths[3], 102);
}

// Each button is 32 * 6 + 40 = 232 wide. The row with its gaps takes 716, and the window grows to
// 746 to hold it, which leaves 15 on each side. Here the window sets the centre, not the text.
TEST(MultiAskLayout, WideButtonsWidenTheWindowAndCentreInIt) {
    const std::string wide(30, 'A');
    const MultiAskLayout l = LayoutMultiAsk(Input("S", "L", {wide, wide, wide}), FakeMeasure(1200));
    EXPECT_EQ(l.ClientWidth, 3 * 232 + 50);
    EXPECT_EQ(l.ButtonRects[0].Left, 15);
    EXPECT_EQ(l.ButtonRects[1].Left, 15 + 232 + 10);
}

// ---- The window ---------------------------------------------------------------------

struct Responder : TModalResponder {
    // A failure reported by the modal responder becomes a test failure instead of passing
    // unnoticed.
    Responder() {
        OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    }
};

// Presses a key where the dialog's keyboard input goes.
void Key(TForm& form, Qt::Key key) {
    // There may be no focused widget, or it may belong to another window. The key then goes to the
    // form itself, so that it still reaches the dialog.
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != &form) target = &form;
    QTest::keyClick(target, key);
}

// The cast is to a reference, so a form of another type throws instead of handing back null.
TMultiAskMenu& Dialog(TForm& form) {
    return dynamic_cast<TMultiAskMenu&>(form);
}

class QuestionDialog : public testing::Test {
protected:
    // The real-window tests compare sizes measured with a real font, so they are skipped where it
    // is missing.
    void SetUp() override {
        if (!testing_support::FontInstalled("Liberation Sans"))
            GTEST_SKIP() << "Liberation Sans is not installed";
        // The folding state and the hook are globals that outlive a dialog. Without a reset, a
        // test that folds would make the next one open folded.
        MultiAskExpanded = true;
        MultiAskMoreLessHook = nullptr;
    }
    void TearDown() override {
        MultiAskExpanded = true;
        MultiAskMoreLessHook = nullptr;
    }
    // A test queues its answer here before it shows the dialog, because the show call returns only
    // once the dialog is answered. For the same reason the answers may capture locals by
    // reference.
    Responder responder;
};

TEST_F(QuestionDialog, OneButtonAnswersEnterAndEsc) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        responder.Answer("TMultiAskMenu", 0, [key](TForm& f) { Key(f, key); });
        EXPECT_EQ(ShowMultiAsk("", "", "Done.", mtInformation, 1, "OK"), 1) << key;
    }
}

TEST_F(QuestionDialog, EnterPressesTheFocusedButtonEscTheCancelButton) {
    const char* b1 = "&Delete|Deletes the files";
    const char* b2 = "+&Keep";
    const char* b3 = "-&Warn me again|Warn me again about low disk space in a minute";
    responder.Answer("TMultiAskMenu", 0, [](TForm& f) { Key(f, Qt::Key_Return); });
    // Answers count from 1, while the dialog's Buttons count from 0: the "+" button is second in
    // the list, so Enter returns 2.
    EXPECT_EQ(ShowMultiAsk("", "Low disk space", "Only 20 MB left.", mtWarning, 3, b1, b2, b3), 2);
    responder.Answer("TMultiAskMenu", 0, [](TForm& f) {
        auto& d = Dialog(f);
        EXPECT_EQ(d.Buttons[2]->Caption(), " &Warn me again ");
        EXPECT_EQ(d.Buttons[2]->Hint(), "Warn me again about low disk space in a minute");
        EXPECT_TRUE(d.Buttons[2]->ShowHint());
        EXPECT_TRUE(d.Buttons[2]->Cancel());
        Key(f, Qt::Key_Escape);
    });
    EXPECT_EQ(ShowMultiAsk("", "Low disk space", "Only 20 MB left.", mtWarning, 3, b1, b2, b3), 3);
}

// A "@" button is disabled but stays visible and keeps its hint. Clicking Buttons[5] returns 6,
// the highest answer.
TEST_F(QuestionDialog, DisabledButtonKeepsItsHintAndTheSixthAnswersSix) {
    responder.Answer("TMultiAskMenu", 0, [](TForm& f) {
        auto& d = Dialog(f);
        EXPECT_FALSE(d.Buttons[0]->Enabled());
        EXPECT_EQ(d.Buttons[0]->Hint(), "Not now");
        for (int i = 0; i < 6; ++i) EXPECT_TRUE(d.Buttons[i]->Visible()) << i;
        d.Buttons[5]->Click();
    });
    EXPECT_EQ(ShowMultiAsk("Six", "", "Pick one.", mtCustom, 6, "@One|Not now", "Two", "Three", "Four",
                           "Five", "Six"),
              6);
}

TEST_F(QuestionDialog, TheRequestFormShowsItsButtonsAndFoldingRule) {
    // The remembered state says folded, yet a request with expandedOnly opens unfolded and
    // disables the More/Less button.
    MultiAskExpanded = false;
    responder.Answer("TMultiAskMenu", 0, [](TForm& f) {
        auto& d = Dialog(f);
        EXPECT_EQ(d.Caption(), "Two");
        EXPECT_TRUE(d.Buttons[1]->Visible());
        EXPECT_FALSE(d.Buttons[2]->Visible());
        EXPECT_FALSE(d.BLess->Enabled());  // expandedOnly
        d.Buttons[1]->Click();
    });
    EXPECT_EQ(ShowMultiAsk({.caption = "Two",
                            .shortText = "Summary",
                            .longText = "Details.",
                            .type = mtWarning,
                            .buttons = {"+&Yes", "-&No"},
                            .expandedOnly = true}),
              2);
}

TEST_F(QuestionDialog, WindowMatchesTheLayoutMeasuredWithTheRealFont) {
    for (int count = 1; count <= 6; ++count) {
        SCOPED_TRACE(count);
        // Short text only, long text only, and both, the last with a 300-letter word that offers
        // no blank to break at.
        for (const auto& texts : std::vector<std::pair<std::string, std::string>>{
                 {"Short summary", ""},
                 {"",
                  "A long text that explains what happened, with a path C:\\photos\\2006\\summer.jpg in it."},
                 {"Both texts", std::string(40, 'w') + " " + std::string(300, 'a') + " end"}}) {
            responder.Answer("TMultiAskMenu", 0, [count](TForm& f) {
                auto& d = Dialog(f);
                const MultiAskLayout& l = d.Layout();
                EXPECT_EQ(d.ClientWidth(), l.ClientWidth);
                EXPECT_EQ(d.ClientHeight(), l.PanelHeight);
                EXPECT_EQ(d.xpPanel1->Height(), l.PanelHeight);
                // Measured on a canvas with the buttons' font.
                TBitmap scratch(1, 1);
                scratch.Canvas().Font().Assign(d.Buttons[0]->Font());
                // The same padding rule as in the fake-measure tests: 40 up to three buttons, 30
                // for four, 20 beyond.
                const int extra = count <= 3 ? 40 : count == 4 ? 30 : 20;
                int right = 0;
                for (int i = 0; i < count; ++i) {
                    TRect r = Rect(0, 0, 1000, 50);
                    // The measured string keeps the "+" and gets two trailing blanks, matching the
                    // width text of the button. DT_CALCRECT draws nothing and only shrinks r to
                    // the size of the text.
                    DrawText(scratch.Canvas(), "+B&" + std::to_string(i) + "  ", r,
                             DT_CALCRECT | DT_SINGLELINE);
                    EXPECT_EQ(d.Buttons[i]->Width(), r.Width() + extra);
                    EXPECT_EQ(d.Buttons[i]->BoundsRect(), l.ButtonRects[i]);
                    EXPECT_GE(d.Buttons[i]->Left(), 0);
                    right = d.Buttons[i]->BoundsRect().Right;
                }
                // After the loop right holds the edge of the last button, so the whole row must
                // end inside the window.
                EXPECT_LE(right, d.ClientWidth());
                EXPECT_EQ(d.TransControl1->BoundsRect(), l.LongLabel);
                EXPECT_EQ(d.TransControl1->BoundsRect().Right, l.ClientWidth - 35);
                d.Buttons[count - 1]->Click();
            });
            std::array<std::string, 6> b;
            // All six texts are passed each time; the count alone decides how many become buttons,
            // and clicking the last of them returns the count.
            for (int i = 0; i < 6; ++i) b[i] = "+B&" + std::to_string(i);
            EXPECT_EQ(ShowMultiAsk("", texts.first, texts.second, mtConfirmation, count, b[0], b[1], b[2],
                                   b[3], b[4], b[5]),
                      count);
        }
    }
}

TEST_F(QuestionDialog, FoldingCarriesToTheNextDialogUntilUnfolded) {
    std::vector<bool> hook;
    MultiAskMoreLessHook = [&hook](bool expanded) { hook.push_back(expanded); };
    int panelUnfolded = 0;
    responder.Answer("TMultiAskMenu", 0, [&](TForm& f) {
        auto& d = Dialog(f);
        EXPECT_TRUE(d.BLess->Visible());
        EXPECT_EQ(d.FlashCount(), 1);  // flashed on showing
        EXPECT_FALSE(d.Folded());
        // Kept outside the answer because the second dialog, opened with the same texts, must
        // unfold to the same height.
        panelUnfolded = d.ClientHeight();
        d.BLess->Click();
        EXPECT_TRUE(d.Folded());
        EXPECT_EQ(d.BLess->Caption(), "More");
        // Folding takes away the layout's FoldStepBase and 10 more pixels, and unfolding must give
        // back exactly the same amount.
        EXPECT_EQ(d.ClientHeight(), panelUnfolded - d.Layout().FoldStepBase - 10);
        EXPECT_FALSE(d.MAsk->Visible());
        d.grab().save("/tmp/multiask_folded.png");
        d.Buttons[0]->Click();
    });
    ShowMultiAsk("", "Summary", "Details that can fold away.", mtInformation, 1, "OK");
    // The click stored the new state in the global, which is how the next dialog learns to open
    // folded.
    EXPECT_FALSE(MultiAskExpanded);
    EXPECT_EQ(hook, std::vector<bool>{false});

    responder.Answer("TMultiAskMenu", 0, [&](TForm& f) {
        auto& d = Dialog(f);
        EXPECT_TRUE(d.Folded());  // opened folded, without the hook
        EXPECT_EQ(d.ClientHeight(), panelUnfolded - d.Layout().FoldStepBase - 10);
        const int buttonTop = d.Buttons[0]->Top();
        d.BLess->Click();
        EXPECT_FALSE(d.Folded());
        EXPECT_EQ(d.ClientHeight(), panelUnfolded);
        // The buttons move down by as much as the window grows, so they keep their distance from
        // its bottom edge.
        EXPECT_EQ(d.Buttons[0]->Top(), buttonTop + d.Layout().FoldStepBase + 10);
        EXPECT_TRUE(d.MAsk->Visible());
        EXPECT_EQ(d.MAsk->Top(), 0);
        EXPECT_EQ(d.BLess->Caption(), "Less");
        d.Buttons[0]->Click();
    });
    ShowMultiAsk("", "Summary", "Details that can fold away.", mtInformation, 1, "OK");
    EXPECT_TRUE(MultiAskExpanded);
    // Two entries for two clicks: opening the second dialog folded added none.
    EXPECT_EQ(hook, (std::vector<bool>{false, true}));
}

// The global starts as folded to show that this dialog neither follows it nor, as the last check
// proves, changes it.
TEST_F(QuestionDialog, ExpandedDialogNeverFoldsNorFlashes) {
    MultiAskExpanded = false;
    responder.Answer("TMultiAskMenu", 0, [](TForm& f) {
        auto& d = Dialog(f);
        EXPECT_TRUE(d.BLess->Visible());
        EXPECT_FALSE(d.BLess->Enabled());
        EXPECT_FALSE(d.Folded());
        EXPECT_EQ(d.FlashCount(), 0);
        d.MoreLessClick();  // a disabled button cannot be pressed
        EXPECT_FALSE(d.Folded());
        d.Buttons[1]->Click();
    });
    EXPECT_EQ(ShowMultiAskExpanded("", "Summary", "Details.", mtWarning, 2, "+&Yes", "-&No"), 2);
    EXPECT_FALSE(MultiAskExpanded);
}

// More/Less needs both texts. With the long text alone the short frame is hidden too, and the icon
// sits at 14 instead of 10.
TEST_F(QuestionDialog, OneTextOnlyHasNoMoreLessButton) {
    responder.Answer("TMultiAskMenu", 0, [](TForm& f) {
        auto& d = Dialog(f);
        EXPECT_FALSE(d.BLess->Visible());
        EXPECT_EQ(d.Image1->Left(), 14);
        EXPECT_FALSE(d.PAskShort->Visible());
        // A path reads as it is written.
        EXPECT_EQ(d.MAsk->Caption(), "Cannot open C:\\photos\\a.jpg");
        d.Buttons[0]->Click();
    });
    ShowMultiAsk("", "", "Cannot open C:\\photos\\a.jpg", mtError, 1, "OK");
}

// An empty caption is replaced by one for the type. Types below 4 have an icon, and an error also
// turns its text bold and yellow to stand out on the black and red background.
TEST_F(QuestionDialog, TypesSetCaptionIconAndColours) {
    struct Case {
        std::uint8_t type;
        const char* caption;
        TColor start, end;
    } cases[] = {
        {mtWarning, "Warning", RGB(176, 176, 64), RGB(255, 255, 96)},
        {mtError, "Error", clBlack, RGB(255, 0, 0)},
        {mtInformation, "Information", clSilver, clSilver},
        {mtConfirmation, "Confirmation", RGB(180, 180, 220), RGB(236, 236, 250)},
        {mtCustom, "MultiAskMenu", RGB(0, 0, 255), RGB(0, 0, 128)},
        {9, "MultiAskMenu", RGB(0, 0, 255), RGB(0, 0, 128)},  // above 4 counts as 4
    };
    for (const auto& c : cases) {
        // The type is an 8-bit number, which would print as a character without the cast.
        SCOPED_TRACE(int(c.type));
        responder.Answer("TMultiAskMenu", 0, [&c](TForm& f) {
            auto& d = Dialog(f);
            EXPECT_EQ(d.Caption(), c.caption);
            EXPECT_EQ(d.xpPanel1->BlendColorStart(), c.start);
            EXPECT_EQ(d.xpPanel1->BlendColorEnd(), c.end);
            EXPECT_EQ(d.Image1->Picture().Graphic() != nullptr, c.type < 4);
            EXPECT_EQ(d.MAsk->Font().Color(), c.type == mtError ? clYellow : clWindowText);
            EXPECT_EQ((d.MAsk->Font().Style() & fsBold) != 0, c.type == mtError);
            const std::string file = "/tmp/multiask_type" + std::to_string(c.type) + ".png";
            d.grab().save(QString::fromStdString(file));
            d.Buttons[0]->Click();
        });
        ShowMultiAsk("", "Something to say",
                     "The details of it, long enough to wrap over a line or two of text.", c.type, 3,
                     "+&Yes|Yes please", "-&No", "@&Later");
    }
    // A caption given by the caller wins over the one for the type.
    responder.Answer("TMultiAskMenu", 0, [](TForm& f) {
        EXPECT_EQ(f.Caption(), "My caption");
        Dialog(f).Buttons[0]->Click();
    });
    ShowMultiAsk("My caption", "", "Text", mtError, 1, "OK");
}

// Closing the window returns the answer of the "-" button, here 2. With no such button the close
// is refused and the dialog stays modal, so the answer must click a button to end it.
TEST_F(QuestionDialog, WindowCloseCountsAsCancelOrIsRefused) {
    responder.Answer("TMultiAskMenu", 0, [](TForm& f) { f.Close(); });
    EXPECT_EQ(ShowMultiAsk("", "", "Text", mtWarning, 3, "+&Yes", "-&No", "&Maybe"), 2);
    responder.Answer("TMultiAskMenu", 0, [](TForm& f) {
        f.Close();
        EXPECT_TRUE(f.Modal());  // no Cancel button: the window stays
        Dialog(f).Buttons[2]->Click();
    });
    EXPECT_EQ(ShowMultiAsk("", "", "Text", mtWarning, 3, "+&Delete", "&Move", "&Keep"), 3);
}

TEST_F(QuestionDialog, AskMessageDlgMapsButtonsToModalResults) {
    const TMsgDlgButtons ync = mbYes | mbNo | mbCancel;
    const int expected[] = {mrYes, mrNo, mrCancel};
    for (int i = 0; i < 3; ++i) {
        responder.Answer("TMultiAskMenu", 0, [i](TForm& f) {
            auto& d = Dialog(f);
            EXPECT_EQ(d.Caption(), "Confirmation");
            EXPECT_FALSE(d.PAskShort->Visible());
            // The ampersand in the message must survive as text and not be taken for a shortcut
            // mark.
            EXPECT_EQ(d.MAsk->Caption(), "Save Tom & Jerry?");
            d.Buttons[i]->Click();
        });
        EXPECT_EQ(AskMessageDlg("Save Tom & Jerry?", mtConfirmation, ync), expected[i]);
    }
    // Only the first five of the fixed order.
    responder.Answer("TMultiAskMenu", 0, [](TForm& f) {
        // Seven buttons are asked for. The order runs Yes, No, OK, Cancel, Abort, so Abort is the
        // fifth at index 4, and Retry and Help are dropped.
        auto& d = Dialog(f);
        EXPECT_EQ(d.Buttons[0]->Caption(), " &Yes ");
        EXPECT_EQ(d.Buttons[4]->Caption(), " &Abort ");
        EXPECT_FALSE(d.Buttons[5]->Visible());
        d.Buttons[4]->Click();
    });
    EXPECT_EQ(AskMessageDlg("x", mtWarning, mbYes | mbNo | mbOK | mbCancel | mbAbort | mbRetry | mbHelp),
              mrAbort);
    responder.Answer("TMultiAskMenu", 0, [](TForm& f) { Dialog(f).Buttons[1]->Click(); });
    // Help comes second after OK and has no modal result of its own, so it returns 0.
    EXPECT_EQ(AskMessageDlg("x", mtInformation, mbOK | mbHelp), 0);  // Help
}

TEST_F(QuestionDialog, AskYesNoAnswers) {
    // The results in button order; No To All stands before Yes To All.
    const int expected[] = {mrYes, mrNo, mrNoToAll, mrYesToAll};
    for (int i = 0; i < 4; ++i) {
        responder.Answer("TMultiAskMenu", 0, [i](TForm& f) {
            auto& d = Dialog(f);
            EXPECT_FALSE(d.BLess->Enabled());
            EXPECT_EQ(d.Buttons[2]->Caption(), " N&o To All ");
            d.Buttons[i]->Click();
        });
        EXPECT_EQ(AskYesNo(true, "", "Replace file?", "a.jpg exists.", mtConfirmation), expected[i]);
    }
    // Without the "all" choice only Yes and No are shown, and Esc answers No because that is the
    // Cancel button.
    responder.Answer("TMultiAskMenu", 0, [](TForm& f) {
        EXPECT_FALSE(Dialog(f).Buttons[2]->Visible());
        Key(f, Qt::Key_Escape);
    });
    EXPECT_EQ(AskYesNo(false, "", "Replace file?", "", mtConfirmation), mrNo);
}

}  // namespace
}  // namespace core
