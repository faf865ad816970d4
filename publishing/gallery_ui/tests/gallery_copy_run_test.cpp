// Tests of the copy run into a web folder: sizes and qualities, the byte-for-byte copy, comments
// and notes following, the Cancel question, damaged sources, and "Clear First".
#include <gtest/gtest.h>

#include <filesystem>

#include "core/base/program_globals.h"
#include "core/files/file_operation_hooks.h"
#include "core/services/file_kinds.h"
#include "core/ui/progress_window.h"
#include "formats/all/picture_classes.h"
#include "formats/jpeg/jpeg_image.h"
#include "formats/loader/picture_loader.h"
#include "platform/vcl/base/streams.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/canvas.h"
#include "publishing/gallery/gallery_copy_names.h"
#include "publishing/gallery/gallery_hooks.h"
#include "publishing/gallery_ui/gallery_copy_run.h"
#include "tests/harness/fixtures.h"

namespace publishing {
namespace {

namespace fs = std::filesystem;

// Runs the copy into a web folder on real files in a temporary directory and judges it by what
// lies in that folder afterwards. The fixture registers the picture formats once, then each test
// writes its sources, queues the answers to the dialogs it expects and starts the copy. Answers
// must be queued before the call, since the dialogs come up inside it. A source "tall.jpg" becomes
// "qxWeb_tall.jpg.jpg", so the old extension stays in the name and ".jpg" is added even to a JPEG.
void WriteJpeg(const std::string& path, int w, int h) {
    TBitmap bitmap(w, h, pf24bit);
    bitmap.Canvas().Brush().SetColor(static_cast<TColor>(0x204080));
    bitmap.Canvas().FillRect(TRect(0, 0, w, h));
    testing_support::WriteBytes(path, formats::EncodeJpegBytes(bitmap, 95));
}

// The size of a JPEG file.
std::pair<int, int> JpegSize(const std::string& path) {
    formats::TJPEGImage jpeg;
    TFileStream stream(path, fmOpenRead);
    jpeg.LoadFromStream(stream);
    return {jpeg.Width(), jpeg.Height()};
}

class CopyRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // This state belongs to the whole process and is set once for the suite; no test puts it
        // back.
        formats::RegisterPictureFormats(formats::AllPictureClasses());
        formats::InstallPictureLoader();
        core::SupportedImageExtensions = core::SortExtensionList(formats::SupportedFileMasks() + ";");
    }
    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        // Only records the pair of paths, so the tests can check which notes were to follow
        // without a notes database. The lambda holds the fixture, so TearDown must empty the slot.
        core::PhotoDatabaseHooks.CopyNotesRecordToShareFile =
            [this](const std::string& from, const std::string& to) { notes.emplace_back(from, to); };
        source = dir.MakeDir("photos");
        web = dir.MakeDir("gallery");
        // The tests join folder and file name with a plain "+", which needs the trailing slash.
        ASSERT_EQ(web.back(), '/');
    }
    void TearDown() override {
        core::PhotoDatabaseHooks.CopyNotesRecordToShareFile = nullptr;
        // The Cancel test leaves a PumpMessages lambda that refers to its own local counter;
        // emptying the slots keeps a later test from calling it.
        GalleryHooks = {};
    }
    // Passes a check mark for every name, so what a test finds left out was left out by the run
    // and not by a missing mark.
    bool Copy(const std::vector<std::string>& names) {
        return CopyPicturesToWebFolder(settings, source, web, names, std::vector<bool>(names.size(), true));
    }

    TModalResponder responder;
    testing_support::TempDir dir;
    std::string source, web;
    TGalleryCopySettings settings;
    std::vector<std::pair<std::string, std::string>> notes;
};

