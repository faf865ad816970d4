// redeye_session.h — the red-eye window's work without widgets: the photo being fixed, the
// crop chosen round a click (step 1), the outline drawn or dragged on the crop (step 2), the
// fix recomputed for the adjustments (step 3), keeping a fix (step 4), reloading, applying,
// and whether closing must ask because a fix is pending.
#pragma once

#include <string>
#include <vector>

#include "editing/redeye/redeye_fix.h"

namespace editing {

inline constexpr const char* kRedEyeDrawHint = "Draw a circle around the red eye.";
inline constexpr const char* kRedEyeDragHint =
    "DRAG the circle around the image to position it, or CLICK OUTSIDE the circle to draw a new one.";

class RedEyeSession {
public:
    enum class Mouse { Drag = 1, Draw = 2 };

    // The photo worked on becomes a 24-bit copy of `picture`, every crop emptied and no fix
    // pending. False (and the photo empty) when it cannot be copied.
    bool Load(const TBitmap& picture);
    const TBitmap& Photo() const { return photo_; }

    // Step 1: the crop round a point of the photo; the outline goes, both crop views show the
    // crop unfixed.
    void ChooseEye(TPoint picturePoint);
    bool HasCrop() const { return !temp_.Empty(); }
    TRect CropRect() const { return cropRect_; }
    const TBitmap& Unfixed() const { return temp_; }       // the crop before the fix in work
    const TBitmap& Fixed() const { return large_; }        // the crop with the fix
    const TBitmap& RegionView() const { return region_; }  // the crop with the outline drawn
    // The same bitmaps for the views that show them (views only read them).
    TBitmap* PhotoForView() { return &photo_; }
    TBitmap* FixedForView() { return &large_; }
    TBitmap* RegionForView() { return &region_; }

    // Step 2, in crop coordinates (`view` is the pointer in the view, `scale` the view's).
    void MouseDown(TPoint crop, TPoint view);
    // Appends to the line being drawn or moves the outline; false when nothing changed.
    bool MouseMove(TPoint crop, TPoint view, double scale);
    // Ends the drawing or the drag. True when a new outline was made: the adjustments then
    // take their values for a new outline. The fix runs either way.
    bool MouseUp(TPoint crop);
    bool InsideOutline(TPoint crop) const { return outline_.Region.Contains(crop.X, crop.Y); }
    Mouse MouseMode() const { return mode_; }
    bool MouseHeld() const { return held_; }
    const TRedEyeOutline& Outline() const { return outline_; }
    const std::vector<TPoint>& OutlinePoints() const { return points_; }
    // The hint under the pictures for the pointer at a crop point.
    std::string HintAt(TPoint crop) const { return InsideOutline(crop) ? kRedEyeDragHint : kRedEyeDrawHint; }
    std::string Hint() const { return hint_; }

    // Step 3: the adjustments; a change recomputes the fix unless busy.
    const TRedEyeAdjust& Adjust() const { return adjust_; }
    void SetAdjust(const TRedEyeAdjust& adjust);
    void BeginBusy() { ++busy_; }
    void EndBusy() { --busy_; }
    bool Busy() const { return busy_ > 0; }
    // Recomputes the fixed crop from the unfixed one (nothing to do without an outline).
    void RunFix();

    // Step 4: the fix becomes part of the photo and of the crop it goes on from.
    void KeepFix();
    // The photo again from `picture`; the crops emptied; no fix pending.
    bool Reload(const TBitmap& picture);
    // The fixed crop goes into the photo; nothing is pending afterwards.
    void ApplyFix();

    // A computed or kept fix that was not applied: closing asks first.
    bool FixPending() const { return fixPending_; }

private:
    void RedrawRegionView();
    void ClearOutline();

    TBitmap photo_;
    TRect cropRect_;
    TBitmap temp_, large_, region_;
    TRedEyeOutline outline_;
    std::vector<TPoint> points_;
    TRedEyeAdjust adjust_;
    Mouse mode_ = Mouse::Draw;
    bool held_ = false;
    TPoint downView_;
    TPoint dragTotal_;
    std::string hint_ = kRedEyeDrawHint;
    int busy_ = 0;
    bool fixPending_ = false;
};

// The question asked when the window closes with a fix pending.
struct TRedEyeCloseQuestion {
    const char* Caption;
    const char* Short;
    const char* Long;
    const char* Yes;
    const char* No;
};
extern const TRedEyeCloseQuestion RedEyeCloseQuestion;

// The zoom factor a zoom slider position stands for, as a scale: -3 one tenth, -2 one sixth,
// -1 one third, 0 one half, 1 .. 4 that many times, 5 six, 6 eight and 7 ten times.
double RedEyeZoomScale(int position);
// The scroll position that puts point `p` (in the view's own coordinates) in the middle.
int CentreScrollPosition(double p, double scale, int clientSize);

// The novice hints of the five step buttons (numbers 13 to 17) and of the opening (12).
std::string RedEyeStepHint(int hintNumber);

}  // namespace editing
