// colour_adjust_drawing.cpp — drawing, combining and dragging regions on the colour editor's view
// with the mouse, the ALT-key shortcuts (the entire picture, circles, straight and horizontal /
// vertical lines), the read-outs under the cursor, the held-keys warning, and whether a region
// waits to be applied or has left the visible picture.
#include <QCursor>
#include <QGuiApplication>

#include <cstdio>

#include "controls/hints/novice_hints.h"
#include "controls/view/zoom_image.h"
#include "controls/xp/cool_track_bar.h"
#include "controls/xp/xp_status_bar.h"
#include "core/ui/question_dialog.h"
#include "core/ui/window_helpers.h"
#include "editing/colour_editor/colour_adjust_form.h"
#include "editing/colour_ui/region_panel.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {

namespace {

// Turns mouse and ALT key input on the view into regions. A press decides between dragging the
// region, drawing an outline and leaving the scroll box to scroll; buttonHeld_ and mouseAction_
// carry that choice to the moves and the release. Outline_ gathers the sketch in display
// coordinates, and the release turns it into region_, renders it and resets the state. While
// picking_ is set, clicks choose a colour instead. The closing methods judge the finished region:
// whether it still waits to be applied and whether it has slipped out of view.
const char* const kDrawHint =
    "ALT-A Selects ENTIRE Image, OR DRAW a region shape to color adjust or COPY/PASTE.";
const char* const kDragHint = "Drag REGION around to move it.";
const char* const kScrollHint =
    "Click \"DRAW REGION\" to draw a region, OR, Drag IMAGE around to scroll around a large image.";
constexpr TCursor kDrawCursor = crCross;

// Under the default rounding mode a tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}

std::string RgbText(const char* label, TColor c) {
    char text[64];
    // System colours are resolved to real ones first. Red sits in the lowest byte, so 0x0000FF
    // reads as 255:0:0.
    const TColor rgb = ColorToRGB(c);
    std::snprintf(text, sizeof text, "%s RGB(%3d:%3d:%3d)", label, static_cast<int>(rgb & 0xFF),
                  static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>((rgb >> 16) & 0xFF));
    return text;
}

TColor PixelOf(const TBitmap& b, int x, int y) {
    // A point outside the bitmap, or a bitmap that is not 24 bit, gives 0, which the read-outs
    // show as black. The bounds test must come before the row is fetched.
    if (x < 0 || y < 0 || x >= b.Width() || y >= b.Height() || b.PixelFormat() != pf24bit) return 0;
    const std::uint8_t* p = b.ScanLine(y) + 3 * x;
    // The bytes of a 24 bit row are stored blue, green, red, hence the reversed indices.
    return RGB(p[2], p[1], p[0]);
}

// The mouse cursor follows only where the window system lets a program move it.
void MoveCursorBy(int dx, int dy) {
    if (QGuiApplication::platformName() != "xcb") return;
    QCursor::setPos(QCursor::pos() + QPoint(dx, dy));
}

}  // namespace

// Drawing and moving are kept as opposites here, and the scroll box may drag the image only while
// drawing is off. Arming also drops any mouse action left over.
void TFColorAdjust::SetDrawingArmed(bool down) {
    drawingArmed_ = down;
    movingAllowed_ = !down;
    ScrollBoxTiled1->SetziScrollAround(!down);
    if (down) mouseAction_ = maNone;
}

