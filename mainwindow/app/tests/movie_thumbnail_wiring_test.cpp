// movie_thumbnail_wiring_test.cpp — with the program's wiring (the thumbnail cache's box and the
// print layout's start both in place), a frame the movie thumbnailer grabbed is stored under the
// movie's name, is there after the cache was closed and opened again, and the "FOUND MOVIES..."
// offer no longer counts that movie.
#include <gtest/gtest.h>

#include "browser/list/list_processing.h"
#include "browser/thumbs/thumbnail_front_end.h"
#include "mainwindow/app/program.h"
#include "mainwindow/app/wiring/wiring.h"
#include "mainwindow/ui/windows/movie_thumbnailer.h"
#include "platform/os/named_mutex.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/graphic.h"
#include "tests/harness/fixtures.h"

namespace app {
namespace {

TEST(MovieThumbnailWiring, AGrabbedFrameIsKeptUnderTheMovieAndNoLongerOffered) {
    TProgram program{{"zarnell"}};
    WirePictureDisplay(program);
    WirePublishing(program);  // its start once made the cache's box too large for a frame
    EXPECT_EQ(browser::CacheBoxWidth(), 225);
    EXPECT_EQ(browser::CacheBoxHeight(), 225);
    os::NamedMutex mutex("MovieThumbnailWiringMutex");
    browser::SetInstanceMutex(&mutex);
    browser::OpenThumbnailCache();
    ASSERT_TRUE(browser::IsThumbnailCacheOpen());

    testing_support::TempDir dir;
    const std::string grabbed = dir.Write("clips/holiday.mov", std::string(5000, 'm'));
    const std::string other = dir.Write("clips/party.avi", std::string(4000, 'a'));
    const auto playable = [](const std::string&) { return true; };
    EXPECT_EQ(mainwindow::CountMoviesForOffer({grabbed, other}, playable).needing, 2);

    // The thumbnailer's 320 x 240 grab of a 640 x 480 movie.
    TPicture frame;
    frame.TakeGraphic(std::make_unique<TBitmap>(320, 240, pf24bit));
    browser::RecacheThumbnail(grabbed, frame, 640, 480);
    EXPECT_TRUE(browser::IsThumbnailCached(grabbed, false));

    browser::CloseThumbnailCache();
    browser::OpenThumbnailCache();
    ASSERT_TRUE(browser::IsThumbnailCacheOpen());
    EXPECT_TRUE(browser::IsThumbnailCached(grabbed, false));
    EXPECT_FALSE(mainwindow::MovieNeedsThumbnail(grabbed));
    EXPECT_EQ(mainwindow::CountMoviesForOffer({grabbed, other}, playable).needing, 1);

    browser::RemoveCachedThumbnail(grabbed);
    browser::CloseThumbnailCache();
    browser::SetInstanceMutex(nullptr);
    UnwirePublishing(program);
    UnwireBrowser(program);
}

}  // namespace
}  // namespace app
