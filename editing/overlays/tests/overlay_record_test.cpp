// overlay_record_test.cpp — overlay sets: deep copies, clearing, fresh defaults, the rescale to
// another picture size, and the styles in "Tolvaro.ini" (round trip of awkward texts, relative
// loading, prefixes in other cases, names, the built-in sets) with the logo file search.
#include <gtest/gtest.h>

#include "editing/overlays/overlay_record.h"
#include "editing/overlays/overlay_styles.h"
#include "platform/vcl/base/inifiles.h"
#include "tests/harness/fixtures.h"

namespace editing {
namespace {

// Relative defaults to true here because rescaling skips other boxes and loaded styles come in
// relative. The font size of 20 gives whole numbers when halved.
TAdjustText Box(int l, int t, int r, int b, bool logo = false, bool relative = true) {
    TAdjustText o;
    o.TextRect = {l, t, r, b};
    o.UseLogo = logo;
    o.Relative = relative;
    o.FontSize = 20;
    return o;
}

// The copy replaces the target's overlays and base size but not its overflow mode. The target
// starts with three overlays and the source with two, so a leftover third would show.
TEST(OverlaySet, CopyIsDeepAndLeavesTheOverflowMode) {
    TAAdjustText a;
    a.OverflowMode = 2;
    a.BaseWidth = 640;
    a.BaseHeight = 480;
    a.Overlays = {Box(0, 0, 10, 10), Box(5, 5, 50, 50, true)};
    a.Overlays[0].SText = "one";
    TAAdjustText b;
    b.OverflowMode = 1;
    b.Overlays = {Box(1, 1, 2, 2), Box(1, 1, 2, 2), Box(1, 1, 2, 2)};
    CopyOverlaySet(a, b);
    ASSERT_EQ(b.Overlays.size(), 2u);
    EXPECT_EQ(b.Overlays[0], a.Overlays[0]);
    EXPECT_EQ(b.BaseWidth, 640);
    EXPECT_EQ(b.OverflowMode, 1);
    // Changing the source after the copy would show through if the two sets shared records.
    a.Overlays[0].SText = "changed";
    EXPECT_EQ(b.Overlays[0].SText, "one");

    // Clearing drops the overlays alone; the base size stays for those added later.
    ClearOverlaySet(b);
    EXPECT_TRUE(b.Overlays.empty());
    EXPECT_EQ(b.BaseHeight, 480);
    CopyOverlaySet(a, a);  // onto itself: nothing lost
    EXPECT_EQ(a.Overlays.size(), 2u);
}

// The usual text box of 195 x 40 is cut to a smaller picture, here on both axes. The second call
// reuses the record, so box and Relative must be overwritten, not merely filled when empty.
TEST(OverlaySet, FreshDefaultsFitThePicture) {
    TAdjustText o;
    NewOverlayDefaults(o, false, 120, 30);
    EXPECT_EQ(o.TextRect, TRect(0, 0, 120, 30));
    EXPECT_EQ(o.SText, " Sample Text");
    EXPECT_EQ(o.FontSize, 20);
    EXPECT_EQ(o.LogoBackColor, 0x808000);
    EXPECT_TRUE(o.LogoUseTrans);
    EXPECT_FALSE(o.Relative);
    NewOverlayDefaults(o, true, 1000, 800);
    EXPECT_EQ(o.TextRect, TRect(0, 0, 195, 40));
    EXPECT_TRUE(o.Relative);
}

// Both ratios are 1000 / 500 = 800 / 400 = 2, so a relative box and its font are halved. The set
// then records 500 x 400 as its base, and a later rescale has to start from there.
TEST(OverlaySet, RescaleHalvesBoxesAndFonts) {
    TAAdjustText s;
    s.BaseWidth = 1000;
    s.BaseHeight = 800;
    s.Overlays = {Box(0, 0, 100, 50), Box(0, 0, 100, 50, false, false)};
    // False means that no logo was distorted, not that the rescale failed.
    EXPECT_FALSE(RescaleOverlaySet(s, 0, 500, 400));
    EXPECT_EQ(s.Overlays[0].TextRect, TRect(0, 0, 50, 25));
    EXPECT_EQ(s.Overlays[0].FontSize, 10);
    EXPECT_EQ(s.Overlays[0].FontSizeRelative, 1.0);
    EXPECT_EQ(s.Overlays[1].TextRect, TRect(0, 0, 100, 50));  // not relative: kept in pixels
    EXPECT_EQ(s.Overlays[1].FontSize, 20);
    EXPECT_EQ(s.BaseWidth, 500);
    EXPECT_EQ(s.BaseHeight, 400);
}

// The width ratio is 2 and the height ratio 1: x positions are halved while y positions stay. The
// result is true only when a logo box changes its aspect; a text box may do so unreported.
TEST(OverlaySet, AnotherAspectScalesTheFontByTheLargerRatio) {
    struct Case {
        bool logo;
        bool distorted;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        TAAdjustText s;
        s.BaseWidth = 1000;
        s.BaseHeight = 800;
        s.Overlays = {Box(100, 80, 300, 240, c.logo)};
        EXPECT_EQ(RescaleOverlaySet(s, 0, 500, 800), c.distorted);
        EXPECT_EQ(s.Overlays[0].TextRect, TRect(50, 80, 150, 240));
        EXPECT_EQ(s.Overlays[0].FontSize, 10);  // by 2, not by 1
    }
}

// The second argument is the index of the first overlay to rescale; those before it keep their
// pixels. With a base size of zero there is no ratio to compute, so the boxes are left as they
// are.
TEST(OverlaySet, RescaleStartsAtTheFirstIndexAndNeedsABaseSize) {
    TAAdjustText s;
    s.Overlays = {Box(0, 0, 100, 100), Box(0, 0, 100, 100)};
    EXPECT_FALSE(RescaleOverlaySet(s, 0, 50, 50));  // base size unknown
    EXPECT_EQ(s.Overlays[0].TextRect, TRect(0, 0, 100, 100));
    s.BaseWidth = s.BaseHeight = 200;
    // From 200 to 100 halves overlay 1, while overlay 0 before the start index keeps its 100 x
    // 100.
    RescaleOverlaySet(s, 1, 100, 100);
    EXPECT_EQ(s.Overlays[0].TextRect, TRect(0, 0, 100, 100));
    EXPECT_EQ(s.Overlays[1].TextRect, TRect(0, 0, 50, 50));
}

// The right and bottom edges count as inside, so 20, 20 still hits the first box. It also lies in
// the second one, but the lowest index wins; -1 means no box was hit.
TEST(OverlaySet, TheFirstBoxHoldingAPointIsChosenEdgesIncluded) {
    TAAdjustText s;
    s.Overlays = {Box(10, 10, 20, 20), Box(0, 0, 100, 100)};
    EXPECT_EQ(OverlayAt(s, 20, 20), 0);
    EXPECT_EQ(OverlayAt(s, 21, 20), 1);
    EXPECT_EQ(OverlayAt(s, 101, 5), -1);
}

// The folder must be declared before the store, whose initializer takes its path from it. Each
// test gets a new fixture and with it its own settings file.
struct Styles : ::testing::Test {
    testing_support::TempDir dir;
    TOverlayStyleStore store{dir / "Tolvaro.ini"};
};

TEST_F(Styles, AwkwardTextsSurviveASaveAndLoad) {
    // These texts strain both layers of the format: commas, quotes and spaces have a meaning in
    // comma text, and blanks at the ends or an empty value are easily lost in a settings file.
    // Line breaks are CR LF because loading joins lines with that pair.
    const char* const texts[] = {
        "Plain",    "a, b\r\n\"quoted\" line\r\n  indented", "", " lead and trail ", "x,\"y\",z", "\"\"",
        "tab\there"};
    TAAdjustText s;
    s.BaseWidth = 800;
    s.BaseHeight = 600;
    for (const char* t : texts) {
        // Box makes the overlay relative, which the comparison of whole records below depends on:
        // Append turns every loaded overlay relative.
        TAdjustText o = Box(1, 2, 3, 4);
        o.SText = t;
        o.FontStyle = 5;  // bold and underline
        o.FontSizeRelative = 1.5;
        o.FontName = "Times New Roman";
        o.LogoFile = "/p/logo one.png";
        s.Overlays.push_back(o);
    }
    ASSERT_TRUE(store.Save("Mine", s));
    TAAdjustText back;
    ASSERT_TRUE(store.Append("Mine", back));
    // Fatal, since the loop below indexes the loaded overlays by the size of the saved set.
    ASSERT_EQ(back.Overlays.size(), s.Overlays.size());
    EXPECT_EQ(back.BaseWidth, 800);
    for (std::size_t i = 0; i < s.Overlays.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(back.Overlays[i], s.Overlays[i]);
    }
    // The float is written in the C locale.
    EXPECT_EQ(TIniFile(store.FileName()).ReadString("Overlays_Mine", "0_FontSizeRelative", ""), "1.5");
    EXPECT_EQ(store.OverlayCount("Mine"), int(std::size(texts)));
}

// The section is written by hand with three keys, so everything else has to come from the load
// defaults. These differ from the fresh ones: font size 16 instead of 20, and a box of 100 x 100
// instead of 195 x 40.
TEST_F(Styles, LoadingTakesDefaultsAndAlwaysComesInRelative) {
    TIniFile ini(store.FileName());
    ini.WriteInteger("Overlays_Old", "ArrayCount", 1);
    // The stored false is overruled on loading.
    ini.WriteBool("Overlays_Old", "0_Relative", false);
    // The quotes hold "Two words" together as one line, and the comma starts the next, which comes
    // back behind CR LF.
    ini.WriteString("Overlays_Old", "0_SText", "\"Two words\",next");
    TAAdjustText s;
    s.Overlays = {Box(0, 0, 1, 1)};
    ASSERT_TRUE(store.Append("Old", s));
    ASSERT_EQ(s.Overlays.size(), 2u);  // appended after what was there
    const TAdjustText& o = s.Overlays[1];
    EXPECT_TRUE(o.Relative);
    EXPECT_EQ(o.SText, "Two words\r\nnext");
    EXPECT_EQ(o.TextRect, TRect(0, 0, 100, 100));
    EXPECT_EQ(o.FontSize, 16);
    EXPECT_EQ(o.LogoWidth, 640);
    // The section has no base size either, so the set takes 640 x 480.
    EXPECT_EQ(s.BaseWidth, 640);
    EXPECT_EQ(s.BaseHeight, 480);
}

// "Overlay_Not" lacks the "s" of the nine character prefix and is left out along with "General".
// Alpha was written after zeta but is listed first, because the saved names are sorted behind the
// two fixed ones.
TEST_F(Styles, TheListKeepsPrefixesInAnyCaseAfterTheBuiltInStyles) {
    TIniFile ini(store.FileName());
    ini.WriteInteger("overlays_zeta", "ArrayCount", 0);
    ini.WriteInteger("OVERLAYS_Alpha", "ArrayCount", 0);
    ini.WriteInteger("Overlay_Not", "ArrayCount", 0);
    ini.WriteInteger("General", "X", 0);
    EXPECT_EQ(store.StyleNames(),
              (std::vector<std::string>{"<Defaults>", "<Business Cards>", "Alpha", "zeta"}));
    // The section is spelled "OVERLAYS_Alpha": looking up and removing a style ignore case in the
    // name as well as in the prefix.
    EXPECT_TRUE(store.Exists("ALPHA"));
    store.Remove("Alpha");
    EXPECT_FALSE(store.Exists("Alpha"));
}

TEST_F(Styles, AnUnwritableFileFailsTheSave) {
    // The folders in this path are not created, and Save does not make them; it reports the
    // failure by its result.
    TOverlayStyleStore bad(dir / "missing/folder/Tolvaro.ini");
    TAAdjustText s;
    s.Overlays = {Box(0, 0, 1, 1)};
    EXPECT_FALSE(bad.Save("X", s));
}

TEST(StyleNames, OnlyDigitsLettersAndUnderscores) {
    struct Case {
        const char* name;
        bool valid;
    };
    // "\xc3\xa9" is one accented letter in UTF-8, and both bytes lie outside ASCII. The angle
    // brackets of the built-in names are refused too, so no valid name can equal one of them.
    for (const Case c : {Case{"Cards_2", true}, Case{"a", true}, Case{"", false}, Case{"two words", false},
                         Case{"with-hyphen", false}, Case{"caf\xc3\xa9", false}, Case{"<Defaults>", false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsValidStyleName(c.name), c.valid);
    }
}

TEST(StyleNames, BusinessCardsAreFiveRelativeOverlaysOnTheirOwnBase) {
    TAAdjustText s;
    // One overlay is already there, so the cards occupy indexes 1 to 5, and index 2 below is the
    // second card.
    s.Overlays = {Box(0, 0, 1, 1)};
    AppendBusinessCards(s);
    ASSERT_EQ(s.Overlays.size(), 6u);
    EXPECT_EQ(s.BaseWidth, 1114);
    EXPECT_EQ(s.BaseHeight, 614);
    EXPECT_EQ(s.Overlays[2].SText, "Flowers & Heart Warming Candles");
    EXPECT_EQ(s.Overlays[2].FontName, "Cataneo BT");
    EXPECT_TRUE(s.Overlays[4].UseLogo);
    EXPECT_EQ(s.Overlays[4].LogoFile, "Sample_Pic_1.gif");
    EXPECT_EQ(s.Overlays[4].TextRect, TRect(707, 180, 1094, 595));
    EXPECT_EQ(s.Overlays[3].FontStyle, 1);
    EXPECT_FALSE(s.Overlays[3].Outline);
    for (std::size_t i = 1; i < 6; ++i) EXPECT_TRUE(s.Overlays[i].Relative && s.Overlays[i].TransparentBack);
}

// Files are created from the last place searched to the first, so each new file has to win over
// the ones found before. The folders returned by MakeDir end in a separator, as the plain joins
// below show.
TEST(LogoFiles, TheFirstExistingPlaceWins) {
    testing_support::TempDir dir;
    const std::string start = dir.MakeDir("start");
    const std::string data = dir.MakeDir("data");
    dir.Write("data/BusinessCards/Sample_Pic_1.gif", "x");
    EXPECT_EQ(ResolveLogoFile("Sample_Pic_1.gif", start, data), data + "BusinessCards/Sample_Pic_1.gif");
    dir.Write("start/Sample_Pic_1.gif", "x");
    // The stored folder is gone, so only the file name is tried in the start folder, which now
    // comes before the copy in the data folder.
    EXPECT_EQ(ResolveLogoFile("/gone/away/Sample_Pic_1.gif", start, data), start + "Sample_Pic_1.gif");
    dir.Write("start/sub/logo.png", "x");
    EXPECT_EQ(ResolveLogoFile("sub/logo.png", start, data), start + "sub/logo.png");
    EXPECT_EQ(ResolveLogoFile("/nowhere/else.png", start, data), "");
    // An empty path must stay empty; joined to the start folder it would name the folder itself.
    EXPECT_EQ(ResolveLogoFile("", start, data), "");
}

}  // namespace
}  // namespace editing
