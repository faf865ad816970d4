// cd_burn_disc_test.cpp — the disc the main window makes of a burn job: places on the disc, the
// program's files, the start file in its two forms and the numbered music files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "mainwindow/model/cd_burn_disc.h"
#include "tests/harness/fixtures.h"

using namespace mainwindow;

namespace {

// Turns a burn job into the list of files for a disc and checks where each one goes. The fixture
// builds a real temporary tree with a main folder, a temp folder and program files, and each test
// sets the job's flags on top of it. WriteAutorunFiles has to run before CdDiscFiles, because the
// path it returns is handed on and becomes part of the list. The order of the list is checked too:
// the job's files, the program files, the thumbnail cache, the gallery page, the start file and
// then the music. The last test builds an image with xorriso and compares its size with the
// estimate.
struct CdBurnDisc : ::testing::Test {
    testing_support::TempDir dir;
    TCdBurnJob job;
    TCdProgramFiles where;

    void SetUp() override {
        // File names are appended directly to this folder and to the temp folder, so both paths
        // must end in a slash.
        job.mainFolder = dir.MakeDir("main");
        where.tempFolder = dir.MakeDir("tmp");
        where.programFiles = {dir.Write("prog/zarnell", "x"), dir.Write("prog/libTolvaro.so", "x"),
                              dir / "prog/Tolvaro.rtf" /* missing: left out */,
                              dir.Write("prog/fendrow", "x")};
        for (const char* ext : {"thm", "dir", "dat"}) dir.Write(std::string("tmp/ThumbsCache.") + ext, "c");
    }
    // Keeps the disc paths in list order and drops the sources, whose temporary folder differs
    // from run to run.
    std::vector<std::string> DiscPaths(const std::vector<TCdDiscFile>& disc) {
        std::vector<std::string> paths;
        for (const auto& d : disc) paths.push_back(d.discPath);
        return paths;
    }
};

TEST_F(CdBurnDisc, WebGalleryGoesUnderWebGalleryAndStartsItsListPage) {
    job.webMode = true;
    job.includeViewer = true;
    job.backgroundMusic = true;  // music belongs to the slide show, not to galleries
    // Neither file is written to the folder, yet both are expected on the disc: the job's files
    // are taken by path, while a program file that does not exist is left out.
    job.files = {job.mainFolder + "Trip/webpages/index.html", job.mainFolder + "Trip/p1.jpg"};
    // The music file does exist, so its absence from the list below is due to the gallery mode.
    dir.Write("main/Zarnell1.Wav", "m");
    job.galleryPage = dir.Write("tmp/RunMeNow.html", "<html>");
    const std::string autorun = WriteAutorunFiles(job, where.tempFolder, "zarnell");
    ASSERT_EQ(autorun, where.tempFolder + "Autorun.INF");
    // The page is passed by its bare name because it lies at the top of the disc, next to the
    // program. The gallery form has no section with slide show settings.
    EXPECT_EQ(testing_support::ReadText(autorun), "[autorun]\r\nopen=zarnell /autorun \"RunMeNow.html\"\r\n");
    const auto script = testing_support::ReadText(where.tempFolder + "PlayInsertedCD.js");
    EXPECT_EQ(script.substr(0, script.find("\r\n")), "// Create an instance of the scripting Shell Object");
    EXPECT_NE(script.find(" WshShell.Run(\"RunMeNow.html\", 1, 0);\r\n"), std::string::npos);
    EXPECT_EQ(PlayInsertedCdLines().size(), 8u);

    // The missing Tolvaro.rtf is not listed, and PlayInsertedCD.js stays in the temp folder
    // although it was written with the start file.
    EXPECT_EQ(
        DiscPaths(CdDiscFiles(job, where, autorun)),
        (std::vector<std::string>{"/WebGallery/Trip/webpages/index.html", "/WebGallery/Trip/p1.jpg",
                                  "/zarnell", "/libTolvaro.so", "/fendrow", "/ThumbsCache.thm",
                                  "/ThumbsCache.dir", "/ThumbsCache.dat", "/RunMeNow.html", "/Autorun.INF"}));
}

TEST_F(CdBurnDisc, SlideShowTakesTheMusicFilesThatExist) {
    job.includeViewer = true;
    job.backgroundMusic = true;
    job.autoStart = true;
    job.slideDelay = 15;
    job.files = {job.mainFolder + "a.jpg"};
    dir.Write("main/Zarnell1.Wav", "m");
    dir.Write("main/Zarnell3.WAV", "m");  // 2 is missing: the search goes on
    const std::string autorun = WriteAutorunFiles(job, where.tempFolder, "zarnell");
    // In the slide show form the program starts without arguments and finds the delay and the
    // automatic start in the file's second section.
    EXPECT_EQ(testing_support::ReadText(autorun),
              "[autorun]\r\nopen=zarnell\r\n[Zarnell]\r\nDelaySeconds=15\r\nAutoPlay=1\r\n");
    const auto paths = DiscPaths(CdDiscFiles(job, where, autorun));
    // Guards the step back by three from the end of the list below.
    ASSERT_GE(paths.size(), 3u);
    EXPECT_EQ(paths.front(), "/a.jpg");
    // The two music files differ in the case of their extension; both are found, and each keeps
    // its own spelling on the disc.
    EXPECT_EQ(std::vector<std::string>(paths.end() - 3, paths.end()),
              (std::vector<std::string>{"/Autorun.INF", "/Zarnell1.Wav", "/Zarnell3.WAV"}));
}

TEST_F(CdBurnDisc, WithoutTheViewerOnlyTheJobsFiles) {
    // The first file lies under the main folder and keeps its subfolder "Day 1"; the second lies
    // outside and goes to the top of the disc by its name alone.
    job.files = {job.mainFolder + "Day 1/a.jpg", "/elsewhere/b.jpg"};
    // The music is switched on and its file exists, but without the viewer it stays off the disc,
    // as do the program files and the thumbnail cache.
    job.backgroundMusic = true;
    dir.Write("main/Zarnell1.Wav", "m");
    EXPECT_EQ(DiscPaths(CdDiscFiles(job, where, "")), (std::vector<std::string>{"/Day 1/a.jpg", "/b.jpg"}));
}

TEST_F(CdBurnDisc, AReadOnlyStartFileIsReplaced) {
    const std::string old = dir.Write("tmp/Autorun.INF", "old");
    ::chmod(old.c_str(), 0444);
    job.slideDelay = 5;
    // An ordinary user cannot open a file of mode 0444 for writing, so the old one has to give way
    // before the new text can be stored under the same name.
    EXPECT_EQ(WriteAutorunFiles(job, where.tempFolder, "zarnell"), old);
    // The automatic start was not set in this job, so the file says 0 explicitly instead of
    // leaving the line out.
    EXPECT_NE(testing_support::ReadText(old).find("AutoPlay=0"), std::string::npos);
    EXPECT_EQ(WriteAutorunFiles(job, dir / "no such folder/", "zarnell"), "");
}

}  // namespace

