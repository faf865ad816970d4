// cool_track_bar.cpp — the XP track bar: properties and the position step, the shaped thumb,
// arrows with auto-repeat, dragging, end-zone hints and painting.
#include "controls/xp/cool_track_bar.h"

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QToolTip>
#include <algorithm>

#include "controls/xp/xp_panel.h"
#include "core/base/program_globals.h"
#include "core/desktop/form_helpers.h"

namespace controls {

namespace {
// Keeps a position within a range and ties it to the place of a child thumb widget on the track.
// Drags and track presses go through MoveThumbBy, which turns pixels into a position; arrow
// presses and timer ticks go through StepAtPoint, which acts while pressed_ and hot_ are both
// true. Both paths end in MoveToPosition, which stores the value, moves the thumb and then
// notifies. The skin has to be built before the thumb's mask and the arrow regions, because its
// size feeds both.
constexpr unsigned kFirstRepeat = 750;
// Must differ from kFirstRepeat, since RepeatTick tells the two phases apart by the timer's
// current interval.
constexpr unsigned kNextRepeat = 50;
}  // namespace

// The thumb: shows the tinted skin, shaped to it, and hands its mouse to the track bar.
class TxpCoolTrackBar::ThumbWidget : public TCustomControl {
public:
    ThumbWidget(TxpCoolTrackBar* bar) : TCustomControl(bar), bar_(bar) {
        SetCursor(crHandPoint);
        setAutoFillBackground(false);
        setAttribute(Qt::WA_OpaquePaintEvent, true);
        // These handlers pass on thumb coordinates, not track coordinates, and the thumb leaves
        // the mouse button unexamined.
        OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int y) {
            bar_->ThumbMouseDown(x, y);
        };
        OnMouseMove = [this](TObject*, TShiftState shift, int x, int y) {
            bar_->ThumbMouseMove(shift, x, y);
        };
        OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { bar_->ThumbMouseUp(); };
    }

protected:
    void Paint() override {
        // Fetched at each paint, because BuildThumbBitmap replaces the bitmap object.
        TBitmap& skin = *bar_->skin_;
        Canvas().Draw(0, 0, &skin);
    }

private:
    TxpCoolTrackBar* bar_;
};

TxpCoolTrackBar::TxpCoolTrackBar(TComponent* AOwner) : TTransControl(AOwner) {
    thumb_ = new ThumbWidget(this);  // owned by the track bar
    thumb_->SetBounds(5, 5, 32, 32);
    thumb_->SetParent(this);
    CursorPos = [] { return FromQPoint(QCursor::pos()); };
    PrimaryButtonDown = [] { return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0; };
    // Needs thumb_ to exist already, as it sizes the thumb to the skin.
    BuildThumbBitmap();
    SetctbColorButton(lightColor_);
    SetctbColorHandles(clSilver);
    SetctbColorPanel(clBtnFace);
    OnMouseDown = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) {
        TrackMouseDown(b, s, x, y);
    };
    OnMouseMove = [this](TObject*, TShiftState s, int x, int y) { TrackMouseMove(s, x, y); };
    OnMouseUp = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) { TrackMouseUp(b, s, x, y); };
    // Until this is set, SizeChanged leaves the thumb and arrows alone; the skin and thumb are
    // ready by now.
    constructed_ = true;
    SetBounds(Left(), Top(), 100, thumb_->Height() + 2 * tickLength_);
    ApplyThumbRegion();
    BuildArrowRegions();
    PlaceThumb(false);
}

TxpCoolTrackBar::~TxpCoolTrackBar() {
    FreeRepeatTimer();
}

TControl* TxpCoolTrackBar::Thumb() const {
    return thumb_;
}

CoolTrackGeometry TxpCoolTrackBar::Geometry() const {
    CoolTrackGeometry g;
    g.length = TrackLength();
    g.marginLT = marginLT_;
    g.marginRB = marginRB_;
    // The thumb's size along the track, so the geometry itself needs no notion of orientation.
    g.thumbExtent = orientation_ == trHorizontal ? thumb_->Width() : thumb_->Height();
    g.min = min_;
    g.max = max_;
    return g;
}

