// Tests of the options object: defaults, Assign, the first-set rule of the refreshing setters.
#include <gtest/gtest.h>

#include "mainwindow/model/program_options.h"
#include "recording_options_sink.h"

using namespace mainwindow;

// Calls the setters of a bare options object and checks the stored values and the refreshes they
// send out. Where refreshes matter, a recording sink is attached before the setters run; the other
// tests show that they also work without one. Several setters remember whether they have been
// called, and that memory belongs to the object, not to the options that Assign copies.
TEST(T3, DefaultsOfAFreshObject) {
    T3 o;
    EXPECT_TRUE(o.Looping);
    EXPECT_EQ(o.DelaySeconds, 5);
    EXPECT_EQ(o.Background, 1);
    EXPECT_EQ(o.SortOrder, 3);
    EXPECT_FALSE(o.ZoomMode);
    EXPECT_FALSE(o.Smoothing);
    EXPECT_EQ(o.GetCommentFont(), "Times New Roman");
    EXPECT_FALSE(o.RandomEffects);
    EXPECT_FALSE(o.FirstSetDone(Option::DelaySeconds));
}

TEST(T3, FirstSetDelayRefreshesAtTheDefaultAndLaterOnlyOnChange) {
    T3 o;
    RecordingOptionsSink sink;
    o.SetSink(&sink);
    o.SetDelay(5);
    o.SetDelay(5);
    // Seconds become milliseconds, 5 giving 5000, but a delay of 0 is sent as 75 and not as 0.
    o.SetDelay(0);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"delay 5000", "delay 75"}));
}

TEST(T3, EffectsModeClearsRandomEffectsOnlyOnANewValue) {
    T3 o;
    o.SetRandomEffects(true);
    // 0 is already the stored mode, so nothing changes and random effects still make the getter
    // answer 2. Only the new value 1 clears them.
    o.SetEffectsMode(0);
    EXPECT_TRUE(o.RandomEffects);
    EXPECT_EQ(o.GetEffectsMode(), 2);
    o.SetEffectsMode(1);
    EXPECT_FALSE(o.RandomEffects);
    EXPECT_EQ(o.GetEffectsMode(), 1);
}

TEST(T3, VoiceClipsMustPlaySwitchesTheClipOptionsOnButNotOff) {
    T3 o;
    o.SetPlayVoiceClips(false);
    o.SetShowUntilClipDone(false);
    o.SetVoiceClipsMustPlay(false);
    EXPECT_FALSE(o.PlayVoiceClips);
    EXPECT_FALSE(o.ShowUntilClipDone);
    o.SetVoiceClipsMustPlay(true);
    EXPECT_TRUE(o.PlayVoiceClips);
    EXPECT_TRUE(o.ShowUntilClipDone);
}

TEST(T3, AutoSizeOffPutsCommentsAtBottom) {
    T3 o;
    RecordingOptionsSink sink;
    o.SetSink(&sink);
    o.SetCommentsAtBottom(false);
    // Drops the refresh of the preparing call. The next setter changes two options yet must
    // refresh the comments just once.
    sink.calls.clear();
    o.SetAutoSizeComments(false);
    EXPECT_TRUE(o.CommentsAtBottom);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"comments"}));
}

TEST(T3, CommentFontFirstCallAppliesEvenTheSameNameAndCutsLongNames) {
    T3 o;
    RecordingOptionsSink sink;
    o.SetSink(&sink);
    o.SetCommentFont("Times New Roman");
    o.SetCommentFont("Times New Roman");
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"font Times New Roman"}));
    // 99 ASCII bytes and a two-byte letter: the letter would pass byte 100, so it goes.
    const std::string longName = std::string(99, 'x') + "\xC3\xA9" + "yz";
    // Cutting at exactly 100 bytes would leave \xC3 alone, which is half a UTF-8 letter.
    o.SetCommentFont(longName);
    EXPECT_EQ(o.GetCommentFont(), std::string(99, 'x'));
}

TEST(T3, AssignCopiesOptionsButNotFirstSetFlagsOrSink) {
    T3 a;
    RecordingOptionsSink sink;
    a.SetSink(&sink);
    a.SetSortOrder(7);
    a.SetRandomEffects(true);
    T3 b;
    b.Assign(a);
    EXPECT_EQ(b.SortOrder, 7);
    EXPECT_TRUE(b.RandomEffects);
    // The first sort order set on the copy therefore still counts as a first call, even with the
    // value 7 it already holds.
    EXPECT_FALSE(b.FirstSetDone(Option::SortOrder));
    EXPECT_EQ(b.Sink(), nullptr);
    b.SetDefaults();
    EXPECT_EQ(b.SortOrder, 3);
}

TEST(T3, NameListsHaveTheirLengthAndEnds) {
    // The length is asserted first because indexing past the end of a shorter list would be
    // undefined.
    ASSERT_EQ(SortOrderNames().size(), 19u);
    EXPECT_EQ(SortOrderNames()[3], "Filename Ascending");
    EXPECT_EQ(SortOrderNames()[18], "Camera EXIF Make/Model Descending");
    ASSERT_EQ(TransitionEffectNames().size(), 25u);
    EXPECT_EQ(TransitionEffectNames()[19], "Fizzled Grid");
    EXPECT_EQ(TransitionEffectNames()[24], "Blend");
}
