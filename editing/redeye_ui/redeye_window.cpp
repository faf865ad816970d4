// redeye_window.cpp — the red-eye window: its controls over the red-eye session.
#include "editing/redeye_ui/redeye_window.h"

#include <algorithm>
#include <cmath>

#include "controls/help/help_tips_window.h"
#include "controls/hints/novice_hints.h"
#include "controls/view/zoom_image.h"
#include "controls/xp/cool_track_bar.h"
#include "core/base/bitmap_helpers.h"
#include "core/desktop/display_metrics.h"
#include "core/ui/question_dialog.h"
#include "editing/crop_ui/colour_dialog.h"
#include "formats/raster/picture_drawing.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {

TFZarnellRedEye* FZarnellRedEye = nullptr;

namespace {

// A message private to this window. FormShow posts it to itself so that the opening hint comes up
// later, from the message loop.
constexpr UINT WM_REDEYE_SHOWN = WM_USER + 1;

// The label gets an empty name, and the callers here drop the returned pointer, since these
// captions don't change after they are built.
TLabel* NewCaption(TComponent* owner, TWinControl* parent, const char* text, int l, int t, int w) {
    auto* label = NewControl<TLabel>(owner, parent, "", l, t, w, 16);
    label->SetCaption(text);
    return label;
}

// The fixed width of 56 is repeated by the callers that lay the buttons out in a row, so the two
// have to change together.
TSpeedButton* StepButton(TComponent* owner, TWinControl* parent, const char* name, const char* caption, int l,
                         int t) {
    auto* b = NewControl<TSpeedButton>(owner, parent, name, l, t, 56, 26);
    b->SetCaption(caption);
    return b;
}

}  // namespace

// Builds all controls and wires the handlers before anything is loaded, so that LoadPicture can
// attach bitmaps to the views before the window is shown.
TFZarnellRedEye::TFZarnellRedEye(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellRedEye");
    SetCaption("Red-Eye / Green Eye Removal");
    SetPosition(poScreenCenter);
    SetClientWidth(980);
    SetClientHeight(700);
    SetConstraints({760, 560, 0, 0});
    // Lets the form see keys before the focused control does, which the Escape handler below
    // depends on.
    SetKeyPreview(true);
    BuildTop();
    BuildBottom();
    OnShow = [this](TObject*) { FormShow(); };
    // Escape, Cancel and the window's own close button all end up at this question, so a pending
    // fix is asked about in one place.
    OnCloseQuery = [this](TObject*, bool& canClose) { canClose = AskBeforeClose(); };
    OnClose = [this](TObject*, TCloseAction&) {
        // Lets go of the session's crop bitmaps when the window closes; LoadPicture attaches them
        // again for the next run.
        ZoomImage1->SetBitmap(nullptr), ZoomImage2->SetBitmap(nullptr);
    };
    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key == VK_ESCAPE) {
            // Clearing the key marks it as handled, so the focused control doesn't react to Escape
            // as well.
            key = 0;
            SetModalResult(mrCancel);
        }
    };
    SetMessageHandler(WM_REDEYE_SHOWN,
                      [](TMessage&) { controls::ShowNoviceHint(0, 0, 12, {}, nullptr, RedEyeStepHint(12)); });
}

// The views point into bitmaps held by session_, a member that is destroyed before the base class
// gets to the controls. Detaching here keeps the views from pointing at dead bitmaps in between.
TFZarnellRedEye::~TFZarnellRedEye() {
    for (TZoomImage* z : {ZoomImage1, ZoomImage2, ZoomImage3})
        if (z) z->SetBitmap(nullptr);
}

