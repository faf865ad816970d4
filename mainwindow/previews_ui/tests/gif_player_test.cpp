// gif_player_test.cpp — the GIF Animation Player: the box set up once, fast-forward through an
// ImageMagick animation, the keys' steps with the close notification, the loop flag over every
// player, and the error of a file that is no GIF.
#include <gtest/gtest.h>

#include <QApplication>

#include "controls/xp/cool_track_bar.h"
#include "core/ui/question_dialog.h"
#include "formats/gif/gif_movie.h"
#include "mainwindow/previews_ui/gif_player.h"
#include "platform/vcl/base/timer.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/modal_runner.h"
#include "tests/harness/fixtures.h"

using namespace mainwindow;
using testing_support::TempDir;

namespace {

// Players are created directly, without the opener, and each test drives them through posted
// messages and direct calls.
struct GifPlayer : ::testing::Test {
    TempDir dir;
    TModalResponder responder;
    std::vector<std::string> failures;
    void SetUp() override {
        responder.OnFailure = [this](const std::string& m) { failures.push_back(m); };
    }
    void TearDown() override {
        // Players are owned by the application object, so those a test leaves open are deleted
        // here to keep them out of the next test's OpenGifPlayers list.
        for (TFZarnellGif* p : OpenGifPlayers()) delete p;
        // The streamed front() is evaluated only when the check fails, and then the list has an
        // entry.
        EXPECT_TRUE(failures.empty()) << failures.front();
        // An answer still queued means that an expected question was never asked, which fails the
        // test.
        EXPECT_EQ(responder.Pending(), 0u);
    }
    // An animation of three 8 x 8 frames of 100 ms, made by ImageMagick.
    std::string Animation() {
        const std::string path = dir / "anim.gif";
        // The delay is given in hundredths of a second, so 10 gives the 100 ms that the interval
        // checks rely on.
        const auto r = testing_support::RunTool(
            "convert-im6.q16",
            {"-delay", "10", "-size", "8x8", "xc:red", "xc:lime", "xc:blue", "-loop", "0", path});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return path;
    }
    // Sets the file name and nothing more. The load starts from a message posted on showing, or
    // from a direct LoadAndPlay.
    TFZarnellGif* Open(const std::string& file) {
        auto* p = new TFZarnellGif(&TApplication::Instance());
        p->FileName = file;
        return p;
    }
};

TEST_F(GifPlayer, TheBoxIsSetUpOnce) {
    TFZarnellGif* p = Open(dir / "x.gif");
    p->SetupGifBox(300, 200);
    // The first size is kept to prove that the later call with 600 x 500 changes nothing.
    const int w = p->ClientWidth(), h = p->ClientHeight();
    EXPECT_GE(w, 300);
    // The client area must hold the picture and the button panel below it.
    EXPECT_GE(h, 200 + p->PBaseGifBottom->Height());
    EXPECT_EQ(p->PGif->Width(), 300);
    p->SetupGifBox(600, 500);  // a second showing, or the movie's own call
    EXPECT_EQ(p->ClientWidth(), w);
    EXPECT_EQ(p->ClientHeight(), h);
    // A tiny picture still gets the form's minimum.
    TFZarnellGif* small = Open(dir / "y.gif");
    small->SetupGifBox(4, 4);
    EXPECT_GE(small->ClientWidth(), 190);
}

TEST_F(GifPlayer, FastForwardStopsAfterTheFirstPassWithPlayEnabled) {
    if (!testing_support::ToolAvailable("convert-im6.q16")) GTEST_SKIP() << "ImageMagick missing";
    TFZarnellGif* p = Open(Animation());
    p->Show();
    DeliverPostedMessages(p);  // the load
    // The remaining steps depend on a running movie, so a failed load ends the test here.
    ASSERT_TRUE(p->Timer2->Enabled());
    EXPECT_EQ(p->Timer2->Interval(), 100u);
    EXPECT_FALSE(p->TBGifPlay->Enabled());
    EXPECT_EQ(p->ClientWidth(), 190);  // 8 x 8 grows to the minimum
    // Switches to fast-forward: Stop goes off and the interval falls from 100 to 1.
    p->ContinueClick();
    EXPECT_FALSE(p->TBGifStop->Enabled());
    int frames = 0;
    // The timer is fired by hand, so the test does not wait for real time. The limit of 20 ends
    // the loop if the player never stops.
    while (p->Timer2->Enabled() && frames < 20) {
        p->TimerFired();
        DeliverPostedMessages(p);
        ++frames;
        if (p->Timer2->Enabled()) EXPECT_EQ(p->Timer2->Interval(), 1u);
    }
    // The load has already shown frame 1, so the first two firings show frames 2 and 3, and the
    // third reaches the end and stops the timer.
    EXPECT_EQ(frames, 3);  // frames 2 and 3, then the end of the pass
    EXPECT_FALSE(p->Timer2->Enabled());
    EXPECT_TRUE(p->TBGifPlay->Enabled());
    EXPECT_TRUE(p->Visible());  // looping: the window stays
    // Play starts again at normal speed.
    p->PlayClick();
    DeliverPostedMessages(p);
    EXPECT_TRUE(p->Timer2->Enabled());
    EXPECT_EQ(p->Timer2->Interval(), 100u);
}

TEST_F(GifPlayer, TheSpeedSliderRescalesTheRunningFrame) {
    if (!testing_support::ToolAvailable("convert-im6.q16")) GTEST_SKIP() << "ImageMagick missing";
    TFZarnellGif* p = Open(Animation());
    p->Show();
    DeliverPostedMessages(p);
    // A higher position plays faster: the frame's 100 ms become 100 / 4 = 25 at 2, and 100 x 4 =
    // 400 at -2.
    p->CTBSpeed->SetctbPosition(2);
    EXPECT_EQ(p->Timer2->Interval(), 25u);
    p->CTBSpeed->SetctbPosition(-2);
    EXPECT_EQ(p->Timer2->Interval(), 400u);
    p->StopClick();
    EXPECT_FALSE(p->Timer2->Enabled());
    EXPECT_TRUE(p->TBGifPlay->Enabled());
    EXPECT_FALSE(p->TBGifAdvance->Enabled());
}

TEST_F(GifPlayer, KeysAndWheelCloseWithTheirStep) {
    struct KeyCase {
        Word key;
        int step;
    };
    // Escape closes without a step. The arrows move by one file and the page keys by five,
    // negative values going back.
    const KeyCase kKeys[] = {{VK_ESCAPE, 0}, {VK_LEFT, -1}, {VK_DOWN, 1}, {VK_PRIOR, -5}, {VK_NEXT, 5}};
    for (const auto& c : kKeys) {
        TFZarnellGif* p = Open(dir / "k.gif");
        std::string closed;
        // No case expects 99, so a notification that never arrives fails the step check.
        int step = 99;
        // The step is read inside the callback, while the player still exists. The pointer is
        // captured by value, the results by reference.
        p->OnPlayerClosed = [&, p](const std::string& file) {
            closed = file;
            step = p->Step;
        };
        Word key = c.key;
        p->FormKeyDown(key, 0);
        EXPECT_EQ(closed, dir / "k.gif");
        EXPECT_EQ(step, c.step) << c.key;
        // A closed player is freed by a deferred delete, which is carried out here so that the
        // next case starts without it.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TFZarnellGif* p = Open(dir / "w.gif");
    bool handled = false;
    // A wheel notch is 120, so 60 is taken as handled but makes no step.
    p->MouseWheel(60, handled);  // less than a notch
    EXPECT_TRUE(handled);
    EXPECT_EQ(p->Step, 0);
    // Even with the earlier 60 added, 180 holds one full notch, so the step is -1 either way.
    p->MouseWheel(120, handled);
    EXPECT_EQ(p->Step, -1);
}

TEST_F(GifPlayer, TheLoopFlagReachesEveryPlayer) {
    TFZarnellGif* a = Open(dir / "a.gif");
    TFZarnellGif* b = Open(dir / "b.gif");
    // The call goes through one player, yet the other player and its movie must change too; the
    // second call goes through b to show that either will do.
    SetGifPlayersLoop(a, false);
    EXPECT_FALSE(a->Loop);
    EXPECT_FALSE(b->Loop);
    EXPECT_FALSE(b->Movie().Loop);
    SetGifPlayersLoop(b, true);
    EXPECT_TRUE(a->Loop);
    EXPECT_TRUE(a->Movie().Loop);
    // Closing without the notification.
    bool notified = false;
    // The callback is set so that a notification would be noticed; this way of closing must leave
    // the flag false.
    a->OnPlayerClosed = [&](const std::string&) { notified = true; };
    CloseGifPlayerWithoutNotify(a);
    EXPECT_FALSE(notified);
}

TEST_F(GifPlayer, AFileThatIsNoGifIsAnErrorAndCloses) {
    TFZarnellGif* p = Open(dir / "picture.jpg");
    std::string text;
    // The answer is queued before the load, because the error box is modal and needs its reply
    // while LoadAndPlay is still running.
    responder.Answer("TMultiAskMenu", 1,
                     [&](TForm& f) { text = static_cast<core::TMultiAskMenu&>(f).Caption(); });
    p->LoadAndPlay();
    EXPECT_EQ(responder.Asked().size(), 1u);
    DeliverPostedMessages(p);  // WM_CLOSE
    // Closing only schedules the deletion. The player leaves memory here, before the list is
    // checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(OpenGifPlayers().empty());
}

// The DISABLED_ prefix keeps this out of normal runs. When asked for, it saves a picture of the
// player to K7_SHOT_DIR, or to /tmp without it, for judging by eye.
TEST_F(GifPlayer, DISABLED_Look) {
    if (!testing_support::ToolAvailable("convert-im6.q16")) GTEST_SKIP() << "ImageMagick missing";
    const std::string path = dir / "look.gif";
    testing_support::RunTool("convert-im6.q16", {"-delay", "20", "-size", "240x160", "gradient:red-blue",
                                                 "gradient:lime-black", "-loop", "0", path});
    TFZarnellGif* p = Open(path);
    p->Show();
    DeliverPostedMessages(p);
    // Several rounds let painting and follow-up messages finish before the window is grabbed.
    for (int i = 0; i < 10; ++i) Application->ProcessMessages();
    const char* shots = std::getenv("K7_SHOT_DIR");
    EXPECT_TRUE(
        p->grab().save(QString::fromStdString(std::string(shots ? shots : "/tmp") + "/gif_player.png")));
}

}  // namespace
