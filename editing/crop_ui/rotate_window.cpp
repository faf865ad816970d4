// rotate_window.cpp — the free-rotation window.
#include "editing/crop_ui/rotate_window.h"

#include <QScreen>

#include "controls/help/help_tips_window.h"
#include "controls/hints/novice_hints.h"
#include "controls/view/rotate_image.h"
#include "controls/xp/cool_track_bar.h"
#include "core/base/bitmap_helpers.h"
#include "core/desktop/display_metrics.h"
#include "core/ui/question_dialog.h"
#include "core/ui/tool_window_guard.h"
#include "editing/crop_ui/colour_dialog.h"
#include "formats/raster/picture_drawing.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {

// Turns a picture by a free angle, trying it on a small preview first. The slider position is the
// central state: dragging the view, loading settings and moving the slider all end in SliderMoved,
// which sets the view's angle and the label. Apply then turns the full picture with the view's
// angle and background colour and stores the settings for the next window. ShowRotateWindow gives
// the order of calls: create, SetPicture, ShowModal, read the settings, delete.
TFZarnellRotate2* FZarnellRotate2 = nullptr;

namespace {

// Posted to the form itself from FormShow, so that the hint waits until showing has finished.
constexpr UINT WM_ROTATE_SHOWN = WM_USER + 1;

constexpr const char* kTooLargeToRotate =
    "Picture is probably too large, or not enough resources. You might try closing all other applications "
    "and then try rotating again, or you may try re-booting and then try again.";

constexpr const char* kRotateOnceHint =
    "You will get better results with the ROTATING TOOL, if you use it just ONCE on a photo. If you do "
    "multiple ROTATE ADJUSTMENTS on an image, the quality of the photo degrades slightly.\r\r"
    "If you have already rotated this photo, you may want to RELOAD the original image first and rotate it "
    "only once.\r\r"
    "If you need to rotate several times, add the angles together and rotate ONCE by their sum.\r\r"
    "NOTE: Rotating by quarter turns (90 degrees left or right) does NOT lose any quality.";

// The busy cursor while the object lives.
class BusyCursor {
public:
    // The earlier shape is kept and put back on each way out of the scope, including an early
    // return or an exception. When two are nested, the inner one restores the hourglass of the
    // outer.
    BusyCursor() : old_(Screen->Cursor()) { Screen->SetCursor(crHourGlass); }
    ~BusyCursor() { Screen->SetCursor(old_); }

private:
    TCursor old_;
};

void GiveHint(TControl* c, const char* text) {
    c->SetHint(text);
    c->SetShowHint(true);
}

}  // namespace

TFZarnellRotate2::TFZarnellRotate2(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellRotate2");
    SetCaption("Rotate by ANY Angle");
    // The view holds the preview (at most 400 x 400) at every angle.
    SetClientWidth(600);
    SetClientHeight(690);
    SetConstraints({kRotateMinWidth, kRotateMinHeight, 0, 0});
    SetKeyPreview(true);
    BuildControls();
    OnShow = [this](TObject*) { FormShow(); };
    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key == VK_ESCAPE) {
            key = 0;
            SetModalResult(mrCancel);
        }
    };
    // The hint is for a picture that was turned before, as told by the caller through
    // SetAlreadyRotated.
    SetMessageHandler(WM_ROTATE_SHOWN, [this](TMessage&) {
        if (alreadyRotated_) controls::ShowNoviceHint(2, 0, 25, {}, this, kRotateOnceHint);
    });
}

TFZarnellRotate2::~TFZarnellRotate2() = default;

