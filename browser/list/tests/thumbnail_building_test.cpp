// thumbnail_building_test.cpp — building one item's cell (sources, turns, error cells, marks,
// the store entry and the rebuild flag), and the background scan driven by the idle passes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "browser/list/cool_list_view.h"
#include "browser/list/list_processing.h"
#include "browser/list/thumbnail_building.h"
#include "browser/thumbs/thumbnail_front_end.h"
#include "browser/thumbs/thumbnail_loading.h"
#include "core/base/drive_guard.h"
#include "core/base/shell_links.h"
#include "formats/all/picture_classes.h"
#include "formats/jpeg/jpeg_image.h"
#include "formats/loader/picture_loader.h"
#include "platform/os/drive_probe.h"
#include "platform/os/named_mutex.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/modal_runner.h"
#include "tests/harness/bitmaps.h"
#include "tests/harness/fixtures.h"

namespace browser {
namespace {

using testing_support::TempDir;

// The cell size for direct builds, on which the pixel positions in the tests depend. A third of it
// is 44 by 33 in whole pixels, which is the corner searched for marks.
constexpr int kCellW = 133, kCellH = 100;

// The cells come from lossy JPEG data, so the channels are compared with limits; an exact match
// with clRed would fail.
bool Reddish(TColor c) {
    return GetRValue(c) > 160 && GetGValue(c) < 90 && GetBValue(c) < 90;
}
bool Bluish(TColor c) {
    return GetBValue(c) > 160 && GetRValue(c) < 90 && GetGValue(c) < 90;
}

// Builds thumbnails either directly through Build, with a fresh record, or through the list's own
// items and the idle passes of TclvProcessMessages. Free disk space, the clock and the drive probe
// can be replaced, which lets a test set the conditions that decide whether a build runs, is
// stored or fails. The form is not shown by SetUp, because being visible is itself one of those
// conditions.
class BuildingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        formats::RegisterPictureFormats(formats::AllPictureClasses());
        formats::InstallPictureLoader();
    }
    // Undone in reverse order of the setup: the loader goes before the formats it was installed on
    // top of.
    static void TearDownTestSuite() {
        formats::ShutdownPictureLoader();
        formats::UnregisterPictureFormats(formats::AllPictureClasses());
    }
    void SetUp() override {
        // The hook reads the field at each call, so a test changes the free space just by
        // assigning freeBytes, even in the middle of a test.
        SetTempDriveFreeBytesForTesting([this] { return freeBytes; });
        form_ = std::make_unique<TForm>(nullptr);
        form_->SetClientSize(700, 500);
        list_ = NewControl<TCoolListView>(form_.get(), form_.get(), "List", 0, 0, 700, 500);
        form_->AfterConstruction();
    }
    // The form and its list go first, while the free-space hook still works. The hook captures
    // this fixture, so it has to be removed before the fixture ends. Resetting the clock and the
    // probe also serves tests that never replaced them.
    void TearDown() override {
        form_.reset();
        SetTempDriveFreeBytesForTesting({});
        SetBuildClockForTesting({});
        core::SetDriveProbe(nullptr);
    }

    std::string Jpeg(const std::string& name, const TBitmap& bitmap) {
        return dir_.Write(name, formats::EncodeJpegBytes(bitmap, 90));
    }
    // A portrait photo: red top half, blue bottom half.
    std::string Portrait(const std::string& name) {
        TBitmap b(200, 300, pf24bit);
        b.Canvas().Brush().SetColor(clRed);
        b.Canvas().FillRect(TRect(0, 0, 200, 150));
        b.Canvas().Brush().SetColor(clBlue);
        b.Canvas().FillRect(TRect(0, 150, 200, 300));
        return Jpeg(name, b);
    }
    // Keeps only the first 400 bytes of a 640 by 480 JPEG. The file exists and begins like a
    // picture, but cannot be decoded, which sets it apart from a missing file.
    std::string Damaged(const std::string& name) {
        auto bytes = formats::EncodeJpegBytes(*testing_support::PatternBitmap(pf24bit, 640, 480), 85);
        bytes.resize(400);
        return dir_.Write(name, bytes);
    }
    std::string Plain(const std::string& name, int w, int h, TColor color = clGreen) {
        TBitmap b(w, h, pf24bit);
        b.Canvas().Brush().SetColor(color);
        b.Canvas().FillRect(TRect(0, 0, w, h));
        return Jpeg(name, b);
    }

