// colour_adjust_picking.cpp — picking a colour from the picture for the colour balance, the
// colour range or a copy's transparent colour: starting and stopping the mode, the controls it
// shows in place of the adjustments, and the colour under a click.
#include "controls/hints/novice_hints.h"
#include "controls/view/zoom_image.h"
#include "controls/xp/cool_track_bar.h"
#include "core/ui/question_dialog.h"
#include "core/ui/window_helpers.h"
#include "editing/colour/colour_pick.h"
#include "editing/colour_editor/colour_adjust_form.h"
#include "editing/colour_ui/color_picker.h"
#include "editing/colour_ui/region_copy_window.h"
#include "editing/colour_ui/region_panel.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {

namespace {

// Both pointers refer to string literals, which last for the whole run, so the struct can be
// returned and copied freely.
struct PickTexts {
    const char* title;
    const char* finish;
};

// The default serves ppBalance and any purpose without a case, so a new purpose would show the
// white-point wording until it gets its own.
PickTexts TextsFor(int purpose) {
    switch (purpose) {
        case ppRange:
            return {
                "Color RANGE",
                "Click STOP selecting color after selecting the color that you want to MODIFY.\r\rThen make "
                "some image adjustments like HUE or BRIGHTNESS etc...\rThe adjustments are applied only to "
                "the selected color(and similar colors)."};
        case ppTransparent:
            return {"TRANSPARENT Color",
                    "Click STOP selecting color after selecting the TRANSPARENT COLOR.\r\rWhen you make "
                    "adjustments like HUE, Brightness etc...\rThe adjustments are applied to EVERYTHING BUT "
                    "areas "
                    "that match the transparent color."};
        default:
            return {"Color BALANCING", "Click STOP selecting color after selecting the white point."};
    }
}

}  // namespace

// Used in both directions, so a control added to the list is hidden on starting and shown again on
// stopping. The two region windows may not exist, hence the null checks.
void TFColorAdjust::PickingLayout(bool picking) {
    for (TControl* c :
         std::initializer_list<TControl*>{CBFull, CBOriginal, CBRegionType, CTBZoom1, PBottom, PHist})
        c->SetVisible(!picking);
    PPicking->SetVisible(picking);
    if (RegionPanel) RegionPanel->ShowPickingNotice(picking);
    if (RegionCopy) RegionCopy->ShowPickingNotice(picking);
}

// Sets up the mode and returns; PickClick then handles each click and StopPicking ends it. The
// target panel must stay alive until then, because its pointer is kept.
void TFColorAdjust::StartPicking(TPanel* target, int purpose) {
    PWhite->SetColor(target->Color());
    // Starting from the target's present colour means that stopping without a single click writes
    // that same colour back.
    pickedColor_ = target->Color();
    pickPurpose_ = purpose;
    pickTarget_ = target;
    CBWhite->SetChecked(true);
    CBWhite->SetLeft(PWhite->Left() + PWhite->Width() + 8);
    if (!CBFull->Checked()) CBFull->SetChecked(true);
    picking_ = true;
    ScrollBoxTiled1->SetziScrollAround(false);
    // ColorAt refuses to read a colour below 100%, so the zoom is raised up front to the same
    // slider position that ColorAt uses after a refusal.
    if (zoomFactor_ < 1) CTBZoom1->SetctbPosition(2);
    ZoomImage1->SetCursor(crCross);
    pickerWasEnabled_ = ColorPicker->Enabled();
    // An open wheel is locked during picking, so the colour comes from the image and not from two
    // places at once. StopPicking enables it again.
    if (ColorPicker->Visible()) ColorPicker->SetEnabled(false);
    const PickTexts texts = TextsFor(purpose);
    SetCaption(std::string("Color Adjustments - ") + texts.title);
    LFinishColorPicker->SetCaption(texts.finish);
    BWhite->SetCaption(std::string("&Stop selecting color from image for \"") + texts.title + "\"");
    PickingLayout(true);
    controls::ShowNoviceHint(
        1, 0, 85, {}, PPreviewFull,
        std::string("You are now going to select a color for \"") + texts.title +
            "\".\r\rAs you click on the image, you are selecting the color. When you are finished selecting "
            "the "
            "color, click on the \"Stop Selecting Color\" button." +
            "\r\r" +
            "NOTE: The color selected is NOT ALWAYS the color you see on the image, it's the color BEFORE "
            "any "
            "image adjustments have been made. " +
            "For example: You have a red car and you changed the HUE so that the car looks purple. If you "
            "clicked on the car, the selected color would still be RED." +
            "\r\r" +
            "TIP: The reason it's done this way is so that you can visually see any effects to the image as "
            "you "
            "click away selecting a color.");
    SetStatusHint("Click on image to select your color.");
    RequestForcedRender();
}