TEST_F(CopyRun, CopiesFitTheLimitWithoutEnlargingAndCarryCommentAndNotes) {
    WriteJpeg(source + "tall.jpg", 1200, 1600);
    WriteJpeg(source + "small.JPG", 500, 300);
    testing_support::WriteBytes(source + "tall.jpg.txt", "a comment");
    settings.sizeChoice = 1;  // 800x600
    EXPECT_TRUE(Copy({"tall.jpg", "small.JPG"}));
    // The 800x600 limit turns with an upright picture: 1600 is halved to 800 and 1200 to 600. Held
    // upright in a lying 800x600 box it would have come out as 450x600.
    EXPECT_EQ(JpegSize(web + "qxWeb_tall.jpg.jpg"), std::make_pair(600, 800));
    EXPECT_EQ(JpegSize(web + "qxWeb_small.JPG.jpg"), std::make_pair(500, 300));
    // The size is unchanged because 500x300 already fits, yet the bytes differ: the picture is
    // encoded anew even when nothing is scaled.
    EXPECT_NE(testing_support::ReadBytes(web + "qxWeb_small.JPG.jpg"),
              testing_support::ReadBytes(source + "small.JPG"));
    EXPECT_EQ(testing_support::ReadText(web + "qxWeb_tall.jpg.jpg.txt"), "a comment");
    // From the last name to the first.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0], std::make_pair(source + "small.JPG", web + "qxWeb_small.JPG.jpg"));
    EXPECT_EQ(notes[1].first, source + "tall.jpg");
    EXPECT_EQ(responder.Asked().size(), 0u);
}

TEST_F(CopyRun, KeptQualityWithoutResizingCopiesAJpegByteForByteAndReencodesOthers) {
    WriteJpeg(source + "a.jpg", 320, 200);
    const testing_support::ToolResult png = testing_support::RunTool(
        testing_support::kImageMagick, {"-size", "50x40", "xc:red", source + "b.png"});
    ASSERT_EQ(png.exitCode, 0) << png.err;
    // Both settings together leave nothing to change in a JPEG, so its bytes must match. The PNG
    // still has to become a JPEG and only keeps its 50x40 size.
    settings.keepJpegQuality = true;
    settings.sizeChoice = kCopyDoNotResize;
    responder.Answer("TMultiAskMenu", 1);  // the notice about the movie
    // "clip.avi" is never written to disk: its name alone is enough to bring the notice, and the
    // run still returns true.
    EXPECT_TRUE(Copy({"a.jpg", "b.png", "clip.avi"}));
    EXPECT_EQ(testing_support::ReadBytes(web + "qxWeb_a.jpg.jpg"),
              testing_support::ReadBytes(source + "a.jpg"));
    EXPECT_EQ(JpegSize(web + "qxWeb_b.png.jpg"), std::make_pair(50, 40));
    EXPECT_FALSE(fs::exists(web + "qxWeb_clip.avi.jpg"));
    // An answer still pending would mean that the notice never came up.
    EXPECT_EQ(responder.Pending(), 0u);
}

TEST_F(CopyRun, AMovieIsNoticedOnceAndSkipped) {
    testing_support::WriteBytes(source + "clip.avi", "movie");
    testing_support::WriteBytes(source + "clip2.mpg", "movie");
    WriteJpeg(source + "a.jpg", 40, 30);
    responder.Answer("TMultiAskMenu", 1);
    EXPECT_TRUE(Copy({"clip.avi", "a.jpg", "clip2.mpg"}));
    // Two movies but one question: a notice for each would make this 2.
    EXPECT_EQ(responder.Asked().size(), 1u);
    EXPECT_TRUE(fs::exists(web + "qxWeb_a.jpg.jpg"));
    EXPECT_FALSE(fs::exists(web + "qxWeb_clip.avi.jpg"));
}

// Looks through the open forms for the progress window, which the copy run makes itself and does
// not hand out. Gives nullptr when none is open, so the caller must check.
core::TFZarnellCancel* ProgressWindow() {
    TScreen& screen = TScreen::Instance();
    for (int i = 0; i < screen.FormCount(); ++i)
        if (auto* w = dynamic_cast<core::TFZarnellCancel*>(screen.Forms(i))) return w;
    return nullptr;
}

