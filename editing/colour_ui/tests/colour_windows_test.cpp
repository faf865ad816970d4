// colour_windows_test.cpp — the three small windows of the colour editor, opened on their own:
// the colour picker's marker, search, fine tuning and callback; the range window's rules, curve
// drawing, defaults and preview callback; the order dialog's drops, publishing and defaults.
#include <gtest/gtest.h>

#include "controls/xp/cool_track_bar.h"
#include "controls/xp/xp_slider_labels.h"
#include "editing/colour_ui/adjust_order_window.h"
#include "editing/colour_ui/color_picker.h"
#include "editing/colour_ui/colour_tone_window.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {
namespace {

// Exercises the colour picker, tone range and adjustment order windows without showing them, by
// calling their handlers and reading back controls, values and bitmap bytes. The fixture makes a
// fresh form for each test and deletes it afterwards, so no state passes between tests. Counters
// captured by the callbacks tell which actions report a change and which stay silent. Within a
// test the steps build on each other, so the expected counts and positions depend on their order.
template <class Form>
struct Window : ::testing::Test {
    Form* form = nullptr;
    void SetUp() override {
        // With no owner given, nothing else frees the form, so TearDown has to delete it.
        form = new Form(nullptr);
        form->AfterConstruction();
    }
    void TearDown() override { delete form; }
};

using ColorPicker = Window<TFColorPicker>;

TEST_F(ColorPicker, StartsAtTheWhiteCentre) {
    EXPECT_EQ(form->Caption(), "Color Picker");
    EXPECT_EQ(form->ClientWidth(), 265);
    EXPECT_EQ(form->ClientHeight(), 344);
    EXPECT_EQ(form->WheelMarker(), (TWheelPosition{128, 128}));
    EXPECT_EQ(form->PickedColor(), RGB(255, 255, 255));
    EXPECT_EQ(form->LColor->Caption(), "[255,255,255]");
    EXPECT_EQ(form->Shape1->Color(), clLime);
    EXPECT_TRUE(form->KeepInFrontWithOwner);
}

TEST_F(ColorPicker, PickColorForWhiteBlackAndRedWithoutTheCallback) {
    int calls = 0;
    // The callback is set before the first pick, so the final count of 0 proves that none of the
    // three picks reports back.
    form->SetChangeCallback([&](TFColorPicker*) { ++calls; });
    form->PickColorFor(RGB(0, 0, 0), "Color Balance");
    EXPECT_EQ(form->Caption(), "Pick color for [ Color Balance ]");
    // Black is marked at the picture's corner, about 181 pixels from the centre (128, 128) and so
    // outside the wheel's radius of 128.
    EXPECT_EQ(form->WheelMarker(), (TWheelPosition{0, 0}));
    EXPECT_EQ(form->PickedColor(), RGB(0, 0, 0));
    EXPECT_EQ(form->Shape1->Color(), clYellow);

    form->PickColorFor(RGB(255, 0, 0), "Color Range");
    EXPECT_GT(form->WheelMarker().x, 220);  // the rim at about 4 o'clock
    EXPECT_GT(form->WheelMarker().y, 180);
    EXPECT_EQ(form->Red(), 255);
    // A small remainder is allowed because the marker sits on a whole pixel, which need not hold
    // pure red.
    EXPECT_LE(form->Green() + form->Blue(), 4);

    form->PickColorFor(RGB(255, 255, 255), "Color Range");
    EXPECT_EQ(form->WheelMarker(), (TWheelPosition{128, 128}));
    EXPECT_EQ(calls, 0);
}

TEST_F(ColorPicker, FineTuningStaysOnTheWheelAndCallsBack) {
    int calls = 0;
    form->SetChangeCallback([&](TFColorPicker* p) {
        ++calls;
        EXPECT_EQ(p, form);
    });
    // Starts one step above the last row. The first click reaches 255 and the next two are held
    // there, yet all three call back; placing the marker does not, or the count would be 4.
    form->PlaceAtWheel(10, 254);
    for (int i = 0; i < 3; ++i) form->SBDown->Click();
    EXPECT_EQ(form->WheelMarker(), (TWheelPosition{10, 255}));
    EXPECT_EQ(calls, 3);
    form->SBLeft->Click();
    EXPECT_EQ(form->WheelMarker().x, 9);
    // Valid coordinates end at 255, so x = 256 is refused as a whole and y stays at 255 too.
    form->PlaceAtWheel(256, 3);  // ignored
    EXPECT_EQ(form->WheelMarker(), (TWheelPosition{9, 255}));
    form->ResetClick();
    EXPECT_EQ(form->WheelMarker(), (TWheelPosition{128, 128}));
    EXPECT_EQ(form->Shape1->Color(), clLime);
    form->SetChangeCallback(nullptr);
    form->SBUp->Click();
    // Three clicks down, one left and the reset make 5; the click after the callback was removed
    // adds nothing.
    EXPECT_EQ(calls, 5);
}

TEST_F(ColorPicker, DraggingPicksThePixelUnderTheMouseAndDrawsTheMarker) {
    int calls = 0;
    form->SetChangeCallback([&](TFColorPicker*) { ++calls; });
    form->WheelMouseMove(128, 10);  // not dragging: nothing
    EXPECT_EQ(calls, 0);
    form->WheelMouseDown(128, 10);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(form->WheelMarker(), (TWheelPosition{128, 10}));
    EXPECT_EQ(form->Green(), 255);  // green at the top
    // The point lies 118 pixels above the centre, so 10 / 128 of full white is mixed in: 255 *
    // 0.078 is about 20.
    EXPECT_EQ(form->Red(), 20);     // whitened by 1 - 118 / 128
    form->WheelMouseMove(128, 10);  // the same point again: no new change
    form->WheelMouseMove(300, 10);  // outside the picture
    EXPECT_EQ(calls, 1);
    form->WheelMouseUp();
    // Inside the picture and at a new point, so only the released button can explain the unchanged
    // count.
    form->WheelMouseMove(100, 100);
    EXPECT_EQ(calls, 1);
    // The marker is a black circle of radius 3 round the point; the clean wheel stays clean.
    const TBitmap& shown = form->Image1->Picture().Bitmap();
    // Pixels take three bytes in blue, green, red order. Column 131 on row 10 is 3 to the right of
    // the picked point, so it lies on the circle.
    const std::uint8_t* ring = shown.ScanLine(10) + 3 * (128 + 3);
    EXPECT_EQ(ring[0] + ring[1] + ring[2], 0);
    const std::uint8_t* clean = form->Wheel().ScanLine(10) + 3 * (128 + 3);
    EXPECT_GT(clean[1], 200);
}

using ToneWindow = Window<TFZarnellColorTone>;

TEST_F(ToneWindow, LoadsValuesAndDrawsTheIdentityCurve) {
    EXPECT_EQ(form->Caption(), "Adjust Shadows / HighLights Ranges");
    EXPECT_EQ(form->ClientWidth(), 547);
    EXPECT_EQ(form->ClientHeight(), 447);
    // The arguments are shadow strength, highlight strength, first and last shadow, then first and
    // last highlight.
    form->SetToneValues(0, 0, 0, 100, 150, 255);
    const TToneValues v = form->GetToneValues();
    EXPECT_EQ(v.shadowLast, 100);
    EXPECT_EQ(v.highlightFirst, 150);
    EXPECT_EQ(form->LSlider2->Caption(), "100");
    EXPECT_EQ(form->LSlider4->Caption(), "255");
    for (int i = 0; i < 256; ++i) EXPECT_NEAR(form->Curve().Curve[i], i, 1);
    // The graph: a lime pixel per even level on the diagonal.
    const TBitmap& g = form->IGraph->Picture().Bitmap();
    // The graph is 128 pixels high with level 0 at the bottom, so level 100 is at column 50 and
    // about row 77. The row is taken from the curve itself, so the tolerance of 1 above cannot
    // make this check miss.
    const std::uint8_t* p = g.ScanLine(127 - form->Curve().Curve[100] / 2) + 3 * 50;
    EXPECT_EQ(p[1], 255);
    EXPECT_EQ(p[0], 0);
    // The ramp: the limit columns in lime, grey elsewhere, black across the middle.
    const TBitmap& ramp = form->Image1->Picture().Bitmap();
    EXPECT_EQ(ramp.ScanLine(40)[3 * 100 + 1], 255);
    // Blue 0 beside green 255 tells the lime limit line from a light grey column.
    EXPECT_EQ(ramp.ScanLine(40)[3 * 100 + 0], 0);
    EXPECT_EQ(ramp.ScanLine(40)[3 * 60], 60);
    EXPECT_EQ(ramp.ScanLine(24)[3 * 60], 0);
}

TEST_F(ToneWindow, TheRangesNeverOverlap) {
    form->SetToneValues(0, 0, 0, 100, 150, 255);
    // 150 is already the first highlight, and sharing a level counts as overlap.
    form->DragLimitTo(ToneLimit::LastShadow, 150);  // into the highlight range: refused
    EXPECT_EQ(form->GetToneValues().shadowLast, 100);
    form->DragLimitTo(ToneLimit::LastShadow, 140);
    EXPECT_EQ(form->GetToneValues().shadowLast, 140);
    form->DragLimitTo(ToneLimit::FirstHighlight, 140);  // onto the shadow end: refused
    EXPECT_EQ(form->GetToneValues().highlightFirst, 150);
    // Only 10 levels above the first highlight at 150. The order is right, but the two handles
    // would collide.
    form->DragLimitTo(ToneLimit::LastHighlight, 160);  // nearer than a triangle: refused
    EXPECT_EQ(form->GetToneValues().highlightLast, 255);
    form->LimitDragEnded();
    EXPECT_EQ(form->LSlider2->Caption(), "140");
}

TEST_F(ToneWindow, DefaultsAndThePreviewCallback) {
    int previews = 0;
    int lastStrength = 0;
    form->SetPreviewCallback([&](const TToneCurve& c) {
        ++previews;
        lastStrength = c.ShadowStrength;
    });
    // These defaults differ from the values loaded next, so DefaultClick below can be seen to
    // restore them.
    form->SetToneDefaults(0, 90, 160, 255);
    form->SetToneValues(4, -3, 10, 120, 140, 250);
    EXPECT_EQ(previews, 0);  // not ticked
    EXPECT_EQ(form->LSH->Caption(), "4");
    EXPECT_EQ(form->LHL->Caption(), "-3");
    form->CBPreview->SetChecked(true);
    // Ticking the box sends one preview at once, without waiting for a slider to move.
    EXPECT_EQ(previews, 1);
    form->CTBCSH->SetctbPosition(9);
    EXPECT_EQ(lastStrength, 9);
    form->DefaultClick();
    const TToneValues v = form->GetToneValues();
    EXPECT_EQ(v.shadowFirst, 0);
    EXPECT_EQ(v.shadowLast, 90);
    EXPECT_EQ(v.highlightFirst, 160);
    EXPECT_EQ(v.highlightLast, 255);
    EXPECT_EQ(v.shadowStrength, 9);  // "Default" resets the ranges only
}

using OrderDialog = Window<TFZarnellAdjustOrder>;

// Reduces items to their ids, so two orders compare by sequence alone.
std::vector<int> Ids(const std::vector<TOrderItem>& items) {
    std::vector<int> ids;
    for (const auto& i : items) ids.push_back(i.id);
    return ids;
}

TEST_F(OrderDialog, DropsMoveByTheShiftRuleAndAlwaysPublish) {
    EXPECT_EQ(form->Caption(), "Order Of Adjustments Processing");
    ASSERT_EQ(form->ListBox1->Count(), 12);
    int published = 0;
    TStepOrder seen{};
    form->SetChangeCallback([&](TFZarnellAdjustOrder* d) {
        ++published;
        seen = d->StepOrder();
    });
    form->ListBox1->SetItemIndex(11);
    form->DropOnto(0);
    EXPECT_EQ(form->ListBox1->Items()[0], "Sepia Effect");
    // The published order lists step ids by position: step 11 now runs first and step 0 has
    // shifted to second.
    EXPECT_EQ(seen[0], 11);
    EXPECT_EQ(seen[1], 0);

    form->RestoreDefaultOrder();
    form->ListBox1->SetItemIndex(0);
    form->DropOnto(11);
    // Taking the row out of position 0 moves the others up by one, so a downward drop ends at 10
    // and the target keeps 11.
    EXPECT_EQ(form->ListBox1->Items()[10], "Hue");  // just above the target
    EXPECT_EQ(seen[10], 0);
    EXPECT_EQ(seen[11], 11);

    const int before = published;
    const TStepOrder order = seen;
    form->ListBox1->SetItemIndex(5);
    form->DropOnto(5);
    // A drop onto its own row changes nothing but is still published.
    EXPECT_EQ(published, before + 1);
    EXPECT_EQ(seen, order);

    form->RestoreDefaultOrder();
    EXPECT_EQ(seen, DefaultStepOrder());
    EXPECT_EQ(form->ListBox1->Items()[1], "Color Balance");
    EXPECT_EQ(form->ListBox1->Items()[11], "Sepia Effect");
}

TEST_F(OrderDialog, AdoptAsDefaultKeepsTheEditorsOrder) {
    std::vector<TOrderItem> items = DefaultOrderItems();
    std::swap(items[0], items[3]);
    form->FillOrder(items);
    form->AdoptAsDefaultOrder();
    EXPECT_EQ(Ids(form->DefaultOrder()), Ids(items));
    // Disturbs the adopted order first, so the restore has something to undo.
    form->ListBox1->SetItemIndex(2);
    form->DropOnto(7);
    form->RestoreDefaultOrder();
    EXPECT_EQ(Ids(form->CurrentOrder()), Ids(items));
    EXPECT_EQ(form->ListBox1->Items()[0], "Gamma");
}

}  // namespace
}  // namespace editing
