// colour_copy_region_test.cpp — copy regions in the colour editor with the copy window: the
// captured copy and its sizes through the size message, mirror and flip, recapture, the linked
// strengths and the window's reset, the region clipboard and the system clipboard, a picture
// loaded as the overlay, and a copy dragged and applied through the real colour pass.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include "controls/xp/cool_track_bar.h"
#include "editing/colour_editor/tests/editor_fixture.h"
#include "editing/colour_ui/region_copy_window.h"
#include "editing/regions/region_copy.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "tests/harness/fixtures.h"

namespace editing {
namespace {

// Drives the colour editor's copy kind together with its copy window, one user session per test.
// Most tests begin with Drawn, which opens the editor, picks the kind, draws a square and pumps
// messages until the region exists. They then click or slide in the window and read the outcome
// from the form's region, copy bitmaps and working picture. Scripted answers must be queued before
// the action that asks, and the texts of the questions collect in asked.
struct CopyRegion : testing::RegionFixture {
    TFZarnellRegionCopy* Window() { return form->RegionCopy; }
    void Settle() {
        // Several rounds, because handling one message may post another; a single pass could leave
        // a render or resize waiting.
        for (int i = 0; i < 5; ++i) Application->ProcessMessages();
    }
    // Kind 2 with a square copy drawn.
    void Drawn() {
        Open();
        Kind(rkCopy);
        ASSERT_NE(Window(), nullptr);
        ASSERT_TRUE(Window()->Visible());
        Square(20, 20, 60, 50);
        Settle();
        ASSERT_TRUE(form->Region().RegionHandle);
    }
    // Needs a drawn region, since the handle is dereferenced without a check; Drawn asserts that
    // there is one.
    TRect Box() { return form->Region().RegionHandle->Bounds(); }
    // Compares three bytes per pixel, so both bitmaps must be 24-bit. Sizes are compared first so
    // that no row is read past its end, and going row by row leaves padding bytes out.
    static bool Same(const TBitmap& a, const TBitmap& b) {
        if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
        for (int y = 0; y < a.Height(); ++y)
            if (std::memcmp(a.ScanLine(y), b.ScanLine(y), 3 * std::size_t(a.Width())) != 0) return false;
        return true;
    }
};

TEST_F(CopyRegion, TheCopyIsCapturedAndSizedThroughTheSlider) {
    Drawn();
    const TRect box = Box();
    const TBitmap& copy = form->CopyOriginal();
    // The copy takes in both edge columns and rows, so a box 40 wide gives a copy 41 wide.
    ASSERT_EQ(copy.Width(), box.Width() + 1);
    ASSERT_EQ(copy.Height(), box.Height() + 1);
    // Ten pixels of the copy's row 3 against the same place in the picture, 3 * box.Left bytes
    // into row box.Top + 3.
    EXPECT_EQ(
        std::memcmp(copy.ScanLine(3), form->RegionWorkingCopy().ScanLine(box.Top + 3) + 3 * box.Left, 30), 0);
    EXPECT_EQ(form->CopyPicture().Width(), copy.Width());

    // Negative sizes divide and positive ones multiply: -500 gives 1 / (1 + 5), or 16.67%, and 300
    // gives 1 + 3, or 400%. The caption changes at once, but the form's value is read only after
    // the messages have run.
    Window()->SetCopySize(-500);
    EXPECT_EQ(Window()->LCopySize->Caption(), "Size  16.67%");
    Settle();
    EXPECT_EQ(form->CopySizeValue(), -500);
    // A copy 41 wide comes to 6.83 and rounds to 7.
    EXPECT_EQ(form->CopyPicture().Width(), static_cast<int>(std::nearbyint(copy.Width() / 6.0)));
    Window()->SetCopySize(300);
    Settle();
    EXPECT_EQ(Window()->LCopySize->Caption(), "Size 400.00%");
    EXPECT_EQ(form->CopyPicture().Width(), 4 * copy.Width());
    // The region follows the size: its mask is four times as wide.
    EXPECT_EQ(form->Region().SizedMask.Width(), 4 * (form->Region().FullMask.Width() - 1) + 1);
    EXPECT_EQ(responder.Pending(), 0u);
}

TEST_F(CopyRegion, MirrorAndFlipTwiceRestoreMaskAndCopy) {
    Drawn();
    // A mask that is not symmetric: a notch taken out by hand.
    TBitmap& mask = form->Region().FullMask;
    // Without the notch the square's mask could mirror onto itself, and the check that one click
    // changes it would fail. The mask is a reference, so this writes into the live region.
    for (int y = 0; y < 5; ++y) std::fill_n(mask.ScanLine(y), 15, 0xFF);
    TBitmap maskBefore, copyBefore;
    maskBefore.Assign(&mask);
    copyBefore.Assign(&form->CopyOriginal());
    Window()->SBMirror->Click();
    EXPECT_FALSE(Same(form->Region().FullMask, maskBefore));
    EXPECT_FALSE(Same(form->CopyOriginal(), copyBefore));
    Window()->SBMirror->Click();
    EXPECT_TRUE(Same(form->Region().FullMask, maskBefore));
    EXPECT_TRUE(Same(form->CopyOriginal(), copyBefore));
    Window()->SBFlip->Click();
    Window()->SBFlip->Click();
    EXPECT_TRUE(Same(form->Region().FullMask, maskBefore));
    EXPECT_TRUE(Same(form->CopyOriginal(), copyBefore));
}

TEST_F(CopyRegion, RecaptureAtAnotherSizeFirstResetsTo100) {
    Drawn();
    Window()->SetCopySize(100);
    Settle();
    ASSERT_EQ(form->CopySizeValue(), 100);
    // Queued before the click, because the question comes up while the click is being handled.
    Answer(1);
    Window()->SBRefresh->Click();
    Settle();
    ASSERT_FALSE(asked.empty());
    EXPECT_NE(asked.back().find("The COPY SIZE MUST be set to 100% in order for you to recapture"),
              std::string::npos);
    // Slider position 0 stands for 100%; form and window must both be back there before the new
    // capture is measured.
    EXPECT_EQ(form->CopySizeValue(), 0);
    EXPECT_EQ(Window()->CTBCopySize->ctbPosition(), 0);
    EXPECT_EQ(form->CopyOriginal().Width(), Box().Width() + 1);
}

TEST_F(CopyRegion, LinkedStrengthsAndTheWindowsReset) {
    Drawn();
    // While linked, the two strengths add up to 100, so 30 for the main picture puts the overlay
    // at 70 and locks its slider.
    Window()->CTBTransMain->SetctbPosition(30);
    EXPECT_EQ(Window()->CTBTransCopy->ctbPosition(), 70);
    EXPECT_FALSE(Window()->CTBTransCopy->Enabled());
    EXPECT_EQ(form->Region().MainStrength, 30);
    EXPECT_EQ(form->Region().CopyStrength, 70);
    EXPECT_EQ(Window()->LCopyStrength->Caption(), "Overlay Strengths 30%/70%");
    Window()->BLink->OnClick(Window()->BLink);  // unlinked
    EXPECT_TRUE(Window()->CTBTransCopy->Enabled());
    // Unlinked, the overlay keeps its 70 although the main strength moves.
    Window()->CTBTransMain->SetctbPosition(10);
    EXPECT_EQ(Window()->CTBTransCopy->ctbPosition(), 70);
    EXPECT_EQ(form->Region().MainStrength, 10);

    // Moved away from 27 first, so that the reset has something to undo.
    Window()->CTBTransToleranceColor->SetctbPosition(60);
    Window()->ResetCopyWindow();
    EXPECT_FALSE(Window()->CBTransUse->Checked());
    EXPECT_FALSE(Window()->CBTransSolid->Enabled());
    EXPECT_EQ(Window()->CTBTransToleranceColor->ctbPosition(), 27);
    EXPECT_EQ(form->Region().ColorTolerance, 27);
    EXPECT_EQ(form->Region().ShadeTolerance, 27);
    EXPECT_TRUE(Window()->Linked());
    // The reset restores the link too, and 0 against 100 again makes up the sum.
    EXPECT_EQ(form->Region().MainStrength, 0);
    EXPECT_EQ(form->Region().CopyStrength, 100);
    EXPECT_EQ(Window()->CBResize->ItemIndex(), kCopyFilterReed);
}

TEST_F(CopyRegion, TheOwnPasteLaysTheCopyAtTheVisibleTopLeft) {
    Drawn();
    const TRect box = Box();
    Window()->SBCopy->Click();
    Answer(2);  // K7 - Tolvaro paste
    Window()->SBPaste->Click();
    ASSERT_EQ(asked.size(), 1u);
    // A result of 0 from rfind with start 0 means "begins with"; the bar separates the caption
    // from the message.
    EXPECT_EQ(asked[0].rfind("Choose Pasting Style...|Please select how you want to PASTE.", 0), 0u);
    // Only the position changes: a box 40 by 30 keeps its size and moves to the corner.
    EXPECT_EQ(Box(), TRect(0, 0, box.Width(), box.Height()));
    EXPECT_TRUE(form->RegionApplyPending());
    // This clipboard lives outside the fixture, so its content would otherwise carry over into
    // later tests.
    RegionClipboard().Clear();
}

TEST_F(CopyRegion, TheStandardPasteIsTheRectangleLessItsLastColumn) {
    Drawn();
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    QGuiApplication::clipboard()->setImage(image);
    Answer(1);
    Window()->SBPaste->Click();
    EXPECT_EQ(Box(), TRect(0, 0, 29, 20));
    EXPECT_EQ(form->CopyOriginal().Width(), 30);
    // Three different channel values, so swapped red and blue would show.
    EXPECT_EQ(form->CopyOriginal().PixelColor(3, 3), RGB(10, 200, 30));

    QGuiApplication::clipboard()->setText("words");
    // One answer for the pasting style and one for the refusal that follows.
    Answer(1);
    Answer(1);
    Window()->SBPaste->Click();
    EXPECT_NE(asked.back().find("The last thing placed into the ClipBoard was NOT a graphic image."),
              std::string::npos);
    // The refused paste leaves the region from the first paste in place.
    EXPECT_EQ(Box(), TRect(0, 0, 29, 20));
}

TEST_F(CopyRegion, APictureLoadedAsTheOverlay) {
    Drawn();
    testing_support::TempDir dir;
    // Begins with the two letters of a bitmap file, but no valid header follows.
    const std::string bad = dir.Write("bad.bmp", "BM not really a picture");
    responder.Answer("OpenPictureDialog", TModalAnswer(mrOk, {}, {bad}));
    Answer(1);
    Window()->BLoadImage->Click();
    EXPECT_NE(asked.back().find("Not able to load image as an overlay."), std::string::npos) << asked.back();
    EXPECT_FALSE(form->OverlayLoaded());

    TBitmap picture;
    picture.SetPixelFormat(pf24bit);
    picture.SetSize(12, 9);
    // Only the bottom left pixel differs from white, which shows that the transparent colour is
    // picked up there.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x) picture.SetPixelColor(x, y, y == 8 && x == 0 ? RGB(1, 2, 3) : clWhite);
    const std::string good = dir / "overlay.bmp";
    picture.SaveToFile(good);
    responder.Answer("OpenPictureDialog", TModalAnswer(mrOk, {}, {good}));
    Window()->BLoadImage->Click();
    EXPECT_TRUE(form->OverlayLoaded());
    EXPECT_EQ(form->Region().TransparentColor, RGB(1, 2, 3));
    EXPECT_EQ(Window()->PBackground->Color(), RGB(1, 2, 3));
    // As with the standard paste, the region is one column narrower than the 12 by 9 picture.
    EXPECT_EQ(Box(), TRect(0, 0, 11, 9));
    EXPECT_EQ(responder.Pending(), 0u);
}

TEST_F(CopyRegion, SharpeningWithoutARegionSaysToDrawOneFirst) {
    Open();
    Kind(rkCopy);
    Answer(1);
    Window()->SBSharp->Click();
    ASSERT_FALSE(asked.empty());
    EXPECT_NE(asked.back().find("Please draw a region FIRST so that the SHARPEN"), std::string::npos);
}

TEST_F(CopyRegion, ADraggedCopyIsAppliedWhereItWasDropped) {
    // Set before anything is opened, so that every render in this test goes through the real pass.
    form->RunPass = [](const TColorPassInput& in, TColorPassOutput& out) { ApplyColorAdjustments(in, out); };
    Drawn();
    const TRect box = Box();
    TBitmap before;
    before.Assign(&form->RegionWorkingCopy());
    // Pressing inside the region drags it; from (40, 35) to (100, 75) is 60 right and 40 down.
    Press(40, 35);
    MoveTo(100, 75);
    Release(100, 75);
    Settle();
    form->ApplyClick();
    const TBitmap& after = form->RegionWorkingCopy();
    // Inside the copy, well away from its edge: the pixels of the place it was taken from.
    for (int y = box.Top + 4; y < box.Bottom - 4; y += 5)
        for (int x = box.Left + 4; x < box.Right - 4; x += 5) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            // With the box at (20, 20), the first pixel compared is (24, 24), expected at (84,
            // 64).
            EXPECT_EQ(after.PixelColor(x + 60, y + 40), before.PixelColor(x, y));
        }
    // The source place keeps its pixels: the drag copies and does not move them.
    EXPECT_EQ(after.PixelColor(box.Left + 5, box.Top + 5), before.PixelColor(box.Left + 5, box.Top + 5));
    EXPECT_TRUE(form->BUndo->Enabled());
    form->UndoClick();
    EXPECT_TRUE(Same(form->RegionWorkingCopy(), before));
}

}  // namespace
}  // namespace editing

