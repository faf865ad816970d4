// sub_caption_test.cpp — the annotation panel: layout, text and window sizes, the shared
// colours, the first key and Tab, restore, the edit and colour menus, the disabled look and
// the focus flash.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include "database/panel/sub_caption.h"
#include "database/panel/sub_caption_data.h"
#include "database/panel/sub_caption_glyphs.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/modal_runner.h"
#include "tests/harness/fixtures.h"

using namespace database;

namespace {

// Drives annotation panels on a form through button clicks, simulated keys and direct calls, then
// checks the colours, sizes, texts and events that result. The fixture resets the state shared by
// all panels before each test, and AddPanel then fills the form. Tests that open a menu or dialog
// queue their answers in a Responder before the click, because the click runs the whole modal
// exchange; a failure the responder reports becomes a test failure. The last two tests need no
// panel and check the glyphs and the colour parser directly.
struct Responder : TModalResponder {
    Responder() {
        OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    }
};

// A form with panels laid side by side, at the program's start state.
class PanelTest : public testing::Test {
protected:
    // The shared colours and the first-key flag outlive the panels. Without this reset, the navy
    // background set in one test would show up in the defaults checked by another.
    PanelTest() { TSubCaption::ResetSharedState(); }
    TSubCaption* AddPanel(int width = 400) {
        // Panels are stacked 120 pixels apart, so even one grown to its largest height of 104 does
        // not reach the next.
        auto* p = NewControl<TSubCaption>(&form, &form, "", 0, 120 * panels, width, 64);
        ++panels;
        return p;
    }
    // Focus tests need a window that is really active. A failed ASSERT leaves only this helper, so
    // the caller goes on and must check the focus itself.
    void ShowActive() {
        form.SetBounds(0, 0, 500, 400);
        form.Show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    // Owner and parent of the panels, so they are freed with it after each test; the live counts
    // expected below depend on that.
    TForm form{nullptr};
    int panels = 0;
};

TEST_F(PanelTest, CreateGivesTheDefaults) {
    TSubCaption* p = AddPanel();
    EXPECT_EQ(p->stText(), "Sample sub caption text");
    EXPECT_EQ(p->Height(), 64);
    EXPECT_EQ(p->stHintSave(), "Save your sub caption text changes.");
    EXPECT_EQ(p->SaveButton->Hint(), "Save your sub caption text changes.");
    EXPECT_EQ(p->Memo->Hint(), "Click in this memo area to edit the Sub Caption Text");
    EXPECT_EQ(p->SizeButton->Hint(), "Select Large/Medium/Small Font for the Sub Caption Text");
    EXPECT_EQ(p->Memo->Font().Name(), kSubCaptionFontName);
    EXPECT_EQ(p->SizeButton->Font().Name(), kSubCaptionFontName);
    // Comparing names would succeed even if a missing face were replaced by another when drawn, so
    // the font's presence is checked separately.
    EXPECT_TRUE(testing_support::FontInstalled(kSubCaptionFontName));
    EXPECT_EQ(p->Memo->Color(), clBlack) << "view colours: lime on black";
    EXPECT_EQ(p->Memo->Font().Color(), clLime);
    EXPECT_EQ(p->Color(), clBtnFace);
    EXPECT_TRUE(p->Memo->WantTabs());
    EXPECT_EQ(p->Memo->ScrollBars(), ssVertical);
    EXPECT_EQ(p->SaveButton->Glyphs().Number(), 2);
}

TEST_F(PanelTest, ArrangePlacesTwoRowsOfButtonsBeforeTheMemo) {
    TSubCaption* p = AddPanel(400);
    struct Place {
        controls::TDsFancyButton* b;
        int left, top;
    };
    // With a border of 4 the first column starts at 4 + 2 = 6, and each further one 25 + 4 = 29
    // later: 35, 64. The rows are at 4 and 4 + 29 = 33.
    const Place places[] = {
        {p->SizeButton, 6, 4},    {p->WindowSizeButton, 6, 33}, {p->RestoreButton, 35, 4},
        {p->ColorButton, 35, 33}, {p->SaveButton, 64, 4},       {p->DatabaseButton, 64, 33},
    };
    for (const Place& c : places) {
        SCOPED_TRACE(c.b->Name());
        EXPECT_EQ(c.b->Left(), c.left);
        EXPECT_EQ(c.b->Top(), c.top);
        EXPECT_EQ(c.b->Width(), 25);
        EXPECT_EQ(c.b->Height(), 25);
    }
    // The memo takes the next column, 64 + 29 = 93, and runs to the border on the other sides: 400
    // - 4 = 396 and 64 - 4 = 60.
    EXPECT_EQ(p->Memo->BoundsRect(), Rect(93, 4, 396, 60));
    p->SetWidth(300);
    EXPECT_EQ(p->Memo->BoundsRect(), Rect(93, 4, 296, 60));
    // The border moves the outer edges but not the gaps between buttons: the memo starts at 12 + 3
    // * 29 = 99 and ends at 300 - 10 = 290 and 64 - 10 = 54, as the height stays 64.
    p->SetstBorderWidth(10);
    EXPECT_EQ(p->SizeButton->Left(), 12);
    EXPECT_EQ(p->Memo->BoundsRect(), Rect(99, 10, 290, 54));
}

TEST_F(PanelTest, SizeButtonCyclesLargeMediumSmall) {
    TSubCaption* p = AddPanel();
    int large = 0;
    p->OnMyLarge = [&](TObject* sender) {
        EXPECT_EQ(sender, p->SizeButton);
        ++large;
    };
    struct Step {
        const char* caption;
        int size;
        bool bold;
    };
    // A new panel starts at Large, so the first click gives Medium and the third wraps round to
    // Large. Only the small size is not bold.
    const Step steps[] = {{"M", 18, true}, {"S", 12, false}, {"L", 28, true}};
    EXPECT_EQ(p->SizeButton->Caption(), "L");
    EXPECT_EQ(p->Memo->Font().Size(), 28);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.caption);
        p->SizeButton->Click();
        EXPECT_EQ(p->SizeButton->Caption(), s.caption);
        EXPECT_EQ(p->Memo->Font().Size(), s.size);
        EXPECT_EQ((p->Memo->Font().Style() & fsBold) != 0, s.bold);
    }
    // Despite its name, OnMyLarge fires on each of the three clicks, not just on the one that
    // reaches Large.
    EXPECT_EQ(large, 3);
}

