// cool_track_bar.h — TxpCoolTrackBar, the slider of the picture-editing windows: a rounded
// groove with ticks, two triangular step arrows at the ends and a round tinted thumb that is
// a shaped child widget of its own, so a drag moves a widget instead of repainting the groove.
// Pressing the track centres the thumb under the pointer; a press held on an arrow steps once
// at once, again after 750 ms, then every 50 ms. Every position step fires ctbOnPosition
// (not while the form is still being built) and repaints every visible form at once, so the
// previews follow a drag live.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "controls/xp/cool_track_bar_geometry.h"
#include "controls/xp/transparent_control.h"
#include "platform/vcl/forms/extctrls.h"

namespace controls {

class TxpCoolTrackBar : public TTransControl {
public:
    explicit TxpCoolTrackBar(TComponent* AOwner);
    ~TxpCoolTrackBar() override;

    // ---- properties ----
    bool ctbBorder() const { return border_; }
    void SetctbBorder(bool v);
    TColor ctbColorButton() const { return colorButton_; }
    // Rebuilds the thumb skin (also when the value stays).
    void SetctbColorButton(TColor c);
    TColor ctbColorHandles() const { return colorHandles_; }
    void SetctbColorHandles(TColor c);
    TColor ctbColorPanel() const { return colorPanel_; }
    // Also the control's Color (its face when not transparent).
    void SetctbColorPanel(TColor c);
    bool ctbShowHandles() const { return showHandles_; }
    void SetctbShowHandles(bool v);
    TCoolTBOrientation ctbOrientation() const { return orientation_; }
    void SetctbOrientation(TCoolTBOrientation o);
    TCoolTBSize ctbSize() const { return size_; }
    void SetctbSize(TCoolTBSize s);
    int ctbMax() const { return max_; }
    void SetctbMax(int v);
    int ctbMin() const { return min_; }
    void SetctbMin(int v);
    int ctbPosition() const { return position_; }
    // A changed value runs the position step.
    void SetctbPosition(int v);
    int ctbFrequency() const { return frequency_; }
    // 0 or less, and the same value, are ignored.
    void SetctbFrequency(int v);
    int ctbMarginLT() const { return marginLT_; }
    void SetctbMarginLT(int v);  // kept in 2..100
    int ctbMarginRB() const { return marginRB_; }
    void SetctbMarginRB(int v);  // kept in 2..100
    int ctbTickLength() const { return tickLength_; }
    void SetctbTickLength(int v);  // kept in 2..64
    std::string ctbHintLeftButton;
    std::string ctbHintRightButton;
    // The track's own hint; the platform hint shows the end-zone texts in between.
    const std::string& TrackHint() const { return trackHint_; }
    void SetHint(const std::string& hint);
    TNotifyEvent ctbOnPosition;

    // ---- geometry ----
    CoolTrackGeometry Geometry() const;
    double FBandSize() const { return Geometry().BandSize(); }
    int PosToPixel(int value) const { return Geometry().PosToPixel(value); }
    int PixelToPos(int pixel) const { return Geometry().PixelToPos(pixel); }
    // The thumb widget and the tinted skin it shows.
    TControl* Thumb() const;
    const TBitmap& ThumbSkin() const { return *skin_; }
    ArrowCorners Arrows() const { return arrows_; }
    TColor LightColor() const { return lightColor_; }
    TColor DarkColor() const { return darkColor_; }
    bool Hot() const { return hot_; }
    bool Pressed() const { return pressed_; }
    TPoint DragStart() const { return dragStart_; }

    // ---- operations ----
    void MoveToPosition(int value);
    void PlaceThumb(bool onlyIfMoved);
    void MoveThumbBy(int dx, int dy, bool force);
    // Which arrow (x, y) is on; both false unless the pressed state equals `pressedState` and the
    // mouse is over the bar.
    struct TArrowHit {
        bool inFirst = false;
        bool inSecond = false;
    };
    TArrowHit ArrowHit(bool pressedState, int x, int y) const;
    void StepAtPoint(int x, int y);
    bool InEndZone(bool first, int x, int y) const;
    // The repeat timer (nullptr outside a press) and one of its ticks.
    TTimer* RepeatTimer() const { return repeatTimer_.get(); }
    void RepeatTick();