void TFColorAdjust::ZoomMouseDown(TMouseButton button, TShiftState, int x, int y) {
    if (picking_) {
        if (button == mbLeft) PickClick(x, y);
        return;
    }
    if (button != mbLeft) return;
    const int kind = CBRegionType->ItemIndex();
    // No region can be drawn or dragged for the full image, while the starting image is shown, or
    // before there is a picture.
    if (kind == rkFullImage || CBOriginal->Checked() || zoomResult_->Empty()) return;
    HideOutline();
    // The region timer rests while the button is held; ZoomMouseUp starts it again.
    TimerRegion->SetEnabled(false);
    outline_.SetSubMode(sdFreehand);
    startPoint_ = currentPoint_ = TPoint(x, y);
    // Not a point the view reports, so the first move is not dropped as a repeat of the last one.
    lastMovePoint_ = TPoint(-1, -1);
    const double S = ZoomImage1->GetScale();
    bool started = false;
    // Dragging is tried before drawing. The region test works in display coordinates, so view
    // points are divided by the scale: 300 at scale 2 tests 150.
    if (movingAllowed_ && region_.DrawMode == dmNew &&
        IsInRegion(region_, RoundHalfEven(x / S), RoundHalfEven(y / S))) {
        buttonHeld_ = true;
        mouseAction_ = maDrag;
        ScrollBoxTiled1->SetziScrollAround(false);
        ZoomImage1->SetCursor(crHandPoint);
        SetStatusHint(kDragHint);
        dragTotal_ = TPoint(0, 0);
        RestoreDrawingLayer();
        ToggleOutline();
        started = true;
    } else if (drawingArmed_) {
        SetStatusHint(kDrawHint);
        buttonHeld_ = true;
        mouseAction_ = maDraw;
        RestoreDrawingLayer();
        // Adding and subtracting need the existing region, so it is kept and framed under the new
        // sketch. In the other mode it is discarded before the outline starts.
        if (region_.DrawMode == dmAdd || region_.DrawMode == dmSubtract)
            FrameOnLayer();
        else
            ClearRegion(region_);
        ResetCopyStrengthsAndSize();
        if (RegionPanel) RegionPanel->SetFlash(true);
        outline_.Start(ViewToDisplay(TPoint(x, y), S));
        ZoomImage1->Repaint();
        StatusBar1->Panels().Items(1)->SetText(SubModeStatusText(sdFreehand));
        started = true;
    }
    if (started) {
        ZoomImage1->SetHint("");
        // Renders already queued are taken out, so they do not paint over the outline while the
        // mouse is at work.
        RemovePostedMessages(this, WM_COLOR_RENDER);
        RemovePostedMessages(this, WM_COLOR_FORCED_RENDER);
    }
}

void TFColorAdjust::ZoomMouseMove(TShiftState shift, int x, int y) {
    double c = zoomFactor_;
    // A zoom factor of zero or nearly so is treated as 1, which keeps the divisions below defined.
    if (c < 0.00001) c = 1;
    // Half a zoomed pixel is taken off first, so rounding finds the pixel under the cursor: x = 10
    // at zoom 4 gives (10 - 2) / 4 = 2.
    LXY->SetCaption("X:" + std::to_string(RoundHalfEven((x - c / 2) / c)) +
                    ", Y:" + std::to_string(RoundHalfEven((y - c / 2) / c)));
    // Below zoom 1 the colours are read at the view position itself, while the caption still shows
    // picture coordinates. At zoom 0.5, x = 100 reads column 100 but shows X:200.
    const bool direct = c < 0.999999;
    const int px = direct ? x : RoundHalfEven((x - c / 2) / c),
              py = direct ? y : RoundHalfEven((y - c / 2) / c);
    LRGB->SetCaption(RgbText("Original", PixelOf(*zoomSource_, px, py)));
    LARGB->SetCaption(RgbText("Adjusted", PixelOf(*zoomResult_, px, py)));
    if ((drawingArmed_ || movingAllowed_) && !picking_) MoveStep(shift, x, y);
}

void TFColorAdjust::AutoScroll(int x, int y) {
    TScrollBox* box = ScrollBoxTiled1;
    const int vy = box->VertScrollPosition(), vx = box->HorzScrollPosition();
    const int h = box->ClientHeight(), w = box->ClientWidth();
    if (y > vy + h)
        box->SetVertScrollPosition(vy + 80);
    else if (y < vy)
        box->SetVertScrollPosition(vy - 80);
    if (x > vx + w)
        box->SetHorzScrollPosition(vx + 80);
    else if (x < vx)
        box->SetHorzScrollPosition(vx - 80);
    // The distance is measured after the change, because the box stops at its ends: asked for 80,
    // it may move 30. Moving the cursor back by that much keeps it over the same spot of the
    // picture.
    const int dx = box->HorzScrollPosition() - vx, dy = box->VertScrollPosition() - vy;
    if (dx != 0 || dy != 0) MoveCursorBy(-dx, -dy);
}

