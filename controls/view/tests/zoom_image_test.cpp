// zoom_image_test.cpp — the zoomable view and its tiled box as widgets: sizes at the
// factors, following a changed picture, painting (solid magnified blocks, partial
// repaints that match a full one), centring while zooming, the hand drag over the picture
// and the background tile's phase.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "controls/view/zoom_image.h"
#include "platform/vcl/forms/forms.h"

namespace {

// A picture whose pixel colour encodes its position, so any misplaced read shows.
void FillCoded(TBitmap& b, int w, int h) {
    // The loop below writes three bytes per pixel, blue first, so the bitmap has to be 24-bit
    // before its rows are filled.
    b.SetPixelFormat(pf24bit);
    b.SetSize(w, h);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = b.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            // The casts keep the low eight bits, so larger pictures wrap: pixel (300, 200) gets
            // blue 2300 mod 256 = 252, green 600 mod 256 = 88 and red 44. Red fixes x and green
            // fixes y modulo 256, so two pixels share a colour only if they lie a multiple of 256
            // apart both ways.
            row[3 * x] = static_cast<std::uint8_t>(x * 7 + y);  // blue
            row[3 * x + 1] = static_cast<std::uint8_t>(y * 3);  // green
            row[3 * x + 2] = static_cast<std::uint8_t>(x);      // red
        }
    }
}

// Must stay in step with FillCoded: the masks cut the same low bytes as its casts. The arguments
// go red, green, blue, while the row bytes there run blue, green, red.
TColor CodedColor(int x, int y) {
    return RGB(x & 0xFF, (y * 3) & 0xFF, (x * 7 + y) & 0xFF);
}

// Drops the alpha of the grabbed pixel, so a screenshot can be compared directly with a TColor.
TColor PixelOf(const QImage& img, int x, int y) {
    const QRgb p = img.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// A graphic that is not a bitmap (as a decoded JPEG is not), drawing one colour.
class SolidGraphic : public TGraphic {
public:
    TOLVARO_GRAPHIC_CLASS(SolidGraphic)
    SolidGraphic() = default;
    SolidGraphic(int w, int h, TColor c) : w_(w), h_(h), c_(c) {}
    // The stream methods do nothing because the test hands the finished object straight to the
    // picture.
    void LoadFromStream(TStream&) override {}
    void SaveToStream(TStream&) override {}
    // A zero in either dimension counts as empty, so a default-constructed object is empty too.
    bool Empty() const override { return w_ == 0 || h_ == 0; }
    int Width() const override { return w_; }
    int Height() const override { return h_; }
    void SetWidth(int w) override { w_ = w; }
    void SetHeight(int h) override { h_ = h; }

protected:
    // Fills whatever rectangle it is given, so a conversion to a bitmap shows the one colour at
    // each pixel it covers. The canvas keeps the changed brush.
    void Draw(TCanvas& canvas, const TRect& rect) override {
        canvas.Brush().SetColor(c_);
        canvas.FillRect(rect);
    }

private:
    int w_ = 0, h_ = 0;
    TColor c_ = clBlack;
};
TOLVARO_DEFINE_GRAPHIC_CLASS(SolidGraphic, TGraphic)

struct BoxFixture {
    TForm form{nullptr};
    TScrollBoxTiled* box;
    TZoomImage* view;
    TImage* image;
    // Builds a shown form with the box, a coded picture outside it and the view inside it. The
    // view is left without a source: a test that needs the picture calls SetziZoomImage itself,
    // and others hide the view to work with the bare box.
    BoxFixture(int boxW, int boxH, int picW, int picH) {
        form.SetClientSize(boxW + 20, boxH + 20);
        box = NewControl<TScrollBoxTiled>(&form, &form, "Box", 0, 0, boxW, boxH);
        // The expected scroll positions and pixels assume a client area of exactly boxW by boxH,
        // for instance a centre at (200, 150) in a 400 x 300 box; a border would shift them.
        box->SetBorderStyle(bsNone);
        image = NewControl<TImage>(&form, nullptr, "Pic", 0, 0, 10, 10);
        FillCoded(image->Picture().Bitmap(), picW, picH);
        view = NewControl<TZoomImage>(&form, box, "View", 0, 0, 64, 64);
        form.AfterConstruction();
        form.Show();
        // gtest's fatal assertions cannot be used in a constructor, so a window that fails to
        // appear is recorded as a failure and the test still runs on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // Pending events are handled first, so layout changes and queued repaints are in the picture.
    // It grabs the viewport and not the box, which makes (0, 0) the client origin and leaves the
    // scroll bars out.
    QImage Grab() {
        QApplication::processEvents();
        return box->QtScrollArea()->viewport()->grab().toImage();
    }
};

}  // namespace

// The form is not shown: sizes and the reduced copy must be right as soon as the factor is set,
// without a paint.
TEST(ZoomImage, ViewSizeAndReducedBitmapAtTheFactors) {
    TForm form(nullptr);
    auto* image = NewControl<TImage>(&form, nullptr, "Pic", 0, 0, 10, 10);
    FillCoded(image->Picture().Bitmap(), 1000, 800);
    auto* view = NewControl<TZoomImage>(&form, &form, "View", 0, 0, 64, 64);
    struct Case {
        TziZoomFactor f;
        int w, h, rw, rh;
    };
    // The reduction comes first, so the 0 x 0 expected at x03 also shows that the reduced copy
    // made for xFourth is dropped when the view goes on to magnify.
    const Case cases[] = {{xFourth, 250, 200, 250, 200}, {x03, 3000, 2400, 0, 0}, {x01, 1000, 800, 0, 0}};
    view->SetziZoomImage(image);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        view->SetziZoomFactor(c.f);
        EXPECT_EQ(view->Width(), c.w);
        EXPECT_EQ(view->Height(), c.h);
        EXPECT_EQ(view->ReducedBitmap().Width(), c.rw);
        EXPECT_EQ(view->ReducedBitmap().Height(), c.rh);
    }
}

