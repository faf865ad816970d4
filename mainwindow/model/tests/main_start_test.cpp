// Tests of the main window's start-up decisions and window layout arithmetic.
#include <gtest/gtest.h>

#include <set>

#include "mainwindow/model/main_start.h"

using namespace mainwindow;

// Feeds the start-up decisions with plain facts and checks what they choose, so neither a window
// nor a real disk is needed. Folder choice and parameter parsing ask about paths through lambdas
// supplied here. Layout takes two steps: WindowRequestForStyle turns a style and size into a
// request, and PlanWindowLayout fits that request to the work area.
struct StartCase {
    const char* what;
    const char* commandLine;
    bool removable;
    const char* home;
    StartFolderSource source;
    const char* folder;
};

TEST(StartFolder, Table) {
    // "/cli" is missing here on purpose: a command line folder wins without being found on the
    // disk. The home folder is listed without its slash, so it has to be looked up as given,
    // before the slash is added.
    const std::set<std::string> existing = {"/home/u/home", "/home/u/Pictures/", "/samples/"};
    const StartCase cases[] = {
        {"command line first", "/cli", false, "/home/u/home", StartFolderSource::CommandLine, "/cli/"},
        {"command line from a CD", "/cli/", true, "/home/u/home", StartFolderSource::CommandLine, "/cli/"},
        {"home folder", "", false, "/home/u/home", StartFolderSource::Home, "/home/u/home/"},
        {"no home on removable media", "", true, "/home/u/home", StartFolderSource::Pictures,
         "/home/u/Pictures/"},
        {"home folder gone", "", false, "/gone", StartFolderSource::Pictures, "/home/u/Pictures/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartFolderFacts f{c.commandLine, c.removable,
                           c.home,        "/home/u/Pictures/",
                           "/samples/",   [&](const std::string& p) { return existing.count(p) > 0; }};
        const auto choice = ChooseStartFolder(f);
        EXPECT_EQ(choice.source, c.source);
        EXPECT_EQ(choice.folder, c.folder);
    }
    // With no command line, no home and a Pictures folder that does not exist, only the samples
    // remain.
    StartFolderFacts noPictures{
        "", false, "", "/nope/", "/samples/", [&](const std::string& p) { return existing.count(p) > 0; }};
    EXPECT_EQ(ChooseStartFolder(noPictures).source, StartFolderSource::Samples);
}

TEST(StartParameters, FolderFileShortcutAndNothing) {
    PathFacts facts;
    facts.resolveShortcut = [](const std::string& p) {
        return p == "/d/link.lnk" ? std::string("/pics/a.jpg") : "";
    };
    facts.isFolder = [](const std::string& p) { return p == "/pics" || p == "/pics/"; };
    facts.isFile = [](const std::string& p) { return p == "/pics/a.jpg"; };
    auto folder = ParseStartParameters({"/pics"}, facts);
    EXPECT_TRUE(folder.opened);
    EXPECT_EQ(folder.folder, "/pics/");
    EXPECT_EQ(folder.file, "");
    // The link is resolved before the folder and file checks. The file keeps its full path here,
    // unlike the bare name a handed-over path gives.
    auto viaLink = ParseStartParameters({"/d/link.lnk"}, facts);
    EXPECT_EQ(viaLink.folder, "/pics/");
    EXPECT_EQ(viaLink.file, "/pics/a.jpg");
    EXPECT_FALSE(ParseStartParameters({"/missing"}, facts).opened);
}

TEST(FirstShowing, ThumbnailSizeByMonitorWidth) {
    // The sizes do not simply rise with the width: 1152 gives Small between Medium at 1024 and
    // Large at 1280, and 9001 drops back to Small. Plain ascending thresholds would break these
    // rows.
    const std::pair<int, ThumbnailSizeChoice> cases[] = {
        {640, ThumbnailSizeChoice::VerySmall}, {800, ThumbnailSizeChoice::Small},
        {1024, ThumbnailSizeChoice::Medium},   {1152, ThumbnailSizeChoice::Small},
        {1280, ThumbnailSizeChoice::Large},    {1920, ThumbnailSizeChoice::Large},
        {9000, ThumbnailSizeChoice::Large},    {9001, ThumbnailSizeChoice::Small},
    };
    for (const auto& [width, size] : cases) {
        SCOPED_TRACE(width);
        EXPECT_EQ(ThumbnailSizeForWidth(width), size);
    }
}

TEST(FirstShowing, AFolderParameterNeverStartsTheCdShow) {
    EXPECT_TRUE(StartsCdSlideShow(true, true, false, true));
    EXPECT_FALSE(StartsCdSlideShow(true, true, true, true));
    EXPECT_FALSE(StartsCdSlideShow(false, true, false, true));
    EXPECT_FALSE(StartsCdSlideShow(true, false, false, true));
    EXPECT_FALSE(StartsCdSlideShow(true, true, false, false));
}

TEST(WindowLayout, StylesAgainstAFakeWorkArea) {
    const LayoutRect work{0, 30, 1600, 870};
    const LayoutRect current{100, 100, 800, 600};
    struct Case {
        int style, w, h;
        LayoutRect bounds;
        bool borderless, cut;
        int sizeClass;
    };
    // Styles 0 and 1 fill the work area whatever size is asked for. Style 2 keeps the corner at
    // 100,100 while the size fits; once either side is cut, both coordinates go to the work area's
    // corner, so 2000 x 480 lands at 0,30 although its height would have fitted at 100.
    const Case cases[] = {
        {0, 900, 700, {0, 30, 1600, 870}, true, false, 2},
        {1, 900, 700, {0, 30, 1600, 870}, false, false, 2},
        {2, 900, 500, {100, 100, 900, 500}, false, false, 1},
        {2, 2000, 480, {0, 30, 1600, 480}, false, true, 0},
        {2, 1000, 900, {0, 30, 1000, 870}, false, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style * 10000 + c.w);
        const auto req = WindowRequestForStyle(c.style, c.w, c.h);
        const auto plan = PlanWindowLayout(req.width, req.height, req.fullScreen, work, current);
        EXPECT_EQ(plan.bounds, c.bounds);
        EXPECT_EQ(plan.borderless, c.borderless);
        EXPECT_EQ(plan.cut, c.cut);
        EXPECT_EQ(plan.sizeClass, c.sizeClass);
    }
}

TEST(WindowLayout, AWindowOutsideTheWorkAreaIsPulledBackIn) {
    // The size fits, so the window only moves: 1024 - 800 = 224 and 768 - 600 = 168 are the
    // furthest positions that keep it inside.
    const auto plan = PlanWindowLayout(800, 600, false, {0, 0, 1024, 768}, {900, 700, 300, 300});
    EXPECT_EQ(plan.bounds, (LayoutRect{224, 168, 800, 600}));
    EXPECT_FALSE(plan.moveToCorner);
}

