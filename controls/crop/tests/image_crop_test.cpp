// image_crop_test.cpp — the crop control: layout in a panel and a scroll box, the dot screen
// and both frame styles, the shaped and tinted handles, dragging, resizing, handle drags, the
// double-click toggle after a reload, the autoscroll step and the hand cursors.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBitmap>
#include <QScrollArea>
#include <QTest>

#include "controls/crop/crop_handles.h"
#include "controls/crop/image_crop.h"
#include "platform/vcl/forms/forms.h"

using namespace controls;

namespace {

// A plain grey picture, so that the white, black, lime and purple pixels the control draws stand
// out in the pixel checks.
std::unique_ptr<TPicture> GreyPicture(int w, int h) {
    auto p = std::make_unique<TPicture>();
    TBitmap& b = p->Bitmap();
    b.SetPixelFormat(pf24bit);
    b.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.SetPixelColor(x, y, RGB(128, 128, 128));
    b.Changed();
    return p;
}

// A crop control on a panel of the given client size.
struct PanelCrop {
    // The form is 40 pixels larger than the panel on both axes, so the panel has its full size.
    // The control is laid out from that size, which the tests choose to get a known scale.
    PanelCrop(int w, int h) {
        form.SetBounds(0, 0, w + 40, h + 40);
        panel = NewControl<TPanel>(&form, &form, "P", 0, 0, w, h);
        // A bevel would take pixels from the client area and shift the expected numbers.
        panel->SetBevelOuter(bvNone);
        crop = NewControl<TImageCrop>(&form, panel, "Crop", 0, 0, 100, 100);
        form.AfterConstruction();
    }
    TForm form{nullptr};
    TPanel* panel;
    TImageCrop* crop;
};

TEST(ImageCrop, FitsALargePictureIntoThePanel) {
    PanelCrop f(640, 480);
    auto pic = GreyPicture(3000, 2000);
    f.crop->LoadPicture(*pic, true);
    EXPECT_EQ(f.crop->DisplayBitmap().Width(), 622);
    EXPECT_EQ(f.crop->DisplayBitmap().Height(), 415);
    EXPECT_EQ(f.crop->BoundsRect(), Rect(0, 23, 640, 457));
    // Each axis has its own scale, because the shown size is rounded to whole pixels: 622 / 3000
    // is 0.20733 and 415 / 2000 is 0.2075.
    EXPECT_DOUBLE_EQ(f.crop->ScaleX(), 622.0 / 3000);
    EXPECT_DOUBLE_EQ(f.crop->ScaleY(), 415.0 / 2000);
    int top = 0, left = 0;
    f.crop->GetImageOffset(top, left);
    EXPECT_EQ(top, 9);
    EXPECT_EQ(left, 9);
    EXPECT_EQ(f.crop->ScaledPicture->Width(), 622);
}

TEST(ImageCrop, ShowsThePictureAtFullSizeInAScrollBox) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 700, 540);
    auto* box = NewControl<TScrollBox>(&form, &form, "Box", 0, 0, 640, 480);
    auto* crop = NewControl<TImageCrop>(&form, box, "Crop", 30, 30, 100, 100);
    form.AfterConstruction();
    auto pic = GreyPicture(3000, 2000);
    crop->LoadPicture(*pic, true);
    EXPECT_EQ(crop->BoundsRect(), Rect(0, 0, 3018, 2019));
    EXPECT_DOUBLE_EQ(crop->ScaleX(), 1.0);
    // ScrollingBox looks at the range of the bars, so the range has to be brought up to date after
    // the picture has changed the control's size.
    box->UpdateScrollRange();
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_NE(crop->ScrollingBox(), nullptr);

    // The crop area dragged 50 pixels below the box: 8 x (40 div 3) per step.
    QWidget* view = box->QtScrollArea()->viewport();
    // AutoScroll takes a screen point and maps it into the viewport itself, so the test maps the
    // other way first. This needs the window on the screen.
    const TPoint below = FromQPoint(view->mapToGlobal(QPoint(100, view->height() + 50)));
    // Stands in for the real pointer, which the tick reads anew. The lambda refers to the local
    // point, which has to outlive its use.
    crop->CursorPos = [&] { return below; };
    const int before = box->VertScrollPosition();
    crop->AutoScroll(below, 1);
    EXPECT_EQ(box->VertScrollPosition(), before + 104);
    ASSERT_NE(crop->AutoScrollTimer(), nullptr);
    EXPECT_TRUE(crop->AutoScrollTimer()->Enabled());
    EXPECT_EQ(crop->AutoScrollTimer()->Interval(), 100u);
    crop->AutoScrollTick();
    // The tick repeats the stored operation with the same pointer, so a second 104 is added: 2 x
    // 104 = 208.
    EXPECT_EQ(box->VertScrollPosition(), before + 208) << "the timer repeats the step";
    const TPoint inside = FromQPoint(view->mapToGlobal(QPoint(100, 100)));
    crop->CursorPos = [&] { return inside; };
    crop->AutoScrollTick();
    EXPECT_FALSE(crop->AutoScrollTimer()->Enabled()) << "back inside: the scrolling stops";
}

