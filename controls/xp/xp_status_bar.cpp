// xp_status_bar.cpp — panels and blended face of the XP status bar.
#include "controls/xp/xp_status_bar.h"

#include <QEvent>
#include <algorithm>

namespace controls {

// Keeps an ordered list of status panels and paints them along a bar with a blended face. Each
// panel holds a pointer to its bar, which may be null, and a change to panel or list asks that bar
// for a repaint. Paint walks the list, gets each area from PanelRect, draws the bevel around it
// and leaves the inside to OnDrawPanel or, without a handler, to DrawPanel. Nothing is cached
// between paints, so an Invalidate is enough after a change.
void TStatusPanel::Changed() {
    if (bar_) bar_->Invalidate();
}
void TStatusPanel::SetText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    Changed();
}
void TStatusPanel::SetWidth(int w) {
    // Negative widths become 0, so the running sum in PanelRect never steps back.
    width_ = std::max(0, w);
    Changed();
}
void TStatusPanel::SetAlignment(TAlignment a) {
    alignment_ = a;
    Changed();
}
void TStatusPanel::SetBevel(TStatusPanelBevel b) {
    bevel_ = b;
    Changed();
}

// The list owns the panel; the returned pointer holds until Delete, Clear or Assign removes it.
// Adding more panels doesn't move it, since the vector stores pointers.
TStatusPanel* TStatusPanels::Add() {
    panels_.push_back(std::make_unique<TStatusPanel>());
    panels_.back()->bar_ = bar_;
    Renumber();
    if (bar_) bar_->Invalidate();
    return panels_.back().get();
}

void TStatusPanels::Delete(int index) {
    // index has to be within 0..Count() - 1; it isn't checked here.
    panels_.erase(panels_.begin() + index);
    Renumber();
    if (bar_) bar_->Invalidate();
}

void TStatusPanels::Clear() {
    panels_.clear();
    if (bar_) bar_->Invalidate();
}

void TStatusPanels::Assign(const TStatusPanels& other) {
    // Clearing the list first would destroy the source when it is assigned to itself.
    if (&other == this) return;
    panels_.clear();
    for (const auto& p : other.panels_) {
        TStatusPanel* n = Add();
        // Written straight to the fields, as Add has already asked for the repaint; bar_ and
        // index_ stay those of this list.
        n->text_ = p->text_;
        n->width_ = p->width_;
        n->alignment_ = p->alignment_;
        n->bevel_ = p->bevel_;
        n->style_ = psOwnerDraw;
    }
}

void TStatusPanels::Renumber() {
    for (std::size_t i = 0; i < panels_.size(); ++i) panels_[i]->index_ = static_cast<int>(i);
}

// ---------------------------------------------------------------------------

TxpStatusBar::TxpStatusBar(TComponent* AOwner) : TCustomControl(AOwner), panels_(this) {
    InitSize(200, 19);
    SetAlign(alBottom);
    SetDoubleBuffered(true);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    Canvas().Font().Assign(Font());
}

void TxpStatusBar::SetPanels(const TStatusPanels& panels) {
    // Copies the panels, so the caller keeps its own list.
    panels_.Assign(panels);
}

void TxpStatusBar::SetBlendDirection(TFillDirection d) {
    if (d == blendDirection_) return;
    blendDirection_ = d;
    Invalidate();
}
void TxpStatusBar::SetBlendPercent(int p) {
    // Clamped before the comparison, so 150 on a bar already at 100 changes nothing.
    p = std::clamp(p, 0, 100);
    if (p == blendPercent_) return;
    blendPercent_ = p;
    Invalidate();
}
void TxpStatusBar::SetBlendColorStart(TColor c) {
    if (c == blendColorStart_) return;
    blendColorStart_ = c;
    Invalidate();
}
void TxpStatusBar::SetBlendColorEnd(TColor c) {
    if (c == blendColorEnd_) return;
    blendColorEnd_ = c;
    Invalidate();
}
void TxpStatusBar::SetDisabledColor(TDisabledColor v) {
    disabledColor_ = v;
    Invalidate();
}
void TxpStatusBar::SetDisabledFaceColor(TColor c) {
    disabledFaceColor_ = c;
    Invalidate();
}

