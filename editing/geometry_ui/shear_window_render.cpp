// shear_window_render.cpp — the 3D / shear window's behaviour: taking the picture, the handlers
// that run inside each other, the settings record in and out, the render with its grid, and the
// apply on the full-size picture.
#include <chrono>
#include <cstdio>
#include <random>

#include "controls/xp/cool_track_bar.h"
#include "controls/xp/xp_tabs.h"
#include "core/base/bitmap_helpers.h"
#include "core/base/size_fitting.h"
#include "core/desktop/display_metrics.h"
#include "core/ui/question_dialog.h"
#include "core/ui/window_controls.h"
#include "editing/geometry_ui/shear_window.h"
#include "formats/raster/picture_drawing.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/color_dialog.h"
#include "platform/vcl/forms/cursors.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {

namespace {

// Fits the caller's picture into the preview box, turns slider, box and edit values into render
// inputs, and shows or applies the result. The controls themselves hold the settings: handlers
// adjust each other's controls and then ask for a preview, and Render reads the controls of the
// active page. Two counters, raised for a scope by the struct below, keep this in order: busy_
// makes Render return at once, rangeLock_ silences the shear handlers. SetPicture has to come
// before a render, since it fills working_. An apply replaces working_ with the full-size copy, so
// a later preview needs SetPicture again.
struct Raise {
    int& depth;
    explicit Raise(int& d) : depth(d) { ++depth; }
    ~Raise() { --depth; }
};

std::string RatioText(double ratio) {
    char text[32];
    std::snprintf(text, sizeof text, "%4.2f", ratio);
    return text;
}

// Reads a leading number the way std::stoi does, so "12abc" gives 12. Empty text and a number too
// large for int both throw, and both end as 0.
int EditNumber(const TEdit* edit) {
    try {
        return std::stoi(edit->Text());
    } catch (const std::exception&) {
        return 0;  // a corner depth that is no number counts as flat
    }
}

// The limits are those the slider has now, so a new range must be set before the position, or the
// position is cut to the old range.
void SetPositionClamped(controls::TxpCoolTrackBar* s, int position) {
    s->SetctbPosition(std::clamp(position, s->ctbMin(), s->ctbMax()));
}

// Turns a position into a share of the slider's maximum, which stays meaningful when the range
// changes with the picture size: 175 of 350 gives 0.5, -175 gives -0.5. A maximum of 0 gives 0
// instead of a division by zero.
float Fraction(const controls::TxpCoolTrackBar* s) {
    return s->ctbMax() == 0 ? 0.0f : static_cast<float>(s->ctbPosition()) / static_cast<float>(s->ctbMax());
}

}  // namespace

bool TFZarnellShear::Advanced() const {
    return CBAdvanced->Checked();
}

// Corner depths come either from the four edits or from the two perspective sliders, so one group
// is enabled exactly when the other is disabled.
void TFZarnellShear::SetPerspectiveEnabled() {
    for (TEdit* e : {Edit3, Edit6, Edit9, Edit12}) {
        e->SetEnabled(Advanced());
        e->SetColor(Advanced() ? clWindow : clSilver);
    }
    for (TControl* c : {static_cast<TControl*>(CTB4B), static_cast<TControl*>(CTB5B),
                        static_cast<TControl*>(LTrackBar4B), static_cast<TControl*>(LTrackBar5B)})
        c->SetEnabled(!Advanced());
}

