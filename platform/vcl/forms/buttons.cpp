// buttons.cpp — glyph buttons and speed buttons.
#include "platform/vcl/forms/buttons.h"

#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/imglist.h"
#include "platform/vcl/graphics/bitmap.h"

// Gives push buttons and speed buttons their pictures and their click behaviour. SplitGlyph cuts a
// bitmap strip into state images, IconOf turns them into a Qt icon, and each GlyphChanged installs
// that icon on the inner widget. Speed buttons with a nonzero group index also act as a group
// among the children of one parent: down_ holds the state, and ApplyDown copies it to the Qt
// button after each change.
GlyphImages SplitGlyph(const TBitmap& glyph, int numGlyphs) {
    GlyphImages out;
    if (glyph.Empty()) return out;
    // The bottom-left pixel supplies the transparent colour for the whole strip, so every cell
    // shares one key.
    const TColor key = glyph.PixelColor(0, glyph.Height() - 1);
    const QImage all = TransparentImage(glyph, key);
    const int n = std::clamp(numGlyphs, 1, 4);
    // A strip 32 pixels wide with 2 glyphs gives cells of 16; the lower bound of 1 keeps a very
    // narrow bitmap from giving empty cells.
    const int w = std::max(1, all.width() / n);
    out.up = all.copy(0, 0, w, all.height());
    // Missing cells are derived from the first: a one-glyph strip gets a computed disabled look
    // and reuses the up image for down. A fourth cell only affects the cell width.
    out.disabled = n >= 2 ? all.copy(w, 0, w, all.height()) : DisabledLook(out.up);
    out.down = n >= 3 ? all.copy(2 * w, 0, w, all.height()) : out.up;
    return out;
}

namespace {
QIcon IconOf(const GlyphImages& g) {
    QIcon icon;
    if (g.up.isNull()) return icon;
    icon.addPixmap(QPixmap::fromImage(g.up), QIcon::Normal, QIcon::Off);
    icon.addPixmap(QPixmap::fromImage(g.disabled), QIcon::Disabled, QIcon::Off);
    // Qt shows the On image while the button is checked, which is how a speed button that is down
    // gets its own picture.
    icon.addPixmap(QPixmap::fromImage(g.down), QIcon::Normal, QIcon::On);
    return icon;
}

Qt::LayoutDirection DirectionOf(TButtonLayout l) {
    return l == blGlyphRight ? Qt::RightToLeft : Qt::LeftToRight;
}
}  // namespace

// ---------------------------------------------------------------------------
// TBitBtn

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner), glyph_(std::make_unique<TBitmap>()) {}
TBitBtn::~TBitBtn() = default;

TBitmap& TBitBtn::Glyph() {
    return *glyph_;
}

void TBitBtn::GlyphChanged() {
    const GlyphImages g = SplitGlyph(*glyph_, numGlyphs_);
    button_->setIcon(IconOf(g));
    // An empty glyph clears the icon but keeps the previous icon size.
    if (!g.up.isNull()) button_->setIconSize(g.up.size());
}

void TBitBtn::SetNumGlyphs(int n) {
    numGlyphs_ = std::clamp(n, 1, 4);
    GlyphChanged();
}

void TBitBtn::SetLayout(TButtonLayout l) {
    layout_ = l;
    button_->setLayoutDirection(DirectionOf(l));
}

void TBitBtn::SetKind(TBitBtnKind kind) {
    kind_ = kind;
    struct KindInfo {
        const char* caption;
        int result;
        bool isDefault, isCancel;
    };
    // Rows are indexed directly by kind, so their order must follow the enumerators of
    // TBitBtnKind.
    static const KindInfo kInfo[] = {
        {"", 0, false, false},        {"OK", 1, true, false},    {"Cancel", 2, false, true},
        {"&Help", 0, false, false},   {"&Yes", 6, true, false},  {"&No", 7, false, true},
        {"&Close", 0, false, false},  {"Abort", 3, false, true}, {"&Retry", 4, false, false},
        {"&Ignore", 5, false, false}, {"&All", 8, true, false},
    };
    // Switching to bkCustom keeps the caption, modal result and flags that the previous kind set.
    if (kind == bkCustom) return;
    const KindInfo& k = kInfo[kind];
    SetCaption(k.caption);
    SetModalResult(k.result);
    SetDefault(k.isDefault);
    SetCancel(k.isCancel);
}

void TBitBtn::Click() {
    // A Close button closes its form.
    if (kind_ == bkClose) {
        // TControl::Click runs before the form closes, and TButton::Click is bypassed, so the
        // button's modal result is not passed on. Without a parent form the ordinary click path is
        // taken.
        if (TForm* form = ParentForm()) {
            TControl::Click();
            form->Close();
            return;
        }
    }
    TButton::Click();
}