void TFColorAdjust::MoveStep(TShiftState, int x, int y) {
    const int kind = CBRegionType->ItemIndex();
    // A move that arrives while one is being handled is dropped, as is one to the same point;
    // repainting and moving the cursor below can bring both about.
    if (kind == rkFullImage || CBOriginal->Checked() || inMoveStep_ || zoomResult_->Empty() ||
        TPoint(x, y) == lastMovePoint_)
        return;
    inMoveStep_ = true;
    lastMovePoint_ = TPoint(x, y);
    currentPoint_ = TPoint(x, y);
    const double S = ZoomImage1->GetScale();
    // Without the button a move only sets cursor, hint and scrolling for what a press would do at
    // this point.
    if (!buttonHeld_) {
        if (movingAllowed_ && region_.DrawMode == dmNew &&
            IsInRegion(region_, RoundHalfEven(x / S), RoundHalfEven(y / S))) {
            ScrollBoxTiled1->SetziScrollAround(false);
            ZoomImage1->SetCursor(crHandPoint);
            SetStatusHint(kDragHint);
        } else if (drawingArmed_) {
            ScrollBoxTiled1->SetziScrollAround(false);
            ZoomImage1->SetCursor(kDrawCursor);
            SetStatusHint(kDrawHint);
        } else {
            ScrollBoxTiled1->SetziScrollAround(true);
            SetStatusHint(kScrollHint);
        }
    } else {
        AutoScroll(x, y);
    }
    if (buttonHeld_ && mouseAction_ == maDraw) {
        const int sub = outline_.SubMode();
        // A freehand line only grows, so it can be drawn over itself. The other shapes are
        // replaced at each move, so the old sketch is wiped and, when adding or subtracting, the
        // existing region framed again.
        if (sub != sdFreehand) {
            RestoreDrawingLayer();
            if (region_.DrawMode == dmAdd || region_.DrawMode == dmSubtract) FrameOnLayer();
        }
        const TOutlineSketch sketch = outline_.Move(ViewToDisplay(currentPoint_, S));
        TCanvas& canvas = zoomResult_->Canvas();
        canvas.Pen().SetColor(clAqua);
        canvas.Pen().SetWidth(1);
        if (sketch.ellipse && sketch.points.size() == 2) {
            // A clear brush keeps the picture visible inside the ellipse.
            canvas.Brush().SetStyle(bsClear);
            canvas.Ellipse(sketch.points[0].X, sketch.points[0].Y, sketch.points[1].X, sketch.points[1].Y);
        } else if (!sketch.points.empty()) {
            canvas.Polyline(sketch.points.data(), static_cast<int>(sketch.points.size()));
        }
        ZoomImage1->SetCursor(kDrawCursor);
        ZoomImage1->Repaint();
    } else if (buttonHeld_ && mouseAction_ == maDrag && region_.RegionHandle) {
        // The outline is taken away while the region is still in its old place, before the handle
        // moves.
        HideOutline();
        // The shift made so far is undone and the whole distance from the start applied anew, so
        // rounding errors do not add up. At scale 2, four moves of one view pixel would each round
        // 0.5 to 0, while the total of 4 gives 2.
        region_.RegionHandle->Offset(-dragTotal_.X, -dragTotal_.Y);
        const TPoint d(RoundHalfEven((x - startPoint_.X) / S), RoundHalfEven((y - startPoint_.Y) / S));
        region_.RegionHandle->Offset(d.X, d.Y);
        dragTotal_ = d;
        ToggleOutline();
        ZoomImage1->Repaint();
        ZoomImage1->SetCursor(crHandPoint);
        // Counted so that RegionApplyPending reports a moved copy as a change even when no setting
        // differs.
        if (kind == rkCopy) ++region_.CopyMoves;
    }
    if (buttonHeld_) ZoomImage1->SetHint("");
    inMoveStep_ = false;
}

