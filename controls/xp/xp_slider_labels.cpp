// xp_slider_labels.cpp — the slider's marker, range and dragging, and the two XP labels.
#include "controls/xp/xp_slider_labels.h"

#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <sstream>

#include "platform/vcl/forms/extctrls.h"

namespace controls {

namespace {
// Builds the slider's marker pixel by pixel, drags it within a range, and draws captions turned by
// a quarter. A slider colour change redraws the marker from scratch and then swaps its fill, so
// picture_, color_ and hover_ have to change together through Recolour and SetHover. Mouse moves
// during a drag go through DragTo, which asks OnPosition, moves, clamps with KeepInRange and
// reports the result. The vertical label computes a start point for each line in PlaceLines, and
// its Paint rotates the text around those points.
constexpr TColor kMarkerKey = clFuchsia;
// A placeholder: Recolour finds the fill by this exact value and puts the slider's colour in its
// place.
constexpr TColor kMarkerFill = clLime;

void ReplaceColor(TBitmap& b, TColor from, TColor to) {
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.PixelColor(x, y) == from) b.SetPixelColor(x, y, to);
    b.Changed();
}
}  // namespace

std::unique_ptr<TBitmap> SliderMarker(TSliderDirection direction) {
    // The upward triangle, drawn here instead of loaded from a resource.
    TBitmap up(15, 7, pf24bit);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 15; ++x) {
            // d is the distance from the middle column. In row 2 columns 5 and 9 are black, 6 to 8
            // are fill and the rest is key colour. Row 6 is the base line, black from column 1 to
            // 13; the outline is tested first so that the fill doesn't take it.
            const int d = x > 7 ? x - 7 : 7 - x;
            TColor c = kMarkerKey;
            if (d == y || (y == 6 && d <= 6))
                c = clBlack;
            else if (d < y)
                c = kMarkerFill;
            up.SetPixelColor(x, y, c);
        }
    const bool vertical = direction == sdUpDownLeft || direction == sdUpDownRight;
    auto out = std::make_unique<TBitmap>(vertical ? 7 : 15, vertical ? 15 : 7, pf24bit);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 15; ++x) {
            const TColor c = up.PixelColor(x, y);
            // The other directions are flips and transpositions of the upward marker. Its tip at
            // (7, 0) goes to (7, 6) for down, (0, 7) for left and (6, 7) for right.
            switch (direction) {
                case sdLeftRightUp:
                    out->SetPixelColor(x, y, c);
                    break;
                case sdLeftRightDown:
                    out->SetPixelColor(x, 6 - y, c);
                    break;
                case sdUpDownLeft:
                    out->SetPixelColor(y, x, c);
                    break;
                case sdUpDownRight:
                    out->SetPixelColor(6 - y, x, c);
                    break;
            }
        }
    out->SetTransparentColor(kMarkerKey);
    out->SetTransparent(true);
    return out;
}

// ---------------------------------------------------------------------------
// TxpSlider

TxpSlider::TxpSlider(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetCursor(crHandPoint);
    baseX_ = Left();
    baseY_ = Top();
    setMouseTracking(true);
    // Creates picture_, which Paint and Picture() dereference without a check.
    Recolour(false);
}

// Starts again from an unpainted marker, since after a swap the fill can no longer be found by
// kMarkerFill. The control takes the picture's size, so turning the direction also swaps width and
// height.
void TxpSlider::Rebuild() {
    picture_ = SliderMarker(direction_);
    InitSize(picture_->Width(), picture_->Height());
    resize(picture_->Width(), picture_->Height());
}

void TxpSlider::Recolour(bool repaint) {
    Rebuild();
    if (ColorToRGB(color_) != kMarkerFill) ReplaceColor(*picture_, kMarkerFill, ColorToRGB(color_));
    // The new picture carries the normal colour, so the flag has to follow; changing the colour or
    // direction thus ends the hover look.
    hover_ = false;
    if (repaint) Invalidate();
}

void TxpSlider::SetHover(bool on) {
    if (on == hover_) return;
    // Puts color_ back into the fill, which the swap below searches for. It also clears hover_, so
    // the flag can only be set afterwards.
    Recolour(false);
    hover_ = on;
    if (on) ReplaceColor(*picture_, ColorToRGB(color_), ColorToRGB(colorHover_));
    Invalidate();
}

