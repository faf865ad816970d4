// tray_model.cpp — the tray icon's picture, tip and blinking.
#include "monitor/tray_model.h"

#include <utility>

namespace monitor {

// Both sets share the stop tip; the main and warning tips differ by system. The two-line main tip
// has 50 characters, so SetIcon's limit leaves it whole.
TrayTips TrayTipsFor(bool win2000OrLater) {
    if (win2000OrLater)
        return {"Tolvaro Monitor\r\nMonitors Renamed and Moved files.",
                "Tolvaro Monitor\r\nNeed to update shortcuts.",
                "Tolvaro Monitor\r\nNOT Monitoring ShortCuts."};
    return {"Tolvaro - ShortCuts Monitor", "Tolvaro Monitor - needs to update shortcuts.",
            "Tolvaro Monitor\r\nNOT Monitoring ShortCuts."};
}

TrayIconModel::TrayIconModel(TrayTips tips) : tips_(std::move(tips)) {
    SetIcon(TrayIcon::Main, tips_.main);
}

// Every call counts as a change, even with the same picture and tip; the constructor's own call
// leaves the count at 1.
void TrayIconModel::SetIcon(TrayIcon icon, const std::string& tip) {
    icon_ = icon;
    tip_ = tip.substr(0, kTrayTipLimit);
    ++changes_;
}

void TrayIconModel::WarnTick() {
    if (!warnTimerEnabled) return;
    warnPhase_ ^= 1;
    SetIcon(warnPhase_ ? TrayIcon::Warn : TrayIcon::Main, tips_.warn);
}

void TrayIconModel::StartStopBlink() {
    stopCount_ = kStopBlinkCount;
    stopTimerEnabled = true;
}

void TrayIconModel::StopTick() {
    if (!stopTimerEnabled) return;
    // From phase 0, the count of 10 reaches -1 on tick 11 with the stop picture up, so tick 12
    // ends the blinking.
    if (stopCount_ < 0 && stopPhase_ == 1) {
        stopPhase_ = 0;
        stopTimerEnabled = false;
        SetIcon(TrayIcon::Main, tips_.stop);
        return;
    }
    --stopCount_;
    stopPhase_ ^= 1;
    SetIcon(stopPhase_ ? TrayIcon::Stop : TrayIcon::Main, tips_.stop);
}

}  // namespace monitor
