// print_wiring_test.cpp — the print slots' editor records through the wired hook table: the
// real records at their defaults, deep copies that stay apart, free-rotation and colour records
// applied through their hidden windows, and records at their defaults leaving the picture alone.
#include <gtest/gtest.h>

#include "editing/colour/colour_settings.h"
#include "editing/crop/rotate_rules.h"
#include "editing/geometry/shear_settings.h"
#include "editing/overlays/overlay_record.h"
#include "editing/sharpen/sharpen_settings.h"
#include "mainwindow/app/program.h"
#include "mainwindow/app/wiring/hook_census.h"
#include "mainwindow/app/wiring/wiring.h"
#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/graphics/graphic.h"
#include "publishing/print_slots/panel_info.h"

namespace app {
namespace {

using publishing::SlotEditor;

class PrintWiring : public ::testing::Test {
protected:
    void SetUp() override { WirePrintSlots(program); }
    void TearDown() override {
        UnwirePrintSlots(program);
        ForgetEmptySlotNotes();
    }
    TProgram program{{"zarnell"}};
};

TEST_F(PrintWiring, RealRecordsDefaultsCopiesAndApply) {
    publishing::TPanelInfo info;
    publishing::InitPanelInfo(info, 200, 100, false);
    const auto* colour = info.Edits.As<editing::TColorSettings>(SlotEditor::Color);
    ASSERT_NE(colour, nullptr);
    editing::TColorSettings expected{};
    editing::InitColorSettings(expected);
    EXPECT_EQ(*colour, expected);
    ASSERT_NE(info.Edits.As<editing::TShearSettings>(SlotEditor::Shear), nullptr);
    EXPECT_NE(info.Edits.As<editing::TSharpenSettings>(SlotEditor::Sharpen), nullptr);
    EXPECT_NE(info.Edits.As<editing::TAAdjustText>(SlotEditor::Overlays), nullptr);

    info.Edits.As<editing::TRotateSettings>(SlotEditor::Rotate)->Angle = 900;
    const publishing::TPanelInfo copy = info;
    info.Edits.As<editing::TRotateSettings>(SlotEditor::Rotate)->Angle = 0;
    EXPECT_EQ(copy.Edits.As<editing::TRotateSettings>(SlotEditor::Rotate)->Angle, 900);

    TPicture picture;
    TBitmap& b = picture.Bitmap();
    b.SetPixelFormat(pf24bit);
    b.SetSize(200, 100);
    publishing::ApplySlotEdits(info.Edits, picture, {"/p/", "/p/a.jpg", {}});  // all at defaults
    EXPECT_EQ(picture.Width(), 200);
    EXPECT_EQ(picture.Height(), 100);
    publishing::ApplySlotEdits(copy.Edits, picture, {"/p/", "/p/a.jpg", {}});  // a quarter turn
    EXPECT_NEAR(picture.Width(), 100, 2);
    EXPECT_NEAR(picture.Height(), 200, 2);

    for (const char* name :
         {"SlotEditHooks.Color.Apply", "SlotEditHooks.Rotate.Apply", "SlotEditHooks.Sharpen.Apply",
          "SlotEditHooks.Overlays.Apply", "SlotEditHooks.Shear.Apply"})
        EXPECT_TRUE(FindSlot(HookCensus(), name).filled) << name;

    // A colour record applied through the hidden colour editor: gray scale turns red to gray.
    TPicture red;
    red.Bitmap().SetPixelFormat(pf24bit);
    red.Bitmap().SetSize(40, 30);
    red.Bitmap().Canvas().Brush().SetColor(clRed);
    red.Bitmap().Canvas().FillRect(TRect(0, 0, 40, 30));
    publishing::SlotEditRecords gray = info.Edits;
    gray.As<editing::TColorSettings>(SlotEditor::Color)->GrayScale = 1;
    publishing::ApplySlotEdits(gray, red, {"/p/", "/p/a.jpg", {}});
    const TColor c = red.Bitmap().PixelColor(20, 15);
    EXPECT_EQ(GetRValue(c), GetGValue(c));
    EXPECT_EQ(GetGValue(c), GetBValue(c));
}

}  // namespace
}  // namespace app