TEST_F(PanelTest, WindowSizeButtonCyclesTheHeight) {
    TSubCaption* p = AddPanel();
    // The second panel is there only to make the reported number of live panels 2.
    AddPanel();
    std::vector<int> counts;
    p->OnMyWSize = [&](TObject* sender, int howMany, bool first) {
        EXPECT_EQ(sender, p);
        EXPECT_TRUE(first);
        counts.push_back(howMany);
    };
    EXPECT_EQ(p->BaseHeight(), 64);
    // The base height of 64 grows by 20, then by 40, and the third click wraps back to 64. The
    // memo is 8 lower than the panel because of the 4-pixel border above and below.
    for (int h : {84, 104, 64}) {
        p->WindowSizeButton->Click();
        EXPECT_EQ(p->Height(), h);
        EXPECT_EQ(p->Memo->Height(), h - 8) << "the memo follows the panel";
    }
    EXPECT_EQ(counts, (std::vector<int>{2, 2, 2}));
}

TEST_F(PanelTest, TwoPanelsShareTheColours) {
    TSubCaption* a = AddPanel();
    TSubCaption* b = AddPanel();
    EXPECT_EQ(TSubCaption::LiveCount(), 2);
    a->SetstExitBackColor(clNavy);
    EXPECT_EQ(b->stExitBackColor(), clNavy);
    // The form is never shown here, so neither memo has the focus and both wear the view colours,
    // where the change can be seen.
    EXPECT_EQ(a->Memo->Color(), clNavy);
    EXPECT_EQ(b->Memo->Color(), clNavy) << "the other panel is recoloured at once";
    b->SetstExitForeColor(-1);
    EXPECT_EQ(a->stExitForeColor(), clLime) << "-1 keeps the colour";
    {
        // Its scope ends before the last count, which proves that the destructor takes a panel off
        // the live list.
        TSubCaption third(nullptr);
        EXPECT_EQ(TSubCaption::LiveCount(), 3);
        EXPECT_EQ(third.Memo->Color(), clNavy) << "a later panel keeps the shared colours";
    }
    EXPECT_EQ(TSubCaption::LiveCount(), 2);
}

