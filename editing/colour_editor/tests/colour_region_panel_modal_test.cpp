// colour_region_panel_modal_test.cpp — the colour editor run modally, as the main window runs it,
// with its region panel and order dialog driven through the window system's input (where Qt
// drops what a modal window blocks): a drawing-mode change and "Reverse Region" change the
// region, and the order dialog's Close closes it.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include "editing/colour_editor/tests/editor_fixture.h"
#include "editing/colour_ui/adjust_order_window.h"
#include "editing/colour_ui/region_panel.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {
namespace {

struct RegionPanelModal : testing::RegionFixture {
    static QPoint In(TControl* c) { return c->mapTo(c->window(), c->rect().center()); }
    static void Click(TControl* c) {
        QTest::mouseClick(c->window()->windowHandle(), Qt::LeftButton, {}, In(c));
    }
    static void Key(TControl* c, Qt::Key key) {
        c->InnerWidget()->setFocus();
        QTest::keyClick(c->window()->windowHandle(), key);
    }
};

TEST_F(RegionPanelModal, ThePanelAndTheOrderDialogTakeInputWhileTheEditorRuns) {
    Load(160, 120);
    bool ran = false;
    responder.Answer("TFColorAdjust", mrOk, [&](TForm&) {
        Kind(rkAdjust);
        TFZarnellRegion* panel = form->RegionPanel;
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->Visible());
        Square(20, 20, 80, 70);
        ASSERT_TRUE(IsInRegion(form->Region(), 50, 45));

        // The drawing mode list answers the keyboard: "Add To Current Region" arms drawing.
        Key(panel->CBDrawMode, Qt::Key_Down);
        EXPECT_EQ(panel->CBDrawMode->ItemIndex(), dmAdd);
        EXPECT_EQ(form->Region().DrawMode, dmAdd);
        EXPECT_TRUE(form->DrawingArmed());

        // "Reverse Region" ticks with a click and turns the region inside out.
        EXPECT_FALSE(form->Region().ReverseRegion);
        Click(panel->CBReverseRegion);
        EXPECT_TRUE(panel->CBReverseRegion->Checked());
        EXPECT_TRUE(form->Region().ReverseRegion);

        // A click on the order panel opens the order dialog over the editor; its Close closes it.
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, form->POrder1->mapTo(form, QPoint(2, 2)));
        TFZarnellAdjustOrder* order = form->OrderDialog;
        ASSERT_TRUE(order->Visible());
        Click(order->BClose);
        EXPECT_FALSE(order->Visible());
        ran = true;
    });
    form->ShowModal();
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace editing
