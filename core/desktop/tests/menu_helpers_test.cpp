// menu_helpers_test.cpp — menu copies, range deletion and the placement of owner-drawn texts.
#include "core/desktop/menu_helpers.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/base/windows_version.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/canvas.h"

namespace {

// Builds small menus in memory, runs the copy, deletion and text placement helpers on them and
// checks the results as strings, numbers or pixels. AddItem returns the new item, so nested calls
// build deeper levels. Shape turns a tree into one string, so a single comparison covers captions,
// order and nesting. The placement test works on plain facts and sizes, while the last test draws
// on a real bitmap.
TMenuItem* AddItem(TMenuItem* parent, const std::string& caption) {
    auto* item = new TMenuItem(nullptr);
    item->SetCaption(caption);
    parent->Add(item);
    return item;
}

// Recursive: children follow their parent's caption in brackets, siblings are parted by commas.
// The caption of the item passed in is left out, and an item without children gives an empty
// string.
std::string Shape(const TMenuItem* item) {
    std::string s;
    for (int i = 0; i < item->Count(); ++i) {
        s += item->Items(i)->Caption();
        if (item->Items(i)->Count() > 0) s += "(" + Shape(item->Items(i)) + ")";
        if (i + 1 < item->Count()) s += ",";
    }
    return s;
}

}  // namespace

TEST(MenuCopies, CarryThePropertiesAndNeverLowerTheGroupIndex) {
    TMenuItem source(nullptr), target(nullptr);
    source.SetCaption("&Open");
    source.SetChecked(true);
    source.SetEnabled(false);
    source.SetGroupIndex(2);
    source.SetHint("Open a file");
    source.SetImageIndex(5);
    source.SetTag(7);
    int clicks = 0;
    source.OnClick = [&](TObject*) { ++clicks; };
    // Higher than the source's 2, so the target must keep its 4.
    target.SetGroupIndex(4);
    core::CopyMenuItemProps(&source, &target);
    EXPECT_EQ(target.Caption(), "&Open");
    EXPECT_TRUE(target.Checked());
    EXPECT_FALSE(target.Enabled());
    EXPECT_EQ(target.GroupIndex(), 4);
    EXPECT_EQ(target.Hint(), "Open a file");
    EXPECT_EQ(target.ImageIndex(), 5);
    EXPECT_EQ(target.Tag(), 7);
    // Calling the target's handler raises the counter captured by the source's handler, which
    // shows that the event was copied too.
    target.OnClick(&target);
    EXPECT_EQ(clicks, 1);
}

TEST(MenuCopies, SubItemsCopyOneLevelAndTreesCopyAll) {
    TMenuItem source(nullptr);
    TMenuItem* a = AddItem(&source, "A");
    AddItem(a, "A1");
    // The inner call returns A2, so A2x lands one level below it.
    AddItem(AddItem(a, "A2"), "A2x");
    AddItem(&source, "B");

    TPopupMenu popup(nullptr);
    TMenuItem* last = nullptr;
    // A1, A2 and A2x must not come along, and last receives the item copied last.
    core::CopySubMenuItems(&popup, &source, last, 0);
    EXPECT_EQ(Shape(popup.Items()), "A,B");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Caption(), "B");

    TMenuItem item(nullptr);
    core::CopySubMenuItems(&item, &source, last, 1);
    EXPECT_EQ(Shape(&item), "A,B");

    TMenuItem tree(nullptr);
    // Set just before the tree copy, which carries the root's own caption as well as its children.
    source.SetCaption("Root");
    core::CopyMenuTree(&source, &tree);
    EXPECT_EQ(tree.Caption(), "Root");
    EXPECT_EQ(Shape(&tree), "A(A1,A2(A2x)),B");
}

