// monitor_window.h — TFZarnellMonitor, the monitor's own window: the panel PXP with the drive
// list, the rename history and the shortcut page, the debug page PDebug (Ctrl+D), the tray icon
// (QSystemTrayIcon, driven by TrayIconModel, blinking on TimerWarn and TimerStop) and its menu
// PopupMenu1. Closing only hides the window. Without a tray host the monitor runs hidden and the
// window is reached through "/SHOW" or WM_USER+5.
#pragma once

#include <QIcon>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/snap_form.h"
#include "monitor/monitor_protocol.h"
#include "monitor/tray_model.h"
#include "platform/vcl/forms/messages.h"

class QSystemTrayIcon;
class QTimer;
class TBitBtn;
class TButton;
class TCheckBox;
class TComboBox;
class TLabel;
class TEdit;
class TListBox;
class TMemo;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TSpeedButton;

namespace core {
class TCheckListBoxFix;
}
namespace controls {
class TDsFancyButton;
class TxpPageControl;
class TTabSheet;
}  // namespace controls

namespace monitor {

class MonitorRun;

// The window's private messages.
inline constexpr UINT WM_ICONTRAY = WM_USER + 1;             // tray callback, lParam as below
inline constexpr UINT WM_SHOW2 = WM_USER + 2;                // first-show layout
inline constexpr UINT WM_MONITORSC = WM_USER + 3;            // the start-up check
inline constexpr UINT WM_READSHORTCUTS = WM_USER + 4;        // the shortcut scan (the shortcut store's)
inline constexpr UINT WM_SHOWMONITOR = kShowMonitorMessage;  // show the window (as mnuShow)
inline constexpr LPARAM kTrayLeftDown = 513;
inline constexpr LPARAM kTrayDoubleClick = 515;
inline constexpr LPARAM kTrayRightDown = 516;

class TFZarnellMonitor : public core::TSnapForm {
public:
    // The run gives the menu's exit its termination check. The window fills MonitorSlots'
    // ShowWindow and RemoveTrayIcon while it lives.
    TFZarnellMonitor(TComponent* owner, MonitorRun& run);
    ~TFZarnellMonitor() override;

    // PXP (classes from 2000 on) holds the page control PC1 with the pages PMonitorQX (the
    // watching) and PMonitorSC (the shortcuts); P98 (classes before 2000) the shortcut journal's
    // waiting entries and the manual auto-fix.
    TPanel* PXP = nullptr;
    controls::TxpPageControl* PC1 = nullptr;
    controls::TTabSheet* PMonitorQX = nullptr;
    controls::TTabSheet* PMonitorSC = nullptr;
    TButton* BHelpXP2 = nullptr;
    // The watched roots, checked while watched; BStart and BStop watch all or none.
    core::TCheckListBoxFix* LBDrives = nullptr;
    TButton* BStart = nullptr;
    TButton* BStop = nullptr;
    // The history of what the watchers saw; BXPClear empties it.
    TMemo* MXPMemo = nullptr;
    TButton* BXPClear = nullptr;
    // The roots whose shortcuts may not be auto-fixed (not watched), UpdateBadList's list.
    TLabel* Label3 = nullptr;
    TComboBox* CBDrivesNotMonitored = nullptr;
    TCheckBox* CBAutoFix = nullptr;
    // The roots whose shortcuts are not repaired (checked), the count of stored shortcuts, the
    // scan's lamp and status, the fixed-shortcut history with BSCClear.
    core::TCheckListBoxFix* LBNoSCDrives = nullptr;
    TLabel* SCListCount = nullptr;
    TPanel* IGreen = nullptr;
    TPanel* IYellow = nullptr;
    TPanel* IRed = nullptr;
    TLabel* LXPStatus = nullptr;
    TButton* BHelpXP1 = nullptr;
    TMemo* MemoSC = nullptr;
    TButton* BSCClear = nullptr;
    TPanel* P98 = nullptr;
    TLabel* Label98 = nullptr;
    TMemo* M98Memo = nullptr;
    TButton* B98Update = nullptr;
    controls::TDsFancyButton* DsFancyButton1 = nullptr;
    TButton* B98Clear = nullptr;
    TButton* BHelp98 = nullptr;
    // The hidden page PDebug (Ctrl+D shows it): the monitor's own operations by hand. Edit1
    // names what is added, Edit2 what is removed; Memo1 shows the lists asked for. The buttons
    // of the shortcut store ("Show SC", "Fix_SCnotthere", "XPUpdate", "Timer SC On") are the
    // shortcut keeping's.
    controls::TTabSheet* PDebug = nullptr;
    TEdit* Edit1 = nullptr;
    TEdit* Edit2 = nullptr;
    TMemo* Memo1 = nullptr;
    TButton* Button1 = nullptr;            // "Remove Folder"
    TButton* Button2 = nullptr;            // "Add Folder"
    TButton* Button3 = nullptr;            // "Add Filename"
    TButton* Button4 = nullptr;            // "Add Drive"
    TButton* Button5 = nullptr;            // "Remove Drive"
    TButton* Button6 = nullptr;            // "Remove Filename"
    TSpeedButton* SpeedButton1 = nullptr;  // "Show SC"
    TSpeedButton* SpeedButton2 = nullptr;  // "Fix_SCnotthere"
    TSpeedButton* SpeedButton3 = nullptr;  // "Set Icon"
    TBitBtn* BitBtn1 = nullptr;            // "XPUpdate"
    TBitBtn* BitBtn2 = nullptr;            // "Shiow Memory List"
    TCheckBox* CBTimerSCOn = nullptr;      // TimerXPSC
    TCheckBox* CheckBox1 = nullptr;        // TimerShortenMemo
    TCheckBox* CheckBox2 = nullptr;        // TimerSaveData
    TCheckBox* CheckBox3 = nullptr;        // TimerUpdateQX
    TPanel* xpStatusBar1 = nullptr;

    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* mnuShow = nullptr;
    TMenuItem* mnuHide1 = nullptr;
    TMenuItem* mnuNoSC = nullptr;
    TMenuItem* mnuAutoLoad = nullptr;
    TMenuItem* mnuHelpMonitor = nullptr;
    TMenuItem* mnuHelp = nullptr;
    TMenuItem* mnuExit = nullptr;