// Lays out step 1, the actual-size preview and the row of buttons for keeping, reloading, applying
// and cancelling. It runs before BuildBottom, whose panel takes the space left under this one.
void TFZarnellRedEye::BuildTop() {
    PanelTop = NewControl<TPanel>(this, this, "PanelTop", 0, 0, 980, 312);
    PanelTop->SetAlign(alTop);
    PanelTop->SetBevelOuter(bvNone);
    NewCaption(this, PanelTop, "Click The Red-Eye Area To Work On", 8, 4, 300);
    NewCaption(this, PanelTop, "Click on Red-Eye to Fix", 330, 4, 200);
    NewCaption(this, PanelTop, "Red-Eye-Fixed Photo in actual size", 500, 4, 300);
    PSelect = NewControl<TPanel>(this, PanelTop, "PSelect", 8, 24, 480, 246);
    PSelect->SetBevelOuter(bvLowered);
    PSelect->SetColor(clBlack);
    ImageSelect = NewControl<TImage>(this, PSelect, "ImageSelect", 2, 2, 476, 242);
    // The whole photo is squeezed into this control, so a click has to be scaled by the control's
    // size before it means a photo point; SelectClick does that.
    ImageSelect->SetStretch(true);
    ImageSelect->SetCursor(crCross);
    ScrollBoxActual = NewControl<TScrollBoxTiled>(this, PanelTop, "ScrollBoxActual", 496, 24, 476, 246);
    ScrollBoxActual->SetziScrollAround(true);
    ScrollBoxActual->SetAnchors(akLeft | akTop | akRight);
    ZoomImage3 = NewControl<TZoomImage>(this, ScrollBoxActual, "ZoomImage3", 0, 0, 10, 10);
    ZoomImage3->SetHint("Drag me around with mouse");
    ZoomImage3->SetShowHint(true);

    int x = 8;
    // Puts a control at x and moves x on by its width and a gap of 6. The first button sits at 8,
    // the next at 8 + 56 + 6 = 70 and SBKeep at 132. The left value of 0 given at creation is
    // overwritten.
    const auto place = [&x](TControl* c, int w) { c->SetLeft(x), x += w + 6; };
    RoundButton1 = StepButton(this, PanelTop, "RoundButton1", "Step 1:", 0, 278);
    place(RoundButton1, 56);
    RoundButton4 = StepButton(this, PanelTop, "RoundButton4", "Step 4:", 0, 278);
    place(RoundButton4, 56);
    SBKeep = NewControl<TButton>(this, PanelTop, "SBKeep", 0, 278, 90, 26);
    SBKeep->SetCaption("&Keep Fix");
    place(SBKeep, 90);
    SBReload = NewControl<TButton>(this, PanelTop, "SBReload", 0, 278, 100, 26);
    SBReload->SetCaption("&Reload Image");
    place(SBReload, 100);
    // Widens the gap before step 5, which moves that button from 334 to 354.
    x += 20;
    RoundButton5 = StepButton(this, PanelTop, "RoundButton5", "Step 5:", 0, 278);
    place(RoundButton5, 56);
    SBAccept = NewControl<TButton>(this, PanelTop, "SBAccept", 0, 278, 80, 26);
    SBAccept->SetCaption("Apply");
    place(SBAccept, 80);
    SBCancel = NewControl<TButton>(this, PanelTop, "SBCancel", 0, 278, 80, 26);
    SBCancel->SetCaption("Cancel");
    place(SBCancel, 80);
    SBHelpCrop = NewControl<TSpeedButton>(this, PanelTop, "SBHelpCrop", 0, 278, 60, 26);
    SBHelpCrop->SetCaption("Help");
    place(SBHelpCrop, 60);

    ImageSelect->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int cx, int cy) {
        if (button == mbLeft) SelectClick(cx, cy);
    };
    // The buttons of steps 2 and 3 sit on the bottom panel and are wired in BuildBottom.
    const std::pair<TSpeedButton*, int> steps[] = {
        {RoundButton1, 13}, {RoundButton4, 16}, {RoundButton5, 17}};
    // The handler captures button and number by value, because both loop variables are gone by the
    // time of a click.
    for (auto [button, number] : steps)
        button->OnClick = [button, number](TObject*) {
            controls::ShowNoviceHintAtControl(2, 0, number, {}, button, RedEyeStepHint(number));
        };
    SBKeep->OnClick = [this](TObject*) { KeepFix(); };
    SBReload->OnClick = [this](TObject*) { ReloadImage(); };
    SBAccept->OnClick = [this](TObject*) { ApplyFix(); };
    SBCancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
    SBHelpCrop->OnClick = [](TObject*) { controls::ShowHelpTip(false, "Redeye"); };
}