TEST(ImageCrop, ResetAreaDimsOutsideAndFrames) {
    // 418 x 319 is 400 + 18 by 300 + 19, the margins around the picture, so it is shown at scale 1
    // and display pixels equal picture pixels.
    PanelCrop f(418, 319);
    auto pic = GreyPicture(400, 300);
    f.crop->LoadPicture(*pic, true);
    ASSERT_EQ(f.crop->DisplayBitmap().Width(), 400);
    EXPECT_EQ(f.crop->GetDisplayCropRect(), Rect(100, 75, 300, 225));
    // The picture offset adds 9 and the handle's overhang takes 9 away again. The lower handles
    // reach 10 pixels below the rectangle, hence the different sum for the top.
    EXPECT_EQ(f.crop->HandleWindow(1)->Left(), 9 + 100 - 9);
    EXPECT_EQ(f.crop->HandleWindow(3)->Top(), 9 + 225 + 10 - 27);
    const TBitmap& d = f.crop->DisplayBitmap();
    const TColor grey = RGB(128, 128, 128);
    struct Px {
        int x, y;
        TColor want;
    };
    // The dot screen repeats in cells of 2 x 2: one white dot, one black dot and two pixels left
    // as they were. Right and bottom are exclusive, so 300 and 225 are already outside the
    // rectangle and carry the white line.
    const Px pixels[] = {
        {11, 10, clWhite},
        {10, 11, clBlack},
        {10, 10, grey},
        {11, 11, grey},  // the dot screen
        // The frame, outside the rectangle: black two pixels out, white one pixel out.
        {98, 150, clBlack},
        {99, 150, clWhite},
        {300, 150, clWhite},
        {301, 150, clBlack},
        {150, 73, clBlack},
        {150, 74, clWhite},
        {150, 225, clWhite},
        {150, 226, clBlack},
        {150, 150, grey},
    };
    for (const Px& p : pixels) EXPECT_EQ(d.PixelColor(p.x, p.y), p.want) << p.x << "," << p.y;
    // Switching the handles off redraws the bitmap at once with the other frame style, whose line
    // starts on the rectangle's own first pixel, 100, instead of outside it.
    f.crop->SeticShowHandles(false);
    EXPECT_FALSE(f.crop->HandleWindow(1)->Visible());
    EXPECT_EQ(d.PixelColor(100, 150), clLime);
    EXPECT_EQ(d.PixelColor(101, 150), clPurple);
}

TEST(ImageCrop, HandlesAreShapedAndTinted) {
    PanelCrop f(418, 319);
    const QRegion shape = f.crop->HandleWindow(1)->mask();
    // The handle's window is masked to a bracket. (3, 20) lies on its left arm, while (20, 20) is
    // in the open part, where a press should reach what is below.
    EXPECT_TRUE(shape.contains(QPoint(3, 20)));
    EXPECT_FALSE(shape.contains(QPoint(20, 20))) << "inside the bracket is open";
    auto b = CropHandleBitmap(2);
    EXPECT_EQ(b->Width(), 27);
    EXPECT_EQ(b->PixelColor(0, 26), clYellow);
    TintHandleBitmap(*b, RGB(255, 0, 0));
    // Tinting with pure red has to take the green out of a coloured pixel and leave some red in
    // it.
    EXPECT_EQ(GetGValue(b->PixelColor(26, 0)), 0);
    EXPECT_GT(GetRValue(b->PixelColor(26, 0)), 0);
}

