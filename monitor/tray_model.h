// tray_model.h — what the monitor's notification-area icon shows: one of the three pictures
// (main, warning, stop) with its tip, and the blinking of the warning and stop timers. The
// window puts the state into its QSystemTrayIcon after every change; without a tray host the
// state is simply not shown.
#pragma once

#include <string>

namespace monitor {

enum class TrayIcon { Main, Warn, Stop };

// The tips for the Windows-version class (2000 and later, or earlier systems).
struct TrayTips {
    std::string main, warn, stop;
};
TrayTips TrayTipsFor(bool win2000OrLater);

// The longest tip the icon record holds.
inline constexpr std::size_t kTrayTipLimit = 63;
inline constexpr int kTrayBlinkMs = 700;
inline constexpr int kStopBlinkCount = 10;

class TrayIconModel {
public:
    explicit TrayIconModel(TrayTips tips);

    TrayIcon Icon() const { return icon_; }
    const std::string& Tip() const { return tip_; }
    const TrayTips& Tips() const { return tips_; }
    // How often the shown state changed (the window updates its icon on each).
    int Changes() const { return changes_; }

    // SetIconMain, SetIconWarn, SetIconStop: the picture and the first 63 characters of the tip.
    void SetIcon(TrayIcon icon, const std::string& tip);

    // TimerWarn: alternates the warning and the main picture, both with the warning tip.
    bool warnTimerEnabled = false;
    void WarnTick();
    // TimerStop: alternates the stop and the main picture with the stop tip. StartStopBlink sets
    // its count to 10 and enables it; when the count has run below 0 at a tick showing the stop
    // picture, the main picture comes back and the timer stops.
    bool stopTimerEnabled = false;
    void StartStopBlink();
    void StopTick();

private:
    TrayTips tips_;
    TrayIcon icon_ = TrayIcon::Main;
    std::string tip_;
    int changes_ = 0;
    int warnPhase_ = 0;  // the window's tag: 1 while the warning picture shows
    int stopPhase_ = 0;
    int stopCount_ = 0;  // the stop timer's own tag
};

}  // namespace monitor
