// shortcut_page.cpp — the monitor window's shortcut page and its ports.
#include "monitor/shortcuts/ui/shortcut_page.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include "controls/hints/novice_hint_markup.h"
#include "controls/hints/novice_hints.h"
#include "controls/xp/fancy_button.h"
#include "core/base/windows_version.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "core/ui/sound_helpers.h"
#include "monitor/journal/rename_journal.h"
#include "monitor/monitor_run.h"
#include "monitor/shortcuts/shortcut_status.h"
#include "monitor/shortcuts/ui/monitor_notes.h"
#include "monitor/shortcuts/ui/shortcut_autofix_window.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/dialogs.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/stdctrls.h"

namespace monitor {

namespace {

// Connects the monitor window's controls with a TShortcutMonitor in both directions. Clicks and
// the MonitorSlots callbacks call into the monitor; the monitor answers through its ports, small
// lambdas that set lamps, captions, lists and the splash or put a question to the user. The
// constructor therefore makes the splash and the monitor first, binds ports and controls next, and
// starts Init or LoadMemo last. On the classes before 2000 no scan is started and the waiting
// journal lines are offered for a manual fix. The slots are global and hold this window's pointer,
// so the destructor empties them before it drops the monitor.
void SetLines(TMemo* memo, const std::vector<std::string>& lines) {
    TStrings& m = memo->Lines();
    m.BeginUpdate();
    m.Clear();
    for (const auto& line : lines) m.Add(line);
    m.EndUpdate();
}

// Lets the monitor's own events run for `ms` (the hint's close box, the watchers' reports),
// without the user's input to other windows; stops early once `until` holds.
void RunEventsFor(int ms, const std::function<bool()>& until) {
    // The body runs at least once, so even ms = 0 handles events that are already pending. `until`
    // is asked after every pass and may be an empty function, which means waiting the full time.
    // The short sleep keeps the loop from spinning when no events come.
    QElapsedTimer clock;
    clock.start();
    do {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
        if (until && until()) return;
        if (clock.elapsed() < ms) QThread::msleep(20);
    } while (clock.elapsed() < ms);
}

}  // namespace

TFZarnellMonitorWithShortcuts::TFZarnellMonitorWithShortcuts(TComponent* owner, MonitorRun& run,
                                                             ShortcutMonitorServices services)
    : TFZarnellMonitor(owner, run) {
    // Must be set before `services` is moved into the monitor below. It replaces whatever callback
    // the caller had put there and holds `run` by reference, so the MonitorRun has to outlive this
    // window.
    services.autoFixAtEndChanged = [&run](bool on) { run.autoFixAtEnd = on; };
    // Made ahead of the bindings, because BindControls sets a handler on it at once and the port
    // lambdas reach it through splash_.
    splash_ = std::make_unique<TFZarnellMonitor2>(nullptr);
    splash_->AfterConstruction();
    shortcuts_ = std::make_unique<TShortcutMonitor>(std::move(services));
    BindPorts();
    BindControls();

    // Moves the box and the monitor together. SetChecked can already reach SetAutoFix through the
    // box's OnClick, so the monitor may get the same value twice; the direct call covers a box
    // that already stood at `on`.
    MonitorSlots.SetAutoFix = [this](bool on) {
        CBAutoFix->SetChecked(on);
        shortcuts_->SetAutoFix(on);
    };
    MonitorSlots.LoadMemo = [this] { shortcuts_->LoadMemo(true); };
    // The Windows class is asked at each call, not remembered from construction. On the early
    // classes the request is dropped, as no store was set up there.
    MonitorSlots.UpdateShortcutsAtEnd = [this] {
        if (!core::IsBefore2000()) shortcuts_->UpdateAtEnd();
    };
    MonitorSlots.ShortcutsSkipped = [this](const std::string& root) { return shortcuts_->Skipped(root); };
    MonitorSlots.ShortcutDriveArrived = [this](const std::string& root) { shortcuts_->DriveArrived(root); };
    MonitorSlots.ShortcutDriveRemoved = [this](const std::string& root) { shortcuts_->DriveRemoved(root); };
    MonitorSlots.ShortcutAdded = [this](const std::string& link) {
        if (!core::IsBefore2000()) shortcuts_->ShortcutAdded(link);
    };
    MonitorSlots.ShowCountdown = [] { ShowMonitorCountdown(); };

    if (core::IsBefore2000()) {
        // These classes keep no shortcut store: the waiting entries are shown for the manual fix.
        shortcuts_->LoadMemo(true);
    } else {
        // Init takes the box as it stands and returns while the scan may still be running; later
        // results arrive through the ports.
        shortcuts_->Init(CBAutoFix->Checked());
        ShowSkipList();
        UpdateBadList();
    }
}

TFZarnellMonitorWithShortcuts::~TFZarnellMonitorWithShortcuts() {
    // These three slots have the same signature, so pointers to them fit into one list. The others
    // differ in type and are emptied one by one.
    for (auto* slot :
         {&MonitorSlots.LoadMemo, &MonitorSlots.UpdateShortcutsAtEnd, &MonitorSlots.ShowCountdown})
        *slot = nullptr;
    MonitorSlots.SetAutoFix = nullptr;
    MonitorSlots.ShortcutsSkipped = nullptr;
    MonitorSlots.ShortcutDriveArrived = nullptr;
    MonitorSlots.ShortcutDriveRemoved = nullptr;
    MonitorSlots.ShortcutAdded = nullptr;
    shortcuts_.reset();  // a running scan stops and is waited for
    // Closed last, when no monitor is left that could open it again.
    controls::CloseNoviceHint(kRemovableDriveHint);
}

// Only the lamp that LampFor names is shown, and the caption comes from the same result, so lamp
// and text can't disagree. For kScCancelled that is the red lamp with "Scanning Canceled (NO
// Auto-Fixing of ShortCuts)".
void TFZarnellMonitorWithShortcuts::ShowLamp(int state) {
    const LampState lamp = LampFor(state);
    IGreen->SetVisible(lamp.lamp == Lamp::Green);
    IYellow->SetVisible(lamp.lamp == Lamp::Yellow);
    IRed->SetVisible(lamp.lamp == Lamp::Red);
    LXPStatus->SetCaption(lamp.text);
}

void TFZarnellMonitorWithShortcuts::ShowSkipList() {
    const auto list = shortcuts_->SkipList();
    TStrings& items = LBNoSCDrives->Items();
    items.BeginUpdate();
    items.Clear();
    for (const auto& [root, skip] : list) items.Add(root);
    items.EndUpdate();
    // Second pass, since a check mark needs its item to exist. Item i belongs to list[i]: with a
    // local root and then a skipped one, item 0 is left unchecked and item 1 gets its mark.
    for (std::size_t i = 0; i < list.size(); ++i)
        LBNoSCDrives->SetChecked(static_cast<int>(i), list[i].second);
}

void TFZarnellMonitorWithShortcuts::BindPorts() {
    // A reference to the monitor's own ports. The lambdas capture the window unguarded, which
    // holds because the window owns the monitor and drops it in its destructor.
    ShortcutMonitorPorts& p = shortcuts_->Ports();
    p.setLamp = [this](int state) { ShowLamp(state); };
    p.setCount = [this](const std::string& text) { SCListCount->SetCaption(text); };
    p.setStatusBar = [this](const std::string& text) { xpStatusBar1->SetCaption(text); };
    p.setBusy = [](bool busy) { Screen->SetCursor(busy ? crHourGlass : crDefault); };
    p.showSplash = [this](bool show) {
        if (show) {
            splash_->SetCaption("K7 - Tolvaro ShortCuts Monitor");
            splash_->Show();
        } else {
            splash_->Hide();
        }
    };
    p.splashStatus = [this](const std::string& path, int progress) { splash_->ShowStatus(path, progress); };
    p.setWarnBlinking = [this](bool on) { SetWarnBlinking(on); };
    p.startStopBlinking = [this] { StartStopBlinking(); };
    p.showMainIcon = [this] { SetIconMain(Tray().Tips().main); };
    p.fixedHistoryChanged = [this](const std::vector<std::string>& lines) { SetLines(MemoSC, lines); };
    p.waitingHistoryChanged = [this](const std::vector<std::string>& lines) { SetLines(M98Memo, lines); };
    // Rebuilds the whole list from the stored flags, so a box the user has changed falls back to
    // what the monitor holds.
    p.skipFlagsChanged = [this] {
        ShowSkipList();
        UpdateBadList();
    };
    p.autoFixCleared = [this] { CBAutoFix->SetChecked(false); };
    // Builds one bold line per root, with \r as the line break. The hint is opened under
    // kRemovableDriveHint, the number by which the ports below find and close it.
    p.showRemovableHint = [](const std::vector<std::string>& roots) {
        std::string text =
            controls::HintMarkup(controls::hmBoldOn) +
            "Tolvaro Monitor:" + controls::HintMarkup(controls::hmBoldOff) +
            "\r\rThe following removable drives should NOT have their media ejected until this "
            "message goes away on its own.\r\r";
        for (const auto& root : roots)
            text += controls::HintMarkup(controls::hmBoldOn) + root +
                    controls::HintMarkup(controls::hmBoldOff) + "\r";
        text += "\rClose hint -- Click on the X at the top";
        controls::ShowColoredNoviceHint({.kind = 2,
                                         .hintNumber = kRemovableDriveHint,
                                         .width = 340,
                                         .text = text,
                                         .backColor = clRed,
                                         .textColor = clWhite});
    };
    p.removableHintOpen = [] { return controls::FindNoviceHint(kRemovableDriveHint) != nullptr; };
    p.closeRemovableHint = [] { controls::CloseNoviceHint(kRemovableDriveHint); };
    // Ends early once the hint is gone, and after a single pass if none was open; `pause` below
    // has no such condition and runs its full time.
    p.pumpHint = [](int ms) {
        RunEventsFor(ms, [] { return controls::FindNoviceHint(kRemovableDriveHint) == nullptr; });
    };
    p.pause = [](int ms) { RunEventsFor(ms, {}); };
    p.playSound = [](const std::string& name) { core::PlayResourceSound(name); };
    // ShowMultiAsk gives the number of the chosen button, counted from 1. Only the first, "Fix
    // ShortCuts On", becomes true.
    p.askInsertDisk = [](const std::string& root) {
        return core::ShowMultiAsk(kInsertDiskCaption, InsertDiskShortText(root), kInsertDiskLongText, 0, 2,
                                  "Fix ShortCuts On " + root, "Don't Fix ShortCuts On " + root) == 1;
    };
    // Hands the button number on unchanged: 1 turns auto-fix back on, 2 asks for a reminder, 3
    // leaves it off. Changing the order of the captions changes what the monitor is told.
    p.askTurnAutoFixBackOn = [] {
        return core::ShowMultiAsk(
            "Auto-Fix Shortcuts (OFF)...",
            "Auto-Fixing of ShortCuts is turned off.\r\rUnless you are performing some disk "
            "intensive operation like Video Recording, it is highly suggested that you turn "
            "this feature back on.",
            "", 0, 3, "Turn Auto-Fix back on", "Remind me in 30 minutes", "Turn Off");
    };
    p.refuseNetworkRoot = [](const std::string& root) {
        core::ShowMultiAsk(
            "Invalid operation...",
            "Not allowed to have drive " + root + " update it's ShortCuts since it's on a network drive.", "",
            2, 1, "-&Ok");
    };
}

void TFZarnellMonitorWithShortcuts::BindControls() {
    CBAutoFix->OnClick = [this](TObject*) { shortcuts_->SetAutoFix(CBAutoFix->Checked()); };
    LBNoSCDrives->OnClickCheck = [this](TObject*, int index) {
        // Leaves a click without a valid item alone; the index is used to read the root's text on
        // the next line.
        if (index < 0 || index >= LBNoSCDrives->Items().Count()) return;
        shortcuts_->ToggleSkip(LBNoSCDrives->Items()[index], LBNoSCDrives->Checked(index));
    };
    BSCClear->OnClick = [this](TObject*) { shortcuts_->ClearFixedHistory(); };
    B98Update->OnClick = [this](TObject*) { AutoFixFromPage98(); };
    DsFancyButton1->OnClick = [this](TObject*) { CancelFixingFromPage98(); };
    B98Clear->OnClick = [this](TObject*) { shortcuts_->ClearWaitingHistory(); };
    SetMessageHandler(WM_READSHORTCUTS, [this](TMessage&) { shortcuts_->ReReadShortCutsNew(); });

    // The debug page's shortcut buttons.
    SpeedButton1->OnClick = [this](TObject*) { ShowShortcutsOfDrive(); };
    SpeedButton2->OnClick = [this](TObject*) { shortcuts_->Store().Fix_SCNOTTHERE(); };
    BitBtn1->OnClick = [this](TObject*) { shortcuts_->XPUpdateShortCuts(); };
    CBTimerSCOn->OnClick = [this](TObject*) { shortcuts_->EnableRepairTimer(CBTimerSCOn->Checked()); };

    // Only answer 1 stops the scan. The scan goes on in its own thread while the question is open.
    splash_->OnDontAutoFix = [this] {
        const int answer =
            core::ShowMultiAsk("ShortCut monitoring...", "Disable Auto-Fixing of ShortCuts?",
                               "By finding all shortcuts in your system, they can be kept up-to-date because "
                               "this monitor will know "
                               "when files or folders are moved or renamed.\r\rThe appropriate shortcuts "
                               "will then get updated to "
                               "reflect the new target so that you won't end up with broken shortcuts.",
                               0, 2,
                               "+&Don't Auto-Fix ShortCuts|As you move and rename stuff, your broken "
                               "shortcuts will not get fixed",
                               "-&Auto-Fix ShortCuts|As you move and rename stuff, shortcuts that need "
                               "updating will get updated.");
        if (answer == 1) shortcuts_->StopThreadFolder();
    };
}

void TFZarnellMonitorWithShortcuts::ShowShortcutsOfDrive() {
    std::string drive;
    // Cancelling returns before ShowDebugLines, so the earlier list stays in the memo.
    if (!::InputQuery("Enter drive to see", "Drive Letter:", drive)) return;
    ShowDebugLines(DescribeShortcutsUnder(shortcuts_->Store(), drive));
}

void TFZarnellMonitorWithShortcuts::AutoFixFromPage98() {
    // Reads the journal afresh, and its result tells whether entries are waiting. The window then
    // works on the journals themselves, not on the memo's text.
    if (shortcuts_->LoadMemo(true))
        RunShortcutAutoFixWindow(&shortcuts_->Journals());
    else
        core::ShowMultiAsk("Nothing to process...",
                           "There are no ShortCuts to process. Everything is up-to-date.", "", 2, 1, "-&Ok");
    // The window may have used up lines or put them back, so the memo is read again.
    shortcuts_->LoadMemo(true);
}

void TFZarnellMonitorWithShortcuts::CancelFixingFromPage98() {
    std::vector<std::string> lines;
    // Reading with `true` also takes the lines out of the journal. They are dropped with the local
    // vector, which is the cancelling itself; LoadMemo then shows an empty page.
    shortcuts_->Journals().ReadShortCutJournal(true, lines);
    shortcuts_->LoadMemo(true);
}

int RunMonitorWithShortcuts(bool manualLoad, bool showWindow, const ShortcutMonitorServices& services) {
    // `services` is captured by value, so the factory doesn't depend on the caller's object, and
    // each window receives its own copy.
    return RunMonitor(manualLoad, showWindow, [services](MonitorRun& run, bool manual) {
        auto window = std::make_unique<TFZarnellMonitorWithShortcuts>(nullptr, run, services);
        // Set ahead of AfterConstruction, so that this step already finds the value.
        window->ManualLoad = manual;
        window->AfterConstruction();
        return std::unique_ptr<TForm>(std::move(window));
    });
}

}  // namespace monitor
