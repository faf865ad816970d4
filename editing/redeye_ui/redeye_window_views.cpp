// redeye_window_views.cpp — the red-eye window's pictures: the fitted overview, the two crop
// views with their zoom sliders, and centring the views on the outline.
#include <algorithm>
#include <cmath>

#include "controls/view/zoom_image.h"
#include "controls/xp/cool_track_bar.h"
#include "editing/redeye_ui/redeye_window.h"
#include "formats/raster/picture_drawing.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/extctrls.h"

namespace editing {

namespace {

// Sizes and positions the window's pictures from the session's photo, crop and outline. A zoom
// slider's position is turned into a fixed zoom factor, the view takes that factor, and its scroll
// box is then moved to the outline using the scale the view reports. Slider position 1 has no case
// of its own and falls to the default with unlisted values, giving x01. The factor has to be set
// before centring, because the scroll position is worked out from the new scale.
TziZoomFactor ZoomFactorOf(int position) {
    switch (position) {
        case -3:
            return xTenth;
        case -2:
            return xSixth;
        case -1:
            return xThird;
        case 0:
            return xHalf;
        case 2:
            return x02;
        case 3:
            return x03;
        case 4:
            return x04;
        case 5:
            return x06;
        case 6:
            return x08;
        case 7:
            return x10;
        default:
            return x01;
    }
}

}  // namespace

// ImageSelect: the photo fitted into PSelect (less its bevels), centred.
void TFZarnellRedEye::ShowSelectPicture() {
    const TBitmap& photo = session_.Photo();
    if (photo.Empty()) return;
    const int boxW = PSelect->ClientWidth() - 4, boxH = PSelect->ClientHeight() - 4;
    // The smaller ratio makes both sides fit: a 1600 x 1000 photo in a 400 x 300 box gets
    // min(0.25, 0.3) and becomes 400 x 250, 25 pixels below the box's top edge. A photo smaller
    // than the box is enlarged.
    const double scale =
        std::min(static_cast<double>(boxW) / photo.Width(), static_cast<double>(boxH) / photo.Height());
    // A very long, thin photo could round to 0 on its short side, so each side keeps at least one
    // pixel.
    const int w = std::max(1, static_cast<int>(std::lround(photo.Width() * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(photo.Height() * scale)));
    ImageSelect->SetBounds(2 + (boxW - w) / 2, 2 + (boxH - h) / 2, w, h);
    TBitmap fitted(w, h);
    formats::SmoothDrawPicture(true, true, &fitted, *session_.PhotoForView(), nullptr, Rect(0, 0, w, h), 2);
    ImageSelect->Picture().SetGraphic(&fitted);
}

void TFZarnellRedEye::RefreshViews() {
    Screen->SetCursor(crAppStart);
    for (TZoomImage* z : {ZoomImage1, ZoomImage2}) z->CheckSource();
    // A reduced view rebuilds its reduced copy when its factor is set again.
    if (ZoomImage2->GetScale() < 0.9999) ZoomImage2->SetziZoomFactor(ZoomImage2->ziZoomFactor());
    ZoomImage1->Invalidate();
    ZoomImage2->Invalidate();
    Screen->SetCursor(crDefault);
}

void TFZarnellRedEye::ZoomChanged(bool left) {
    TZoomImage* view = left ? ZoomImage1 : ZoomImage2;
    view->SetziZoomFactor(ZoomFactorOf((left ? CTBZoom1 : CTBZoom2)->ctbPosition()));
    CentreOnOutline(left ? ScrollBoxRegion : static_cast<TScrollBox*>(ScrollBoxLarge), view, false,
                    view->GetScale());
    view->Invalidate();
}

// The outline's bounds are in crop coordinates. With actualSize the box shows the whole photo, so
// the crop's scaled corner is added: an outline centred at 60 in a crop starting at 300 lies at
// 360 in the photo. Without an outline the scroll position stays as it was.
void TFZarnellRedEye::CentreOnOutline(TScrollBox* box, TZoomImage* view, bool actualSize, double scale) {
    if (!actualSize) view->CheckSource();
    if (session_.Outline().Empty()) return;
    const TRect b = session_.Outline().Region.Bounds();
    int h = CentreScrollPosition((b.Left + b.Right) / 2.0, scale, box->ClientWidth());
    int v = CentreScrollPosition((b.Top + b.Bottom) / 2.0, scale, box->ClientHeight());
    if (actualSize) {
        h += static_cast<int>(std::nearbyint(scale * session_.CropRect().Left));
        v += static_cast<int>(std::nearbyint(scale * session_.CropRect().Top));
    }
    // The range is brought up to date first, so that the new positions are set against the view's
    // current size.
    box->UpdateScrollRange();
    box->SetHorzScrollPosition(h);
    box->SetVertScrollPosition(v);
}

}  // namespace editing
