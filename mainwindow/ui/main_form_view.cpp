// main_form_view.cpp — the picture view of the main window: the fitted copy of the loaded
// picture, the zoom view's centring, the background tile, the window bounds, the option
// refreshes of the view and the key-state helpers. The arithmetic is model/view_fit's.
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>

#include <algorithm>
#include <atomic>

#include "browser/list/cool_list_view.h"
#include "controls/view/zoom_image.h"
#include "controls/xp/splitter.h"
#include "controls/xp/xp_status_bar.h"
#include "core/base/display_metrics.h"
#include "core/settings/program_key.h"
#include "core/ui/shared_images.h"
#include "core/ui/size_fitting.h"
#include "formats/raster/picture_drawing.h"
#include "mainwindow/model/view_fit.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/main_form_show_road.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/stdctrls.h"

namespace mainwindow {

namespace {

// Arrow keys pressed since the last ArrowKeyPressed, noted by an application-wide filter.
std::atomic<bool> arrowPressed{false};

// The filter only takes notes: it sets the flag and never consumes a key. A filter on the
// application object can see one key press more than once as Qt hands it from receiver to parent,
// which does no harm because setting the flag twice is the same as setting it once.
class ArrowKeyWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down)
                arrowPressed = true;
        }
        // The base implementation returns false, so the key goes on to the control it was meant
        // for. Returning true here would take the arrow keys away from the whole program.
        return QObject::eventFilter(watched, e);
    }
};

}  // namespace