    // Builds `file` into a fresh record.
    std::unique_ptr<TBitmap> Build(const std::string& file, TclvFileData& record, bool room = false,
                                   int rotation = 0) {
        // The rotation is set after InitFileData, which puts the record back to its initial state
        // and would wipe it out.
        InitFileData(record, false);
        record.State.Rotation = rotation;
        auto cell = std::make_unique<TBitmap>();
        bool error = false;
        list_->BuildThumbnail(record, file, file, kCellW, kCellH, *cell, room, true, error);
        // A picture that cannot be read still yields a finished cell with a message on it and does
        // not raise this flag, so the check holds for the damaged and missing files as well.
        EXPECT_FALSE(error);
        return cell;
    }
    void Fill(const std::vector<std::string>& names) { list_->FillItems(dir_.Path(), names, {}); }
    // The index must be that of a listed item, because the pointer is followed without a check.
    // Tests ask again each time instead of keeping the reference across a new fill.
    TclvFileData& RecordAt(int index) {
        TclvFileData* r = nullptr;
        int d = -1;
        std::string name;
        list_->GetItemFileData(index, r, d, name);
        return *r;
    }

    // One tebibyte, far above the limit near 80 MiB that the tests probe, so space matters only
    // where a test lowers it.
    std::int64_t freeBytes = std::int64_t(1) << 40;
    TempDir dir_;
    std::unique_ptr<TForm> form_;
    TCoolListView* list_ = nullptr;
};

TEST_F(BuildingTest, ErrorCellsNameWhatWentWrong) {
    const std::string damaged = Damaged("damaged.jpg");
    const std::string gone = dir_ / "gone.jpg";
    // The carriage returns separate the lines of the message painted into the cell.
    EXPECT_EQ(ThumbnailFailureMessage(damaged), "  IMAGE  \r  PROBLEM!  ");
    EXPECT_EQ(ThumbnailFailureMessage(gone), "  IMAGE  \r  NOT  \r  AVAILABLE!  ");
    for (const std::string& file : {damaged, gone}) {
        TclvFileData record;
        const auto built = Build(file, record, true);
        TBitmap& cell = *built;
        ASSERT_EQ(cell.Width(), kCellW);
        // Five pixels in lies past the frame, on the red ground that both kinds of failure share.
        EXPECT_TRUE(Reddish(cell.PixelColor(5, 5))) << file;
        EXPECT_EQ(cell.PixelColor(0, 0), clWhite);  // the frame
        EXPECT_EQ(cell.PixelColor(1, 1), clBlack);
        EXPECT_EQ(record.StoreOffset, -1);  // nothing stored for a failed build
    }

    // A drive that is not ready is named by its mount point.
    const std::string file = Plain("a.jpg", 300, 200);
    // The probe reports failure for any path. The file itself was written and is intact, so the
    // message shows that the state of the drive decides before the picture is looked at.
    os::DriveProbe dead([](const std::string&, os::DiskSpace&) { return false; });
    core::SetDriveProbe(&dead);
    const std::string text = ThumbnailFailureMessage(file);
    // rfind with position 0 can match only at the start, which makes this a test of the prefix.
    EXPECT_EQ(text.rfind("  Drive ", 0), 0u) << text;
    EXPECT_NE(text.find("  \r  Empty!  "), std::string::npos);
    TclvFileData record;
    const auto built = Build(file, record, true);
    TBitmap& cell = *built;
    EXPECT_TRUE(Reddish(cell.PixelColor(5, 5)));
}