// Ends picking, an outline or a drag. The state is reset before the question about another region,
// since its dialog lets further mouse events in and they must not find the button still held.
void TFColorAdjust::ZoomMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    StatusBar1->Panels().Items(1)->SetText("");
    if (button == mbRight && picking_) {
        StopPicking();
        return;
    }
    const int kind = CBRegionType->ItemIndex();
    if (picking_ || kind == rkFullImage || CBOriginal->Checked() || zoomResult_->Empty()) return;
    if (drawingArmed_ || movingAllowed_) {
        if (RegionPanel && RegionPanel->DrawDown()) RegionPanel->SetDrawDown(false);
        ZoomImage1->SetCursor(crHourGlass);
    }
    const double S = ZoomImage1->GetScale();
    const bool drew = buttonHeld_ && mouseAction_ == maDraw;
    if (drew) {
        // Read before the outline is finished and cleared, as FinishOutline needs to know the
        // shape.
        const bool circle = outline_.SubMode() == sdCircle;
        const auto points = outline_.Finish(ViewToDisplay(TPoint(x, y), S));
        RestoreDrawingLayer();
        if (points) {
            FinishOutline(region_, *points, circle ? TOutlineShape::Circle : TOutlineShape::Polygon,
                          RegionViewNow());
            // Comes after FinishOutline, since the capture does nothing without a region handle,
            // and before the render, which then has the new copy to show.
            if (kind == rkCopy) CaptureCopy();
            if (RegionPanel) RegionPanel->SetFeather(0);
            ResetCopyStrengthsAndSize();
            double marked = 0;
            RenderPreview(true, false, marked);
            ZoomImage1->Repaint();
        } else {
            ClearCopy();
        }
        outline_.Clear();
    } else if (buttonHeld_ && mouseAction_ == maDrag && region_.RegionHandle) {
        // During the drag only the handle moved. The box in picture coordinates is brought up to
        // date once, here.
        region_.RegionBox = DisplayToPicture(region_.RegionHandle->Bounds(), RegionViewNow().z);
        double marked = 0;
        RenderPreview(true, false, marked);
        ToggleOutline();
        ZoomImage1->Repaint();
    }
    buttonHeld_ = false;
    TimerRegion->SetEnabled(true);
    region_.OutlineShown = 0;
    if (drew) {
        loadedOverlay_ = false;
        if (region_.DrawMode == dmAdd || region_.DrawMode == dmSubtract) {
            // Yes presses the draw button again and keeps the mode for another outline; any other
            // answer goes back to drawing new regions.
            if (core::AskMessageDlg("Do you want to ADD/SUBTRACT another region?", core::mtConfirmation,
                                    core::mbYes | core::mbNo) == mrYes)
                RegionPanel->SetDrawDown(true);
            else
                RegionPanel->SetDrawMode(dmNew);
            RequestForcedRender();
        }
    }
    ZoomImage1->SetCursor(crDefault);
    // Resetting the point lets the move replayed below pass the repeat test, so cursor, hint and
    // read-outs fit the new state at once.
    lastMovePoint_ = TPoint(-1, -1);
    mouseAction_ = maNone;
    ZoomMouseMove(shift, x, y);
    RegionTimerTick();
}

void TFColorAdjust::FormKeyDown(Word& key, TShiftState) {
    // ALT is left out of the count because it is held down on purpose for the shortcuts. The 121st
    // counted key press brings the hint and starts the count again.
    if (key == VK_MENU) return;
    if (++heldKeys_ > 120) {
        heldKeys_ = 0;
        controls::ShowNoviceHint(
            1, 0, 40, {}, this,
            "It appears that you are HOLDING down keys on the keyboard. For fast operation of the program, "
            "you "
            "should NOT do this. Once you are done pressing a keystroke, you should let off the keys.");
    }
}