// Ties the slider ranges to the picture size in pixels. For a working picture of 350 x 250, CTB6
// runs from -700 to 700 and CTB2 from -350 to 350. With rescale the old positions are carried over
// to the new ranges; without it only the ranges and tick spacing are set here.
void TFZarnellShear::SetSizeRanges(int w, int h, bool rescale) {
    // Positions and maxima are read before any range is touched, because the rescaling below needs
    // the old pair.
    const int old6 = CTB6->ctbPosition(), old6Max = CTB6->ctbMax();
    const int old6B = CTB6B->ctbPosition(), old6BMax = CTB6B->ctbMax();
    const int old2 = CTB2->ctbPosition(), old2Max = CTB2->ctbMax();
    const int old3 = CTB3->ctbPosition(), old3Max = CTB3->ctbMax();
    {
        // Without the lock, a shear handler run by these changes could set the other shear slider
        // to 0 while CBLockShear is checked.
        Raise lock(rangeLock_);
        CTB6->SetctbMin(-2 * w), CTB6->SetctbMax(2 * w), CTB6->SetctbFrequency((2 * w) / 10);
        CTB6B->SetctbMin(-2 * h), CTB6B->SetctbMax(2 * h), CTB6B->SetctbFrequency((2 * h) / 10);
        if (rescale) {
            SetPositionClamped(CTB6, RescalePosition(CTB6->ctbMax(), old6, old6Max));
            SetPositionClamped(CTB6B, RescalePosition(CTB6B->ctbMax(), old6B, old6BMax));
        }
    }
    // Tick spacing is kept at 1 or more, so a picture under 10 pixels wide or high does not get a
    // spacing of 0.
    CTB2->SetctbMin(-w), CTB2->SetctbMax(w), CTB2->SetctbFrequency(std::max(w / 10, 1));
    CTB3->SetctbMin(-h), CTB3->SetctbMax(h), CTB3->SetctbFrequency(std::max(h / 10, 1));
    if (rescale) {
        SetPositionClamped(CTB2, RescalePosition(CTB2->ctbMax(), old2, old2Max));
        SetPositionClamped(CTB3, RescalePosition(CTB3->ctbMax(), old3, old3Max));
    }
}

// Keeps a pointer to the caller's picture, not a copy: the picture has to outlive the window's use
// of it, as Context and ApplyToPicture read it later.
void TFZarnellShear::SetPicture(TPicture& picture) {
    fullQuality_ = false;
    picture_ = &picture;
    SetPerspectiveEnabled();
    // Set outright rather than counted up, so a leftover count is dropped too. The handlers called
    // below end in UpdatePreview, which does nothing until busy_ is back to 0; the window then
    // renders once instead of once per handler.
    busy_ = 1;
    rangeLock_ = 0;
    std::uint32_t fw = 1, fh = 1;
    // A 3500 x 2000 picture comes out as 350 x 200. The lower limit of 1 keeps an empty picture
    // from passing a zero size to the fitting.
    core::FitSizeKeepAspect(static_cast<std::uint32_t>(std::max(picture.Width(), 1)),
                            static_cast<std::uint32_t>(std::max(picture.Height(), 1)), kPreviewBoxWidth,
                            kPreviewBoxHeight, fw, fh);
    boxWidth_ = kPreviewBoxWidth, boxHeight_ = kPreviewBoxHeight;
    // Emptied first, so that the change of pixel format has no old pixels to convert.
    working_->SetWidth(0);
    working_->SetPixelFormat(pf24bit);
    working_->SetHeight(static_cast<int>(fh));
    working_->SetWidth(static_cast<int>(fw));
    if (TGraphic* graphic = picture.Graphic()) {
        // Drawn from the caller's bitmap itself, or from a 24-bit copy of another kind of graphic:
        // the caller's picture keeps its own graphic.
        auto* bitmap = dynamic_cast<TBitmap*>(graphic);
        // Declared outside the if because bitmap may point to it until the drawing below is done.
        TBitmap copy;
        if (!bitmap) {
            formats::DrawPictureTo24Bit(*graphic, copy);
            bitmap = &copy;
        }
        formats::SmoothDrawPicture(true, false, working_.get(), *bitmap, nullptr,
                                   TRect(0, 0, static_cast<int>(fw), static_cast<int>(fh)),
                                   formats::kDrawSmoothAlways);
    }
    SetSizeRanges(working_->Width(), working_->Height(), false);
    // Each position handler once: labels and depths; the perspective comes back to neutral.
    for (controls::TxpCoolTrackBar* s : {CTBFishEyeAmount, CTBEffects, CTBFishEyeX, CTBFishEyeY, CTB2, CTB3})
        if (s->ctbOnPosition) s->ctbOnPosition(s);
    // The order matters when CBAdvanced is off: the first call sets CTB5B to 0, so the second one
    // computes from 0 and then sets CTB4B to 0 as well.
    PerspectiveVertChange();
    PerspectiveHorzChange();
    busy_ = 0;
    UpdatePreview();
}