TEST_F(PanelTest, FirstKeyFiresOnceOverAllPanels) {
    TSubCaption* a = AddPanel();
    TSubCaption* b = AddPanel();
    int first = 0;
    int downs = 0;
    // Both panels feed one counter, so a flag kept per panel would show up as 2 instead of 1.
    a->OnFirstKeyTyped = b->OnFirstKeyTyped = [&](TObject*) { ++first; };
    a->OnKeyDown = [&](TObject* sender, Word&, TShiftState) {
        EXPECT_EQ(sender, a->Memo);
        ++downs;
    };
    QTest::keyClick(a->Memo->QtEdit(), Qt::Key_X);
    QTest::keyClick(b->Memo->QtEdit(), Qt::Key_Y);
    QTest::keyClick(a->Memo->QtEdit(), Qt::Key_Z);
    EXPECT_EQ(first, 1);
    // Only X and Z go to the first panel; the Y typed into the other must not reach its handler.
    EXPECT_EQ(downs, 2);
}

TEST_F(PanelTest, TabFiresMakeExitAndIsSwallowed) {
    TSubCaption* p = AddPanel();
    int exits = 0;
    p->OnMakeExit = [&](TObject* sender) {
        EXPECT_EQ(sender, p->Memo);
        ++exits;
    };
    p->SetstText("abc");
    // With the caret at the end, a Tab that got through to the memo would turn the text into "abc"
    // plus a tab character.
    p->Memo->SetSelStart(3);
    QTest::keyClick(p->Memo->QtEdit(), Qt::Key_Tab);
    EXPECT_EQ(p->stText(), "abc");
    EXPECT_EQ(exits, 1);
}

TEST_F(PanelTest, RestoreBringsBackTheLastTextGiven) {
    TSubCaption* p = AddPanel();
    int changes = 0;
    p->OnChange = [&](TObject*) { ++changes; };
    p->SetstText("first line");
    p->SetModified(false);  // as the owner does after putting a text in
    // Position 10 is the end of "first line", so the typed marks are appended.
    p->Memo->SetSelStart(10);
    QTest::keyClicks(p->Memo->QtEdit(), "!!");
    EXPECT_EQ(p->stText(), "first line!!");
    EXPECT_TRUE(p->Modified());
    p->RestoreButton->Click();
    EXPECT_EQ(p->stText(), "first line");
    EXPECT_FALSE(p->Modified());
    // Giving the text and typing two characters make at least three changes. The check is a lower
    // bound, so it does not depend on how many notifications Restore adds.
    EXPECT_GE(changes, 3);
}

TEST_F(PanelTest, EditMenuActsOnTheBoundMemo) {
    TSubCaption* p = AddPanel();
    TSubCaptionData1* data = TSubCaption::SubCaptionData1();
    EXPECT_EQ(p->Memo->PopupMenu(), data->PopupMenu1);
    // Binding normally follows the focus; this form is not shown, so the memo is bound by hand.
    data->BindTo(p->Memo);
    p->SetstText("abcd");
    p->Memo->SetSelStart(1);
    data->Delete1->Click();
    EXPECT_EQ(p->stText(), "acd") << "no selection: the character after the caret goes";
    p->Memo->SetSelStart(0);
    p->Memo->SetSelLength(2);
    // The selection covers "ac" of "acd", which leaves "d"; here Delete must not add a further
    // character.
    data->Delete1->Click();
    EXPECT_EQ(p->stText(), "d");
    p->SetstText("whole");
    data->SelectAll1->Click();
    EXPECT_EQ(p->Memo->SelLength(), 5);
    data->Undo1->Click();  // undoes the last edit; never crashes on a fresh text
    // Six commands and two separator lines.
    EXPECT_EQ(data->PopupMenu1->Items()->Count(), 8);
}

