// xp_button.h — TxpButton, the push button of the program's windows: rounded corners (a
// widget mask, so the parent shows through them), a vertical gradient face, an orange hot
// frame, a glyph strip or image-list glyph beside the caption, Default and Cancel keys, an
// accelerator, and a modal result handed to its form before OnClick runs.
#pragma once

#include <QMetaObject>
#include <QRegion>
#include <string>

#include "controls/xp/dialog_keys.h"
#include "controls/xp/xp_graphics.h"
#include "platform/vcl/forms/controls.h"
#include "platform/vcl/forms/forms.h"

class TImageList;

namespace controls {

class TxpButton : public TCustomControl, public XpKeyTarget {
public:
    explicit TxpButton(TComponent* AOwner);
    ~TxpButton() override;

    int Spacing() const { return spacing_; }
    void SetSpacing(int v);
    int Margin() const { return margin_; }
    // Values below -1 are stored as -1 (centred).
    void SetMargin(int v);
    // The list is not owned; it must outlive the button (or be taken away with nullptr).
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* list);
    int ImageIndex() const { return imageIndex_; }
    // Only -1 and above are taken.
    void SetImageIndex(int v);
    int ImageIndexHot() const { return imageIndexHot_; }
    void SetImageIndexHot(int v);
    TDsGlyph& Glyphs() { return glyphs_; }

    // The button's own colour, used when ParentColor is off; setting it turns ParentColor off.
    TColor Color() const { return color_; }
    void SetColor(TColor c);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool v);
    TColor ColorFocus() const { return colorFocus_; }
    void SetColorFocus(TColor c);
    TDisabledColor DisabledColor() const { return disabledColor_; }
    void SetDisabledColor(TDisabledColor v);
    TColor DisabledFaceColor() const { return disabledFaceColor_; }
    void SetDisabledFaceColor(TColor c);

    bool Default() const { return default_; }
    // The default frame follows the focused button and returns to the Default one.
    void SetDefault(bool v);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool v) { cancel_ = v; }
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult r) { modalResult_ = r; }

    // The parent's colour with ParentColor, else the button's own.
    TColor FaceColor() const;
    TColor GetDisabledFace() const;

    // A release over a cut-off corner does not count; a click by code always does.
    void Click() override;
    bool DialogKey(Word key) override;
    bool DialogChar(char accel) override;

    // State, for the painter and for tests.
    int GlyphState() const { return glyphState_; }
    bool ShowDefault() const { return showDefault_; }
    bool Pressed() const { return pressed_; }
    bool SpaceDown() const { return spaceDown_; }
    bool HotFrame() const { return hotFrame_; }
    bool MouseInside() const { return mouseInside_; }
    bool HasFocus() const { return hasFocus_; }
    const QRegion& ButtonRegion() const { return region_; }
    // Paints the face into a bitmap of the button's size (what Paint shows).
    void PaintFace(TBitmap& face);

protected:
    void Paint() override;
    void SizeChanged() override;
    void CaptionChanged() override { Invalidate(); }
    void FontChanged() override;
    void changeEvent(QEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    bool HandleKeyDown(QKeyEvent* e) override;
    bool HandleKeyUp(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void RebuildRegion();
    void DrawFace(TCanvas& canvas, TColor light, TColor face);
    bool PressedLook() const { return (pressed_ && mouseInside_) || spaceDown_; }
    void DoClick();
    void KeyboardClick();
    void UpdateHover();
    void FocusMoved(QWidget* now);
    int RestingGlyphState() const { return Enabled() ? kGlyphNormal : kGlyphDisabled; }

    TDsGlyph glyphs_;
    int glyphState_ = kGlyphNormal;
    bool hotFrame_ = false;
    bool showDefault_ = false;
    bool pressed_ = false;
    bool mouseInside_ = false;
    bool spaceDown_ = false;
    bool hasFocus_ = false;
    bool leftPress_ = false;
    bool releaseInRegion_ = true;
    TModalResult modalResult_ = mrNone;
    bool cancel_ = false;
    bool default_ = false;
    QRegion region_;
    TColor color_ = clBlack;
    TColor colorFocus_ = RGB(255, 128, 0);
    int cornerSize_ = 6;
    TDisabledColor disabledColor_ = dcSystem;
    TColor disabledFaceColor_ = clSilver;
    int spacing_ = 4;
    int margin_ = -1;
    TImageList* images_ = nullptr;
    int imagesLink_ = 0;  // the listener id of images_
    int imageIndex_ = -1;
    int imageIndexHot_ = -1;
    bool parentColor_ = true;
    QMetaObject::Connection focusWatch_;
};

}  // namespace controls
