// movie_thumbnailer_test.cpp — which movies are offered for thumbnailing, the lock-up notice
// of a movie left in "MoviesBad.txt", the validation, the placeholder of a movie without a frame,
// and the counts, texts, cancel and controls of a run.
#include <gtest/gtest.h>

#include <QDir>
#include <fstream>
#include <set>

#include "browser/list/cool_list_view.h"
#include "core/pictures/picture_display.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "mainwindow/media/bad_movies.h"
#include "mainwindow/ui/windows/movie_thumbnailer.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"

using namespace mainwindow;

namespace {

// Gives each test a folder with three movie names and one picture, a thumbnail cache played by the
// set `cached`, and a responder that answers the modal questions from a queue. Whatever the
// responder reports as a failure is collected and fails the test in TearDown.
struct Thumbnailer : ::testing::Test {
    TModalResponder responder;
    std::vector<std::string> failures, captions;
    std::string folder;
    std::set<std::string> cached;

    void SetUp() override {
        responder.OnFailure = [this](const std::string& m) { failures.push_back(m); };
        folder = QDir::tempPath().toStdString() + "/movies/";
        QDir().mkpath(QString::fromStdString(folder));
        // One byte of content is enough for tests that go by the names or replace the grab, and it
        // makes sure that a real grab finds no frame.
        for (const char* name : {"a.avi", "b.wmv", "c.mpg", "d.jpg"}) std::ofstream(folder + name) << "x";
        auto& hooks = core::PictureDisplayHooks;
        hooks.ThumbnailCacheExists = [] { return true; };
        // Looks into `cached` at each call, so a test can change what counts as cached at any
        // moment, even during a run.
        hooks.IsThumbnailCached = [this](const std::string& f, bool) { return cached.count(f) > 0; };
    }
    void TearDown() override {
        // The hooks are global and capture this fixture, so they must be gone before it is
        // destroyed.
        core::PictureDisplayHooks = {};
        // The bad list outlasts a test; an entry left in it would make the next test see a
        // lock-up. d.jpg is never added, so it needs no removal.
        for (const char* name : {"a.avi", "b.wmv", "c.mpg"}) RemoveBadMovie(folder + name);
        EXPECT_TRUE(failures.empty()) << failures.front();
    }
    // The order matters: the window drops d.jpg, and the tests address a.avi, b.wmv and c.mpg as
    // rows 0, 1 and 2.
    std::vector<std::string> Files() const {
        return {folder + "a.avi", folder + "b.wmv", folder + "c.mpg", folder + "d.jpg"};
    }
    // Queues one answer and notes the caption of the question it meets. Answers have to be queued
    // before the call that asks, because that call doesn't return while its question is open.
    void Answer(int button) {
        responder.Answer("TMultiAskMenu", button, [this](TForm& f) { captions.push_back(f.Caption()); });
    }
};

// A grab result with just the three flags set; the other members keep their defaults, which is
// enough where Store is replaced too.
MovieGrab Grabbed(bool success, bool placeholder, bool shortMovie) {
    MovieGrab g;
    g.success = success;
    g.placeholder = placeholder;
    g.shortMovie = shortMovie;
    return g;
}

}  // namespace

// Each file fails for a reason of its own, while a.avi passes. It is asked again at the end with
// the cache hook turned off, so that only the closed cache can explain the different answer.
TEST_F(Thumbnailer, OnlyUncachedMoviesOutsideTheBadListNeedThumbnails) {
    cached.insert(folder + "b.wmv");
    AddBadMovie(folder + "c.mpg");
    EXPECT_TRUE(MovieNeedsThumbnail(folder + "a.avi"));
    EXPECT_FALSE(MovieNeedsThumbnail(folder + "b.wmv"));  // cached
    EXPECT_FALSE(MovieNeedsThumbnail(folder + "c.mpg"));  // locked up before
    EXPECT_FALSE(MovieNeedsThumbnail(folder + "d.jpg"));  // no movie
    core::PictureDisplayHooks.ThumbnailCacheExists = [] { return false; };
    EXPECT_FALSE(MovieNeedsThumbnail(folder + "a.avi"));  // no cache open
}

TEST_F(Thumbnailer, TheOfferTestLoadsOnlyUntilTheFirstPlayableMovie) {
    std::vector<std::string> tested;
    // The predicate records what it is asked. a.avi is refused and b.wmv accepted, so the search
    // ends there and c.mpg is never loaded. It still counts as needing a thumbnail: three movies
    // less one unplayable gives 2.
    const auto count = CountMoviesForOffer(Files(), [&](const std::string& f) {
        tested.push_back(f);
        return f != folder + "a.avi";
    });
    EXPECT_EQ(tested, (std::vector<std::string>{folder + "a.avi", folder + "b.wmv"}));
    EXPECT_EQ(count.needing, 2);
    EXPECT_EQ(count.unplayable, 1);
    EXPECT_EQ(count.lastUnplayable, folder + "a.avi");
}