// ---- properties ----

void TxpCoolTrackBar::SetctbBorder(bool v) {
    border_ = v;
    Invalidate();
}

void TxpCoolTrackBar::SetctbColorButton(TColor c) {
    colorButton_ = c;
    BuildThumbBitmap();
}

void TxpCoolTrackBar::SetctbColorHandles(TColor c) {
    colorHandles_ = c;
    Invalidate();
}

void TxpCoolTrackBar::SetctbColorPanel(TColor c) {
    colorPanel_ = c;
    SetColor(c);
}

void TxpCoolTrackBar::SetctbShowHandles(bool v) {
    showHandles_ = v;
    Invalidate();
}

void TxpCoolTrackBar::SetctbOrientation(TCoolTBOrientation o) {
    // The thumb is first centred across the new direction, because MoveToPosition below changes
    // just its coordinate along the track.
    orientation_ = o;
    SetNoErase(true);
    if (o == trHorizontal)
        thumb_->SetBounds(marginLT_, (Height() - (thumb_->Height() - 1)) / 2, thumb_->Width(),
                          thumb_->Height());
    else
        thumb_->SetBounds((Width() - (thumb_->Width() - 1)) / 2, marginLT_, thumb_->Width(),
                          thumb_->Height());
    BuildArrowRegions();
    MoveToPosition(position_);
    SetNoErase(false);
}

void TxpCoolTrackBar::SetctbSize(TCoolTBSize s) {
    size_ = s;
    // Passing the same colour rebuilds the skin in the new size; the mask, arrows and thumb
    // position that follow all depend on that size.
    SetctbColorButton(colorButton_);
    ApplyThumbRegion();
    BuildArrowRegions();
    MoveToPosition(position_);
    PlaceThumb(true);  // a thumb of another size is centred across the track again
}

// A maximum below the minimum pulls the minimum down with it, so min_ <= max_ holds. With 0..50 at
// position 25, a maximum of 10 moves the position to 10. The last call runs even if the position
// stays, since the same value now lies at another pixel; handlers must therefore expect
// ctbOnPosition without a changed value.
void TxpCoolTrackBar::SetctbMax(int v) {
    max_ = v;
    if (min_ > v) min_ = v;
    if (position_ > v) SetctbPosition(v);
    MoveToPosition(position_);
}

// Mirror of SetctbMax: the maximum is pushed up when needed, and the position step runs here too.
void TxpCoolTrackBar::SetctbMin(int v) {
    min_ = v;
    if (max_ < v) max_ = v;
    if (position_ < v) SetctbPosition(v);
    MoveToPosition(position_);
}

void TxpCoolTrackBar::SetctbPosition(int v) {
    if (v != position_) MoveToPosition(v);
}

void TxpCoolTrackBar::SetctbFrequency(int v) {
    if (v <= 0 || v == frequency_) return;
    frequency_ = v;
    Invalidate();
}

void TxpCoolTrackBar::SetctbMarginLT(int v) {
    marginLT_ = std::clamp(v, 2, 100);
    BuildArrowRegions();
    Invalidate();
}

void TxpCoolTrackBar::SetctbMarginRB(int v) {
    marginRB_ = std::clamp(v, 2, 100);
    BuildArrowRegions();
    Invalidate();
}

void TxpCoolTrackBar::SetctbTickLength(int v) {
    tickLength_ = std::clamp(v, 2, 64);
    Invalidate();
}

void TxpCoolTrackBar::SetHint(const std::string& hint) {
    // Kept apart because ShowHintText overwrites the control's hint with the end-zone texts;
    // TrackMouseMove restores it from this copy.
    trackHint_ = hint;
    TTransControl::SetHint(hint);
}

// ---- the position step and the thumb ----

