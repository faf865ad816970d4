// colour_apply_undo_test.cpp — Apply, Undo, Redo and Revert of the colour editor over its real
// undo files (the worked sequence, a hundred and one applies, a full temporary folder), "Accept "
// and the close question, with a fake pass that marks every applied state.
#include <gtest/gtest.h>

#include <unistd.h>

#include "controls/xp/cool_track_bar.h"
#include "editing/colour_editor/tests/editor_fixture.h"
#include "platform/vcl/forms/stdctrls.h"
#include "tests/harness/fixtures.h"

namespace editing {
namespace {

// Replaces the real colour pass with plain arithmetic, blue after = blue before + hue, so a test
// can tell from one byte which state a bitmap holds.
struct ApplyUndo : testing::EditorFixture {
    void SetUp() override {
        // Has to run first, because the next statement already uses the form.
        EditorFixture::SetUp();
        // The pass adds the hue to every blue byte, so each applied state can be told apart.
        form->RunPass = [this](const TColorPassInput& in, TColorPassOutput&) {
            ColorPass.StopRequested = false;
            ++passCount;
            // The input carries separate bitmaps for the full-size and the preview run, and
            // FullSize decides which pair is used. A run lacking either bitmap is counted but
            // draws nothing.
            TBitmap* target = in.FullSize ? in.FullTarget : in.PreviewTarget;
            const TBitmap* source = in.FullSize ? in.FullSource : in.PreviewSource;
            if (!target || !source) return;
            // Starting from a fresh copy of the source keeps repeated runs from adding up: with
            // blue 5 and hue 10 the target is 15 however often the pass is run.
            target->Assign(source);
            for (int y = 0; y < target->Height(); ++y)
                for (int x = 0; x < target->Width(); ++x) target->ScanLine(y)[3 * x] += in.Hue;
        };
    }
    // Pixels take 3 bytes with blue first, so 3 * 5 is the blue byte of the pixel at (5, 5).
    int Blue(const TBitmap& b) const { return b.ScanLine(5)[3 * 5]; }  // 5 in the loaded picture
    // Each apply builds on the working copy and sets the slider back to 0, so hues add up over
    // calls: 10 and then 20 turn 5 into 15 and then 35.
    void Apply(int hue) {
        form->CTBHue->SetctbPosition(hue);
        form->ApplyClick();
    }
    // Looks only for the presence of undo file number n on disk, not at its contents.
    bool Exists(int n) const {
        const std::string f = form->UndoBaseName() + "_" + std::to_string(n) + ".bmp";
        return ::access(f.c_str(), F_OK) == 0;
    }
    bool Undo() const { return form->BUndo->Enabled(); }
    bool Redo() const { return form->BRedo->Enabled(); }
};

TEST_F(ApplyUndo, TheButtonsAtTheStart) {
    Load();
    EXPECT_FALSE(Undo());
    EXPECT_FALSE(Redo());
    EXPECT_FALSE(form->BRevert->Enabled());
    EXPECT_EQ(form->BAccept->Caption(), "Accept ");
}

TEST_F(ApplyUndo, TheWorkedSequence) {
    Load();
    ASSERT_FALSE(form->UndoBaseName().empty());
    Apply(10);
    EXPECT_EQ(Blue(form->WorkingCopy()), 15);
    EXPECT_EQ(form->CTBHue->ctbPosition(), 0);  // the sliders go back to their defaults
    EXPECT_TRUE(form->WasImageChanged());
    // The first apply stores two states, number 0 before it and number 1 after it, and the
    // position then stands past both.
    EXPECT_EQ(form->UndoStore().Position(), 2);
    EXPECT_TRUE(Exists(0));
    EXPECT_TRUE(Exists(1));
    EXPECT_TRUE(Undo());
    EXPECT_FALSE(Redo());
    EXPECT_TRUE(form->BRevert->Enabled());

    form->UndoClick();
    EXPECT_EQ(form->UndoStore().Position(), 0);
    EXPECT_EQ(Blue(form->WorkingCopy()), 5);
    EXPECT_EQ(Blue(form->ZoomResult()), 5);
    EXPECT_FALSE(Undo());
    EXPECT_TRUE(Redo());

    form->RedoClick();
    EXPECT_EQ(Blue(form->WorkingCopy()), 15);
    EXPECT_TRUE(Undo());
    EXPECT_FALSE(Redo());

    // An apply right after stores only its state after.
    Apply(20);
    EXPECT_EQ(Blue(form->WorkingCopy()), 35);
    // A counter of 4 means that numbers 0 to 3 have been handed out, two of them for this apply.
    EXPECT_EQ(form->UndoStore().Counter(), 4);  // 0, 1 before the undo; 2 before, 3 after here
    form->UndoClick();
    EXPECT_EQ(Blue(form->WorkingCopy()), 15);
    EXPECT_EQ(responder.Pending(), 0u);
}

// The first apply writes files 0 and 1 and the second adds only 2. After both are undone, a new
// apply drops these three and writes its own before and after states as 3 and 4; numbers are not
// used again.
TEST_F(ApplyUndo, ApplyAfterUndoDeletesTheRedoFiles) {
    Load();
    Apply(10);
    Apply(10);
    form->UndoClick();
    form->UndoClick();
    EXPECT_EQ(Blue(form->WorkingCopy()), 5);
    EXPECT_TRUE(Exists(2));
    Apply(30);
    for (int n : {0, 1, 2}) EXPECT_FALSE(Exists(n)) << n;
    EXPECT_TRUE(Exists(3));
    EXPECT_TRUE(Exists(4));
    EXPECT_FALSE(Redo());
}

// One state before the first apply plus 101 states after give the numbers 0 to 101, which is 102
// files. A hundred are kept, so two have to go, number 0 among them. The small picture keeps the
// many writes short.
TEST_F(ApplyUndo, AHundredAndOneAppliesKeepAHundredFiles) {
    Load(24, 16);
    for (int i = 0; i < 101; ++i) Apply(1);
    int files = 0;
    // Exists yields a bool, which adds 1 for each file found.
    for (int n = 0; n < 102; ++n) files += Exists(n);
    EXPECT_EQ(files, 100);
    EXPECT_FALSE(Exists(0));
    EXPECT_TRUE(Exists(101));
}

TEST_F(ApplyUndo, RevertAfterOneApplyRestoresTheLoadedPicture) {
    Load();
    Apply(10);
    Answer(1);  // Yes
    form->RevertClick();
    EXPECT_EQ(asked.back().rfind("Lose changes?|Do you wish to start all over", 0), 0u);
    EXPECT_EQ(Blue(form->WorkingCopy()), 5);
    // Reverting also empties the undo history in both directions, so it cannot itself be undone.
    EXPECT_FALSE(Undo());
    EXPECT_FALSE(Redo());
    // No keeps everything.
    Apply(10);
    Answer(2);
    form->RevertClick();
    // 15 is 5 + 10: the second apply started from the reverted picture, and the answer No left its
    // result alone.
    EXPECT_EQ(Blue(form->WorkingCopy()), 15);
    EXPECT_TRUE(Undo());
}

TEST_F(ApplyUndo, AFullTemporaryFolderSaysSoAndTheUndoFails) {
    Load(300, 200);  // 180 kB a state
    Answer(1);       // before
    Answer(1);       // after
    {
        // The limit is far below the 180 kB of a state, so storing both the before and the after
        // state fails, and each failure asks once. The inner block ends the limit before the undo,
        // which therefore fails because its files are missing, not because of the limit.
        testing_support::FileSizeLimit limit(20000);
        Apply(10);
    }
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[0].find("Out of disk space in your TEMP folder:"), std::string::npos) << asked[0];
    EXPECT_NE(asked[0].find("Please clean up that drive to recover some disk space."), std::string::npos);
    EXPECT_EQ(Blue(form->WorkingCopy()), 15);  // the apply itself went through
    Answer(1);
    form->UndoClick();
    ASSERT_EQ(asked.size(), 3u);
    // (the dialog shows "/" with room to break around it)
    EXPECT_EQ(asked.back().rfind("Error||ERROR in Undo", 0), 0u) << asked.back();
    EXPECT_NE(asked.back().find("operation can not be performed."), std::string::npos);
    EXPECT_EQ(Blue(form->WorkingCopy()), 15);
}

TEST_F(ApplyUndo, EscAfterAnApplyAsksTheSaveQuestion) {
    Load();
    Answer(2);  // Lose Changes
    // mrNone supplies no result of its own. The window closes through the Esc key (27) sent in the
    // callback, and the reply to the save question decides what ShowModal returns.
    responder.Answer("TFColorAdjust", mrNone, [this](TForm&) {
        Apply(10);
        char key = 27;
        form->OnKeyPress(form, key);
    });
    EXPECT_EQ(form->ShowModal(), mrCancel);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].rfind("Image may have been edited...|Do you wish to SAVE your changes?", 0), 0u);
}

