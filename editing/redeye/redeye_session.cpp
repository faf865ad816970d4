// redeye_session.cpp — the steps of the red-eye window over the photo and its crop.
#include "editing/redeye/redeye_session.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "editing/redeye/pixel_lines.h"

namespace editing {

namespace {

// The part `r` of a 24-bit bitmap (clipped to it) as a new 24-bit bitmap.
void CopyPart(const TBitmap& source, const TRect& r, TBitmap& dest) {
    // `left` and `top` stay source coordinates; the destination starts at its own row 0. A
    // rectangle wholly outside gives an empty bitmap.
    const int left = std::max(0, r.Left), top = std::max(0, r.Top);
    const int right = std::min(source.Width(), r.Right), bottom = std::min(source.Height(), r.Bottom);
    dest.SetPixelFormat(pf24bit);
    dest.SetSize(std::max(0, right - left), std::max(0, bottom - top));
    for (int y = top; y < bottom; ++y)
        std::copy_n(source.ScanLine(y) + 3 * left, 3 * (right - left), dest.ScanLine(y - top));
}

// Draws a 24-bit bitmap into another at (x, y), clipped.
void DrawAt(TBitmap& dest, const TBitmap& part, int x, int y) {
    for (int row = 0; row < part.Height(); ++row) {
        const int dy = y + row;
        if (dy < 0 || dy >= dest.Height()) continue;
        // For x = -3 the first three columns of the part are skipped and its fourth lands in
        // column 0; on the right the copy stops at the destination's edge.
        const int from = std::max(0, -x), to = std::min(part.Width(), dest.Width() - x);
        if (from >= to) continue;
        std::copy_n(part.ScanLine(row) + 3 * from, 3 * (to - from), dest.ScanLine(dy) + 3 * (x + from));
    }
}

// Keeps the 24-bit format even without pixels, as the copying helpers count three bytes a pixel.
void Empty24(TBitmap& b) {
    b.SetPixelFormat(pf24bit);
    b.SetSize(0, 0);
}

}  // namespace

const TRedEyeCloseQuestion RedEyeCloseQuestion = {
    "Red-Eye not saved...",
    "The Red-Eye areas you have fixed have NOT been applied yet.\r\rYou you want to SAVE your fixes?",
    "It appears you have attempted to fix some Red-Eye areas. You are about to exit this window and lose "
    "your "
    "changes unless you save them. If you want the chance to save your changes, please do NOT exit this "
    "window "
    "yet.\r\rDo you wish to SAVE your fixes?",
    "+&Yes (Apply Fixes)",
    "-&No (Lose Fixes)",
};

// Takes a private 24-bit copy of the picture and returns the session to its start: no crop, no
// outline, drawing mode, nothing pending. The adjustment values are left as they are. From here
// ChooseEye makes a crop, the mouse methods outline it, RunFix renders it, and KeepFix or ApplyFix
// writes it back to photo_. If copying or converting throws, photo_ is emptied and the result is
// false.
bool RedEyeSession::Load(const TBitmap& picture) {
    try {
        photo_.Assign(&picture);
        photo_.SetPixelFormat(pf24bit);
    } catch (const std::exception&) {
        Empty24(photo_);
        return false;
    }
    Empty24(temp_);
    Empty24(large_);
    Empty24(region_);
    cropRect_ = {};
    ClearOutline();
    points_.clear();
    mode_ = Mouse::Draw;
    held_ = false;
    fixPending_ = false;
    return true;
}

// Starts over from the given picture, so fixes already written to photo_ are dropped as well.
bool RedEyeSession::Reload(const TBitmap& picture) {
    return Load(picture);
}

void RedEyeSession::ClearOutline() {
    outline_.Clear();
    hint_ = kRedEyeDrawHint;
}

// Cuts a new crop and fills its three versions: temp_ is the source of each fix, region_ the view
// that carries the outline, large_ the fixed result. A fix in the previous crop that was neither
// kept nor applied is lost here, since only KeepFix and ApplyFix write to photo_.
void RedEyeSession::ChooseEye(TPoint p) {
    if (photo_.Empty()) return;
    cropRect_ = RedEyeCropRect(p, photo_.Width(), photo_.Height());
    ClearOutline();
    points_.clear();
    held_ = false;
    CopyPart(photo_, cropRect_, temp_);
    region_.Assign(&temp_);
    large_.Assign(&temp_);
    RunFix();
}

void RedEyeSession::MouseDown(TPoint crop, TPoint view) {
    if (!HasCrop()) return;
    held_ = true;
    // A press inside the outline moves it; a press elsewhere starts a new line. The old outline
    // stays in outline_ until the button is released.
    if (InsideOutline(crop)) {
        mode_ = Mouse::Drag;
        hint_ = kRedEyeDragHint;
        downView_ = view;
        dragTotal_ = {0, 0};
        return;
    }
    mode_ = Mouse::Draw;
    hint_ = kRedEyeDrawHint;
    // Starts the list with the pressed point, so MouseMove can rely on points_.back() while
    // drawing.
    points_ = {crop};
    region_.Assign(&temp_);
}

bool RedEyeSession::MouseMove(TPoint crop, TPoint view, double scale) {
    if (!held_) return false;
    if (mode_ == Mouse::Draw) {
        TPoint p = crop;
        const TPoint& last = points_.back();
        // Each point goes one pixel further from the one before in the axes it moved along.
        if (p.X != last.X) p.X += p.X > last.X ? 1 : -1;
        if (p.Y != last.Y) p.Y += p.Y > last.Y ? 1 : -1;
        DrawPixelLine(region_, points_.back(), p, clAqua);
        points_.push_back(p);
        return true;
    }
    // Without an outline there is nothing to drag, and the scale is a divisor below.
    if (outline_.Empty() || scale <= 0) return false;
    // The movement is measured from the press and not from the last event, so rounding errors
    // don't add up. At scale 2, view distances of 4 and then 6 give totals 2 and 3, and the second
    // event moves the outline by 1.
    const TPoint moved{static_cast<int>(std::nearbyint((view.X - downView_.X) / scale)),
                       static_cast<int>(std::nearbyint((view.Y - downView_.Y) / scale))};
    if (moved == dragTotal_) return false;
    const int dx = moved.X - dragTotal_.X, dy = moved.Y - dragTotal_.Y;
    outline_.Region.Offset(dx, dy);
    // Has to follow the region exactly, since the feather map is looked up relative to this
    // origin; the map itself needs no recalculation.
    outline_.MaskOrigin = {outline_.MaskOrigin.X + dx, outline_.MaskOrigin.Y + dy};
    dragTotal_ = moved;
    RedrawRegionView();
    return true;
}

bool RedEyeSession::MouseUp(TPoint crop) {
    if (!held_) return false;
    held_ = false;
    bool made = false;
    if (mode_ == Mouse::Draw && points_.size() > 3) {
        points_.push_back(crop);
        // Closes the line back to its first point, as BuildRedEyeOutline expects.
        points_.push_back(points_.front());
        made = BuildRedEyeOutline(points_, outline_);
        if (made) {
            // RunFix does nothing while busy_ is above 0, so the picture isn't developed with
            // half-changed settings; the call at the end does it once.
            BeginBusy();
            RedrawRegionView();
            adjust_ = AdjustForNewOutline(adjust_);
            EndBusy();
        }
    }
    // A click beside the outline leaves only one point and so removes the outline. After a drag
    // points_ still holds the drawn line, so the outline passes this test and stays.
    if (points_.size() < 4 || outline_.Empty()) {
        ClearOutline();
        if (mode_ == Mouse::Draw) region_.Assign(&temp_);
    } else {
        hint_ = kRedEyeDragHint;
    }
    RunFix();
    return made;
}

// Each change renders from temp_ again, so moving a slider back and forth doesn't pile up effects.
void RedEyeSession::SetAdjust(const TRedEyeAdjust& adjust) {
    adjust_ = adjust;
    RunFix();
}

void RedEyeSession::RunFix() {
    if (busy_ > 0) return;
    // Without an outline this still refreshes large_ with the plain crop, but doesn't mark
    // anything as pending.
    if (FixRedEye(temp_, large_, outline_, adjust_)) fixPending_ = true;
}

void RedEyeSession::RedrawRegionView() {
    region_.Assign(&temp_);
    // The lime frame is drawn only on this view, so it never gets into the photo.
    if (!outline_.Empty()) FrameRegion(region_, outline_.Region, clLime);
}

// Makes the fixed crop the new source, so later fixes in the same crop build on it, and writes it
// to photo_. It still counts as pending until ApplyFix.
void RedEyeSession::KeepFix() {
    if (!HasCrop()) return;
    temp_.Assign(&large_);
    DrawAt(photo_, large_, cropRect_.Left, cropRect_.Top);
    RedrawRegionView();
    fixPending_ = true;
}

void RedEyeSession::ApplyFix() {
    // Writes the crop as currently shown, even when KeepFix was not called for it.
    if (HasCrop()) DrawAt(photo_, large_, cropRect_.Left, cropRect_.Top);
    fixPending_ = false;
}

double RedEyeZoomScale(int position) {
    switch (position) {
        case -3:
            return 0.1;
        case -2:
            return 1.0 / 6;
        case -1:
            return 1.0 / 3;
        case 0:
            return 0.5;
        case 5:
            return 6;
        case 6:
            return 8;
        case 7:
            return 10;
        default:
            // Positions 1 to 4 are their own scale; anything outside -3 to 7 falls back to 1.
            return position >= 1 && position <= 4 ? position : 1.0;
    }
}

// Scroll offset that brings picture coordinate p to the middle of the view: p = 300 at scale 2
// with 400 pixels of view gives 600 - 200 = 400. It isn't limited: p = 50 at scale 1 gives -150.
int CentreScrollPosition(double p, double scale, int clientSize) {
    return static_cast<int>(std::nearbyint(p * scale - clientSize / 2.0));
}

// 12 is the welcome, and 13 to 17 belong to steps 1 to 5 in order. Other numbers give an empty
// string.
std::string RedEyeStepHint(int n) {
    switch (n) {
        case 12:
            return "Welcome to the RED-EYE Removal window.\r\rThere are 5 easy steps to removing red-eye or "
                   "green-eye from a photo. To LEARN about these 5 steps, please click on each of the \"STEP "
                   "#\" "
                   "buttons.";
        case 13:
            return "Click on the image to the right in the area where you see RED-EYE that you want to "
                   "fix.\r\r"
                   "Once completed, proceed to STEP 2.";
        case 14:
            return "After you have done STEP 1, you can now DRAW A CIRCLE around the Red-Eye area. You draw "
                   "this "
                   "circle in the LOWER LEFT photo area.\r\rOnce you have your circle drawn, you can move it "
                   "around to position it exactly where you want it.\r\rOnce completed, proceed to STEP 3";
        case 15:
            return "After you have done STEP 2, you can now adjust the Red-Eye area that you drew in STEP "
                   "2.\r\r"
                   "Complete STEP 3 in the following order for the best results:\r"
                   "     A. Click on the \"Eye Color\" button to provide a colored contact lense appearance "
                   ":)\r"
                   "     B. Move the \"Shade\" slider to fine-tune the brightness of the \"Eye-Color\" you "
                   "selected.\r"
                   "     C. Move the \"Feather\" slider to blend the edges of the Red-Eye area so that it is "
                   "smoothed.\r"
                   "     D. Move the \"Eye-Color\" slider to adjust the strength of the \"Eye-Color\".\r"
                   "     E. Move the Hi-Light Sensitivity\" slider so that the brighter areas of the Red-Eye "
                   "area "
                   "become shades of gray. This cleans up the light reflections on the eye ball.\r\r"
                   "NOTE: Step D: Zero strength provides NO color fix. Full Strength provides the most color "
                   "fix.\r\rOnce completed, proceed to STEP 4.";
        case 16:
            return "Once you have completed STEP 1, STEP 2,and STEP 3, you can accept your Red-Eye fix by "
                   "clicking on the \"Keep Fix\" button.\r\rOnce you have clicked that button, you can start "
                   "again with STEP 1 to work on other Red-Eyes in the same image. There is no limit on how "
                   "many "
                   "Red-Eye fixes you can make.";
        case 17:
            return "Once you are done, you can either Accept your changes, or Cancel your changes.";
        default:
            return {};
    }
}

}  // namespace editing
