// thumbnail_services_test.cpp — what InstallThumbnailServices plugs into the lower layers.
#include <gtest/gtest.h>

#include "browser/list/cool_list_view.h"
#include "browser/list/thumbnail_services.h"
#include "browser/thumbs/thumbnail_front_end.h"
#include "core/files/file_operation_hooks.h"
#include "core/pictures/picture_display.h"
#include "core/settings/first_run.h"

namespace browser {
namespace {

// Checks hooks by calling them, not only by testing that they are set. The hook sets are global,
// so the test saves three before installing and puts them back at the end.
TEST(ThumbnailServices, FillTheHooksTheLowerLayersLeaveOpen) {
    const core::PictureDisplayServices savedDisplay = core::PictureDisplayHooks;
    const core::BrowserServices savedBrowser = core::BrowserHooks;
    // The setter hands back the previous value, so passing an empty set reads the current one; the
    // next line puts it straight back.
    const core::UninstallServices savedUninstall = core::SetUninstallServices({});
    core::SetUninstallServices(savedUninstall);

    InstallThumbnailServices();
    EXPECT_TRUE(MainCacheHooks().OpenThumbnailCache);
    EXPECT_TRUE(MainCacheHooks().RemoveCamera);
    EXPECT_TRUE(MainCacheHooks().DeleteScratchFile);
    EXPECT_TRUE(core::BrowserHooks.ThumbnailViewRenamed);
    auto& display = core::PictureDisplayHooks;
    // An assertion and not an expectation, because the calls below go through these hooks.
    ASSERT_TRUE(display.ThumbnailCacheExists && display.LoadCachedThumbnail && display.StoreThumbnail &&
                display.IsThumbnailCached && display.ReadExifSummary && display.RefreshAllListViews &&
                display.DrawTextFitted && display.LoadBitmapResource);
    EXPECT_FALSE(display.ThumbnailCacheExists());  // nothing opened it yet
    for (const char* name : {"SOUNDEAR", "MOVIE", "FOLDER"}) {
        TPicture picture;
        EXPECT_TRUE(display.LoadBitmapResource(name, picture)) << name;
        EXPECT_GT(picture.Width(), 0);
    }
    // A name outside the three known ones must be refused.
    TPicture none;
    EXPECT_FALSE(display.LoadBitmapResource("OTHER", none));

    // Restoring the saved set also returns the one InstallThumbnailServices put in, which is the
    // only way this test gets hold of it.
    core::UninstallServices installed = core::SetUninstallServices(savedUninstall);
    ASSERT_TRUE(installed.thumbnailCacheFiles);
    const auto files = installed.thumbnailCacheFiles();
    // Must stop the test on a wrong count, since files[1] is read next.
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[1], GetThumbnailCacheFolder() + "ThumbsCache.dir");

    MainCacheHooks() = TclvMainCacheHooks{};
    core::PictureDisplayHooks = savedDisplay;
    core::BrowserHooks = savedBrowser;
}

}  // namespace
}  // namespace browser
