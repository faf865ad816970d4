// batch_wiring_test.cpp — a batch run with the real editors on three small JPEGs (colour, resize,
// overlays): the first file through the editor windows, the others through the hidden editors;
// every result equals the saved settings applied to its source by hand.
#include <gtest/gtest.h>

#include <QDir>

#include "core/base/drive_guard.h"
#include "core/pictures/picture_save.h"
#include "editing/colour_editor/colour_adjust_form.h"
#include "editing/geometry_ui/zoom_window.h"
#include "editing/overlays_ui/overlay_window.h"
#include "editing/saved_apply/saved_apply.h"
#include "formats/all/picture_classes.h"
#include "formats/exif/exif_block.h"
#include "formats/loader/picture_loader.h"
#include "mainwindow/app/wiring/wiring.h"
#include "mainwindow/ui/tests/form_test_support.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/graphics/graphic.h"
#include "tests/harness/bitmaps.h"

namespace app {
namespace {

using filetools::TBatchStep;

// The run over real files: loads and saves for real, asks nothing.
struct FileHost : mainwindow::TBatchHost {
    // Ends in a slash, because the test builds each photo's path by appending the file name
    // directly.
    std::string folder;
    std::vector<std::string> files;
    // The prepared answer of the options window. Folder and Files stay unset here, since
    // AskOptions fills them from what the batch passes in.
    filetools::TBatchOptions options;
    void StopSlideShow() override {}
    void PlaySound(const std::string&) override {}
    std::string CurrentFolder() const override { return folder; }
    std::string CurrentFile() const override { return {}; }
    // Hands over the prepared list in its own order, which matters: the file at index 0 is the one
    // that goes through the editor windows.
    mainwindow::TBatchSelection AskFiles(const std::string&) override { return {true, false, files}; }
    // Stands in for the options window: the prepared options receive the batch's own folder and
    // file list, then the batch's check runs on them. Its verdict is the return value, so options
    // the batch rejects are not passed off as accepted.
    bool AskOptions(const std::string& f, const std::vector<std::string>& list,
                    const std::function<bool(const filetools::TBatchOptions&)>& ok,
                    filetools::TBatchOptions& o) override {
        o = options;
        o.Folder = f;
        o.Files = list;
        return ok(o);
    }
    void SaveBusyState() override {}
    void EnterBusyState() override {}
    void RestoreBusyState() override {}
    void ShowStartingCursor() override {}
    void RestoreCursor() override {}
    void PumpMessages() override {}
    void RepaintMain() override {}
    void ReloadAndReselect() override {}
    void ProcessListViewMessages() override {}
    void BeginDatabaseUse() override {}
    void EndDatabaseUse() override {}
    void CreateProgress() override {}
    void ShowProgress(const std::string&, const std::string&) override {}
    void SetProgress(int) override {}
    std::string ProgressText() const override { return {}; }
    void SetProgressText(const std::string&) override {}
    void ProcessProgressMessages() override {}
    bool StopPressed() const override { return false; }
    void CloseProgress() override {}
    std::string Resolve(const std::string& path) override { return path; }
    bool IsStillPicture(const std::string&) override { return true; }
    // Looks at the real disk, so results left by an earlier run would be seen here. The test
    // empties its folder first for that reason.
    bool FileExists(const std::string& path) override { return core::FileExists(path); }
    mainwindow::TBatchCompanions Companions(const std::string&) override { return {}; }
    void CopyCompanion(const std::string&, const std::string&, const std::string&, int&) override {}
    // Leaves the EXIF block as it came in. The photos are saved with an empty block, so there is
    // no camera information to carry over.
    bool LoadPicture(const std::string& path, bool, TPicture& picture, formats::TExifBlock&) override {
        picture.LoadFromFile(path);
        return true;
    }
    // Passes the save's own result code on to the batch; 0 is success, as the test's own saves
    // assert.
    int SavePicture(int quality, const std::string& path, TPicture& picture,
                    const formats::TExifBlock& exif) override {
        return core::SavePictureFile(quality, 0, path, picture, exif);
    }
    void CopyNotesRecord(const std::string&, const std::string&) override {}
    // No question is expected in this run. ADD_FAILURE marks the test as failed without leaving
    // the function, so the batch still gets an answer and runs to its end; the other question
    // methods below work the same way.
    int Ask(const mainwindow::TBatchQuestion& q) override {
        ADD_FAILURE() << "asked " << q.Caption;
        return 1;
    }
    int AskYesNo(bool, const std::string& caption, const std::string&, const std::string&,
                 mainwindow::TBatchAskType) override {
        ADD_FAILURE() << "asked " << caption;
        return 7;
    }
    int AskYesOrNoToAll(const std::string& text) override {
        ADD_FAILURE() << text;
        return 9;
    }
    void Inform(const std::string& text) override { ADD_FAILURE() << text; }
    void ShowImageTooLargeError() override { ADD_FAILURE() << "too large"; }
    void ShowHelp(const std::string&) override {}
    void ShowProblemFiles(const std::vector<std::string>&) override {}
};

// The expected pictures are computed from the settings captured in the windows, not from the
// batch's own state, so a setting lost on the way to the hidden editors shows up as a pixel
// difference.
TEST(BatchWiring, LaterFilesGetTheFirstFilesSettingsThroughTheHiddenEditors) {
    mainwindow::RegisterPictureFormatsOnce();
    TModalResponder responder;
    responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    FileHost host;
    host.folder = QDir::tempPath().toStdString() + "/batch-wiring/";
    QDir(QString::fromStdString(host.folder)).removeRecursively();
    QDir().mkpath(QString::fromStdString(host.folder));
    for (int k = 0; k < 3; ++k) {
        TPicture photo;
        TBitmap& b = photo.Bitmap();
        b.SetPixelFormat(pf24bit);
        // Widths are 120, 140 and 160 at a height of 90, so the width is the longest side of each
        // photo and lies above the 80 asked for later. A skipped resize therefore cannot go
        // unnoticed.
        b.SetSize(120 + 20 * k, 90);
        // Red and green follow the position, and blue is 60, 100 or 140 by file, so a result made
        // from the wrong source would not match.
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x) b.SetPixelColor(x, y, RGB(x * 2, y * 2, 60 + 40 * k));
        const std::string path = host.folder + "p" + std::to_string(k) + ".jpg";
        formats::TExifBlock none;
        ASSERT_EQ(core::SavePictureFile(90, 0, path, photo, none), 0);
        host.files.push_back(path);
    }
    // The order counts: the hand-made pictures below apply colour, resize and overlays in this
    // same sequence. The unused places are filled with bsNone.
    host.options.Steps = {TBatchStep::bsColor, TBatchStep::bsResize, TBatchStep::bsOverlays,
                          TBatchStep::bsNone,  TBatchStep::bsNone,   TBatchStep::bsNone};
    // PNG is lossless, so the saved results can be compared pixel by pixel. The JPEG sources stay
    // available for the comparison.
    host.options.Extension = ".PNG";