void TFColorAdjust::FormKeyUp(Word& key, TShiftState shift) {
    // The shortcuts act when the letter is released with ALT still down. ALT-A needs the mouse
    // button up; the shape letters work only while an outline is being drawn.
    if (!(shift & ssAlt) || CBRegionType->ItemIndex() == rkFullImage) return;
    if (key == 'A' && !buttonHeld_) {
        heldKeys_ = 0;
        const int answer = core::ShowMultiAsk(
            "Select entire image?", "Please select \"Entire Image\" or \"Entire Iamge Plus Border\".",
            "You can select from 2 methods:\r1. You can select only the entire image, which is useful when "
            "copying/pasting the whole image.\r2. You can select the entire image PLUS a border around the "
            "image so "
            "that when you do your \"Edge blending\", the edges won't get blended.\r\rNOTE: The second "
            "method is "
            "NOT useful for copying/pasting the entire image, because you will get a thick white border "
            "around the "
            "image on your paste operation. It's only useful if you want to cut a HOLE out of the middle and "
            "then "
            "use Edge Blend to smooth out the hole. If no hole, then don't pick border method.\r\rDo you "
            "wish to "
            "select \"only the entire image?",
            core::mtConfirmation, 2, "-Only Entire Image", "Entire image plus border");
        HideOutline();
        // The border is as wide as the feather slider can go, which keeps edge blending off the
        // image itself. Any answer other than 2 selects the image without a border.
        const int border = answer == 2 && RegionPanel ? RegionPanel->CTBFeather->ctbMax() : 0;
        ResetCopyStrengthsAndSize();
        SelectEntireImage(region_, regionWorking_->Width(), regionWorking_->Height(), border,
                          RegionViewNow());
        RestoreDrawingLayer();
        if (CBRegionType->ItemIndex() == rkCopy) CaptureCopy();
        if (RegionPanel) {
            RegionPanel->SetFlash(true);
            RegionPanel->SetFeather(0);
            RegionPanel->SetDrawDown(false);
        }
        RequestForcedRender();
        return;
    }
    if (!buttonHeld_ || mouseAction_ != maDraw) return;
    const char letter = static_cast<char>(key);
    if (letter != 'C' && letter != 'S' && letter != 'V' && letter != 'F') return;
    const double S = ZoomImage1->GetScale();
    std::optional<TPoint> cursorTo;
    // If the outline does not take the letter, the key is left as it was for others to handle.
    // Once taken, it is set to 0 to mark it as used.
    if (!outline_.AltKey(letter, ViewToDisplay(currentPoint_, S), cursorTo)) return;
    key = 0;
    heldKeys_ = 0;
    if (cursorTo) {
        const TPoint view = DisplayToView(*cursorTo, S);
        MoveCursorBy(view.X - currentPoint_.X, view.Y - currentPoint_.Y);
        // Stored by hand because the cursor does not move on every window system, and the next
        // shape key starts from this point.
        currentPoint_ = view;
    }
    StatusBar1->Panels().Items(1)->SetText(SubModeStatusText(outline_.SubMode()));
}

// ---- The region's state -------------------------------------------------------------------------

bool TFColorAdjust::RegionApplyPending() const {
    const int kind = CBRegionType->ItemIndex();
    if (!region_.RegionHandle || kind == rkFullImage) return false;
    // An adjusted region waits when a setting differs from the remembered ones or a modifier is
    // on. A copy waits in those cases too, and also when it has been moved, so a freshly pasted
    // one, counted as one move, waits at once.
    if (kind == rkAdjust) return !SettingsEqualRemembered() || !RegionModifiersOff();
    return !(SettingsEqualRemembered() && RegionModifiersOff() && region_.CopyMoves == 0);
}

void TFColorAdjust::MoveRegionToUpperLeft() {
    if (!region_.RegionHandle) return;
    const TRect box = region_.RegionHandle->Bounds();
    // Shifting by the negative corner puts the region at 0,0: one at 120,40 moves by -120,-40. The
    // picture box is then derived from the moved handle.
    region_.RegionHandle->Offset(-box.Left, -box.Top);
    region_.RegionBox = DisplayToPicture(region_.RegionHandle->Bounds(), RegionViewNow().z);
}

void TFColorAdjust::CheckRegionVisible() {
    const int kind = CBRegionType->ItemIndex();
    if (kind != rkAdjust && kind != rkCopy) return;
    const TRect r = region_.RegionBox;
    // An empty box means there is no extent to judge, as while LoadCopy is placing a new copy.
    if (r.Top == r.Bottom && r.Left == r.Right) return;
    const int w = zoomResult_->Width(), h = zoomResult_->Height();
    // At least 20 pixels must remain inside on each side. With a width of 800, a left edge of 781
    // brings the hint and 780 does not; its button moves the region to the corner.
    if (r.Right < 20 || r.Bottom < 20 || r.Left > w - 20 || r.Top > h - 20)
        controls::ShowNoviceHint(
            0, 1, 93, [this](TObject*) { MoveRegionToUpperLeft(); }, this,
            "Your REGION is now only partially visible or not visible at all.\r\rResizing or "
            "moving the region caused it. Click the button to move the region to the upper "
            "left of the image.");
}

}  // namespace editing