void TFZarnellRotate2::BuildControls() {
    auto* bottom = NewControl<TPanel>(this, this, "PBottom", 0, 0, 600, 104);
    bottom->SetAlign(alBottom);
    bottom->SetBevelOuter(bvNone);
    PView = NewControl<TPanel>(this, this, "PView", 0, 0, 600, 586);
    PView->SetAlign(alClient);
    PView->SetBevelOuter(bvNone);
    PView->SetColor(clBlack);

    RotateImage1 = NewControl<controls::TRotateImage>(this, PView, "RotateImage1", 0, 0, 400, 400);
    RotateImage1->SetAlign(alClient);
    RotateImage1->SetCenter(true);
    RotateImage1->SetCursor(crHandPoint);
    // The same step is the default of ShiftGridBase, so a shifted base stays within one grid cell.
    RotateImage1->SetGridMod(kRotateGridStep);
    RotateImage1->SetGridBaseX(0);
    RotateImage1->SetGridBaseY(0);
    RotateImage1->SetColor(clBlack);
    GiveHint(RotateImage1, "Drag to rotate image");

    ctbRotate = NewControl<controls::TxpCoolTrackBar>(this, bottom, "ctbRotate", 8, 4, 584, 26);
    ctbRotate->SetctbMin(kRotateSliderMin);
    ctbRotate->SetctbMax(kRotateSliderMax);
    // Positions are tenths of a degree, so a tick every 100 marks 10 degrees.
    ctbRotate->SetctbFrequency(100);
    ctbRotate->SetctbPosition(0);
    ctbRotate->SetAnchors(akLeft | akTop | akRight);
    GiveHint(ctbRotate, "Slide around to control rotation");
    Label4 = NewControl<TLabel>(this, bottom, "Label4", 8, 36, 120, 18);
    Label4->SetCaption("Angle = 0.0\u00B0");
    CBGrid = NewControl<TCheckBox>(this, bottom, "CBGrid", 130, 34, 90, 20);
    CBGrid->SetCaption("Show Grid");
    GiveHint(CBGrid, "Show grid for easy alignments");
    const char* arrows[][2] = {
        {"SBUp", "\u2191"}, {"SBDown", "\u2193"}, {"SBLeft", "\u2190"}, {"SBRight", "\u2192"}};
    // Runs parallel to `arrows`: entry i of both belongs to one button. The left edges are 224,
    // 248, 272 and 296. The buttons start hidden, matching the unticked grid box, and ShowGrid
    // reveals them.
    TSpeedButton** buttons[] = {&SBUp, &SBDown, &SBLeft, &SBRight};
    for (int i = 0; i < 4; ++i) {
        *buttons[i] = NewControl<TSpeedButton>(this, bottom, arrows[i][0], 224 + 24 * i, 32, 22, 22);
        (*buttons[i])->SetCaption(arrows[i][1]);
        GiveHint(*buttons[i], "Adjust positioning of the GRID");
        (*buttons[i])->SetVisible(false);
    }
    PBackground = NewControl<TPanel>(this, bottom, "PBackground", 8, 64, 30, 30);
    PBackground->SetColor(clBlack);
    GiveHint(PBackground, "CLICK to change Background color (filler area not part of photo), usually black");
    LBackGround = NewControl<TLabel>(this, bottom, "LBackGround", 44, 70, 110, 18);
    LBackGround->SetCaption("Background Color");
    BPrevious = NewControl<TButton>(this, bottom, "BPrevious", 200, 66, 120, 26);
    BPrevious->SetCaption("&Previous Settings");
    GiveHint(BPrevious, "Use the last ACCEPTED SETTINGS");
    BOk = NewControl<TButton>(this, bottom, "BOk", 340, 66, 76, 26);
    BOk->SetCaption("Apply");
    GiveHint(BOk, "Accept rotation");
    BCancel = NewControl<TButton>(this, bottom, "BCancel", 424, 66, 76, 26);
    BCancel->SetCaption("Cancel");
    GiveHint(BCancel, "Cancel and don't rotate image");
    SBHelpSmooth = NewControl<TSpeedButton>(this, bottom, "SBHelpSmooth", 508, 66, 76, 26);
    SBHelpSmooth->SetCaption("Help");
    for (TControl* c : std::initializer_list<TControl*>{BOk, BCancel, SBHelpSmooth, BPrevious})
        c->SetAnchors(akTop | akRight);

    ctbRotate->ctbOnPosition = [this](TObject*) { SliderMoved(); };
    // A drag starts with the left button only, while releasing whichever button ends it.
    RotateImage1->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int x, int y) {
        if (button == mbLeft) ViewMouseDown(x, y);
    };
    RotateImage1->OnMouseMove = [this](TObject*, TShiftState, int x, int y) { ViewMouseMove(x, y); };
    RotateImage1->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { ViewMouseUp(); };
    CBGrid->OnClick = [this](TObject*) { ShowGrid(CBGrid->Checked()); };
    SBUp->OnClick = [this](TObject*) { ShiftGrid(0, -1); };
    SBDown->OnClick = [this](TObject*) { ShiftGrid(0, 1); };
    SBLeft->OnClick = [this](TObject*) { ShiftGrid(-1, 0); };
    SBRight->OnClick = [this](TObject*) { ShiftGrid(1, 0); };
    PBackground->OnClick = [this](TObject*) { ChooseBackground(); };
    BOk->OnClick = [this](TObject*) { Apply(); };
    BCancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
    BPrevious->OnClick = [this](TObject*) { LoadPrevious(); };
    SBHelpSmooth->OnClick = [](TObject*) { controls::ShowHelpTip(false, "rotation"); };
}