    // The user's choices on the first file, read back as the windows hand them out.
    editing::TColorSettings colour;
    // Both settings are filled by reference while the batch runs, so they hold nothing useful
    // until RunBatchAdjust has returned.
    editing::TResizeSettings resize;
    // The settings are read back from the window before AcceptClick, so the comparison uses what
    // the window really hands out and not the values put in. This callback presses the button
    // itself; the resize callback presses nothing and is answered with mrOk.
    responder.Answer("TFColorAdjust", 0, [&colour](TForm& f) {
        auto& c = static_cast<editing::TFColorAdjust&>(f);
        editing::TColorSettings s;
        editing::InitColorSettings(s);
        s.Brightness = 30;
        c.ApplySettings(s);
        c.GetSettings(colour);
        c.AcceptClick();
    });
    responder.Answer("TFZarnellZoom", mrOk, [&resize](TForm& f) {
        auto& z = static_cast<editing::TFZarnellZoom&>(f);
        z.EWidth->SetText("80");  // the longest side
        z.EHeight->SetText("80");
        z.GetSettings(resize);
    });
    // Accepted without any change, which still leaves one overlay in the remembered set, as
    // checked after the run.
    responder.Answer("TFZarnellText", 0,
                     [](TForm& f) { static_cast<editing::TFZarnellText&>(f).AcceptClick(); });

    // Three files with three steps make nine edits, but just three window answers are queued. The
    // first file uses them up, which leaves six edits for the hidden editors.
    const mainwindow::TBatchReport report = mainwindow::RunBatchAdjust(host, MakeBatchEditors);
    ASSERT_EQ(report.Saved.size(), 3u);
    EXPECT_TRUE(report.NotDone.empty());
    EXPECT_EQ(responder.Pending(), 0u);
    // Read after the run, because accepting the overlay window is what fills this set.
    const editing::TAAdjustText& overlays = editing::PreviousOverlaySet();
    ASSERT_EQ(overlays.Overlays.size(), 1u);

    // Starts at 1, since file 0 was edited in the windows and is checked by size alone further
    // down.
    for (int k = 1; k < 3; ++k) {
        SCOPED_TRACE(k);
        TPicture expected;
        // Loaded again from the JPEG rather than kept from the drawing loop: compression has
        // changed the pixels, and the batch started from the file too.
        expected.LoadFromFile(host.files[static_cast<std::size_t>(k)]);
        ASSERT_TRUE(editing::ApplyColorAdjustment(expected, colour, nullptr));
        ASSERT_TRUE(editing::ApplyZoomResize(expected, resize, nullptr));
        editing::TAdjustTextResponse response;
        ASSERT_TRUE(editing::ApplyTextOverlay(host.folder, host.files[static_cast<std::size_t>(k)], expected,
                                              nullptr, response, overlays));
        // Checks the hand-made picture itself. Without this, a resize that did nothing on both
        // sides would still compare as equal.
        EXPECT_EQ(std::max(expected.Width(), expected.Height()), 80);
        TPicture result;
        result.LoadFromFile(report.Saved[static_cast<std::size_t>(k)]);
        EXPECT_TRUE(
            testing_support::SameImage(testing_support::BitmapToRgb(expected.Bitmap()), result.Bitmap()));
    }
    // The first file went through the windows: it was resized too.
    TPicture first;
    first.LoadFromFile(report.Saved[0]);
    EXPECT_EQ(std::max(first.Width(), first.Height()), 80);
}

}  // namespace
}  // namespace app