// Looks at the window twice: first built directly, to read its rows, then through
// ShowMovieThumbnailer, to see that the lock-up notice is the first question asked.
TEST_F(Thumbnailer, AMovieLeftInTheBadListIsUncheckedAndTheLockUpNoticed) {
    AddBadMovie(folder + "b.wmv");  // a grab that never came back
    TFZarnellWMP window(&*Application, Files());
    ASSERT_EQ(window.Movies().size(), 3u);
    EXPECT_TRUE(window.LockUpSeen());
    EXPECT_TRUE(window.IsChecked(0));
    EXPECT_FALSE(window.IsChecked(1));
    EXPECT_TRUE(window.IsChecked(2));
    EXPECT_EQ(window.Caption(), "Movie Clips Thumbnails");

    Answer(1);                               // "PREVIOUS LOCK-UP"
    Answer(1);                               // "Click the START button..." after the validation
    // ShowMovieThumbnailer runs the window modally, so its closing result has to be queued
    // beforehand as well, after the two questions.
    responder.Answer("TFZarnellWMP", mrOk);  // the window itself
    ShowMovieThumbnailer(Files());
    ASSERT_FALSE(captions.empty());
    EXPECT_EQ(captions.front(), "PREVIOUS LOCK-UP");
}

TEST_F(Thumbnailer, ValidationUnchecksUnplayableMovies) {
    TFZarnellWMP window(&*Application, Files());
    // Takes the place of the real playback check, which would have nothing to play in these
    // one-byte files.
    window.CanPlay = [this](const std::string& f) { return f != folder + "c.mpg"; };
    window.ValidateChecked();
    EXPECT_TRUE(window.IsChecked(0));
    EXPECT_FALSE(window.IsChecked(2));
    EXPECT_EQ(window.StatusText(), "Ready...");
}

// Each of the three movies ends in another way, so every count must come out as 1 and together
// they make up the total of 3.
TEST_F(Thumbnailer, ARunCountsThumbnailsPlaceholdersAndShortMovies) {
    TFZarnellWMP window(&*Application, Files());
    std::vector<std::string> stored;
    window.Grab = [this](const std::string& f, const MovieGrabCancel&) {
        if (f == folder + "a.avi") return Grabbed(true, false, false);
        if (f == folder + "b.wmv") return Grabbed(true, true, false);  // audio only: the placeholder
        return Grabbed(false, false, true);                            // too short
    };
    // Records instead of storing. The expected list shows that a placeholder is stored like a real
    // thumbnail though it is counted apart, and that a movie that is too short isn't stored at
    // all.
    window.Store = [&](const std::string& f, TPicture&, int, int) { stored.push_back(f); };
    Answer(1);  // "WARNING..." of the first run (when not shown before in this run)
    Answer(1);  // "FINISHED..."
    Answer(1);  // "Problem..."
    const auto counts = window.StartThumbnailing();
    EXPECT_EQ(counts.total, 3);
    EXPECT_EQ(counts.thumbnailed, 1);
    EXPECT_EQ(counts.placeholders, 1);
    EXPECT_EQ(counts.shortOnes, 1);
    EXPECT_EQ(stored, (std::vector<std::string>{folder + "a.avi", folder + "b.wmv"}));
    EXPECT_EQ(captions, (std::vector<std::string>{"WARNING...", "FINISHED...", "Problem..."}));
}

// The counts are, in order, total, thumbnailed, placeholders and short ones. {2, 2, 0, 0} yields a
// single message, while {4, 1, 1, 2} yields one for the run and a second for the two short movies.
TEST(ThumbnailRunTexts, AllDoneOrTheCountsOfWhatWasNot) {
    const auto done = ThumbnailRunMessages({2, 2, 0, 0});
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].longText, "There were 2 movies to thumbnail and they all were processed successfully.");
    const auto partly = ThumbnailRunMessages({4, 1, 1, 2});
    ASSERT_EQ(partly.size(), 2u);
    EXPECT_EQ(partly[0].shortText, "Not all movies were thumbnailed.");
    // Compares 80 characters: the opening sentence, the line of thumbnailed movies and the first
    // "1 movie(s" of the line after it.
    EXPECT_EQ(
        partly[0].longText.substr(0, 80),
        std::string("There were 4 movie file(s) to thumbnail. \r1 movie(s) were thumbnailed.\r1 movie(s) "
                    "couldn't be thumbnailed.")
            .substr(0, 80));
    EXPECT_EQ(
        partly[1].shortText,
        "2 movie(s) were not thumbnailed. They were less than 3 seconds, OR contained some corruption.");
}

