// snap_form.h — TSnapForm, the base of nearly every window: edge snapping while the user
// drags the window (the arithmetic is the plain SnapMovingRect), the keep-enabled and
// keep-in-front timers with their suspend counts, re-activation of the modal windows,
// the form-reference variable cleared on destruction, and placeholder replacement in
// the texts of all controls.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/vcl/forms/forms.h"

class TTimer;

namespace core {

// ---- Snapping arithmetic --------------------------------------------------------

enum SnapEdge : std::uint8_t { seLeft = 0, seTop = 1, seRight = 2, seBottom = 3 };

// The state that snapping keeps between the move messages of a drag and between drags.
struct SnapState {
    std::uint8_t Snapped = 0;             // bit per SnapEdge: edges held at the area's edge
    std::array<int, 4> Drift{};           // per edge: how far the drag has pulled it away
    bool FreshX = false, FreshY = false;  // a new drag may begin (button up over the frame)
    int SnapDistanceX = 16, SnapDistanceY = 16;
    int ReleaseDistanceX = 25, ReleaseDistanceY = 25;
    bool SnapEnabled = true;

    bool IsSnapped(SnapEdge e) const { return Snapped & (1u << e); }
};

// Adjusts the proposed window rectangle `r` (screen coordinates) of one move message
// against the snapping area: held edges stay until the pull passes the release
// distance, then the window lands where the drag would have put it; otherwise at most
// one edge snaps (never both edges of one axis).
void SnapMovingRect(SnapState& state, TRect& r, const TRect& area);
// The mouse moved over the frame with the primary button up: a new drag may begin.
void SnapNewDrag(SnapState& state);
// The snapping area for the cursor: the full rectangle of the last monitor that holds
// the cursor, except that the first monitor (or no monitor) gives the work area.
TRect SnapAreaFor(TPoint cursor, const std::vector<TRect>& monitors, const TRect& workArea);

// ---- The base form ----------------------------------------------------------------

class TSnapForm : public TForm {
public:
    explicit TSnapForm(TComponent* AOwner);
    ~TSnapForm() override;

    bool SnapEnabled() const { return snap_.SnapEnabled; }
    void SetSnapEnabled(bool value);
    void SetSnapDistance(int x, int y);
    // Release distance = margin + snap distance + 1.
    void SetReleaseMargin(std::uint16_t x, std::uint16_t y);
    const SnapState& Snapping() const { return snap_; }

    // False suspends the timer one level more, True resumes one level (creating the
    // timer on first use); the timer acts only while the count is exactly 0.
    void SetKeepEnabled(bool on);
    void SetKeepInFront(bool on);
    int KeepEnabledSuspendCount() const { return keepEnabledSuspend_; }
    int KeepInFrontSuspendCount() const { return keepInFrontSuspend_; }
    TTimer* KeepEnabledTimer() const { return keepEnabledTimer_; }
    TTimer* KeepInFrontTimer() const { return keepInFrontTimer_; }

    // Replaces every occurrence of `placeholder` (ASCII case ignored) by `replacement`
    // in the texts and hints of `root` and every component it owns.
    void ReplaceTextInControls(const std::string& placeholder, const std::string& replacement,
                               TComponent* root);

    // The move of one drag message: adjusts the proposed rectangle and answers it.
    TRect WMMoving(const TRect& proposed);
    // The mouse over the frame: with the primary button up a new drag may begin.
    void WMNCMouseMove();
    // After the form was activated: a disabled form with KeepInFrontWithOwner brings
    // the modal windows that disable it back to the front.
    void WMActivate(bool active);

    // The ticks of the two timers (public so that tests can run them); true when the
    // tick acted.
    bool KeepEnabledTick();
    bool KeepInFrontTick();
    // The owner window of the with-owner flags: the owner when it is a control, the
    // main form when the owner is another component, nullptr without an owner.
    QWidget* OwnerWindow() const;

    bool KeepEnabledWithOwner = false;
    bool KeepInFrontWithOwner = false;
    // The FormReference: the variable through which the program reaches this window,
    // set to nullptr when the window is destroyed (nullptr: none).
    template <class T>
    void SetFormReference(T** reference) {
        static_assert(std::is_base_of_v<TForm, T>);
        if (reference)
            clearReference_ = [reference] { *reference = nullptr; };
        else
            clearReference_ = nullptr;
    }
    bool HasFormReference() const { return static_cast<bool>(clearReference_); }

protected:
    bool event(QEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    SnapState snap_;
    int keepEnabledSuspend_ = 1;
    int keepInFrontSuspend_ = 1;
    TTimer* keepEnabledTimer_ = nullptr;
    TTimer* keepInFrontTimer_ = nullptr;
    std::function<void()> clearReference_;
    bool placing_ = false;
    bool shownOnce_ = false;
    qint64 lastMoveMs_ = -1;
};

// Replaces every occurrence of `placeholder` (ASCII letter case ignored) in `text`,
// starting the search again at the beginning after each replacement.
std::string ReplacePlaceholder(const std::string& text, const std::string& placeholder,
                               const std::string& replacement);
// Whether the window system lets the program place its windows (snapping is off
// elsewhere).
bool WindowSystemPlacesWindows();

}  // namespace core