TEST_F(PanelTest, ColourMenuAsksThroughTheModalRunner) {
    TSubCaption* p = AddPanel();
    TSubCaption* other = AddPanel();
    Responder r;
    // Queues the menu item to be picked. Where the item leads to the colour dialog, that answer
    // has to be queued as well before the click.
    auto choose = [&](const char* item) { r.Answer("PopupMenu", TModalAnswer(1, {}, {item})); };
    choose("Change background color (for viewing mode)");
    // The lowest byte of a colour is red, so "$0000FF" is clRed.
    r.Answer("ColorDialog", TModalAnswer(mrOk, {}, {"$0000FF"}));
    p->ColorButton->Click();
    EXPECT_EQ(p->stExitBackColor(), clRed);
    EXPECT_EQ(other->Memo->Color(), clRed);
    choose("Change Text color (for viewing mode)");
    // The cancelled answer carries a valid colour on purpose: it must be ignored because of the
    // result, not because it cannot be read.
    r.Answer("ColorDialog", TModalAnswer(mrCancel, {}, {"$FF0000"}));
    p->ColorButton->Click();
    EXPECT_EQ(p->stExitForeColor(), clLime) << "Cancel keeps the colour";
    choose("Change Text color (for editing mode)");
    r.Answer("ColorDialog", TModalAnswer(mrOk, {}, {"not a colour"}));
    p->ColorButton->Click();
    EXPECT_EQ(p->stEnterForeColor(), clBlack) << "a failing dialog counts as Cancel";

    struct Preset {
        const char* item;
        TColor viewFore, viewBack;
    };
    const Preset presets[] = {{"Preset #1 (Classic Blue)", clWhite, clBlue},
                              {"Preset #2 (Traditional Windows)", clBlack, clBtnFace},
                              {"Preset #3 (Wild Maroon)", clWhite, clMaroon},
                              {"DEFAULT Colors", clLime, clBlack}};
    for (const Preset& c : presets) {
        SCOPED_TRACE(c.item);
        choose(c.item);
        // The preset is chosen from one panel and checked on the other, since the colours are
        // shared. Each preset also puts the edit colours at black on white.
        other->ColorButton->Click();
        EXPECT_EQ(p->stEnterForeColor(), clBlack);
        EXPECT_EQ(p->stEnterBackColor(), clWhite);
        EXPECT_EQ(p->stExitForeColor(), c.viewFore);
        EXPECT_EQ(p->stExitBackColor(), c.viewBack);
        EXPECT_EQ(p->Memo->Color(), c.viewBack);
    }
    // An answer left over would mean that a menu or dialog never opened, in which case the checks
    // for unchanged colours would prove nothing.
    EXPECT_EQ(r.Pending(), 0u);
}

TEST_F(PanelTest, DatabaseMenuFiresTheEventsOfItsPanel) {
    TSubCaption* p = AddPanel();
    TSubCaption* other = AddPanel();
    std::vector<std::string> fired;
    p->OnDBSearch = [&](TObject* s) { fired.push_back(s == p ? "search" : "?"); };
    p->OnDBEdit = [&](TObject* s) { fired.push_back(s == p ? "edit" : "?"); };
    p->OnDBPickField = [&](TObject* s) { fired.push_back(s == p ? "pick" : "?"); };
    // The menu is shared by all panels, so it has to fire the events of the panel whose button
    // opened it. This handler would expose a search sent to the wrong one.
    other->OnDBSearch = [&](TObject*) { fired.push_back("other"); };
    Responder r;
    for (const char* item : {"Search database for specified text", "Edit file's database record fields",
                             "Change which field in database is displayed as the Sub Caption text"}) {
        r.Answer("PopupMenu", TModalAnswer(1, {}, {item}));
        p->DatabaseButton->Click();
    }
    EXPECT_EQ(fired, (std::vector<std::string>{"search", "edit", "pick"}));
}

TEST_F(PanelTest, SaveButtonFiresOnSave) {
    TSubCaption* p = AddPanel();
    TObject* sender = nullptr;
    p->OnSave = [&](TObject* s) { sender = s; };
    p->SaveButton->Click();
    EXPECT_EQ(sender, p->SaveButton);
}

TEST_F(PanelTest, DisabledPanelIsGreyedAndPaintedInButtonShadow) {
    TSubCaption* p = AddPanel();
    // Between the size and restore buttons the panel's face shows.
    const int x = 32, y = 20;
    // The size button covers columns 6 to 30 and the restore button starts at 35, so column 32
    // shows bare panel. grab() renders the widget without the form being shown.
    const TColor enabledPixel = FromQColor(p->grab().toImage().pixelColor(x, y));
    p->SetEnabled(false);
    for (TControl* c : {static_cast<TControl*>(p->SizeButton), static_cast<TControl*>(p->DatabaseButton),
                        static_cast<TControl*>(p->Memo)})
        EXPECT_FALSE(c->Enabled());
    EXPECT_EQ(p->Color(), clBtnShadow);
    const TColor disabledPixel = FromQColor(p->grab().toImage().pixelColor(x, y));
    // The face is a gradient, so no exact pixel value is expected: each channel only has to lie
    // between the two ends, whichever of them is the lighter.
    const controls::GradientEnds ends = p->FaceEnds();
    for (auto channel : {GetRValue, GetGValue, GetBValue}) {
        const int lo = std::min(channel(ends.start), channel(ends.end));
        const int hi = std::max(channel(ends.start), channel(ends.end));
        EXPECT_GE(channel(disabledPixel), lo);
        EXPECT_LE(channel(disabledPixel), hi);
    }
    EXPECT_LT(GetRValue(disabledPixel), GetRValue(enabledPixel)) << "the shadow face is darker";
    p->SetEnabled(true);
    EXPECT_EQ(p->Color(), clBtnFace);
    EXPECT_TRUE(p->Memo->Enabled());
}