TEST_F(BuildingTest, RememberedRotationGivesWayToTheAutomaticTurn) {
    // A portrait photo in a landscape cell: its top (red) ends on the side the turn takes it to.
    struct Case {
        int rotation;
        bool redOnLeft;
    };
    // A remembered -1 brings the red top to the left. A remembered 2 would leave the portrait
    // upright, so it gives way to the automatic turn and looks just like 0, with red on the right.
    const Case cases[] = {{0, false}, {-1, true}, {2, false}};
    const std::string file = Portrait("portrait.jpg");
    for (const auto& c : cases) {
        TclvFileData record;
        const auto built = Build(file, record, false, c.rotation);
        TBitmap& cell = *built;
        // Samples the middle row at x = 25 and x = 108, well inside the two halves of the turned
        // photo and away from the blurred edge between them.
        const TColor left = cell.PixelColor(25, kCellH / 2), right = cell.PixelColor(kCellW - 25, kCellH / 2);
        EXPECT_EQ(Reddish(left), c.redOnLeft) << c.rotation;
        EXPECT_EQ(Bluish(right), c.redOnLeft) << c.rotation;
        EXPECT_EQ(Reddish(right), !c.redOnLeft) << c.rotation;
        // The record keeps the size of the file as it is, 200 by 300, and not that of the turned
        // picture.
        EXPECT_EQ(record.Info.Width, 200);
        EXPECT_EQ(record.Info.Height, 300);
        // Turned, the photo is 300 by 200. Fitted to a width of 133 it is about 89 high, which
        // leaves bands of some 5 pixels above and below, and row 3 lies in the upper one.
        EXPECT_EQ(cell.PixelColor(kCellW / 2, 3), clBlack);  // fitted on black
    }
}

TEST_F(BuildingTest, LargeJpegKeepsItsFullSizeInTheRecord) {
    TclvFileData record;
    const auto built = Build(Plain("big.jpg", 4000, 3000), record);
    TBitmap& cell = *built;
    // The record must hold the dimensions of the whole photo, whatever size it was decoded at for
    // a cell of 133 by 100.
    EXPECT_EQ(record.Info.Width, 4000);
    EXPECT_EQ(record.Info.Height, 3000);
    const TColor c = cell.PixelColor(kCellW / 2, kCellH / 2);
    EXPECT_GT(GetGValue(c), 90);
    EXPECT_LT(GetRValue(c), 60);
}

TEST_F(BuildingTest, MoviesAndShortcutsGetTheirMarks) {
    const std::string gif = dir_ / "anim.gif";
    // Two frames of different green make the file a movie rather than a still. At 266 by 200 it is
    // exactly twice the cell, so no black band can be mistaken for a mark.
    ASSERT_TRUE(testing_support::MakeWithImageMagick(
        {"-size", "266x200", "xc:#00ff00", "xc:#00c000", "-loop", "0", gif}));
    const std::string target = Plain("photo.jpg", 266, 200, clLime);
    const std::string link = dir_ / "photo.lnk";
    ASSERT_TRUE(core::CreateShortcut(target, "", link, ""));
    struct Case {
        std::string file;
        bool topLeft, topRight;
    };
    // The plain photo is the control: it is the shortcut's target, so a mark on the link's cell
    // must come from the link and not from the picture.
    const Case cases[] = {{gif, true, false}, {link, false, true}, {target, false, false}};
    for (const auto& c : cases) {
        TclvFileData record;
        const auto built = Build(c.file, record);
        TBitmap& cell = *built;
        const TColor body = cell.PixelColor(kCellW / 2, kCellH / 2);
        EXPECT_GT(GetGValue(body), 150) << c.file;
        // The marks are drawn from the placeholders into a third of the cell.
        auto marked = [&](int x0) {
            int differing = 0;
            for (int y = 4; y < kCellH / 3 - 2; ++y)
                for (int x = x0 + 4; x < x0 + kCellW / 3 - 4; ++x)
                    differing += GetGValue(cell.PixelColor(x, y)) < 120;
            return differing > 20;
        };
        EXPECT_EQ(marked(0), c.topLeft) << c.file;
        EXPECT_EQ(marked(kCellW - kCellW / 3), c.topRight) << c.file;
    }
}

