// xp_slider_labels.h — TxpSlider, a small triangular marker dragged along the edge of a scale
// (its position a number between Min and Max); TxpVertLabel, a label whose caption reads
// upwards or downwards; TxpTransLabel, a label the mouse goes through.
#pragma once

#include <functional>
#include <memory>

#include "controls/xp/xp_graphics.h"
#include "platform/vcl/forms/controls.h"
#include "platform/vcl/forms/stdctrls.h"

namespace controls {

// Which way the marker moves and where its tip points.
enum TSliderDirection { sdUpDownLeft, sdLeftRightUp, sdUpDownRight, sdLeftRightDown };

using TSliderPositionEvent =
    std::function<void(TObject* Sender, int Base, int NewPos, int RealPos, bool& Accept)>;

// The marker: 15 x 7 pixels, an upward triangle with its tip in the middle of the top row,
// a black outline, a pure green ($00FF00) fill and magenta (transparent) around it.
std::unique_ptr<TBitmap> SliderMarker(TSliderDirection direction);

class TxpSlider : public TGraphicControl {
public:
    explicit TxpSlider(TComponent* AOwner);

    TSliderDirection Direction() const { return direction_; }
    void SetDirection(TSliderDirection d);
    // The coordinate, in the parent, of position 0 along the travel axis.
    int BaseX() const { return baseX_; }
    void SetBaseX(int v);
    int BaseY() const { return baseY_; }
    void SetBaseY(int v);
    int Min() const { return min_; }
    void SetMin(int v) { min_ = v; }
    int Max() const { return max_; }
    void SetMax(int v) { max_ = v; }
    // Left (or Top) + 7 - BaseX (BaseY). Writing it keeps the marker in its range and always
    // fires OnPositionDone.
    int Position() const;
    void SetPosition(int v);
    TColor Color() const { return color_; }
    void SetColor(TColor c);
    TColor ColorHover() const { return colorHover_; }
    void SetColorHover(TColor c) { colorHover_ = c; }
    bool Hover() const { return hover_; }
    bool Horizontal() const { return direction_ == sdLeftRightUp || direction_ == sdLeftRightDown; }
    const TBitmap& Picture() const { return *picture_; }

    // Moves the marker so that its middle follows `coordinate` (the wanted Left or Top),
    // as a drag does: OnPosition may refuse, the range is kept, OnPositionDone fires when
    // the position changed since the last report.
    void DragTo(int wanted);

    TSliderPositionEvent OnPosition;
    TNotifyEvent OnPositionDone;
    TNotifyEvent OnStartDrag;
    TNotifyEvent OnEndDrag;

protected:
    void Paint() override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override { mousePressEvent(e); }
    void leaveEvent(QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void Rebuild();
    void Recolour(bool repaint);
    void SetHover(bool on);
    void KeepInRange();
    std::unique_ptr<TBitmap> picture_;
    TSliderDirection direction_ = sdLeftRightUp;
    int baseX_ = 0;
    int baseY_ = 0;
    int min_ = 0;
    int max_ = 100;
    int lastReported_ = -1;
    TColor color_ = clLime;
    TColor colorHover_ = clWhite;
    bool hover_ = false;
    bool dragging_ = false;
    static constexpr int kTip = 7;
};

class TxpVertLabel : public TLabel {
public:
    explicit TxpVertLabel(TComponent* AOwner);
    bool TopDown() const { return topDown_; }
    void SetTopDown(bool v);
    // Always off.
    bool AutoSize() const { return false; }
    void SetAutoSize(bool) { TLabel::SetAutoSize(false); }
    bool WordWrap() const { return false; }
    void SetWordWrap(bool) { TLabel::SetWordWrap(false); }

    struct LinePlace {
        int x, y;  // the text cell's corner the rotated line starts from
    };
    // Where each line of the caption starts.
    std::vector<LinePlace> PlaceLines() const;

protected:
    void Paint() override;

private:
    bool topDown_ = false;
};

// A label that answers no hit test: clicks and moves go to the control under it.
class TxpTransLabel : public TLabel {
public:
    explicit TxpTransLabel(TComponent* AOwner);
};

}  // namespace controls
