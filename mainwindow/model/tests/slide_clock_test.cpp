// slide_clock_test.cpp — the slide timer on a fake clock, its waits and the moves through
// the play order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "mainwindow/model/slide_clock.h"

namespace mainwindow {
namespace {

// A show over a play order of `count` files. ShowSlide acts as ShowFile does: the timer
// stops, the load takes `loadMs`, a voice memo of `memoMs` starts, and the timer runs
// again less the pre-load cost.
struct FakeShow : SlideClockHost {
    // The clock gets this object as its host before the members below are built, so its
    // constructor must not call back into them. Later it asks and tells the show through the
    // overrides below.
    SlideClock clock{*this};
    int count = 5;
    int delaySeconds = 0;
    int current = -1;
    bool looping = false;
    bool playList = false;
    bool running = false;
    bool controlsEnabled = true;
    int loadMs = 0;
    int preloadCost = 0;
    int memoMs = 0;
    // -1 lies before any time on the clock, which starts at 0, so no memo counts as playing until
    // ShowSlide sets an end.
    std::int64_t memoEnd = -1;
    SlideWaitFacts facts;
    std::vector<std::pair<std::int64_t, int>> shown;  // (time, index)
    int resorts = 0, stops = 0, congratulations = 0, soundStops = 0;
    bool focusForced = false;

    SlideWaitFacts WaitFacts() override {
        // A test sets the steady facts in advance; the two that change during a show are filled in
        // at each call. At exactly memoEnd the memo counts as finished, so one of 20000 ms
        // releases its slide at 20000 and not one check later.
        SlideWaitFacts f = facts;
        f.showRunning = running;
        f.musicPlayerPlaying = clock.Now() < memoEnd;
        return f;
    }
    int DelaySeconds() override { return delaySeconds; }
    PlayOrderState PlayOrder() override { return {current, count, looping, playList}; }
    void SetCurrentIndex(int index) override { current = index; }
    bool ShowRunning() override { return running; }
    void StopShow() override {
        ++stops;
        running = false;
        clock.SetSlideTimerEnabled(false);
    }
    void ResortPlayOrder() override { ++resorts; }
    void ShowSlide(int index) override {
        // The time is noted before the load, so the intervals in shown run from the start of one
        // load to the start of the next.
        shown.emplace_back(clock.Now(), index);
        clock.SetSlideTimerEnabled(false);
        // This Tick can run inside the one that fired the slide. The timer is off meanwhile, so a
        // long load moves the time on without firing another slide.
        clock.Tick(loadMs);
        if (memoMs > 0) memoEnd = clock.Now() + memoMs;
        clock.ResumeAfterShow(preloadCost);
    }
    void ShowCongratulations() override { ++congratulations; }
    void FocusFileList(bool force) override { focusForced = focusForced || force; }
    bool PlayControlsEnabled() override { return controlsEnabled; }
    void StopSoundsUnlessMusicWanted() override { ++soundStops; }