TEST_F(BuildingTest, StoreEntryOnlyWhileTheTemporaryDriveHasRoom) {
    const std::string file = Plain("a.jpg", 300, 200);
    Fill({file});
    struct Case {
        std::int64_t freeMiB;
        bool stillMarked;
    };
    // The two values lie on either side of the limit, 79 MiB just short of it and 81 just past it.
    // The shift by 20 turns MiB into bytes.
    for (const Case c : {Case{79, true}, Case{81, false}}) {
        freeBytes = c.freeMiB << 20;
        RecordAt(0).Rebuild = 1;
        // Puts the record back to "not stored" so the second round cannot pass on what the first
        // one left.
        RecordAt(0).StoreOffset = RecordAt(0).StoreLength = -1;
        // A cell is returned in both rounds. Lack of room only prevents the store entry, and the
        // item then stays marked for rebuilding.
        ASSERT_NE(list_->BuildItemThumbnail(0), nullptr);
        EXPECT_EQ(RecordAt(0).Rebuild != 0, c.stillMarked) << c.freeMiB;
        EXPECT_EQ(RecordAt(0).StoreOffset == -1, c.stillMarked) << c.freeMiB;
    }
}

TEST_F(BuildingTest, DamagedFileKeepsItsRebuildFlag) {
    Fill({Damaged("bad.jpg")});
    ASSERT_NE(list_->BuildItemThumbnail(0), nullptr);
    // The flag stays set because no good thumbnail exists, yet the search for work passes the item
    // over. Without that the background scan would try the same bad file forever.
    EXPECT_EQ(RecordAt(0).Rebuild, 1);
    EXPECT_EQ(list_->NextItemToBuild(0), -1);  // the scan does not come back to it
}

TEST_F(BuildingTest, BuildsCloserThan333msAreOneLengthyOperation) {
    std::uint32_t now = 10000;
    // The builds read this variable in place of the real clock, so the gaps are exact and no test
    // time is spent waiting.
    SetBuildClockForTesting([&] { return now; });
    int starts = 0, ends = 0;
    list_->clvOnLengthyOperationStart = [&](TObject*) { ++starts; };
    list_->clvOnLengthyOperationEnd = [&](TObject*) { ++ends; };
    const std::string file = Plain("a.jpg", 300, 200);
    TclvFileData record;
    // The gaps are 300, 333 and 367 ms, each measured from the build before. So 10633 still
    // belongs to the first operation although it comes 633 ms after its start.
    for (std::uint32_t t : {10000u, 10300u, 10633u, 11000u}) {
        now = t;
        Build(file, record);
    }
    EXPECT_EQ(starts, 2);  // 10000 and 11000: 10300 and 10633 each follow within 333 ms
    EXPECT_EQ(ends, 2);
}

TEST_F(BuildingTest, ScanOfAListWithOneDamagedFileEndsAndGoesIdle) {
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i) names.push_back(Plain("img" + std::to_string(i) + ".jpg", 300, 200));
    // The damaged file sorts last, so the four good ones are items 0 to 3 and it is item 4.
    names.push_back(Damaged("img9.jpg"));
    int scanned = 0, done = 0;
    list_->clvOnScanning = [&](const std::string&, int) { ++scanned; };
    list_->clvOnScanningDone = [&](TObject*) { ++done; };
    Fill(names);
    form_->Show();  // shown, but not painted: only the passes below build

    bool idle = false;
    int passes = 0;
    // A pass sets idle to false when it wants to be called again, so the flag is set to true
    // before each one. The limit of 20 turns a scan that never ends into a failed test instead of
    // a hang.
    while (!idle && passes < 20) {
        idle = true;
        TclvProcessMessages::Instance().Idle(nullptr, idle);
        ++passes;
    }
    EXPECT_TRUE(idle);
    // Five items need at most one pass each, and one more may go by to find that nothing is left.
    EXPECT_LE(passes, 6);
    EXPECT_EQ(list_->ScanPosition(), -1);
    EXPECT_GE(done, 1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(RecordAt(i).Rebuild, 0) << i;
    EXPECT_EQ(RecordAt(4).Rebuild, 1);
    const int builds = scanned;

    // Further idle passes build nothing and ask for no more idle time.
    bool again = true;
    TclvProcessMessages::Instance().Idle(nullptr, again);
    EXPECT_TRUE(again);
    EXPECT_EQ(scanned, builds);
    // One build for each of the five files: the damaged one was tried once and not repeated.
    EXPECT_EQ(builds, 5);

    // A new fill tries the damaged file again (the others come from the folder's store).
    Fill(names);
    // Filling again forgets that item 4 has failed. The others are found in the store and need no
    // work, so it is the first one to build.
    EXPECT_EQ(list_->NextItemToBuild(0), 4);
}