void TFZarnellRedEye::BuildBottom() {
    PBottom = NewControl<TPanel>(this, this, "PBottom", 0, 312, 980, 388);
    PBottom->SetAlign(alClient);
    PBottom->SetCaption("Red-Eye Adjust Panel");
    PBottom->SetBevelOuter(bvNone);
    NewCaption(this, PBottom, "Draw circle around Red-Eye. You can drag your circle.", 8, 4, 340);
    ScrollBoxRegion = NewControl<TScrollBox>(this, PBottom, "ScrollBoxRegion", 8, 24, 340, 318);
    ZoomImage1 = NewControl<TZoomImage>(this, ScrollBoxRegion, "ZoomImage1", 0, 0, 10, 10);
    // Must agree with the start position 2 of CTBZoom1 below, as SelectClick resets the slider to
    // 2 for each new eye.
    ZoomImage1->SetziZoomFactor(x02);
    ZoomImage1->SetCursor(crCross);
    CTBZoom1 = controls::NewCoolTrackBar(this, PBottom, "CTBZoom1", 8, 348, 340, 1, 7, 2, "Zoom");
    NewCaption(this, PBottom, "Scroll Around To Preview Adjustments", 356, 4, 340);
    ScrollBoxLarge = NewControl<TScrollBoxTiled>(this, PBottom, "ScrollBoxLarge", 356, 24, 340, 318);
    ScrollBoxLarge->SetziScrollAround(true);
    ZoomImage2 = NewControl<TZoomImage>(this, ScrollBoxLarge, "ZoomImage2", 0, 0, 10, 10);
    ZoomImage2->SetziZoomFactor(x02);
    // This slider goes down to -3, one tenth of the size, while the one of the outline view stops
    // at 1, so drawing happens at actual size or larger.
    CTBZoom2 = controls::NewCoolTrackBar(this, PBottom, "CTBZoom2", 356, 348, 340, -3, 7, 2, "Zoom");

    // The right-hand column starts at 708 and ends at 970, inside the client width of 980.
    const int x = 708, w = 262;
    RoundButton2 = StepButton(this, PBottom, "RoundButton2", "Step 2:", x, 4);
    RoundButton3 = StepButton(this, PBottom, "RoundButton3", "Step 3:", x + 62, 4);
    ImageColor = NewControl<TPanel>(this, PBottom, "ImageColor", x, 38, 24, 24);
    ImageColor->SetBevelOuter(bvLowered);
    LColors = NewControl<TLabel>(this, PBottom, "LColors", x + 30, 36, w - 30, 16);
    LXY = NewControl<TLabel>(this, PBottom, "LXY", x + 30, 52, w - 30, 16);
    LHint = NewControl<TLabel>(this, PBottom, "LHint", x, 70, w, 32);
    // With automatic sizing on, the label could shrink to its text. It is switched off first and
    // the bounds are set again afterwards, so the hint keeps room for wrapped lines.
    LHint->SetAutoSize(false);
    LHint->SetWordWrap(true);
    LHint->SetBounds(x, 70, w, 32);
    PColor = NewControl<TPanel>(this, PBottom, "PColor", x, 106, 100, 26);
    PColor->SetCaption("Eye Color");
    PColor->SetBevelOuter(bvRaised);
    NewCaption(this, PBottom, "Shade:", x, 138, 100);
    // The start positions of the four adjustment sliders, 0, 1, 0 and 2, equal the defaults of
    // TRedEyeAdjust, so controls and session agree before the first outline is drawn.
    CTBShade = controls::NewCoolTrackBar(this, PBottom, "CTBShade", x, 154, w, kRedEyeShadeMin,
                                         kRedEyeShadeMax, 0, "+- Eye Color Shade (Brighter/Darker)");
    NewCaption(this, PBottom, "Eye-Color Strength:", x, 184, 160);
    CTBColorWeight =
        controls::NewCoolTrackBar(this, PBottom, "CTBColorWeight", x, 200, w, 0, kRedEyeColorWeightMax, 1,
                                  "Slide to right for more of the chosen eye tint");
    NewCaption(this, PBottom, "Hi-Light Sensitivity", x, 230, 160);
    CTBHiLight = controls::NewCoolTrackBar(this, PBottom, "CTBHiLight", x, 246, w, 0, kRedEyeHiLightMax, 0,
                                           "Slide down to increase the areas that are considered HI-LIGHTED");
    NewCaption(this, PBottom, "Feathering Effect:", x, 276, 160);
    CTBFeather = controls::NewCoolTrackBar(
        this, PBottom, "CTBFeather", x, 292, w, kRedEyeFeatherMin, kRedEyeFeatherMax, 2,
        "Soften the edges where the Red-Eye circle was drawn. Sometimes gives a better appearance");

    RoundButton2->OnClick = [this](TObject*) {
        controls::ShowNoviceHintAtControl(2, 0, 14, {}, RoundButton2, RedEyeStepHint(14));
    };
    RoundButton3->OnClick = [this](TObject*) {
        controls::ShowNoviceHintAtControl(2, 0, 15, {}, RoundButton3, RedEyeStepHint(15));
    };
    ZoomImage1->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int vx, int vy) {
        if (button == mbLeft) RegionMouseDown(vx, vy);
    };
    // Moves aren't filtered by button, because cursor, hint and colour readout also follow the
    // pointer when nothing is pressed.
    ZoomImage1->OnMouseMove = [this](TObject*, TShiftState, int vx, int vy) { RegionMouseMove(vx, vy); };
    ZoomImage1->OnMouseUp = [this](TObject*, TMouseButton button, TShiftState, int vx, int vy) {
        if (button == mbLeft) RegionMouseUp(vx, vy);
    };
    // Wired after the sliders were created with their start positions, so creating them can't run
    // AdjustChanged. One handler serves all four because it reads every slider each time.
    for (auto* s : {CTBShade, CTBColorWeight, CTBHiLight, CTBFeather})
        s->ctbOnPosition = [this](TObject*) { AdjustChanged(); };
    CTBZoom1->ctbOnPosition = [this](TObject*) { ZoomChanged(true); };
    CTBZoom2->ctbOnPosition = [this](TObject*) { ZoomChanged(false); };
    // A panel stands in for a button here: the bevel goes flat on the press, and the colour dialog
    // opens on the release.
    PColor->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
        PColor->SetBevelOuter(bvNone);
    };
    PColor->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) {
        PColor->SetBevelOuter(bvRaised);
        ChooseEyeColour();
    };
}