// The factor is remembered while the size stays at the 64 the view was created with; binding the
// 100 x 60 picture then gives 100 * 4 = 400 by 60 * 4 = 240.
TEST(ZoomImage, AFactorSetOnAnEmptyViewAppliesToTheNextPicture) {
    TForm form(nullptr);
    auto* image = NewControl<TImage>(&form, nullptr, "Pic", 0, 0, 10, 10);
    FillCoded(image->Picture().Bitmap(), 100, 60);
    auto* view = NewControl<TZoomImage>(&form, &form, "View", 0, 0, 64, 64);
    view->SetziZoomFactor(x04);
    EXPECT_EQ(view->Width(), 64);  // nothing to show yet
    view->SetziZoomImage(image);
    EXPECT_EQ(view->Width(), 400);
    EXPECT_EQ(view->Height(), 240);
    EXPECT_DOUBLE_EQ(view->DrawingScale(), 4.0);
}

TEST(ZoomImage, FollowsANewPictureInTheBoundImageAtItsNextPaint) {
    BoxFixture fx(200, 150, 100, 80);
    int altered = 0;
    // The handler counts changes found in an already bound image. Binding the first picture,
    // zooming and an ordinary paint must leave the count at 0.
    fx.view->ziOnImageAltered = [&](TObject* s) {
        EXPECT_EQ(s, fx.view);
        ++altered;
    };
    fx.view->SetziZoomImage(fx.image);
    fx.view->SetziZoomFactor(x02);
    EXPECT_EQ(fx.view->Width(), 200);
    fx.Grab();
    EXPECT_EQ(altered, 0);
    // The owner loads another picture into the same TImage.
    auto fresh = std::make_unique<TBitmap>();
    FillCoded(*fresh, 30, 20);
    // Ownership moves to the picture and the view is not called here, so it still has its old size
    // of 200 until it paints.
    fx.image->Picture().TakeGraphic(std::move(fresh));
    // Only queues a repaint; the processEvents call in Grab lets it run, and the view then notices
    // the new graphic. The factor x02 is kept, so 30 x 20 becomes 60 x 40.
    fx.view->update();
    fx.Grab();
    EXPECT_EQ(altered, 1);
    EXPECT_EQ(fx.view->Width(), 60);
    EXPECT_EQ(fx.view->Height(), 40);
}