    QTimer* TimerWarn = nullptr;
    QTimer* TimerStop = nullptr;

    // The tray icon's state; the shown icon follows it after every change.
    const TrayIconModel& Tray() const { return tray_; }
    void SetIconMain(const std::string& tip);
    void SetIconWarn(const std::string& tip);
    void SetIconStop(const std::string& tip);
    // TimerWarn on or off; the stop blinking (ten blinks, then the main picture).
    void SetWarnBlinking(bool on);
    void StartStopBlinking();
    // The icon shown for each state (the pictures IMain, IWarn, IStop).
    const QIcon& IconFor(TrayIcon icon) const { return icons_[static_cast<std::size_t>(icon)]; }
    // Whether a tray icon stands in a notification area (false without a tray host).
    bool TrayIconShown() const;
    // The tray icon is taken away (at the end); safe without one.
    void RemoveTrayIcon();
    // "Set Icon": the tray icon added again with the main picture and tip.
    void AddTrayIconAgain();
    // Ctrl+D: the debug page appears and comes to the front.
    void ShowDebugPage();
    // Memo1 shows these lines.
    void ShowDebugLines(const std::vector<std::string>& lines);

    // The drive list and the history as the watchers have them now; UpdateBadList.
    void ShowDrives();
    void ShowHistory();
    void UpdateBadList();

    // mnuShow: the window at its remembered place, shown and in front.
    void ShowMonitorWindow();
    bool ManualLoad = false;

private:
    void BuildControls();
    void BuildShortcutPage();
    void BuildPage98();
    void BuildDebugPage();
    void BuildMenu();
    void BuildTray();
    void MakeTrayIcon();
    void ApplyTray();
    void HandleTrayCallback(LPARAM lParam);
    void FirstShowLayout();

    MonitorRun& run_;
    TrayIconModel tray_;
    std::array<QIcon, 3> icons_;
    std::unique_ptr<QSystemTrayIcon> trayIcon_;
    bool firstShow_ = false;
    bool placeKnown_ = false;
    // The history memo is shown again once per batch of changes, not once per line.
    bool historyPending_ = false;
    // The history's lines the memo shows, counted from the first line of the run: [first, end).
    std::size_t shownFirst_ = 0;
    std::size_t shownEnd_ = 0;
    int rememberedLeft_ = 0;
    int rememberedTop_ = 0;
};

}  // namespace monitor

namespace monitor {
// The monitor run mode with its window.
int RunMonitorWithWindow(bool manualLoad, bool showWindow);
}  // namespace monitor
