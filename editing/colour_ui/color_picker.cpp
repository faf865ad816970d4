// color_picker.cpp — the colour picker's controls, its wheel picture and the marker.
#include "editing/colour_ui/color_picker.h"

#include <algorithm>
#include <cmath>

#include "controls/help/help_tips_window.h"
#include "core/ui/window_helpers.h"
#include "formats/raster/picture_drawing.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {

namespace {

// Shows a colour wheel with a ring marker and reports the colour under it. Every move of the
// marker ends in ShowMarkerAt, which restores the clean picture, reads the pixel and draws the
// ring. The position is kept twice, in wheel coordinates for searching and nudging and in picture
// coordinates for drawing. Mouse drags, nudges and the reset then call Changed to tell the owner,
// whereas PickColorFor and CentreMarker stay silent so that the owner can set a colour without
// being called back.
TSpeedButton* FineTuneButton(TFColorPicker* f, const char* name, const char* caption, int left, int top) {
    auto* b = NewControl<TSpeedButton>(f, f, name, left, top, 20, 20);
    b->SetCaption(caption);
    b->SetHint("Fine tune selected color positioning");
    b->SetShowHint(true);
    return b;
}

int Round(double v) {
    return static_cast<int>(std::nearbyint(v));
}

}  // namespace

TFColorPicker::TFColorPicker(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FColorPicker");
    SetCaption("Color Picker");
    SetBorderStyle(bsToolWindow);
    SetClientWidth(265);
    SetClientHeight(344);
    SetKeyPreview(true);

    Label1 = NewControl<TLabel>(this, this, "Label1", 5, 4, 255, 16);
    Label1->SetCaption("Click on a color and Drag it around");
    Image1 = NewControl<TImage>(this, this, "Image1", 4, 22, 256, 256);
    Image1->SetHint("Drag the color marker around.");
    Image1->SetShowHint(true);
    Image1->SetCursor(crCross);
    Label2 = NewControl<TLabel>(this, this, "Label2", 8, 288, 34, 16);
    Label2->SetCaption("RGB=");
    LColor = NewControl<TLabel>(this, this, "LColor", 44, 288, 100, 16);
    PColor = NewControl<TPanel>(this, this, "PColor", 8, 308, 96, 28);
    PColor->SetShowCaption(false);
    PColor->SetBevelOuter(bvLowered);
    PColor->SetHint("Selected Color");
    PColor->SetShowHint(true);
    Shape1 = NewControl<TPanel>(this, this, "Shape1", 116, 312, 20, 20);
    Shape1->SetShowCaption(false);
    Shape1->SetBevelOuter(bvRaised);
    Shape1->SetCursor(crHandPoint);
    Shape1->SetHint(
        " Click to set to default setting \r\r YELLOW = Adjusted Setting \r GREEN = Default Setting ");
    Shape1->SetShowHint(true);
    SBHelp3 = NewControl<TSpeedButton>(this, this, "SBHelp3", 146, 312, 40, 20);
    SBHelp3->SetCaption("Help");
    SBHelp3->SetHint("Help tips");
    SBHelp3->SetShowHint(true);
    SBUp = FineTuneButton(this, "SBUp", "\u25B2", 220, 284);
    SBLeft = FineTuneButton(this, "SBLeft", "\u25C0", 200, 304);
    SBRight = FineTuneButton(this, "SBRight", "\u25B6", 240, 304);
    SBDown = FineTuneButton(this, "SBDown", "\u25BC", 220, 324);

    // Kept at its own size after the scaling, because PickColorFor searches this bitmap and not
    // the one on show.
    wheel_ = std::make_unique<TBitmap>();
    BuildColorWheel(*wheel_);
    // The wheel scaled into the picture at the control's size.
    TBitmap scaled;
    // ShowMarkerAt steps through the rows three bytes at a time, so the shown picture has to be
    // 24-bit.
    scaled.SetPixelFormat(pf24bit);
    scaled.SetSize(Image1->Width(), Image1->Height());
    formats::SmoothDrawPicture(true, false, &scaled, *wheel_, nullptr,
                               TRect(0, 0, Image1->Width(), Image1->Height()), formats::kDrawSmoothAlways);
    // A copy without the marker, from which each redraw starts. It has to exist before
    // CentreMarker, which already draws from it.
    clean_ = std::make_unique<TBitmap>();
    clean_->Assign(&scaled);
    Image1->Picture().Assign(&scaled);
    CentreMarker();
    KeepInFrontWithOwner = true;
    SetKeepInFront(true);

    Image1->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int x, int y) {
        if (button == mbLeft) WheelMouseDown(x, y);
    };
    // Connected for all moves; the handler itself drops those made without a drag.
    Image1->OnMouseMove = [this](TObject*, TShiftState, int x, int y) { WheelMouseMove(x, y); };
    Image1->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { WheelMouseUp(); };
    SBLeft->OnClick = [this](TObject*) { NudgeMarker(-1, 0); };
    SBRight->OnClick = [this](TObject*) { NudgeMarker(1, 0); };
    SBUp->OnClick = [this](TObject*) { NudgeMarker(0, -1); };
    SBDown->OnClick = [this](TObject*) { NudgeMarker(0, 1); };
    Shape1->OnClick = [this](TObject*) { ResetClick(); };
    SBHelp3->OnClick = [](TObject*) { controls::ShowHelpTip(false, "colorwheel"); };
    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key == VK_ESCAPE) {
            key = 0;
            Close();
        }
    };
}