void TxpCoolTrackBar::MoveToPosition(int value) {
    value = std::max(value, min_);
    value = std::min(value, max_);
    // Stored before the notification, so a handler reading ctbPosition gets the new, clamped
    // value.
    position_ = value;
    SetNoErase(true);
    const int lead = Geometry().ThumbLead(value);
    if (orientation_ == trHorizontal)
        thumb_->SetBounds(lead, thumb_->Top(), thumb_->Width(), thumb_->Height());
    else
        thumb_->SetBounds(thumb_->Left(), lead, thumb_->Width(), thumb_->Height());
    SetNoErase(false);
    // While a handler or the repaint runs, a nonzero depth makes RepeatTick return, so steps do
    // not nest when messages are processed meanwhile.
    ++changeDepth_;
    if (!InDesignState() && ctbOnPosition) ctbOnPosition(this);
    core::UpdateAllForms(nullptr);
    // A change made with the primary button up is not part of a press, so the pressed look is
    // dropped.
    if (!PrimaryButtonDown()) {
        pressed_ = false;
        Invalidate();
    }
    --changeDepth_;
}

// Sets both coordinates from the current position without notifying, unlike MoveToPosition.
// Subtracting 1 from the thumb size rounds an odd remainder up: a bar 47 high with a thumb of 32
// gives top (47 - 31) / 2 = 8.
void TxpCoolTrackBar::PlaceThumb(bool onlyIfMoved) {
    const int lead = Geometry().ThumbLead(position_);
    int left, top;
    if (orientation_ == trHorizontal) {
        left = lead;
        top = (Height() - (thumb_->Height() - 1)) / 2;
    } else {
        left = (Width() - (thumb_->Width() - 1)) / 2;
        top = lead;
    }
    if (onlyIfMoved && left == thumb_->Left() && top == thumb_->Top()) return;
    SetNoErase(true);
    thumb_->SetBounds(left, top, thumb_->Width(), thumb_->Height());
    SetNoErase(false);
}

// Takes a pixel offset from the thumb's present place and ignores the part across the track. The
// thumb lands where the resulting position puts it, so a move too small to change the position
// leaves it still.
void TxpCoolTrackBar::MoveThumbBy(int dx, int dy, bool force) {
    int p;
    if (orientation_ == trHorizontal) {
        if (dx == 0) return;
        p = thumb_->Left() + dx;
    } else {
        if (dy == 0) return;
        p = thumb_->Top() + dy;
    }
    int v = PixelToPos(p);
    bool inRange = true;
    if (v < min_) v = min_, inRange = false;
    if (v > max_) v = max_, inRange = false;
    // A drag forces the value to the nearest end when it overshoots. A plain track press does not,
    // so pressing beyond the range leaves the position alone.
    if (force || inRange) {
        SetNoErase(true);
        SetctbPosition(v);
        SetNoErase(false);
        Update();
    }
}

void TxpCoolTrackBar::SizeChanged() {
    TTransControl::SizeChanged();
    if (!constructed_) return;
    PlaceThumb(true);
    BuildArrowRegions();
}

// ---- skin ----

void TxpCoolTrackBar::BuildThumbBitmap() {
    // Starting from a newly obtained skin keeps tints from piling up, as the tinting below works
    // in place.
    skin_ = CoolThumbSkin(size_, hot_);
    thumb_->SetVisible(true);
    // A system colour is resolved first: its stored bytes are no colour.
    const TColor tint = Enabled() ? ColorToRGB(colorButton_) : BlendColors(GetDisabledFace(), clBlack, 10);
    TintThumbBitmap(*skin_, tint);
    thumb_->SetBounds(thumb_->Left(), thumb_->Top(), skin_->Width(), skin_->Height());
    thumb_->Invalidate();
}

void TxpCoolTrackBar::ApplyThumbRegion() {
    // The mask is not renewed by BuildThumbBitmap, so a change of skin size has to be followed by
    // this call.
    thumb_->setMask(RegionFromBitmap(*skin_));
}

void TxpCoolTrackBar::MouseEntered() {
    hot_ = true;
    // The hot colour goes into the skin alone. Restoring the property afterwards keeps
    // ctbColorButton as set, and the next entry starts from the base colour instead of an already
    // altered one.
    const TColor saved = colorButton_;
    SetctbColorButton(CoolHotButtonColor(saved));
    colorButton_ = saved;
    Invalidate();
}