// Returns mrCancel without showing the window when the picture can't be loaded. The caller's
// picture receives the session's photo when the result is mrOk; after any other result the fixes
// stay behind in the session.
int TFZarnellRedEye::Execute(TPicture& picture, std::string& resultText, const std::string& fileName) {
    resultText.clear();
    fileName_ = fileName;
    if (!LoadPicture(picture)) return mrCancel;
    const int result = ShowModal();
    if (result == mrOk) picture.SetGraphic(&session_.Photo());
    // The picture belongs to the caller and is borrowed for the modal run; ReloadImage tests this
    // pointer before using it.
    picture_ = nullptr;
    return result;
}

bool TFZarnellRedEye::LoadPicture(TPicture& picture) {
    picture_ = &picture;
    // The session loads from the picture after its conversion to 24 bits, and it isn't asked to if
    // the conversion fails. ReloadImage later reads the same converted bitmap.
    if (!core::ConvertPictureTo24Bit(picture) || !session_.Load(picture.Bitmap())) {
        core::ShowImageTooLargeError();
        return false;
    }
    // The three views show the session's own bitmaps, not copies. A change in the session
    // therefore needs a repaint, not a new assignment.
    ZoomImage3->SetBitmap(session_.PhotoForView());
    ZoomImage1->SetBitmap(session_.RegionForView());
    ZoomImage2->SetBitmap(session_.FixedForView());
    ShowSelectPicture();
    ShowEyeColour();
    // Without a crop there is nothing to draw on or adjust, so the bottom panel stays off until
    // SelectClick has chosen an eye.
    EnableBottom(false);
    return true;
}

void TFZarnellRedEye::FormShow() {
    // Allows one question for each showing of the window; without the reset, a second run would
    // close without asking.
    closeAsked_ = false;
    ZoomImage3->SetziZoomFactor(x01);
    ShowSelectPicture();
    LHint->SetCaption(session_.Hint());
    // Posted instead of calling the hint directly, so that this handler returns first and the
    // showing of the window isn't held up by the hint.
    PostMessage(this, WM_REDEYE_SHOWN, 0, 0);
}