// Gives both top corners, Edit3 and Edit6, the depth computed from CTB4B and sets the bottom
// corners to 0. Render later reads the depths from these edits, not from the slider.
void TFZarnellShear::PerspectiveVertChange() {
    {
        // Covers the position changes below, so that a handler they run cannot render a
        // half-updated state. The block ends before UpdatePreview, which would otherwise be
        // ignored.
        Raise busy(busy_);
        const double ratio = SliderToRatio(CTB4B->ctbPosition());
        LTrackBar4B->SetCaption(RatioText(ratio));
        const int depth = DepthOfRatio(ratio);
        Edit3->SetText(std::to_string(depth));
        Edit6->SetText(std::to_string(depth));
        Edit9->SetText("0");
        Edit12->SetText("0");
        // With no depth there is no perspective to slide or squeeze, so the adjust sliders are off
        // unless the corners are typed in by hand.
        const bool adjust = depth != 0 || Advanced();
        for (TControl* c : {static_cast<TControl*>(CTB2), static_cast<TControl*>(CTB3),
                            static_cast<TControl*>(LTrackBar2), static_cast<TControl*>(LTrackBar3)})
            c->SetEnabled(adjust);
        // Outside advanced mode only one perspective direction is in use at a time. In advanced
        // mode the other slider keeps its position.
        if (!Advanced()) CTB5B->SetctbPosition(0);
        CTB3->SetctbPosition(0);
        LHorzAdjust->SetCaption("Horizontal Slide");
        LVertAdjust->SetCaption("Vertical Squeeze");
    }
    UpdatePreview();
}

// The counterpart for the right side: Edit6 and Edit9 get the depth from CTB5B, the left corners
// get 0. It resets CTB2 where the vertical handler resets CTB3, and the two captions swap their
// slide and squeeze roles.
void TFZarnellShear::PerspectiveHorzChange() {
    {
        Raise busy(busy_);
        const double ratio = SliderToRatio(CTB5B->ctbPosition());
        LTrackBar5B->SetCaption(RatioText(ratio));
        const int depth = DepthOfRatio(ratio);
        Edit6->SetText(std::to_string(depth));
        Edit9->SetText(std::to_string(depth));
        Edit12->SetText("0");
        Edit3->SetText("0");
        const bool adjust = depth != 0 || Advanced();
        for (TControl* c : {static_cast<TControl*>(CTB2), static_cast<TControl*>(CTB3),
                            static_cast<TControl*>(LTrackBar2), static_cast<TControl*>(LTrackBar3)})
            c->SetEnabled(adjust);
        if (!Advanced()) CTB4B->SetctbPosition(0);
        CTB2->SetctbPosition(0);
        LHorzAdjust->SetCaption("Horizontal Squeeze");
        LVertAdjust->SetCaption("Vertical Slide");
    }
    UpdatePreview();
}

void TFZarnellShear::ShearHorzChange() {
    // Set while ranges change or a record is loaded. The caption is skipped then as well, so
    // ApplySettings writes it itself.
    if (rangeLock_ > 0) return;
    LTrackBar6->SetCaption(std::to_string(CTB6->ctbPosition()));
    if (CBLockShear->Checked()) CTB6B->SetctbPosition(0);
    UpdatePreview();
}

void TFZarnellShear::ShearVertChange() {
    if (rangeLock_ > 0) return;
    LTrackBar6B->SetCaption(std::to_string(CTB6B->ctbPosition()));
    if (CBLockShear->Checked()) CTB6->SetctbPosition(0);
    UpdatePreview();
}