// Stores the last picked colour and undoes the mode's layout, caption, cursor and scrolling. The
// first check makes a call outside picking, or a second one, do nothing.
void TFColorAdjust::StopPicking() {
    if (!picking_) return;
    // ColorToRGB turns a system colour, which is an index, into real red, green and blue values
    // before it is stored.
    if (pickTarget_) pickTarget_->SetColor(ColorToRGB(pickedColor_));
    if (pickPurpose_ == ppTransparent) {
        region_.TransparentColor = ColorToRGB(pickedColor_);
        // Transparency is switched on here, when picking ends; PickClick sets just the colour
        // along the way.
        region_.Transparent = true;
    }
    PickingLayout(false);
    SetCaption("Color Adjustments");
    ScrollBoxTiled1->SetziScrollAround(true);
    ZoomImage1->SetCursor(crDefault);
    ColorPicker->SetEnabled(true);
    picking_ = false;
    RequestRender();
}

// Finds the unadjusted colour under a point in the view. The result is true when color has been
// written; on false it is left untouched.
bool TFColorAdjust::ColorAt(TPoint p, TColor& color) {
    // The zoom is cut down to a whole factor: 3.5 gives 3 and 1 gives 1. Anything below 1 gives 0,
    // which marks a view too small to pick from.
    const int multiplier = zoomFactor_ >= 1 ? static_cast<int>(zoomFactor_) : 0;
    if (multiplier == 0) {
        core::AskMessageDlg("You can't select a White Point while your Zoom Factor is less than 100%",
                            core::mtInformation, core::mbOK);
        // Raises the zoom along with the refusal, so that the user's next click can work.
        CTBZoom1->SetctbPosition(2);
        return false;
    }
    // This is the picture before adjustment, so a red car shown as purple still gives red.
    const TBitmap* from = zoomSource_.get();
    if (CBRegionType->ItemIndex() == rkCopy) {
        // The copy's colours as the region shows them, before any adjustment.
        const bool wasTicked = CBWhite->Checked();
        // The tick makes the render leave out the adjustments. It is set just for this and cleared
        // afterwards if the user hadn't ticked it.
        if (!wasTicked) CBWhite->SetChecked(true);
        double marked = 0;
        RenderPreview(true, false, marked);
        if (!wasTicked) CBWhite->SetChecked(false);
        from = zoomResult_.get();
    }
    bool refused = false;
    const TColor c = ColorAtViewPoint(*from, p, multiplier, refused);
    if (c == static_cast<TColor>(-1)) return false;
    color = c;
    return true;
}

// Each successful click replaces the colour of the one before, so the user can go on clicking
// until satisfied. The target panel, pickedColor_ and PWhite are updated together, which lets
// StopPicking store the same colour that is on show.
void TFColorAdjust::PickClick(int x, int y) {
    if (!picking_) return;
    TColor c = 0;
    if (ColorAt(TPoint(x, y), c)) {
        if (pickTarget_) pickTarget_->SetColor(c);
        pickedColor_ = c;
        PWhite->SetColor(c);
        if (pickPurpose_ == ppBalance) {
            // Points the wheel's callback at this purpose before giving it the new colour, so
            // changes made on the wheel afterwards go to the balance.
            ShowWheelFor(ppBalance);
            ColorPicker->PickColorFor(c, "Color BALANCE");
            RememberedBalanceColor = c;
        } else if (pickPurpose_ == ppRange) {
            ShowWheelFor(ppRange);
            ColorPicker->PickColorFor(c, "Color RANGE");
        } else {
            region_.TransparentColor = c;
        }
    }
    // Requested after a failed click as well, since ColorAt may have changed the zoom.
    RequestRender();
}

}  // namespace editing