void TxpCoolTrackBar::MouseLeft() {
    // Cleared before the rebuild, because the skin is chosen by this flag.
    hot_ = false;
    SetctbColorButton(colorButton_);
    Invalidate();
}

void TxpCoolTrackBar::EnabledChanged() {
    SetctbColorButton(colorButton_);
    if (Enabled()) {
        lightColor_ = clWhite;
        darkColor_ = clBlack;
    } else {
        lightColor_ = BlendColors(GetDisabledFace(), clBlack, 10);
        darkColor_ = BlendColors(GetDisabledFace(), clBlack, 50);
    }
    Invalidate();
}

// ---- arrows and auto-repeat ----

void TxpCoolTrackBar::BuildArrowRegions() {
    // The corners depend on the bar size, orientation, thumb size and margins; hit tests use the
    // stored regions, so a change to any of these needs a rebuild.
    arrows_ = CoolArrowCorners(orientation_, Width(), Height(), thumb_->Width(), thumb_->Height(), marginLT_,
                               marginRB_);
    firstArrowRgn_ = ArrowRegion(arrows_.first);
    secondArrowRgn_ = ArrowRegion(arrows_.second);
    arrowsBuilt_ = true;
}

TxpCoolTrackBar::TArrowHit TxpCoolTrackBar::ArrowHit(bool pressedState, int x, int y) const {
    if (pressed_ != pressedState || !hot_) return {};
    const ArrowHitResult r = ProbeArrows(firstArrowRgn_, secondArrowRgn_, x, y);
    return {.inFirst = r == ArrowHitResult::First, .inSecond = r == ArrowHitResult::Second};
}

void TxpCoolTrackBar::StepAtPoint(int x, int y) {
    const auto [first, second] = ArrowHit(true, x, y);
    if (first) {
        Invalidate();
        SetctbPosition(position_ - 1);
    } else if (second) {
        Invalidate();
        SetctbPosition(position_ + 1);
    }
    Update();
}

void TxpCoolTrackBar::StartRepeat() {
    // An existing timer keeps its current interval. The long first wait returns because releasing
    // the mouse discards the timer and the next press makes a new one.
    if (!repeatTimer_) {
        repeatTimer_ = std::make_unique<TTimer>(nullptr);
        repeatTimer_->SetInterval(kFirstRepeat);
        repeatTimer_->OnTimer = [this](TObject*) { RepeatTick(); };
    }
    repeatTimer_->SetEnabled(true);
}

void TxpCoolTrackBar::FreeRepeatTimer() {
    if (!repeatTimer_) return;
    // A tick may be on the stack (a position handler that processes messages): delete later.
    repeatTimer_->SetEnabled(false);
    repeatTimer_->OnTimer = nullptr;
    // The member becomes null at once, which lets a RepeatTick still running see that the repeat
    // has ended.
    repeatTimer_.release()->deleteLater();
}

void TxpCoolTrackBar::RepeatTick() {
    if (!repeatTimer_ || !CanFocus() || changeDepth_ > 0) return;
    // The first tick only shortens the interval and does not step, so the first repeated step
    // comes about 750 + 50 = 800 ms after the press.
    if (repeatTimer_->Interval() == kFirstRepeat) {
        repeatTimer_->SetInterval(kNextRepeat);
        return;
    }
    // The pointer is asked for at each tick, since a mouse held still sends no move events.
    const TPoint p = CursorClient();
    StepAtPoint(p.X, p.Y);
    // The timer is tested again because a position handler may have led to its release during the
    // step. At either end it is stopped but kept until the press ends.
    if (repeatTimer_ && (position_ == max_ || position_ == min_)) repeatTimer_->SetEnabled(false);
}

TPoint TxpCoolTrackBar::CursorClient() const {
    return ScreenToClient(CursorPos());
}

// ---- mouse ----