void TxpSlider::SetDirection(TSliderDirection d) {
    if (d == direction_) return;
    direction_ = d;
    Recolour(true);
}

void TxpSlider::SetColor(TColor c) {
    if (c == color_) return;
    color_ = c;
    Recolour(true);
}

void TxpSlider::SetBaseX(int v) {
    if (v == baseX_) return;
    baseX_ = v;
    KeepInRange();
}

void TxpSlider::SetBaseY(int v) {
    if (v == baseY_) return;
    baseY_ = v;
    KeepInRange();
}

// With baseX_ 20 and Left() 33 the tip is at 40 and the position is 20.
int TxpSlider::Position() const {
    return Horizontal() ? Left() + kTip - baseX_ : Top() + kTip - baseY_;
}

void TxpSlider::SetPosition(int v) {
    if (Horizontal())
        SetLeft(v + baseX_ - kTip);
    else
        SetTop(v + baseY_ - kTip);
    KeepInRange();
    if (OnPositionDone) OnPositionDone(this);
}

// Runs after a base change, SetPosition and DragTo. SetMin and SetMax don't call it, so new limits
// take effect at the next of these.
void TxpSlider::KeepInRange() {
    // Children of a scroll box sit on its scrolled area, so Left and Top are already
    // content coordinates: no scroll offset enters the range here.
    const int base = Horizontal() ? baseX_ : baseY_;
    const int lo = min_ + base - kTip, hi = max_ + base - kTip;
    const int now = Horizontal() ? Left() : Top();
    // With base 20 and a range of 0 to 100, Left() stays within 13 to 113. std::clamp needs
    // ordered bounds; if max_ is below min_, the marker is held at min_.
    const int kept = std::clamp(now, lo, std::max(lo, hi));
    if (kept == now) return;
    if (Horizontal())
        SetLeft(kept);
    else
        SetTop(kept);
}

void TxpSlider::DragTo(int wanted) {
    SetHover(true);
    const int base = Horizontal() ? baseX_ : baseY_;
    bool accept = true;
    if (OnPosition) {
        // The handler sees values already in range. With base 20, range 0 to 100 and wanted 200,
        // RealPos is 113 and NewPos is 100.
        const int realPos = std::clamp(wanted, min_ + base - kTip, std::max(min_, max_) + base - kTip);
        OnPosition(this, base, realPos + kTip - base, realPos, accept);
    }
    // The raw coordinate is set here and KeepInRange below brings it back. After a refusal the
    // marker stays where it was.
    if (accept) {
        if (Horizontal())
            SetLeft(wanted);
        else
            SetTop(wanted);
    }
    KeepInRange();
    // Compared after clamping, so pulling on beyond an end doesn't report the same position again.
    if (Position() != lastReported_) {
        lastReported_ = Position();
        if (OnPositionDone) OnPositionDone(this);
    }
}

void TxpSlider::Paint() {
    TCanvas& c = Canvas();
    if (Enabled()) {
        c.Draw(0, 0, picture_.get());
        return;
    }
    // Disabled: the fill in the button-face colour, without repaint requests.
    const TColor keep = color_;
    color_ = clBtnFace;
    Recolour(false);
    c.Draw(0, 0, picture_.get());
    color_ = keep;
    Recolour(false);
}

void TxpSlider::mousePressEvent(QMouseEvent* e) {
    // Presses and releases fire no OnMouseDown / OnMouseUp: they start and end the drag.
    e->accept();
    if (e->button() != Qt::LeftButton || !Enabled()) return;
    dragging_ = true;
    // Fires before any movement, so a plain click also gives a start and an end.
    if (OnStartDrag) OnStartDrag(this);
    SetHover(true);
}

void TxpSlider::mouseMoveEvent(QMouseEvent* e) {
    // Comes before the drag test, so moves without a pressed button reach the base class too.
    TGraphicControl::mouseMoveEvent(e);  // OnMouseMove
    if (!dragging_) return;
    // Qt keeps sending moves to the pressed control wherever the mouse goes, so the marker's
    // middle follows the cursor over the parent too.
    const QPoint p = e->position().toPoint();
    // p is relative to the marker itself. With Left() 33, p.x() 10 and Width() 15 the wanted Left
    // is 36, which puts the middle at 43, right under the cursor.
    if (Horizontal())
        DragTo(Left() + p.x() - Width() / 2);
    else
        DragTo(Top() + p.y() - Height() / 2);
}

