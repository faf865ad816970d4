// save_window_test.cpp — the save-image window: Execute's set-up from the file name and the
// remembered settings, the controls of each type, "Default Settings", the estimate shown, and a
// save through the window with its dialogs answered.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include "controls/xp/cool_track_bar.h"
#include "filetools/save_ui/save_window.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/graphic.h"
#include "tests/harness/fixtures.h"

using namespace filetools;

namespace {

// Common ground for the tests: a 40 x 30 24-bit picture, a temporary folder, and a responder whose
// queued answers stand in for the user at modal dialogs.
struct SaveWindowTest : ::testing::Test {
    void SetUp() override {
        // LastSaveSettings is global and outlives a window, so without a reset the quality index 3
        // set by one test could show up in another.
        ResetSaveImageState();
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        TBitmap b(40, 30, pf24bit);
        // A row has 120 bytes. The values run up to 119 * 2 + 29 = 267, which the cast wraps to
        // 11, so the picture is a varied pattern and not one flat colour.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40 * 3; ++x) b.ScanLine(y)[x] = static_cast<std::uint8_t>(x * 2 + y);
        picture.Assign(&b);
    }
    TModalResponder responder;
    testing_support::TempDir dir;
    TPicture picture;
};

}  // namespace

TEST_F(SaveWindowTest, PrepareFollowsTheFileNameAndTheRememberedSettings) {
    LastSaveSettings.JpegQuality = 3;
    LastSaveSettings.FileType = sftPNG;  // not taken: the type follows the name
    TFZarnellSave w(nullptr);
    formats::TExifBlock exif;
    // The extension is in capitals on purpose: the type has to be found whatever the case, while
    // the caption keeps the name as given.
    w.Prepare(picture, true, dir / "Photo.GIF", "_New", exif);
    EXPECT_EQ(w.RGFileType.ItemIndex(), sftGIF);
    EXPECT_EQ(w.RGQuality.ItemIndex(), 3);
    EXPECT_EQ(w.Caption(), "Save image to file... [ Photo.GIF ]");
    EXPECT_FALSE(w.CannotKeepName());
    EXPECT_TRUE(w.CBKeepName->Checked());
    // The window is not shown here, so isVisible would be false for its children. isVisibleTo
    // tells whether the panel would appear once the window does.
    EXPECT_TRUE(w.RGGifQuality.Panel->isVisibleTo(&w));
    EXPECT_FALSE(w.RGQuality.Panel->isVisibleTo(&w));
    EXPECT_FALSE(w.CBCamera->Enabled());

    // A .tif name matches none of the four types. The window falls back to JPG, and the request to
    // keep the name is reported as impossible.
    TFZarnellSave tif(nullptr);
    tif.Prepare(picture, true, dir / "Photo.tif", "_New", exif);
    EXPECT_EQ(tif.RGFileType.ItemIndex(), sftJPG);
    EXPECT_TRUE(tif.CannotKeepName());
    EXPECT_FALSE(tif.CBCamera->Enabled());  // no EXIF
    EXPECT_FALSE(tif.SEQual->Enabled());
}

TEST_F(SaveWindowTest, EstimateAndDefaultSettings) {
    TFZarnellSave w(nullptr);
    formats::TExifBlock exif;
    exif.Present = true;
    exif.Data = {'E', 'x', 'i', 'f', 0, 0};
    exif.Size = 6;
    w.Prepare(picture, false, dir / "Photo.bmp", "_New", exif);
    // 3600 + 128 = 3728 bytes, and 3728 / 1024 = 3.64, shown with one decimal.
    EXPECT_EQ(w.LSize->Caption(), "  3.6 KB.");  // 40 x 30 x 3 + 128 bytes
    // EXIF data is present, yet the box stays off while BMP is chosen; picking JPG below turns it
    // on.
    EXPECT_FALSE(w.CBCamera->Enabled());
    w.RGQuality.SetItemIndex(5);
    w.RGFileType.SetItemIndex(sftJPG);
    EXPECT_TRUE(w.CBCamera->Enabled());
    EXPECT_TRUE(w.SEQual->Enabled());
    // The JPG size depends on the encoder, so the test asks only that the estimate was worked out
    // again.
    EXPECT_NE(w.LSize->Caption(), "  3.6 KB.");
    EXPECT_EQ(w.PreviewBitmap()->Width(), 40);
    // The button resets the remembered settings as well as the controls, so both are compared with
    // a default-made TSaveImageSettings.
    w.DefaultClick();
    EXPECT_EQ(w.CurrentSettings(), TSaveImageSettings{});
    EXPECT_EQ(LastSaveSettings, TSaveImageSettings{});
}

