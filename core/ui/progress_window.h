// progress_window.h — TFZarnellCancel, the progress window of long jobs that run on the
// user-interface thread: a Cancel button, a progress bar and status texts. The job shows
// it, updates it, lets it handle its own input between steps (ProcessOwnMessages) and
// polls Cancelled.
#pragma once

#include <cstdint>
#include <string>

#include "core/ui/snap_form.h"
#include "core/ui/window_controls.h"

namespace core {

class TFZarnellCancel : public TSnapForm {
public:
    explicit TFZarnellCancel(TComponent* AOwner);
    ~TFZarnellCancel() override;

    // Sets the captions, centres the window over `owner` (screen centre without one),
    // clears Cancelled and shows the window (not modal).
    void ShowProgressWindow(const std::string& caption, const std::string& buttonCaption,
                            TControl* owner = nullptr);
    void CenterOver(TControl* control);
    // Bar position := done x 100 div total (a total of 0 counts as 1).
    void SetProgress(std::int64_t done, std::int64_t total);
    void AddPanel();
    // The panel becomes as wide as the text plus 16 pixels.
    void SetPanelText(int index, const std::string& text);
    // Handles the input, paints and messages of this window only: a click on Cancel gets
    // through while the rest of the program stays frozen (their input is dropped, their
    // timers wait).
    void ProcessOwnMessages();

    // True after the Cancel button was pressed; cleared each time the window is shown.
    bool Cancelled = false;

    DialogPanel* xpPanel1 = nullptr;
    DialogButton* BCancel = nullptr;
    SmoothProgressBar* ProgressBar1 = nullptr;
    StatusBar* StatusBar1 = nullptr;
};

}  // namespace core
