// ports.h — what the main window's logic calls back. The main form implements these
// interfaces; tests use recording fakes. Each port is small and named after what the
// caller needs, so that a model class depends only on the few calls it makes.
#pragma once

#include <string>

namespace mainwindow {

// The refreshes that the options object's setters run when an option changes. The main
// window implements them (each refresh is built with the feature it belongs to); every
// call has an empty default so that a window that does not show a feature yet simply
// ignores it.
class OptionsSink {
public:
    virtual ~OptionsSink() = default;
    // The slide-show timer interval in milliseconds (DelaySeconds x 1000, 75 when 0).
    virtual void ApplySlideDelay(int /*intervalMs*/) {}
    // Music switched: the button bar's Stop (pauses the show while the play controls are on).
    virtual void StopButtonBar() {}
    virtual void ApplyThumbnailCheckBoxes(bool /*on*/) {}
    virtual void ApplyBackground(int /*background*/) {}
    virtual void ResortFilesList(int /*sortOrder*/) {}
    // The thumbnail view's rotation memory takes the value, then the current file is shown
    // again when the view holds a rotation for it.
    virtual void ApplyRotationMemory(bool /*on*/) {}
    virtual void ApplyZoomMode(bool /*on*/) {}
    virtual void RefitImage() {}
    virtual void ApplySmoothing(bool /*on*/) {}
    // The thumbnail view's scroll-in-view property.
    virtual void ApplyAutoThumbnailSliding(bool /*on*/) {}
    // The "View/Hide Comments At Bottom" menu item flips; the panel is shown or hidden.
    virtual void ToggleCommentsAtBottom() {}
    // The comment panel's font name.
    virtual void ApplyCommentFont(const std::string& /*name*/) {}
};

// The picture view, as the start-up and show logic drive it.
class ViewPort {
public:
    virtual ~ViewPort() = default;
    // Redraws the picture area without a transition.
    virtual void RedrawPicture() = 0;
    // Fits and lays out the current picture again.
    virtual void RefitPicture() = 0;
};

// The files list and the thumbnail view.
class ListPort {
public:
    virtual ~ListPort() = default;
    virtual int FileCount() const = 0;
    virtual std::string FileName(int index) const = 0;
    // Selects the entry (files list and thumbnail view) without showing it.
    virtual void SelectIndex(int index) = 0;
};

// The status bar.
class StatusPort {
public:
    virtual ~StatusPort() = default;
    virtual void SetStatusText(int panel, const std::string& text) = 0;
};

// The clock the timed logic reads (milliseconds since an arbitrary start).
class ClockPort {
public:
    virtual ~ClockPort() = default;
    virtual long long NowMs() const = 0;
};

// The program's sounds (muted while the window starts up).
class SoundPort {
public:
    virtual ~SoundPort() = default;
    virtual void PlayProgramSound(const std::string& resourceName) = 0;
    virtual void SetMuted(bool muted) = 0;
};

}  // namespace mainwindow
