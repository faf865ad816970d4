// menu_images_test.cpp — menu items show the picture of their image index from their menu's image
// list: items added before or after their parent joins the menu, a changed index, a line, an index
// the list does not hold, and a list that goes.
#include <gtest/gtest.h>

#include <QAction>
#include <QIcon>
#include <QPixmap>

#include "platform/vcl/forms/imglist.h"
#include "platform/vcl/forms/menus.h"

namespace {

QImage Solid(QRgb colour) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// The middle colour of the item's picture, 0 when it has none.
QRgb Shown(const TMenuItem* item) {
    const QIcon icon = item->Action()->icon();
    if (icon.isNull()) return 0;
    const QImage image = icon.pixmap(16, 16).toImage();
    return image.pixel(8, 8) | 0xFF000000u;
}

TEST(MenuImages, ItemsShowThePictureOfTheirIndexFromTheirMenusList) {
    TImageList images(nullptr);
    images.AddImage(Solid(qRgb(255, 0, 0)));
    images.AddImage(Solid(qRgb(0, 0, 255)));
    TPopupMenu menu(nullptr);
    auto* early = NewItem(&menu, "Early");
    early->SetImageIndex(1);
    menu.Items()->Add(early);
    EXPECT_EQ(Shown(early), 0u) << "no list yet";
    menu.SetImages(&images);
    EXPECT_EQ(Shown(early), qRgb(0, 0, 255));

    // A branch built apart and then hung into the menu.
    auto* branch = NewItem(&menu, "Branch");
    auto* leaf = NewItem(&menu, "Leaf");
    leaf->SetImageIndex(0);
    branch->Add(leaf);
    EXPECT_EQ(Shown(leaf), 0u) << "not in the menu yet";
    menu.Items()->Add(branch);
    EXPECT_EQ(Shown(leaf), qRgb(255, 0, 0));
    EXPECT_EQ(leaf->MenuImages(), &images);

    struct Case {
        const char* caption;
        int index;
        QRgb shown;
    } cases[] = {
        {"Red", 0, qRgb(255, 0, 0)},
        {"Blue", 1, qRgb(0, 0, 255)},
        {"None", -1, 0},
        {"Beyond", 2, 0},  // an index the list does not hold
        {"-", 0, 0},       // a line shows no picture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        auto* item = NewItem(&menu, c.caption);
        item->SetImageIndex(c.index);
        branch->Add(item);
        EXPECT_EQ(Shown(item), c.shown);
    }
    early->SetImageIndex(-1);
    EXPECT_EQ(Shown(early), 0u);
    early->SetImageIndex(0);
    EXPECT_EQ(Shown(early), qRgb(255, 0, 0));

    // A list that goes takes its pictures with it.
    {
        TImageList gone(nullptr);
        gone.AddImage(Solid(qRgb(0, 255, 0)));
        menu.SetImages(&gone);
        EXPECT_EQ(Shown(early), qRgb(0, 255, 0));
    }
    EXPECT_EQ(menu.Images(), nullptr);
    EXPECT_EQ(Shown(early), 0u);
    EXPECT_EQ(Shown(leaf), 0u);
}

}  // namespace