// Here the source is a bare bitmap given through SetBitmap, with its own event, ziOnBitmapAltered,
// and no TImage behind it.
TEST(ZoomImage, ABitmapThatChangesSizeIsFollowedToo) {
    TForm form(nullptr);
    auto* view = NewControl<TZoomImage>(&form, &form, "View", 0, 0, 64, 64);
    TBitmap own;
    FillCoded(own, 40, 30);
    int altered = 0;
    view->ziOnBitmapAltered = [&](TObject*) { ++altered; };
    view->SetziZoomFactor(xHalf);
    view->SetBitmap(&own);
    EXPECT_EQ(view->Width(), 20);
    own.SetSize(80, 60);
    // The form is not shown, so no paint would notice the new size; the check is called directly.
    // At a half, 80 pixels become 40.
    view->CheckSource();
    EXPECT_EQ(altered, 1);
    EXPECT_EQ(view->Width(), 40);
    EXPECT_EQ(view->ziZoomImage(), nullptr);
}

// Binding changes the image itself: its graphic is replaced by a bitmap of the same size and the
// view reads that very object, not a private copy.
TEST(ZoomImage, AnImageOfAnotherGraphicBecomesA24BitBitmap) {
    TForm form(nullptr);
    auto* image = NewControl<TImage>(&form, nullptr, "Pic", 0, 0, 10, 10);
    image->Picture().TakeGraphic(std::make_unique<SolidGraphic>(30, 20, clRed));
    auto* view = NewControl<TZoomImage>(&form, &form, "View", 0, 0, 64, 64);
    view->SetziZoomImage(image);
    // Fetched after the binding, since the graphic held before it has been replaced. The cast
    // gives null if the graphic is still not a bitmap, and the assertion then stops the test
    // before the pointer is used.
    auto* bitmap = dynamic_cast<TBitmap*>(image->Picture().Graphic());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->PixelFormat(), pf24bit);
    EXPECT_EQ(bitmap->Width(), 30);
    EXPECT_EQ(bitmap->PixelColor(5, 5), clRed);
    EXPECT_EQ(view->SourceBitmap(), bitmap);
    EXPECT_EQ(view->Width(), 30);
}

TEST(ZoomImage, GetImagePixelReadsTheSourceOrTheReducedCopy) {
    TForm form(nullptr);
    auto* image = NewControl<TImage>(&form, nullptr, "Pic", 0, 0, 10, 10);
    FillCoded(image->Picture().Bitmap(), 100, 100);
    auto* view = NewControl<TZoomImage>(&form, &form, "View", 0, 0, 64, 64);
    view->SetziZoomImage(image);
    view->SetziZoomFactor(x04);
    // Starting at -1, which is not a pixel position, shows whether the call really fills in both
    // coordinates.
    int ix = -1, iy = -1;
    EXPECT_EQ(view->GetImagePixel(10, 10, ix, iy), CodedColor(2, 2));
    EXPECT_EQ(ix, 2);
    EXPECT_EQ(iy, 2);
    view->SetziZoomFactor(xHalf);
    // The coordinates and the colour come from different places when zoomed out: ix and iy name
    // source pixel (20, 20), while the colour is read from the reduced copy at the view point (10,
    // 10) itself.
    const TColor c = view->GetImagePixel(10, 10, ix, iy);
    EXPECT_EQ(ix, 20);
    EXPECT_EQ(iy, 20);
    EXPECT_EQ(c, view->ReducedBitmap().PixelColor(10, 10));
}