namespace editing {
namespace {

// Not a test: the editor copying a region, with the copy window, saved as pictures for a look
// (run with --gtest_also_run_disabled_tests; files go to $K7_SHOT_DIR, default /tmp).
TEST_F(CopyRegion, DISABLED_LookAtCopyingARegion) {
    form->RunPass = [](const TColorPassInput& in, TColorPassOutput& out) { ApplyColorAdjustments(in, out); };
    Open(420, 300);
    Kind(rkCopy);
    Square(40, 40, 160, 140);
    Press(100, 90);
    MoveTo(250, 160);
    Release(250, 160);
    Window()->CTBTransMain->SetctbPosition(20);
    Window()->SetCopySize(60);
    for (int i = 0; i < 30; ++i) Application->ProcessMessages();
    // An unset variable gives null, which must not reach std::string, hence the fallback.
    const char* dir = std::getenv("K7_SHOT_DIR");
    const std::string base = std::string(dir ? dir : "/tmp") + "/";
    EXPECT_TRUE(form->grab().save(QString::fromStdString(base + "colour_copy_editor.png")));
    EXPECT_TRUE(Window()->grab().save(QString::fromStdString(base + "colour_copy_window.png")));
    // Answers are used up in order: this one for the pending region, the next for the message
    // after it.
    Answer(2);  // discard on the way out
    Answer(1);
    Kind(rkFullImage);
}

}  // namespace
}  // namespace editing
