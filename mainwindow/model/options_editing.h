// options_editing.h — the model of the program options window: the values its controls
// show, whether they differ from the live options (Changed), Apply in the setters' order,
// the multi-level undo stack, Revert to the options of the moment the window opened,
// Defaults, and the rules that enable or check one control by another.
#pragma once

#include <string>
#include <vector>

#include "mainwindow/model/program_options.h"

namespace mainwindow {

// Which controls and buttons of the window are enabled.
struct OptionsEnables {
    bool enlargeToFit = true;       // off while "Zoom Mode" is checked
    bool smoothing = true;          // off while "Zoom Mode" is checked
    bool effectList = true;         // off for sequential or random effects (list and label)
    bool showUntilClipDone = true;  // only while "Play Voice Clip Comments" is checked
    bool commentsAtBottom = true;   // only while "Auto Size/Show Comment Window" is unchecked
    bool apply = false, cancel = false, undo = false, revert = false;

    bool operator==(const OptionsEnables&) const = default;
};

// The dependent-enable rules of the controls alone (buttons left false).
OptionsEnables ControlEnables(const T3& controls);

class OptionsEditing {
public:
    // Loads the controls from `live`, clears its RandomEffects and takes the revert copy.
    explicit OptionsEditing(T3& live);

    // The values the controls show (the window writes the user's changes here through
    // the Change… calls, so that the dependent rules run).
    const T3& Controls() const { return controls_; }
    T3& MutableControls() { return controls_; }

    // A user change of one control, with the rules that follow it: unchecking auto size
    // checks "Show Comments At Bottom"; checking "Voice Clips Must Play" checks both voice
    // clip boxes.
    void ChangeAutoSizeComments(bool v);
    void ChangeVoiceClipsMustPlay(bool v);

    // Some control differs from its option.
    bool Changed() const;
    OptionsEnables Enables() const;
    // "Undo " followed by the depth of the undo stack ("Undo " alone when empty).
    std::string UndoCaption() const;
    int UndoDepth() const { return static_cast<int>(undo_.size()); }
    bool Applied() const { return applied_; }

    // Pushes a copy of the live options on the undo stack, then runs the setters from the
    // controls in the window's order.
    void Apply();
    // Loads the controls from the top copy, applies them and drops the level that pushed.
    void Undo();
    // Loads the controls from the revert copy and applies them; the undo stack empties.
    void Revert();
    // Loads the controls with every default and applies them.
    void Defaults();

    // The window closes; true when the close question must be asked first.
    bool NeedsCloseQuestion() const { return !cancelled_ && Changed(); }
    void Cancel() { cancelled_ = true; }
    bool Cancelled() const { return cancelled_; }

private:
    void StoreControls();

    T3& live_;
    T3 controls_;
    T3 revert_;
    std::vector<T3> undo_;
    bool applied_ = false;
    bool cancelled_ = false;
};

}  // namespace mainwindow