TEST(MenuDeletion, RangesApplyToTheTopLevelOnly) {
    TMenuItem menu(nullptr);
    TMenuItem* first = AddItem(&menu, "First");
    AddItem(first, "First.1");
    AddItem(AddItem(&menu, "Second"), "Second.1");
    AddItem(&menu, "Third");
    // The upper bound may lie far past the end: of the indexes 0 to 2, items 1 and 2 go, and First
    // keeps its child.
    core::DeletePopupItemsInRange(&menu, 1, 9999);
    EXPECT_EQ(Shape(&menu), "First(First.1)");

    AddItem(&menu, "Again");
    // With true the first item survives together with its child; just the newly added item goes.
    core::ClearSubMenuItems(&menu, true);
    EXPECT_EQ(Shape(&menu), "First(First.1)");
    core::ClearMenuItems(&menu);
    EXPECT_EQ(menu.Count(), 0);

    TPopupMenu popup(nullptr);
    for (const char* c : {"0", "1", "2", "3"}) AddItem(popup.Items(), c);
    int depth = 0;
    // Both bounds are inclusive, so indexes 1 and 2 go and 0 and 3 remain. The depth counter must
    // be back at 0 afterwards.
    core::DeleteMenuItemsInRange(&popup, 1, 2, depth);
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(Shape(popup.Items()), "0,3");
}

TEST(OwnerDrawnMenuText, IsPlacedCentredOrBesideTheImage) {
    const TRect rect(10, 20, 110, 40);  // 100 x 20
    core::MenuItemFacts plain;
    auto p = core::PlaceMenuItemText(plain, rect, 40, 13, false, clWhite, 5);
    // A text 40 wide in a rectangle 100 wide leaves 60, half of it on the left.
    EXPECT_EQ(p.left, 10 + 30);
    EXPECT_EQ(p.top, 20 + 3);  // (20 - 13) div 2
    EXPECT_EQ(p.brushColor, clMenuBar);
    EXPECT_FALSE(p.embossed);

    core::MenuItemFacts withImage;
    withImage.hasImage = true;
    withImage.imageListWidth = 16;
    p = core::PlaceMenuItemText(withImage, rect, 40, 13, false, clWhite, 3);
    // With an image the text is not centred: it starts after the 16 wide image and a gap of 8.
    EXPECT_EQ(p.left, 10 + 16 + 8);
    // The last argument, the version class, is 3 here instead of 5, and the background is clMenu
    // instead of clMenuBar.
    EXPECT_EQ(p.brushColor, clMenu);

    // Selected and enabled: the highlight stays.
    p = core::PlaceMenuItemText(plain, rect, 40, 13, true, clHighlight, 5);
    EXPECT_TRUE(p.keepBrush);
    EXPECT_EQ(p.brushColor, clHighlight);

    // Disabled: embossed on the bar colour, light and dark 80 apart from it, clamped.
    core::MenuItemFacts disabled;
    disabled.enabled = false;
    disabled.rightToLeft = true;
    p = core::PlaceMenuItemText(disabled, rect, 40, 13, false, clWhite, 5);
    EXPECT_TRUE(p.embossed);
    EXPECT_EQ(p.format, DT_RIGHT | DT_RTLREADING);
    const TColor base = ColorToRGB(clMenuBar);
    // The shifts pick the three colour bytes one by one. A channel of 240 gives min(320, 255) =
    // 255 for the light colour and 160 for the text.
    for (int shift : {0, 8, 16}) {
        const int c = static_cast<int>((base >> shift) & 0xFF);
        EXPECT_EQ(static_cast<int>((p.lightColor >> shift) & 0xFF), std::min(c + 80, 255));
        EXPECT_EQ(static_cast<int>((p.textColor >> shift) & 0xFF), std::max(c - 80, 0));
    }
}

TEST(OwnerDrawnMenuText, DrawsTheCaptionOnTheFill) {
    TBitmap bitmap;
    bitmap.SetSize(120, 24);
    TMenuItem parent(nullptr);
    TMenuItem* item = AddItem(&parent, "Open");
    item->SetEnabled(false);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush().SetColor(clWhite);
    core::DrawMenuItemText(item, canvas, TRect(0, 0, 120, 24), false);
    // This corner pixel stands for the fill, so the caption must not reach it.
    const TColor fill = canvas.Pixels(1, 1);
    // The expected colour is computed with the running system's version class, because the
    // background depends on it. The text sizes are 0 since just brushColor is read.
    EXPECT_EQ(fill, ColorToRGB(core::PlaceMenuItemText({}, TRect(0, 0, 120, 24), 0, 0, false, clWhite,
                                                       core::GetWindowsVersionClass())
                                   .brushColor));
    int inked = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 120; ++x) inked += canvas.Pixels(x, y) != fill;
    EXPECT_GT(inked, 0);  // the caption was drawn (embossed, in two colours)
}
