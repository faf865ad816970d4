// quilt_window_test.cpp — the photo quilt maker over small generated folders: the defaults after
// the first show, the size rules as the edits show them, the checks of Make (too few rows, too
// small, no pictures, one picture with the enhancement cheats), a quilt of the actual size with
// the result panel shown, texture mode, drops refused while busy, the colour-source rules, Save
// with "_Quilt", and a look at the window before and after a quilt.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

#include <cstdlib>
#include <filesystem>

#include "browser/list/cool_list_view.h"
#include "browser/tree/tree_view_folders.h"
#include "controls/hints/novice_hints.h"
#include "controls/view/zoom_image.h"
#include "controls/xp/cool_track_bar.h"
#include "controls/xp/xp_group_box.h"
#include "core/base/program_globals.h"
#include "core/files/file_tool_slots.h"
#include "core/services/file_kinds.h"
#include "core/ui/question_dialog.h"
#include "filetools/save_ui/save_window.h"
#include "formats/all/picture_classes.h"
#include "formats/jpeg/jpeg_image.h"
#include "formats/loader/picture_loader.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/graphics/graphic.h"
#include "publishing/quilt_ui/quilt_window.h"
#include "tests/harness/fixtures.h"

namespace publishing {
namespace {

void Gradient(TBitmap& b, int w, int h) {
    b.SetPixelFormat(pf24bit);
    b.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = b.ScanLine(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>(255 * y / h);
            p[1] = static_cast<std::uint8_t>(128);
            p[2] = static_cast<std::uint8_t>(255 * x / w);
        }
}

void WritePicture(const std::string& path, int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    TBitmap bitmap(w, h, pf24bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = bitmap.ScanLine(y) + 3 * x;
            p[0] = b;
            p[1] = x < w / 3 ? g / 2 : g;
            p[2] = r;
        }
    testing_support::WriteBytes(path, formats::EncodeJpegBytes(bitmap, 90));
}

class QuiltWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        formats::RegisterPictureFormats(formats::AllPictureClasses());
        formats::InstallPictureLoader();
    }
    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        savedExe_ = core::ExeFolder;
        savedExtensions_ = core::SupportedImageExtensions;
        core::SupportedImageExtensions = "*.BMP;*.JPG;*.PNG;";
        core::ExeFolder = dir.MakeDir("program");
        if (core::ExeFolder.back() != '/') core::ExeFolder += '/';
        photos = dir.MakeDir("photos");
        if (photos.back() != '/') photos += '/';
        TBitmap b;
        Gradient(b, 150, 120);
        picture.Assign(&b);
        core::FileToolOperationHooks.SaveImageExecute = filetools::RunSaveImageWindow;
    }
    void TearDown() override {
        w.reset();
        QuiltWindowHooks = {};
        core::FileToolOperationHooks.SaveImageExecute = nullptr;
        core::ExeFolder = savedExe_;
        core::SupportedImageExtensions = savedExtensions_;
        controls::ShutdownNoviceHints();
        controls::ResetAllNoviceHints();
    }

    void Photos(int n) {
        for (int i = 0; i < n; ++i)
            WritePicture(photos + "p" + std::to_string(i) + ".jpg", 60, 45, std::uint8_t(40 * i % 256),
                         std::uint8_t(255 - 30 * i % 256), std::uint8_t(90 + 20 * i % 160));
    }
    void Open() {
        w = std::make_unique<TFZarnellQuilt>(nullptr);
        ASSERT_TRUE(w->SetSourcePicture(&picture, dir / "source.jpg", photos));
        w->show();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    // Answers the next question, keeping its text.
    void Answer(int result = 1, std::function<void()> meanwhile = {}) {
        responder.Answer("TMultiAskMenu", TModalAnswer(result, [this, meanwhile](TForm& f) {
                             auto& ask = dynamic_cast<core::TMultiAskMenu&>(f);
                             asked.push_back(ask.MAskShort->Caption() + "|" + ask.MAsk->Caption());
                             if (meanwhile) meanwhile();
                         }));
    }
    bool AskedAbout(const std::string& part) const {
        for (const std::string& text : asked)
            if (text.find(part) != std::string::npos) return true;
        return false;
    }
    void TypeWidth(const std::string& text) { w->EWidth->SetText(text); }

    TModalResponder responder;
    testing_support::TempDir dir;
    std::string photos;
    TPicture picture;
    std::unique_ptr<TFZarnellQuilt> w;
    std::vector<std::string> asked;

private:
    std::string savedExe_, savedExtensions_;
};

