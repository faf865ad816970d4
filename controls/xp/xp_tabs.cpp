// xp_tabs.cpp — geometry, painting and selection of the XP tab and page controls.
#include "controls/xp/xp_tabs.h"

#include <QEvent>
#include <QMouseEvent>
#include <algorithm>

#include "platform/vcl/forms/imglist.h"

namespace controls {

namespace {
constexpr TColor kActiveLine = RGB(255, 128, 0);
constexpr int kProud = 2;  // the active tab stands this much larger on its three free sides
constexpr int kButtonGap = 3;
}  // namespace

// ---------------------------------------------------------------------------
// TXpTabStrip

TXpTabStrip::TXpTabStrip(TComponent* AOwner) : TCustomControl(AOwner) {
    InitSize(289, 193);
    SetTabStop(true);
    // Qt reports mouse moves with no button held only when tracking is on; without it the hot tab
    // would not follow the pointer.
    setMouseTracking(true);
}

int TXpTabStrip::TabImageIndex(int index) const {
    // A tab shows the image of its own number unless the handler changes it through the reference.
    // The cast is there because the event takes a non-const sender.
    int image = index;
    if (OnGetImageIndex) OnGetImageIndex(const_cast<TXpTabStrip*>(this), index, image);
    return image;
}

void TXpTabStrip::SetStyle(TTabStyle s) {
    style_ = s;
    Invalidate();
}
void TXpTabStrip::SetTabPosition(TTabPosition p) {
    tabPosition_ = p;
    Invalidate();
}
void TXpTabStrip::SetTabHeight(int h) {
    // Zero, which a negative height also becomes, means automatic: StripHeight then works the
    // height out from the font and the images.
    tabHeight_ = std::max(0, h);
    Invalidate();
}
void TXpTabStrip::SetTabWidth(int w) {
    tabWidth_ = std::max(0, w);
    Invalidate();
}
void TXpTabStrip::SetImages(TImageList* list) {
    images_ = list;
    Invalidate();
}

int TXpTabStrip::StripHeight() const {
    if (tabHeight_ > 0) return tabHeight_;
    // A font 15 pixels high gives 21, and images 16 pixels high raise that to 22: the taller of
    // caption and image sets the strip.
    int h = QFontMetrics(Font().ToQFont()).height() + 6;
    if (images_) h = std::max(h, images_->Height() + 6);
    return h;
}

int TXpTabStrip::TabExtent(int index) const {
    if (tabWidth_ > 0) return tabWidth_;
    // The caption is measured on a throwaway bitmap's canvas, so a width can be had outside
    // painting. A 40-pixel caption gives 52, or 75 with images 16 pixels wide; DrawTab sets aside
    // the same image width plus 7 before the caption, so the two must change together.
    TBitmap scratch(1, 1);
    TCanvas& c = scratch.Canvas();
    c.Font().Assign(Font());
    int w = TextWidthOf(c, TabText(index)) + 12;
    if (images_) w += images_->Width() + 7;
    return w;
}

TRect TXpTabStrip::TabRect(int index) const {
    // The empty rectangle for an index out of range is relied on: IndexOfTabAt and UpdateHotTab
    // pass -1 when there is no active or hot tab.
    if (index < 0 || index >= TabCount()) return TRect();
    const int h = StripHeight();
    const bool buttons = style_ != tsTabs;
    int x = kProud;
    for (int i = 0; i < index; ++i) x += TabExtent(i) + (buttons ? kButtonGap : 0);
    const int w = TabExtent(index);
    const int top = tabPosition_ == tpTop ? kProud : Height() - kProud - h;
    TRect r = Rect(x, top, x + w, top + h);
    // The active tab grows sideways and away from the display area, while its inner edge stays
    // put. With tabs 60 wide and 20 high at the top, tab 1 is (62,2)-(122,22) and becomes
    // (60,0)-(124,22) when active. The button styles do not grow.
    if (!buttons && index == ActiveTab()) {
        r.Left -= kProud;
        r.Right += kProud;
        if (tabPosition_ == tpTop)
            r.Top -= kProud;
        else
            r.Bottom += kProud;
    }
    return r;
}

int TXpTabStrip::IndexOfTabAt(int x, int y) const {
    // The active tab lies over its neighbours: it is asked first.
    const int active = ActiveTab();
    if (TabRect(active).Contains(TPoint(x, y))) return active;
    for (int i = 0; i < TabCount(); ++i)
        if (TabRect(i).Contains(TPoint(x, y))) return i;
    return -1;
}

TRect TXpTabStrip::DisplayRect() const {
    // The strip is the tab height plus the margin kept for the proud tab. A 289 x 193 control with
    // 20-pixel tabs at the top gives (4,26)-(285,189); the 4 pixels leave room for the frame that
    // Paint draws.
    const int strip = StripHeight() + kProud;
    const int frame = style_ == tsTabs ? 4 : 0;
    if (tabPosition_ == tpTop) return Rect(frame, strip + frame, Width() - frame, Height() - frame);
    return Rect(frame, frame, Width() - frame, Height() - strip - frame);
}

void TXpTabStrip::DrawTab(TCanvas& c, int index, const TRect& rect, bool active) {
    const bool hot = index == hotTab_;
    const bool bottom = tabPosition_ == tpBottom;
    const TColor color = Color();
    TRect r = rect;
    if (bottom && active) r.Top += 4;
    const std::string caption = TabText(index);
    // Background.
    if (active) {
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(hot ? BlendColors(color, clWhite, 35) : color);
        c.FillRect(rect);
        const int y = bottom ? r.Bottom - 4 : style_ == tsTabs ? r.Top + 2 : r.Top;
        c.Brush().SetColor(kActiveLine);
        c.FillRect(Rect(r.Left, y, r.Right, y + 2));
    } else {
        TColor shade = BlendColors(color, clBlack, 20);
        if (hot) shade = BlendColors(shade, clWhite, 35);
        FillGradientRect(c, r, clWhite, shade, fdTopToBottom);
    }
    // Focus.
    if (active && Enabled() && Focused()) {
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(clBlack);
        c.Pen().SetColor(clWhite);
        c.Pen().SetWidth(2);
        c.DrawFocusRect(r);
        c.Pen().SetWidth(1);
    }
    // Caption.
    int dx, dy;
    if (style_ == tsTabs) {
        // These offsets lift the caption without moving it sideways. Without images, the active
        // tab (60,0)-(124,22) gives the caption box (64,-2)-(120,22), centred on 92 and 10;
        // inactive, (62,2)-(122,22) gives (62,4)-(122,22), centred on 92 and 13.
        dx = active ? 4 : 0;
        dy = active ? -2 : 2;
    } else {
        dx = 0;
        dy = active ? 3 : 1;
    }
    const int iw = images_ ? images_->Width() + 7 : 0;
    TRect cr = Rect(r.Left + iw + dx, r.Top + dy, r.Right - dx, r.Bottom);
    if (bottom) cr.Top -= 4;
    c.Font().Assign(Font());
    if (!Enabled()) c.Font().SetColor(clGray);
    c.Brush().SetStyle(bsClear);
    const TSize ts = CalcTextSize(c, caption, 0);
    // A caption larger than its box starts at the box's left or top edge instead of before it, and
    // the clip cuts off the rest.
    const int x = cr.Left + std::max(cr.Width() - ts.cx, 0) / 2;
    const int y = cr.Top + std::max(cr.Height() - ts.cy, 0) / 2;
    c.SetClipRect(Rect(cr.Left, cr.Top, cr.Right + 1, cr.Bottom + 1));
    DrawXPText(c, caption, x, y, cr.Width(), cr.Height(), color, !Enabled(), 0);
    c.ResetClip();
    // Image.
    if (images_) {
        const int ih = images_->Height();
        const int H = r.Height();
        int ox, oy;
        if (style_ == tsTabs) {
            ox = active ? 8 : 4;
            oy = active ? (H - ih) / 2 + 1 : (H - ih) / 2 + 3;
            if (bottom) oy -= 3;
        } else {
            ox = active ? 5 : 4;
            oy = active ? (H - ih) / 2 + 2 : (H - ih) / 2 + 1;
        }
        // tabState_ is one value for the whole strip, so it is used just for the hot tab; the
        // others show as normal or disabled.
        const int state = hot ? tabState_ : Enabled() ? kGlyphNormal : kGlyphDisabled;
        DrawXPGlyph(c, TPoint(r.Left + ox, r.Top + oy - 1), state, color, rect, images_, -1,
                    TabImageIndex(index), 0, nullptr);
    }
}

void TXpTabStrip::Paint() {
    TCanvas& c = Canvas();
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(Color());
    c.FillRect(ClientRect());
    if (style_ == tsTabs) {
        // The frame round the display area.
        TRect d = DisplayRect();
        // This undoes the 4-pixel inset of DisplayRect, so the frame's edge meets the inner edge
        // of the tabs.
        TRect f = Rect(d.Left - 4, d.Top - 4, d.Right + 4, d.Bottom + 4);
        c.Brush().SetColor(clBtnHighlight);
        c.FrameRect(f);
        c.Brush().SetColor(clBtnShadow);
        c.FillRect(Rect(f.Right - 1, f.Top, f.Right, f.Bottom));
        c.FillRect(Rect(f.Left, f.Bottom - 1, f.Right, f.Bottom));
    }
    const int active = ActiveTab();
    auto draw = [&](int i) {
        const TRect r = TabRect(i);
        if (OnDrawTab)
            OnDrawTab(this, i, r, i == active);
        else
            DrawTab(c, i, r, i == active);
    };
    // The active tab is drawn last because it overlaps its neighbours by kProud pixels; drawn in
    // turn, the next tab would cover its edge.
    for (int i = 0; i < TabCount(); ++i)
        if (i != active) draw(i);
    if (active >= 0 && active < TabCount()) draw(active);
}

bool TXpTabStrip::UserSelect(int index) {
    // A click outside the tabs arrives as -1, and a click on the active tab fires no events.
    if (index < 0 || index == ActiveTab()) return false;
    bool allow = true;
    // OnChanging runs while the old tab is still active and OnChange after the switch, so
    // ActiveTab names the tab being left in the first and the new one in the second.
    if (OnChanging) OnChanging(this, allow);
    if (!allow) return false;
    SelectTab(index);
    if (OnChange) OnChange(this);
    Invalidate();
    return true;
}

void TXpTabStrip::mousePressEvent(QMouseEvent* e) {
    TCustomControl::mousePressEvent(e);
    tabState_ = kGlyphPressed;
    if (e->button() == Qt::LeftButton) {
        const QPoint p = e->position().toPoint();
        if (CanFocus() && !Focused()) SetFocus();
        UserSelect(IndexOfTabAt(p.x(), p.y()));
    }
}

void TXpTabStrip::mouseMoveEvent(QMouseEvent* e) {
    TCustomControl::mouseMoveEvent(e);
    tabState_ = kGlyphHot;
    const QPoint p = e->position().toPoint();
    UpdateHotTab(p.x(), p.y(), true);
}

void TXpTabStrip::leaveEvent(QEvent* e) {
    TCustomControl::leaveEvent(e);
    UpdateHotTab(0, 0, false);
    tabState_ = Enabled() ? kGlyphNormal : kGlyphDisabled;
}

void TXpTabStrip::focusOutEvent(QFocusEvent* e) {
    TCustomControl::focusOutEvent(e);
    UpdateHotTab(0, 0, false);
    Invalidate();
}

void TXpTabStrip::changeEvent(QEvent* e) {
    TCustomControl::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) {
        tabState_ = Enabled() ? kGlyphNormal : kGlyphDisabled;
        Invalidate();
    }
}