TEST_F(PanelTest, VisibleChangeIsReported) {
    TSubCaption* p = AddPanel();
    int changes = 0;
    p->OnMyVisibleChange = [&](TObject* s) {
        EXPECT_EQ(s, p);
        ++changes;
    };
    p->SetVisible(false);
    p->SetVisible(false);
    p->SetVisible(true);
    // Hiding a panel that is already hidden is not a change, so three calls give two reports.
    EXPECT_EQ(changes, 2);
}

TEST_F(PanelTest, FocusFlashesSixteenTicksAndSwitchesColours) {
    TSubCaption* a = AddPanel();
    TSubCaption* b = AddPanel();
    ShowActive();
    b->Memo->SetFocus();  // the window's activation may have put the focus into a's memo already
    a->Memo->SetFocus();
    ASSERT_TRUE(a->Memo->Focused());
    EXPECT_EQ(TSubCaption::SubCaptionData1()->Target(), a->Memo) << "the edit menu follows the focus";
    EXPECT_EQ(a->Memo->Color(), clWhite) << "edit colours: black on white";
    EXPECT_EQ(a->Memo->Font().Color(), clBlack);
    EXPECT_EQ(b->Memo->Color(), clBlack) << "the other panel stays in view colours";
    TTimer* timer = TSubCaption::FlashTimer();
    ASSERT_TRUE(timer->Enabled());
    EXPECT_EQ(timer->Interval(), 100u);
    // clBtnFace is a system colour; it must be resolved to RGB before its bits can be inverted.
    const TColor face = ColorToRGB(clBtnFace);
    // The timer is driven by hand: each tick inverts the face.
    for (int tick = 1; tick < 16; ++tick) {
        TSubCaption::FlashTick();
        // Odd ticks show the inverted face and even ticks the normal one: a face of 0xC0C0C0 would
        // alternate with 0x3F3F3F.
        EXPECT_EQ(ColorToRGB(a->Color()), tick % 2 ? (face ^ 0xFFFFFF) : face) << tick;
        ASSERT_TRUE(timer->Enabled()) << tick;
    }
    // The sixteenth tick stops the timer. Being even, it ends on the normal face, and the colour
    // is compared with clBtnFace itself, not just with its RGB value.
    TSubCaption::FlashTick();
    EXPECT_FALSE(timer->Enabled());
    EXPECT_EQ(a->Color(), clBtnFace);
    TSubCaption::FlashTick();  // a stray tick after the end changes nothing
    EXPECT_EQ(a->Color(), clBtnFace);
    b->Memo->SetFocus();
    EXPECT_EQ(a->Memo->Color(), clBlack) << "back in view colours";
    EXPECT_EQ(b->Memo->Color(), clWhite);
    EXPECT_TRUE(timer->Enabled()) << "the new panel flashes";
}

TEST(SubCaptionGlyphs, FourImagesOfTheirSizes) {
    struct Case {
        const char* name;
        int w, h;
    };
    // The save picture is 32 wide because it holds two 16-pixel glyphs side by side.
    const Case cases[] = {
        {"BRestore", 16, 16}, {"BColor", 17, 17}, {"BSave", 32, 16}, {"BDatabase2", 16, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto b = SubCaptionGlyph(c.name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Width(), c.w);
        EXPECT_EQ(b->Height(), c.h);
        EXPECT_EQ(b->PixelColor(0, c.h - 1), clOlive) << "bottom-left is the transparent colour";
    }
    EXPECT_EQ(SubCaptionGlyph("BOther"), nullptr);
}

TEST(SubCaptionColorText, ParsesHexAndDecimal) {
    struct Case {
        const char* text;
        TColor want;
    };
    // The first two texts give the same value, 255, in both notations. The rejected ones cover no
    // text, no digits, trailing characters, a value just above 24 bits and a minus sign.
    const Case cases[] = {{"$0000FF", clRed}, {"255", clRed}, {"$FFFFFF", clWhite}, {"", -1},
                          {"$", -1},          {"12x", -1},    {"$1000000", -1},     {"-5", -1}};
    for (const Case& c : cases) EXPECT_EQ(ParseColorText(c.text), c.want) << c.text;
}

}  // namespace