TEST_F(QuiltWindow, TheFirstShowPressesDefaultsAndShowsTheIntro) {
    w = std::make_unique<TFZarnellQuilt>(nullptr);
    ASSERT_TRUE(w->SetSourcePicture(&picture, dir / "source.jpg", photos));
    w->SERows->SetValue(77);
    w->CBMirror->SetChecked(false);
    w->CTBLumens->SetctbPosition(3);
    w->show();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();

    EXPECT_EQ(w->Caption(), "Photo Quilt Maker");
    EXPECT_EQ(w->SERows->Value(), 40);
    EXPECT_EQ(w->EWidth->Text(), "1500");  // 150 x 120 keeps 1500 x 1200
    EXPECT_EQ(w->EHeight->Text(), "1200");
    EXPECT_EQ(w->RGShape->ItemIndex(), kQuiltShapeLandscape);
    EXPECT_EQ(w->PatchSize(), (TQuiltPatchSize{42, 30}));
    EXPECT_EQ(w->LDimensionsX->Caption(), "1470");
    EXPECT_EQ(w->LDimensionsY->Caption(), "1200");
    EXPECT_TRUE(w->CBMirror->Checked());
    EXPECT_TRUE(w->CBAspect->Checked());
    EXPECT_TRUE(w->CBFilter->Checked());
    EXPECT_EQ(w->CTBFilter->ctbPosition(), 5);
    EXPECT_EQ(w->CTBColorVal->ctbPosition(), 0);
    EXPECT_TRUE(w->CBUseLumens->Checked());
    EXPECT_EQ(w->CTBLumens->ctbPosition(), 75);
    EXPECT_EQ(w->CTBTextureColor->ctbPosition(), 2);
    EXPECT_EQ(w->CTBTextureLumens->ctbPosition(), 100);
    EXPECT_FALSE(w->CBPanning->Checked());
    EXPECT_FALSE(w->CTBPan->Enabled());
    EXPECT_FALSE(w->CBUnique->Checked());
    EXPECT_FALSE(w->CTBUnique->Enabled());
    EXPECT_FALSE(w->CBInvert->Enabled());
    EXPECT_EQ(w->CBColors->ItemIndex(), kQuiltFolderOfImages);
    EXPECT_EQ(w->CBFrame->ItemIndex(), kQuiltNoFrame);
    EXPECT_EQ(w->CTBZoom1->ctbPosition(), 1);
    EXPECT_EQ(w->LMagnify->Caption(), "100%");
    EXPECT_TRUE(w->CBAutoZoom->Checked());
    EXPECT_EQ(w->BMake->Caption(), "&Make Quilted Photo");
    EXPECT_EQ(w->CTBPan->TrackHint().substr(0, 5), "Left:");
    EXPECT_EQ(w->CTBFilter->ctbHintLeftButton, "Slider - Fine tuning");
    EXPECT_EQ(w->CTBColorVal->TrackHint(), "Applying colors accuracy");
    EXPECT_FALSE(w->ResultShown());
    EXPECT_FALSE(w->PResult->isVisibleTo(w.get()));
    EXPECT_TRUE(controls::NoviceHintShown(53));
    EXPECT_EQ(w->QuiltFolder(), photos);
}

TEST_F(QuiltWindow, TheSizeRulesAsTheEditsShowThem) {
    Open();
    Answer();
    TypeWidth("7000");
    EXPECT_TRUE(AskedAbout("Your destination Width or Height can NOT EXCEED 6000."));
    EXPECT_EQ(w->EWidth->Text(), "6000");
    EXPECT_EQ(w->EHeight->Text(), "4800");  // the source's 5 : 4
    // Without the aspect the other side stays.
    w->CBAspect->SetChecked(false);
    TypeWidth("1000");
    EXPECT_EQ(w->EHeight->Text(), "4800");
    w->CBAspect->SetChecked(true);
    w->EHeight->SetText("1200");
    EXPECT_EQ(w->EWidth->Text(), "1500");
    // Rows 40, height 60: patches one pixel high, an actual height of 40.
    w->EHeight->SetText("60");
    EXPECT_EQ(w->PatchSize().height, 1);
    EXPECT_EQ(w->ActualSize().height, 40);
    EXPECT_EQ(w->LDimensionsY->Caption(), "40");
}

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

TEST_F(QuiltWindow, TextureModeTogglesRowsAndControls) {
    const std::string textures = dir.MakeDir("program/Textures");
    WritePicture(textures + "/Canvas.jpg", 80, 60, 200, 190, 170);
    WritePicture(textures + "/Paper.jpg", 60, 60, 220, 220, 210);
    Open();
    w->CBTextures->SetChecked(true);
    w->TexturesClick();
    EXPECT_EQ(w->SERows->Value(), 10);
    EXPECT_EQ(w->RowsMinimum(), 5);
    EXPECT_EQ(w->SERows->MinValue(), 5);
    EXPECT_FALSE(w->CBUnique->Enabled());
    EXPECT_FALSE(w->CBMirror->Enabled());
    EXPECT_FALSE(w->CBPanning->Enabled());
    EXPECT_FALSE(w->CBDither->Enabled());
    EXPECT_FALSE(w->RGShape->Enabled());
    for (TControl* c : w->CheatControls()) EXPECT_FALSE(c->Enabled()) << c->Name();
    EXPECT_TRUE(w->CBInvert->Enabled());
    EXPECT_EQ(w->CBFrame->ItemIndex(), kQuiltNoFrame);
    EXPECT_FALSE(w->CBSolid->Checked());
    EXPECT_TRUE(w->CoolListView2->isVisibleTo(w.get()));
    EXPECT_EQ(w->TextureFiles().size(), 2u);
    EXPECT_TRUE(controls::NoviceHintShown(56));
    // A texture picked: the patches take its aspect (80 x 60 over a patch height of 120).
    w->SelectTexture(0);
    EXPECT_EQ(w->PatchSize(), (TQuiltPatchSize{160, 120}));
    // A texture quilt: the texture repeated over the photo's actual size.
    w->EHeight->SetText("240");
    Answer();  // the texture folder's first load
    w->MakeClick();
    EXPECT_EQ(w->QuiltOutput().Width(), w->ActualSize().width);
    EXPECT_EQ(w->QuiltOutput().Height(), 240);
    EXPECT_EQ(w->Library().TileCount(), 1);

    w->CBTextures->SetChecked(false);
    w->TexturesClick();
    EXPECT_EQ(w->SERows->Value(), 40);
    EXPECT_EQ(w->RowsMinimum(), 10);
    EXPECT_TRUE(w->CBMirror->Enabled());
    EXPECT_TRUE(w->RGShape->Enabled());
    for (TControl* c : w->CheatControls()) EXPECT_TRUE(c->Enabled()) << c->Name();
    EXPECT_FALSE(w->CBInvert->Enabled());
    EXPECT_FALSE(w->CoolListView2->isVisibleTo(w.get()));
}