TEST_F(ApplyUndo, SavingAtTheCloseQuestionAccepts) {
    Load();
    Answer(1);  // Save Changes
    responder.Answer("TFColorAdjust", mrNone, [this](TForm&) {
        // The hue is set but not applied. Answering Save still has to bring it into the result, 5
        // + 7 = 12, and to record it as the previous settings.
        form->CTBHue->SetctbPosition(7);
        char key = 27;
        form->OnKeyPress(form, key);
    });
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_TRUE(PreviousValid);
    EXPECT_EQ(PreviousSettings.Hue, 7);
    EXPECT_TRUE(form->WasImageChanged());
    EXPECT_EQ(Blue(form->ZoomResult()), 12);
    // PreviousValid outlives the form, so it is cleared here to keep later tests from finding
    // these settings.
    PreviousValid = false;
}

TEST_F(ApplyUndo, StayingKeepsTheWindowAndNothingChangedClosesAtOnce) {
    Load();
    form->CTBHue->SetctbPosition(7);
    Answer(3);
    EXPECT_FALSE(form->FormCloseQuery());
    // With the slider back at its default there is nothing to lose, so the second close query
    // agrees without asking and the count stays at 1.
    form->CTBHue->SetctbPosition(0);
    EXPECT_TRUE(form->FormCloseQuery());  // no question
    EXPECT_EQ(asked.size(), 1u);
}

