// Tests of the screen's cursor table: a program's own cursor numbers reach the controls that show
// them, and numbers without an entry keep the class library's shapes.
#include <gtest/gtest.h>

#include <QPixmap>

#include "platform/vcl/forms/controls.h"
#include "platform/vcl/forms/cursors.h"

namespace {

TEST(ScreenCursors, TableEntriesReachControlsAndOthersKeepTheirShapes) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    constexpr TCursor kOwn = 30001;
    EXPECT_FALSE(HasScreenCursor(kOwn));
    EXPECT_EQ(QtCursorOf(kOwn).shape(), Qt::ArrowCursor);
    SetScreenCursor(kOwn, QCursor(pixmap, 3, 4));
    EXPECT_TRUE(HasScreenCursor(kOwn));
    EXPECT_EQ(QtCursorOf(kOwn).hotSpot(), QPoint(3, 4));
    EXPECT_EQ(QtCursorOf(crHourGlass).shape(), Qt::WaitCursor);

    TControl control(nullptr);
    control.SetCursor(kOwn);
    EXPECT_EQ(control.cursor().shape(), Qt::BitmapCursor);
    control.SetCursor(crCross);
    EXPECT_EQ(control.cursor().shape(), Qt::CrossCursor);
}

}  // namespace