TEST(ZoomImage, MagnifiedPixelsAreSolidBlocksAndPartialRepaintsMatchAFullOne) {
    TForm form(nullptr);
    auto* image = NewControl<TImage>(&form, nullptr, "Pic", 0, 0, 10, 10);
    FillCoded(image->Picture().Bitmap(), 50, 40);
    auto* view = NewControl<TZoomImage>(&form, &form, "View", 0, 0, 64, 64);
    view->SetziZoomImage(image);
    for (TziZoomFactor f : {x01, x03, x08, xThird}) {
        SCOPED_TRACE(f);
        view->SetziZoomFactor(f);
        const int w = view->Width(), h = view->Height();
        TBitmap full(w, h, pf24bit);
        // PaintRect draws into a canvas it is handed, so this test needs no visible window.
        view->PaintRect(full.Canvas(), Rect(0, 0, w, h));
        // With a denominator of 1 the colour follows from the position: at x03, x = 7 lies in the
        // block of source pixel 7 / 3 = 2. A reduced copy has no such formula, so xThird is
        // checked just by comparing partial with full repaints.
        if (view->Denominator() == 1) {
            const int n = view->Numerator();
            for (int y = 0; y < h; y += 5)
                for (int x = 0; x < w; x += 3)
                    ASSERT_EQ(full.PixelColor(x, y), CodedColor(x / n, y / n)) << x;
        }
        // Repaints of odd rectangles give the same pixels inside them.
        const TRect parts[] = {Rect(7, 5, 29, 17), Rect(w - 11, h - 7, w, h), Rect(1, 1, 2, 2),
                               Rect(w / 2 - 1, 0, w / 2 + 4, h)};
        // The rectangles mostly start inside a block, where a wrong offset would show. At x03 the
        // view is 150 wide, so the middle strip starts at 74, the last column of the block of
        // source pixel 24.
        for (const TRect& r : parts) {
            TBitmap part(w, h, pf24bit);
            // A repaint may draw beyond r, since it starts at the beginning of a block. The clip
            // holds it to r, as in a real partial paint, and the comparison below looks inside r
            // only.
            part.Canvas().SetClipRect(r);
            view->PaintRect(part.Canvas(), r);
            for (int y = r.Top; y < r.Bottom; ++y)
                for (int x = r.Left; x < r.Right; ++x)
                    ASSERT_EQ(part.PixelColor(x, y), full.PixelColor(x, y)) << x << "," << y;
        }
    }
}

// Without a source the view fills itself with its colour, which is teal until SetColor is called.
TEST(ZoomImage, AnEmptyViewPaintsItsColour) {
    TForm form(nullptr);
    auto* view = NewControl<TZoomImage>(&form, &form, "View", 0, 0, 64, 64);
    form.AfterConstruction();
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(PixelOf(view->grab().toImage(), 10, 10), clTeal);
    view->SetColor(clBlue);
    EXPECT_EQ(PixelOf(view->grab().toImage(), 10, 10), clBlue);
}

// At 1x the box centre lies over source pixel (100 + 200, 50 + 150) = (300, 200). At 2x that pixel
// starts at (600, 400) in the view, so the scroll must become (600 - 200, 400 - 150) = (400, 250).
TEST(ScrollBoxTiled, ZoomingKeepsTheCentrePixelInPlace) {
    BoxFixture fx(400, 300, 1000, 800);
    fx.view->SetziZoomImage(fx.image);
    fx.view->SetziZoomFactor(x01);
    fx.box->SetHorzScrollPosition(100);
    fx.box->SetVertScrollPosition(50);
    // The zoom arithmetic starts from this position, so the test stops here if the scroll range
    // did not allow it.
    ASSERT_EQ(fx.box->HorzScrollPosition(), 100);
    fx.view->SetziZoomFactor(x02);
    EXPECT_EQ(fx.view->Width(), 2000);
    EXPECT_EQ(fx.box->HorzScrollPosition(), 400);
    EXPECT_EQ(fx.box->VertScrollPosition(), 250);
    // What the box shows at its centre is source pixel (300, 200), as a 2 x 2 block.
    const QImage shot = fx.Grab();
    EXPECT_EQ(PixelOf(shot, 200, 150), CodedColor(300, 200));
    EXPECT_EQ(PixelOf(shot, 201, 151), CodedColor(300, 200));
    // One pixel up and left of the centre is already the next block: (199 + 400) / 2 = 299 and
    // (149 + 250) / 2 = 199.
    EXPECT_EQ(PixelOf(shot, 199, 149), CodedColor(299, 199));
    // Out to a quarter: the view fits the box, the scroll bars clamp to 0.
    fx.view->SetziZoomFactor(xFourth);
    EXPECT_EQ(fx.view->Width(), 250);
    // Keeping (300, 200) centred would need a scroll of (75 - 200, 50 - 150) = (-125, -100).
    EXPECT_EQ(fx.box->HorzScrollPosition(), 0);
    EXPECT_EQ(fx.box->VertScrollPosition(), 0);
}