// Has to run before PrepareFittedPicture, UpdateMagnifyLabel in fit mode or ApplyWindowBounds,
// which use ImageDest or WorkBitmap without a null check. It needs Image1, ZoomImage1, ScrollBox1
// and StatusBar1 to exist already.
void TFZarnell1::BuildViewParts() {
    ImageDest = new TImage(this);
    ImageDest->SetName("ImageDest");
    WorkBitmap = std::make_unique<TBitmap>(1, 1, pf24bit);
    LXY = NewControl<TLabel>(this, StatusBar1, "LXY", 730, 3, 260, 13);
    LXY->SetCaption("");
    // The bar follows the cursor without a button held.
    Image1->setMouseTracking(true);
    ZoomImage1->setMouseTracking(true);
    Image1->OnMouseMove = [this](TObject* s, TShiftState shift, int x, int y) {
        ImageScrollMouseMove(s, shift, x, y);
    };
    ZoomImage1->OnMouseMove = [this](TObject* s, TShiftState shift, int x, int y) {
        ZoomImage1MouseMove(s, shift, x, y);
    };
    ZoomImage1->OnClick = [this](TObject*) { ZoomImage1Click(); };
    // The posted message carries only x and y, so the shift state travels in DragShift, which has
    // to be set before the post. Posting lets the mouse handler return before the message is
    // handled.
    ScrollBox1->ziOnDragIt = [this](TObject*, TShiftState shift, int x, int y, TPoint) {
        DragPoint = TPoint(x, y);
        DragShift = shift;
        PostMessage(this, 0x40A, WPARAM(x), LPARAM(y));
    };
    // Static, so building a second form does not install a second filter. The application object
    // is the parent and deletes it.
    static ArrowKeyWatch* watch = nullptr;
    if (!watch) {
        watch = new ArrowKeyWatch(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(watch);
    }
    // A working copy of the option: ApplySmoothing changes this member, and PrepareFittedPicture
    // reads it when it picks the drawing method.
    SmoothingOn = ProgramOptions().Smoothing;
}

// Draws g at w by h into made and returns true only when the result is complete. On false the
// content of made is not to be used; g itself is only read.
bool DrawFittedCopy(TGraphic& g, int w, int h, int method, TBitmap& made) {
    // The source as a 24-bit bitmap: a loaded 24-bit bitmap is read as it is, any other
    // picture is copied (the loaded picture keeps its class).
    TBitmap converted;
    // converted is declared outside the branch because source may point to it until the drawing
    // below is done.
    TBitmap* source = dynamic_cast<TBitmap*>(&g);
    if (!source || source->PixelFormat() != pf24bit) {
        formats::DrawPictureTo24Bit(g, converted);
        source = &converted;
    }
    made.SetPixelFormat(pf24bit);
    made.SetSize(w, h);
    const std::uint8_t result =
        formats::SmoothDrawPicture(true, false, &made, *source, nullptr, TRect(0, 0, w, h), method);
    // The size is checked as well as the result code, so a bitmap that did not get the requested
    // size counts as a failure too.
    if (result != 0 || made.Width() != w || made.Height() != h) return false;
    made.SetPixelFormat(pf24bit);
    return true;
}

// Brings ImageDest up to date with the view. FittedFileName remembers which file the copy belongs
// to and is handed to the plan; callers that want a fresh copy, such as RefitImage, clear it
// first. With keepRunning false the stop request is set even if image is null, because it comes
// before that check.
void TFZarnell1::PrepareFittedPicture(TImage* image, bool keepRunning) {
    if (!keepRunning) Viewer.StopRequested = true;
    if (!image) return;
    const T3& o = ProgramOptions();
    // This reference is taken before the copy may be replaced. Once TakeGraphic has run, reach the
    // bitmap through ImageDest again rather than through dest.
    TBitmap& dest = ImageDest->Picture().Bitmap();
    FitRequest request;
    request.pictureWidth = image->Picture().Width();
    request.pictureHeight = image->Picture().Height();
    request.viewWidth = Image1->Width();
    request.viewHeight = Image1->Height();
    request.enlargeToFit = o.EnlargeToFit;
    request.zoomMode = o.ZoomMode;
    request.currentFile = Viewer.CurrentFile;
    request.fittedFileName = Viewer.FittedFileName;
    request.destWidth = dest.Width();
    request.destHeight = dest.Height();
    const FitPlan plan = PlanFittedPicture(request);
    if (plan.emptyPicture) return;
    if (plan.rebuild) {
        // Recorded before the drawing; the failure branch below clears it again, so a copy that
        // could not be drawn is not remembered as this file's.
        Viewer.FittedFileName = plan.fittedFileName;
        const int method = SmoothingOn ? formats::kDrawSmoothAlways : formats::kDrawStretch;
        // The ready copy is taken out of the show's slot whether or not it turns out to fit, so it
        // is used at most once. The slot is then reset because a move leaves its plain numbers,
        // such as the method and source size, behind.
        ReadyFittedCopy ready = showRoad_ ? std::move(showRoad_->readyFitted) : ReadyFittedCopy{};
        if (showRoad_) showRoad_->readyFitted = {};
        TGraphic* g = image->Picture().Graphic();
        // Method, source size and target size must all agree. If, say, the view was resized or
        // smoothing was switched after the copy was made, the test fails and the picture is drawn
        // anew below.
        if (plan.draw && ready.bitmap && g && ready.method == method && ready.sourceWidth == g->Width() &&
            ready.sourceHeight == g->Height() && ready.bitmap->Width() == plan.targetWidth &&
            ready.bitmap->Height() == plan.targetHeight) {
            // Made by the show's pre-cache from this very picture, the same way.
            ImageDest->Picture().TakeGraphic(std::move(ready.bitmap));
        } else {
            // The size is set even when the plan asks for no drawing, since UpdateMagnifyLabel
            // works out the scale from this bitmap's width.
            dest.SetPixelFormat(pf24bit);
            dest.SetSize(plan.targetWidth, plan.targetHeight);
            if (plan.draw) {
                // Drawn into a separate bitmap, so a failed attempt does not leave its partial
                // result in dest.
                TBitmap made;
                if (g && DrawFittedCopy(*g, plan.targetWidth, plan.targetHeight, method, made)) {
                    dest.Assign(&made);
                } else {
                    Viewer.FittedFileName.clear();
                    core::ShowImageTooLargeError();
                }
            }
        }
    }
    // The lower limit of 1 keeps the bitmap from getting a zero size while Image1 has no width or
    // height.
    if (WorkBitmap->Width() != Image1->Width() || WorkBitmap->Height() != Image1->Height())
        WorkBitmap->SetSize(std::max(Image1->Width(), 1), std::max(Image1->Height(), 1));
    UpdateMagnifyLabel();
}

// In fit mode only the widths are compared: a picture 4000 wide with a fitted copy 1000 wide gives
// 0.25. If either width is 0 the scale stays 1.0, which also avoids a division by zero.
void TFZarnell1::UpdateMagnifyLabel() {
    if (!LMagnify) return;
    // Zoom mode shows the zoom view's scale; fit mode the scale of the fitted copy.
    double scale = 1.0;
    if (ProgramOptions().ZoomMode) {
        scale = ZoomImage1->GetScale();
    } else {
        const int loaded = ImageSourceLoaded->Picture().Width();
        const int fitted = ImageDest->Picture().Bitmap().Width();
        if (loaded > 0 && fitted > 0) scale = static_cast<double>(fitted) / loaded;
    }
    std::array<char, 16> buffer{};
    LMagnify->SetCaption(std::string(MagnifyText(scale, buffer)));
}

// Returns false and touches nothing in fit mode. Otherwise the scroll positions are saved, set to
// 0 while the picture is placed, and put back afterwards, so the offset is applied to an
// unscrolled area.
bool TFZarnell1::CenterZoomImage() {
    if (!ProgramOptions().ZoomMode) return false;
    QScrollArea* area = ScrollBox1->QtScrollArea();
    // Keeps the intermediate positions from being painted. Any new way out of this method must
    // switch updates on again first.
    area->setUpdatesEnabled(false);
    const int h = ScrollBox1->HorzScrollPosition();
    const int v = ScrollBox1->VertScrollPosition();
    ScrollBox1->SetHorzScrollPosition(0);
    ScrollBox1->SetVertScrollPosition(0);
    ZoomImage1->SetziZoomFactor(ZoomImage1->ziZoomFactor());
    const QSize client = area->viewport()->size();
    const Offset at =
        ZoomImageOffset(client.width(), client.height(), ZoomImage1->Width(), ZoomImage1->Height(),
                        area->horizontalScrollBar()->isVisible(), area->verticalScrollBar()->isVisible());
    ZoomImage1->SetLeft(at.x);
    ZoomImage1->SetTop(at.y);
    ScrollBox1->SetHorzScrollPosition(h);
    ScrollBox1->SetVertScrollPosition(v);
    area->setUpdatesEnabled(true);
    ScrollBox1->Invalidate();
    ZoomImage1->Invalidate();
    return true;
}

// Only the position changes, never the size: with reposition false, a window 1400 wide on a work
// area 1280 wide moves to the area's top left corner and stays 1400 wide.
void TFZarnell1::ApplyWindowBounds(bool reposition) {
    const TMonitor monitor = Screen->MonitorFromWindow(this);
    const TRect work = monitor.WorkareaRect;
    int width = Width(), height = Height();
    if (reposition || work.Width() < width || work.Height() < height)
        SetBounds(work.Left, work.Top, width, height);
    // ApplyZoomMode hides Image1 in zoom mode, yet its size still feeds WorkBitmap and the fit
    // request, so it is made to follow the scroll box's panel. This must precede the sizing of
    // WorkBitmap.
    if (ProgramOptions().ZoomMode) Image1->SetBounds(0, 0, PScrollBox1->Width(), PScrollBox1->Height());
    WorkBitmap->SetSize(std::max(Image1->Width(), 1), std::max(Image1->Height(), 1));
    BringToFront();
    RedrawPicture();
}

void TFZarnell1::ApplyBackground(int background) {
    BuildBackgroundTile(background);
    RedrawPicture();
    ScrollBox1->Invalidate();
}

// Background 0 takes one marble picture and 1 the other. Any other number, a missing source or an
// empty bitmap removes the tile.
void TFZarnell1::BuildBackgroundTile(int background) {
    TImage* source = nullptr;
    if (core::FZarnellU4)
        source = background == 0 ? core::FZarnellU4->ImageMarbleOrig : core::FZarnellU4->ImageMarble;
    // The check for an empty bitmap also protects the loops below: a piece of zero height or width
    // would never advance them.
    if ((background == 0 || background == 1) && source && !source->Picture().Bitmap().Empty()) {
        // Sized for the largest monitor, so one tile covers the view wherever the window is. A
        // piece 300 wide on a width of 1920 is drawn at x = 0, 300 and so on to 1800, seven times
        // per row, the last one cut off at the edge.
        const TSize largest = Screen->LargestMonitorSize();
        TBitmap tiled(std::max(largest.cx, 1), std::max(largest.cy, 1), pf24bit);
        TBitmap& piece = source->Picture().Bitmap();
        for (int y = 0; y < tiled.Height(); y += piece.Height())
            for (int x = 0; x < tiled.Width(); x += piece.Width()) tiled.Canvas().Draw(x, y, &piece);
        ImageViewTile->Picture().Assign(&tiled);
        ScrollBox1->SetziMarbleTile(ImageViewTile);
    } else {
        ImageViewTile->Picture().SetGraphic(nullptr);
        ScrollBox1->SetziMarbleTile(nullptr);
    }
}

// The menu items are found by their exact caption, so changing that text in the menu without
// changing it here leaves their check marks behind.
void TFZarnell1::ApplyThumbnailCheckBoxes(bool on) {
    CoolListView1->SetCheckBoxes(on);
    Settings.ThumbNailCheckBoxes = on;
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* item = dynamic_cast<TMenuItem*>(Components(i));
            item && item->Caption() == "Thumbnail Check Boxes")
            item->SetChecked(on);
}

