// button_bar_window_test.cpp — the button-bar configuration window over a small bar: drops and
// the refusals through the window, Apply storing the layout and rebuilding, Esc after a change
// asking, and the derived image lists (rebuilt only on a size change, the hot list's checkerboard
// and red mask, the normal list's hard mask).
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPainter>

#include "core/settings/button_bar_layout.h"
#include "core/ui/shared_images.h"
#include "mainwindow/ui/windows/button_bar_window.h"
#include "mainwindow/ui/windows/tool_bar_images.h"
#include "platform/vcl/forms/imglist.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"

namespace mainwindow {
namespace {

core::BarButton Button(const char* name, const char* caption, std::intptr_t tag, bool visible) {
    core::BarButton b;
    b.name = name;
    b.caption = caption;
    b.tag = tag;
    b.visible = visible;
    return b;
}

struct ButtonBarWindow : ::testing::Test {
    TModalResponder responder;
    std::vector<std::string> failures, captions;
    core::ButtonBar bar;
    TFZarnellButtonBar* window = nullptr;
    int rebuilds = 0;
    void SetUp() override {
        responder.OnFailure = [this](const std::string& m) { failures.push_back(m); };
        bar.buttons = {Button("TBOpen", "Open", 0, true), Button("TBSave", "Save", 0, true),
                       Button("TBScan", "Scanner", 1, false)};
        window = new TFZarnellButtonBar(nullptr);
        window->AfterConstruction();
        window->SetToolBar(&bar, false);
        window->OnRebuild = [this] { ++rebuilds; };
        window->FillLists();
    }
    void TearDown() override {
        delete window;
        EXPECT_TRUE(failures.empty()) << failures.front();
        EXPECT_EQ(responder.Pending(), 0u);
    }
    void Answer(int n) {
        responder.Answer("TMultiAskMenu", n, [this](TForm& f) { captions.push_back(f.Caption()); });
    }
    std::vector<std::string> Right() const {
        std::vector<std::string> rows;
        for (int i = 0; i < window->ListView2->count(); ++i)
            rows.push_back(window->ListView2->item(i)->text().toStdString());
        return rows;
    }
};

TEST_F(ButtonBarWindow, DropsAndTheButtonsChangeTheRightList) {
    EXPECT_EQ(window->Caption(), "Button Bar Configuration");
    EXPECT_EQ(window->ListView1->count(), 3);
    window->ListView1->setCurrentRow(2);
    window->DropOnBar(true, -1, 200);
    EXPECT_EQ(Right(), (std::vector<std::string>{"Open", "Save", "Scanner"}));
    window->ListView2->setCurrentRow(2);
    window->DropOnBar(false, 0, 5);  // onto "Open": before it
    EXPECT_EQ(Right(), (std::vector<std::string>{"Scanner", "Open", "Save"}));
    window->ListView2->setCurrentRow(1);
    window->BDividerClick();
    EXPECT_EQ(Right()[1], "<Vertical Divider>");
    // Without a selection each button refuses with its information.
    window->ListView2->setCurrentRow(-1);
    Answer(1);
    window->BDeleteClick();
    EXPECT_EQ(captions, std::vector<std::string>{"Information"});
    EXPECT_EQ(Right().size(), 4u);
}

TEST_F(ButtonBarWindow, ApplyStoresTheLayoutAndRebuildsTheBar) {
    window->ListView2->setCurrentRow(0);
    window->BDeleteClick();
    window->SetModalResult(mrYes);
    EXPECT_TRUE(window->CloseQuery());
    EXPECT_EQ(rebuilds, 1);
    // The stored layout rebuilds a bar of designed buttons the same way.
    core::ButtonBar rebuilt = bar;
    core::LoadButtonBar(rebuilt, false, false, {});
    std::vector<std::string> shown;
    for (const auto& b : rebuilt.buttons)
        if (b.visible) shown.push_back(b.caption);
    EXPECT_EQ(shown, std::vector<std::string>{"Save"});
}

TEST_F(ButtonBarWindow, EscapeAfterAChangeAsksAndSaveActsAsApply) {
    window->BDefaultClick();
    window->ListView2->setCurrentRow(0);
    window->BSpacerClick();
    Answer(1);  // "+&Save changes"
    Word key = VK_ESCAPE;
    window->OnKeyDown(window, key, {});
    EXPECT_EQ(captions, std::vector<std::string>{"Button Bar changed..."});
    EXPECT_EQ(rebuilds, 1);
}

TEST(ToolBarImages, HotListsAreCheckeredAndOpaqueNormalListsHaveHardMasks) {
    TImageList source(nullptr);
    source.SetSize(4, 4);
    QImage glyph(4, 4, QImage::Format_ARGB32);
    glyph.fill(Qt::transparent);
    for (int y = 0; y < 4; ++y) glyph.setPixel(0, y, qRgb(0, 0, 255));  // a blue left column
    source.AddImage(glyph);
    source.AddImage(glyph);
    TImageList normal(nullptr), hot(nullptr);
    ToolBarImageSize size;
    core::ButtonBar bar;
    EXPECT_TRUE(SetupToolBarImages(source, normal, hot, false, true, false, bar, clBlack, size));
    ASSERT_EQ(hot.Count(), 2);
    ASSERT_EQ(normal.Count(), 2);
    const QImage h = hot.Image(1);
    EXPECT_EQ(qAlpha(h.pixel(3, 3)), 255);           // nothing transparent
    EXPECT_EQ(h.pixel(2, 1) & 0xFFFFFF, 0xFFFFFFu);  // one odd, one even: white
    EXPECT_EQ(h.pixel(2, 2) & 0xFFFFFF, 0x000000u);  // both even: the bar colour
    const QImage n = normal.Image(0);
    EXPECT_EQ(qAlpha(n.pixel(0, 1)), 255);
    EXPECT_EQ(qAlpha(n.pixel(3, 1)), 0);
    // Rebuilt only when the size changes.
    EXPECT_FALSE(SetupToolBarImages(source, normal, hot, false, true, false, bar, clBlack, size));
    EXPECT_TRUE(SetupToolBarImages(source, normal, hot, true, false, true, bar, clBlack, size));
    EXPECT_EQ(normal.Width(), 6);
    EXPECT_EQ(hot.Height(), 6);
    EXPECT_FALSE(bar.showCaptions);
}

// Not a test: saves a picture of the window (LOOK_DIR=folder, --gtest_also_run_disabled_tests).
TEST_F(ButtonBarWindow, DISABLED_Look) {
    const char* out = std::getenv("LOOK_DIR");
    core::TFZarnellU4 u4(nullptr);
    window->Images = u4.ImageList1;
    for (std::size_t i = 0; i < bar.buttons.size(); ++i) bar.buttons[i].imageIndex = static_cast<int>(i) + 1;
    window->FillLists();
    window->Show();
    window->grab().save(QString::fromStdString(std::string(out ? out : "/tmp") + "/button_bar.png"));
}

}  // namespace
}  // namespace mainwindow