// Gives the sliders the range and starting values of the chosen effect, overwriting what they
// held. Code that restores recorded effect amounts must therefore call this first and set the
// amounts afterwards.
void TFZarnellShear::EffectChange() {
    const int item = CBCool->ItemIndex();
    const bool twist = item == kEffectTwist, emboss = item == kEffectEmboss;
    for (TControl* c : {static_cast<TControl*>(CTBEffects1), static_cast<TControl*>(CTBEffects2),
                        static_cast<TControl*>(LEffects1), static_cast<TControl*>(LEffects2),
                        static_cast<TControl*>(LEffects1B), static_cast<TControl*>(LEffects2B)})
        c->SetEnabled(twist || emboss);
    CBEmbossGray->SetEnabled(emboss);
    {
        Raise busy(busy_);
        // Emboss works from -8 to 8 and starts at 2; the other effects get -200 to 200 and start
        // at 0. The range is set before the position so that the position is valid in it.
        for (controls::TxpCoolTrackBar* s : {CTBEffects1, CTBEffects2}) {
            if (emboss) {
                s->SetHint("Best results when left/right values are similar to up/down values");
                s->SetctbMin(-8), s->SetctbMax(8);
                s->SetctbPosition(2);
                s->SetctbFrequency(1);
            } else {
                s->SetHint("");
                s->SetctbMin(-200), s->SetctbMax(200);
                s->SetctbPosition(0);
                s->SetctbFrequency(20);
            }
        }
        LEffects1->SetCaption(emboss ? "Emboss Left/Right Adjust" : "Twist Left/Right Adjust");
        LEffects2->SetCaption(emboss ? "Emboss Up/Down Adjust" : "Twist Up/Down Adjust");
        if (emboss) {
            CTBEffects->SetctbPosition(CTBEffects->ctbMax());
            CBEmbossGray->SetChecked(true);
        } else {
            // Effects other than emboss start at half strength, for example 50 for a maximum of
            // 100, while emboss starts at the maximum.
            CTBEffects->SetctbPosition(CTBEffects->ctbMax() / 2);
        }
    }
    UpdatePreview();
}

void TFZarnellShear::SetEnlargeAllowed(bool allowed) {
    enlargeAllowed_ = allowed;
    CBAllowEnlarge->SetChecked(allowed);
}

void TFZarnellShear::AllowEnlargeClick() {
    // The refusal only happens when the box is being checked; clearing it goes on to the render.
    if (!enlargeAllowed_ && CBAllowEnlarge->Checked()) {
        core::ShowMultiAsk(
            "Enlarging option not allowed at this time...",
            "Using this option is of no value when used with the PRINTING window.",
            "NOTE: This option is usefull when loading the 3D Shear function from the main K7 - "
            "Tolvaro window, or the BATCH functions window or pretty much every window EXCEPT the "
            "PRINTING window.",
            core::mtInformation, 1, "-&Ok");
        CBAllowEnlarge->SetChecked(false);
        return;
    }
    // Passes mode 0 where UpdatePreview passes 1. Render stores the mode in renderMode_, and a
    // following apply renders with it.
    Render(0);
}

void TFZarnellShear::BackgroundClick() {
    TColorDialog dialog(nullptr);
    dialog.SetColor(PBackground->Color());
    if (!dialog.Execute()) return;
    PBackground->SetColor(dialog.Color());
    UpdatePreview();
}

void TFZarnellShear::PreviousClick() {
    // ApplyToPicture stores this record at the start of each apply. ApplySettings does not render,
    // so the recorded mode is passed to Render afterwards.
    const TShearSettings previous = PreviousShearSettings();
    ApplySettings(previous);
    Render(previous.RenderMode);
}

