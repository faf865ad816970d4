// buttons.h — TBitBtn (a button with a glyph and standard kinds) and TSpeedButton (a
// flat tool button that can stay down, alone or in a group).
#pragma once

#include <memory>
#include <string>

#include "platform/vcl/forms/stdctrls.h"

class QToolButton;
class TBitmap;

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TBitBtnKind {
    bkCustom,
    bkOK,
    bkCancel,
    bkHelp,
    bkYes,
    bkNo,
    bkClose,
    bkAbort,
    bkRetry,
    bkIgnore,
    bkAll
};

// The glyph of a button as Qt images: the bitmap cut into NumGlyphs pieces (up,
// disabled, down, stay down), its bottom-left pixel's colour transparent.
struct GlyphImages {
    QImage up, disabled, down;
};
GlyphImages SplitGlyph(const TBitmap& glyph, int numGlyphs);

class TBitBtn : public TButton {
public:
    explicit TBitBtn(TComponent* AOwner);
    ~TBitBtn() override;

    // The glyph; call GlyphChanged after drawing into it.
    TBitmap& Glyph();
    void GlyphChanged();
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int n);
    // A standard kind sets the caption, ModalResult, Default/Cancel ("OK", "Cancel" …).
    TBitBtnKind Kind() const { return kind_; }
    void SetKind(TBitBtnKind kind);
    TButtonLayout Layout() const { return layout_; }
    void SetLayout(TButtonLayout l);
    int Spacing() const { return spacing_; }
    void SetSpacing(int s) { spacing_ = s; }
    int Margin() const { return margin_; }
    void SetMargin(int m) { margin_ = m; }

    void Click() override;

private:
    std::unique_ptr<TBitmap> glyph_;
    int numGlyphs_ = 1;
    TBitBtnKind kind_ = bkCustom;
    TButtonLayout layout_ = blGlyphLeft;
    int spacing_ = 4;
    int margin_ = -1;
};

class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TComponent* AOwner);
    ~TSpeedButton() override;

    // GroupIndex 0: an ordinary button. Otherwise a click puts the button down and the
    // other buttons of its group (same parent, same GroupIndex) up; with AllowAllUp a
    // click on the down button puts it up.
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int g);
    bool Down() const { return down_; }
    void SetDown(bool v);
    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool v);
    bool Flat() const { return flat_; }
    void SetFlat(bool v);
    TBitmap& Glyph();
    void GlyphChanged();
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int n);
    TButtonLayout Layout() const { return layout_; }
    void SetLayout(TButtonLayout l);
    int Spacing() const { return spacing_; }
    void SetSpacing(int s) { spacing_ = s; }
    int Margin() const { return margin_; }
    void SetMargin(int m) { margin_ = m; }

    void Click() override;
    QToolButton* QtButton() const { return button_; }

protected:
    void CaptionChanged() override;
    bool ClicksFromMouse() const override { return false; }

private:
    void Pressed();
    void ApplyDown();
    QToolButton* button_;
    std::unique_ptr<TBitmap> glyph_;
    int numGlyphs_ = 1;
    int groupIndex_ = 0;
    bool down_ = false;
    bool allowAllUp_ = false;
    bool flat_ = false;
    TButtonLayout layout_ = blGlyphLeft;
    int spacing_ = 4;
    int margin_ = -1;
};