void TXpTabStrip::UpdateHotTab(int x, int y, bool inside) {
    const int hit = inside ? IndexOfTabAt(x, y) : -1;
    if (hit == hotTab_) return;
    // The old and the new hot tab are repainted instead of the whole strip; an empty rectangle
    // stands for no tab and is skipped.
    const TRect old = TabRect(hotTab_), now = TabRect(hit);
    hotTab_ = hit;
    if (!old.IsEmpty()) update(ToQRect(old));
    if (!now.IsEmpty()) update(ToQRect(now));
}

// ---------------------------------------------------------------------------
// TxpTabControl

TxpTabControl::TxpTabControl(TComponent* AOwner) : TXpTabStrip(AOwner) {
    tabs_.OnChange = [this](TObject*) {
        // The index is kept valid as the list changes: with three tabs and index 2, removing one
        // leaves 1, emptying the list leaves -1, and the next tab added is selected as 0.
        if (tabIndex_ >= tabs_.Count()) tabIndex_ = tabs_.Count() - 1;
        if (tabIndex_ < 0 && tabs_.Count() > 0) tabIndex_ = 0;
        Invalidate();
    };
}

void TxpTabControl::SetTabIndex(int index) {
    // -1 is accepted and leaves no tab active; other indexes outside the list are ignored.
    if (index < -1 || index >= tabs_.Count()) return;
    tabIndex_ = index;
    Invalidate();
}