TEST(CdDiscPath, FollowsTheBaseFolder) {
    struct Case {
        const char *file, *base;
        bool web;
        const char* discPath;
    };
    // A file below the base keeps the rest of its path, with /WebGallery in front for galleries.
    // "/p/Tripper/c.jpg" shares the letters "/p/Trip" with the base but not its closing slash, so
    // only the name c.jpg is kept.
    const Case cases[] = {
        {"/p/Trip/Day 1/a.jpg", "/p/Trip/", false, "/Day 1/a.jpg"},
        {"/p/Trip/a.jpg", "/p/Trip/", true, "/WebGallery/a.jpg"},
        {"/elsewhere/b.jpg", "/p/Trip/", false, "/b.jpg"},
        {"/p/Tripper/c.jpg", "/p/Trip/", false, "/c.jpg"},  // a folder of a longer name is outside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(CdDiscPath(c.file, c.base, c.web), c.discPath);
    }
}

namespace {

TEST_F(CdBurnDisc, TheProgramFilesAreCountedAsTheImageHoldsThem) {
    if (!testing_support::ToolAvailable("xorriso")) GTEST_SKIP() << "xorriso is installed by scripts/install-deps";
    // A program of 20 MB beside its library: the disc's room is theirs, sector by sector.
    where.programFiles = CdProgramFiles(dir.MakeDir("bin"), dir / "bin/help.rtf");
    // The list of program files was made before these files were written, so it holds paths only;
    // whether a file exists matters later, when sizes are added up. The help.rtf named there is
    // never written and adds nothing.
    dir.Write("bin/zarnell", std::string(20 * 1024 * 1024 + 5, 'z'));
    dir.Write("bin/libTolvaro.so", std::string(3 * 1024 * 1024 + 1, 'l'));
    // Each file fills whole sectors of 2 KB: the 5 bytes over 20 MB take one more sector, giving
    // 20 * 1024 + 2 KB, and the single byte over 3 MB costs just as much.
    EXPECT_EQ(CdFilesKB(where.programFiles), (20 * 1024 + 2) + (3 * 1024 + 2));
    job.webMode = true;
    job.includeViewer = true;
    job.files = {dir.Write("main/Trip/webpages/index.html", "<html>"),
                 dir.Write("main/Trip/p1.jpg", std::string(500000, 'p'))};
    const std::vector<TCdDiscFile> disc = CdDiscFiles(job, where, "");
    std::vector<std::string> sources;
    std::vector<std::string> args = {"-outdev", dir / "made.iso", "-joliet", "on"};
    for (const auto& d : disc) {
        // The same loop fills the sources for the estimate and the arguments for xorriso, so both
        // sides count exactly the same files.
        sources.push_back(d.source);
        args.insert(args.end(), {"-map", d.source, d.discPath});
    }
    const auto made = testing_support::RunTool("xorriso", args);
    const double imageKB = static_cast<double>(std::filesystem::file_size(dir / "made.iso")) / 1024;
    const double estimateKB = static_cast<double>(CdFilesKB(sources));
    // The image also carries its own directory data, so the two sizes are held to within 2 percent
    // of each other and not to equality.
    EXPECT_NEAR(estimateKB / imageKB, 1.0, 0.02) << made.err;
}

}  // namespace
