// region_panel.h — TFZarnellRegion, "Region Drawing Settings": the colour editor's small
// stay-on-top tool window for drawing regions. It arms drawing, chooses a new, added or
// subtracted region, sets the edge blending and its direction, reverses the region, switches the
// flashing outline and the flood fill, and nudges the region. It holds no region data: every
// change is reported through the events its owner assigns, and the owner sets its controls
// through the few operations below.
#pragma once

#include <functional>

#include "core/ui/snap_form.h"
#include "platform/vcl/forms/controls.h"

class TCheckBox;
class TComboBox;
class TLabel;
class TPanel;
class TSpeedButton;

namespace controls {
class TxpCoolTrackBar;
}

namespace editing {

class TFZarnellRegion : public core::TSnapForm {
public:
    using TIntEvent = std::function<void(int value)>;
    using TBoolEvent = std::function<void(bool value)>;
    using TPlainEvent = std::function<void()>;
    using TPanelKeyEvent = std::function<void(Word& key, TShiftState shift)>;

    explicit TFZarnellRegion(TComponent* AOwner);
    ~TFZarnellRegion() override;

    // Set by the editor; an unset event is skipped.
    TIntEvent OnUpdating;  // 1 before ResetPanel, 0 after
    TIntEvent OnFeatherChange;
    TIntEvent OnFeatherMaxChange;
    TIntEvent OnDrawModeChange;
    TIntEvent OnBlendChange;
    TBoolEvent OnReverseChange;
    TBoolEvent OnFlashChange;
    TBoolEvent OnDrawClick;
    TPlainEvent OnMoveUp, OnMoveDown, OnMoveLeft, OnMoveRight, OnMoveUpperLeft;
    TPlainEvent OnFloodColorClick;
    TBoolEvent OnFloodFillClick;
    TPanelKeyEvent OnPanelKeyDown, OnPanelKeyUp;

    void SetFeather(int value);
    void SetReverseEnabled(bool on);
    void SetReverse(bool on);
    void SetFloodFill(bool on);
    void SetFlash(bool on);
    // Sets the mode list and raises OnDrawModeChange with it.
    void SetDrawMode(int index);
    // Sets the Draw button, its look, and clicks it (OnDrawClick).
    void SetDrawDown(bool down);
    bool DrawDown() const;
    // When hidden: placed, shown and reset.
    void ShowAt(int left, int top);
    // Blend direction 0, feather to its minimum, flood fill and reverse off, flash on, between
    // OnUpdating(1) and OnUpdating(0).
    void ResetPanel();
    // While a colour is picked from the picture the controls give way to the stop notice.
    void ShowPickingNotice(bool picking);

    // Components (published names).
    TPanel* PControls = nullptr;
    TLabel* Label1 = nullptr;
    TSpeedButton* SBDraw = nullptr;
    TLabel* Label3 = nullptr;
    TComboBox* CBDrawMode = nullptr;
    TLabel* Label8 = nullptr;
    controls::TxpCoolTrackBar* CTBFeather = nullptr;
    TLabel* Label2 = nullptr;
    TComboBox* CBRegionBlend = nullptr;
    TCheckBox* CBReverseRegion = nullptr;
    TCheckBox* CBFlash = nullptr;
    TCheckBox* CBFloodFill = nullptr;
    TPanel* PRegionFill = nullptr;
    TSpeedButton* SBRegionFill = nullptr;
    TSpeedButton *SBUp = nullptr, *SBDown = nullptr, *SBLeft = nullptr, *SBRight = nullptr, *SBUL = nullptr;
    TSpeedButton* SBHelp = nullptr;
    TLabel* LFinishColorPicker = nullptr;

private:
    void DrawLook();
    void FeatherMoved();
    int updating_ = 0;
};

// The bold notice that stands in for a colour tool window's controls while a colour is picked
// from the picture (hidden at first).
TLabel* NewPickingNotice(TWinControl* window, int width);

// The Draw button's caption, hint and boldness for its state.
struct TDrawButtonLook {
    const char* caption;
    const char* hint;
    bool bold;
};
TDrawButtonLook DrawButtonLook(bool down);

}  // namespace editing