// ---------------------------------------------------------------------------
// TSpeedButton

TSpeedButton::TSpeedButton(TComponent* AOwner)
    : TGraphicControl(AOwner), glyph_(std::make_unique<TBitmap>()) {
    SetSelfPainted(false);
    button_ = new QToolButton(this);
    button_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button_->setFocusPolicy(Qt::NoFocus);  // speed buttons never take the focus
    SetInnerWidget(button_);
    InitSize(23, 22);
    QObject::connect(button_, &QToolButton::clicked, this, [this] { Pressed(); });
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::Pressed() {
    if (groupIndex_ != 0) {
        if (down_ && allowAllUp_)
            SetDown(false);
        else
            SetDown(true);
    }
    // Qt toggles a checkable button itself before it emits clicked. Pressing a button that is down
    // and may not come up leaves SetDown with nothing to change, so this call restores the check
    // mark.
    ApplyDown();
    Click();
}

void TSpeedButton::Click() {
    TControl::Click();
}

void TSpeedButton::SetGroupIndex(int g) {
    groupIndex_ = g;
    button_->setCheckable(g != 0);
    // Leaving a group releases the button directly, because SetDown could refuse to let the last
    // one up.
    if (g == 0) down_ = false;
    ApplyDown();
}

void TSpeedButton::SetDown(bool v) {
    if (groupIndex_ == 0) v = false;
    if (v == down_) return;
    if (!v && !allowAllUp_) {
        // The last button of a group that does not allow all up stays down.
        bool otherDown = false;
        if (TWinControl* p = Parent())
            for (int i = 0; i < p->ControlCount(); ++i)
                if (auto* s = dynamic_cast<TSpeedButton*>(p->Controls(i));
                    s && s != this && s->groupIndex_ == groupIndex_ && s->down_)
                    otherDown = true;
        if (!otherDown) {
            // The release is refused, so the Qt button is brought back in line with down_.
            ApplyDown();
            return;
        }
    }
    down_ = v;
    if (v)
        if (TWinControl* p = Parent())
            for (int i = 0; i < p->ControlCount(); ++i)
                if (auto* s = dynamic_cast<TSpeedButton*>(p->Controls(i));
                    s && s != this && s->groupIndex_ == groupIndex_) {
                    // Siblings are released through the field, which avoids another walk over the
                    // group for each of them.
                    s->down_ = false;
                    s->ApplyDown();
                }
    ApplyDown();
}

void TSpeedButton::ApplyDown() {
    // Blocking signals keeps setChecked from emitting toggled while the state is only being
    // copied.
    button_->blockSignals(true);
    button_->setChecked(down_);
    button_->blockSignals(false);
}

void TSpeedButton::SetAllowAllUp(bool v) {
    allowAllUp_ = v;
    // The setting belongs to the group, so it is copied to every speed button under this parent
    // with the same index.
    if (TWinControl* p = Parent())
        for (int i = 0; i < p->ControlCount(); ++i)
            if (auto* s = dynamic_cast<TSpeedButton*>(p->Controls(i)); s && s->groupIndex_ == groupIndex_)
                s->allowAllUp_ = v;
}

void TSpeedButton::SetFlat(bool v) {
    flat_ = v;
    button_->setAutoRaise(v);
}

TBitmap& TSpeedButton::Glyph() {
    return *glyph_;
}

void TSpeedButton::GlyphChanged() {
    const GlyphImages g = SplitGlyph(*glyph_, numGlyphs_);
    button_->setIcon(IconOf(g));
    if (!g.up.isNull()) button_->setIconSize(g.up.size());
    // The style depends on both caption and layout, which is why changing either one ends up here.
    button_->setToolButtonStyle(Caption().empty() ? Qt::ToolButtonIconOnly
                                : layout_ == blGlyphTop || layout_ == blGlyphBottom
                                    ? Qt::ToolButtonTextUnderIcon
                                    : Qt::ToolButtonTextBesideIcon);
}

void TSpeedButton::SetNumGlyphs(int n) {
    numGlyphs_ = std::clamp(n, 1, 4);
    GlyphChanged();
}

void TSpeedButton::SetLayout(TButtonLayout l) {
    layout_ = l;
    button_->setLayoutDirection(DirectionOf(l));
    GlyphChanged();
}

void TSpeedButton::CaptionChanged() {
    button_->setText(QString::fromStdString(Caption()));
    GlyphChanged();
}
