// batch_editors_test.cpp — the first file's editor windows of a batch run: what they hand back
// when the user accepts, and the record that asks for nothing when the window is closed any
// other way.
#include <gtest/gtest.h>

#include "editing/crop_ui/rotate_window.h"
#include "editing/saved_apply/batch_editors.h"
#include "editing/sharpen_ui/sharpen_window.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/graphic.h"

namespace editing {
namespace {

// Puts an 80 x 40 painted picture through the rotation and sharpening editors, with their modal
// windows answered by a responder. A test queues an answer under the window's class name, with an
// optional step that works the form, before it calls the editor function. It then checks the
// returned record and, for rotation, the picture's width.
struct BatchEditors : ::testing::Test {
    TModalResponder responder;
    TPicture picture;
    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        TBitmap& b = picture.Bitmap();
        b.SetPixelFormat(pf24bit);
        b.SetSize(80, 40);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 80; ++x) b.SetPixelColor(x, y, RGB(x * 3, y * 5, 90));
    }
    // An answer still queued here means that an editor window a test expected was never shown.
    void TearDown() override { EXPECT_EQ(responder.Pending(), 0u); }
};

TEST_F(BatchEditors, RotationAppliedTurnsThePictureAndAnyOtherCloseGivesAngleZero) {
    responder.Answer("TFZarnellRotate2", 0, [](TForm& f) {
        auto& rotate = static_cast<TFZarnellRotate2&>(f);
        rotate.ApplySettings({900, 0});
        rotate.Apply();
    });
    TRotateSettings record{};
    EXPECT_TRUE(EditRotationForBatch(picture, record));
    EXPECT_EQ(record.Angle, 900);
    EXPECT_EQ(picture.Width(), 40);

    // The window is given 450 and then cancelled, so a record of 0 shows that the unapplied angle
    // is dropped. The width of 40 is left from the first turn of the 80 x 40 picture.
    responder.Answer("TFZarnellRotate2", mrCancel, [](TForm& f) {
        static_cast<TFZarnellRotate2&>(f).ApplySettings({450, 0});
    });
    EXPECT_TRUE(EditRotationForBatch(picture, record));
    EXPECT_EQ(record.Angle, 0);
    EXPECT_EQ(picture.Width(), 40);
}

TEST_F(BatchEditors, SharpeningCancelledSwitchesTheRecordsAdjustmentsOff) {
    TSharpenSettings record{};
    InitSharpenSettings(record);
    // Starts on, so that the off state below can only come from the cancel.
    record.AdjustmentsOn = 1;
    responder.Answer("TFZarnellSharp", mrCancel);
    EXPECT_TRUE(EditSharpeningForBatch(picture, record));
    EXPECT_TRUE(IsSharpenSettingsOff(record));

    responder.Answer("TFZarnellSharp", 0, [](TForm& f) {
        auto& sharp = static_cast<TFZarnellSharp&>(f);
        sharp.EnableAdjustments();
        sharp.AcceptClick();
    });
    EXPECT_TRUE(EditSharpeningForBatch(picture, record));
    EXPECT_FALSE(IsSharpenSettingsOff(record));
}

}  // namespace
}  // namespace editing