// Loads a record into the controls without rendering, since busy_ stays raised to the end; the
// caller renders afterwards. SetPicture must have set the ranges already, because the adjust and
// shear values are fractions of the slider maxima.
void TFZarnellShear::ApplySettings(const TShearSettings& s) {
    Raise busy(busy_);
    // A page number outside 0 to 3 leaves the current page open.
    if (s.Page >= 0 && s.Page <= 3) PageControl1->SetActivePageIndex(s.Page);
    CBAllowEnlarge->SetChecked(s.AllowEnlarge);
    renderMode_ = s.RenderMode;
    // From neutral, so that the slider set first is not reset by the other one's handler.
    CTB4B->SetctbPosition(0);
    CTB5B->SetctbPosition(0);
    SetPositionClamped(CTB4B, s.PerspectiveVert);
    SetPositionClamped(CTB5B, s.PerspectiveHorz);
    // Set after the perspective sliders, whose handlers put CTB2 or CTB3 back to 0.
    SetPositionClamped(CTB2, PositionOfFraction(CTB2->ctbMax(), s.AdjustHorz));
    SetPositionClamped(CTB3, PositionOfFraction(CTB3->ctbMax(), s.AdjustVert));
    {
        // Both shear amounts as recorded: the one-direction rule is the user's, not the record's.
        Raise lock(rangeLock_);
        SetPositionClamped(CTB6, PositionOfFraction(CTB6->ctbMax(), s.ShearHorz));
        SetPositionClamped(CTB6B, PositionOfFraction(CTB6B->ctbMax(), s.ShearVert));
    }
    LTrackBar6->SetCaption(std::to_string(CTB6->ctbPosition()));
    LTrackBar6B->SetCaption(std::to_string(CTB6B->ctbPosition()));
    CBCool->SetItemIndex(std::clamp(s.EffectIndex, 0, CBCool->Items().Count() - 1));
    // Has to run between the choice of effect and the amounts below, as it resets the ranges and
    // positions of the effect sliders.
    EffectChange();
    SetPositionClamped(CTBEffects, s.EffectAmount);
    SetPositionClamped(CTBEffects1, s.Effect1);
    SetPositionClamped(CTBEffects2, s.Effect2);
    CBEmbossGray->SetChecked(s.EmbossGray);
    CBFEDirection->SetChecked(s.ReverseFishEye);
    CBAutoCrop->SetChecked(s.AutoCrop);
    SetPositionClamped(CTBFishEyeAmount, s.FishEyeAmount);
    SetPositionClamped(CTBFishEyeZoom, s.FishEyeZoom);
    SetPositionClamped(CTBFishEyeX, s.RollX);
    SetPositionClamped(CTBFishEyeY, s.RollY);
    CBResample->SetChecked(s.SmoothDiagonals);
    for (controls::TxpCoolTrackBar* t : {CTB2, CTB3})
        if (t->ctbOnPosition) t->ctbOnPosition(t);
}

// Values whose range follows the picture size are stored as fractions, so a record taken on one
// picture fits another; the rest are plain positions and check states.
void TFZarnellShear::GetSettings(TShearSettings& s) const {
    s.Page = PageControl1->ActivePageIndex();
    s.AllowEnlarge = CBAllowEnlarge->Checked();
    s.RenderMode = renderMode_;
    s.PerspectiveVert = CTB4B->ctbPosition();
    s.PerspectiveHorz = CTB5B->ctbPosition();
    s.AdjustHorz = Fraction(CTB2);
    s.AdjustVert = Fraction(CTB3);
    s.ShearHorz = Fraction(CTB6);
    s.ShearVert = Fraction(CTB6B);
    s.EffectIndex = CBCool->ItemIndex();
    s.EffectAmount = CTBEffects->ctbPosition();
    s.Effect1 = CTBEffects1->ctbPosition();
    s.Effect2 = CTBEffects2->ctbPosition();
    s.EmbossGray = CBEmbossGray->Checked();
    s.ReverseFishEye = CBFEDirection->Checked();
    s.AutoCrop = CBAutoCrop->Checked();
    s.FishEyeAmount = CTBFishEyeAmount->ctbPosition();
    s.FishEyeZoom = CTBFishEyeZoom->ctbPosition();
    s.RollX = CTBFishEyeX->ctbPosition();
    s.RollY = CTBFishEyeY->ctbPosition();
    s.SmoothDiagonals = CBResample->Checked();
}

bool TFZarnellShear::HasDefaultSettings() const {
    TShearSettings s;
    GetSettings(s);
    return IsDefaultShearSettings(s);
}

TRenderContext TFZarnellShear::Context() {
    TRenderContext c;
    c.fullQuality = fullQuality_;
    c.renderMode = renderMode_;
    c.boxWidth = boxWidth_, c.boxHeight = boxHeight_;
    c.allowEnlarge = CBAllowEnlarge->Checked();
    // The caller's full size is passed for a preview too, although the preview itself is rendered
    // from the fitted copy.
    if (picture_) c.fullWidth = picture_->Width(), c.fullHeight = picture_->Height();
    c.background = PBackground->Color();
    if (fullQuality_ && Gauge1->Visible()) {
        // Repeated values are dropped: 40, 40, 41 repaints twice. The gauge is repainted at once
        // because no messages are handled while the render runs. The function holds this, so it
        // must not be used after the window is gone.
        c.progress = [this, last = -1](int percent) mutable {
            if (percent == last) return;
            last = percent;
            Gauge1->SetPosition(percent);
            Gauge1->Repaint();
        };
    }
    return c;
}