void TxpSlider::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    if (!dragging_ || e->button() != Qt::LeftButton) return;
    dragging_ = false;
    Recolour(true);  // the drop ends the hover look
    // Called with dragging_ already off and the normal colour back.
    if (OnEndDrag) OnEndDrag(this);
}

void TxpSlider::leaveEvent(QEvent* e) {
    TGraphicControl::leaveEvent(e);
    // During a drag the cursor may leave the marker, which keeps its hover look until the release.
    if (!dragging_) {
        Recolour(false);
        Invalidate();
    }
}

void TxpSlider::changeEvent(QEvent* e) {
    TGraphicControl::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) Invalidate();
}

// ---------------------------------------------------------------------------
// TxpVertLabel

TxpVertLabel::TxpVertLabel(TComponent* AOwner) : TLabel(AOwner) {
    TLabel::SetAutoSize(false);
    TLabel::SetWordWrap(false);
    InitSize(13, 75);
}

void TxpVertLabel::SetTopDown(bool v) {
    if (v == topDown_) return;
    topDown_ = v;
    Invalidate();
}

namespace {
// Takes "\r\n", "\r" and "\n" each as one break. A final break adds no empty line, but an empty
// text still gives one: "a\r\n\r\nb\n" becomes "a", "" and "b".
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\r' || ch == '\n') {
            lines.push_back(line);
            line.clear();
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += ch;
        }
    }
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}
}  // namespace

std::vector<TxpVertLabel::LinePlace> TxpVertLabel::PlaceLines() const {
    const QFontMetrics fm(Font().ToQFont());
    const auto lines = SplitLines(Caption());
    const int total = static_cast<int>(lines.size()) * fm.height();
    const int step = fm.height();  // the text height of "0"
    int x;
    if (topDown_)
        x = Layout() == tlTop ? Width() : Layout() == tlCenter ? Width() - (Width() - total) / 2 : total - 1;
    else
        x = Layout() == tlTop ? 0 : Layout() == tlCenter ? (Width() - total) / 2 : Width() - total;
    std::vector<LinePlace> out;
    for (const auto& l : lines) {
        const int w = fm.horizontalAdvance(QString::fromStdString(l));
        int y;
        if (topDown_)
            y = Alignment() == taLeftJustify    ? 0
                : Alignment() == taRightJustify ? Height() - w - 1
                                                : (Height() - w) / 2;
        else
            y = Alignment() == taLeftJustify    ? ClientHeight() - 1
                : Alignment() == taRightJustify ? w
                                                : Height() - (Height() - w) / 2;
        out.push_back({x, y});
        x += topDown_ ? -step : step;
    }
    return out;
}

void TxpVertLabel::Paint() {
    TCanvas& c = Canvas();
    if (!Transparent()) {
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(Color());
        c.FillRect(ClientRect());
    }
    try {
        // Split in the same way as in PlaceLines, so lines and places match by index.
        const auto lines = SplitLines(Caption());
        const auto places = PlaceLines();
        // The lines go onto a clear image that the canvas then draws over the background.
        QImage layer(std::max(1, Width()), std::max(1, Height()), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it has to be cleared before drawing.
        layer.fill(Qt::transparent);
        QPainter p(&layer);
        p.setFont(Font().ToQFont());
        p.setPen(ToQColor(Font().Color()));
        const int ascent = QFontMetrics(p.font()).ascent();
        for (std::size_t i = 0; i < lines.size() && i < places.size(); ++i) {
            p.save();
            p.translate(places[i].x, places[i].y);
            p.rotate(topDown_ ? 90 : -90);
            // drawText takes the baseline; going down by the ascent puts the top of the text cell
            // on the start point.
            p.drawText(0, ascent, QString::fromStdString(lines[i]));
            p.restore();
        }
        // The painter has to finish before the image it draws on is used.
        p.end();
        c.DrawImage(Rect(0, 0, layer.width(), layer.height()), layer);
    } catch (const std::exception&) {
        // A line that cannot be drawn is left out.
    }
}

// ---------------------------------------------------------------------------
// TxpTransLabel

TxpTransLabel::TxpTransLabel(TComponent* AOwner) : TLabel(AOwner) {
    // This attribute is all the class adds; painting and sizing stay with TLabel.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

}  // namespace controls
