// window_controls.h — the controls the core windows are built from: the XP-look set, and a
// small stand-in for the progress bar that the class-library layer does not have yet (it
// keeps the interface the progress window relies on, so that the real one replaces it by
// a change of one alias).
#pragma once

#include "controls/xp/fancy_button.h"
#include "controls/xp/transparent_control.h"
#include "controls/xp/xp_button.h"
#include "controls/xp/xp_panel.h"
#include "controls/xp/xp_status_bar.h"
#include "platform/vcl/forms/controls.h"

class QProgressBar;

namespace core {

using DialogPanel = controls::TxpPanel;
using DialogButton = controls::TxpButton;
using DialogTextBox = controls::TTransControl;
using MoreLessButton = controls::TDsFancyButton;
using StatusBar = controls::TxpStatusBar;

// A smooth progress bar over Qt's.
class SmoothProgressBar : public TWinControl {
public:
    explicit SmoothProgressBar(TComponent* AOwner);
    int Min() const { return min_; }
    int Max() const { return max_; }
    void SetRange(int min, int max);
    // Positions outside the range show as its ends (the bar is then empty or full).
    int Position() const { return position_; }
    void SetPosition(int position);
    // The share of the bar that shows as done, 0 to 100.
    int ShownPercent() const;
    QProgressBar* QtBar() const { return bar_; }

private:
    QProgressBar* bar_;
    int min_ = 0, max_ = 100, position_ = 0;
};

}  // namespace core