// Accepting untouched settings still returns mrOk and records them as previous settings; only the
// changed flag stays false.
TEST_F(ApplyUndo, AcceptWithDefaultsLeavesThePictureUnchanged) {
    Load();
    responder.Answer("TFColorAdjust", mrNone, [this](TForm&) { form->BAccept->Click(); });
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_FALSE(form->WasImageChanged());
    EXPECT_TRUE(PreviousValid);
    PreviousValid = false;
}

TEST_F(ApplyUndo, TheFullPreviewRefreshRendersAt100) {
    Load();
    form->CTBZoom1->SetctbPosition(0);
    form->CTBHue->SetctbPosition(3);
    // Zoom position 0 stands for 50 % and 1 for 100 %. The refresh moves the slider up itself, and
    // the result then has the picture's own width of 120 and a blue of 5 + 3 = 8.
    form->RefreshFullPreview();
    EXPECT_TRUE(form->CBFull->Checked());
    EXPECT_EQ(form->CTBZoom1->ctbPosition(), 1);
    EXPECT_EQ(form->ZoomResult().Width(), 120);
    EXPECT_EQ(Blue(form->ZoomResult()), 8);
}

TEST_F(ApplyUndo, TheFullSizedLayoutIsKeptAtClose) {
    // The placement is shared beyond this form, so the test puts the old value back at its end.
    const TColorAdjustPlacement saved = ColorAdjustPlacement;
    Load();
    form->CBFull->SetChecked(true);
    form->SetClientWidth(900);
    form->FormClose();
    // Compared with the width the window really has, not with the 900 asked for, since a window
    // may settle on another size.
    EXPECT_EQ(ColorAdjustPlacement.clientWidth, form->ClientWidth());
    EXPECT_EQ(ColorAdjustPlacement.top, form->Top());
    ColorAdjustPlacement = saved;
}

}  // namespace
}  // namespace editing