TEST(ImageCrop, DraggingMovesAndEdgesResize) {
    PanelCrop f(418, 319);
    auto pic = GreyPicture(400, 300);
    f.crop->LoadPicture(*pic, true);
    int moves = 0, resizes = 0, dims = 0;
    f.crop->OnImageMoveDone = [&](TObject*) { ++moves; };
    f.crop->OnImageResizeDone = [&](TObject*) { ++resizes; };
    f.crop->OnImageDimensions = [&](TObject* s) {
        // The dimension event comes without a sender, unlike the done events, so a handler must
        // not use that argument.
        EXPECT_EQ(s, nullptr);
        ++dims;
    };
    // These positions are relative to the picture, and (200, 150) is the middle of the reset area.
    // The move by 20 and -10 shifts all four sides by as much.
    f.crop->ImageMouseDown(mbLeft, ssLeft, 200, 150);
    f.crop->ImageMouseMove(ssLeft, 220, 140);
    EXPECT_EQ(f.crop->CropOperation, 1);
    f.crop->ImageMouseUp(mbLeft, 0, 220, 140);
    EXPECT_EQ(f.crop->GetDisplayCropRect(), Rect(120, 65, 320, 215));
    EXPECT_EQ(moves, 1);
    EXPECT_GE(dims, 1);
    // A refused step changes nothing.
    f.crop->OnCropCanDrag = [](TObject*, TShiftState, int, int, bool& can) { can = false; };
    f.crop->ImageMouseDown(mbLeft, ssLeft, 200, 150);
    f.crop->ImageMouseMove(ssLeft, 250, 150);
    f.crop->ImageMouseUp(mbLeft, 0, 250, 150);
    EXPECT_EQ(f.crop->GetDisplayCropRect(), Rect(120, 65, 320, 215));
    // The right edge zone, between the handles.
    f.crop->ImageMouseDown(mbLeft, ssLeft, 320, 140);
    EXPECT_EQ(f.crop->CropOperation, 3);
    f.crop->ImageMouseMove(ssLeft, 350, 140);
    f.crop->ImageMouseUp(mbLeft, 0, 350, 140);
    // The move from 320 to 350 adds 30 to the right side and leaves the other three as they were.
    EXPECT_EQ(f.crop->GetDisplayCropRect(), Rect(120, 65, 350, 215));
    EXPECT_EQ(resizes, 1);
}

TEST(ImageCrop, RealMouseDragsTheAreaAndAHandle) {
    PanelCrop f(418, 319);
    auto pic = GreyPicture(400, 300);
    f.crop->LoadPicture(*pic, true);
    f.form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.form));
    QWidget* view = f.crop->Picture();
    // Sends events through the widgets instead of calling the handlers, so the connection from
    // widget to handler is tested as well.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(200, 150));
    QTest::mouseMove(view, QPoint(210, 160));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(210, 160));
    EXPECT_EQ(f.crop->GetDisplayCropRect(), Rect(110, 85, 310, 235));
    QWidget* handle = f.crop->HandleWindow(1);
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(4, 4));
    // From the grip at (4, 4) this is a step of -10 and -5, which takes the corner from (110, 85)
    // to (100, 80). The release carries no step, so its position does not change the result.
    QTest::mouseMove(handle, QPoint(4 - 10, 4 - 5));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(-6, -1));
    EXPECT_EQ(f.crop->GetDisplayCropRect(), Rect(100, 80, 310, 235));
}

TEST(ImageCrop, HandleDragKeepsItsGrip) {
    PanelCrop f(418, 319);
    auto pic = GreyPicture(400, 300);
    f.crop->LoadPicture(*pic, true);
    int ups = 0;
    // The array counts from 0 and the corners from 1, so entry 2 belongs to corner 3, the lower
    // right one.
    f.crop->OnCornerUp[2] = [&](TObject* s) {
        EXPECT_EQ(s, f.crop->HandleWindow(3));
        ++ups;
    };
    f.crop->CornerMouseDown(3, 5, 5);
    // The grip at (5, 5) and the pointer at (15, 25) make a step of 10 and 20, so the right goes
    // from 300 to 310 and the bottom from 225 to 245.
    f.crop->CornerMouseMove(3, ssLeft, 15, 25);
    EXPECT_EQ(f.crop->GetDisplayCropRect(), Rect(100, 75, 310, 245));
    EXPECT_EQ(f.crop->HandleWindow(3)->Left(), 9 + 310 + 9 - 27) << "the window follows";
    f.crop->CornerMouseUp(3);
    EXPECT_EQ(ups, 1);
    // The release sets the grip to -1, and a move without a grip returns before it touches the
    // frame.
    f.crop->CornerMouseMove(3, ssLeft, 40, 40);
    EXPECT_EQ(f.crop->GetDisplayCropRect(), Rect(100, 75, 310, 245)) << "no drag after the release";
}