GradientEnds TxpStatusBar::FaceEnds() const {
    // Equal colours count as not set, and the ends then come from Color.
    if (blendColorStart_ != blendColorEnd_) return {blendColorStart_, blendColorEnd_};
    return BlendedFaceEnds(Color(), blendPercent_, true);
}

TColor TxpStatusBar::DisabledFace() const {
    const TColor parentColor = Parent() ? Parent()->Color() : clBtnFace;
    return DisabledFaceRGB(false, true, disabledColor_, Color(), parentColor, disabledFaceColor_);
}

// With widths 50, 80 and 100 on a 200 x 19 bar the areas are (1, 3, 47, 18), (51, 3, 127, 18) and
// (131, 3, 199, 18). The last panel runs to the bar's edge whatever its own width. A panel that
// starts beyond the edge gets no usable area, and Paint skips it.
TRect TxpStatusBar::PanelRect(int index) const {
    if (index < 0 || index >= panels_.Count()) return TRect();
    int x = 0;
    for (int i = 0; i < index; ++i) x += panels_.Items(i)->Width();
    const bool last = index == panels_.Count() - 1;
    const int right = last ? Width() : std::min(Width(), x + panels_.Items(index)->Width());
    // A one-pixel bevel round each panel, and two pixels between panels, as the system draws them.
    return Rect(x + 1, 3, right - (last ? 1 : 3), Height() - 1);
}

void TxpStatusBar::DrawPanel(TCanvas& c, TStatusPanel* panel, const TRect& r) {
    if (Enabled()) {
        const GradientEnds e = FaceEnds();
        FillGradientRect(c, r, e.start, e.end, blendDirection_);
    } else {
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(DisabledFace());
        c.FillRect(r);
    }
    c.Font().Assign(Font());
    // A clear brush lets the face just drawn show behind the text.
    c.Brush().SetStyle(bsClear);
    // Panel texts are plain text: file names and hints show their "&" as it stands. A text wider
    // than its panel ends in an ellipsis instead of being cut off.
    unsigned flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    TRect tr = r;
    switch (panel->Alignment()) {
        case taLeftJustify:
            tr.Left += 2;
            break;
        case taRightJustify:
            tr.Right -= 2;
            flags |= DT_RIGHT;
            break;
        case taCenter:
            flags |= DT_CENTER;
            break;
    }
    DrawXPText(c, panel->Text(), tr.Left, tr.Top, tr.Width(), tr.Height(), DisabledFace(), !Enabled(), flags);
}

void TxpStatusBar::Paint() {
    TCanvas& c = Canvas();
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(Color());
    c.FillRect(ClientRect());
    for (int i = 0; i < panels_.Count(); ++i) {
        TStatusPanel* p = panels_.Items(i);
        const TRect r = PanelRect(i);
        if (r.IsEmpty()) continue;
        if (p->Bevel() != pbNone) {
            const bool lowered = p->Bevel() == pbLowered;
            // The bevel lies one pixel outside the panel's area, so the content drawn later
            // doesn't cover it.
            const TRect f = Rect(r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1);
            c.Brush().SetColor(lowered ? clBtnShadow : clBtnHighlight);
            c.FillRect(Rect(f.Left, f.Top, f.Right, f.Top + 1));
            c.FillRect(Rect(f.Left, f.Top, f.Left + 1, f.Bottom));
            // The second colour is drawn last and so takes the top-right and bottom-left corners.
            c.Brush().SetColor(lowered ? clBtnHighlight : clBtnShadow);
            c.FillRect(Rect(f.Left, f.Bottom - 1, f.Right, f.Bottom));
            c.FillRect(Rect(f.Right - 1, f.Top, f.Right, f.Bottom));
        }
        // A handler replaces the face and text of the panel, but the bevel is already there.
        if (OnDrawPanel)
            OnDrawPanel(this, p, r);
        else
            DrawPanel(c, p, r);
        // DrawPanel leaves the brush clear, and the next panel's bevel needs it solid.
        c.Brush().SetStyle(bsSolid);
    }
}

void TxpStatusBar::FontChanged() {
    TCustomControl::FontChanged();
    // The canvas keeps a font of its own, which has to be brought in line after each change.
    Canvas().Font().Assign(Font());
}

void TxpStatusBar::changeEvent(QEvent* e) {
    TCustomControl::changeEvent(e);
    // Both the face and the text depend on Enabled().
    if (e->type() == QEvent::EnabledChange) Invalidate();
}

}  // namespace controls
