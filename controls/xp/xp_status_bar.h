// xp_status_bar.h — TxpStatusBar, the status bar at the foot of the program's windows: a
// row of panels, each painted with the blended face of the XP panels (or by OnDrawPanel),
// with its text left, right or centre aligned; flat and embossed while the bar is disabled.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/xp/xp_graphics.h"
#include "platform/vcl/forms/controls.h"

namespace controls {

enum TStatusPanelStyle { psText, psOwnerDraw };
enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };

class TxpStatusBar;

// One panel of the bar: its width in pixels (the last one takes the rest of the bar).
class TStatusPanel {
public:
    const std::string& Text() const { return text_; }
    void SetText(const std::string& text);
    int Width() const { return width_; }
    void SetWidth(int w);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);
    TStatusPanelStyle Style() const { return style_; }
    void SetStyle(TStatusPanelStyle s) { style_ = s; }
    TStatusPanelBevel Bevel() const { return bevel_; }
    void SetBevel(TStatusPanelBevel b);
    int Index() const { return index_; }

private:
    friend class TStatusPanels;
    void Changed();
    TxpStatusBar* bar_ = nullptr;
    int index_ = 0;
    std::string text_;
    int width_ = 50;
    TAlignment alignment_ = taLeftJustify;
    TStatusPanelStyle style_ = psOwnerDraw;
    TStatusPanelBevel bevel_ = pbLowered;
};

class TStatusPanels {
public:
    explicit TStatusPanels(TxpStatusBar* bar) : bar_(bar) {}
    TStatusPanel* Add();
    int Count() const { return static_cast<int>(panels_.size()); }
    TStatusPanel* Items(int index) const { return panels_.at(static_cast<std::size_t>(index)).get(); }
    TStatusPanel* operator[](int index) const { return Items(index); }
    void Delete(int index);
    void Clear();
    // Copies texts, widths and alignments; every copied panel is owner-drawn.
    void Assign(const TStatusPanels& other);

private:
    void Renumber();
    TxpStatusBar* bar_;
    std::vector<std::unique_ptr<TStatusPanel>> panels_;
};

using TDrawPanelEvent = std::function<void(TxpStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect)>;

class TxpStatusBar : public TCustomControl {
public:
    explicit TxpStatusBar(TComponent* AOwner);

    TStatusPanels& Panels() { return panels_; }
    TStatusPanels& GetPanels() { return panels_; }
    void SetPanels(const TStatusPanels& panels);

    TFillDirection BlendDirection() const { return blendDirection_; }
    void SetBlendDirection(TFillDirection d);
    int BlendPercent() const { return blendPercent_; }
    void SetBlendPercent(int p);
    TColor BlendColorStart() const { return blendColorStart_; }
    void SetBlendColorStart(TColor c);
    TColor BlendColorEnd() const { return blendColorEnd_; }
    void SetBlendColorEnd(TColor c);
    TDisabledColor DisabledColor() const { return disabledColor_; }
    void SetDisabledColor(TDisabledColor v);
    TColor DisabledFaceColor() const { return disabledFaceColor_; }
    void SetDisabledFaceColor(TColor c);

    // The face's gradient ends and the disabled face colour.
    GradientEnds FaceEnds() const;
    TColor DisabledFace() const;
    // The face rectangle of a panel (inside its bevel).
    TRect PanelRect(int index) const;
    // Paints one panel's face and text on a canvas (what Paint does for each panel).
    void DrawPanel(TCanvas& canvas, TStatusPanel* panel, const TRect& r);

    TDrawPanelEvent OnDrawPanel;

protected:
    void Paint() override;
    void changeEvent(QEvent* e) override;
    // The canvas keeps the bar's font, so windows measure panel texts on it at any time.
    void FontChanged() override;

private:
    TStatusPanels panels_;
    TDisabledColor disabledColor_ = dcSelf;
    TColor disabledFaceColor_ = clSilver;
    TFillDirection blendDirection_ = fdBottomToTop;
    TColor blendColorStart_ = clGray;
    TColor blendColorEnd_ = clGray;
    int blendPercent_ = 7;
};

}  // namespace controls
