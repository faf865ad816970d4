// quick_tools_palette_test.cpp — the Quick Tools palette: presses posted to the palette and
// handed to the slots (an empty slot doing nothing), keys moving the focus to the owner and
// reaching its key handler, the preview flag outliving the palette, the owner's check box
// unchecked when it closes, and each button showing its picture of the shared glyph set.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>
#include <QToolButton>

#include "controls/xp/xp_check_radio.h"
#include "core/ui/shared_images.h"
#include "mainwindow/ui/windows/quick_tools_palette.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/imglist.h"
#include "platform/vcl/forms/keys.h"

namespace mainwindow {
namespace {

struct QuickTools : ::testing::Test {
    TForm* owner = nullptr;
    controls::TxpCheckBox* box = nullptr;
    void SetUp() override {
        owner = new TForm(nullptr);
        owner->AfterConstruction();
        box = NewControl<controls::TxpCheckBox>(owner, owner, "CBPFeatures", 4, 4, 100, 18);
        owner->Show();
        box->SetChecked(true);
    }
    void TearDown() override {
        CloseQuickTools();
        Application->ProcessMessages();
        delete owner;
    }
    TFZarnellFeaturesAll* Open() { return ShowQuickTools(owner, box, 100, 400); }
};

TEST_F(QuickTools, APressIsPostedAndRunsItsSlotAndAnEmptySlotDoesNothing) {
    TFZarnellFeaturesAll* p = Open();
    EXPECT_EQ(p->Caption(), "Quick Tools");
    EXPECT_EQ(p->Left() + p->Width(), 400);
    EXPECT_EQ(p->Top(), 100);
    TObject* sender = nullptr;
    int runs = 0;
    p->SetOnCrop([&](TObject* s) {
        sender = s;
        ++runs;
    });
    p->Button("SBCrop")->Click();
    EXPECT_EQ(runs, 0);  // posted: the press finishes first
    Application->ProcessMessages();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(sender, p->Button("SBCrop"));
    p->Button("SBZoom")->Click();  // no handler
    Application->ProcessMessages();
    EXPECT_EQ(runs, 1);
    // Showing it again clears the handlers the main window gives anew.
    EXPECT_EQ(Open(), p);
    p->Button("SBCrop")->Click();
    Application->ProcessMessages();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(QuickToolButtons().size(), 34u);
    for (const QuickToolButton& b : QuickToolButtons()) EXPECT_NE(p->Button(b.name), nullptr) << b.name;
}

TEST_F(QuickTools, AKeyGoesToTheOwnerAndNotToThePalette) {
    TFZarnellFeaturesAll* p = Open();
    std::vector<Word> keys;
    p->SetOnKeyDown([&](TObject*, Word& key, TShiftState) { keys.push_back(key); });
    int paletteKeys = 0;
    p->Button("SBSave")->OnKeyDown = [&](TObject*, Word&, TShiftState) { ++paletteKeys; };
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(p->Button("SBSave"), &press);
    EXPECT_EQ(keys, std::vector<Word>{VK_RIGHT});
    EXPECT_EQ(paletteKeys, 0);
    QWidget* focus = QApplication::focusWidget();
    EXPECT_FALSE(focus == p || p->isAncestorOf(focus));
}

TEST_F(QuickTools, ThePreviewFlagOutlivesThePaletteAndClosingUnchecksTheBox) {
    SetQuickToolsPreviewEnabled(false);
    TFZarnellFeaturesAll* p = Open();
    p->SetOnPreview([](TObject*) {});
    EXPECT_FALSE(p->Button("SBPreview")->Enabled());
    CloseQuickTools();
    EXPECT_FALSE(QuickToolsExists());
    EXPECT_FALSE(box->Checked());
    Application->ProcessMessages();
    box->SetChecked(true);
    p = Open();
    EXPECT_FALSE(p->Button("SBPreview")->Enabled());
    SetQuickToolsPreviewEnabled(true);
    EXPECT_TRUE(p->Button("SBPreview")->Enabled());
    EnableQuickTools(false);
    EXPECT_FALSE(p->Enabled());
    SetQuickToolsPreviewEnabled(false);
}

TEST_F(QuickTools, EachButtonShowsItsPictureOfTheSharedGlyphsInPlaceOfAMark) {
    core::TFZarnellU4 u4(nullptr);
    core::FZarnellU4 = &u4;
    TFZarnellFeaturesAll* p = Open();
    core::FZarnellU4 = nullptr;
    // The button's picture is the glyph (colours compared where it is opaque: a pixmap keeps the
    // others premultiplied).
    const auto same = [](const TSpeedButton* b, const QImage& glyph) {
        const QToolButton* q = b->QtButton();
        const QImage shown = q->icon().pixmap(q->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
        if (shown.size() != glyph.size()) return false;
        for (int y = 0; y < glyph.height(); ++y)
            for (int x = 0; x < glyph.width(); ++x) {
                const QRgb a = shown.pixel(x, y), g = glyph.pixel(x, y);
                if (qAlpha(a) != qAlpha(g) || (qAlpha(g) == 255 && a != g)) return false;
            }
        return true;
    };
    for (const QuickToolButton& b : QuickToolButtons()) {
        SCOPED_TRACE(std::string(b.name));
        const TSpeedButton* button = p->Button(b.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->Caption(), "");
        EXPECT_EQ(button->QtButton()->toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_EQ(button->QtButton()->iconSize(), QSize(16, 16));
        EXPECT_TRUE(same(button, u4.ImageList1->Image(b.image)));
    }
    EXPECT_EQ(p->SBHelp->Caption(), "Help");
    EXPECT_TRUE(same(p->SBHelp, u4.ImageList1->Image(kQuickToolsHelpImage)));
    // The palette goes before the glyph set does.
    CloseQuickTools();
    Application->ProcessMessages();
}

TEST_F(QuickTools, WithoutTheSharedGlyphsEachButtonCarriesAShortMark) {
    TFZarnellFeaturesAll* p = Open();
    for (const QuickToolButton& b : QuickToolButtons()) {
        SCOPED_TRACE(std::string(b.name));
        EXPECT_FALSE(p->Button(b.name)->Caption().empty());
        EXPECT_TRUE(p->Button(b.name)->QtButton()->icon().isNull());
    }
}

// Not a test: saves a picture of the palette (LOOK_DIR=folder, --gtest_also_run_disabled_tests).
TEST_F(QuickTools, DISABLED_Look) {
    const char* out = std::getenv("LOOK_DIR");
    core::TFZarnellU4 u4(nullptr);
    core::FZarnellU4 = &u4;
    TFZarnellFeaturesAll* p = Open();
    core::FZarnellU4 = nullptr;
    p->grab().save(QString::fromStdString(std::string(out ? out : "/tmp") + "/quick_tools.png"));
    CloseQuickTools();
    Application->ProcessMessages();
}

}  // namespace
}  // namespace mainwindow