void TxpTabControl::SelectTab(int index) {
    tabIndex_ = index;
}

// ---------------------------------------------------------------------------
// TTabSheet and TxpPageControl

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
    QWidget::setVisible(false);
}

TTabSheet::~TTabSheet() {
    if (pageControl_) pageControl_->RemovePage(this);
}

void TTabSheet::SetPageControl(TxpPageControl* control) {
    if (control == pageControl_) return;
    if (pageControl_) pageControl_->RemovePage(this);
    // The link must be set before InsertPage: for a first page that calls SetActivePage, which
    // ignores a page not linked to this control.
    pageControl_ = control;
    if (control) {
        SetParent(control);
        control->InsertPage(this);
    }
}

void TTabSheet::SetTabVisible(bool v) {
    tabVisible_ = v;
    if (pageControl_) pageControl_->Invalidate();
}

void TTabSheet::SetImageIndex(int v) {
    imageIndex_ = v;
    if (pageControl_) pageControl_->Invalidate();
}

int TTabSheet::PageIndex() const {
    if (!pageControl_) return -1;
    for (int i = 0; i < pageControl_->PageCount(); ++i)
        if (pageControl_->Pages(i) == this) return i;
    return -1;
}

void TTabSheet::CaptionChanged() {
    if (pageControl_) pageControl_->Invalidate();
}

