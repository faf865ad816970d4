// quilt_make_test.cpp — "&Make Quilted Photo" in the quilt window: the checks (too few rows, too
// small, no pictures, one picture with the enhancement cheats), a quilt of the actual size with the
// result panel shown, Abort, drops refused while busy, Save with "_Quilt", and a look at the
// window before and after a quilt and in texture mode.
#include "publishing/quilt_ui/tests/quilt_window_fixture.h"

namespace publishing {
namespace {

TEST_F(QuiltWindow, MakeRefusesTooFewRowsAndTooSmallAQuilt) {
    Photos(3);
    Open();
    w->SERows->SetMinValue(1);  // the spin edit keeps its range; the check is the window's own
    w->SERows->SetValue(4);
    Answer();
    w->MakeClick();
    EXPECT_TRUE(AskedAbout("You need to have at least 10 quilted rows for your output image."));
    EXPECT_EQ(w->SERows->Value(), 10);

    w->EHeight->SetText("30");
    Answer();
    w->MakeClick();
    EXPECT_TRUE(AskedAbout("Final destination quilted image size should be at LARGER than 40x40."));
    EXPECT_EQ(w->QuiltOutput().Width(), 0);
    EXPECT_FALSE(w->ResultShown());
    EXPECT_EQ(w->BMake->Caption(), "&Make Quilted Photo");
    EXPECT_TRUE(w->BDefault->isVisibleTo(w.get()));
}

TEST_F(QuiltWindow, AFolderWithoutPicturesMakesNoQuilt) {
    Open();
    for (int i = 0; i < 3; ++i) Answer();
    w->MakeClick();
    EXPECT_TRUE(AskedAbout("has NO images in it"));
    EXPECT_EQ(w->QuiltOutput().Width(), 0);
    EXPECT_FALSE(w->ResultShown());
    EXPECT_FALSE(w->Busy());
}

TEST_F(QuiltWindow, OnePictureOffersTheCheatsAndAcceptingSetsTheirMaximum) {
    Photos(1);
    Open();
    w->CBFilter->SetChecked(false);
    w->CBUseLumens->SetChecked(false);
    Answer();   // the folder is loaded for the first time
    Answer(1);  // "+Use Enhancement Cheats"
    w->EHeight->SetText("300");
    w->MakeClick();
    EXPECT_TRUE(AskedAbout("You need to have at least 2 images in the Quilt Folder."));
    EXPECT_TRUE(w->CBFilter->Checked());
    EXPECT_TRUE(w->CBUseLumens->Checked());
    EXPECT_EQ(w->CTBFilter->ctbPosition(), 10);
    EXPECT_EQ(w->CTBColorVal->ctbPosition(), 10);
    EXPECT_EQ(w->CTBLumens->ctbPosition(), 100);
    EXPECT_EQ(w->CTBLumenVal->ctbPosition(), 10);
    EXPECT_TRUE(w->ResultShown());

    // "-Cancel" stops before the quilt.
    w->CTBFilter->SetctbPosition(3);
    Answer(2);
    asked.clear();
    w->MakeClick();
    EXPECT_TRUE(AskedAbout("Low Image Count") || AskedAbout("at least 2 images"));
    EXPECT_EQ(w->CTBFilter->ctbPosition(), 3);
}

TEST_F(QuiltWindow, MakeGivesAQuiltOfTheActualSizeAndShowsTheResult) {
    Photos(6);
    Open();
    w->SERows->SetValue(10);
    w->EHeight->SetText("300");  // patches 42 x 30: 8 columns of the width 375
    const TQuiltSize actual = w->ActualSize();
    EXPECT_EQ(actual, (TQuiltSize{336, 300}));
    Answer();  // the folder's first load
    w->MakeClick();
    EXPECT_EQ(w->QuiltOutput().Width(), actual.width);
    EXPECT_EQ(w->QuiltOutput().Height(), actual.height);
    EXPECT_EQ(w->Library().TileCount(), 6);
    EXPECT_TRUE(w->ResultShown());
    EXPECT_TRUE(w->PResult->isVisibleTo(w.get()));
    EXPECT_GE(w->PResult->Width(), kQuiltResultMinimumWidth);
    EXPECT_EQ(w->Constraints().MinWidth, w->CreationWidth());
    EXPECT_FALSE(w->SourceChanged());
    EXPECT_EQ(w->LFiles->Caption(), "Files:6");
    EXPECT_EQ(w->BMake->Caption(), "&Make Quilted Photo");
    // Auto Zoom: the largest zoom without a scroll bar.
    QApplication::processEvents();
    EXPECT_FALSE(w->ScrollBox1->ScrollBarVisible());
    EXPECT_LT(w->CTBZoom1->ctbPosition(), kQuiltZoomMaximum);
    // The splitter widens the browser, but not into the result's 290 pixels.
    const int browser = w->PMiddle->Width();
    w->SplitterResult->MoveBy(-40);
    EXPECT_EQ(w->PMiddle->Width(), browser + 40);
    w->SplitterResult->MoveBy(-600);
    QApplication::processEvents();
    EXPECT_EQ(w->PMiddle->Width(), browser + 40);
    EXPECT_GE(w->PResult->Width(), kQuiltResultMinimumWidth);
    // The second quilt from the same folder asks nothing.
    w->MakeClick();
    EXPECT_EQ(responder.Pending(), 0u);
}

TEST_F(QuiltWindow, AbortKeepsTheRowsDrawnAndForgetsTheLastBuild) {
    Photos(4);
    Open();
    w->EHeight->SetText("300");
    Answer();
    w->OnAssemblyRow = [this](int row) {
        if (row != 3) return;
        EXPECT_EQ(w->BMake->Caption(), "&Abort Processing");
        EXPECT_EQ(w->BMake->Hint(), "Stop the quilting process now");
        EXPECT_TRUE(w->BMake->Enabled());
        EXPECT_FALSE(w->SERows->Enabled());
        EXPECT_TRUE(w->Options().mirror);  // the options do not follow the disabled panels
        w->MakeClick();                    // the Abort button
    };
    w->MakeClick();
    EXPECT_TRUE(w->LastAssembly().aborted);
    EXPECT_GT(w->LastAssembly().rowsDone, 0);
    EXPECT_LT(w->LastAssembly().rowsDone, w->LastAssembly().rows);
    EXPECT_EQ(w->QuiltOutput().Height(), w->ActualSize().height);  // the rows drawn stay
    EXPECT_TRUE(w->Library().LastBuildKey().quiltFolder.empty());
    EXPECT_EQ(w->BMake->Caption(), "&Make Quilted Photo");
    EXPECT_EQ(w->BMake->Hint(), "Make the photo Quilted image now");
    EXPECT_TRUE(w->SERows->Enabled());
    EXPECT_FALSE(w->Busy());
}

TEST_F(QuiltWindow, DroppedFilesBecomeTheSourceButNotWhileBusy) {
    Photos(3);
    const std::string other = dir / "other.jpg";
    WritePicture(other, 90, 30, 10, 20, 30);
    Open();
    w->FilesDropped({other});
    EXPECT_EQ(w->SourcePicture().Width(), 90);
    EXPECT_EQ(w->EWidth->Text(), "3600");  // 3 : 1 at the height of 1200

    // While the folder's first load asks its question the window is busy.
    w->SERows->SetValue(10);
    w->EHeight->SetText("300");
    const std::string third = photos + "p2.jpg";
    Answer(1, [this, third] {
        EXPECT_TRUE(w->Busy());
        EXPECT_EQ(w->BMake->Caption(), "&Abort Processing");
        w->FilesDropped({third});
    });
    Answer();  // "Drop not allowed..."
    w->MakeClick();
    EXPECT_TRUE(AskedAbout("You can NOT drop files / folders while K7 - Tolvaro is busy."));
    EXPECT_EQ(w->SourcePicture().Width(), 90);
}

TEST_F(QuiltWindow, SaveWritesAQuiltFileAndRemembersIt) {
    Photos(3);
    Open();
    w->SERows->SetValue(10);
    w->EHeight->SetText("300");
    Answer();
    w->MakeClick();
    ASSERT_GT(w->QuiltOutput().Width(), 0);
    EXPECT_EQ(w->GetSavedFileName(), "");
    // The window hands the save window its quilt, the suffix and the source's name.
    std::string suffix, named;
    core::FileToolOperationHooks.SaveImageExecute =
        [&](TForm* owner, TPicture& quilt, int keepName, const formats::TExifBlock& exif, std::string& saved,
            const std::string& nameSuffix, const std::string& file) {
            suffix = nameSuffix;
            named = file;
            EXPECT_EQ(quilt.Width(), w->QuiltOutput().Width());
            return filetools::RunSaveImageWindow(owner, quilt, keepName, exif, saved, nameSuffix, file);
        };
    responder.Answer("TFZarnellSave", TModalAnswer(mrNone, [this](TForm& f) {
                         auto& save = dynamic_cast<filetools::TFZarnellSave&>(f);
                         EXPECT_EQ(save.Caption(), "Save image to file... [ source.jpg ]");
                         responder.Answer("SaveDialog", TModalAnswer(mrOk, {}, {dir / "source_Quilt.jpg"}));
                         save.SaveImage(false);
                     }));
    w->SaveClick();
    EXPECT_EQ(suffix, "_Quilt");
    EXPECT_EQ(named, dir / "source.jpg");
    EXPECT_EQ(w->GetSavedFileName(), dir / "source_Quilt.jpg");
    EXPECT_NE(w->GetSavedFileName().find("_Quilt"), std::string::npos) << w->GetSavedFileName();
    EXPECT_TRUE(std::filesystem::exists(w->GetSavedFileName()));
}

TEST_F(QuiltWindow, DISABLED_Look) {
    Photos(12);
    const std::string textures = dir.MakeDir("program/Textures");
    WritePicture(textures + "/Canvas.jpg", 80, 60, 200, 190, 170);
    WritePicture(textures + "/Paper.jpg", 60, 60, 220, 220, 210);
    Open();
    w->resize(1060, 690);
    const char* shots = std::getenv("K7_SHOT_DIR");
    const std::string folder = shots ? shots : dir.Path();
    QDir().mkpath(QString::fromStdString(folder));
    QApplication::processEvents();
    w->grab().save(QString::fromStdString(folder + "/quilt_before.png"));
    w->EHeight->SetText("600");
    Answer();
    w->MakeClick();
    QApplication::processEvents();
    w->grab().save(QString::fromStdString(folder + "/quilt_after.png"));
    w->CBTextures->SetChecked(true);
    w->TexturesClick();
    QApplication::processEvents();
    w->grab().save(QString::fromStdString(folder + "/quilt_texture.png"));
}

}  // namespace
}  // namespace publishing
