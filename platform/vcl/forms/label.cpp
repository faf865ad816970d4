// label.cpp — TLabel over its Qt widget.
#include "platform/vcl/forms/stdctrls.h"

#include <QShortcut>
#include <algorithm>

#include "platform/vcl/forms/std_controls_shared.h"

using namespace stdctrls_detail;

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    InitSize(65, 13);
}

// TextSize and Paint both take their flags from here, so the text is measured the way it is drawn;
// a flag added in one place alone would make them disagree. With DT_NOPREFIX an ampersand is drawn
// as it stands.
unsigned TLabel::DrawTextFlags() const {
    unsigned f = DT_EXPANDTABS;
    if (wordWrap_) f |= DT_WORDBREAK;
    if (alignment_ == taCenter) f |= DT_CENTER;
    if (alignment_ == taRightJustify) f |= DT_RIGHT;
    if (!showAccelChar_) f |= DT_NOPREFIX;
    return f;
}

TSize TLabel::TextSize() const {
    TCanvas& c = MeasureCanvas();
    c.Font().Assign(Font());
    // A blank stands in for an empty caption, so an empty label keeps the height of one line.
    const std::string text = Caption().empty() ? std::string(" ") : Caption();
    // Wrapped text is measured in the present width, at least 1; otherwise the rectangle is wide
    // enough that the width follows the text.
    TRect r = Rect(0, 0, wordWrap_ ? std::max(1, Width()) : 10000, 0);
    DrawText(c, text, r, DrawTextFlags() | DT_CALCRECT);
    return {r.Width(), r.Height()};
}

void TLabel::AdjustSize() {
    // adjusting_ is also checked by SizeChanged, so the resize made below does not start another
    // fit.
    if (!autoSize_ || adjusting_) return;
    adjusting_ = true;
    const TSize s = TextSize();
    int left = Left();
    // A right-aligned label grows to the left, a centred one both ways.
    if (!wordWrap_) {
        // The right edge stays put: a label at 100 that goes from width 65 to 45 moves to 120, and
        // a centred one to 110. A wrapped label keeps its place and width and changes its height
        // alone.
        if (alignment_ == taRightJustify) left += Width() - s.cx;
        if (alignment_ == taCenter) left += (Width() - s.cx) / 2;
    }
    SetBounds(left, Top(), wordWrap_ ? Width() : s.cx, s.cy);
    adjusting_ = false;
}

void TLabel::SizeChanged() {
    TGraphicControl::SizeChanged();
    // A new width changes where the lines break, so a wrapped label needs its height worked out
    // again.
    if (autoSize_ && wordWrap_ && !adjusting_) AdjustSize();
}

void TLabel::Paint() {
    TCanvas& c = Canvas();
    const TRect all = ClientRect();
    if (!transparent_) {
        c.Brush().SetColor(Color());
        c.Brush().SetStyle(bsSolid);
        c.FillRect(all);
    }
    c.Brush().SetStyle(bsClear);
    c.Font().Assign(Font());
    TRect r = all;
    const unsigned flags = DrawTextFlags();
    if (layout_ != tlTop) {
        // The text is measured first to find the shift down. In a label 40 high with text 13 high,
        // that is 27 for the bottom and 13 for the centre.
        TRect calc = all;
        DrawText(c, Caption().empty() ? std::string(" ") : Caption(), calc, flags | DT_CALCRECT);
        const int dy =
            layout_ == tlBottom ? all.Height() - calc.Height() : (all.Height() - calc.Height()) / 2;
        r.Top += dy;
    }
    // Grey is set after Assign, which would otherwise bring back the label's own colour.
    if (!Enabled()) c.Font().SetColor(clGrayText);
    DrawText(c, Caption(), r, flags);
    if (OnPaint) OnPaint(this);
}

void TLabel::SetCaption(const std::string& text) {
    TControl::SetCaption(text);
}

void TLabel::CaptionChanged() {
    AdjustSize();
    // The shortcut key is taken from the caption, so new text needs a new shortcut.
    UpdateShortcut();
    update();
}

void TLabel::FontChanged() {
    TControl::FontChanged();
    update();
}

void TLabel::ColorChanged() {
    TControl::ColorChanged();
    setAutoFillBackground(false);  // Paint fills (or not, when transparent)
}

void TLabel::SetAutoSize(bool v) {
    autoSize_ = v;
    AdjustSize();
}

void TLabel::SetWordWrap(bool v) {
    wordWrap_ = v;
    AdjustSize();
    update();
}

void TLabel::SetTransparent(bool v) {
    transparent_ = v;
    update();
}

void TLabel::SetAlignment(TAlignment a) {
    alignment_ = a;
    update();
}

void TLabel::SetLayout(TTextLayout l) {
    layout_ = l;
    update();
}

void TLabel::SetShowAccelChar(bool v) {
    showAccelChar_ = v;
    // The switch decides whether ampersands are drawn, which changes the text's width, and whether
    // the shortcut exists.
    AdjustSize();
    UpdateShortcut();
    update();
}

void TLabel::SetFocusControl(TWinControl* control) {
    focusControl_ = control;
    UpdateShortcut();
}

void TLabel::UpdateShortcut() {
    delete shortcut_;
    // The pointer is cleared before the early return, so the next call cannot delete the same
    // shortcut twice.
    shortcut_ = nullptr;
    const QChar accel = showAccelChar_ ? AccelChar(Caption()) : QChar();
    if (!focusControl_ || accel.isNull()) return;
    auto* sc = new QShortcut(QKeySequence(Qt::ALT | accel.unicode()), this);  // owned by the label
    sc->setContext(Qt::WindowShortcut);
    QObject::connect(sc, &QShortcut::activated, this, [this] {
        // The target is looked up when the key is pressed, so a control that cannot take the focus
        // at that moment is left alone.
        if (focusControl_ && focusControl_->CanFocus()) focusControl_->SetFocus();
    });
    shortcut_ = sc;
}

// ---------------------------------------------------------------------------