TEST(ScrollBoxTiled, ScreenshotsAtSeveralZooms) {
    BoxFixture fx(320, 240, 160, 120);
    auto* tile = NewControl<TImage>(&fx.form, nullptr, "Tile", 0, 0, 10, 10);
    TBitmap& t = tile->Picture().Bitmap();
    t.SetPixelFormat(pf24bit);
    t.SetSize(32, 32);
    // Squares of 8 pixels repeat every 16, so the 32 x 32 tile holds two periods each way, which
    // fits tiling in steps of half the tile.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            t.SetPixelColor(x, y, ((x / 8 + y / 8) % 2) ? RGB(90, 90, 110) : RGB(60, 60, 80));
    fx.box->SetziMarbleTile(tile);
    fx.view->SetziZoomImage(fx.image);
    for (TziZoomFactor f : {xHalf, x01, x04}) {
        fx.view->SetziZoomFactor(f);
        // Zooming in keeps the centre; look at the picture's corner.
        fx.box->SetHorzScrollPosition(0);
        fx.box->SetVertScrollPosition(0);
        const QImage shot = fx.Grab();
        // The saved pictures are for looking at; the result of save is ignored, so a failed write
        // does not fail the test.
        shot.save(QString("/tmp/zoomview_%1.png").arg(static_cast<int>(f)));
        // The picture's top-left pixel shows at the box origin.
        EXPECT_EQ(PixelOf(shot, 0, 0),
                  f == xHalf ? fx.view->ReducedBitmap().PixelColor(0, 0) : CodedColor(0, 0));
        // True at xHalf (80 wide) and x01 (160 wide); at x04 the picture is 640 wide and hides the
        // tile.
        if (fx.view->Width() < 320) {
            // Right of the picture: the tile pattern.
            const TColor c = PixelOf(shot, 319, 10);
            // Either colour will do, as this test asks only whether the tile is drawn there, not
            // at which phase.
            EXPECT_TRUE(c == RGB(90, 90, 110) || c == RGB(60, 60, 80)) << std::hex << c;
        }
    }
}

