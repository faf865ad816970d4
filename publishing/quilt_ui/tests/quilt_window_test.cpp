// quilt_window_test.cpp — the quilt window's controls: the defaults after the first show, the size
// rules as the edits show them, texture mode, the colour-source rules, the folder browser, Escape
// and the zoom codes.
#include "publishing/quilt_ui/tests/quilt_window_fixture.h"

namespace publishing {
namespace {

// Works the quilt window through its own controls and handlers and reads the results back from the
// same controls. Most tests start with the fixture's Open, set a control and, where the rule sits
// in a handler such as TexturesClick or ColorsChange, call that handler right after. The first
// test shows the window itself, because it has to disturb the controls beforehand. Expected sizes
// follow from the fixture's 150 x 120 source. The zoom test needs no window and so no fixture.
TEST_F(QuiltWindow, TheFirstShowPressesDefaultsAndShowsTheIntro) {
    w = std::make_unique<TFZarnellQuilt>(nullptr);
    ASSERT_TRUE(w->SetSourcePicture(&picture, dir / "source.jpg", photos));
    // These three values differ from the defaults checked below (40, checked, 75), so the checks
    // pass only if showing the window really sets them.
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
    // 1200 over 40 rows gives patches 30 high. At 42 wide, 35 whole patches fit into 1500, which
    // is the 1470 shown next; a 36th would need 1512.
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
    // A slider is usable only while its box is checked, and both boxes start unchecked.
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
    // isVisibleTo asks whether the panel itself is hidden inside the window, whatever the state of
    // the window on the screen.
    EXPECT_FALSE(w->PResult->isVisibleTo(w.get()));
    EXPECT_TRUE(controls::NoviceHintShown(53));
    EXPECT_EQ(w->QuiltFolder(), photos);
}

TEST_F(QuiltWindow, TheSizeRulesAsTheEditsShowThem) {
    Open();
    // Queued before typing, because the question comes up inside SetText.
    Answer();
    TypeWidth("7000");
    EXPECT_TRUE(AskedAbout("Your destination Width or Height can NOT EXCEED 6000."));
    EXPECT_EQ(w->EWidth->Text(), "6000");
    // 6000 x 120 / 150 = 4800: the height follows the limited width, not the 7000 that was typed.
    EXPECT_EQ(w->EHeight->Text(), "4800");  // the source's 5 : 4
    // Without the aspect the other side stays.
    w->CBAspect->SetChecked(false);
    TypeWidth("1000");
    EXPECT_EQ(w->EHeight->Text(), "4800");
    w->CBAspect->SetChecked(true);
    // With the aspect on again the rule also works from height to width: 1200 x 150 / 120 = 1500.
    w->EHeight->SetText("1200");
    EXPECT_EQ(w->EWidth->Text(), "1500");
    // Rows 40, height 60: patches one pixel high, an actual height of 40.
    w->EHeight->SetText("60");
    // 60 / 40 is 1.5 and is cut to 1, so 40 rows fill only 40 of the 60 pixels asked for.
    EXPECT_EQ(w->PatchSize().height, 1);
    EXPECT_EQ(w->ActualSize().height, 40);
    EXPECT_EQ(w->LDimensionsY->Caption(), "40");
}

TEST_F(QuiltWindow, TextureModeTogglesRowsAndControls) {
    // This lies inside the folder that SetUp made ExeFolder, so the window finds these two files
    // and no installed textures.
    const std::string textures = dir.MakeDir("program/Textures");
    WritePicture(textures + "/Canvas.jpg", 80, 60, 200, 190, 170);
    WritePicture(textures + "/Paper.jpg", 60, 60, 220, 220, 210);
    Open();
    w->CBTextures->SetChecked(true);
    w->TexturesClick();
    // Texture mode has its own row count and lower limit, 10 and 5, against 40 and 10 for photos;
    // the end of the test checks the way back.
    EXPECT_EQ(w->SERows->Value(), 10);
    EXPECT_EQ(w->RowsMinimum(), 5);
    EXPECT_EQ(w->SERows->MinValue(), 5);
    EXPECT_FALSE(w->CBUnique->Enabled());
    EXPECT_FALSE(w->CBMirror->Enabled());
    EXPECT_FALSE(w->CBPanning->Enabled());
    EXPECT_FALSE(w->CBDither->Enabled());
    EXPECT_FALSE(w->RGShape->Enabled());
    // The control's name is added to the message, as the loop alone would not tell which one
    // failed.
    for (TControl* c : w->CheatControls()) EXPECT_FALSE(c->Enabled()) << c->Name();
    EXPECT_TRUE(w->CBInvert->Enabled());
    EXPECT_EQ(w->CBFrame->ItemIndex(), kQuiltNoFrame);
    EXPECT_FALSE(w->CBSolid->Checked());
    EXPECT_TRUE(w->CoolListView2->isVisibleTo(w.get()));
    EXPECT_EQ(w->TextureFiles().size(), 2u);
    EXPECT_TRUE(controls::NoviceHintShown(56));
    // A texture picked: the patches take its aspect (80 x 60 over a patch height of 120).
    w->SelectTexture(0);
    // The height is 1200 / 10 rows = 120 and the width 120 x 80 / 60 = 160. Paper.jpg is square
    // and would give 120 x 120, so this also shows that index 0 is Canvas.jpg.
    EXPECT_EQ(w->PatchSize(), (TQuiltPatchSize{160, 120}));
    // A texture quilt: the texture repeated over the photo's actual size.
    w->EHeight->SetText("240");
    Answer();  // the texture folder's first load
    w->MakeClick();
    EXPECT_EQ(w->QuiltOutput().Width(), w->ActualSize().width);
    EXPECT_EQ(w->QuiltOutput().Height(), 240);
    // Two textures are listed, but only one tile is in the library after the quilt is made.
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
    // The flags say which controls a colour source allows when texture mode is off; the loop
    // combines them with the state of the texture box.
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
    // Texture mode is on when the loop starts, so the letters row has a checked box to clear.
    // Moving that row or dropping this step would empty the check.
    w->CBTextures->SetChecked(true);
    w->TexturesClick();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        w->CBColors->SetItemIndex(c.source);
        w->ColorsChange();
        // Read after ColorsChange, because the handler itself may clear the box.
        const bool texture = w->CBTextures->Checked();
        EXPECT_EQ(w->CBUnique->Enabled(), c.variety && !texture);
        EXPECT_EQ(w->CBMirror->Enabled(), c.mirror && !texture);
        EXPECT_EQ(w->CBPanning->Enabled(), c.panning && !texture);
        EXPECT_EQ(w->CBTextures->Enabled(), c.textures);
        EXPECT_EQ(w->RGShape->Enabled(), c.shape && !texture);
        if (c.source == kQuiltTypewriterLetters) {
            EXPECT_FALSE(texture);  // letters uncheck "Texturize Photo"
            // Letters get square patches, whatever shape was chosen before.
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

TEST_F(QuiltWindow, TheQuiltFolderFollowsTheBrowser) {
    // Written before Open, so that the first listing already counts both files.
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
    // The handler clears the flag to show that it has dealt with the drop itself.
    EXPECT_FALSE(defaultAction);
    EXPECT_EQ(w->QuiltFolder(), other);
    EXPECT_EQ(w->LFiles->Caption(), "Files:1");
    w->ParentFolderClick();
    EXPECT_EQ(w->QuiltFolder(), dir.Path());
    // A folder renamed in the tree: the quilt folder follows it.
    w->SetQuiltFolder(photos);
    const std::string renamed = dir / "renamed";
    // The handler takes the old path without its closing slash, hence the substr. The test never
    // moves the folder itself, so the two files counted under the new name show that the handler
    // did.
    ASSERT_TRUE(w->TVFolders->OnRename(nullptr, photos.substr(0, photos.size() - 1), renamed));
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_EQ(w->QuiltFolder(), renamed + "/");
    EXPECT_EQ(w->LFiles->Caption(), "Files:2");
}

TEST_F(QuiltWindow, EscapeClosesAndAFileThatIsNoPictureIsRefused) {
    Open();
    // The picture and folder are those that Open had accepted; only the file name differs, so the
    // name alone decides the refusal.
    EXPECT_FALSE(w->SetSourcePicture(&picture, dir / "notes.txt", photos));
    char key = 27;
    w->OnKeyPress(w.get(), key);
    // The key is passed by reference, and zero marks it as used up.
    EXPECT_EQ(key, 0);
    EXPECT_EQ(w->ModalResult(), mrCancel);
}

TEST(QuiltZoom, TheSliderPositionsGiveTheZoomCodes) {
    // One entry for each slider position, in order from kQuiltZoomMinimum. The codes do not rise
    // steadily with the position, so they are spelled out; a change of the slider's range needs a
    // matching change here.
    const int expected[] = {14, 6, 2, 0, 15, 16, 18, 20, 23, 26};
    for (int position = kQuiltZoomMinimum; position <= kQuiltZoomMaximum; ++position)
        EXPECT_EQ(QuiltZoomCode(position), expected[position - kQuiltZoomMinimum]) << position;
}

}  // namespace
}  // namespace publishing
