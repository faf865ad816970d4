// fancy_button.cpp — rings, presets, supersampling, caption effects and the mouse rules of
// the fancy button.
#include "controls/xp/fancy_button.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/vcl/forms/imglist.h"

namespace controls {

namespace {

// The rounded-rectangle or ellipse of ring i of a face W x H (all in working pixels).
QPainterPath RingPath(TBtnShape shape, TFrameStyle style, int W, int H, int i, int cornerDiameter) {
    // An empty path is returned once the inset has used up the face: at 75 x 25, ring 12 is still
    // 51 x 1, while ring 13 would have height -1.
    QPainterPath p;
    // In this style the rings are inset at the top and bottom only and keep the full width, so the
    // gradient runs vertically.
    const bool horz = style == fmGradientHorz;
    const QRectF r = horz ? QRectF(0, i, W, H - 2 * i) : QRectF(i, i, W - 2 * i, H - 2 * i);
    if (r.width() <= 0 || r.height() <= 0) return p;
    if (shape == btnOval) {
        p.addEllipse(r);
        return p;
    }
    // The corner shrinks by the same inset as the rectangle, which keeps the rings' corners
    // concentric. With a diameter of 10, ring 5 and those inside it have square corners.
    const int d = cornerDiameter - 2 * i;
    if (d <= 0)
        p.addRect(r);
    else
        p.addRoundedRect(r, d / 2.0, d / 2.0);
    return p;
}

int CornerDiameter(TBtnShape shape, int W, int H, int cornerRadius, int s) {
    // A capsule takes its shorter side as the diameter, so its ends are half circles. W and H are
    // already in working pixels, so s applies to the radius alone: radius 5 at s = 3 gives 30.
    return shape == btnCapsule ? std::min(W, H) : 2 * cornerRadius * s;
}

// Block means over all four channels of a premultiplied image.
QImage Shrink(const QImage& big, int s, int w, int h) {
    // Without supersampling the image already has its final size. Otherwise big must hold at least
    // w * s by h * s pixels.
    if (s <= 1) return big;
    QImage small(w, h, QImage::Format_ARGB32_Premultiplied);
    const int area = s * s;
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<QRgb*>(small.scanLine(y));
        for (int x = 0; x < w; ++x) {
            int a = 0, r = 0, g = 0, b = 0;
            for (int j = 0; j < s; ++j) {
                const auto* in = reinterpret_cast<const QRgb*>(big.constScanLine(y * s + j)) + x * s;
                for (int i = 0; i < s; ++i) {
                    a += qAlpha(in[i]);
                    r += qRed(in[i]);
                    g += qGreen(in[i]);
                    b += qBlue(in[i]);
                }
            }
            // Averaging premultiplied values keeps clear pixels from darkening the edge. One
            // opaque white pixel in a 2 x 2 block gives 255 / 4 = 63 in all four channels: white
            // at a quarter of the opacity.
            out[x] = qRgba(r / area, g / area, b / area, a / area);
        }
    }
    return small;
}

QImage ClearImage(int w, int h) {
    // A size of 0 would give a null image that cannot be painted on, so each side is at least 1.
    // The fill is needed because a new QImage holds undefined pixels.
    QImage img(std::max(1, w), std::max(1, h), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

}  // namespace

// ---------------------------------------------------------------------------
// TDsEffect

void TDsEffect::Changed() {
    // The button listens here and drops its rendered faces. The setters below return early on an
    // equal value, so assigning the same value again costs no new rendering.
    if (OnEffectChange) OnEffectChange(nullptr);
}
void TDsEffect::SetFaceColor(TColor c) {
    if (c == faceColor_) return;
    faceColor_ = c;
    Changed();
}
void TDsEffect::SetShape(TBtnShape s) {
    if (s == shape_) return;
    shape_ = s;
    Changed();
}
void TDsEffect::SetCornerRadius(int r) {
    // Limits are applied before the comparison, so setting -5 while the radius is 0 counts as no
    // change.
    if (r < 0) r = 0;
    if (r > 200) r = 400;
    if (r == cornerRadius_) return;
    cornerRadius_ = r;
    Changed();
}
void TDsEffect::SetEdgeType(TEdgeType e) {
    if (e == edgeType_) return;
    edgeType_ = e;
    Changed();
}
void TDsEffect::SetFrameColor(TColor c) {
    if (c == frameColor_) return;
    frameColor_ = c;
    Changed();
}
void TDsEffect::SetFrameWidth(int w) {
    // The width is raised to at least 3 before it is compared: 2 is stored as 3, and setting 2
    // again reports nothing.
    w = std::max(3, w);
    if (w == frameWidth_) return;
    frameWidth_ = w;
    Changed();
}
void TDsEffect::SetHoverColor(TColor c) {
    if (c == hoverColor_) return;
    hoverColor_ = c;
    Changed();
}
void TDsEffect::SetTextStyle(TTextStyle t) {
    if (t == textStyle_) return;
    textStyle_ = t;
    Changed();
}
void TDsEffect::SetButtonType(TButtonType t) {
    if (t == buttonType_) return;
    buttonType_ = t;
    // Uses its own callback instead of Changed, because a new type also changes the button's
    // caption, hint or size.
    if (OnButtonTypeChange) OnButtonTypeChange(nullptr);
}
void TDsEffect::SetFrameStyle(TFrameStyle f) {
    if (f == frameStyle_) return;
    frameStyle_ = f;
    Changed();
}
void TDsEffect::SetFontOutLineColor(TColor c) {
    if (c == fontOutLineColor_) return;
    fontOutLineColor_ = c;
    Changed();
}

// ---------------------------------------------------------------------------
// Pure parts

std::vector<TColor> FancyRingColors(int n, TColor faceColor, TColor frameColor, TEdgeType edge) {
    std::vector<TColor> out;
    if (n <= 0) return out;
    // System colours are resolved first, since their raw values have no usable channels.
    const TColor face = ColorToRGB(faceColor), frame = ColorToRGB(frameColor);
    const int fc[3] = {GetRValue(face), GetGValue(face), GetBValue(face)};
    const int rc[3] = {GetRValue(frame), GetGValue(frame), GetBValue(frame)};
    const double half = (n - 1) / 2.0;
    for (int i = 0; i < n; ++i) {
        int ch[3];
        // The innermost ring, which also fills the middle of the face, is left out of the bubble
        // and takes the normal formula, so it ends close to the face colour.
        const bool bubble = edge != etNormal && i < n - 1;
        // With a single ring there is no band to weigh: the weight is 0 then.
        const double F = half > 0 ? std::abs(i - half) * 100 / half : 0;
        for (int k = 0; k < 3; ++k) {
            if (!bubble) {
                // The weight follows a quarter circle: 0 on the outer ring, steep at first, then
                // flattening towards the face colour. With five rings, ring 2 has sqrt(25 - 9) / 5
                // = 0.8, so a channel going from 0 to 200 is at 160 there.
                const double g =
                    std::sqrt(static_cast<double>(n) * n - static_cast<double>(n - i) * (n - i)) / n;
                ch[k] = rc[k] + RoundEven(g * (fc[k] - rc[k]));
            } else if (edge == etBubbleBlend) {
                // Blends from the frame at the ends to the face in the middle and adds up to 50
                // there: a face channel of 200 peaks at 250.
                ch[k] = RoundEven((rc[k] * F + fc[k] * (100 - F) + RoundEven((100 - F) * 50)) / 100);
            } else {
                // Shifts the frame colour by up to 112.5 either way, darker at the ends of the
                // band and lighter in its middle; at weight 50 it is unchanged. The face colour
                // plays no part.
                ch[k] = RoundEven((rc[k] * 100.0 + RoundEven(F - 50) * -225.0) / 100);
            }
            // The formulas above can leave the byte range: a blended face channel of 220 would
            // reach 270 in the middle.
            ch[k] = ClampByte(ch[k]);
        }
        out.push_back(RGB(ch[0], ch[1], ch[2]));
    }
    return out;
}

QPainterPath FancyOutline(TBtnShape shape, int width, int height, int cornerRadius) {
    // Ring 0 at scale 1, in a style that uses the full bounds, so the outline is in the button's
    // own pixels whatever the smoothing or frame style.
    return RingPath(shape, fmGradient, width, height, 0,
                    CornerDiameter(shape, width, height, cornerRadius, 1));
}

int FancyScale(bool smoothing, int width, int height) {
    if (!smoothing) return 1;
    // Small faces get finer sampling because it costs little there: 75 x 25 is 1875 pixels and
    // uses 3, while 100 x 100 reaches the limit and uses 2. The product is formed in 64 bits so
    // that it cannot overflow.
    return static_cast<long long>(width) * height < 10000 ? 3 : 2;
}

// ---------------------------------------------------------------------------
// TDsFancyButton

TDsFancyButton::TDsFancyButton(TComponent* AOwner) : TGraphicControl(AOwner) {
    InitSize(75, 25);
    // Without tracking, moves would arrive only while a button is held, and the hot look could not
    // follow the outline.
    setMouseTracking(true);
    setAutoFillBackground(false);
    // The callbacks hold this, so the destructor has to detach them.
    effects_.OnEffectChange = [this](TObject*) { EffectChanged(); };
    effects_.OnButtonTypeChange = [this](TObject*) { ButtonTypeChanged(); };
    glyphs_.OnGlyphChange = [this](TDsGlyph*) { ClearFaceCaches(); };
    // Until here EffectChanged and Paint return at once, so no half-built button is rendered.
    constructing_ = false;
    UpdateMask();
}

TDsFancyButton::~TDsFancyButton() {
    // The members outlive the destructor's body; clearing the callbacks first keeps a late
    // notification from reaching a button that is being destroyed.
    effects_.OnEffectChange = nullptr;
    effects_.OnButtonTypeChange = nullptr;
    glyphs_.OnGlyphChange = nullptr;
}

void TDsFancyButton::EffectChanged() {
    // ApplyPreset runs inside Paint and uses the ordinary setters. Reacting to them would
    // invalidate the button during its own painting and cause endless repaints.
    if (presetDepth_ > 0 || constructing_) return;
    ClearFaceCaches();
}

void TDsFancyButton::ButtonTypeChanged() {
    if (presetDepth_ > 0) return;
    switch (effects_.ButtonType()) {
        case btToolButton:
            SetCaption("");
            // The fixed 25 x 25 size is applied at run time only, so a designer can still size the
            // button freely.
            if (!InDesignState()) SetBounds(Left(), Top(), 25, 25);
            break;
        case btApply:
            SetCaption("Apply");
            break;
        case btCancel:
            SetCaption("Cancel");
            break;
        case btHelp:
            SetCaption("Help");
            SetHint("Help tips");
            SetShowHint(true);
            break;
        default:
            break;
    }
    // The preset's colours and shape are not set here but by ApplyPreset in the next paint, which
    // this call triggers.
    ClearFaceCaches();
}

void TDsFancyButton::ClearFaceCaches() {
    // Null images make RenderFace draw again on demand. The mask is rebuilt as well because shape,
    // radius or frame style may have changed with the effect.
    for (auto& f : faces_) f = QImage();
    UpdateMask();
    Invalidate();
}

void TDsFancyButton::RequestRepaint() {
    // Qt repaints exactly the button's area; the parent under it is composed by Qt.
    Invalidate();
}

void TDsFancyButton::SetAllowAllUp(bool v) {
    if (v == allowAllUp_) return;
    allowAllUp_ = v;
    // Hands the setting on to the other buttons of the group, so that they agree on it.
    UpdateGroup();
}

void TDsFancyButton::SetGroupIndex(int v) {
    if (v == groupIndex_) return;
    groupIndex_ = v;
    // A button that joins a group while down raises the one that was down there.
    UpdateGroup();
}

void TDsFancyButton::SetDown(bool v) {
    // A button outside any group cannot stay down; for it the request becomes a raise.
    if (groupIndex_ == 0) v = false;
    if (v == down_) return;
    if (down_ && !allowAllUp_) return;  // raised only by another button of the group
    down_ = v;
    if (!drawnDown_) RequestRepaint();
    // Raising a button has no effect on the others, so the group is told only about a press.
    if (v) UpdateGroup();
}

// Keeps at most one button of the group down, with this one winning. A group consists of the
// direct children of one parent that share a non-zero index.
void TDsFancyButton::UpdateGroup() {
    if (groupIndex_ == 0 || !Parent()) return;
    TWinControl* p = Parent();
    for (int i = 0; i < p->ControlCount(); ++i) {
        auto* other = dynamic_cast<TDsFancyButton*>(p->Controls(i));
        if (!other || other == this || other->groupIndex_ != groupIndex_) continue;
        if (down_ && other->down_) {
            // Written directly because SetDown would refuse to raise a button while allowAllUp_ is
            // off.
            other->down_ = false;
            other->Invalidate();
        }
        other->allowAllUp_ = allowAllUp_;
    }
}

void TDsFancyButton::SetSpacing(int v) {
    if (v == spacing_) return;
    spacing_ = v;
    ClearFaceCaches();
}

void TDsFancyButton::SetMargin(int v) {
    // Limited before the comparison, so that each value below -1 counts as -1.
    v = std::max(-1, v);
    if (v == margin_) return;
    margin_ = v;
    ClearFaceCaches();
}

void TDsFancyButton::SetImages(TImageList* list) {
    // Images are drawn over the cached face in Paint, so the faces stay valid and a repaint is
    // enough. The same goes for the two image indexes.
    images_ = list;
    RequestRepaint();
}

void TDsFancyButton::SetImageIndex(int v) {
    // Indexes below -1 are ignored, not clamped: the previous one stays.
    if (v < -1 || v == imageIndex_) return;
    imageIndex_ = v;
    RequestRepaint();
}

void TDsFancyButton::SetImageIndexHot(int v) {
    if (v < -1 || v == imageIndexHot_) return;
    imageIndexHot_ = v;
    RequestRepaint();
}

void TDsFancyButton::SetSmoothing(bool v) {
    if (v == smoothing_) return;
    smoothing_ = v;
    // Smoothing changes the edge pixels of every face and of the mask.
    ClearFaceCaches();
}

void TDsFancyButton::SetDisabledColor(TDisabledColor v) {
    disabledColor_ = v;
    // No other face depends on the disabled colours, so the rest of the cache is kept.
    faces_[kDisabledFace] = QImage();
    RequestRepaint();
}

void TDsFancyButton::SetDisabledFaceColor(TColor c) {
    disabledFaceColor_ = c;
    faces_[kDisabledFace] = QImage();
    RequestRepaint();
}

TColor TDsFancyButton::DisabledFace() const {
    // Without a parent the standard button face stands in for the background. Face, caption and
    // glyph all take their disabled colour from here, which keeps them matching.
    const TColor parentColor = Parent() ? Parent()->Color() : clBtnFace;
    return DisabledFaceRGB(false, true, disabledColor_, Color(), parentColor, disabledFaceColor_);
}

bool TDsFancyButton::InsideOutline(int x, int y) const {
    // Tests the centre of the pixel, so that pixels on the left and right edges are treated alike.
    return FancyOutline(effects_.Shape(), Width(), Height(), effects_.CornerRadius())
        .contains(QPointF(x + 0.5, y + 0.5));
}

// ---- Presets ----

void TDsFancyButton::ApplyPreset() {
    const TButtonType type = effects_.ButtonType();
    // Paint calls this each time, so a preset type overrides colours and shape set by hand; with
    // btNone they stay as set.
    if (type == btNone) return;
    // While this is above zero the setters' callbacks are ignored; it must be lowered again on the
    // way out, or later property changes would have no effect.
    ++presetDepth_;
    TDsEffect& e = effects_;
    switch (type) {
        case btToolButton:
            e.SetFaceColor(BlendColors(clBtnFace, clWhite, 75));
            e.SetFrameColor(BlendColors(clBtnFace, clBlack, 75));
            break;
        case btStandard:
            e.SetFaceColor(BlendColors(clBtnFace, clWhite, 75));
            e.SetFrameColor(clBtnShadow);
            break;
        case btApply:
            e.SetFaceColor(clLime);
            e.SetFrameColor(clGreen);
            break;
        case btCancel:
            e.SetFaceColor(RGB(255, 94, 94));
            e.SetFrameColor(clMaroon);
            break;
        case btHelp:
            e.SetFaceColor(clYellow);
            e.SetFrameColor(clRed);
            break;
        // Other types, such as btToolButtonColored, keep their own colours and get only the shape
        // settings below.
        default:
            break;
    }
    switch (type) {
        case btToolButton:
        case btToolButtonColored:
            e.SetFrameWidth(8);
            e.SetShape(btnRectangle);
            e.SetCornerRadius(5);
            if (smoothing_) {
                // Set directly, since SetSmoothing would invalidate the button in the middle of a
                // paint. The faces drawn at the old scale therefore have to be dropped here.
                smoothing_ = false;
                for (auto& f : faces_) f = QImage();
            }
            break;
        case btStandard:
            // RenderRings limits the ring count to half the height, so this value makes the
            // gradient run to the middle at any size.
            e.SetFrameWidth(Height());
            e.SetShape(btnCapsule);
            break;
        default:
            e.SetFrameWidth(33);
            e.SetShape(btnCapsule);
            break;
    }
    e.SetHoverColor(type == btCancel ? clWhite : clGray);
    e.SetEdgeType(etNormal);
    e.SetFrameStyle(fmGradient);
    e.SetTextStyle(txNone);
    if (type == btCancel) {
        if (Font().Color() != clWhite) Font().SetColor(clWhite);
    } else if (Parent()) {
        // The parent's font in black; assigned only when it differs, so a paint never
        // triggers another.
        TFont want;
        want.Assign(Parent()->Font());
        want.SetColor(clBlack);
        if (!(Font() == want)) Font().Assign(want);
    } else if (Font().Color() != clBlack) {
        Font().SetColor(clBlack);
    }
    --presetDepth_;
}

// ---- Painting ----

bool TDsFancyButton::HotLook() const {
    // hotCopy_ is the state taken at the start of the paint. The hot look is withheld while
    // another widget has grabbed the mouse, for instance during a drag that began there.
    QWidget* grabber = QWidget::mouseGrabber();
    return hotCopy_ && !down_ && (grabber == nullptr || grabber == this) && mouseInside_;
}

bool TDsFancyButton::PressedLookNow() const {
    // A plain button held down looks raised while the mouse is outside it and pressed again on
    // return, because down_ itself is kept.
    if (groupIndex_ == 0) return down_ && mouseInside_;
    // A grouped button changes down_ only on release, so while it is held over its outline the
    // pressed look has to come from here.
    if (leftHeld_ && hot_) return true;
    return down_;
}

QImage TDsFancyButton::RenderRings(TColor face, TColor frame, int s) const {
    const int W = Width() * s, H = Height() * s;
    QImage big = ClearImage(W, H);
    // Each ring takes a pixel from the top and bottom, so more than half the height would leave
    // nothing to draw. At 25 high and scale 3 the limit is 75 / 2 = 37.
    const int n = std::min(effects_.FrameWidth() * s, H / 2);
    const auto colors = FancyRingColors(n, face, frame, effects_.EdgeType());
    const int cd = CornerDiameter(effects_.Shape(), W, H, effects_.CornerRadius(), s);
    QPainter p(&big);
    // The edges are smoothed by Shrink alone; antialiasing here would blend neighbouring rings as
    // well.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    // From the outside in: each ring is a filled shape covering all within it, so the last colour
    // also fills the centre. Reversed, ring 0 would hide the rest.
    for (int i = 0; i < n; ++i) {
        p.setBrush(ToQColor(colors[static_cast<std::size_t>(i)]));
        p.drawPath(RingPath(effects_.Shape(), effects_.FrameStyle(), W, H, i, cd));
    }
    p.end();
    return Shrink(big, s, Width(), Height());
}

QImage TDsFancyButton::RenderPressed(int s) const {
    const int W = Width() * s, H = Height() * s;
    QImage big = ClearImage(W, H);
    const int d = CornerDiameter(effects_.Shape(), W, H, effects_.CornerRadius(), s);
    QPainterPath r;
    // The shape is a little smaller than the face to leave room for the shifted layers below.
    if (effects_.Shape() == btnOval)
        r.addEllipse(QRectF(0, 0, W - 2, H - 2));
    else if (d < 1)
        r.addRect(QRectF(0, 0, W - 3, H - 3));
    else
        r.addRoundedRect(QRectF(0, 0, W - 2, H - 2), (d - 2) / 2.0, (d - 2) / 2.0);
    const TColor face = effects_.FaceColor(), frame = effects_.FrameColor();
    struct Layer {
        int offset;
        TColor color;
    };
    // The order makes the sunken look. Black and the dark blend stay visible at the upper left;
    // white, shifted by 3, is drawn before the body shifted by 2, so that only a thin light edge
    // remains at the lower right.
    const Layer layers[] = {
        {0, clBlack}, {1, BlendColors(face, frame, 60)}, {3, clWhite}, {2, BlendColors(face, frame, 33)}};
    QPainter p(&big);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    for (const auto& l : layers) {
        p.setBrush(ToQColor(l.color));
        p.drawPath(r.translated(l.offset, l.offset));
    }
    p.end();
    return Shrink(big, s, Width(), Height());
}

QImage TDsFancyButton::RenderFace() {
    if (Width() <= 0 || Height() <= 0) return QImage();
    const int s = Scale();
    FaceState state;
    // Disabled wins over pressed, and pressed over hot. drawnDown_ and hotCopy_ must be current,
    // which Paint sees to before it calls this.
    if (!Enabled())
        state = kDisabledFace;
    else if (drawnDown_)
        state = kPressedFace;
    else if (HotLook())
        state = kHotFace;
    else
        state = kNormalFace;
    // A reference, so the assignment at the end fills the cache for the next paint.
    QImage& cache = faces_[state];
    // The size is compared too, so a face of an earlier size is not reused.
    if (!cache.isNull() && cache.size() == QSize(Width(), Height())) return cache;
    TColor face = effects_.FaceColor(), frame = effects_.FrameColor();
    switch (state) {
        case kHotFace:
            face = BlendColors(face, clWhite, 40);
            frame = BlendColors(frame, clWhite, 20);
            break;
        case kDisabledFace:
            face = DisabledFace();
            frame = clBtnShadow;
            break;
        default:
            break;
    }
    cache = state == kPressedFace ? RenderPressed(s) : RenderRings(face, frame, s);
    return cache;
}

void TDsFancyButton::UpdateMask() {
    // The mouse goes through every pixel the face leaves clear (the corners outside the
    // outline); the mask keeps each pixel the smoothed edge touches at all.
    if (Width() <= 0 || Height() <= 0) return;
    // Without a frame no face is drawn, and the whole rectangle takes the mouse.
    if (effects_.FrameStyle() == fmNone) {
        clearMask();
        return;
    }
    // Drawn at the same scale and reduced in the same way as the face, so the mask covers exactly
    // the pixels that ring 0 touches.
    const int s = Scale();
    QImage big = ClearImage(Width() * s, Height() * s);
    QPainter p(&big);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const int cd = CornerDiameter(effects_.Shape(), Width() * s, Height() * s, effects_.CornerRadius(), s);
    p.drawPath(RingPath(effects_.Shape(), effects_.FrameStyle(), Width() * s, Height() * s, 0, cd));
    p.end();
    const QImage small = Shrink(big, s, Width(), Height());
    QRegion region;
    for (int y = 0; y < small.height(); ++y) {
        int start = -1;
        const auto* row = reinterpret_cast<const QRgb*>(small.constScanLine(y));
        // Runs one step past the row so that a run reaching the right edge is closed too; the
        // width test comes first and keeps row[x] from being read there. Pixels 2 to 5 set start
        // to 2 and are closed at x = 6 as a strip 4 wide.
        for (int x = 0; x <= small.width(); ++x) {
            const bool on = x < small.width() && qAlpha(row[x]) > 0;
            if (on && start < 0) start = x;
            if (!on && start >= 0) {
                region += QRect(start, y, x - start, 1);
                start = -1;
            }
        }
    }
    // With nothing drawn there is no outline to follow, and the button keeps its full rectangle.
    if (region.isEmpty())
        clearMask();
    else
        setMask(region);
}

void TDsFancyButton::DrawCaption(TCanvas& c, const TRect& textBounds) {
    const std::string caption = Caption();
    if (caption.empty()) return;
    // The canvas needs the button's font before the text is measured.
    c.Font().Assign(Font());
    c.Brush().SetStyle(bsClear);
    c.SetBkMode(TRANSPARENT);
    const TSize ts = CalcTextSize(c, caption, 0);
    // Only the top-left corner of the layout's rectangle is used; the size is measured again here.
    const TRect r = Bounds(textBounds.Left, textBounds.Top, ts.cx, ts.cy);
    auto at = [&](int dx, int dy, TColor color) {
        c.Font().SetColor(color);
        TRect moved = r;
        OffsetRect(moved, dx, dy);
        // Not clipped, so that copies shifted by an effect are not cut at the measured rectangle.
        DrawText(c, caption, moved, DT_SINGLELINE | DT_NOCLIP);
    };
    // A light copy one pixel down right under a darker one gives the engraved look; the text style
    // is ignored while disabled.
    if (!Enabled()) {
        const TColor df = DisabledFace();
        at(1, 1, BlendColors(df, clWhite, 60));
        at(0, 0, BlendColors(df, clBlack, 50));
        return;
    }
    const TColor text = HotLook() ? effects_.HoverColor() : Font().Color();
    const TColor t = ColorToRGB(text);
    // Moves each channel by 180 towards the other end of the range to make the effect stand out
    // from the text: 200 becomes 20, 150 becomes -30 and is clamped to 0, and 100 becomes 280 and
    // is clamped to 255.
    auto flip = [](int v) { return ClampByte(v >= 128 ? v - 180 : v + 180); };
    const TColor effect = RGB(flip(GetRValue(t)), flip(GetGValue(t)), flip(GetBValue(t)));
    switch (effects_.TextStyle()) {
        case txOutLine:
            // Eight copies, one for each neighbouring position, leave a one-pixel rim once the
            // text covers the middle.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (dx != 0 || dy != 0) at(dx, dy, effects_.FontOutLineColor());
            break;
        case txLowered:
            at(1, 1, effect);
            break;
        case txRaised:
            at(-1, -1, effect);
            break;
        case txShadowed:
            at(2, 2, effect);
            break;
        case txNone:
            break;
    }
    // The text goes on top of its effect, so it has to be drawn last.
    at(0, 0, text);
}

void TDsFancyButton::Paint() {
    if (constructing_) return;
    // Freezes the state this paint shows. HotLook reads the copy, and the mouse handlers compare
    // with it and with drawnDown_ to decide on a repaint.
    hotCopy_ = hot_;
    drawnDown_ = PressedLookNow();
    // Must come before RenderFace and the font assignment, since it can change colours, shape,
    // smoothing and font.
    ApplyPreset();
    TCanvas& c = Canvas();
    try {
        // Text is smoothed by our own painter alone; nothing outside the program changes.
        if (effects_.FrameStyle() != fmNone) {
            const QImage face = RenderFace();
            if (!face.isNull()) c.DrawImage(Rect(0, 0, face.width(), face.height()), face);
        }
        // Glyph and caption move one pixel down right together with the pressed face.
        const TPoint offset = drawnDown_ ? TPoint(1, 1) : TPoint(0, 0);
        const unsigned bidi = layoutDirection() == Qt::RightToLeft ? DT_RIGHT | DT_RTLREADING : 0;
        // The layout measures the caption with the canvas font, so the font is assigned before it.
        c.Font().Assign(Font());
        const TRect client = Rect(0, 0, Width(), Height());
        const GlyphPlacement place = CalcGlyphLayout(c, {.glyph = &glyphs_.Glyph(),
                                                         .layout = glyphs_.Layout(),
                                                         .numGlyphs = glyphs_.Number(),
                                                         .flags = bidi,
                                                         .spacing = spacing_,
                                                         .margin = margin_,
                                                         .caption = Caption(),
                                                         .offset = offset,
                                                         .client = client,
                                                         .imageIndex = imageIndex_,
                                                         .images = images_});
        // The glyph comes after the face and before the caption, so text is on top where they
        // overlap.
        DrawXPGlyph(c, {.pos = place.glyphPos,
                        .state = glyphState_,
                        .faceColor = DisabledFace(),
                        .client = client,
                        .images = images_,
                        .imageIndexHot = imageIndexHot_,
                        .imageIndex = imageIndex_,
                        .numGlyphs = glyphs_.Number(),
                        .glyph = &glyphs_.Glyph()});
        DrawCaption(c, place.textBounds);
    } catch (const std::exception&) {
        // What was drawn before the failure stays; the next paint tries again.
    }
}

void TDsFancyButton::SizeChanged() {
    if (Width() > 400 || Height() > 400) {
        // Limits each side to 400, which also bounds the supersampled images: 640 x 30 becomes 400
        // x 30. The oversized faces are not prepared.
        SetBounds(Left(), Top(), std::min(Width(), 400), std::min(Height(), 400));
        return;
    }
    TGraphicControl::SizeChanged();
    // A resized button needs faces of its new size.
    for (auto& f : faces_) f = QImage();
    UpdateMask();
}

void TDsFancyButton::changeEvent(QEvent* e) {
    TGraphicControl::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) {
        // No face is dropped here: RenderFace picks another cache entry for the new state.
        glyphState_ = Enabled() ? kGlyphNormal : kGlyphDisabled;
        RequestRepaint();
    } else if (e->type() == QEvent::PaletteChange) {
        // The disabled face is derived from the parent's colour, which may have changed with the
        // palette.
        faces_[kDisabledFace] = QImage();
    }
}

void TDsFancyButton::showEvent(QShowEvent* e) {
    TGraphicControl::showEvent(e);
    // Done on showing because the button may have no form yet when it is constructed. Repeated
    // calls add nothing.
    WatchDialogKeys(this);
}

// ---- Mouse ----

void TDsFancyButton::MouseDownAt(Qt::MouseButton button, int x, int y) {
    const bool inside = InsideOutline(x, y);
    if (!inside) hot_ = false;
    // A press on the clear corners or with the right button does not press the face.
    if (button == Qt::RightButton || !inside) return;
    if (button == Qt::LeftButton) leftHeld_ = true;
    // A grouped button waits for the release, where SetDown applies the group's rules.
    if (groupIndex_ == 0) down_ = true;
    glyphState_ = kGlyphPressed;
    if (!drawnDown_) RequestRepaint();
}

void TDsFancyButton::mousePressEvent(QMouseEvent* e) {
    TGraphicControl::mousePressEvent(e);  // OnMouseDown
    const QPoint p = e->position().toPoint();
    MouseDownAt(e->button(), p.x(), p.y());
}

void TDsFancyButton::mouseDoubleClickEvent(QMouseEvent* e) {
    TGraphicControl::mouseDoubleClickEvent(e);  // OnDblClick
    const QPoint p = e->position().toPoint();
    // Qt sends the second press of a double click as this event instead of a press, so without
    // this call every second quick click would be lost.
    MouseDownAt(e->button(), p.x(), p.y());
}

void TDsFancyButton::mouseMoveEvent(QMouseEvent* e) {
    TGraphicControl::mouseMoveEvent(e);  // OnMouseMove
    const QPoint p = e->position().toPoint();
    // Two areas are tracked: the rectangle decides whether a held plain button looks pressed, the
    // outline whether it is hot.
    const bool inside = rect().contains(p);
    const bool over = InsideOutline(p.x(), p.y());
    // Repaints only on crossing one of the two borders, not on each move.
    if (inside != mouseInside_ || over != hot_) {
        mouseInside_ = inside;
        hot_ = over;
        if (Enabled()) glyphState_ = leftHeld_ && over ? kGlyphPressed : over ? kGlyphHot : kGlyphNormal;
        RequestRepaint();
    }
}

void TDsFancyButton::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    // The event is raised here, before the button's state changes, so the handler still sees the
    // state from before the release.
    if (OnMouseUp)
        OnMouseUp(this,
                  e->button() == Qt::RightButton    ? mbRight
                  : e->button() == Qt::MiddleButton ? mbMiddle
                                                    : mbLeft,
                  ShiftStateFromQt(e->modifiers(), e->buttons()), p.x(), p.y());
    e->accept();
    if (e->button() == Qt::RightButton) return;
    const bool over = InsideOutline(p.x(), p.y());
    // Saved before it is cleared: both the group toggle and the click need to know that the press
    // began on this button.
    const bool wasHeld = leftHeld_;
    if (e->button() == Qt::LeftButton) leftHeld_ = false;
    if (!over) hot_ = false;
    if (groupIndex_ == 0)
        down_ = false;
    else if (over && wasHeld)
        SetDown(!down_);
    glyphState_ = over ? kGlyphHot : kGlyphNormal;
    if (!drawnDown_) RequestRepaint();
    RequestRepaint();
    // Comes last, so that an OnClick handler finds down_ and the held state already updated. A
    // release outside the outline cancels the click.
    if (wasHeld && over && rect().contains(p) && Enabled()) Click();
}

