// popup_rules_test.cpp — the derived pop-up switches (all false while every pop-up is off) and the
// novice-hint rules of the three modes.
#include "mainwindow/model/popup_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace mainwindow;

// Checks the rules that decide which pop-ups appear, the texts that describe them, and where and
// how long they show. The predicates read a settings object in which ShowAllTipsOFF overrules the
// separate switches without changing them. Novice hints also depend on a mode and on a shown mark
// per hint, which SetNoviceHintShown writes and NoviceHintMayShow reads. The tool-tip rule takes
// its facts as plain values and needs no settings object.
TEST(PopupRules, EveryDerivedSwitchIsOffWhileAllPopUpsAreOff) {
    core::TGeneralSettings s;
    s.ShowAllTipsOFF = false;
    s.ShowToolTips = s.ShowFileProperties = s.FolderPreviewShow = true;
    // This one is a number whose sense is reversed: 0 leaves the buttons on and 2 turns them off.
    s.ShowVCRButtons = 0;
    EXPECT_TRUE(ToolTipsOn(s) && FilePropertiesOn(s) && FolderPreviewOn(s) && VcrButtonsOn(s));
    EXPECT_TRUE(NoviceHintMayShow(s, 5));
    s.ShowAllTipsOFF = true;
    // Negating an OR demands that all four are off; negating the AND used above would pass with
    // just one off.
    EXPECT_FALSE(ToolTipsOn(s) || FilePropertiesOn(s) || FolderPreviewOn(s) || VcrButtonsOn(s));
    EXPECT_FALSE(NoviceHintMayShow(s, 5));
    s.ShowAllTipsOFF = false;
    s.ShowVCRButtons = 2;
    EXPECT_FALSE(VcrButtonsOn(s));
}

TEST(PopupRules, NoRepeatsShowsAHintOnceAndAgainAfterAReset) {
    struct Case {
        int mode;
        bool shownBefore;
        bool mayShow;
    };
    // Mode 0 shows a hint whether or not it was shown before, mode 1 only while it is unmarked,
    // and mode 2 not at all.
    const Case cases[] = {{0, false, true}, {0, true, true},   {1, false, true},
                          {1, true, false}, {2, false, false}, {2, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.shownBefore);
        core::TGeneralSettings s;
        s.ShowAllTipsOFF = false;
        s.ShowNoviceHints = c.mode;
        SetNoviceHintShown(s, 57, c.shownBefore);
        EXPECT_EQ(NoviceHintMayShow(s, 57), c.mayShow);
    }
    core::TGeneralSettings s;
    s.ShowAllTipsOFF = false;
    s.ShowNoviceHints = 1;
    SetNoviceHintShown(s, 106, true);
    EXPECT_FALSE(NoviceHintMayShow(s, 106));
    SetNoviceHintShown(s, 106, false);  // the reset
    EXPECT_TRUE(NoviceHintMayShow(s, 106));
    // 106 is still a valid hint number; 107 and -1 must be ignored rather than written outside the
    // flags. As no mark is kept for 107, it may still show in mode 1.
    SetNoviceHintShown(s, 107, true);  // outside the flags: nothing
    SetNoviceHintShown(s, -1, true);
    EXPECT_TRUE(NoviceHintMayShow(s, 107));
}

