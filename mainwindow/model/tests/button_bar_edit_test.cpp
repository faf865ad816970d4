// button_bar_edit_test.cpp — the button-bar configuration's lists: where drops land, reordering,
// the placeholders and delete with their refusals, the default layout and the change test.
#include <gtest/gtest.h>

#include "mainwindow/model/button_bar_edit.h"

namespace mainwindow {
namespace {

core::BarButton Button(const char* name, const char* caption, std::intptr_t tag, bool visible,
                       core::BarButtonStyle style = core::BarButtonStyle::Normal) {
    core::BarButton b;
    b.name = name;
    b.caption = caption;
    b.tag = tag;
    b.visible = visible;
    b.style = style;
    b.imageIndex = static_cast<int>(std::string(caption).size());
    return b;
}

core::ButtonBar SampleBar() {
    core::ButtonBar bar;
    bar.buttons = {Button("TBOpen", "Open", 0, true),
                   Button("TBDiv", "", 0, true, core::BarButtonStyle::Divider),
                   Button("TBSave", "Save", 0, true), Button("TBScan", "Scanner", 1, false),
                   Button("TBCopy", "", 2, true)};
    return bar;
}

std::vector<std::string> Captions(const ButtonBarEditor& e) {
    return e.Captions();
}

TEST(ButtonBarDrops, TheDropPointDecidesThePlace) {
    struct Case {
        int itemUnder, y, count, expected;
    };
    for (const Case c : {Case{2, 40, 5, 2}, Case{-1, 200, 5, 5}, Case{-1, 16, 5, 5}, Case{-1, 15, 5, 0},
                         Case{-1, 3, 5, 0}, Case{-1, 3, 0, 0}, Case{-1, 200, 0, 0}})
        EXPECT_EQ(DropInsertIndex(c.itemUnder, c.y, c.count), c.expected) << c.itemUnder << "," << c.y;
}

TEST(ButtonBarEditing, OpensBothListsFromTheBar) {
    ButtonBarEditor e;
    e.Open(SampleBar());
    ASSERT_EQ(e.Available().size(), 3u);  // designed plain buttons, hidden ones too
    EXPECT_EQ(e.Available()[2].caption, "Scanner");
    EXPECT_EQ(Captions(e), (std::vector<std::string>{"Open", "<Vertical Divider>", "Save", "<Blank Space>"}));
    EXPECT_FALSE(e.Changed());
}

TEST(ButtonBarEditing, DropsAppendInsertFirstOrFillAnEmptyList) {
    ButtonBarEditor e;
    e.Open(SampleBar());
    EXPECT_TRUE(e.DropFromAvailable(2, -1, 300));  // below the last item
    EXPECT_EQ(Captions(e).back(), "Scanner");
    EXPECT_TRUE(e.DropFromAvailable(2, -1, 10));  // within the top 15 pixels
    EXPECT_EQ(Captions(e).front(), "Scanner");
    EXPECT_EQ(e.Bar().front().image, 7);
    EXPECT_TRUE(e.Changed());
    // Reordering puts the dragged item before the one it is dropped on.
    e.Open(SampleBar());
    EXPECT_TRUE(e.DropWithinBar(2, 0, 5));
    EXPECT_EQ(Captions(e), (std::vector<std::string>{"Save", "Open", "<Vertical Divider>", "<Blank Space>"}));
    EXPECT_EQ(e.Selected(), 0);
    EXPECT_TRUE(e.DropWithinBar(0, 3, 60));
    EXPECT_EQ(Captions(e), (std::vector<std::string>{"Open", "<Vertical Divider>", "Save", "<Blank Space>"}));
    // An empty list takes a drop from the left anywhere, and nothing from itself.
    core::ButtonBar empty = SampleBar();
    for (auto& b : empty.buttons) b.visible = false;
    e.Open(empty);
    EXPECT_FALSE(e.DropWithinBar(0, -1, 300));
    EXPECT_TRUE(e.DropFromAvailable(0, -1, 3));
    EXPECT_EQ(Captions(e), std::vector<std::string>{"Open"});
}

TEST(ButtonBarEditing, PlaceholdersAndDeleteNeedASelection) {
    ButtonBarEditor e;
    e.Open(SampleBar());
    EXPECT_EQ(e.InsertDivider(), BarEditRefusal::DividerNeedsSelection);
    EXPECT_EQ(e.InsertSpacer(), BarEditRefusal::SpacerNeedsSelection);
    EXPECT_EQ(e.DeleteSelected(), BarEditRefusal::DeleteNeedsSelection);
    EXPECT_EQ(RefusalText(BarEditRefusal::DeleteNeedsSelection),
              "You need to SELECT an item on the RIGHT side list before you remove that item.");
    e.Select(2);
    EXPECT_EQ(e.InsertSpacer(), BarEditRefusal::None);
    EXPECT_EQ(Captions(e)[2], "<Blank Space>");
    // Deleting the last selects the new last; deleting the only one leaves the list empty.
    e.Select(4);
    EXPECT_EQ(e.DeleteSelected(), BarEditRefusal::None);
    EXPECT_EQ(e.Selected(), 3);
    e.Select(1);
    e.DeleteSelected();
    EXPECT_EQ(e.Selected(), 1);
    while (!e.Bar().empty()) {
        e.Select(0);
        e.DeleteSelected();
    }
    EXPECT_EQ(e.Selected(), -1);
}

TEST(ButtonBarEditing, TheChangeTestIgnoresCase) {
    EXPECT_EQ(FoldedLayoutText({"Open", "save"}), FoldedLayoutText({"OPEN", "Save"}));
    ToolBarImageSize size;
    EXPECT_TRUE(size.NeedsBuild(false));
    EXPECT_FALSE(size.NeedsBuild(false));
    EXPECT_TRUE(size.NeedsBuild(true));
    EXPECT_EQ(size.Mode(), 1);
    EXPECT_FALSE(size.NeedsBuild(true));
    EXPECT_TRUE(size.NeedsBuild(false));
}

}  // namespace
}  // namespace mainwindow