TEST(ImageCrop, DoubleClickTogglesAlsoAfterAReloadAtAnotherScale) {
    PanelCrop f(418, 319);
    auto pic = GreyPicture(800, 600);
    f.crop->LoadPicture(*pic, true);  // shown at half size, 400 x 300
    f.crop->SetDisplayCropRect(Rect(50, 40, 250, 200));
    f.crop->ImageDblClick();
    EXPECT_EQ(f.crop->GetDisplayCropRect(), Rect(0, 0, 400, 300));
    EXPECT_EQ(f.crop->Picture()->Hint(), "DBL-Click to restore previous cropping area");
    // The saved left is in picture coordinates: 50 on a display at half size is 100 in the
    // picture.
    EXPECT_DOUBLE_EQ(f.crop->SavedCropInfo.Left, 100.0);
    // 818 x 619 is the full 800 x 600 plus the margins, so the next load shows the picture at 100
    // %.
    f.panel->SetBounds(0, 0, 818, 619);
    f.crop->LoadPicture(*pic, false);  // now at 100 %
    // The toggle restores from a whole selection. With any smaller area the double click would
    // save that area over the stored one.
    f.crop->SelectWholeImage(true);
    ASSERT_DOUBLE_EQ(f.crop->ScaleX(), 1.0);
    f.crop->ImageDblClick();
    // The stored area is used at the new scale: display 50, 40, 250, 200 at one half is 100, 80,
    // 500, 400 at full size.
    EXPECT_EQ(f.crop->GetDisplayCropRect(), Rect(100, 80, 500, 400));
    EXPECT_EQ(f.crop->Picture()->Hint(), "DBL-Click to make cropping area the full image");
    // The switch stops the toggle and also empties the hint, which would otherwise promise a
    // double click that does nothing.
    f.crop->SeticNoDblClick(true);
    f.crop->ImageDblClick();
    EXPECT_EQ(f.crop->GetDisplayCropRect(), Rect(100, 80, 500, 400));
    EXPECT_EQ(f.crop->Picture()->Hint(), "");
}

TEST(ImageCrop, CopyMirrorBlankAndAspect) {
    PanelCrop f(418, 319);
    auto pic = GreyPicture(400, 300);
    // Marks the picture's pixel at the upper left of the reset area. Finding it at (0, 0) of the
    // copy proves that the copy starts exactly there.
    pic->Bitmap().SetPixelColor(100, 75, clRed);
    f.crop->LoadPicture(*pic, true);
    TBitmap out;
    f.crop->CopyCropArea(pic->Bitmap(), out);
    EXPECT_EQ(out.Width(), 200);
    EXPECT_EQ(out.Height(), 150);
    EXPECT_EQ(out.PixelColor(0, 0), clRed);
    f.crop->SetDisplayCropRect(Rect(10, 20, 110, 70));
    f.crop->MirrorCropArea();
    EXPECT_EQ(f.crop->GetDisplayCropRect(), Rect(290, 20, 390, 70));
    f.crop->FlipCropArea();
    EXPECT_EQ(f.crop->GetDisplayCropRect(), Rect(290, 230, 390, 280));
    f.crop->SetDisplayCropRect(Rect(0, 0, 300, 100));
    // Setting a ratio adjusts the present rectangle at once: 300 / 1.5 makes it 200 high.
    f.crop->SeticAspect(1.5);
    EXPECT_EQ(f.crop->GetDisplayCropRect(), Rect(0, 0, 300, 200));
    f.crop->SetBlank(true);
    EXPECT_FALSE(f.crop->Enabled());
    EXPECT_FALSE(f.crop->HandleWindow(2)->Visible());
    // A blank control also reports no ratio, though 1.5 was set just before.
    EXPECT_EQ(f.crop->icAspect(), 0);
    f.crop->SetBlank(false);
    EXPECT_TRUE(f.crop->Enabled());
    EXPECT_TRUE(f.crop->HandleWindow(2)->Visible());
}