TEST_F(BuildingTest, HiddenListOrLowTemporaryDriveBuildsNothingAndReportsDone) {
    Fill({Plain("a.jpg", 300, 200)});
    int done = 0, scanned = 0;
    list_->clvOnScanningDone = [&](TObject*) { ++done; };
    list_->clvOnScanning = [&](const std::string&, int) { ++scanned; };
    bool idle = true;
    // Nothing may be built for a list that cannot be seen. The pass still reports the scan as done
    // and leaves idle true, so the program can come to rest.
    TclvProcessMessages::Instance().Idle(nullptr, idle);  // the form was never shown
    EXPECT_TRUE(idle);
    EXPECT_EQ(done, 1);
    form_->Show();
    // The list is visible now, so the shortage of space is the only thing left to hold the scan
    // back.
    freeBytes = 79ll << 20;
    TclvProcessMessages::Instance().Idle(nullptr, idle);
    EXPECT_TRUE(idle);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(scanned, 0);
    EXPECT_EQ(RecordAt(0).Rebuild, 1);
    // With room again the very next pass builds the item, so the earlier reports of being done did
    // not end the scan for good.
    freeBytes = 81ll << 20;
    TclvProcessMessages::Instance().Idle(nullptr, idle);
    EXPECT_EQ(scanned, 1);
    EXPECT_EQ(RecordAt(0).Rebuild, 0);
}

TEST_F(BuildingTest, PaintingSuspendedForEveryListUntilResumed) {
    Fill({Plain("a.jpg", 300, 200)});
    int suspendedBuilds = 0;
    list_->clvOnLengthyOperationStart = [&](TObject*) { ++suspendedBuilds; };
    list_->SetclvAutoBuild(false);  // only painting could build
    TclvProcessMessages::Instance().SuspendAllPainting();
    form_->Show();
    QApplication::processEvents();  // a paint now must not build
    // The suspension is kept in a shared instance and would otherwise carry over to lists in later
    // tests.
    TclvProcessMessages::Instance().ResumeAllPainting();
    EXPECT_EQ(suspendedBuilds, 0);
    EXPECT_EQ(RecordAt(0).Rebuild, 1);
}

TEST_F(BuildingTest, ScanRestartsOneScreenfulBeforeTheItemsAboutToBeShown) {
    Fill({Plain("a.jpg", 300, 200), Plain("b.jpg", 300, 200)});
    list_->SetScanPosition(5);
    list_->RestartScanNear(40, 60);
    // Items 40 to 60 are about to be shown, and the scan goes back to 18, a little more than their
    // own number before the first. The position is not limited by the two items actually listed.
    EXPECT_EQ(list_->ScanPosition(), 18);
    list_->RestartScanNear(3, 10);
    // A screenful before item 3 would be negative, so the scan starts at 0.
    EXPECT_EQ(list_->ScanPosition(), 0);
    list_->SetScanPosition(-1);
    list_->RestartScanNear(40, 60);
    EXPECT_EQ(list_->ScanPosition(), -1);  // a finished scan stays finished
}

TEST_F(BuildingTest, InvalidateFileMarksItsRecordsInEveryList) {
    const std::string file = Plain("a.jpg", 300, 200);
    Fill({file, Plain("b.jpg", 300, 200)});
    // Both items are built first, so a set flag afterwards can only come from the invalidation.
    for (int i = 0; i < 2; ++i) {
        list_->BuildItemThumbnail(i);
        ASSERT_EQ(RecordAt(i).Rebuild, 0);
    }
    RecordAt(0).State.Rotation = 1;
    // Marks the scan as finished. Invalidation has to send it back to 0, since a finished scan
    // would otherwise never reach the changed file.
    list_->SetScanPosition(-1);
    TclvProcessMessages::Instance().InvalidateFile(file);
    EXPECT_EQ(RecordAt(0).Rebuild, 1);
    EXPECT_EQ(RecordAt(0).State.Rotation, 0);
    EXPECT_EQ(RecordAt(1).Rebuild, 0);
    EXPECT_EQ(list_->ScanPosition(), 0);
    // Names are compared exactly.
    TclvProcessMessages::Instance().InvalidateFile(dir_ / "B.JPG");
    EXPECT_EQ(RecordAt(1).Rebuild, 0);
}

