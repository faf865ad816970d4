// shortcut_choice_window.h — TFZarnellShortCuts3 "Select SHORTCUT option...": asks the manual
// auto-fix what to do with one shortcut (the six decision modes). It closes only with OK; the
// four choices that reach beyond this shortcut are confirmed first.
#pragma once

#include <string>

#include "core/ui/snap_form.h"

class TLabel;
class TMemo;
class TButton;

namespace controls {
class TDsFancyButton;
class TxpRadioGroup;
}  // namespace controls

namespace monitor {

class TFZarnellShortCuts3 : public core::TSnapForm {
public:
    explicit TFZarnellShortCuts3(TComponent* owner);

    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TMemo* Memo1 = nullptr;
    controls::TxpRadioGroup* RGUpdate = nullptr;
    TButton* BSelect = nullptr;
    controls::TDsFancyButton* DsFancyButton3 = nullptr;

    // The shortcut's path, with blanks around its slashes so that it wraps.
    void SetShortcutText(const std::string& path);
    // The chosen mode, 1 to 6.
    int GetChoice() const;
    // BSelect's caption for the selected item.
    void FollowSelection();
    // BSelect: OK at once for 1 and 2, after "Confirm selection..." for 3 to 6.
    void Select();
};

// The choice window for one shortcut: its choice (an error counts as 1).
int AskShortcutChoice(const std::string& path);

}  // namespace monitor
