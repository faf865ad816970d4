// tool_bar_test.cpp — the tool bar lays its visible buttons out in rows and sizes itself to
// them; drop-down buttons carry their menu and still click; buttons show the pictures of the
// bar's normal and hot lists and follow the lists; the button height fits picture and caption.
#include <gtest/gtest.h>

#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QToolButton>

#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/imglist.h"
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

TEST(ToolBar, ADropDownHoldsTheItemsOfItsMenuAsTheyAreWhenItOpens) {
    TForm form(nullptr);
    auto* bar = NewControl<TToolBar>(&form, &form, "ToolBar1", 0, 0, 400, 22);
    TPopupMenu menu(&form);
    auto* button = new TToolButton(&form);
    button->SetCaption("Sort");
    bar->AddButton(button);
    button->SetDropdownMenu(&menu);
    // The menu is filled after the button took it, and filled anew as it opens.
    int opened = 0;
    menu.OnPopup = [&](TObject*) {
        ++opened;
        menu.Items()->Clear();
        for (const char* caption : {"By Name", "-", "By Date"})
            menu.Items()->Add(NewItem(&form, caption, 0, {}));
    };
    menu.Items()->Add(NewItem(&form, "Stale", 0, {}));
    QMenu* shown = button->QtButton()->menu();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->actions().size(), 1);
    EXPECT_EQ(shown->actions()[0]->text(), "Stale");
    emit shown->aboutToShow();
    EXPECT_EQ(opened, 1);
    ASSERT_EQ(shown->actions().size(), 3);
    EXPECT_EQ(shown->actions()[0]->text(), "By Name");
    EXPECT_EQ(shown->actions()[2]->text(), "By Date");
}

TEST(ToolBar, ARowTooWideGivesUpPaddingThenFlowsOnAndComesBackWhenWider) {
    TForm form(nullptr);
    auto* bar = NewControl<TToolBar>(&form, &form, "ToolBar1", 0, 0, 2000, 22);
    bar->SetButtonHeight(22);
    std::vector<TToolButton*> buttons;
    int needed = 0, slim = 0;
    for (const char* caption :
         {"Properties", "Scan Image", "Database", "Play Lists", "Sharpness", "Duplicates"}) {
        auto* b = new TToolButton(&form);
        b->SetCaption(caption);
        bar->AddButton(b);
        buttons.push_back(b);
        needed += b->NeededWidth();
        slim += b->SlimWidth();
    }
    ASSERT_LT(slim, needed);
    EXPECT_EQ(bar->Arrange(), 1);
    EXPECT_EQ(buttons.back()->Left() + buttons.back()->Width(), needed);
    // Narrower than the padded row, wider than the slim one: one row inside the bar.
    bar->SetWidth((needed + slim) / 2);
    EXPECT_EQ(bar->Arrange(), 1);
    EXPECT_LE(buttons.back()->Left() + buttons.back()->Width(), bar->Width());
    for (auto* b : buttons) {
        const QToolButton* q = b->QtButton();
        EXPECT_GE(b->Width(), q->fontMetrics().horizontalAdvance(q->text())) << b->Caption();
    }
    // Narrower than the slim row: the buttons flow on, each row inside the bar.
    int rowsChanged = 0;
    bar->OnRowsChanged = [&](int) { ++rowsChanged; };
    bar->SetWidth(slim / 2);
    EXPECT_GE(bar->Height(), 44);
    EXPECT_EQ(rowsChanged, 1);
    for (auto* b : buttons) EXPECT_LE(b->Left() + b->Width(), bar->Width()) << b->Caption();
    bar->SetWidth(needed + 10);
    EXPECT_EQ(bar->Height(), 22);
    EXPECT_EQ(rowsChanged, 2);
}

namespace {

QImage Solid(int size, QRgb colour) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// The colour of the middle of the button's picture in one mode of its icon.
QRgb IconColour(const TToolButton* b, QIcon::Mode mode) {
    const QToolButton* q = b->QtButton();
    const QImage shown = q->icon().pixmap(q->iconSize(), mode).toImage();
    return shown.pixel(shown.width() / 2, shown.height() / 2);
}

}  // namespace