TEST_F(SaveWindowTest, SaveFileAsThroughTheWindow) {
    const std::string source = dir.Write("Photo.png", "old");
    TFZarnellSave w(nullptr);
    w.Prepare(picture, false, source, "_New", {});
    w.RGFileType.SetItemIndex(sftPNG);
    w.RGQuality.SetItemIndex(0);
    // The answer must be queued before SaveImage, because the dialog opens and closes inside that
    // call.
    responder.Answer("SaveDialog", TModalAnswer(mrOk, {}, {dir / "Photo_New.png"}));
    w.SaveImage(false);
    EXPECT_TRUE(w.Saved());
    EXPECT_EQ(w.TargetName(), dir / "Photo_New.png");
    EXPECT_EQ(::access((dir / "Photo_New.png").c_str(), F_OK), 0);
    EXPECT_EQ(LastSaveSettings.FileType, sftPNG);
    EXPECT_EQ(LastSaveSettings.JpegQuality, 0);
    // The extension changed in the dialog: the message, nothing written, the window stays.
    TFZarnellSave again(nullptr);
    again.Prepare(picture, false, source, "_New", {});
    responder.Answer("SaveDialog", TModalAnswer(mrOk, {}, {dir / "Other.bmp"}));
    responder.Answer("TMultiAskMenu", 1);
    again.SaveImage(false);
    EXPECT_FALSE(again.Saved());
    EXPECT_EQ(::access((dir / "Other.bmp").c_str(), F_OK), -1);
    // No answer left over proves that both the file dialog and the message really appeared.
    EXPECT_EQ(responder.Pending(), 0u);
}

namespace {

// "Save File As..." onto an existing file: the file dialog accepts the name without a question
// of its own, and the window asks once, with its own question.
TEST_F(SaveWindowTest, SaveFileAsOntoAnExistingFileAsksOnce) {
    const std::string source = dir.Write("Photo.png", "old");
    const std::string existing = dir.Write("Taken.png", "taken");
    {
        const auto dialog = MakeSaveAsDialog(dir.Path(), "Taken", "png", 5);
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        // Qt's own dialog is needed here: a native one is not made of Qt widgets, so a box it
        // raised would not show up in activeModalWidget.
        dialog->setOption(QFileDialog::DontUseNativeDialog, true);
        int questions = 0;
        // exec blocks, so the choice is scheduled first and runs once the dialog's event loop
        // turns.
        QTimer::singleShot(0, dialog.get(), [&] {
            dialog->selectFile(QString::fromStdString(existing));
            // accept is protected in QFileDialog, so it is called by name through the meta-object.
            QMetaObject::invokeMethod(dialog.get(), "accept");
        });
        // Any box the dialog raised over itself would be counted and closed here.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* w = QApplication::activeModalWidget(); w && w != dialog.get()) {
                ++questions;
                w->close();
            }
        });
        // A question box would run its own event loop, where this timer still fires. Without it,
        // such a box would hang the test instead of failing it.
        closer.start(20);
        EXPECT_EQ(dialog->exec(), QDialog::Accepted);
        EXPECT_EQ(questions, 0);
    }
    TFZarnellSave w(nullptr);
    w.Prepare(picture, false, source, "_New", {});
    w.RGFileType.SetItemIndex(sftPNG);
    responder.Answer("SaveDialog", TModalAnswer(mrOk, {}, {existing}));
    responder.Answer("TMultiAskMenu",
                     TModalAnswer(1, [](TForm& f) { EXPECT_EQ(f.Caption(), "Overwrite file..."); }));
    w.SaveImage(false);
    EXPECT_TRUE(w.Saved());
    // The count of one, with no answer pending, shows that the question came once and not again
    // after it was accepted.
    int asked = 0;
    for (const std::string& kind : responder.Asked()) asked += kind == "TMultiAskMenu";
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(responder.Pending(), 0u);
}

}  // namespace