TEST_F(CopyRun, CancelThenContinueGoesOnAndAbortEndsTheRun) {
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg"}) WriteJpeg(source + name, 40, 30);
    int pumps = 0;
    // The run goes from the last name to the first, so at the second call "3.jpg" is done and
    // "2.jpg" is in hand. Testing for exactly 2 sets the flag once; with ">=" the Cancel would
    // come back after Continue.
    GalleryHooks.PumpMessages = [&] {
        if (++pumps == 2)
            if (auto* w = ProgressWindow()) w->Cancelled = true;
    };
    responder.Answer("TMultiAskMenu", 2);  // "&Continue"
    EXPECT_TRUE(Copy({"1.jpg", "2.jpg", "3.jpg"}));
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg"})
        EXPECT_TRUE(fs::exists(web + "qxWeb_" + name + ".jpg"));

    // The first run made all three copies, which would spoil the checks for missing files below.
    // remove_all takes the folder too, so it is made again.
    fs::remove_all(web);
    fs::create_directories(web);
    // Without the restart the counter would already be past 2 and the second Cancel would never
    // come.
    pumps = 0;
    responder.Answer("TMultiAskMenu", 1);  // "+&Abort"
    EXPECT_FALSE(Copy({"1.jpg", "2.jpg", "3.jpg"}));
    EXPECT_TRUE(fs::exists(web + "qxWeb_3.jpg.jpg"));   // made before the Cancel
    EXPECT_FALSE(fs::exists(web + "qxWeb_2.jpg.jpg"));  // the picture in hand when it came
    EXPECT_FALSE(fs::exists(web + "qxWeb_1.jpg.jpg"));
    EXPECT_EQ(responder.Pending(), 0u);
}

TEST_F(CopyRun, ADamagedSourceReportsItsErrorAndTheRunGoesOn) {
    testing_support::WriteBytes(source + "bad.jpg", "not a picture at all");
    WriteJpeg(source + "good.jpg", 40, 30);
    responder.Answer("TMultiAskMenu", 1);  // the error about bad.jpg
    // "bad.jpg" stands last and is therefore handled first, so the copy of "good.jpg" proves that
    // the run went on after the error.
    EXPECT_TRUE(Copy({"good.jpg", "bad.jpg"}));
    EXPECT_TRUE(fs::exists(web + "qxWeb_good.jpg.jpg"));
    EXPECT_FALSE(fs::exists(web + "qxWeb_bad.jpg.jpg"));
    EXPECT_EQ(responder.Asked().size(), 1u);
}

TEST_F(CopyRun, ClearFirstKeepsForeignPicturesAndWarnsAboutThem) {
    WriteJpeg(source + "new.jpg", 40, 30);
    // Three names carry the "qxWeb_" prefix of the program's own copies and must go with their
    // companions; "mine.jpg" lacks it and must stay.
    for (const char* name :
         {"qxWeb_old.jpg.jpg", "qxWeb_old.jpg.jpg.txt", "qxWeb_old.jpg.jpg.qxDB", "mine.jpg"})
        testing_support::WriteBytes(web + name, "x");
    TCopyChosenRequest request;
    request.destination = web;
    request.sourceFolder = source;
    request.names = {"new.jpg"};
    request.chosen = {true};
    // Answers are taken in the order they are queued, so the choice comes before the warning that
    // follows from it.
    responder.Answer("TMultiAskMenu", 2);  // "Clear First"
    responder.Answer("TMultiAskMenu", 1);  // the warning about "mine.jpg"
    const TCopyChosenResult result = CopyChosenFiles(request);
    EXPECT_TRUE(result.copied);
    // The two are "mine.jpg" and the new "qxWeb_new.jpg.jpg". The first counts although it holds
    // just the letter "x" and is no real picture.
    EXPECT_EQ(result.webImages, 2);
    EXPECT_TRUE(fs::exists(web + "mine.jpg"));
    EXPECT_TRUE(fs::exists(web + "qxWeb_new.jpg.jpg"));
    for (const char* name : {"qxWeb_old.jpg.jpg", "qxWeb_old.jpg.jpg.txt", "qxWeb_old.jpg.jpg.qxDB"})
        EXPECT_FALSE(fs::exists(web + name)) << name;
    EXPECT_TRUE(fs::exists(web + "webpages/WebInfo.INI"));
    EXPECT_EQ(responder.Pending(), 0u);
}

}  // namespace
}  // namespace publishing
