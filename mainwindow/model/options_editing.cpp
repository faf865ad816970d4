// options_editing.cpp — Apply, Undo, Revert and Defaults of the options window.
#include "mainwindow/model/options_editing.h"

namespace mainwindow {

OptionsEnables ControlEnables(const T3& c) {
    OptionsEnables e;
    e.enlargeToFit = !c.ZoomMode;
    e.smoothing = !c.ZoomMode;
    e.effectList = c.EffectsMode == 0;
    e.showUntilClipDone = c.PlayVoiceClips;
    e.commentsAtBottom = !c.AutoSizeComments;
    return e;
}

// Only a reference to the live options is kept, so they must outlive this object; the controls and
// the revert copy are separate copies.
OptionsEditing::OptionsEditing(T3& live) : live_(live), controls_(live), revert_(live) {
    live_.SetRandomEffects(false);
    controls_.RandomEffects = false;
}

// Checking the box leaves CommentsAtBottom as it is; only unchecking forces it on.
void OptionsEditing::ChangeAutoSizeComments(bool v) {
    controls_.AutoSizeComments = v;
    if (!v) controls_.CommentsAtBottom = true;
}

// Unchecking leaves both voice clip boxes as they are.
void OptionsEditing::ChangeVoiceClipsMustPlay(bool v) {
    controls_.VoiceClipsMustPlay = v;
    if (v) {
        controls_.PlayVoiceClips = true;
        controls_.ShowUntilClipDone = true;
    }
}

bool OptionsEditing::Changed() const {
    return !controls_.SameOptions(live_);
}

OptionsEnables OptionsEditing::Enables() const {
    OptionsEnables e = ControlEnables(controls_);
    const bool changed = Changed();
    e.apply = changed;
    e.cancel = changed;
    e.undo = !undo_.empty();
    // Undoing every level turns Revert off too, although applied_ stays true.
    e.revert = applied_ && !undo_.empty();
    return e;
}

std::string OptionsEditing::UndoCaption() const {
    return undo_.empty() ? std::string("Undo ") : "Undo " + std::to_string(undo_.size());
}

// Only options with a setter call here reach the live options through Apply, so a new control
// needs its line in this list.
void OptionsEditing::StoreControls() {
    const T3& c = controls_;
    live_.SetLooping(c.Looping);
    live_.SetDelay(c.DelaySeconds);
    live_.SetEffect(c.Effect);
    live_.SetMusic(c.Music);
    live_.SetProgramSounds(c.ProgramSounds);
    live_.SetThumbnailCheckBoxes(c.ThumbnailCheckBoxes);
    live_.SetBackground(c.Background);
    live_.SetEffectsMode(c.EffectsMode);
    live_.SetVoiceClipsMustPlay(c.VoiceClipsMustPlay);
    live_.SetSortOrder(c.SortOrder);
    live_.SetRotationMemory(c.RotationMemory);
    live_.SetZoomMode(c.ZoomMode);
    live_.SetEnlargeToFit(c.EnlargeToFit);
    live_.SetSmoothing(c.Smoothing);
    live_.SetAutoThumbnailSliding(c.AutoThumbnailSliding);
    live_.SetAutoSizeComments(c.AutoSizeComments);
    live_.SetCommentsAtBottom(c.CommentsAtBottom);
    live_.SetCommentFont(c.GetCommentFont());
    live_.SetPlayVoiceClips(c.PlayVoiceClips);
    live_.SetShowUntilClipDone(c.ShowUntilClipDone);
}

void OptionsEditing::Apply() {
    // The copy must be taken before StoreControls overwrites the live options, or Undo would bring
    // back the new values.
    undo_.push_back(live_);
    StoreControls();
    applied_ = true;
}

void OptionsEditing::Undo() {
    if (undo_.empty()) return;
    // A copy, not a reference: pop_back destroys the element.
    const T3 scratch = undo_.back();
    undo_.pop_back();
    controls_ = scratch;
    Apply();
    // Apply has just pushed the state being undone; dropping it makes each Undo go one level down.
    // From depth 3 the stack goes to 2, 3 and back to 2, and there is no redo.
    undo_.pop_back();
}

void OptionsEditing::Revert() {
    controls_ = revert_;
    Apply();
    // Apply has set the flag and pushed a level, so both are cleared after it, not before; a
    // Revert therefore can't be undone.
    applied_ = false;
    undo_.clear();
}

// Goes through Apply, so the options in force before it stay on the undo stack and one Undo brings
// them back.
void OptionsEditing::Defaults() {
    controls_ = T3();
    Apply();
}

}  // namespace mainwindow