void TxpCoolTrackBar::TrackMouseDown(TMouseButton, TShiftState, int x, int y) {
    // Must come before StepAtPoint, whose arrow test requires the pressed state.
    pressed_ = true;
    // Brings the thumb's centre to the pointer: at x = 60 with the thumb at 20 and 32 wide, the
    // offset is 60 - 20 - 16 = 24, giving a left edge of 44.
    MoveThumbBy(x - thumb_->Left() - thumb_->Width() / 2, y - thumb_->Top() - thumb_->Height() / 2, false);
    ShowHintNow("");
    StartRepeat();
    StepAtPoint(x, y);
}

void TxpCoolTrackBar::TrackMouseMove(TShiftState shift, int x, int y) {
    // A move without the left button means no press is being held, so a leftover repeat ends here.
    if (!(shift & ssLeft)) {
        FreeRepeatTimer();
        Invalidate();
    }
    if (!(shift & (ssLeft | ssRight))) {
        if (InEndZone(true, x, y))
            ShowHintNow(ctbHintLeftButton);
        else if (InEndZone(false, x, y))
            ShowHintNow(ctbHintRightButton);
        else
            ShowHintNow(trackHint_);
    }
    // An ongoing drag goes on when the track gets the move; the point is converted to thumb
    // coordinates first.
    if (dragStart_.X != -1 && dragStart_.Y != -1)
        ThumbMouseMove(shift, x - thumb_->Left(), y - thumb_->Top());
}

void TxpCoolTrackBar::TrackMouseUp(TMouseButton, TShiftState, int, int) {
    dragStart_ = Point(-1, -1);
    // Builds the hot skin again when the press ends over the bar.
    if (MouseInside()) MouseEntered();
    FreeRepeatTimer();
    pressed_ = false;
    Invalidate();
}

void TxpCoolTrackBar::ThumbMouseDown(int x, int y) {
    // The grip point within the thumb; (-1, -1) means no drag.
    dragStart_ = Point(x, y);
    HideHint();
}

void TxpCoolTrackBar::ThumbMouseMove(TShiftState shift, int x, int y) {
    if (!(shift & ssLeft)) return;
    if (dragStart_.X != -1) {
        // The grip point stays fixed while the thumb follows, so each offset is what remains to be
        // covered. Gripped at 10 with the pointer at 14, it is 4, and if that changes no position,
        // the next move to 16 asks for 6.
        MoveThumbBy(x - dragStart_.X, y - dragStart_.Y, true);
        HideHint();
    } else {
        ShowHintNow(trackHint_);
    }
}

void TxpCoolTrackBar::ThumbMouseUp() {
    dragStart_ = Point(-1, -1);
}

bool TxpCoolTrackBar::InEndZone(bool first, int x, int y) const {
    const int at = orientation_ == trHorizontal ? x : y;
    // With a length of 100 and margins of 10, the first zone is below 10 and the second starts at
    // 91.
    return first ? at < marginLT_ : at > TrackLength() - marginRB_;
}

// ---- hints ----

void TxpCoolTrackBar::ShowHintText(const std::string& text, int pause) {
    if (Hint() != text) QToolTip::hideText();
    // Calls the base version on purpose: the class's own SetHint would overwrite trackHint_ with
    // an end-zone text.
    TTransControl::SetHint(text);
    if (pause == 0 && ShowHint() && !text.empty() && isVisible())
        QToolTip::showText(ToQPoint(CursorPos()), QString::fromStdString(text), this);
}

void TxpCoolTrackBar::HideHint() {
    QToolTip::hideText();
}

TxpCoolTrackBar* NewCoolTrackBar(const TCoolTrackBarRequest& r) {
    auto* s = NewControl<TxpCoolTrackBar>(r.owner, r.parent, r.name, r.left, r.top, r.width, 26);
    // The range is set before the position, which would otherwise be clamped to the default 0..50.
    // No ctbOnPosition handler is attached yet, so these steps notify nobody.
    s->SetctbMin(r.min);
    s->SetctbMax(r.max);
    s->SetctbPosition(r.position);
    if (!r.hint.empty()) {
        s->SetHint(r.hint);
        s->SetShowHint(true);
    }
    return s;
}

}  // namespace controls
