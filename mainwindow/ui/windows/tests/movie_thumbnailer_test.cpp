// movie_thumbnailer_test.cpp — which movies are offered for thumbnailing, the lock-up notice
// of a movie left in "MoviesBad.txt", the validation and the counts and texts of a run.
#include <gtest/gtest.h>

#include <QDir>
#include <fstream>
#include <set>

#include "core/pictures/picture_display.h"
#include "core/ui/check_list_box.h"
#include "mainwindow/media/bad_movies.h"
#include "mainwindow/ui/windows/movie_thumbnailer.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/modal_runner.h"

using namespace mainwindow;

namespace {

struct Thumbnailer : ::testing::Test {
    TModalResponder responder;
    std::vector<std::string> failures, captions;
    std::string folder;
    std::set<std::string> cached;

    void SetUp() override {
        responder.OnFailure = [this](const std::string& m) { failures.push_back(m); };
        folder = QDir::tempPath().toStdString() + "/movies/";
        QDir().mkpath(QString::fromStdString(folder));
        for (const char* name : {"a.avi", "b.wmv", "c.mpg", "d.jpg"}) std::ofstream(folder + name) << "x";
        auto& hooks = core::PictureDisplayHooks;
        hooks.ThumbnailCacheExists = [] { return true; };
        hooks.IsThumbnailCached = [this](const std::string& f, bool) { return cached.count(f) > 0; };
    }
    void TearDown() override {
        core::PictureDisplayHooks = {};
        for (const char* name : {"a.avi", "b.wmv", "c.mpg"}) RemoveBadMovie(folder + name);
        EXPECT_TRUE(failures.empty()) << failures.front();
    }
    std::vector<std::string> Files() const {
        return {folder + "a.avi", folder + "b.wmv", folder + "c.mpg", folder + "d.jpg"};
    }
    void Answer(int button) {
        responder.Answer("TMultiAskMenu", button, [this](TForm& f) { captions.push_back(f.Caption()); });
    }
};

MovieGrab Grabbed(bool success, bool placeholder, bool shortMovie) {
    MovieGrab g;
    g.success = success;
    g.placeholder = placeholder;
    g.shortMovie = shortMovie;
    return g;
}

}  // namespace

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
    const auto count = CountMoviesForOffer(Files(), [&](const std::string& f) {
        tested.push_back(f);
        return f != folder + "a.avi";
    });
    EXPECT_EQ(tested, (std::vector<std::string>{folder + "a.avi", folder + "b.wmv"}));
    EXPECT_EQ(count.needing, 2);
    EXPECT_EQ(count.unplayable, 1);
    EXPECT_EQ(count.lastUnplayable, folder + "a.avi");
}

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
    responder.Answer("TFZarnellWMP", mrOk);  // the window itself
    ShowMovieThumbnailer(Files());
    ASSERT_FALSE(captions.empty());
    EXPECT_EQ(captions.front(), "PREVIOUS LOCK-UP");
}

TEST_F(Thumbnailer, ValidationUnchecksUnplayableMovies) {
    TFZarnellWMP window(&*Application, Files());
    window.CanPlay = [this](const std::string& f) { return f != folder + "c.mpg"; };
    window.ValidateChecked();
    EXPECT_TRUE(window.IsChecked(0));
    EXPECT_FALSE(window.IsChecked(2));
    EXPECT_EQ(window.StatusText(), "Ready...");
}

TEST_F(Thumbnailer, ARunCountsThumbnailsPlaceholdersAndShortMovies) {
    TFZarnellWMP window(&*Application, Files());
    std::vector<std::string> stored;
    window.Grab = [this](const std::string& f, const MovieGrabCancel&) {
        if (f == folder + "a.avi") return Grabbed(true, false, false);
        if (f == folder + "b.wmv") return Grabbed(true, true, false);  // audio only: the placeholder
        return Grabbed(false, false, true);                            // too short
    };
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

TEST(ThumbnailRunTexts, AllDoneOrTheCountsOfWhatWasNot) {
    const auto done = ThumbnailRunMessages({2, 2, 0, 0});
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].longText, "There were 2 movies to thumbnail and they all were processed successfully.");
    const auto partly = ThumbnailRunMessages({4, 1, 1, 2});
    ASSERT_EQ(partly.size(), 2u);
    EXPECT_EQ(partly[0].shortText, "Not all movies were thumbnailed.");
    EXPECT_EQ(
        partly[0].longText.substr(0, 80),
        std::string("There were 4 movie file(s) to thumbnail. \r1 movie(s) were thumbnailed.\r1 movie(s) "
                    "couldn't be thumbnailed.")
            .substr(0, 80));
    EXPECT_EQ(
        partly[1].shortText,
        "2 movie(s) were not thumbnailed. They were less than 3 seconds, OR contained some corruption.");
}