// Switches the panel's direct children and hides the controls that mean nothing without a crop.
// Turning on leaves the adjustment controls alone, since these also need an outline; the caller
// decides with ShowAdjustControls.
void TFZarnellRedEye::EnableBottom(bool on) {
    for (int i = 0; i < PBottom->ControlCount(); ++i) PBottom->Controls(i)->SetEnabled(on);
    for (TControl* c : std::initializer_list<TControl*>{ImageColor, LColors, CTBZoom1, CTBZoom2})
        c->SetVisible(on);
    if (!on) ShowAdjustControls(false);
}

void TFZarnellRedEye::ShowAdjustControls(bool on) {
    for (TControl* c :
         std::initializer_list<TControl*>{PColor, CTBShade, CTBColorWeight, CTBHiLight, CTBFeather})
        c->SetVisible(on);
}

// Turns a click on the small photo into a new crop. The panel is off while the session, the zoom
// sliders and the scroll positions change, and comes back on once they agree.
void TFZarnellRedEye::SelectClick(int cx, int cy) {
    const TBitmap& photo = session_.Photo();
    if (photo.Empty()) return;
    const TPoint p = RedEyeClickToPicture(cx, cy, ImageSelect->Width(), ImageSelect->Height(), photo.Width(),
                                          photo.Height());
    EnableBottom(false);
    session_.ChooseEye(p);
    // The zoom is reset before the centring below reads the scales, because the scroll positions
    // are computed from them.
    CTBZoom1->SetctbPosition(2);
    CTBZoom2->SetctbPosition(2);
    RefreshViews();
    const TRect crop = session_.CropRect();
    const auto centre = [](TScrollBox* box, double px, double py, double scale) {
        box->UpdateScrollRange();  // the view may have grown with the new crop
        box->SetHorzScrollPosition(CentreScrollPosition(px, scale, box->ClientWidth()));
        box->SetVertScrollPosition(CentreScrollPosition(py, scale, box->ClientHeight()));
    };
    // Taking off the crop's corner gives crop coordinates. Near an edge the point isn't the middle
    // of the crop: a click at photo (10, 20) has its crop starting at (0, 0) and stays (10, 20).
    centre(ScrollBoxLarge, p.X - crop.Left, p.Y - crop.Top, ZoomImage2->GetScale());
    centre(ScrollBoxRegion, p.X - crop.Left, p.Y - crop.Top, ZoomImage1->GetScale());
    // This view shows the whole photo, so the point is used as it is.
    centre(ScrollBoxActual, p.X, p.Y, ZoomImage3->GetScale());
    EnableBottom(true);
    // Choosing an eye drops the outline, so the adjustment controls remain hidden until a new one
    // is drawn.
    ShowAdjustControls(!session_.Outline().Empty());
    LHint->SetCaption(session_.Hint());
}

TPoint TFZarnellRedEye::RegionPoint(int vx, int vy) const {
    const double s = ZoomImage1->GetScale();
    // Rounds to the nearest crop pixel, with halves going to the even one. At scale 2 in a crop
    // 1000 wide, view position 1999 gives 999.5 and so 1000, one past the last column; users of
    // the result must allow for that.
    return {static_cast<int>(std::nearbyint(vx / s)), static_cast<int>(std::nearbyint(vy / s))};
}

void TFZarnellRedEye::ShowPointer(TPoint crop) {
    const TBitmap& temp = session_.Unfixed();
    // The pointer can round to a point outside the crop, or be outside it during a drag. The
    // colour display then keeps its last value while the coordinates go on changing.
    if (crop.X >= 0 && crop.Y >= 0 && crop.X < temp.Width() && crop.Y < temp.Height()) {
        // Read from the unfixed crop, so the numbers are those from before the fix in work.
        const TColor c = temp.PixelColor(crop.X, crop.Y);
        ImageColor->SetColor(c);
        LColors->SetCaption("R-G-B : [" + std::to_string(GetRValue(c)) + "," + std::to_string(GetGValue(c)) +
                            "," + std::to_string(GetBValue(c)) + "]");
    }
    // Shows photo coordinates counted from 1: crop point (0, 0) of a crop starting at (300, 100)
    // reads X:301, Y:101.
    LXY->SetCaption("X:" + std::to_string(crop.X + session_.CropRect().Left + 1) +
                    ", Y:" + std::to_string(crop.Y + session_.CropRect().Top + 1));
}