TEST_F(BuildingTest, SecondBuildComesFromTheMainCache) {
    os::NamedMutex mutex("BuildingTestMutex");
    // The cache uses this mutex while open, so it is set before opening and taken away only after
    // the cache is closed and shut down. The object is a local and must outlive that use.
    SetInstanceMutex(&mutex);
    OpenThumbnailCache();
    ASSERT_TRUE(IsThumbnailCacheOpen());
    const std::string file = Plain("photo.jpg", 640, 480, clLime);
    TclvFileData first, second;
    const auto built = Build(file, first);
    EXPECT_TRUE(IsThumbnailCached(file, false));
    // The second record starts out blank, so the 640 by 480 found in it afterwards was supplied by
    // this build and not left over from the first.
    const auto again = Build(file, second);
    EXPECT_EQ(second.Info.Width, 640);
    EXPECT_EQ(second.Info.Height, 480);
    EXPECT_GT(GetGValue(again->PixelColor(kCellW / 2, kCellH / 2)), 200);
    CloseThumbnailCache();
    ShutdownThumbnailCaches();
    SetInstanceMutex(nullptr);
}

// A new main cache keeps its thumbnails in a scratch file of the temporary folder until its
// first save; the sweep of leftover stores that every new list makes must leave that file alone.
TEST_F(BuildingTest, ANewMainCacheOutlivesTheSweepOfLeftoverStores) {
    // Without a saved cache in the folder the one opened below is new and works from its scratch
    // file.
    std::filesystem::remove_all(os::ThumbnailCacheFolder());
    os::NamedMutex mutex("BuildingTestMutex");
    SetInstanceMutex(&mutex);
    OpenThumbnailCache();
    ASSERT_TRUE(IsThumbnailCacheOpen());
    // Taken before the second list exists, since creating that list is what runs the sweep.
    const std::string scratch = MainThumbnailCache()->BlobFileName();
    NewControl<TCoolListView>(form_.get(), form_.get(), "Second", 0, 0, 100, 100);  // sweeps
    EXPECT_TRUE(std::filesystem::exists(scratch));
    const std::string file = Plain("kept.jpg", 640, 480, clLime);
    TclvFileData record;
    Build(file, record);
    ASSERT_TRUE(IsThumbnailCached(file, false));
    // The path is asked for while the cache is still open. The file itself is read after closing,
    // which is when the names are saved.
    const std::string names = MainThumbnailCache()->DirFile();
    CloseThumbnailCache();
    ShutdownThumbnailCaches();
    SetInstanceMutex(nullptr);
    ASSERT_TRUE(std::filesystem::exists(names));
    // One line, with the carriage return and line feed that end it: the folder was emptied above,
    // so this file is the only entry.
    EXPECT_EQ(testing_support::ReadText(names), file + "\r\n");
}