namespace {

// Counts the different colours on a grid of every fourth pixel in both directions, so a 256 x 256
// picture gives 64 x 64 = 4096 samples. Colours that occur only between the grid points are
// missed.
int ColoursIn(const TBitmap& b) {
    std::set<std::uint32_t> seen;
    for (int y = 0; y < b.Height(); y += 4)
        for (int x = 0; x < b.Width(); x += 4) {
            // Three bytes a pixel, so the bitmap must be in a 24-bit format. The bytes are packed
            // into one number merely to be compared; their order doesn't matter.
            const std::uint8_t* p = b.ScanLine(y) + 3 * x;
            seen.insert(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16);
        }
    return static_cast<int>(seen.size());
}

}  // namespace

TEST_F(Thumbnailer, AMovieWithoutAPictureGetsTheMoviePlaceholderAndACancelledGrabNothing) {
    // "x" is no movie at all: no frame can be taken.
    const MovieGrab grab = GrabMovieThumbnail(folder + "a.avi", {});
    EXPECT_TRUE(grab.success);
    EXPECT_TRUE(grab.placeholder);
    // The reported size, 64 x 64, is separate from that of the picture drawn, which is 256 x 256.
    EXPECT_EQ(grab.width, 64);
    EXPECT_EQ(grab.height, 64);
    ASSERT_EQ(grab.picture->Width(), 256);
    ASSERT_EQ(grab.picture->Height(), 256);
    // A picture filled with one colour would give 1 here, so more than two colours means that
    // something was drawn.
    EXPECT_GT(ColoursIn(*grab.picture), 2) << "the movie placeholder is drawn, not an empty picture";
    EXPECT_FALSE(IsBadMovie(folder + "a.avi"));  // the grab came back
    // The callback asks for cancelling from the start. The grab then fails without a placeholder,
    // and it too must leave no entry in the bad list.
    const MovieGrab cancelled = GrabMovieThumbnail(folder + "a.avi", [] { return true; });
    EXPECT_FALSE(cancelled.success);
    EXPECT_FALSE(IsBadMovie(folder + "a.avi"));
}

// Runs the same steps twice. When all three movies are stored, nothing is left to do and the
// buttons stay disabled; when b.wmv fails, one movie still wants its thumbnail and they come back.
TEST_F(Thumbnailer, AfterARunThatThumbnailedEveryCheckedMovieOnlyTheListIsUsable) {
    struct Case {
        const char* name;
        bool allStored;
    };
    for (const Case& c : {Case{"every movie stored", true}, Case{"one cancelled", false}}) {
        SCOPED_TRACE(c.name);
        // The first case filled the set; without this the second would start with every movie
        // cached.
        cached.clear();
        TFZarnellWMP window(&*Application, Files());
        window.Grab = [&](const std::string& f, const MovieGrabCancel&) {
            return Grabbed(c.allStored || f != folder + "b.wmv", false, false);
        };
        // Storing marks the movie as cached, so the hook from SetUp reports it as done once the
        // run is over.
        window.Store = [this](const std::string& f, TPicture&, int, int) { cached.insert(f); };
        // One loop serves both cases, whatever number of questions they ask. TearDown doesn't look
        // at answers left in the queue.
        for (int i = 0; i < 4; ++i) Answer(1);  // "WARNING..." (once a run), "FINISHED...", …
        window.StartThumbnailing();
        EXPECT_EQ(window.StatusText(), "Ready...");
        EXPECT_FALSE(window.TBCancel->Visible());
        EXPECT_TRUE(window.CBList->Enabled());
        // The casts give the list's elements one common type, which the braces need for the loop
        // to deduce it.
        for (TControl* b : {static_cast<TControl*>(window.TBStart), static_cast<TControl*>(window.TBTagsOn),
                            static_cast<TControl*>(window.BExit)})
            EXPECT_EQ(b->Enabled(), !c.allStored) << b->Name();
        // A click on a movie of the list shows it among the thumbnails and brings the buttons back.
        window.MovieClicked(2);
        EXPECT_TRUE(window.TBStart->Enabled());
        EXPECT_EQ(window.CoolListView1->SelectedIndex(), 2);
        // The opposite direction: choosing a thumbnail moves the selection in the check list.
        window.ThumbnailClicked(1);
        EXPECT_EQ(window.CBList->ItemIndex(), 1);
    }
}

