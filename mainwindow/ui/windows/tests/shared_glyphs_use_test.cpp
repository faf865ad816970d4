// shared_glyphs_use_test.cpp — the glyphs the main window's menus, button bar and Quick Tools ask
// for: every index they name has a picture in the shared set, the bar's buttons and the palette's
// buttons are told apart by their pictures, and the bar's derived lists give every bar button a
// normal and a different hot picture at normal and at large size.
#include <gtest/gtest.h>

#include <QPainter>

#include <map>
#include <set>
#include <string>

#include "core/settings/button_bar_layout.h"
#include "core/ui/shared_images.h"
#include "mainwindow/model/commands.h"
#include "mainwindow/model/quick_tools.h"
#include "mainwindow/ui/windows/tool_bar_images.h"
#include "platform/vcl/forms/imglist.h"
#include "tests/harness/bitmaps.h"

namespace mainwindow {
namespace {

using testing_support::OpaquePixels;

// Every index the designed menus, bar, palette and the main window's own code ask for, with who
// asks for it.
std::map<int, std::string> AskedForIndexes() {
    std::map<int, std::string> asked;
    for (const ToolButtonEntry& t : ToolButtonEntries())
        if (t.image >= 0) asked.emplace(t.image, "tool button " + std::string(t.name));
    for (const MenuEntry& e : MainMenuEntries())
        if (e.image >= 0) asked.emplace(e.image, "menu item " + std::string(e.name));
    for (std::string_view popup : PopupNames())
        for (const MenuEntry& e : PopupDesign(popup))
            if (e.image >= 0) asked.emplace(e.image, "pop-up item " + std::string(e.name));
    for (const QuickToolButton& b : QuickToolButtons())
        asked.emplace(b.image, "Quick Tools " + std::string(b.name));
    asked.emplace(kQuickToolsHelpImage, "Quick Tools help");
    // Set by the main window's code rather than by a design table.
    asked.emplace(61, "full screen show, while it runs");
    asked.emplace(96, "database button, switched off");
    asked.emplace(93, "favourites folder");
    asked.emplace(94, "favourite");
    asked.emplace(core::kGlyphCancel, "progress window's Cancel");
    return asked;
}

TEST(SharedGlyphUse, EveryIndexAskedForHasAPicture) {
    core::TFZarnellU4 u4(nullptr);
    for (const auto& [index, who] : AskedForIndexes()) {
        SCOPED_TRACE(std::to_string(index) + ", " + who);
        ASSERT_LT(index, u4.ImageList1->Count());
        EXPECT_GE(OpaquePixels(u4.ImageList1->Image(index)), 40);
    }
}

TEST(SharedGlyphUse, BarButtonsAndPaletteButtonsHaveEachAPictureOfTheirOwn) {
    std::map<int, std::string> bar, palette;
    for (const ToolButtonEntry& t : ToolButtonEntries()) {
        if (t.divider) continue;
        EXPECT_GE(t.image, 0) << t.name;
        const auto [it, fresh] = bar.emplace(t.image, std::string(t.name));
        EXPECT_TRUE(fresh) << t.name << " shares its picture with " << it->second;
    }
    for (const QuickToolButton& b : QuickToolButtons()) {
        const auto [it, fresh] = palette.emplace(b.image, std::string(b.name));
        EXPECT_TRUE(fresh) << b.name << " shares its picture with " << it->second;
    }
}

TEST(SharedGlyphUse, TheBarListsGiveEveryBarButtonANormalAndADifferentHotPictureAtBothSizes) {
    core::TFZarnellU4 u4(nullptr);
    core::ButtonBar bar;
    ToolBarImageSize size;
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "large" : "normal");
        SetupToolBarImages(*u4.ImageList1, *u4.ImageListNormal, *u4.ImageListHot, false, true, large, bar,
                           clBtnFace, size);
        const int side = large ? 24 : 16;
        ASSERT_EQ(u4.ImageListNormal->Count(), u4.ImageList1->Count());
        ASSERT_EQ(u4.ImageListHot->Count(), u4.ImageList1->Count());
        EXPECT_EQ(u4.ImageListNormal->Width(), side);
        EXPECT_EQ(u4.ImageListHot->Height(), side);
        for (const ToolButtonEntry& t : ToolButtonEntries()) {
            if (t.divider) continue;
            SCOPED_TRACE(std::string(t.name));
            const QImage& normal = u4.ImageListNormal->Image(t.image);
            const QImage& hot = u4.ImageListHot->Image(t.image);
            EXPECT_EQ(normal.size(), QSize(side, side));
            EXPECT_EQ(hot.size(), QSize(side, side));
            const int shown = OpaquePixels(normal);
            EXPECT_GE(shown, large ? 80 : 40);
            EXPECT_LT(shown, side * side);  // the bar shows through around the picture
            // On the bar, the hot look is lighter in about half of the pixels.
            QImage onBar(side, side, QImage::Format_ARGB32);
            onBar.fill(ToQColor(clBtnFace));
            QPainter(&onBar).drawImage(0, 0, normal);
            int changed = 0;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                    if (qGray(hot.pixel(x, y)) > qGray(onBar.pixel(x, y)) + 8) ++changed;
            EXPECT_GE(changed * 4, side * side);
            EXPECT_EQ(OpaquePixels(hot), side * side);
        }
    }
}

}  // namespace
}  // namespace mainwindow
