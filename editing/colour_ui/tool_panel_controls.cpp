// tool_panel_controls.cpp — the builders of the colour editor's slide-in tool panels.
#include "editing/colour_ui/tool_panel_controls.h"

#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {

// Gives the tool windows a common frame and common controls. SetUpToolPanel comes first, because
// the panel it returns is the parent for the labels and buttons made afterwards. The form owns
// that panel and frees it.
TPanel* SetUpToolPanel(core::TSnapForm& form, int clientWidth, int clientHeight) {
    form.SetBorderStyle(bsToolWindow);
    form.SetBorderIcons(0);
    form.SetFormStyle(fsStayOnTop);
    form.SetKeyPreview(true);
    form.SetClientWidth(clientWidth);
    form.SetClientHeight(clientHeight);
    auto* panel = NewControl<TPanel>(&form, &form, "PControls", 0, 0, clientWidth, clientHeight);
    // Aligned to the client area, the panel follows later size changes of the form.
    panel->SetAlign(alClient);
    panel->SetBevelOuter(bvNone);
    return panel;
}

// The component name is fixed to "Label1", and names must be unique within an owner, so a window
// can have one such title and must not reuse the name.
TLabel* NewToolPanelTitle(TComponent* owner, TWinControl* parent, const char* text, int width) {
    TLabel* title = NewCaptionLabel(owner, parent, "Label1", text, 8, 6, width);
    title->Font().SetStyle(fsBold | fsUnderline);
    title->Font().SetColor(clBlue);
    return title;
}

TLabel* NewCaptionLabel(TComponent* owner, TWinControl* parent, const char* name, const char* text, int l,
                        int t, int w) {
    auto* label = NewControl<TLabel>(owner, parent, name, l, t, w, 16);
    label->SetCaption(text);
    return label;
}

TSpeedButton* NewHintedButton(TComponent* owner, TWinControl* parent, const THintedButtonArgs& args) {
    auto* b =
        NewControl<TSpeedButton>(owner, parent, args.name, args.left, args.top, args.width, args.height);
    b->SetCaption(args.caption);
    b->SetHint(args.hint);
    // A VCL hint stays hidden unless ShowHint is on.
    b->SetShowHint(true);
    return b;
}

}  // namespace editing