void TFZarnellRotate2::SetPicture(TPicture& picture) {
    // The pointer is kept, so the picture must outlive the form's use of it. There is no working
    // copy: the conversion to 24 bits changes the caller's picture before anything is applied.
    picture_ = &picture;
    if (!core::ConvertPictureTo24Bit(picture)) core::ShowImageTooLargeError();
}

void TFZarnellRotate2::ApplySettings(const TRotateSettings& settings) {
    ctbRotate->SetctbPosition(settings.Angle);
    // Called directly, so the view and the label follow even if the track bar raises no event for
    // a position set by the program. An Angle of 450 turns the view to -45.0 degrees.
    SliderMoved();
    SetBackground(static_cast<TColor>(settings.BackgroundColor));
    remembered_ = settings;
}

void TFZarnellRotate2::GetSettings(TRotateSettings& settings) const {
    settings.Angle = ctbRotate->ctbPosition();
    // The colour panel holds the current background; SetBackground keeps the view in step with it.
    settings.BackgroundColor = PBackground->Color();
}

void TFZarnellRotate2::RememberSettings() {
    GetSettings(remembered_);
}

bool TFZarnellRotate2::HasDefaultSettings() const {
    // The colour does not count, as in IsRotateSettingsEmpty: it fills only the area outside a
    // turned picture.
    return ctbRotate->ctbPosition() == 0;
}

bool TFZarnellRotate2::ApplyToPicture() {
    if (!picture_ || !picture_->Graphic()) return false;
    BusyCursor busy;
    try {
        // Turns the full-size picture, not the preview, with the angle and colour the view shows.
        // The grid is passed as off with base 0, so the alignment lines never reach the result.
        auto turned = controls::RotateBitmapWithGrid(picture_->Bitmap(), RotateImage1->Color(), false, 0, 0,
                                                     kRotateGridStep, RotateImage1->Angle());
        // A null result leaves the picture as it is.
        if (turned) picture_->SetGraphic(turned.get());
        return true;
    } catch (const std::exception&) {
        core::ShowImageTooLargeError();
        return false;
    }
}

void TFZarnellRotate2::FormShow() {
    if (QScreen* s = screen()) {
        // The available area leaves out task bars and docks, so the tall window starts at its top
        // left corner, clear of them.
        const QRect area = s->availableGeometry();
        SetLeft(area.left());
        SetTop(area.top());
    }
    if (!BuildPreview()) core::ShowMultiAsk("", kTooLargeToRotate, "", core::mtError, 1, "-&Ok");
    // Posting returns at once and the message loop delivers it later; a direct call would open the
    // hint in the middle of showing the form.
    PostMessage(this, WM_ROTATE_SHOWN, 0, 0);
}

