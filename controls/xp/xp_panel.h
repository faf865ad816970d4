// xp_panel.h — TxpPanel, the container behind almost every window area: a gradient face
// derived from its colour (or given by two colours) with bevels shaded from the gradient;
// and TxpComboBox, the platform's combo box with an XP-look drop-down button over its own.
#pragma once

#include <functional>

#include "controls/xp/xp_graphics.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/stdctrls.h"

namespace controls {

enum TBevelColors { bcGray, bcPanelColor };

// The system's Frame3D: `width` one-pixel rings inside r, top and left in topColor, right and
// bottom in bottomColor (the top-right and bottom-left corners in bottomColor); r shrinks.
void Frame3D(TCanvas& canvas, TRect& r, TColor topColor, TColor bottomColor, int width);

class TxpPanel : public TPanel {
public:
    explicit TxpPanel(TComponent* AOwner);

    TFillDirection BlendDirection() const { return blendDirection_; }
    void SetBlendDirection(TFillDirection d);
    // Kept in 0..100.
    int BlendPercent() const { return blendPercent_; }
    void SetBlendPercent(int p);
    // Two different colours replace the ends derived from Color.
    TColor BlendColorStart() const { return blendColorStart_; }
    void SetBlendColorStart(TColor c);
    TColor BlendColorEnd() const { return blendColorEnd_; }
    void SetBlendColorEnd(TColor c);
    TBevelColors BevelColors() const { return bevelColors_; }
    void SetBevelColors(TBevelColors b);

    // The two ends the face is blended between (start where the direction begins).
    GradientEnds FaceEnds() const;
    // The area inside border and bevels (bsSingle takes 2 pixels more on every side).
    TRect AlignRect() override;

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseExit;

protected:
    void Paint() override;
    void SizeChanged() override;
    void ColorChanged() override;
    void CaptionChanged() override {}  // the caption is never shown
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    // Qt repaints the transparent children and overlapping siblings with the panel's area.
    void BlendChanged() { Invalidate(); }
    TFillDirection blendDirection_ = fdBottomToTop;
    int blendPercent_ = 7;
    TColor blendColorStart_ = clGray;
    TColor blendColorEnd_ = clGray;
    TBevelColors bevelColors_ = bcPanelColor;
};

class TxpComboBox : public TComboBox {
public:
    explicit TxpComboBox(TComponent* AOwner);

    TColor ButtonColor() const { return buttonColor_; }
    // Tints the drop-down button (0 gives the plain light one).
    void SetButtonColor(TColor c);
    bool ComboHot() const { return comboHot_; }
    // The drop-down button's rectangle, 16 x 17, whatever the height.
    TRect ButtonRect() const { return Rect(Width() - 18, 2, Width() - 2, 19); }

    // The button's look: hovering (mouse over, left button up), pressed, or plain.
    enum class ButtonLook { Plain, Pressed, Hover };
    ButtonLook CurrentLook() const;
    // Paints the button onto a canvas whose origin is the combo box's.
    void PaintButton(TCanvas& canvas, ButtonLook look) const;

protected:
    void SizeChanged() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    class ButtonOverlay;
    void PlaceOverlay();
    ButtonOverlay* overlay_ = nullptr;
    TColor buttonColor_ = clSilver;
    bool comboHot_ = false;
};

// The bold downward chevron of the drop-down button; (l, t) is the framed button's top-left.
void DrawComboArrow(TCanvas& canvas, int l, int t, bool enabled);

}  // namespace controls