void TFZarnellRedEye::RegionMouseDown(int vx, int vy) {
    if (!session_.HasCrop()) return;
    // Both points are needed: a line is drawn in crop coordinates, while a drag is measured in
    // view pixels and divided by the scale.
    session_.MouseDown(RegionPoint(vx, vy), {vx, vy});
    LHint->SetCaption(session_.Hint());
    RefreshViews();
}

void TFZarnellRedEye::RegionMouseMove(int vx, int vy) {
    const TPoint crop = RegionPoint(vx, vy);
    const bool inside = session_.InsideOutline(crop);
    ZoomImage1->SetCursor(inside ? crHandPoint : crCross);
    // While the button is held the hint belongs to the drawing or drag in progress and isn't
    // replaced by the one for the pointer position.
    if (!session_.MouseHeld()) LHint->SetCaption(session_.HintAt(crop));
    if (session_.MouseMove(crop, {vx, vy}, ZoomImage1->GetScale())) ZoomImage1->Invalidate();
    if (session_.HasCrop()) ShowPointer(crop);
}

// Ends a stroke or drag, brings the controls in line with the session and scrolls any view that
// has lost sight of the outline. A release that didn't start with a press on the crop is ignored.
void TFZarnellRedEye::RegionMouseUp(int vx, int vy) {
    if (!session_.MouseHeld()) return;
    // Moving the sliders below would otherwise run AdjustChanged with some sliders still at their
    // old positions, and those old values would go back into the session.
    ++busy_;
    const bool made = session_.MouseUp(RegionPoint(vx, vy));
    // A drag keeps the adjustments, so the sliders are rewritten only after a new outline has
    // changed them.
    if (made) PutAdjustIntoControls();
    --busy_;
    ShowAdjustControls(!session_.Outline().Empty());
    LHint->SetCaption(session_.Hint());
    RefreshViews();
    // Views that do not show the outline are brought round to it.
    const auto touches = [this](TScrollBox* box, TZoomImage* view, int dx, int dy) {
        const double s = view->GetScale();
        // Turns the scrolled window into crop coordinates. Dividing undoes the zoom, dx and dy
        // take off the crop's corner, and + 1 covers a pixel cut by the edge. With scroll 900,
        // client width 476, scale 1 and crop left 300 the range is 600 to 1077.
        const TRect visible(static_cast<int>(box->HorzScrollPosition() / s) - dx,
                            static_cast<int>(box->VertScrollPosition() / s) - dy,
                            static_cast<int>((box->HorzScrollPosition() + box->ClientWidth()) / s) - dx + 1,
                            static_cast<int>((box->VertScrollPosition() + box->ClientHeight()) / s) - dy + 1);
        TRect both;
        // A single shared pixel is enough to leave the view where it is; the intersection itself
        // isn't used.
        return IntersectRect(both, visible, session_.Outline().Region.Bounds());
    };
    // A stroke that was too short leaves no outline, so there is nothing to bring into view.
    if (session_.Outline().Empty()) return;
    if (!touches(ScrollBoxRegion, ZoomImage1, 0, 0))
        CentreOnOutline(ScrollBoxRegion, ZoomImage1, false, ZoomImage1->GetScale());
    if (!touches(ScrollBoxLarge, ZoomImage2, 0, 0))
        CentreOnOutline(ScrollBoxLarge, ZoomImage2, false, ZoomImage2->GetScale());
    // The actual-size view scrolls over the whole photo, so its window is shifted by the crop's
    // corner before it is compared with the outline.
    const TRect crop = session_.CropRect();
    if (!touches(ScrollBoxActual, ZoomImage3, crop.Left, crop.Top))
        CentreOnOutline(ScrollBoxActual, ZoomImage3, true, ZoomImage3->GetScale());
}

void TFZarnellRedEye::PutAdjustIntoControls() {
    // This is a reference into the session, so the caller must have raised busy_. If AdjustChanged
    // ran after the first slider, it would store the old positions of the others here, and the
    // next lines would read them back.
    const TRedEyeAdjust& a = session_.Adjust();
    CTBShade->SetctbPosition(a.Shade);
    CTBColorWeight->SetctbPosition(a.ColorWeight);
    CTBHiLight->SetctbPosition(a.HiLight);
    CTBFeather->SetctbPosition(a.Feather);
    ShowEyeColour();
}