// A rotation remembered for a file lives in its cache entry: a later run (the cache closed and
// opened again, the list's records fresh) turns the thumbnail the same way, until it is forgotten.
TEST_F(BuildingTest, ARememberedRotationComesBackAfterARestartUntilForgotten) {
    os::NamedMutex mutex("BuildingTestMutex");
    SetInstanceMutex(&mutex);
    // The photo has the same 4 to 3 shape as the cell, so no automatic turn interferes and the
    // remembered one alone decides where the red half lies.
    TBitmap b(640, 480, pf24bit);
    b.Canvas().Brush().SetColor(clRed);
    b.Canvas().FillRect(TRect(0, 0, 640, 240));
    b.Canvas().Brush().SetColor(clBlue);
    b.Canvas().FillRect(TRect(0, 240, 640, 480));
    const std::string file = Jpeg("landscape.jpg", b);
    // Imitates the end and the new start of the program: what was only in memory is gone, and the
    // rotation has to come from the saved cache. A failed ASSERT in here leaves only the lambda.
    const auto restart = [] {
        CloseThumbnailCache();
        ShutdownThumbnailCaches();
        OpenThumbnailCache();
        ASSERT_TRUE(IsThumbnailCacheOpen());
    };
    const auto redOnTop = [](TBitmap& cell) {
        return Reddish(cell.PixelColor(kCellW / 2, 20)) && Bluish(cell.PixelColor(kCellW / 2, kCellH - 20));
    };
    OpenThumbnailCache();
    {
        TclvFileData record;
        Build(file, record);
        ASSERT_TRUE(IsThumbnailCached(file, false));
        // Two quarter turns, a half turn that puts the red half at the bottom.
        EXPECT_TRUE(RememberThumbnailTurns(file, 2));
    }
    restart();
    {
        TclvFileData record;
        auto cell = Build(file, record);
        // Build resets the rotation to 0 before it starts, so the 2 found here can only have come
        // from the cache entry.
        EXPECT_EQ(record.State.Rotation, 2);
        EXPECT_FALSE(redOnTop(*cell));
        EXPECT_TRUE(Reddish(cell->PixelColor(kCellW / 2, kCellH - 20)));
        // Zero turns forgets the rotation, and the next restart checks that this too was saved.
        EXPECT_TRUE(RememberThumbnailTurns(file, 0));
    }
    restart();
    {
        TclvFileData record;
        auto cell = Build(file, record);
        EXPECT_EQ(record.State.Rotation, 0);
        EXPECT_TRUE(redOnTop(*cell));
    }
    CloseThumbnailCache();
    ShutdownThumbnailCaches();
    SetInstanceMutex(nullptr);
}

TEST_F(BuildingTest, RenamesReachEveryListAndAForeignNameList) {
    const std::string a = Plain("a.jpg", 300, 200), b = Plain("b.jpg", 300, 200);
    Fill({a, b});
    TStringList other;
    other.Add("/elsewhere/x.jpg");
    // Differs from the renamed file in case only, yet it is replaced: names in this outside list
    // match without regard to case, unlike the exact comparison in InvalidateFile.
    other.Add(dir_ / "A.JPG");
    TclvProcessMessages::Instance().RenameFile(a, dir_ / "c.jpg", nullptr, &other);
    std::vector<std::string> names;
    for (int i = 0; i < list_->GetListData().Names.Count(); ++i)
        names.push_back(list_->GetListData().Names[i]);
    // Searched by value, because the place of the new name in the list is not what is being
    // tested.
    EXPECT_NE(std::find(names.begin(), names.end(), dir_ / "c.jpg"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), a), names.end());
    EXPECT_EQ(other[1], dir_ / "c.jpg");
    EXPECT_EQ(other[0], "/elsewhere/x.jpg");
}

TEST_F(BuildingTest, LowDiskWarningAsksOnlyWhileShortAndMayStopForGood) {
    TModalResponder responder;
    // Reports a question that the test did not prepare an answer for as a failure instead of
    // leaving the dialog waiting.
    responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    auto& pump = TclvProcessMessages::Instance();
    ASSERT_NE(pump.LowDiskTimer(), nullptr);
    pump.LowDiskTimer()->start();
    // The tick is called directly, so the test does not have to wait for the timer. The timer's
    // state afterwards shows whether further warnings will come.
    pump.LowDiskTick();  // plenty of room: no question
    EXPECT_TRUE(responder.Asked().empty());
    EXPECT_TRUE(pump.LowDiskTimer()->isActive());

    freeBytes = 79ll << 20;
    // Answers are prepared before the tick that asks, because the question is modal and is settled
    // inside that call.
    responder.Answer("TMultiAskMenu", 2);  // warn again in a minute
    pump.LowDiskTick();
    EXPECT_TRUE(pump.LowDiskTimer()->isActive());
    responder.Answer("TMultiAskMenu", 1);  // stop warning
    pump.LowDiskTick();
    EXPECT_FALSE(pump.LowDiskTimer()->isActive());
    // Two in all, one for each tick that found the space short; the first tick asked nothing.
    EXPECT_EQ(responder.Asked().size(), 2u);
    // The timer belongs to the shared instance, so it is started again after the second answer has
    // stopped it, for the tests that follow.
    pump.LowDiskTimer()->start();
}

}  // namespace
}  // namespace browser