TEST_F(QuiltWindow, TheColourSourceRules) {
    struct Case {
        int source;
        bool variety, mirror, panning, textures, shape;
    };
    const Case cases[] = {
        {kQuiltFolderOfImages, true, true, true, true, true},
        {kQuiltTypewriterLetters, false, false, false, false, false},
        {kQuiltFirstSolidPalette, false, false, false, true, true},
        {8, false, false, false, true, true},
    };
    Open();
    w->CBTextures->SetChecked(true);
    w->TexturesClick();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        w->CBColors->SetItemIndex(c.source);
        w->ColorsChange();
        const bool texture = w->CBTextures->Checked();
        EXPECT_EQ(w->CBUnique->Enabled(), c.variety && !texture);
        EXPECT_EQ(w->CBMirror->Enabled(), c.mirror && !texture);
        EXPECT_EQ(w->CBPanning->Enabled(), c.panning && !texture);
        EXPECT_EQ(w->CBTextures->Enabled(), c.textures);
        EXPECT_EQ(w->RGShape->Enabled(), c.shape && !texture);
        if (c.source == kQuiltTypewriterLetters) {
            EXPECT_FALSE(texture);  // letters uncheck "Texturize Photo"
            EXPECT_EQ(w->PatchSize().width, w->PatchSize().height);
        }
    }
    // The sliders follow their boxes.
    w->CBColors->SetItemIndex(kQuiltFolderOfImages);
    w->ColorsChange();
    w->CBUnique->SetChecked(true);
    w->UniqueClick();
    EXPECT_TRUE(w->CTBUnique->Enabled());
    EXPECT_TRUE(controls::NoviceHintShown(55));
    w->CBPanning->SetChecked(true);
    w->PanningClick();
    EXPECT_TRUE(w->CTBPan->Enabled());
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

TEST_F(QuiltWindow, TheQuiltFolderFollowsTheBrowser) {
    Photos(2);
    const std::string other = dir.MakeDir("others") + "/";
    WritePicture(other + "x.jpg", 40, 30, 1, 2, 3);
    Open();
    EXPECT_EQ(w->LFiles->Caption(), "Files:2");
    // A folder dropped on the thumbnails becomes the quilt folder; files are not taken in.
    TStringList dropped;
    dropped.Add(other);
    bool defaultAction = true;
    w->CoolListView1->clvOnFileDropping(dropped, defaultAction);
    EXPECT_FALSE(defaultAction);
    EXPECT_EQ(w->QuiltFolder(), other);
    EXPECT_EQ(w->LFiles->Caption(), "Files:1");
    w->ParentFolderClick();
    EXPECT_EQ(w->QuiltFolder(), dir.Path());
    // A folder renamed in the tree: the quilt folder follows it.
    w->SetQuiltFolder(photos);
    const std::string renamed = dir / "renamed";
    ASSERT_TRUE(w->TVFolders->OnRename(nullptr, photos.substr(0, photos.size() - 1), renamed));
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_EQ(w->QuiltFolder(), renamed + "/");
    EXPECT_EQ(w->LFiles->Caption(), "Files:2");
}

TEST_F(QuiltWindow, EscapeClosesAndAFileThatIsNoPictureIsRefused) {
    Open();
    EXPECT_FALSE(w->SetSourcePicture(&picture, dir / "notes.txt", photos));
    char key = 27;
    w->OnKeyPress(w.get(), key);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(w->ModalResult(), mrCancel);
}

TEST(QuiltZoom, TheSliderPositionsGiveTheZoomCodes) {
    const int expected[] = {14, 6, 2, 0, 15, 16, 18, 20, 23, 26};
    for (int position = kQuiltZoomMinimum; position <= kQuiltZoomMaximum; ++position)
        EXPECT_EQ(QuiltZoomCode(position), expected[position - kQuiltZoomMinimum]) << position;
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