// Acts only when the splitter has been pushed past the left edge; a requested width of 500 then
// gives the list 400.
void TFZarnell1::GuardFilesListWidth(int requestedWidth) {
    if (Splitter1->Left() < 0) PLists->SetWidth(requestedWidth - 100);
}

bool TFZarnell1::IsShiftDown(bool toggled) {
    // Qt reports no toggle state for Shift: held is the answer either way.
    (void)toggled;
    // Asks for the keys held at this moment, not those stored with the last event Qt handled.
    return (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
}

// Reads and clears in one step, so a press arriving meanwhile is not lost. Several presses count
// as one, and the next call returns false until another arrow key is pressed.
bool TFZarnell1::ArrowKeyPressed() {
    return arrowPressed.exchange(false);
}

// Does not set the option itself. ProgramOptions().ZoomMode must already equal on, because
// CenterZoomImage, PrepareFittedPicture and PlaceButtonBar read it from there.
void TFZarnell1::ApplyZoomMode(bool on) {
    PScrollBox1->SetVisible(on);
    Image1->SetVisible(!on);
    LXY->SetVisible(on);
    if (on) {
        ZoomImage1->SetziZoomImage(ImageSourceLoaded);
        CenterZoomImage();
    } else {
        ZoomImage1->SetziZoomImage(nullptr);
        // The name is cleared so the plan does not see the old copy as this file's. Passing true
        // afterwards leaves StopRequested as it was, unlike RefitImage.
        Viewer.FittedFileName.clear();
        PrepareFittedPicture(ImageSourceLoaded, true);
        RedrawPicture();
    }
    // The bar keeps its corner, but the area it is measured against has changed between Image1 and
    // ScrollBox1.
    PlaceButtonBar(BarHorizontal, BarVertical);
}

void TFZarnell1::RefitImage() {
    Viewer.FittedFileName.clear();
    PrepareFittedPicture(ImageSourceLoaded, false);
    RedrawPicture();
}

// The member must change before the refit, which chooses the drawing method from it.
void TFZarnell1::ApplySmoothing(bool on) {
    SmoothingOn = on;
    RefitImage();
}

}  // namespace mainwindow