TEST(CropCursors, RegisteredWithTheirHotSpots) {
    // The cursors have to be registered before they are looked up. A number outside the crop
    // control's own cursors gives null, as crCross shows below.
    RegisterCropCursors();
    const QCursor* open = FindCropCursor(crCropHandOpen);
    const QCursor* closed = FindCropCursor(crCropHandClosed);
    ASSERT_NE(open, nullptr);
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(open->hotSpot(), QPoint(15, 7));
    EXPECT_EQ(closed->hotSpot(), QPoint(16, 12));
    EXPECT_EQ(open->bitmap().size(), QSize(32, 32));
    EXPECT_EQ(FindCropCursor(crCross), nullptr);
}

}  // namespace

namespace {

// Where the handle of `corner` is drawn, in the control's coordinates: its window's shape.
QRegion DrawnHandle(TImageCrop& crop, int corner) {
    QWidget* h = crop.HandleWindow(corner);
    // The mask is relative to the handle's window, so it is moved by the window's position to be
    // comparable with points of the control.
    return h->mask().translated(h->pos());
}

}  // namespace

// A press anywhere on a drawn handle grabs that handle, also after the aspect ratio moved the
// rectangle, and a press on the middle of each drawn side starts that side's resize.
TEST(ImageCrop, EveryDrawnHandleAndSideIsGrabbedWhereItIsDrawn) {
    PanelCrop f(618, 419);
    auto pic = GreyPicture(600, 400);
    f.crop->LoadPicture(*pic, true);
    f.crop->SelectWholeImage(true);
    // At full width the ratio would need 600 / 1.333 = 450 in height, more than the 400 there are.
    // The width gives way instead, to about 533, which moves the right handles inward.
    f.crop->SeticAspect(1.333);  // the whole 3 : 2 picture becomes a 4 : 3 rectangle
    const TRect r = f.crop->GetDisplayCropRect();
    EXPECT_LT(r.Width(), f.crop->Frame().DisplayWidth());
    const auto placed = f.crop->Frame().HandlePositions();
    for (int corner = 1; corner <= 4; ++corner) {
        SCOPED_TRACE(corner);
        QWidget* handle = f.crop->HandleWindow(corner);
        EXPECT_EQ(handle->pos(), QPoint(placed[corner - 1].X, placed[corner - 1].Y));
        const QRegion drawn = DrawnHandle(*f.crop, corner);
        ASSERT_FALSE(drawn.isEmpty());
        int points = 0;
        // A region is walked as rectangles whose right() and bottom() are the last pixels inside
        // them, hence the <= in both loops.
        for (const QRect& run : drawn)
            for (int y = run.top(); y <= run.bottom(); ++y)
                for (int x = run.left(); x <= run.right(); ++x) {
                    // Asks which child a press at this point would reach. It has to be this
                    // handle, not the picture or another handle lying above it.
                    QWidget* hit = f.crop->childAt(x, y);
                    if (hit != handle)
                        ADD_FAILURE() << "(" << x << ", " << y << ") does not reach the handle";
                    ++points;
                }
        // Guards against a mask so small that the loop above would pass with hardly a point
        // tested.
        EXPECT_GT(points, 200);
    }
    // The frame is drawn one pixel outside the rectangle; the sides' zones lie on it.
    const int midX = kCropOffsetX + (r.Left + r.Right) / 2, midY = kCropOffsetY + (r.Top + r.Bottom) / 2;
    struct Side {
        TICOverEdge edge;
        int x, y;
    };
    for (const Side& s :
         {Side{oeLeft, kCropOffsetX + r.Left - 1, midY}, Side{oeTop, midX, kCropOffsetY + r.Top - 1},
          Side{oeRight, kCropOffsetX + r.Right, midY}, Side{oeBottom, midX, kCropOffsetY + r.Bottom}}) {
        SCOPED_TRACE(int(s.edge));
        EXPECT_EQ(f.crop->Frame().PressEdge(s.x, s.y), s.edge);
    }
    // What is drawn is the rectangle: dimmed just outside its right side, clear inside.
    const TBitmap& shown = f.crop->DisplayBitmap();
    // Each column of the dot screen has a dot in every second row, white or black by turns of the
    // column. Two rows are therefore enough to find one whatever x and y0 are.
    auto dimmed = [&](int x, int y0) {
        for (int y = y0; y < y0 + 2; ++y)
            if (shown.PixelColor(x, y) == clWhite || shown.PixelColor(x, y) == clBlack) return true;
        return false;
    };
    // 5 pixels past the side is clear of the frame line, which takes up the first two, so a white
    // or black pixel found there comes from the dot screen.
    EXPECT_TRUE(dimmed(r.Right + 5, 100));
    EXPECT_FALSE(dimmed(r.Right - 5, 100));
}