    // Where the pointer is (screen) and whether the primary button is down; tests replace them.
    std::function<TPoint()> CursorPos;
    std::function<bool()> PrimaryButtonDown;

    // The track's mouse handlers (the control's OnMouseDown, OnMouseMove, OnMouseUp).
    void TrackMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void TrackMouseMove(TShiftState shift, int x, int y);
    void TrackMouseUp(TMouseButton button, TShiftState shift, int x, int y);
    // The thumb's, in the thumb's coordinates.
    void ThumbMouseDown(int x, int y);
    void ThumbMouseMove(TShiftState shift, int x, int y);
    void ThumbMouseUp();

protected:
    void Paint() override;
    void SizeChanged() override;
    void MouseEntered() override;
    void MouseLeft() override;
    void EnabledChanged() override;

private:
    class ThumbWidget;
    void BuildThumbBitmap();
    void ApplyThumbRegion();
    void BuildArrowRegions();
    void DrawArrows(TCanvas& c);
    void StartRepeat();
    void FreeRepeatTimer();
    void ShowHintText(const std::string& text, int pause);
    void ShowHintNow(const std::string& text) { ShowHintText(text, 0); }
    void HideHint();
    TPoint CursorClient() const;
    int TrackLength() const { return orientation_ == trHorizontal ? Width() : Height(); }

    std::unique_ptr<TTimer> repeatTimer_;
    int changeDepth_ = 0;
    ThumbWidget* thumb_ = nullptr;
    std::unique_ptr<TBitmap> skin_;
    bool hot_ = false;
    std::string trackHint_;
    bool border_ = true;
    TCoolTBOrientation orientation_ = trHorizontal;
    TCoolTBSize size_ = trsMedium1;
    int position_ = 25;
    int frequency_ = 5;
    int max_ = 50;
    int min_ = 0;
    TColor colorHandles_ = clSilver;
    TColor colorButton_ = clWhite;
    TColor colorPanel_ = clBtnFace;
    bool showHandles_ = true;
    TPoint dragStart_{-1, -1};
    int marginLT_ = 10;
    int marginRB_ = 10;
    int tickLength_ = 8;
    ArrowCorners arrows_;
    QRegion firstArrowRgn_;
    QRegion secondArrowRgn_;
    bool arrowsBuilt_ = false;
    TColor lightColor_ = clWhite;
    TColor darkColor_ = clBlack;
    bool pressed_ = false;
    bool constructed_ = false;
};

// A slider of the editing windows, made the way their forms make every control: owned by
// `owner`, placed on `parent` at (left, top), `width` wide and 26 high, with its range, position
// and (when given) its hint shown.
//   NewCoolTrackBar({.owner = this, .parent = p, .name = "CTB2", .left = 8, .top = 20, .width = 300,
//                    .min = -100, .max = 100})
struct TCoolTrackBarRequest {
    TComponent* owner = nullptr;
    TWinControl* parent = nullptr;
    std::string name;
    int left = 0;
    int top = 0;
    int width = 150;
    int min = 0;
    int max = 10;
    int position = 0;
    std::string hint;  // "" shows none
};
TxpCoolTrackBar* NewCoolTrackBar(const TCoolTrackBarRequest& request);
// The forms' own argument order.
inline TxpCoolTrackBar* NewCoolTrackBar(TComponent* owner, TWinControl* parent, const std::string& name,
                                        int left, int top, int width, int min, int max, int position,
                                        const std::string& hint = {}) {
    return NewCoolTrackBar({.owner = owner,
                            .parent = parent,
                            .name = name,
                            .left = left,
                            .top = top,
                            .width = width,
                            .min = min,
                            .max = max,
                            .position = position,
                            .hint = hint});
}

}  // namespace controls
