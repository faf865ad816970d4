// fancy_button.h — TDsFancyButton, the shaped push button of the program's windows: a stack
// of concentric rings shaded from a frame colour at the edge to a face colour in the middle,
// in a capsule, oval or rounded-rectangle outline, drawn two or three times larger and
// reduced for smooth edges; seven button types preset look and caption; buttons of one
// GroupIndex behave as speed buttons of which one stays down. Corners outside the outline
// pass the mouse to the control underneath.
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QRegion>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "controls/xp/dialog_keys.h"
#include "controls/xp/xp_graphics.h"
#include "platform/vcl/forms/controls.h"
#include "platform/vcl/forms/forms.h"

class TImageList;

namespace controls {

enum TBtnShape { btnCapsule, btnOval, btnRectangle };
enum TEdgeType { etNormal, etBubbleBlend, etBubbleFrame };
enum TTextStyle { txNone, txOutLine, txLowered, txRaised, txShadowed };
enum TButtonType { btNone, btToolButton, btToolButtonColored, btStandard, btApply, btCancel, btHelp };
enum TFrameStyle { fmNone, fmGradient, fmGradientHorz };

// The look settings of a fancy button. Every setter stores a changed value and fires
// OnEffectChange (ButtonType fires OnButtonTypeChange instead).
class TDsEffect {
public:
    TColor FaceColor() const { return faceColor_; }
    void SetFaceColor(TColor c);
    TBtnShape Shape() const { return shape_; }
    void SetShape(TBtnShape s);
    // Negative values become 0, values above 200 become 400.
    int CornerRadius() const { return cornerRadius_; }
    void SetCornerRadius(int r);
    TEdgeType EdgeType() const { return edgeType_; }
    void SetEdgeType(TEdgeType e);
    TColor FrameColor() const { return frameColor_; }
    void SetFrameColor(TColor c);
    // At least 3.
    int FrameWidth() const { return frameWidth_; }
    void SetFrameWidth(int w);
    TColor HoverColor() const { return hoverColor_; }
    void SetHoverColor(TColor c);
    TTextStyle TextStyle() const { return textStyle_; }
    void SetTextStyle(TTextStyle t);
    TButtonType ButtonType() const { return buttonType_; }
    void SetButtonType(TButtonType t);
    TFrameStyle FrameStyle() const { return frameStyle_; }
    void SetFrameStyle(TFrameStyle f);
    TColor FontOutLineColor() const { return fontOutLineColor_; }
    void SetFontOutLineColor(TColor c);

    TNotifyEvent OnEffectChange;
    TNotifyEvent OnButtonTypeChange;

private:
    void Changed();
    TColor faceColor_ = clBtnFace;
    TBtnShape shape_ = btnRectangle;
    int cornerRadius_ = 5;
    TEdgeType edgeType_ = etNormal;
    TColor frameColor_ = clGray;
    int frameWidth_ = 33;
    TColor hoverColor_ = clGray;
    TTextStyle textStyle_ = txNone;
    TButtonType buttonType_ = btNone;
    TFrameStyle frameStyle_ = fmGradient;
    TColor fontOutLineColor_ = clWhite;
};

// The colours of the rings from the outside in: a quarter-circle profile from frame to face,
// or the bubble band of the two bubble edge types.
std::vector<TColor> FancyRingColors(int rings, TColor face, TColor frame, TEdgeType edge);
// The outline of a button of that size (corner radius in the same scale).
QPainterPath FancyOutline(TBtnShape shape, int width, int height, int cornerRadius);
// Supersampling factor: 1 without smoothing, 3 below 10,000 square pixels, else 2.
int FancyScale(bool smoothing, int width, int height);

class TDsFancyButton : public TGraphicControl, public XpKeyTarget {
public:
    explicit TDsFancyButton(TComponent* AOwner);
    ~TDsFancyButton() override;

    TDsEffect& FancyEffects() { return effects_; }
    TDsGlyph& Glyphs() { return glyphs_; }

    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool v);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int v);
    // True only for a group button that is down.
    bool Down() const { return down_ && groupIndex_ != 0; }
    void SetDown(bool v);
    int Spacing() const { return spacing_; }
    void SetSpacing(int v);
    int Margin() const { return margin_; }
    void SetMargin(int v);
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* list);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int v);
    int ImageIndexHot() const { return imageIndexHot_; }
    void SetImageIndexHot(int v);
    bool Smoothing() const { return smoothing_; }
    void SetSmoothing(bool v);
    TDisabledColor DisabledColor() const { return disabledColor_; }
    void SetDisabledColor(TDisabledColor v);
    TColor DisabledFaceColor() const { return disabledFaceColor_; }
    void SetDisabledFaceColor(TColor c);
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult r) { modalResult_ = r; }

    TColor DisabledFace() const;
    // Inside the button's outline (button coordinates).
    bool InsideOutline(int x, int y) const;
    int GlyphState() const { return glyphState_; }
    bool Hot() const { return hot_; }
    bool DrawnDown() const { return drawnDown_; }
    int Scale() const { return FancyScale(smoothing_, Width(), Height()); }
    // Runs the button type's preset now (each paint does).
    void ApplyPreset();
    // The face of the current state at the button's size, clear outside the outline.
    QImage RenderFace();

    void Click() override;
    bool DialogKey(Word) override { return false; }
    bool DialogChar(char accel) override;

protected:
    void Paint() override;
    void SizeChanged() override;
    void CaptionChanged() override { RequestRepaint(); }
    void changeEvent(QEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    enum FaceState { kNormalFace, kHotFace, kPressedFace, kDisabledFace, kFaceStates };
    void EffectChanged();
    void ButtonTypeChanged();
    void ClearFaceCaches();
    void RequestRepaint();
    void UpdateGroup();
    void UpdateMask();
    void MouseDownAt(Qt::MouseButton button, int x, int y);
    bool HotLook() const;
    bool PressedLookNow() const;
    QImage RenderRings(TColor face, TColor frame, int s) const;
    QImage RenderPressed(int s) const;
    void DrawCaption(TCanvas& c, const TRect& textBounds);

    TDsEffect effects_;
    TDsGlyph glyphs_;
    TModalResult modalResult_ = mrNone;
    bool drawnDown_ = false;
    TDisabledColor disabledColor_ = dcSystem;
    TColor disabledFaceColor_ = clSilver;
    bool hot_ = false;
    bool hotCopy_ = false;
    bool smoothing_ = true;
    int groupIndex_ = 0;
    int spacing_ = 4;
    int margin_ = -1;
    int glyphState_ = kGlyphNormal;
    std::array<QImage, kFaceStates> faces_;
    bool constructing_ = true;
    int presetDepth_ = 0;
    TImageList* images_ = nullptr;
    int imageIndex_ = -1;
    int imageIndexHot_ = -1;
    bool allowAllUp_ = false;
    bool down_ = false;
    bool mouseInside_ = false;
    bool leftHeld_ = false;
};

}  // namespace controls