TEST(ScrollBoxTiled, TheTileKeepsItsPhaseWithTheContentWhileScrolling) {
    BoxFixture fx(200, 150, 600, 500);
    fx.view->SetVisible(false);  // the bare box, content larger than it through a spacer
    auto* spacer = NewControl<TImage>(&fx.form, fx.box, "Spacer", 0, 0, 600, 500);
    spacer->SetVisible(true);
    // The range has to know the spacer before positions are set. With 600 x 500 in a 200 x 150 box
    // it reaches 400 and 350, so none of the positions below is clamped.
    fx.box->UpdateScrollRange();
    auto* tile = NewControl<TImage>(&fx.form, nullptr, "Tile", 0, 0, 10, 10);
    // 64 x 64: two periods of a 32-pixel pattern whose colour encodes the position in it.
    TBitmap& t = tile->Picture().Bitmap();
    t.SetPixelFormat(pf24bit);
    t.SetSize(64, 64);
    // The factor 8 spreads 0 to 31 over 0 to 248, which fits a colour byte and gives each place in
    // the period its own colour.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) t.SetPixelColor(x, y, RGB((x % 32) * 8, (y % 32) * 8, 0));
    fx.box->SetziMarbleTile(tile);
    for (const TPoint scroll : {TPoint(0, 0), TPoint(13, 7), TPoint(45, 90)}) {
        SCOPED_TRACE(scroll.X);
        fx.box->SetHorzScrollPosition(scroll.X);
        fx.box->SetVertScrollPosition(scroll.Y);
        TBitmap out(200, 150, pf24bit);
        fx.box->PaintTiledBackground(out.Canvas(), Rect(0, 0, 200, 150));
        for (int y = 0; y < 150; y += 7)
            for (int x = 0; x < 200; x += 5) {
                // The expected colour depends on the content point, not the box point. A tile laid
                // from the box corner would pass at scroll (0, 0) and fail at the other two.
                const int cx = x + scroll.X, cy = y + scroll.Y;
                ASSERT_EQ(out.PixelColor(x, y), RGB((cx % 32) * 8, (cy % 32) * 8, 0)) << x << "," << y;
            }
    }
    // On screen the pattern is as fixed to the content.
    fx.box->SetHorzScrollPosition(45);
    fx.box->SetVertScrollPosition(90);
    const QImage shot = fx.Grab();
    // Worked out: 55 % 32 = 23 gives red 184, and 100 % 32 = 4 gives green 32. The spacer has no
    // picture, so the tile shows through it.
    EXPECT_EQ(PixelOf(shot, 10, 10), RGB(((10 + 45) % 32) * 8, ((10 + 90) % 32) * 8, 0));
}

// A tile image that is set but has no pixels is a case of its own: the box turns black instead of
// painting as if it had no tile.
TEST(ScrollBoxTiled, AnEmptyTilePaintsBlack) {
    BoxFixture fx(100, 80, 10, 10);
    fx.view->SetVisible(false);
    auto* tile = NewControl<TImage>(&fx.form, nullptr, "Tile", 0, 0, 10, 10);
    tile->Picture().Bitmap();  // an empty bitmap
    fx.box->SetziMarbleTile(tile);
    EXPECT_EQ(PixelOf(fx.Grab(), 50, 40), clBlack);
}