TEST(PopupRules, TheStartNoticeNamesEverySwitchedOffPopUp) {
    struct Case {
        const char* what;
        int mode;
        bool toolTips, fileProperties, folderPreview;
        int vcr;
        bool bold;
        std::vector<const char*> sentences;  // the beginnings, in order
    };
    // Mode 1 asks for the bold menu item and no text, even in the row where the tool-tips are off.
    // The other modes give one paragraph for each switched-off pop-up and no bold item.
    const Case cases[] = {
        {"all on", 0, true, true, true, 0, false, {}},
        {"no repeats alone", 1, true, true, true, 0, true, {}},
        {"no repeats with the tips off", 1, false, true, true, 0, true, {}},
        {"hints off", 2, true, true, true, 0, false, {"You have disabled the Novice Hints:"}},
        {"three off",
         0,
         false,
         true,
         false,
         2,
         false,
         {"You have disabled the Tool-Tips:", "You have disabled the Slide-Show-Controls (VCR Buttons):",
          "You have disabled the Folder Properties Pop-Up:"}},
        {"file properties",
         0,
         true,
         false,
         true,
         0,
         false,
         {"You have disabled the File Properties info boxes:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core::TGeneralSettings s;
        s.ShowNoviceHints = c.mode;
        s.ShowToolTips = c.toolTips;
        s.ShowFileProperties = c.fileProperties;
        s.FolderPreviewShow = c.folderPreview;
        s.ShowVCRButtons = c.vcr;
        const PopupsOffNotice n = PopupsOffNoticeFor(s);
        EXPECT_EQ(n.boldConfigureItem, c.bold);
        // With nothing to report the text must be wholly empty, without even the closing question,
        // so the checks below do not apply.
        if (c.sentences.empty()) {
            EXPECT_EQ(n.longText, "");
            continue;
        }
        std::size_t at = 0;
        for (const char* sentence : c.sentences) {
            const std::size_t found = n.longText.find(sentence, at);
            // This has to stop the test: npos + 1 wraps to 0, and the next search would start
            // again from the beginning.
            ASSERT_NE(found, std::string::npos) << sentence;
            // Starting behind the previous match makes the search prove the order of the sentences
            // as well as their presence.
            at = found + 1;
        }
        // Each paragraph holds this phrase once, so the count catches an extra paragraph that the
        // search above would pass over. The case with three off must give 3.
        std::size_t remains = 0;
        for (std::size_t p = 0; (p = n.longText.find("They will remain disabled", p)) != std::string::npos;
             ++p)
            ++remains;
        EXPECT_EQ(remains, c.sentences.size());
        EXPECT_TRUE(n.longText.ends_with("\r\rDo you wish to change the various pop-ups settings?"));
    }
}

TEST(PopupRules, TheTipsButtonSaysWhatItsClickDoes) {
    // The argument tells whether the pop-ups are off now, and the text names the opposite action.
    EXPECT_EQ(
        TipsButtonHint(false),
        "Temporarily disable all pop-ups:\r     Novice Hints\r     Slide-Show-Controls\r     Tool-Tips\r"
        "     File Properties Info Boxes\r     Folder Preview Properties");
    EXPECT_TRUE(TipsButtonHint(true).starts_with("Re-Enabled all pop-ups:\r     Novice Hints\r"));
    const std::string hint = PopupsDisabledHintText();
    EXPECT_TRUE(
        hint.starts_with("You have TEMPORARILY DISABLED all of the pop-ups:\r    Novice Hints\r    "
                         "Tool-Tips\r    Slide-Show-Controls (VCR Buttons)\r"));
    EXPECT_NE(hint.find("Folder Preview Properties\r\rYou can re-enable them by clicking this button again."),
              std::string::npos);
    EXPECT_TRUE(hint.ends_with("to bring up the pop-up's configuration screen."));
}

TEST(PopupRules, ARightAlignedFilePropertiesHintOpensLeftOfThePointer) {
    // Rect takes edges, not a size: right-aligned, the left edge is 900 - 200 = 700 and the right
    // edge sits on the pointer. The top stays at 300 either way.
    EXPECT_EQ(FilePropertiesHintRect({900, 300}, 200, 80, true), Rect(700, 300, 900, 380));
    EXPECT_EQ(FilePropertiesHintRect({900, 300}, 200, 80, false), Rect(900, 300, 1100, 380));
}

TEST(PopupRules, ToolTipsFollowTheSwitchAndStayOffThePictureWhileItIsClickedOrDragged) {
    struct Case {
        const char* what;
        ToolTipFacts facts;
        bool show;
        int hideTimeout;
    };
    // The facts are, in order: tips switched on, inside a hint box, over the picture, button held,
    // picture clicked. The last two count only over the picture, so a button still shows its tip
    // after a click there. A timeout of 0 goes with a hidden tip, and -1 with one shown away from
    // the picture.
    const Case cases[] = {
        {"tips on, a button", {true, false, false, false, false}, true, -1},
        {"tips off, a button", {false, false, false, false, false}, false, 0},
        {"tips off, inside a novice hint box", {false, true, false, false, false}, true, -1},
        {"tips on, the picture", {true, false, true, false, false}, true, kPictureTipHideTimeout},
        {"the picture with the button held", {true, false, true, true, false}, false, 0},
        {"the picture after a click on it", {true, false, true, false, true}, false, 0},
        {"a button after a click on the picture", {true, false, false, false, true}, true, -1},
        {"tips off, the picture", {false, false, true, false, false}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolTipAnswer a = ToolTipRule(c.facts);
        EXPECT_EQ(a.show, c.show);
        EXPECT_EQ(a.hideTimeout, c.hideTimeout);
    }
}
