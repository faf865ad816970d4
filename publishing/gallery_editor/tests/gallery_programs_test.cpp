// gallery_programs_test.cpp — the alternate programs' menu items and tags, their argument lists
// (a path with blanks and quotes stays one argument) and the "edit" verb's choice of program.
#include <gtest/gtest.h>

#include "publishing/gallery_editor/gallery_programs.h"

namespace publishing {
namespace {

// Builds settings in memory, turns them into menu items and launches, and compares the results; no
// program is started and no settings file is read. The cases follow the path a click takes:
// settings to TAlternateItem, then item and path to TProgramLaunch. The last case goes through
// EditVerbLaunch, which makes the choice of program itself.
TEST(GalleryPrograms, ItemsNotSetUpOfferTheSetUpWithTheirTags) {
    const filetools::TWebFolderSettings none;
    const TAlternateItem browser = AlternateBrowserItem(none);
    EXPECT_EQ(browser.caption, kSetupAlternateCaption);
    EXPECT_EQ(browser.tag, 257);
    EXPECT_FALSE(browser.SetUp());
    // A tag is the editor's number times 256 plus 2, so editor 2 gives 514. Editors count from 1,
    // the array from 0.
    const int tags[] = {258, 514, 770};
    for (int k = 1; k <= 3; ++k) {
        const TAlternateItem editor = AlternateEditorItem(none, k);
        EXPECT_EQ(editor.caption, kSetupAlternateCaption);
        EXPECT_EQ(editor.tag, tags[k - 1]);
    }
    EXPECT_TRUE(AlternateLaunch(browser, "/x/index.html").program.empty());
}

TEST(GalleryPrograms, ItemsSetUpNameTheirProgramsFile) {
    filetools::TWebFolderSettings s;
    s.AltBrowser = "/usr/bin/firefox-esr";
    // The blank in the folder must not cut the name: the caption takes what follows the last
    // slash.
    s.AltHTMLEditor2 = "/opt/My Tools/bluefish";
    EXPECT_EQ(AlternateBrowserItem(s).caption, "View with firefox-esr");
    EXPECT_EQ(AlternateBrowserItem(s).tag, 0);
    EXPECT_EQ(AlternateEditorItem(s, 2).caption, "Edit with bluefish");
    // Setting editor 2 leaves editor 1 as a set-up item.
    EXPECT_EQ(AlternateEditorItem(s, 1).caption, kSetupAlternateCaption);
}

TEST(GalleryPrograms, TheOptionIsSplitOnceAndThePathStaysOneArgument) {
    filetools::TWebFolderSettings s;
    s.AltBrowser = "/usr/bin/browser";
    s.AltBrowserParm = "--new-window --profile \"My Profile\"";
    const std::string path = "/home/u/My \"Best\" Photos; rm -rf ~/webpages/index.html";
    const TProgramLaunch launch = AlternateLaunch(AlternateBrowserItem(s), path);
    EXPECT_EQ(launch.program, "/usr/bin/browser");
    EXPECT_EQ(launch.arguments, (std::vector<std::string>{"--new-window", "--profile", "My Profile", path}));
    s.AltBrowserParm.clear();
    EXPECT_EQ(AlternateLaunch(AlternateBrowserItem(s), path).arguments, std::vector<std::string>{path});
}

TEST(GalleryPrograms, TheEditVerbTakesTheFirstEditorSetElseTheTextEditor) {
    const std::string page = "/g/web pages/index.html";
    filetools::TWebFolderSettings s;
    // With no editor set and no text editor, nothing is left to start.
    EXPECT_TRUE(EditVerbLaunch(s, "", page).program.empty());
    TProgramLaunch launch = EditVerbLaunch(s, "/usr/bin/mousepad", page);
    EXPECT_EQ(launch.program, "/usr/bin/mousepad");
    EXPECT_EQ(launch.arguments, std::vector<std::string>{page});
    // Editor 3 is filled in before editor 2, so the result shows that the number decides, not the
    // order of setting.
    s.AltHTMLEditor3 = "/usr/bin/third";
    s.AltHTMLEditor2 = "/usr/bin/second";
    s.AltHTMLEditor2Parm = "-edit";
    launch = EditVerbLaunch(s, "/usr/bin/mousepad", page);
    EXPECT_EQ(launch.program, "/usr/bin/second");
    EXPECT_EQ(launch.arguments, (std::vector<std::string>{"-edit", page}));
}

}  // namespace
}  // namespace publishing