bool TFZarnellRotate2::BuildPreview() {
    if (!picture_) return false;
    BusyCursor busy;
    try {
        if (!core::ConvertPictureTo24Bit(*picture_)) return false;
        // The preview keeps turning quick for large pictures: 6000 x 4000 becomes 400 x 267. A
        // small one is enlarged, 50 x 50 to 400 x 400.
        const TSize size = FitRotatePreview(picture_->Width(), picture_->Height());
        TPicture preview;
        preview.Bitmap().SetPixelFormat(pf24bit);
        preview.Bitmap().SetSize(size.cx, size.cy);
        // A result of 2 or more is treated as failure, as are exceptions below; FormShow then
        // shows the message.
        if (formats::SmoothDrawPicture(true, true, &preview, *picture_, nullptr, Rect(0, 0, size.cx, size.cy),
                                       2) >= 2)
            return false;
        RotateImage1->SetPicture(&preview);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void TFZarnellRotate2::SliderMoved() {
    RotateImage1->SetAngle(ViewAngleOf(ctbRotate->ctbPosition()));
    // The text is made from the angle read back from the view, so the view must be set first.
    // Repainting at once keeps the number in step during a quick drag.
    Label4->SetCaption(RotateAngleText(RotateImage1->Angle()));
    Label4->Repaint();
}

void TFZarnellRotate2::ViewMouseDown(int x, int y) {
    // Stores the bearing of the press from the view's centre together with the current angle.
    // Later moves are measured against this pair, so rounding does not build up from move to move.
    drag_.Press(x, y, RotateImage1->Width(), RotateImage1->Height(), RotateImage1->Angle());
}

void TFZarnellRotate2::ViewMouseMove(int x, int y) {
    // Without a running drag there is no value, and plain hovering changes nothing. Pressed right
    // of the centre at angle 0 and moved to below it, the pointer gives 900, and the view shows
    // -90.0.
    if (const auto position = drag_.Move(x, y, RotateImage1->Width(), RotateImage1->Height())) {
        ctbRotate->SetctbPosition(*position);
        SliderMoved();
    }
}

void TFZarnellRotate2::ViewMouseUp() {
    drag_.Release();
}

void TFZarnellRotate2::ShowGrid(bool on) {
    RotateImage1->SetGrid(on);
    for (TSpeedButton* b : {SBUp, SBDown, SBLeft, SBRight}) b->SetVisible(on);
}

void TFZarnellRotate2::ShiftGrid(int dx, int dy) {
    // The grid repeats after each step, so a base of 0 moved by -1 becomes 19 and the lines still
    // shift by one pixel.
    if (dy != 0) RotateImage1->SetGridBaseY(ShiftGridBase(RotateImage1->GridBaseY(), dy));
    if (dx != 0) RotateImage1->SetGridBaseX(ShiftGridBase(RotateImage1->GridBaseX(), dx));
}

void TFZarnellRotate2::SetBackground(TColor colour) {
    // Three places need the colour: this panel is read by GetSettings, the view by ApplyToPicture,
    // and PView lies behind the view.
    PBackground->SetColor(colour);
    RotateImage1->SetColor(colour);
    PView->SetColor(colour);
}

void TFZarnellRotate2::ChooseBackground() {
    const TColor chosen = ChooseEditingColour(PBackground->Color());
    // Cancelling the dialog gives -1, which leaves the present colour.
    if (chosen >= 0) SetBackground(chosen);
}

void TFZarnellRotate2::Apply() {
    // Writes straight into the program-wide settings, which "Previous Settings" loads in a later
    // window.
    GetSettings(PreviousRotateSettings());
    ApplyToPicture();
    SetModalResult(mrOk);
}

void TFZarnellRotate2::LoadPrevious() {
    // Before the first "Apply" these are angle 0 and black, so the button then resets the window.
    ApplySettings(PreviousRotateSettings());
}

int ShowRotateWindow(TFZarnellRotate2*& formRef, TPicture& picture, TRotateSettings& settings,
                     bool alreadyRotated) {
    // When no window is created, 0 is returned and both the picture and the settings stay as they
    // were.
    if (!core::CreateToolWindowOnce("TFZarnellRotate2", formRef)) return 0;
    TFZarnellRotate2* form = formRef;
    // Must come before ShowModal, because FormShow builds the preview from this picture.
    form->SetPicture(picture);
    form->SetAlreadyRotated(alreadyRotated);
    const int result = form->ShowModal();
    // The settings live in the form's controls, so they are read before the form is deleted. Any
    // other ending leaves the caller's settings alone.
    if (result == mrOk) form->GetSettings(settings);
    delete form;  // clears formRef
    formRef = nullptr;
    return result;
}

}  // namespace editing
