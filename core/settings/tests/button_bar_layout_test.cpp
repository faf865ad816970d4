// button_bar_layout_test.cpp — the button bar rebuilt from its stored layout, the fallback, the
// defaults, the options, and the two-row wrap.
#include "core/settings/button_bar_layout.h"

#include <gtest/gtest.h>

#include "platform/vcl/base/registry.h"

namespace {

// The designed bar: the default buttons, TBPlay and TBPause in the fallback (tag 0).
core::ButtonBar DesignedBar() {
    core::ButtonBar bar;
    for (const auto& name : core::DefaultButtonBarNames()) {
        // The default names use "|" for a divider, and dividers are not part of the designed bar,
        // so only real buttons are added here.
        if (name == "|") continue;
        core::BarButton b;
        b.name = name;
        b.caption = name.substr(2);
        b.hint = name + " hint";
        // The index is the button's position with dividers left out, which makes Zoom number 8:
        // Play 0, Pause 1, Back 2, Forward 3, Sort 4, Zarnell 5, Properties 6, Print 7, Zoom 8.
        b.imageIndex = static_cast<int>(bar.buttons.size());
        b.tag = name == "TBPlay" || name == "TBPause" ? core::kFallbackButtonTag : core::kDesignedButtonTag;
        b.width = 40;
        bar.buttons.push_back(b);
    }
    return bar;
}

std::string Shown(const core::ButtonBar& bar) {
    std::string s;
    for (const auto& b : bar.buttons) {
        if (!b.visible) continue;
        if (!s.empty()) s += ",";
        // A divider is recognised by its style before the caption is looked at, so "_" stands only
        // for a captionless button that is no divider.
        s += b.style == core::BarButtonStyle::Divider ? "|" : b.caption.empty() ? "_" : b.caption;
        if (b.wrap) s += "/";
    }
    return s;
}

void DropKey() {
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    reg.DeleteKey(core::kButtonBarKey);
}

}  // namespace

TEST(ButtonBarLayout, IsRebuiltFromTheSavedItemsInOrder) {
    DropKey();
    // "zoom" finds the button captioned "Zoom" whatever the case, and an item listed twice gives
    // two buttons.
    ASSERT_TRUE(
        core::SaveButtonBarItems({"zoom", "<Vertical Divider>", "Play", "<Blank Space>", "Play", "nothing"}));
    core::ButtonBar bar = DesignedBar();
    int moves = 0;
    const int visible = core::LoadButtonBar(bar, false, false, [&](TObject*, int, int) { ++moves; });
    EXPECT_EQ(visible, 5);  // the unknown caption adds nothing
    EXPECT_EQ(Shown(bar), "Zoom,|,Play,_,Play");
    EXPECT_EQ(bar.buttons[0].imageIndex, 8);
    EXPECT_EQ(bar.buttons[0].tag, core::kMadeButtonTag);
    EXPECT_EQ(bar.buttons[1].width, 16);
    // A blank space is a button that is both disabled and held down, with an empty caption.
    EXPECT_FALSE(bar.buttons[3].enabled);
    EXPECT_TRUE(bar.buttons[3].down);
    ASSERT_TRUE(bar.buttons[4].onMouseMove);
    EXPECT_EQ(bar.scrollerHeight, 22 + 4);
    // The lookup ignores case and answers the first match, here index 2 and not the second Play at
    // index 4.
    EXPECT_EQ(core::FindBarButtonByCaption(bar, "PLAY"), &bar.buttons[2]);

    // Rebuilding frees the made buttons first.
    core::LoadButtonBar(bar, false, false, {});
    EXPECT_EQ(Shown(bar), "Zoom,|,Play,_,Play");
    DropKey();
}

TEST(ButtonBarLayout, FallsBackWhenNothingWouldShowAndRestoresTheDefaults) {
    DropKey();
    core::ButtonBar bar = DesignedBar();
    // The count of 2 comes from the buttons tagged as fallback in DesignedBar, TBPlay and TBPause.
    EXPECT_EQ(core::LoadButtonBar(bar, false, false, {}), 2);  // no layout saved
    EXPECT_EQ(Shown(bar), "Play,Pause");

    ASSERT_TRUE(core::SaveButtonBarItems({"no such button"}));
    EXPECT_EQ(core::LoadButtonBar(bar, false, false, {}), 2);
    EXPECT_EQ(Shown(bar), "Play,Pause");

    // The useless layout saved above is still in the registry, so this shows that the defaults win
    // over whatever is stored.
    core::LoadButtonBar(bar, true, false, {});
    EXPECT_EQ(Shown(bar), "Play,Pause,Back,Forward,|,Sort,Zarnell,|,Properties,Print,|,Zoom,Puzzle,Options");
    DropKey();
}

TEST(ButtonBarLayout, TwoRowsWrapAfterTheHalfButNeverAtADivider) {
    core::ButtonBar bar;
    for (const char* c : {"A", "B", "|", "C", "D"}) {
        core::BarButton b;
        b.caption = c;
        b.style = std::string(c) == "|" ? core::BarButtonStyle::Divider : core::BarButtonStyle::Normal;
        b.width = 10;
        bar.buttons.push_back(b);
    }
    // With five widths of 10 the running width passes 25 at the divider (10, 20, 30). A divider
    // may not carry the wrap, so it moves on to C.
    core::LayoutButtonBar(bar, true);  // half of 50 is reached at the divider
    EXPECT_EQ(Shown(bar), "A,B,|,C/,D");
    EXPECT_EQ(bar.scrollerHeight, 22 * 2 + 4);
    // A second layout with one row has to clear the wrap that the first one left on C.
    core::LayoutButtonBar(bar, false);
    EXPECT_EQ(Shown(bar), "A,B,|,C,D");
}

TEST(ButtonBarOptions, AreReadInOrderAndGoWhenTheItemsAreSaved) {
    DropKey();
    // Each variable starts as the opposite of the value expected below, so an option that the load
    // leaves unset is noticed.
    bool rows = true, large = false, captions = false, hide = true;
    core::LoadButtonBarOptions(true, rows, large, captions, hide);
    EXPECT_EQ((std::vector<bool>{rows, large, captions, hide}),
              (std::vector<bool>{false, true, true, false}));

    core::SaveButtonBarOptions(true, false, false, true);
    core::LoadButtonBarOptions(false, rows, large, captions, hide);
    EXPECT_EQ((std::vector<bool>{rows, large, captions, hide}),
              (std::vector<bool>{true, false, false, true}));

    // Saving the layout removes the options: the caller's values stay.
    ASSERT_TRUE(core::SaveButtonBarItems({"Play"}));
    // These are the opposites of the values saved above, so options that outlived the saving of
    // the layout would show.
    rows = false, large = true, captions = true, hide = false;
    core::LoadButtonBarOptions(false, rows, large, captions, hide);
    EXPECT_EQ((std::vector<bool>{rows, large, captions, hide}),
              (std::vector<bool>{false, true, true, false}));
    DropKey();
}