TEST(ScrollBoxTiled, HandDragOverThePictureScrollsTheBox) {
    BoxFixture fx(200, 150, 400, 300);
    fx.view->SetziZoomImage(fx.image);
    fx.view->SetziZoomFactor(x01);
    fx.box->SetHorzScrollPosition(100);
    fx.box->SetVertScrollPosition(100);
    std::vector<TPoint> scrolled;
    // The handler receives the new scroll position, not the mouse position.
    fx.box->ziOnScrollIt = [&](TObject* s, TShiftState, int x, int y) {
        EXPECT_EQ(s, fx.box);
        scrolled.push_back({x, y});
    };
    int dragIts = 0;
    fx.box->ziOnDragIt = [&](TObject*, TShiftState, int, int, TPoint) { ++dragIts; };
    QWidget* target = fx.view;
    // The press goes to the view, but the box keeps its drag point in its own coordinates. With
    // the view scrolled by (100, 100), box point (100, 75) is view point (200, 175).
    const QPoint start = fx.view->mapFromGlobal(fx.box->mapToGlobal(QPoint(100, 75)));
    QTest::mousePress(target, Qt::LeftButton, {}, start);
    EXPECT_EQ(fx.box->DragPoint(), TPoint(100, 75));
    EXPECT_EQ(fx.box->Cursor(), crHandClosed);
    // 4 pixels right and 7 down: the content follows, by 4 and by 14.
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(4, 7)),
                     QPointF(target->mapToGlobal(start + QPoint(4, 7))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    // Sent by hand so that the move reports the left button as held; the call returns after the
    // handlers have run, so the results can be checked at once.
    QApplication::sendEvent(target, &move);
    ASSERT_EQ(scrolled.size(), 1u);
    // Moves of up to 4 pixels scroll one to one and a move of 7 counts double: 100 - 4 = 96 and
    // 100 - 7 * 2 = 86. Moving right and down lowers the position.
    EXPECT_EQ(scrolled[0], TPoint(96, 86));
    EXPECT_EQ(fx.box->HorzScrollPosition(), 96);
    EXPECT_EQ(fx.box->VertScrollPosition(), 86);
    EXPECT_EQ(dragIts, 0);
    // The secondary button held stops the scrolling.
    QMouseEvent both(QEvent::MouseMove, QPointF(start + QPoint(30, 30)),
                     QPointF(target->mapToGlobal(start + QPoint(30, 30))), Qt::NoButton,
                     Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(target, &both);
    EXPECT_EQ(scrolled.size(), 1u);
    QTest::mouseRelease(target, Qt::LeftButton, {}, start);
    // The point (-1, -1) stands for no drag in progress.
    EXPECT_EQ(fx.box->DragPoint(), TPoint(-1, -1));
    EXPECT_EQ(fx.box->Cursor(), crHandOpen);
}

TEST(ScrollBoxTiled, WithoutScrollBarsOrWithShiftTheOwnerGetsTheDrag) {
    struct Case {
        int picW;
        Qt::KeyboardModifiers mods;
    };
    // Two separate reasons to hand the drag over: a 100-pixel picture leaves a 200 x 150 box
    // nothing to scroll, and Shift overrides scrolling although the 600-pixel picture has scroll
    // bars.
    for (const Case& c : {Case{100, Qt::NoModifier}, Case{600, Qt::ShiftModifier}}) {
        SCOPED_TRACE(c.picW);
        BoxFixture fx(200, 150, c.picW, c.picW);
        fx.view->SetziZoomImage(fx.image);
        std::vector<TPoint> dragPoints;
        fx.box->ziOnDragIt = [&](TObject*, TShiftState, int, int, TPoint p) { dragPoints.push_back(p); };
        int scrolls = 0;
        fx.box->ziOnScrollIt = [&](TObject*, TShiftState, int, int) { ++scrolls; };
        QWidget* target = fx.view;
        const QPoint start(20, 20);
        const QPoint boxStart = fx.box->mapFromGlobal(target->mapToGlobal(start));
        QTest::mousePress(target, Qt::LeftButton, c.mods, start);
        // With nothing to scroll, pressing the button shows no hand. The cursor in the Shift case
        // is not checked.
        if (c.picW < 200) {
            EXPECT_EQ(fx.box->Cursor(), crDefault);
        }
        // Two moves are needed: after one, a drag point that follows the mouse could not be told
        // from one that stays.
        for (int step = 1; step <= 2; ++step) {
            const QPoint p = start + QPoint(10 * step, 0);
            QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(target->mapToGlobal(p)), Qt::NoButton,
                             Qt::LeftButton, c.mods);
            QApplication::sendEvent(target, &move);
        }
        EXPECT_EQ(scrolls, 0);
        // Fatal, because the next check indexes the second entry.
        ASSERT_EQ(dragPoints.size(), 2u);
        // The drag point stays the mouse-down point, so the owner can measure the drag.
        EXPECT_EQ(dragPoints[1], TPoint(boxStart.x(), boxStart.y()));
        QTest::mouseRelease(target, Qt::LeftButton, c.mods, start);
    }
}

