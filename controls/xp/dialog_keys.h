// dialog_keys.h — the dialog keys of a form's XP controls: Enter and Esc that no control
// kept go to the button that shows the default frame or has Cancel set, and a caption's
// accelerator letter (alone, or with Alt) goes to the control whose caption carries it.
#pragma once

#include "platform/vcl/forms/controls.h"

namespace controls {

// A control that answers the form's dialog keys.
class XpKeyTarget {
public:
    virtual ~XpKeyTarget() = default;
    // Enter (VK_RETURN) or Esc (VK_ESCAPE) pressed with no Shift, Ctrl or Alt; true when taken.
    virtual bool DialogKey(Word key) = 0;
    // An accelerator letter (upper case); true when taken.
    virtual bool DialogChar(char accel) = 0;
};

// Makes the form of `control` route its unhandled dialog keys to its XP controls (once a
// form; nothing when the control is on no form yet).
void WatchDialogKeys(TControl* control);

// Hands the key to the XP controls of `form`, depth first in control order; true when
// one took it. The router calls these; tests may too.
bool BroadcastDialogKey(TWinControl* form, Word key);
bool BroadcastDialogChar(TWinControl* form, char accel);

// True when the parent exists, shows and can take the focus: the class library's test
// before a control acts on its accelerator.
bool ParentCanTakeAccelerator(const TControl* control);

}  // namespace controls