    // PlayShow's part for the timer.
    void Play() {
        // Firing moves to the next file before showing it, so the start index is one before the
        // wanted file: 3 of 5 gives 2, and slide 3 comes first.
        current = PlayShowStartIndex(current, count);
        running = true;
        clock.SetSlideTimerEnabled(true);
        clock.FireNow();
    }
    std::vector<std::int64_t> Times() const {
        std::vector<std::int64_t> t;
        for (const auto& s : shown) t.push_back(s.first);
        return t;
    }
};

TEST(SlideClock, DelayZeroAdvancesAtEveryTickPlusTheLoadTime) {
    FakeShow show;
    show.delaySeconds = 0;
    show.clock.ApplySlideDelay();
    EXPECT_EQ(show.clock.Reload(), 75);
    show.loadMs = 30;
    show.Play();
    // A load inside Tick uses up part of its span: Play ends at 30, the span ends at 630, and the
    // next slide would be due at 650. The delay of 75 is over within one 100 ms step, so slides
    // come every 100 + 30 ms.
    show.clock.Tick(600);
    EXPECT_EQ(show.Times(), (std::vector<std::int64_t>{0, 130, 260, 390, 520}));
}

TEST(SlideClock, FiveSecondsLessThePreloadCost) {
    FakeShow show;
    show.delaySeconds = 5;
    show.clock.ApplySlideDelay();
    show.preloadCost = 300;
    show.count = 10;
    show.Play();
    show.clock.Tick(10000);
    EXPECT_EQ(show.Times(), (std::vector<std::int64_t>{0, 4700, 9400}));
    EXPECT_EQ(show.shown[2].second, 2);
}

struct SlowShowCase {
    const char* name;
    int delaySeconds;
    int loadMs;         // the load, the effect and the pre-caching of the next file
    int preloadCostMs;  // reading the pre-cached file back
};

TEST(SlideClock, TheIntervalIsTheDelayWhateverTheShowAndItsPreCacheCost) {
    const SlowShowCase kCases[] = {
        {"5 s, a slow pre-cache", 5, 330, 12},       {"5 s, a pre-cache of just under a step", 5, 99, 0},
        {"5 s, a pre-cache of one step", 5, 100, 0}, {"5 s, a pre-cache of over a second", 5, 1234, 40},
        {"1 s, a slow pre-cache", 1, 580, 5},        {"2 s, a fast show", 2, 1, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        FakeShow show;
        show.count = 10;
        show.delaySeconds = c.delaySeconds;
        show.clock.ApplySlideDelay();
        show.loadMs = c.loadMs;
        show.preloadCost = c.preloadCostMs;
        show.Play();
        // Play has already used loadMs, so the span reaches loadMs + 50 past the fourth delay:
        // enough for the fifth slide and, even with loads of 1234 or 580 ms, short of a sixth.
        show.clock.Tick(4 * c.delaySeconds * 1000 + 50);
        ASSERT_EQ(show.shown.size(), 5u);
        for (std::size_t i = 1; i < show.shown.size(); ++i)
            EXPECT_EQ(show.shown[i].first - show.shown[i - 1].first, c.delaySeconds * 1000) << "slide " << i;
    }
}

TEST(SlideClock, ForwardInARunningShowGivesTheNextSlideTheWholeDelay) {
    FakeShow show;
    show.delaySeconds = 5;
    show.clock.ApplySlideDelay();
    show.loadMs = 330;
    show.Play();                  // slide 0 at 0, shown by 330
    show.clock.Tick(2000 - 330);  // the user moves on at 2000
    // Moving by hand starts the delay anew: the 3000 ms left of slide 0 are dropped and the next
    // slide comes at 2000 + 5000 = 7000, the 330 ms load counted in.
    show.clock.ForwardPhotos(1);  // slide 1, shown by 2330
    show.clock.Tick(10000);
    ASSERT_GE(show.shown.size(), 3u);
    EXPECT_EQ(show.shown[1].first, 2000);
    EXPECT_EQ(show.shown[2].first, 7000);
}

struct MemoCase {
    const char* name;
    bool musicWanted, showUntilClipDone;
    std::int64_t secondSlideAt;
};

TEST(SlideClock, AVoiceMemoHoldsTheSlideOnlyWhenItShouldBeHeardToItsEnd) {
    const MemoCase kCases[] = {
        {"until clip done", false, true, 20000},  // checked every 500 ms from 5 s on
        {"without the option", false, false, 5000},
        {"music wanted", true, true, 5000},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        FakeShow show;
        show.delaySeconds = 5;
        show.clock.ApplySlideDelay();
        show.memoMs = 20000;
        show.facts.playVoiceClips = true;
        show.facts.musicWanted = c.musicWanted;
        show.facts.showUntilClipDone = c.showUntilClipDone;
        show.Play();
        // At 5000 the delay runs out. In the first case the memo lasts until 20000, so the clock
        // keeps the slide and looks again every 500 ms. The other two move on at once, which is
        // why waiting is expected just when secondSlideAt is later than 5000.
        show.clock.Tick(5000);
        EXPECT_EQ(show.clock.Waiting(), c.secondSlideAt > 5000);
        if (show.clock.Waiting()) EXPECT_EQ(show.clock.Reload(), 500);
        // This ends at 20300, after the memo of the first slide and before the delay of the slide
        // then shown runs out, so no new wait has begun.
        show.clock.Tick(15300);
        ASSERT_GE(show.shown.size(), 2u);
        EXPECT_EQ(show.shown[1].first, c.secondSlideAt);
        EXPECT_FALSE(show.clock.Waiting());
        EXPECT_EQ(show.clock.Reload(), 5000);  // the normal delay is back
    }
}

TEST(SlideClock, WithoutLoopingTheShowStopsAfterTheLastFileWithTheHint) {
    FakeShow show;
    show.count = 3;
    show.delaySeconds = 1;
    show.clock.ApplySlideDelay();
    show.Play();
    // Slides come at 0, 1000 and 2000. At 3000 the pass is over and the show stops with the hint,
    // but file 0 is not shown, unlike after a forward move by hand at the same place.
    show.clock.Tick(10000);
    ASSERT_EQ(show.shown.size(), 3u);
    EXPECT_EQ(show.shown.back().second, 2);
    EXPECT_FALSE(show.running);
    EXPECT_FALSE(show.clock.TimerEnabled());
    EXPECT_EQ(show.congratulations, 1);
    EXPECT_TRUE(show.focusForced);
    EXPECT_EQ(show.current, 2);  // the last position, so that a replay starts at the first
    EXPECT_EQ(PlayShowStartIndex(-1, 3), -1);
    EXPECT_EQ(show.resorts, 1);
}

TEST(SlideClock, LoopingSortsAgainAtEachPassUnlessAPlayListGivesTheOrder) {
    for (bool playList : {false, true}) {
        FakeShow show;
        show.count = 3;
        show.looping = true;
        show.playList = playList;
        show.delaySeconds = 1;
        show.clock.ApplySlideDelay();
        show.Play();
        show.clock.Tick(6500);  // seven slides: 0 1 2 0 1 2 0
        ASSERT_EQ(show.shown.size(), 7u);
        EXPECT_EQ(show.shown[3].second, 0);
        EXPECT_TRUE(show.running);
        EXPECT_EQ(show.congratulations, 0);
        // The passes end at 3000 and 6000, hence two sorts; a play list keeps its own order.
        EXPECT_EQ(show.resorts, playList ? 0 : 2);
    }
}

TEST(SlideClock, ForwardAtTheLastFileWrapsToTheFirst) {
    FakeShow show;
    show.current = 4;
    show.clock.ForwardPhotos(1);
    ASSERT_EQ(show.shown.size(), 1u);
    EXPECT_EQ(show.shown[0].second, 0);
    EXPECT_EQ(show.congratulations, 0);  // no show was running

    FakeShow running;
    running.delaySeconds = 5;
    running.clock.ApplySlideDelay();
    running.current = 3;
    running.Play();                  // shows file 3
    running.clock.ForwardPhotos(1);  // file 4
    running.clock.ForwardPhotos(1);  // the end of the pass: stops, wraps, hint
    EXPECT_EQ(running.shown.back().second, 0);
    EXPECT_FALSE(running.running);
    EXPECT_EQ(running.congratulations, 1);

    FakeShow disabled;
    disabled.controlsEnabled = false;
    // With the controls disabled neither move gets as far as stopping the sounds, let alone
    // showing a file.
    disabled.clock.ForwardPhotos(1);
    disabled.clock.BackPhotos(1);
    EXPECT_TRUE(disabled.shown.empty());
    EXPECT_EQ(disabled.soundStops, 0);

    FakeShow back;
    back.current = 0;
    back.clock.BackPhotos(2);  // 0 → last (sorted again) → one before it
    EXPECT_EQ(back.shown.back().second, 3);
    EXPECT_EQ(back.resorts, 1);
}

struct MoveCase {
    const char* name;
    PlayOrderState order;
    bool quiet;
    PlayMove expected;
};

TEST(PlayOrderMoves, NextIndexWrapsAndEndsThePass) {
    // The first braces hold current index, count, looping and play list. The expected move starts
    // with the new index; its last flag asks for a new sort, which a play list and a quiet move
    // leave out. The two flags before it are set just at the end without looping, when the move is
    // not quiet.
    const MoveCase kCases[] = {
        {"middle", {1, 5, false, false}, false, {2, true, false, false, false}},
        {"before the first", {-1, 5, false, false}, false, {0, true, false, false, false}},
        {"end without looping", {4, 5, false, false}, false, {0, true, true, true, true}},
        {"end with looping", {4, 5, true, false}, false, {0, true, false, false, true}},
        {"end of a play list", {4, 5, true, true}, false, {0, true, false, false, false}},
        {"quiet end", {4, 5, false, false}, true, {0, true, false, false, false}},
        {"empty order", {-1, 0, false, false}, false, {-1, false, false, false, false}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NextIndex(c.order, c.quiet), c.expected);
    }
}

TEST(PlayOrderMoves, PrevIndexGoesBackAndWrapsToTheLast) {
    // Going back from the first file wraps to 4 and asks for a new sort, again not for a play
    // list. From -1 the result is 3 and no sort is asked for.
    const MoveCase kCases[] = {
        {"middle", {3, 5, false, false}, false, {2, true, false, false, false}},
        {"first", {0, 5, false, false}, false, {4, true, false, false, true}},
        {"before the first", {-1, 5, false, false}, false, {3, true, false, false, false}},
        {"first of a play list", {0, 5, false, true}, false, {4, true, false, false, false}},
        {"empty order", {-1, 0, false, false}, false, {-1, false, false, false, true}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PrevIndex(c.order), c.expected);
    }
}

TEST(PlayOrderMoves, PlayStartsAtTheCurrentFile) {
    EXPECT_EQ(PlayShowStartIndex(3, 5), 2);   // the next slide is file 3
    EXPECT_EQ(PlayShowStartIndex(0, 5), -1);  // the first
    EXPECT_EQ(PlayShowStartIndex(-1, 5), -1);
    EXPECT_EQ(PlayShowStartIndex(5, 5), -1);  // past the end: the first
}

struct WaitCase {
    const char* name;
    SlideWaitFacts facts;
    bool wait;
};

TEST(SlideWaiting, TheThreeRules) {
    // The voice clip rule does not need a running show, as its row waits with the fifth flag off;
    // the movie and gif rows stop waiting once that flag is off. A movie holds the slide in state
    // 2 but not in 0 or 6.
    const WaitCase kCases[] = {
        {"voice clip", {false, true, true, true, false, false, 0, false}, true},
        {"voice clip, music wanted", {true, true, true, true, false, false, 0, false}, false},
        {"voice clips off", {false, false, true, true, false, false, 0, false}, false},
        {"movie playing", {false, false, false, false, true, true, 2, false}, true},
        {"movie stopped", {false, false, false, false, true, true, 0, false}, false},
        {"movie closed", {false, false, false, false, true, true, 6, false}, false},
        {"movie, no show", {false, false, false, false, false, true, 2, false}, false},
        {"gif of the current file", {false, false, false, false, true, false, 0, true}, true},
        {"gif, no show", {false, false, false, false, false, false, 0, true}, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SlideMustWait(c.facts), c.wait);
    }
}

TEST(SlideClock, CountdownSetters) {
    FakeShow show;
    // This also sets the value a later reload starts from: switching the timer on below gives 1200
    // again, not the 0 that was left.
    show.clock.SetSlideCountdown(1200);
    show.clock.ConsumeSlideCountdown(500);
    EXPECT_EQ(show.clock.Countdown(), 700);
    show.clock.ConsumeSlideCountdown(5000);
    EXPECT_EQ(show.clock.Countdown(), 0);
    show.clock.SetSlideTimerEnabled(true);  // a stopped timer reloads
    EXPECT_EQ(show.clock.Countdown(), 1200);
    show.clock.ConsumeSlideCountdown(200);
    show.clock.SetSlideTimerEnabled(true);  // already on: kept
    EXPECT_EQ(show.clock.Countdown(), 1000);
    // The countdown moves in whole steps of 100 ms, and an unfinished step is carried over: 99 ms
    // change nothing and 1 more takes off 100.
    show.clock.Tick(99);
    EXPECT_EQ(show.clock.Countdown(), 1000);
    show.clock.Tick(1);
    EXPECT_EQ(show.clock.Countdown(), 900);
}

TEST(FolderMusic, NumbersPlayInTurnWithGapsSkippedAndLoop) {
    const std::vector<std::string> folder = {"Zarnell1.Wav", "Zarnell2.Wav", "Zarnell5.Wav"};
    auto exists = [&](const std::string& n) {
        return std::find(folder.begin(), folder.end(), n) != folder.end();
    };
    std::string name = "Zarnell1.Wav";
    std::vector<std::string> played{name};
    // After 2 the numbers 3 and 4 are missing, so 5 follows; no higher number exists after 5, so
    // the turn goes back to 1. name carries each result into the next call.
    for (int i = 0; i < 4; ++i) played.push_back(name = NextMusicFileName(name, exists));
    EXPECT_EQ(played, (std::vector<std::string>{"Zarnell1.Wav", "Zarnell2.Wav", "Zarnell5.Wav",
                                                "Zarnell1.Wav", "Zarnell2.Wav"}));
    // From 8 only 9 is tried.
    EXPECT_EQ(NextMusicFileName("Zarnell8.Wav", [](const std::string& n) { return n == "Zarnell9.Wav"; }),
              "Zarnell9.Wav");
    EXPECT_EQ(NextMusicFileName("Zarnell9.Wav", [](const std::string& n) { return n == "Zarnell10.Wav"; }),
              "Zarnell10.Wav");
    // The return to number 1 does not depend on exists, which here rejects every name.
    EXPECT_EQ(NextMusicFileName("Zarnell9.Wav", [](const std::string&) { return false; }), "Zarnell1.Wav");
}

TEST(FolderMusic, IsNotWantedOverAVoiceMemoThatMustPlay) {
    // The first value is voiceClipsMustPlay. A memo shuts the music out when it must play and the
    // current file has one; dropping the second fact brings the music back, and ending the show
    // silences it again.
    MusicFacts f{false, true, true, true, true, true};
    EXPECT_TRUE(IsMusicWanted(f));
    f.voiceClipsMustPlay = true;
    EXPECT_FALSE(IsMusicWanted(f));  // the memo plays instead
    f.currentFileHasMemo = false;
    EXPECT_TRUE(IsMusicWanted(f));
    f.showRunning = false;
    EXPECT_FALSE(IsMusicWanted(f));
}

}  // namespace
}  // namespace mainwindow
