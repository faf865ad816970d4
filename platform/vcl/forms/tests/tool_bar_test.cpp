// tool_bar_test.cpp — the tool bar lays its visible buttons out in rows and sizes itself to
// them; drop-down buttons carry their menu and still click.
#include <gtest/gtest.h>

#include <QToolButton>

#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/tool_bar.h"

TEST(ToolBar, ArrangesVisibleButtonsInRowsAndDropDownsClick) {
    TForm form(nullptr);
    auto* bar = NewControl<TToolBar>(&form, &form, "ToolBar1", 0, 0, 400, 22);
    bar->SetButtonHeight(22);
    TPopupMenu menu(&form);
    int clicks = 0;
    std::vector<TToolButton*> buttons;
    for (const char* caption : {"Load", "Save", "Hidden", "Play", "Pause"}) {
        auto* b = new TToolButton(&form);
        b->SetCaption(caption);
        bar->AddButton(b);
        buttons.push_back(b);
    }
    buttons[2]->SetVisible(false);
    buttons[1]->SetWrap(true);  // the row ends after "Save"
    buttons[0]->OnClick = [&](TObject*) { ++clicks; };
    buttons[0]->SetStyle(tbsDropDown);
    buttons[0]->SetDropdownMenu(&menu);
    EXPECT_EQ(bar->Arrange(), 2);
    EXPECT_EQ(bar->Height(), 44);
    EXPECT_EQ(buttons[0]->Left(), 0);
    EXPECT_EQ(buttons[1]->Left(), buttons[0]->Width());
    EXPECT_EQ(buttons[3]->Top(), 22);
    EXPECT_EQ(buttons[3]->Left(), 0);
    EXPECT_EQ(buttons[4]->Left(), buttons[3]->Width());
    EXPECT_EQ(buttons[0]->QtButton()->menu(), menu.Menu());
    EXPECT_EQ(buttons[0]->QtButton()->popupMode(), QToolButton::MenuButtonPopup);
    buttons[0]->QtButton()->click();
    EXPECT_EQ(clicks, 1);
    bar->ClearButtons();
    EXPECT_EQ(bar->ButtonCount(), 0);
    EXPECT_EQ(bar->Arrange(), 0);
}