TFColorPicker::~TFColorPicker() = default;

void TFColorPicker::showEvent(QShowEvent* e) {
    TSnapForm::showEvent(e);
    core::SetAppWindowStyle(this);
}

void TFColorPicker::SetChangeCallback(TChangeCallback callback) {
    callback_ = std::move(callback);
}

// Call this last, after the marker and colour fields are set, since the owner reads them inside
// the callback.
void TFColorPicker::Changed() {
    if (callback_) callback_(this);
}

void TFColorPicker::ShowMarkerAt(int x, int y) {
    TBitmap& shown = Image1->Picture().Bitmap();
    // Wipes the old ring first, so that the colour read below comes from the wheel and never from
    // the black outline of the previous marker.
    shown.Assign(clean_.get());
    // Scaling can round one past the edge: in a picture 128 wide, wheel column 255 gives 127.5,
    // rounded to 128, while the last column is 127.
    x = std::clamp(x, 0, shown.Width() - 1);
    y = std::clamp(y, 0, shown.Height() - 1);
    imageMarker_ = {x, y};
    const std::uint8_t* p = shown.ScanLine(y) + 3 * x;
    blue_ = p[0];
    green_ = p[1];
    red_ = p[2];
    LColor->SetCaption("[" + std::to_string(red_) + "," + std::to_string(green_) + "," +
                       std::to_string(blue_) + "]");
    PColor->SetColor(PickedColor());
    TCanvas& c = shown.Canvas();
    c.Pen().SetColor(clBlack);
    c.Pen().SetWidth(1);
    c.Brush().SetStyle(bsClear);
    // The right and bottom bounds are exclusive, as in GDI, so + 4 against - 3 gives a ring seven
    // pixels wide centred on the marker.
    c.Ellipse(x - 3, y - 3, x + 4, y + 4);
    Image1->Invalidate();
    // Decided by the colour, not the position, so any pure white pixel turns the button lime.
    Shape1->SetColor(red_ == 255 && green_ == 255 && blue_ == 255 ? clLime : clYellow);
}

void TFColorPicker::PlaceAtWheel(int wx, int wy) {
    // Leaves marker, colour and picture as they were when a coordinate is too large.
    if (wx >= 256 || wy >= 256) return;
    // Stored as given instead of being worked back from the scaled position, so repeated nudges do
    // not gather rounding errors. In a picture 512 wide, column 100 is drawn at 200.
    wheelMarker_ = {wx, wy};
    ShowMarkerAt(Round(wx * Image1->Width() / 256.0), Round(wy * Image1->Height() / 256.0));
}

void TFColorPicker::CentreMarker() {
    wheelMarker_ = {128, 128};
    ShowMarkerAt(Image1->Width() / 2, Image1->Height() / 2);
}

void TFColorPicker::PickColorFor(TColor color, const std::string& name) {
    SetCaption("Pick color for [ " + name + " ]");
    // ColorToRGB turns system colours into real ones before the search. Afterwards the colour
    // fields hold the pixel found on the wheel, which may differ from the colour asked for.
    const TWheelPosition p = FindWheelPosition(*wheel_, ColorToRGB(color));
    PlaceAtWheel(p.x, p.y);
}

void TFColorPicker::WheelMouseDown(int x, int y) {
    dragging_ = true;
    // Handling the press as a first move lets a plain click pick a colour without any dragging.
    WheelMouseMove(x, y);
}

void TFColorPicker::WheelMouseMove(int x, int y) {
    if (!dragging_) return;
    // Outside the picture the marker waits at its last place; the drag goes on and resumes when
    // the mouse comes back.
    if (x < 0 || y < 0 || x >= Image1->Width() || y >= Image1->Height()) return;
    // Skips the redraw and the callback when the mouse has not left the marker's pixel, which also
    // covers a press right on the marker.
    if (TPoint{x, y} == imageMarker_) return;
    wheelMarker_ = {Round(x / (Image1->Width() / 256.0)), Round(y / (Image1->Height() / 256.0))};
    ShowMarkerAt(x, y);
    Changed();
}

void TFColorPicker::WheelMouseUp() {
    dragging_ = false;
}

void TFColorPicker::NudgeMarker(int dx, int dy) {
    // Clamping keeps a nudge at the rim in range: 255 + 1 stays 255, where 256 would be refused by
    // PlaceAtWheel. The owner is called even if the marker could not move.
    PlaceAtWheel(std::clamp(wheelMarker_.x + dx, 0, 255), std::clamp(wheelMarker_.y + dy, 0, 255));
    Changed();
}

// Puts the marker at the same wheel position as CentreMarker, but as a user action it also informs
// the owner.
void TFColorPicker::ResetClick() {
    PlaceAtWheel(128, 128);
    Changed();
}

}  // namespace editing
