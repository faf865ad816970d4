// show_queue_test.cpp — requests during a show, the effect choice and the pending message.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <stdexcept>

#include "mainwindow/model/show_queue.h"

namespace mainwindow {
namespace {

transitions::UniformSource Seeded(unsigned seed) {
    auto rng = std::make_shared<std::mt19937>(seed);
    return [rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(*rng); };
}

struct FakeWindow : ShowQueueHost {
    ShowQueue queue{*this, Seeded(5)};
    int effectsMode = 1;
    int chosenEffect = 7;
    std::vector<std::string> loaded;
    std::vector<int> effects;
    std::vector<std::pair<int, int>> posted;
    int ended = 0;
    // Called inside the load of the file of that name (requests made while it loads).
    std::map<std::string, std::function<void()>> duringLoad;
    std::string failing;   // this file's load fails
    std::string throwing;  // this file's load throws
    std::string movie;     // this file is handed to the shell
    std::vector<int> queuedSeenByEffect;
    // The answer about the shown picture; `duringQuestion` runs while it is asked.
    bool keepShown = false;
    std::function<void()> duringQuestion;
    int asked = 0;

    bool MayReplaceShownPicture() override {
        ++asked;
        if (duringQuestion) duringQuestion();
        return !keepShown;
    }
    bool ShowMovieFallback(const std::string& path, int) override { return path == movie; }
    bool LoadForShow(const std::string& path, int) override {
        loaded.push_back(path);
        if (auto it = duringLoad.find(path); it != duringLoad.end()) it->second();
        if (path == throwing) throw std::runtime_error("cannot load");
        return path != failing;
    }
    int EffectsMode() override { return effectsMode; }
    int ChosenEffect() override { return chosenEffect; }
    void RunEffect(int effect) override {
        effects.push_back(effect);
        queuedSeenByEffect.push_back(queue.QueuedCount());
    }
    void AfterEffect() override {}
    void ShowEnded() override { ++ended; }
    void PostPendingMessage(int message, int wParam) override { posted.emplace_back(message, wParam); }
};

TEST(ShowQueue, TenRequestsDuringALoadShowOnlyTheLast) {
    FakeWindow w;
    w.duringLoad["first"] = [&] {
        for (int i = 1; i <= 10; ++i) {
            w.queue.ShowFile("file" + std::to_string(i), 2);
            EXPECT_EQ(w.queue.QueuedCount(), i);
        }
    };
    w.queue.ShowFile("first", 0);
    EXPECT_EQ(w.loaded, (std::vector<std::string>{"first", "file10"}));
    EXPECT_EQ(w.queuedSeenByEffect.front(), 10);  // the first effect sees them and stops
    EXPECT_EQ(w.queue.QueuedCount(), 0);
    EXPECT_EQ(w.queue.ShowBusy(), 0);
    EXPECT_EQ(w.ended, 1);  // the timer restarts once, after the last show
}

TEST(ShowQueue, AStaleLoadDropsAllButTheNewestRequest) {
    FakeWindow w;
    w.duringLoad["first"] = [&] {
        w.queue.ShowFile("a", 1);
        w.queue.ShowFile("b", 1);
        EXPECT_TRUE(w.queue.DropStaleRequests());
        EXPECT_FALSE(FakeWindow().queue.DropStaleRequests());
    };
    w.queue.ShowFile("first", 1);
    EXPECT_EQ(w.loaded, (std::vector<std::string>{"first", "b"}));
}

TEST(ShowQueue, SequentialEffectsWrapAndAFailedShowDoesNotAdvance) {
    FakeWindow w;
    w.queue.SetEffectNumber(23);
    w.failing = "bad";
    w.throwing = "broken";
    w.movie = "clip.mov";
    for (const char* f : {"a", "b", "bad", "broken", "clip.mov", "c"}) w.queue.ShowFile(f, 2);
    EXPECT_EQ(w.effects, (std::vector<int>{23, 24, 0}));
    EXPECT_EQ(w.queue.EffectNumber(), 1);
    EXPECT_EQ(w.queue.ShowBusy(), 0);  // also after the exception
    EXPECT_EQ(w.ended, 6);
}

TEST(ShowQueue, KeepingTheShownPictureShowsNothingAndDropsWhatWaited) {
    FakeWindow w;
    w.queue.SetEffectNumber(4);
    w.movie = "clip.mov";
    w.keepShown = true;
    // Clicks (and a slide tick) made while the question is open wait behind it.
    w.duringQuestion = [&] {
        w.queue.ShowFile("b", 1);
        w.queue.ShowFile("c", 2);
        EXPECT_EQ(w.queue.QueuedCount(), 2);
    };
    for (const char* f : {"a", "clip.mov"}) w.queue.ShowFile(f, 1);
    EXPECT_EQ(w.asked, 2);  // the movie hand-over is asked about too, before it takes the file
    EXPECT_TRUE(w.loaded.empty());
    EXPECT_TRUE(w.effects.empty());
    EXPECT_EQ(w.queue.EffectNumber(), 4);
    EXPECT_EQ(w.queue.QueuedCount(), 0);
    EXPECT_EQ(w.queue.ShowBusy(), 0);
    EXPECT_EQ(w.ended, 2);
    // Once the picture may go, the next request is shown as usual.
    w.keepShown = false;
    w.duringQuestion = nullptr;
    w.queue.ShowFile("d", 1);
    EXPECT_EQ(w.loaded, std::vector<std::string>{"d"});
    EXPECT_EQ(w.effects, std::vector<int>{4});
}

TEST(ShowQueue, AFixedEffectIsTakenFromTheOptions) {
    FakeWindow w;
    w.effectsMode = 0;
    w.queue.ShowFile("a", 2);
    w.queue.ShowFile("b", 2);
    EXPECT_EQ(w.effects, (std::vector<int>{7, 7}));
}

TEST(ShowQueue, ThirtyOneRandomPicksUseNoneFadeAndFizzleThreeTimesAndTheRestOnce) {
    FakeWindow w;
    w.effectsMode = 2;
    w.queue.RefillRandomEffects();
    ASSERT_EQ(w.queue.RandomEffects().size(), 31u);
    for (int i = 0; i < 31; ++i) w.queue.ShowFile("f" + std::to_string(i), 2);
    std::map<int, int> uses;
    for (int e : w.effects) ++uses[e];
    ASSERT_EQ(uses.size(), 25u);
    for (const auto& [effect, n] : uses)
        EXPECT_EQ(n, effect == 0 || effect == 1 || effect == 6 ? 3 : 1) << effect;
    EXPECT_EQ(w.queue.RandomEffects().size(), 31u);  // refilled when emptied
    // The order is shuffled: the seeded picks do not come in number order.
    EXPECT_FALSE(std::is_sorted(w.effects.begin(), w.effects.end()));
}

TEST(ShowQueue, ThePendingMessageIsPostedOnceWhenTheShowEnds) {
    FakeWindow w;
    w.duringLoad["first"] = [&] {
        w.queue.SetPendingMessage(0x10, 0);  // a close asked for while busy
        w.queue.ShowFile("second", 2);
    };
    w.queue.ShowFile("first", 2);
    EXPECT_EQ(w.posted, (std::vector<std::pair<int, int>>{{0x10, 0}}));
    w.queue.ShowFile("third", 2);
    EXPECT_EQ(w.posted.size(), 1u);
}

}  // namespace
}  // namespace mainwindow