void TDsFancyButton::Click() {
    if (!drawnDown_) RequestRepaint();
    // Set before OnClick runs, so a handler can still replace the result.
    if (TForm* form = ParentForm()) form->SetModalResult(modalResult_);
    TGraphicControl::Click();  // OnClick
    // The cursor is asked again because the handler may have opened a dialog or moved the window,
    // and because an accelerator gets here without the mouse.
    const bool inside = rect().contains(mapFromGlobal(QCursor::pos()));
    if (!inside) {
        mouseInside_ = false;
        glyphState_ = Enabled() ? kGlyphNormal : kGlyphDisabled;
    } else {
        mouseInside_ = true;
    }
    // The handler may have hidden the button, for example by closing its form.
    if (isVisible()) Repaint();
}

void TDsFancyButton::enterEvent(QEnterEvent* e) {
    TGraphicControl::enterEvent(e);
    mouseInside_ = true;
    const QPoint p = e->position().toPoint();
    const bool over = InsideOutline(p.x(), p.y());
    // Entering with the left button already held counts as a press here, so a release over the
    // outline then clicks.
    if (over && (QApplication::mouseButtons() & Qt::LeftButton) && !down_) {
        MouseDownAt(Qt::LeftButton, p.x(), p.y());
    } else if (over) {
        hot_ = true;
        if (Enabled() && glyphState_ != kGlyphHot) glyphState_ = kGlyphHot;
    } else {
        hot_ = false;
        if (Enabled() && glyphState_ != kGlyphNormal) glyphState_ = kGlyphNormal;
    }
    if (Enabled()) RequestRepaint();
}

void TDsFancyButton::leaveEvent(QEvent* e) {
    TGraphicControl::leaveEvent(e);
    glyphState_ = Enabled() ? kGlyphNormal : kGlyphDisabled;
    // Asks what was last painted, not hot_, which a move over the corners may already have
    // cleared.
    const bool wasHot = hotCopy_;
    hot_ = false;
    // leftHeld_ and down_ are kept, so returning with the button still held shows the pressed look
    // again.
    mouseInside_ = false;
    if (Enabled() && wasHot) RequestRepaint();
    Invalidate();
}

bool TDsFancyButton::DialogChar(char accel) {
    // The test for 0 keeps a caption without an accelerator from matching.
    if (accel == 0 || AcceleratorOf(Caption()) != accel) return false;
    // Returning false lets the search go on, so another control with the same letter can take it.
    if (!Enabled() || !Visible() || !ParentCanTakeAccelerator(this)) return false;
    Click();
    return true;
}

}  // namespace controls
