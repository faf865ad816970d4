// popup_rules_test.cpp — the derived pop-up switches (all false while every pop-up is off) and the
// novice-hint rules of the three modes.
#include "mainwindow/model/popup_rules.h"

#include <gtest/gtest.h>

using namespace mainwindow;

TEST(PopupRules, EveryDerivedSwitchIsOffWhileAllPopUpsAreOff) {
    core::TGeneralSettings s;
    s.ShowAllTipsOFF = false;
    s.ShowToolTips = s.ShowFileProperties = s.FolderPreviewShow = true;
    s.ShowVCRButtons = 0;
    EXPECT_TRUE(ToolTipsOn(s) && FilePropertiesOn(s) && FolderPreviewOn(s) && VcrButtonsOn(s));
    EXPECT_TRUE(NoviceHintMayShow(s, 5));
    s.ShowAllTipsOFF = true;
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
    SetNoviceHintShown(s, 107, true);  // outside the flags: nothing
    SetNoviceHintShown(s, -1, true);
    EXPECT_TRUE(NoviceHintMayShow(s, 107));
}
