// wheel_and_order_test.cpp — the colour wheel's colours and its colour search, and the drop
// rule of the step-order list.
#include <gtest/gtest.h>

#include "editing/colour/adjust_order.h"
#include "editing/colour/colour_wheel.h"

namespace editing {
namespace {

TEST(ColorWheel, GreenAtTopRedAtFourBlueAtEightWhiteCentreBlackOutside) {
    EXPECT_EQ(WheelPixel(128, 128), (TWheelColor{255, 255, 255}));
    EXPECT_EQ(WheelPixel(0, 0), (TWheelColor{0, 0, 0}));
    EXPECT_EQ(WheelPixel(128, 0), (TWheelColor{0, 255, 0}));   // the top of the rim
    const TWheelColor four = WheelPixel(128 + 110, 128 + 64);  // 120 degrees, near the rim
    EXPECT_EQ(four.red, 255);
    EXPECT_LT(four.green, 40);
    EXPECT_LT(four.blue, 40);
    const TWheelColor eight = WheelPixel(128 - 110, 128 + 64);  // 240 degrees
    EXPECT_EQ(eight.blue, 255);
    EXPECT_LT(eight.red, 40);
    // Half way out the colours are half whitened: the third channel is round(0.5 · 255).
    EXPECT_EQ(WheelPixel(128, 64).red, 128);
}

TEST(ColorWheel, FindsWhiteBlackAndRed) {
    TBitmap wheel;
    BuildColorWheel(wheel);
    EXPECT_EQ(FindWheelPosition(wheel, RGB(255, 255, 255)), (TWheelPosition{128, 128}));
    EXPECT_EQ(FindWheelPosition(wheel, RGB(40, 40, 40)), (TWheelPosition{128, 128}));  // scaled to white
    EXPECT_EQ(FindWheelPosition(wheel, RGB(0, 0, 0)), (TWheelPosition{0, 0}));
    const TWheelPosition red = FindWheelPosition(wheel, RGB(255, 0, 0));
    EXPECT_NEAR(red.x, 128 + 110, 6);  // the rim at about 4 o'clock
    EXPECT_NEAR(red.y, 128 + 64, 6);
    const std::uint8_t* p = wheel.ScanLine(red.y) + 3 * red.x;
    EXPECT_EQ(p[2], 255);
    EXPECT_LE(p[1] + p[0], 4);
}

std::vector<std::string> Names(const std::vector<TOrderItem>& items) {
    std::vector<std::string> names;
    for (const auto& i : items) names.push_back(i.name);
    return names;
}

TEST(StepOrderDrop, LastOntoFirstFirstOntoLastAndOntoItself) {
    auto items = DefaultOrderItems();
    MoveDroppedItem(items, 11, 0);
    EXPECT_EQ(items[0], (TOrderItem{"Sepia Effect", 11}));
    EXPECT_EQ(items[1], (TOrderItem{"Hue", 0}));
    EXPECT_EQ(items[11].id, 10);

    items = DefaultOrderItems();
    MoveDroppedItem(items, 0, 11);
    EXPECT_EQ(items[10], (TOrderItem{"Hue", 0}));  // just above the target
    EXPECT_EQ(items[11].id, 11);
    EXPECT_EQ(items[0].id, 1);
    const TStepOrder order = StepOrderOf(items);
    EXPECT_EQ(order[10], 0);
    EXPECT_TRUE(IsValidStepOrder(order));

    items = DefaultOrderItems();
    MoveDroppedItem(items, 4, 4);
    EXPECT_EQ(items, DefaultOrderItems());
    MoveDroppedItem(items, 4, 5);  // onto the next one: lands where it was
    EXPECT_EQ(items, DefaultOrderItems());
    MoveDroppedItem(items, 4, 12);  // outside the list
    EXPECT_EQ(items, DefaultOrderItems());
    MoveDroppedItem(items, 7, 2);
    EXPECT_EQ(Names(items)[2], "RGB Strength");
    EXPECT_EQ(Names(items)[3], "Saturation");
    EXPECT_EQ(Names(items)[7], "Shadows/Highlights");
}

}  // namespace
}  // namespace editing