void TFZarnellRedEye::AdjustChanged() {
    if (busy_ > 0) return;
    // Starts from a copy of the current values because the eye colour has no slider and would be
    // lost if the set were built anew.
    TRedEyeAdjust a = session_.Adjust();
    a.Shade = CTBShade->ctbPosition();
    a.ColorWeight = CTBColorWeight->ctbPosition();
    a.HiLight = CTBHiLight->ctbPosition();
    a.Feather = CTBFeather->ctbPosition();
    // Storing the values also recomputes the fix, so the views are refreshed after it, not before.
    session_.SetAdjust(a);
    ShowEyeColour();
    RefreshViews();
}

void TFZarnellRedEye::ShowEyeColour() {
    const TColor eye = session_.Adjust().EyeColor;
    PColor->SetColor(eye);
    // Each channel of the text is set to the far end from the panel's, which keeps them at least
    // 128 apart. A grey of 128 gets black text, and pure red gets cyan.
    const auto dark = [](int c) { return c >= 128 ? 0 : 255; };
    PColor->Font().SetColor(RGB(dark(GetRValue(eye)), dark(GetGValue(eye)), dark(GetBValue(eye))));
    // The panel shows the chosen eye colour itself, while the slider's button shows it with the
    // shade added, as the fix uses it.
    CTBShade->SetctbColorButton(ShadedEyeColor(eye, session_.Adjust().Shade));
}

void TFZarnellRedEye::ChooseEyeColour() {
    const TColor chosen = ChooseEditingColour(session_.Adjust().EyeColor);
    TRedEyeAdjust a = session_.Adjust();
    // A negative result means that no colour was chosen; the adjustments then go back to the
    // session as they were.
    if (chosen >= 0) {
        a.EyeColor = chosen;
        a.Shade = 0;
        // Resetting the slider must not start AdjustChanged, which would run the fix once with the
        // old eye colour before the new one is stored.
        ++busy_;
        CTBShade->SetctbPosition(0);
        --busy_;
    }
    session_.SetAdjust(a);
    ShowEyeColour();
    RefreshViews();
}

// The photo and the unfixed crop both take over the fix, so the small photo and all the views have
// to be drawn again. Crop and outline stay, and work can go on from the kept result.
void TFZarnellRedEye::KeepFix() {
    session_.KeepFix();
    ShowSelectPicture();
    RefreshViews();
    // The view still holds the same bitmap, whose pixels have changed underneath it, so it has to
    // be told to look again and repaint.
    ZoomImage3->CheckSource();
    ZoomImage3->Invalidate();
}

void TFZarnellRedEye::ReloadImage() {
    // Reads the caller's picture, which Execute doesn't overwrite until the window has ended with
    // mrOk, so kept fixes aren't in it.
    if (!picture_ || !session_.Reload(picture_->Bitmap())) {
        core::ShowImageTooLargeError();
        return;
    }
    CTBZoom1->SetctbPosition(2);
    CTBZoom2->SetctbPosition(2);
    ShowSelectPicture();
    RefreshViews();
    ZoomImage3->CheckSource();
    ZoomImage3->Invalidate();
    // Reloading empties the crops, so the panel goes off until another eye is chosen.
    EnableBottom(false);
}

void TFZarnellRedEye::ApplyFix() {
    // Has to come before the modal result: Execute takes the session's photo on mrOk, and the fix
    // must be in it by then.
    session_.ApplyFix();
    SetModalResult(mrOk);
}

// Returns true on every path, so closing is never refused; the answer decides whether the fix is
// applied or left behind.
bool TFZarnellRedEye::AskBeforeClose() {
    // Asked once a closing: hiding the window after the answer asks no more.
    if (!session_.FixPending() || ModalResult() == mrOk || closeAsked_) return true;
    // Set before the dialog opens, so that a second close query arriving while it is up or after
    // it passes straight through.
    closeAsked_ = true;
    const auto& q = RedEyeCloseQuestion;
    // The answer 1 is the first button, Yes. Any other answer leaves the modal result alone, and a
    // cancelled window then returns without changing the caller's picture.
    if (core::ShowMultiAsk(q.Caption, q.Short, q.Long, core::mtConfirmation, 2, q.Yes, q.No) == 1) {
        session_.ApplyFix();
        // Replaces the result the window was closing with, so that Execute sees mrOk and hands the
        // photo over.
        SetModalResult(mrOk);
    }
    return true;
}

}  // namespace editing