TEST(ToolBar, ButtonsShowTheirPictureOfTheBarsListsAndFollowTheLists) {
    TForm form(nullptr);
    auto* bar = NewControl<TToolBar>(&form, &form, "ToolBar1", 0, 0, 400, 22);
    TImageList normal(nullptr), hot(nullptr);
    normal.SetSize(24, 24);
    hot.SetSize(24, 24);
    normal.AddImage(Solid(24, qRgb(255, 0, 0)));
    normal.AddImage(Solid(24, qRgb(0, 0, 255)));
    hot.AddImage(Solid(24, qRgb(0, 255, 0)));
    hot.AddImage(Solid(24, qRgb(255, 255, 0)));
    bar->SetImages(&normal);
    bar->SetHotImages(&hot);
    struct Case {
        const char* caption;
        int image;
        bool picture;
        QRgb normal, hot;
    } cases[] = {
        {"Load", 0, true, qRgb(255, 0, 0), qRgb(0, 255, 0)},
        {"Save", 1, true, qRgb(0, 0, 255), qRgb(255, 255, 0)},
        {"None", -1, false, 0, 0},
        {"Beyond", 2, false, 0, 0},  // an index the lists do not hold
    };
    std::vector<TToolButton*> buttons;
    for (const Case& c : cases) {
        auto* b = new TToolButton(&form);
        b->SetCaption(c.caption);
        b->SetImageIndex(c.image);
        bar->AddButton(b);
        buttons.push_back(b);
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.caption);
        const TToolButton* b = buttons[i];
        EXPECT_EQ(b->HasPicture(), c.picture);
        if (!c.picture) {
            EXPECT_TRUE(b->QtButton()->icon().isNull());
            EXPECT_EQ(b->QtButton()->toolButtonStyle(), Qt::ToolButtonTextOnly);
            continue;
        }
        EXPECT_EQ(b->QtButton()->iconSize(), QSize(24, 24));
        EXPECT_EQ(b->QtButton()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        EXPECT_EQ(IconColour(b, QIcon::Normal), c.normal);
        EXPECT_EQ(IconColour(b, QIcon::Active), c.hot);  // under the mouse
        const QRgb disabled = IconColour(b, QIcon::Disabled);
        EXPECT_EQ(qRed(disabled), qGreen(disabled));
    }
    // Captions off: the picture alone; a button without one keeps its caption.
    bar->SetShowCaptions(false);
    EXPECT_EQ(buttons[0]->QtButton()->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(buttons[2]->QtButton()->toolButtonStyle(), Qt::ToolButtonTextOnly);
    // A caption change keeps the picture.
    buttons[0]->SetCaption("Open");
    EXPECT_EQ(IconColour(buttons[0], QIcon::Normal), qRgb(255, 0, 0));
    // A list that is rebuilt is shown at once; one that goes takes its pictures with it.
    normal.Clear();
    normal.AddImage(Solid(24, qRgb(0, 0, 0)));
    normal.AddImage(Solid(24, qRgb(255, 255, 255)));
    EXPECT_EQ(IconColour(buttons[1], QIcon::Normal), qRgb(255, 255, 255));
    {
        TImageList gone(nullptr);
        gone.AddImage(Solid(16, qRgb(1, 2, 3)));
        bar->SetImages(&gone);
        EXPECT_EQ(buttons[0]->QtButton()->iconSize(), QSize(16, 16));
    }
    EXPECT_EQ(bar->Images(), nullptr);
    EXPECT_FALSE(buttons[0]->HasPicture());
    EXPECT_TRUE(buttons[0]->QtButton()->icon().isNull());
}

TEST(ToolBar, ButtonHeightMakesRoomForThePictureAndTheCaption) {
    TForm form(nullptr);
    auto* bar = NewControl<TToolBar>(&form, &form, "ToolBar1", 0, 0, 400, 22);
    const int textOnly = bar->NeededButtonHeight(0, true);
    const int small = bar->NeededButtonHeight(16, false), large = bar->NeededButtonHeight(24, false);
    const int smallCaptioned = bar->NeededButtonHeight(16, true);
    const int largeCaptioned = bar->NeededButtonHeight(24, true);
    EXPECT_GE(small, 16);
    EXPECT_GE(large - small, 8);
    EXPECT_GE(smallCaptioned - small, bar->fontMetrics().height());
    EXPECT_GE(largeCaptioned - smallCaptioned, 8);
    EXPECT_LT(textOnly, smallCaptioned);
}
