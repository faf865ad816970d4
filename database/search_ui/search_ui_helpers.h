// search_ui_helpers.h — small pieces the search window's and the batch editor's sources share.
#pragma once

#include <string>

#include "controls/xp/fancy_button.h"
#include "controls/xp/xp_button.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/controls.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/forms/tool_bar.h"

namespace database::search_ui {

inline const std::string CR = "\r";

// Restores the program-wide cursor when it goes.
class ScreenCursor {
public:
    explicit ScreenCursor(TCursor cursor) : saved_(TScreen::Instance().Cursor()) {
        TScreen::Instance().SetCursor(cursor);
    }
    ~ScreenCursor() { TScreen::Instance().SetCursor(saved_); }
    ScreenCursor(const ScreenCursor&) = delete;
    ScreenCursor& operator=(const ScreenCursor&) = delete;

private:
    TCursor saved_;
};

// A button of the windows' forms: its name, place, caption and hint (shown when not "").
struct NewButtonArgs {
    const char* name = "";
    int left = 0;
    int top = 0;
    int width = 75;
    int height = 25;
    std::string caption;
    std::string hint;
};

// The caption "Help" makes the help button (which shows no caption).
inline controls::TDsFancyButton* NewFancy(TForm* form, TWinControl* parent, const NewButtonArgs& a) {
    auto* b = NewControl<controls::TDsFancyButton>(form, parent, a.name, a.left, a.top, a.width, a.height);
    b->FancyEffects().SetButtonType(a.caption == "Help" ? controls::btHelp : controls::btStandard);
    b->SetBounds(a.left, a.top, a.width, a.height);
    if (a.caption != "Help") b->SetCaption(a.caption);
    b->SetHint(a.hint);
    b->SetShowHint(!a.hint.empty());
    return b;
}
inline controls::TDsFancyButton* NewFancy(TForm* form, TWinControl* parent, const char* name, int l, int t,
                                          int w, int h, const std::string& caption, const std::string& hint) {
    return NewFancy(
        form, parent,
        {.name = name, .left = l, .top = t, .width = w, .height = h, .caption = caption, .hint = hint});
}

// One of the record navigation buttons on `bar` (owned by the form); the caller sets its events.
inline TToolButton* NewNavigationButton(TForm* form, TToolBar* bar, const char* name, const char* caption,
                                        const char* hint) {
    auto* b = new TToolButton(form);  // owned by the form
    b->SetName(name);
    b->SetCaption(caption);
    b->SetHint(hint);
    b->SetShowHint(true);
    bar->AddButton(b);
    return b;
}

inline controls::TxpButton* NewButton(TForm* form, TWinControl* parent, const NewButtonArgs& a) {
    auto* b = NewControl<controls::TxpButton>(form, parent, a.name, a.left, a.top, a.width, a.height);
    b->SetCaption(a.caption);
    b->SetHint(a.hint);
    b->SetShowHint(!a.hint.empty());
    return b;
}
inline controls::TxpButton* NewButton(TForm* form, TWinControl* parent, const char* name, int l, int t, int w,
                                      int h, const std::string& caption, const std::string& hint) {
    return NewButton(
        form, parent,
        {.name = name, .left = l, .top = t, .width = w, .height = h, .caption = caption, .hint = hint});
}

inline TLabel* NewLabel(TForm* form, TWinControl* parent, const std::string& name, int l, int t, int w,
                        const std::string& text) {
    TLabel* label = NewControl<TLabel>(form, parent, name, l, t, w, 16);
    label->SetAutoSize(false);
    label->SetBounds(l, t, w, 16);
    label->SetTransparent(true);
    label->SetCaption(text);
    return label;
}

}  // namespace database::search_ui