TEST(ScrollBoxTiled, WithoutScrollAroundEventsOnlyPassOn) {
    BoxFixture fx(200, 150, 400, 300);
    fx.view->SetziZoomImage(fx.image);
    // With this switched off, a press still reaches OnMouseDown but sets no drag point.
    fx.box->SetziScrollAround(false);
    int downs = 0;
    fx.box->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
    // On the bare box (its own event) the published handler runs; no drag starts.
    fx.view->SetVisible(false);
    // Mouse events on the bare box arrive at the scroll area's viewport, so the press is sent
    // there.
    QTest::mousePress(fx.box->QtScrollArea()->viewport(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(fx.box->DragPoint(), TPoint(-1, -1));
    QTest::mouseRelease(fx.box->QtScrollArea()->viewport(), Qt::LeftButton, {}, QPoint(50, 50));
}

TEST(ScrollBoxTiled, DraggingOverALightChildScrollsTooAndItsGoneTileIsForgotten) {
    BoxFixture fx(200, 150, 10, 10);
    fx.view->SetVisible(false);
    auto* pic = NewControl<TImage>(&fx.form, fx.box, "Child", 0, 0, 500, 400);
    FillCoded(pic->Picture().Bitmap(), 500, 400);
    // The child is larger than the box, and the range must include it before the positions are
    // set, or they would be clamped.
    fx.box->UpdateScrollRange();
    QApplication::processEvents();
    fx.box->SetHorzScrollPosition(50);
    fx.box->SetVertScrollPosition(50);
    const QPoint start(120, 120);  // in the child, which has scrolled by 50
    QTest::mousePress(pic, Qt::LeftButton, {}, start);
    EXPECT_TRUE(fx.box->DownOverChild());
    const QPoint p = start + QPoint(-3, 0);
    QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(pic->mapToGlobal(p)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pic, &move);
    // Moving 3 pixels left scrolls right by 3, from 50 to 53. The press over the child is tracked
    // by DownOverChild until the button is released.
    EXPECT_EQ(fx.box->HorzScrollPosition(), 53);
    QTest::mouseRelease(pic, Qt::LeftButton, {}, p);
    EXPECT_FALSE(fx.box->DownOverChild());
    EXPECT_EQ(fx.box->DragPoint(), TPoint(-1, -1));

    // The owner frees the tile's image: the box forgets it and paints as a plain box.
    auto* tile = NewControl<TImage>(&fx.form, nullptr, "Tile", 0, 0, 10, 10);
    tile->Picture().Bitmap().SetSize(8, 8);
    fx.box->SetziMarbleTile(tile);
    EXPECT_EQ(fx.box->ziMarbleTile(), tile);
    // Deleted while the box still refers to it: the box must clear its pointer by itself, and the
    // Grab below would paint from a freed image if it did not.
    delete tile;
    EXPECT_EQ(fx.box->ziMarbleTile(), nullptr);
    fx.Grab();
}

// The canvas address travels in the message's first parameter. SendMessage returns after the
// message is handled, so a local bitmap is enough.
TEST(ScrollBoxTiled, TheTileMessagePaintsTheWholeClientAreaIntoTheGivenCanvas) {
    BoxFixture fx(120, 90, 10, 10);
    auto* tile = NewControl<TImage>(&fx.form, nullptr, "Tile", 0, 0, 10, 10);
    TBitmap& t = tile->Picture().Bitmap();
    t.SetPixelFormat(pf24bit);
    t.SetSize(16, 16);
    // One solid colour, different from the black of the fresh bitmap, so the tile's phase does not
    // matter and an unpainted pixel stands out.
    t.Canvas().Brush().SetColor(clFuchsia);
    t.Canvas().FillRect(Rect(0, 0, 16, 16));
    TBitmap out(120, 90, pf24bit);
    // Without a tile the message does nothing here.
    SendMessage(fx.box, WM_USER + 1, reinterpret_cast<WPARAM>(&out.Canvas()));
    // The fresh bitmap reads as black, so black here means that nothing was drawn.
    EXPECT_EQ(out.PixelColor(60, 45), clBlack);
    fx.box->SetziMarbleTile(tile);
    SendMessage(fx.box, WM_USER + 1, reinterpret_cast<WPARAM>(&out.Canvas()));
    // Under the view too: the children are not left out here.
    EXPECT_EQ(out.PixelColor(5, 5), clFuchsia);
    // The last pixel of the 120 x 90 area shows that the tiles reach the far corner.
    EXPECT_EQ(out.PixelColor(119, 89), clFuchsia);
}