// Cancel is pressed while a.avi is being grabbed. That grab still returns a success and counts as
// thumbnailed; the loop then stops, so b.wmv and c.mpg are the 2 skipped out of 3.
TEST_F(Thumbnailer, CancelStopsTheRunBeforeTheNextMovieAndTheSkippedOnesAreCounted) {
    TFZarnellWMP window(&*Application, Files());
    std::vector<std::string> grabbed;
    window.Grab = [&](const std::string& f, const MovieGrabCancel&) {
        grabbed.push_back(f);
        // The controls are checked from inside the grab because StartThumbnailing returns only
        // after the run, when they have changed again.
        EXPECT_TRUE(window.TBCancel->Visible());
        EXPECT_FALSE(window.TBStart->Enabled());
        EXPECT_FALSE(window.CBList->Enabled());
        window.TBCancel->Click();
        return Grabbed(true, false, false);
    };
    window.Store = [this](const std::string& f, TPicture&, int, int) { cached.insert(f); };
    std::vector<std::string> longTexts;
    for (int i = 0; i < 3; ++i)
        responder.Answer("TMultiAskMenu", 1, [&](TForm& f) {
            // The dialog is read while it is open. The long text is taken from the "FINISHED..."
            // question alone, so exactly one is expected.
            captions.push_back(f.Caption());
            if (f.Caption() == "FINISHED...")
                longTexts.push_back(dynamic_cast<core::TMultiAskMenu&>(f).MAsk->Caption());
        });
    const auto counts = window.StartThumbnailing();
    EXPECT_EQ(grabbed, std::vector<std::string>{folder + "a.avi"});
    EXPECT_EQ(counts.total, 3);
    EXPECT_EQ(counts.thumbnailed, 1);
    ASSERT_EQ(longTexts.size(), 1u);
    EXPECT_NE(longTexts[0].find("2 movie(s) were skipped"), std::string::npos) << longTexts[0];
    EXPECT_TRUE(window.TBStart->Enabled());  // two movies still want their thumbnails
}

// The window keeps its size and takes the top left corner of the work area. With a work area
// starting at (0, 28), a window at (-30, 10) moves to (0, 28) and stays 340 x 410; the last case
// is already in place and must not change.
TEST(ThumbnailerWindow, StaysInTheScreensTopLeftCornerWhenMovedOrSized) {
    struct Case {
        TRect window, work, pinned;
    };
    const Case cases[] = {
        {Bounds(200, 150, 500, 600), Bounds(0, 0, 1280, 1024), Bounds(0, 0, 500, 600)},
        {Bounds(-30, 10, 340, 410), Bounds(0, 28, 1920, 1052), Bounds(0, 28, 340, 410)},
        {Bounds(0, 28, 700, 410), Bounds(0, 28, 1920, 1052), Bounds(0, 28, 700, 410)},
    };
    for (const Case& c : cases) EXPECT_EQ(PinnedToCorner(c.window, c.work), c.pinned);
}

// Not a test: the window with three movies and one grab, saved for a look (run with
// --gtest_also_run_disabled_tests; the picture goes to $K7_SHOT_DIR, default the temporary folder).
TEST_F(Thumbnailer, DISABLED_LookAtTheThumbnailer) {
    TFZarnellWMP window(&*Application, Files());
    window.CanPlay = [](const std::string&) { return true; };
    window.Grab = [](const std::string&, const MovieGrabCancel&) {
        MovieGrab g = Grabbed(true, false, false);
        // Format and size come first, since the pixels need a bitmap to be written to. The loop
        // then draws a gradient: red rises from 0 to 254 across the width, green from 0 to 239
        // down the height.
        g.picture->SetPixelFormat(pf24bit);
        g.picture->SetSize(320, 240);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) g.picture->SetPixelColor(x, y, RGB(x * 255 / 320, y, 128));
        return g;
    };
    window.Store = [](const std::string&, TPicture&, int, int) {};
    Answer(1);  // "Click the START button…"
    window.Show();
    // Handles the messages that showing the window leaves waiting, such as painting, before the
    // run begins. The second such loop does the same before the picture is taken.
    for (int i = 0; i < 20; ++i) Application->ProcessMessages();
    // With rows 1 and 2 unchecked only a.avi is grabbed.
    window.SetChecked(1, false);
    window.SetChecked(2, false);
    for (int i = 0; i < 3; ++i) Answer(1);
    window.StartThumbnailing();
    for (int i = 0; i < 20; ++i) Application->ProcessMessages();
    const char* dir = std::getenv("K7_SHOT_DIR");
    EXPECT_TRUE(
        window.grab().save(QString::fromStdString(std::string(dir ? dir : "/tmp") + "/thumbnailer.png")));
    window.Hide();
}
