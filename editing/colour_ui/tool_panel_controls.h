// tool_panel_controls.h — what the colour editor's two slide-in tool panels (region drawing, region
// copy) are built from: the borderless stay-on-top frame with its client panel and blue title, the
// caption labels and the speed buttons with hints.
#pragma once

#include "core/ui/snap_form.h"

class TComponent;
class TLabel;
class TPanel;
class TSpeedButton;
class TWinControl;

namespace editing {

// Makes `form` a key-previewing stay-on-top tool window of the given client size with no border
// icons, and fills it with the panel "PControls"; answers that panel.
TPanel* SetUpToolPanel(core::TSnapForm& form, int clientWidth, int clientHeight);
// The bold, underlined blue title at the panel's top.
TLabel* NewToolPanelTitle(TComponent* owner, TWinControl* parent, const char* text, int width);
TLabel* NewCaptionLabel(TComponent* owner, TWinControl* parent, const char* name, const char* text, int l,
                        int t, int w);
struct THintedButtonArgs {
    const char* name = "";
    const char* caption = "";
    const char* hint = "";
    int left = 0;
    int top = 0;
    int width = 68;
    int height = 24;
};
TSpeedButton* NewHintedButton(TComponent* owner, TWinControl* parent, const THintedButtonArgs& args);
inline TSpeedButton* NewHintedButton(TComponent* owner, TWinControl* parent, const char* name,
                                     const char* caption, const char* hint, int l, int t, int w, int h = 24) {
    return NewHintedButton(
        owner, parent,
        {.name = name, .caption = caption, .hint = hint, .left = l, .top = t, .width = w, .height = h});
}

}  // namespace editing