TxpPageControl::TxpPageControl(TComponent* AOwner) : TXpTabStrip(AOwner) {}

TxpPageControl::~TxpPageControl() {
    // A page can be destroyed after this body has run, for instance as a child widget in the base
    // destructor. Without the reset, ~TTabSheet would then call RemovePage on a control that is
    // already gone.
    for (TTabSheet* p : pages_) p->pageControl_ = nullptr;
}

void TxpPageControl::InsertPage(TTabSheet* page) {
    if (std::find(pages_.begin(), pages_.end(), page) != pages_.end()) return;
    // The page goes into the list first, since SetActivePage sets visibility by walking that list.
    pages_.push_back(page);
    if (!active_) SetActivePage(page);
    page->SetVisible(page == active_);
    PlacePages();
    Invalidate();
}

void TxpPageControl::RemovePage(TTabSheet* page) {
    auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it == pages_.end()) return;
    pages_.erase(it);
    // The first page left takes over. The removed page's own link is left to the callers:
    // SetPageControl overwrites it, and the destructor needs it no more.
    if (active_ == page) active_ = pages_.empty() ? nullptr : pages_.front();
    if (active_) active_->SetVisible(true);
    Invalidate();
}

void TxpPageControl::SetActivePage(TTabSheet* page) {
    if (page && page->pageControl_ != this) return;
    active_ = page;
    for (TTabSheet* p : pages_) p->SetVisible(p == active_);
    PlacePages();
    Invalidate();
}

int TxpPageControl::ActivePageIndex() const {
    return active_ ? active_->PageIndex() : -1;
}

void TxpPageControl::SetActivePageIndex(int index) {
    // An index out of range passes null, which hides every page and leaves none active.
    SetActivePage(index >= 0 && index < PageCount() ? Pages(index) : nullptr);
}

TTabSheet* TxpPageControl::PageOfTab(int tab) const {
    // Tab numbers skip pages whose tab is hidden. With three pages of which the second is hidden,
    // tab 1 is the third page, whose page index is 2.
    int n = 0;
    for (TTabSheet* p : pages_) {
        if (!p->TabVisible()) continue;
        if (n == tab) return p;
        ++n;
    }
    return nullptr;
}

int TxpPageControl::TabCount() const {
    return static_cast<int>(
        std::count_if(pages_.begin(), pages_.end(), [](TTabSheet* p) { return p->TabVisible(); }));
}

std::string TxpPageControl::TabText(int index) const {
    TTabSheet* p = PageOfTab(index);
    return p ? p->Caption() : std::string();
}

int TxpPageControl::TabImageIndex(int index) const {
    TTabSheet* p = PageOfTab(index);
    int image = p ? p->ImageIndex() : -1;
    if (OnGetImageIndex) OnGetImageIndex(const_cast<TxpPageControl*>(this), index, image);
    return image;
}

int TxpPageControl::ActiveTab() const {
    // An active page whose tab is hidden gives -1, and Paint then draws no tab as active.
    for (int i = 0, n = TabCount(); i < n; ++i)
        if (PageOfTab(i) == active_) return i;
    return -1;
}

void TxpPageControl::SelectTab(int index) {
    if (TTabSheet* p = PageOfTab(index)) SetActivePage(p);
}

void TxpPageControl::SizeChanged() {
    TXpTabStrip::SizeChanged();
    PlacePages();
}

void TxpPageControl::PlacePages() {
    const TRect d = DisplayRect();
    // Hidden pages are placed too, so a page already has the right size when it is shown.
    for (TTabSheet* p : pages_) p->SetBounds(d.Left, d.Top, d.Width(), d.Height());
}

}  // namespace controls
