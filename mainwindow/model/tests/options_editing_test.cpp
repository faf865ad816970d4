// Tests of the options window's model: Apply order, undo depth, revert, defaults, rules.
#include <gtest/gtest.h>

#include "mainwindow/model/options_editing.h"
#include "recording_options_sink.h"

using namespace mainwindow;

namespace {

// Drives an editing session over a live options object. A test changes the session's own controls
// through MutableControls, and Apply carries them into the live options by way of the setters,
// whose refreshes the sink records as text. The session remembers the options it opened with, so a
// test prepares the live object before constructing it. Undo steps back one Apply at a time, while
// Revert returns to the opening state at once.
struct Editing : ::testing::Test {
    T3 live;
    RecordingOptionsSink sink;
    void SetUp() override { live.SetSink(&sink); }
};

}  // namespace

TEST_F(Editing, ThreeAppliesAndUndoRestoreTheStateBeforeTheThird) {
    OptionsEditing e(live);
    // The live delay goes 5, 7, 8, 9, and each Apply puts the previous state aside. The undos
    // therefore give 8, then 7, then the default 5, after which the caption has no number but
    // keeps its blank.
    for (int delay : {7, 8, 9}) {
        e.MutableControls().DelaySeconds = delay;
        e.Apply();
    }
    EXPECT_EQ(e.UndoCaption(), "Undo 3");
    e.Undo();
    EXPECT_EQ(live.DelaySeconds, 8);
    EXPECT_EQ(e.Controls().DelaySeconds, 8);
    EXPECT_EQ(e.UndoCaption(), "Undo 2");
    e.Undo();
    e.Undo();
    EXPECT_EQ(live.DelaySeconds, 5);
    EXPECT_EQ(e.UndoCaption(), "Undo ");
    EXPECT_FALSE(e.Enables().undo);
}

TEST_F(Editing, RevertRestoresTheOpeningOptionsAndDisablesUndoAndRevert) {
    live.SetSortOrder(5);
    OptionsEditing e(live);
    e.MutableControls().SortOrder = 9;
    e.Apply();
    e.MutableControls().ZoomMode = true;
    e.Apply();
    EXPECT_TRUE(e.Enables().revert);
    e.Revert();
    EXPECT_EQ(live.SortOrder, 5);
    EXPECT_FALSE(live.ZoomMode);
    EXPECT_FALSE(e.Enables().undo);
    EXPECT_FALSE(e.Enables().revert);
    EXPECT_FALSE(e.Changed());
}

TEST_F(Editing, ApplyRunsTheRefreshesInTheSettersOrder) {
    // A setter refreshes on its first call even when the value stays the same. Using up that first
    // call here means these four appear below because their values changed, while the rest appear
    // because they had never been called.
    live.SetDelay(5);  // these first calls are done; the other setters run first below
    live.SetSortOrder(3);
    live.SetZoomMode(false);
    live.SetBackground(1);
    sink.calls.clear();
    OptionsEditing e(live);
    e.MutableControls().ZoomMode = true;
    e.MutableControls().SortOrder = 10;
    e.MutableControls().Background = 2;
    e.MutableControls().DelaySeconds = 3;
    e.Apply();
    // The controls were changed in the order zoom, sort, background, delay, yet the calls follow
    // the fixed order of Apply.
    EXPECT_EQ(sink.calls,
              (std::vector<std::string>{"delay 3000", "stop", "checkboxes 1", "background 2", "resort 10",
                                        "rotation 1", "zoom 1", "refit", "smoothing 0", "sliding 1",
                                        "comments", "font Times New Roman"}));
}

TEST_F(Editing, ChangedEnablesApplyAndCancel) {
    OptionsEditing e(live);
    EXPECT_FALSE(e.Enables().apply);
    e.MutableControls().StoreCommentFont("Liberation Serif");
    EXPECT_TRUE(e.Changed());
    EXPECT_TRUE(e.Enables().apply);
    EXPECT_TRUE(e.Enables().cancel);
    EXPECT_TRUE(e.NeedsCloseQuestion());
    e.Cancel();
    EXPECT_FALSE(e.NeedsCloseQuestion());
}

TEST_F(Editing, DefaultsApplyAFreshObject) {
    live.SetSortOrder(12);
    live.SetLooping(false);
    OptionsEditing e(live);
    // Defaults counts as an Apply, so it can be undone like one.
    e.Defaults();
    EXPECT_EQ(live.SortOrder, 3);
    EXPECT_TRUE(live.Looping);
    EXPECT_EQ(e.UndoCaption(), "Undo 1");
}

TEST_F(Editing, OpeningCancelsForcedRandomEffects) {
    // Constructing the session already writes to the live options, before any Apply.
    live.SetRandomEffects(true);
    OptionsEditing e(live);
    EXPECT_FALSE(live.RandomEffects);
    EXPECT_EQ(live.GetEffectsMode(), 0);
}

struct EnableCase {
    const char* what;
    bool zoom;
    int effectsMode;
    bool playClips;
    bool autoSize;
    OptionsEnables want;
};

TEST(OptionsEnableRules, Table) {
    const EnableCase cases[] = {
        {"defaults", false, 0, true, true, {true, true, true, true, false}},
        {"zoom mode", true, 0, true, true, {false, false, true, true, false}},
        {"sequential effects", false, 1, true, true, {true, true, false, true, false}},
        {"random effects", false, 2, true, true, {true, true, false, true, false}},
        {"no voice clips", false, 0, false, true, {true, true, true, false, false}},
        {"no auto size", false, 0, true, false, {true, true, true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        T3 o;
        // The fields are written past the setters, because some setters change other options too
        // and a case should vary just one thing.
        o.ZoomMode = c.zoom;
        o.EffectsMode = c.effectsMode;
        o.PlayVoiceClips = c.playClips;
        o.AutoSizeComments = c.autoSize;
        EXPECT_EQ(ControlEnables(o), c.want);
    }
}

TEST_F(Editing, ControlRulesCheckDependentBoxes) {
    OptionsEditing e(live);
    e.MutableControls().CommentsAtBottom = false;
    e.ChangeAutoSizeComments(false);
    EXPECT_TRUE(e.Controls().CommentsAtBottom);
    // The coupling works one way: turning the must-play option off leaves both clip boxes as they
    // are, and turning it on checks both.
    e.MutableControls().PlayVoiceClips = false;
    e.MutableControls().ShowUntilClipDone = false;
    e.ChangeVoiceClipsMustPlay(false);
    EXPECT_FALSE(e.Controls().PlayVoiceClips);
    e.ChangeVoiceClipsMustPlay(true);
    EXPECT_TRUE(e.Controls().PlayVoiceClips);
    EXPECT_TRUE(e.Controls().ShowUntilClipDone);
}