void TFZarnellShear::Render(std::uint8_t mode) {
    if (busy_ > 0) return;
    // Stays raised for the whole call, so a control changed from in here, such as the fish-eye
    // zoom, does not start a second render.
    Raise busy(busy_);
    const bool grid = CBGrid->Checked();
    // ApplyClick hides Image2 before its render, which keeps the arrow buttons hidden here even
    // with the grid checked.
    for (TSpeedButton* b : {SBLeft, SBUp, SBRight, SBDown}) b->SetVisible(grid && Image2->Visible());
    const bool effects = PageControl1->ActivePage() == TSEffects;
    LBackground->SetVisible(!effects);
    PBackground->SetVisible(!effects);
    renderMode_ = mode;
    renderFailed_ = false;
    // Taken after renderMode_ is set, because Context copies it.
    const TRenderContext c = Context();
    try {
        if (working_->Empty()) throw std::runtime_error("no picture");
        // Called inside the try, so an exception raised from it counts as a failed render.
        if (OnRenderStart) OnRenderStart(c);
        const controls::TTabSheet* page = PageControl1->ActivePage();
        if (page == TSShear) {
            RenderShear(c, {CTB6->ctbPosition(), CTB6B->ctbPosition(), CBResample->Checked()}, *working_,
                        *dest_);
        } else if (page == TSFishEye) {
            TFishEyeInput in;
            in.amount = CTBFishEyeAmount->ctbPosition();
            in.reverse = CBFEDirection->Checked();
            in.rollX = CTBFishEyeX->ctbPosition(), in.rollY = CTBFishEyeY->ctbPosition();
            in.zoomPosition = CTBFishEyeZoom->ctbPosition();
            in.autoCrop = CBAutoCrop->Checked();
            const TFishEyeResult r = RenderFishEye(c, in, *working_, *dest_);
            // The fish-eye render may hand back a zoom position of its own; the slider then
            // follows it, within its range.
            if (r.zoomPosition) SetPositionClamped(CTBFishEyeZoom, *r.zoomPosition);
            LFishSize->SetCaption(r.sizeLabel);
        } else if (page == TSEffects) {
            TEffectInput in;
            in.index = CBCool->ItemIndex();
            in.amount = CTBEffects->ctbPosition();
            in.adjust1 = CTBEffects1->ctbPosition(), in.adjust2 = CTBEffects2->ctbPosition();
            in.embossGray = CBEmbossGray->Checked();
            in.random = Random;
            if (!in.random) {
                // Held by a shared pointer so that copies of the function go on drawing from one
                // engine instead of each repeating the same numbers.
                auto engine = std::make_shared<std::minstd_rand>(
                    static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
                in.random = [engine](int n) {
                    // Gives 0 to n - 1, so n must be above 0: a draw of 48271 with n = 10 gives 1.
                    return static_cast<int>((*engine)() % static_cast<std::uint32_t>(n));
                };
            }
            RenderEffects(c, in, *working_, *dest_);
        } else {
            TPerspectiveInput in;
            in.depthTopLeft = EditNumber(Edit3), in.depthTopRight = EditNumber(Edit6);
            in.depthBottomRight = EditNumber(Edit9), in.depthBottomLeft = EditNumber(Edit12);
            in.adjustHorz = CTB2->ctbPosition(), in.adjustVert = CTB3->ctbPosition();
            RenderPerspective(c, in, *working_, *dest_);
        }
    } catch (const std::exception&) {
        // Most often memory for a large picture: said to the user; an apply then keeps the
        // caller's picture.
        renderFailed_ = true;
        core::ShowImageTooLargeError();
    }
    // The grid is drawn into dest_ itself, so Destination() contains it after a preview. At full
    // quality it is left out, as dest_ is then copied into the caller's picture.
    if (grid && !fullQuality_) DrawGrid(*dest_);
    if (!fullQuality_) ShowDestination();
}

// Draws black lines with a white line beside each, so that they show on dark and light pictures
// alike. With a step of 20 and phase 0, rows 0, 20, 40 are black and 1, 21, 41 white. The picture
// must have 24 bits per pixel, as 3 bytes are written for each.
void TFZarnellShear::DrawGrid(TBitmap& picture) const {
    const int w = picture.Width(), h = picture.Height();
    const auto paint = [](std::uint8_t* p, std::uint8_t v) { p[0] = p[1] = p[2] = v; };
    for (int y = 0; y < h; ++y) {
        if (y % gridStep_ != phaseY_) continue;
        for (int x = 0; x < w; ++x) {
            paint(picture.ScanLine(y) + 3 * x, 0);
            if (y + 1 < h) paint(picture.ScanLine(y + 1) + 3 * x, 255);
        }
    }
    // Columns come second and overwrite the rows where they cross.
    for (int x = 0; x < w; ++x) {
        if (x % gridStep_ != phaseX_) continue;
        for (int y = 0; y < h; ++y) {
            paint(picture.ScanLine(y) + 3 * x, 0);
            if (x + 1 < w) paint(picture.ScanLine(y) + 3 * (x + 1), 255);
        }
    }
    picture.Changed();
}

void TFZarnellShear::ShowDestination() {
    Image2->Picture().Assign(dest_.get());
    Image2->Repaint();
}

bool TFZarnellShear::ApplyToPicture() {
    bool done = false;
    TCursor saved = Screen->Cursor();
    try {
        // Recorded before any control changes, while the positions still belong to the preview
        // ranges. ApplyClick restores from this record after a failure.
        GetSettings(PreviousShearSettings());
        fullQuality_ = true;
        Gauge1->SetVisible(true);
        Screen->SetCursor(crHourGlass);
        // With a count left over, Render would return without doing anything.
        busy_ = 0, rangeLock_ = 0;
        // From here working_ holds the full-size picture and no longer the fitted preview copy.
        if (!picture_ || !core::PictureToBitmap24(*picture_, *working_, false))
            throw std::runtime_error("Image Resizing Problem...");
        boxWidth_ = working_->Width(), boxHeight_ = working_->Height();
        {
            Raise busy(busy_);
            CBGrid->SetChecked(false);
            // Pixel amounts have to grow with the picture: going from a 350 to a 3500 pixel wide
            // working copy, the CTB2 range goes from 350 to 3500 either way, and its position is
            // rescaled along with it.
            SetSizeRanges(working_->Width(), working_->Height(), true);
            for (controls::TxpCoolTrackBar* t : {CTB2, CTB3})
                if (t->ctbOnPosition) t->ctbOnPosition(t);
        }
        Render(renderMode_);
        if (!renderFailed_) {
            // Reached only after a render without failure, and done is set after the copy, so an
            // exception in Assign still returns false.
            picture_->Assign(dest_.get());
            done = true;
        }
    } catch (const std::exception&) {
        // A copy that failed ("Image Resizing Problem..."): the caller's picture keeps its content.
    }
    // Runs after success and failure alike. If fullQuality_ stayed set, later previews would be
    // rendered as full quality and not shown.
    busy_ = 0, rangeLock_ = 0;
    fullQuality_ = false;
    Gauge1->SetVisible(false);
    Screen->SetCursor(saved);
    return done;
}

void TFZarnellShear::ApplyClick() {
    for (TSpeedButton* b : {SBLeft, SBUp, SBRight, SBDown}) b->SetVisible(false);
    Image2->SetVisible(false);
    if (ApplyToPicture()) {
        SetModalResult(mrOk);
        return;
    }
    // The full-size render failed (the user was told): back to the preview with the same
    // settings, so that a smaller choice can be tried.
    Image2->SetVisible(true);
    // Copied first, then SetPicture, then ApplySettings: SetPicture brings back the fitted copy
    // and its ranges but resets sliders on the way, and the recorded fractions must be applied to
    // those restored ranges.
    const TShearSettings settings = PreviousShearSettings();
    if (picture_) SetPicture(*picture_);
    ApplySettings(settings);
    Render(settings.RenderMode);
}

}  // namespace editing
