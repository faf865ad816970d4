// monitor_window.cpp — the monitor window, its tray icon and its menu.
#include "monitor/ui/monitor_window.h"

#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

#include "controls/help/help_tips_window.h"
#include "controls/xp/fancy_button.h"
#include "controls/xp/xp_tabs.h"
#include "core/base/windows_version.h"
#include "core/desktop/single_instance.h"
#include "core/ui/check_list_box.h"
#include "monitor/monitor_menu.h"
#include "monitor/monitor_run.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/stdctrls.h"

namespace monitor {

namespace {

// Replaces the "$QX$" placeholder in the captions once the controls and the menu exist.
constexpr const char* kProductWord = "K7 - Tolvaro";

// A 32 x 32 picture: a disc in the state's colour; the warning and stop pictures are drawn on a
// transparent ground, the main picture on an opaque one.
QIcon MakeTrayPicture(QColor colour, bool opaque) {
    QPixmap pixmap(32, 32);
    // A new QPixmap holds undefined pixels, so it must be filled even when the ground is to be
    // transparent.
    pixmap.fill(opaque ? QColor(Qt::black) : QColor(Qt::transparent));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(QPen(Qt::white, 2));
    // The disc runs from 3 to 29 and the 2-pixel pen adds 1 on each side, so 2 pixels stay free at
    // every edge of the 32.
    painter.drawEllipse(3, 3, 26, 26);
    return QIcon(pixmap);
}

// How long ShowHistory waits after the first change of a burst; 200 ms means at most about five
// memo refreshes a second.
constexpr int kHistoryDelayMs = 200;

}  // namespace

// The order matters: controls and menu are built first because the text replacement works on them,
// then come the message handlers and the tray, and only then are the MonitorSlots callbacks set,
// as they use all of these. The final ShowDrives and ShowHistory fill the window with what is
// already there, since the callbacks report only later changes.
TFZarnellMonitor::TFZarnellMonitor(TComponent* owner, MonitorRun& run)
    : core::TSnapForm(owner), run_(run), tray_(TrayTipsFor(core::IsWin2000OrLater())) {
    SetName("FZarnellMonitor");
    SetCaption("$QX$ - Monitoring renamed & moved files/folders...");
    SetBounds(0, 0, 560, 430);
    BuildControls();
    BuildMenu();
    ReplaceTextInControls("$QX$", kProductWord, this);
    // Read back from the form after the replacement, so that the application title carries the
    // product word and not the placeholder.
    Application->SetTitle(Caption());

    // With key preview the form gets each key press before the focused control, so Ctrl+D works
    // wherever the focus is.
    SetKeyPreview(true);
    OnKeyPress = [this](TObject*, char& key) {
        // Control characters count from the letter's place in the alphabet: D is the fourth
        // letter, hence 4.
        if (key == 4) ShowDebugPage();  // Ctrl+D
    };
    // Hiding instead of freeing keeps the tray icon, the timers and the callbacks alive; the
    // menu's hide entry relies on this when it calls Close().
    OnClose = [](TObject*, TCloseAction& action) { action = caHide; };
    OnShow = [this](TObject*) {
        // firstShow_ is true once the first show has happened. The layout is posted, not called,
        // so it runs after the current show handling and measures the window as it then stands.
        if (firstShow_) return;
        firstShow_ = true;
        PostMessage(this, WM_SHOW2);
    };

    SetMessageHandler(WM_ICONTRAY, [this](TMessage& m) { HandleTrayCallback(m.LParam); });
    SetMessageHandler(WM_SHOW2, [this](TMessage&) { FirstShowLayout(); });
    SetMessageHandler(WM_MONITORSC, [this](TMessage&) { run_.StartUpCheck(); });
    // The message is accepted but starts nothing here.
    SetMessageHandler(WM_READSHORTCUTS, [](TMessage&) {});  // the shortcut store scans on its own
    SetMessageHandler(WM_SHOWMONITOR, [this](TMessage&) { ShowMonitorWindow(); });

    BuildTray();
    // These callbacks capture this window in a shared set of slots. The destructor must empty each
    // one set here, so a callback added here needs its line there too.
    MonitorSlots.ShowWindow = [this] { ShowMonitorWindow(); };
    MonitorSlots.RemoveTrayIcon = [this] { RemoveTrayIcon(); };
    MonitorSlots.ActivateWindow = [this] {
        // A hidden window stays hidden; bringing it up from that state is ShowWindow's task.
        if (Visible()) core::RestoreOrActivateWindow(this);
    };
    MonitorSlots.DrivesChanged = [this] { ShowDrives(); };
    MonitorSlots.HistoryChanged = [this] {
        // A burst of renames changes the history thousands of times a second.
        if (historyPending_) return;
        // The first change starts the delay and later ones are ignored until it ends. Nothing is
        // lost, because ShowHistory reads the whole current history when it runs.
        historyPending_ = true;
        // Passing this as the context makes Qt drop the pending call if the window is destroyed
        // first.
        QTimer::singleShot(kHistoryDelayMs, this, [this] {
            // Cleared before the refresh, so that a change reported during ShowHistory starts a
            // new delay instead of being swallowed.
            historyPending_ = false;
            ShowHistory();
        });
    };
    ShowDrives();
    ShowHistory();
}

// Rebuilds the list from DriveList, in its order. The row number is what a click hands to
// ToggleDrive, so rows must not be sorted or filtered here. Without the slot the list is simply
// empty.
void TFZarnellMonitor::ShowDrives() {
    const auto drives =
        MonitorSlots.DriveList ? MonitorSlots.DriveList() : std::vector<std::pair<std::string, bool>>{};
    TStrings& items = LBDrives->Items();
    items.BeginUpdate();
    items.Clear();
    for (const auto& drive : drives) items.Add(drive.first);
    items.EndUpdate();
    // The checks are set in a second pass, when all the rows they refer to exist.
    for (std::size_t i = 0; i < drives.size(); ++i)
        LBDrives->SetChecked(static_cast<int>(i), drives[i].second);
    // Must come last, because it reads the rows and checks just set.
    UpdateBadList();
}

// Works from the rows and checks of LBDrives, not from DriveList, so that list must be current. A
// root is left out only when it is checked and not skipped: with C checked, D unchecked and E
// checked but skipped, the combo box lists D and E.
void TFZarnellMonitor::UpdateBadList() {
    // The roots that are not watched, and the watched ones whose shortcuts are not repaired.
    TStrings& list = CBDrivesNotMonitored->Items();
    list.Clear();
    std::string hint = "Drives NOT Monitored:";
    for (int i = 0; i < LBDrives->Items().Count(); ++i) {
        // Without the ShortcutsSkipped slot no root counts as skipped, and the check alone
        // decides.
        const bool skipped =
            MonitorSlots.ShortcutsSkipped && MonitorSlots.ShortcutsSkipped(LBDrives->Items()[i]);
        if (LBDrives->Checked(i) && !skipped) continue;
        list.Add(LBDrives->Items()[i]);
        hint += LBDrives->Items()[i] + " ";
    }
    // Roots left out on purpose say why.
    if (MonitorSlots.SkippedRoots)
        for (const auto& [root, reason] : MonitorSlots.SkippedRoots()) {
            // The reason goes only into the list entry; the hint names just the root to stay
            // short.
            list.Add(root + " (" + reason + ")");
            hint += root + " ";
        }
    // A drop-down list shows nothing until an entry is selected, so the first one is; an empty
    // list has no entry 0 to select.
    if (list.Count() > 0) CBDrivesNotMonitored->SetItemIndex(0);
    CBDrivesNotMonitored->SetHint(hint);
}

void TFZarnellMonitor::ShowHistory() {
    const MonitorHistory history = MonitorSlots.HistoryLines ? MonitorSlots.HistoryLines() : MonitorHistory{};
    const std::size_t end = history.dropped + history.lines.size();
    TStrings& memo = MXPMemo->Lines();
    memo.BeginUpdate();
    // Only what changed is touched: the lines that left the history's top leave the memo's, the
    // new ones are added at its end. A history that is not the one shown, or that no longer
    // holds any shown line, is shown anew.
    if (history.dropped < shownFirst_ || end < shownEnd_ || history.dropped >= shownEnd_) {
        if (memo.Count() > 0) memo.Clear();
        // With both bounds at dropped, the deleting loop below does nothing and the adding loop
        // starts at index 0, so one path serves both the full and the partial refresh.
        shownFirst_ = shownEnd_ = history.dropped;
    }
    for (; shownFirst_ < history.dropped; ++shownFirst_) memo.Delete(0);
    // The subtraction cannot wrap below zero: after the check above, shownEnd_ is never less than
    // dropped.
    for (std::size_t i = shownEnd_ - history.dropped; i < history.lines.size(); ++i)
        memo.Add(history.lines[i]);
    shownEnd_ = end;
    memo.EndUpdate();
}

// The callbacks are emptied first, so that none can reach the window while it is being torn down;
// then the icon goes, while its members still exist.
TFZarnellMonitor::~TFZarnellMonitor() {
    MonitorSlots.ShowWindow = nullptr;
    MonitorSlots.RemoveTrayIcon = nullptr;
    MonitorSlots.ActivateWindow = nullptr;
    MonitorSlots.DrivesChanged = nullptr;
    MonitorSlots.HistoryChanged = nullptr;
    RemoveTrayIcon();
}

// Tab sheets get no parent at creation and join PC1 through SetPageControl, so PC1 has to exist
// first. That also holds for the debug page built further down.
void TFZarnellMonitor::BuildControls() {
    PXP = NewControl<TPanel>(this, this, "PXP", 0, 0, 560, 405);
    PXP->SetCaption("");
    PC1 = NewControl<controls::TxpPageControl>(this, PXP, "PC1", 4, 4, 552, 397);
    PMonitorQX = NewControl<controls::TTabSheet>(this, nullptr, "PMonitorQX", 0, 0, 544, 367);
    PMonitorQX->SetPageControl(PC1);
    PMonitorQX->SetCaption("$QX$ Monitor");
    PMonitorSC = NewControl<controls::TTabSheet>(this, nullptr, "PMonitorSC", 0, 0, 544, 367);
    PMonitorSC->SetPageControl(PC1);
    PMonitorSC->SetCaption("ShortCuts Monitor");
    PC1->SetActivePage(PMonitorQX);

    auto* label5 = NewControl<TLabel>(this, PMonitorQX, "Label5", 8, 8, 300, 16);
    label5->SetCaption("Drives being monitored:");
    LBDrives = NewControl<core::TCheckListBoxFix>(this, PMonitorQX, "LBDrives", 8, 26, 200, 110);
    LBDrives->OnClickCheck = [this](TObject*, int index) {
        // By now the box already has its new state, so Checked(index) is what the user wants, not
        // what was there before.
        if (MonitorSlots.ToggleDrive) MonitorSlots.ToggleDrive(index, LBDrives->Checked(index));
        // Reads the list back, so the box ends up showing what DriveList reports even if the root
        // could not be switched as clicked.
        ShowDrives();
    };
    BStart = NewControl<TButton>(this, PMonitorQX, "BStart", 8, 140, 70, 22);
    BStart->SetCaption("Start");
    // Neither this button nor BStop touches the list; it is redrawn when DrivesChanged is called.
    BStart->OnClick = [](TObject*) {
        if (MonitorSlots.StartAllDrives) MonitorSlots.StartAllDrives();
    };
    BStop = NewControl<TButton>(this, PMonitorQX, "BStop", 84, 140, 70, 22);
    BStop->SetCaption("Stop");
    BStop->OnClick = [](TObject*) {
        if (MonitorSlots.StopAllDrives) MonitorSlots.StopAllDrives();
    };
    BHelpXP2 = NewControl<TButton>(this, PMonitorQX, "BHelpXP2", 346, 140, 84, 22);
    BHelpXP2->SetCaption("Help");
    BHelpXP2->OnClick = [](TObject*) { controls::ShowHelpTip(false, "Monitor|2"); };
    BXPClear = NewControl<TButton>(this, PMonitorQX, "BXPClear", 436, 140, 100, 22);
    BXPClear->SetCaption("Clear History");
    // Clears the history, not the memo; the memo follows through HistoryChanged and ShowHistory.
    BXPClear->OnClick = [](TObject*) {
        if (MonitorSlots.ClearHistory) MonitorSlots.ClearHistory();
    };
    MXPMemo = NewControl<TMemo>(this, PMonitorQX, "MXPMemo", 8, 168, 528, 190);
    MXPMemo->SetReadOnly(true);

    BuildShortcutPage();
    BuildDebugPage();
    BuildPage98();
    // PXP and P98 fill the same area and exactly one is visible. Both are built on every system,
    // so methods such as ShowHistory can use their controls without asking which one shows.
    const bool before2000 = core::IsBefore2000();
    PXP->SetVisible(!before2000);
    P98->SetVisible(before2000);

    xpStatusBar1 = NewControl<TPanel>(this, this, "xpStatusBar1", 0, 405, 560, 25);
    xpStatusBar1->SetCaption("Ready...");
}

void TFZarnellMonitor::BuildShortcutPage() {
    CBAutoFix = NewControl<TCheckBox>(this, PMonitorSC, "CBAutoFix", 8, 8, 300, 20);
    CBAutoFix->SetCaption("Automatic fixing of ShortCuts");
    CBAutoFix->SetChecked(true);
    auto* noSC = NewControl<TLabel>(this, PMonitorSC, "LNoSCDrives", 8, 32, 330, 16);
    noSC->SetCaption("Drives whose ShortCuts are NOT updated:");
    LBNoSCDrives = NewControl<core::TCheckListBoxFix>(this, PMonitorSC, "LBNoSCDrives", 8, 50, 330, 90);
    LBNoSCDrives->SetHint("Checkmark the drives for which you DO NOT WANT any ShortCuts updated");
    LBNoSCDrives->SetShowHint(true);
    auto* found = NewControl<TLabel>(this, PMonitorSC, "LSCFound", 348, 32, 188, 16);
    found->SetCaption("ShortCuts found:");
    SCListCount = NewControl<TLabel>(this, PMonitorSC, "SCListCount", 348, 50, 188, 16);
    SCListCount->SetCaption("0");
    // Each entry pairs the member to fill with its colour; lampNames runs in parallel, so both
    // arrays must keep the same order.
    const std::pair<TPanel**, TColor> lamps[] = {
        {&IGreen, RGB(40, 160, 60)}, {&IYellow, RGB(230, 180, 0)}, {&IRed, RGB(200, 30, 30)}};
    const char* lampNames[] = {"IGreen", "IYellow", "IRed"};
    for (std::size_t i = 0; i < std::size(lamps); ++i) {
        // All three lamps lie on the same spot and start hidden, so only one should be made
        // visible at a time.
        TPanel* lamp = NewControl<TPanel>(this, PMonitorSC, lampNames[i], 348, 78, 16, 16);
        lamp->SetCaption("");
        lamp->SetBevelOuter(bvNone);
        lamp->SetColor(lamps[i].second);
        lamp->SetVisible(false);
        *lamps[i].first = lamp;
    }
    LXPStatus = NewControl<TLabel>(this, PMonitorSC, "LXPStatus", 370, 76, 166, 64);
    // An auto-sized label would fit itself to its text. With that off, the bounds are set again to
    // get the full 166 x 64 area for wrapped status text.
    LXPStatus->SetAutoSize(false);
    LXPStatus->SetBounds(370, 76, 166, 64);
    LXPStatus->SetWordWrap(true);
    LXPStatus->SetCaption("");
    Label3 = NewControl<TLabel>(this, PMonitorSC, "Label3", 8, 146, 330, 16);
    Label3->SetCaption("ShortCuts on these drives may not be auto-fixed:");
    CBDrivesNotMonitored = NewControl<TComboBox>(this, PMonitorSC, "CBDrivesNotMonitored", 8, 164, 330, 22);
    CBDrivesNotMonitored->SetStyle(csDropDownList);
    CBDrivesNotMonitored->SetShowHint(true);
    BHelpXP1 = NewControl<TButton>(this, PMonitorSC, "BHelpXP1", 348, 164, 84, 22);
    BHelpXP1->SetCaption("Help");
    BHelpXP1->OnClick = [](TObject*) { controls::ShowHelpTip(false, "Monitor|1"); };
    auto* fixed = NewControl<TLabel>(this, PMonitorSC, "LFixed", 8, 194, 330, 16);
    fixed->SetCaption("ShortCuts fixed:");
    MemoSC = NewControl<TMemo>(this, PMonitorSC, "MemoSC", 8, 212, 528, 118);
    MemoSC->SetReadOnly(true);
    BSCClear = NewControl<TButton>(this, PMonitorSC, "BSCClear", 436, 336, 100, 22);
    BSCClear->SetCaption("Clear History");
}

// Needs PC1 and PMonitorQX from BuildControls. The page is complete from the start and only its
// tab is hidden, so ShowDebugLines can fill Memo1 before Ctrl+D has ever been pressed.
void TFZarnellMonitor::BuildDebugPage() {
    PDebug = NewControl<controls::TTabSheet>(this, nullptr, "PDebug", 0, 0, 544, 367);
    PDebug->SetPageControl(PC1);
    PDebug->SetCaption("Debug");
    PDebug->SetTabVisible(false);
    // Selects the first page again, whatever adding and hiding a page did to the selection.
    PC1->SetActivePage(PMonitorQX);
    Edit1 = NewControl<TEdit>(this, PDebug, "Edit1", 8, 8, 216, 22);
    Edit2 = NewControl<TEdit>(this, PDebug, "Edit2", 8, 36, 216, 22);

    // Takes the member pointer by reference, so that it both creates the button and stores it in
    // its member.
    const auto button = [this](TButton*& b, const char* name, int left, int top, const char* caption,
                               std::function<void()> click) {
        b = NewControl<TButton>(this, PDebug, name, left, top, 100, 22);
        b->SetCaption(caption);
        b->OnClick = [click = std::move(click)](TObject*) { click(); };
    };
    // Makes the click handler for one kind of change. The edit is captured as a pointer and its
    // text read at the click, so the edits must be created before this is used.
    const auto change = [this](WatcherChange what, TEdit* edit) {
        return [what, edit] {
            if (MonitorSlots.RaiseWatcherChange) MonitorSlots.RaiseWatcherChange(what, edit->Text());
        };
    };
    button(Button3, "Button3", 228, 8, "Add Filename", change(WatcherChange::FileAdded, Edit1));
    button(Button2, "Button2", 332, 8, "Add Folder", change(WatcherChange::FolderAdded, Edit1));
    button(Button4, "Button4", 436, 8, "Add Drive", [this] {
        if (MonitorSlots.AddToList) MonitorSlots.AddToList(Edit1->Text());
    });
    button(Button6, "Button6", 228, 36, "Remove Filename", change(WatcherChange::FileRemoved, Edit2));
    button(Button1, "Button1", 332, 36, "Remove Folder", change(WatcherChange::FolderRemoved, Edit2));
    button(Button5, "Button5", 436, 36, "Remove Drive", [this] {
        if (MonitorSlots.RemoveFromList) MonitorSlots.RemoveFromList(Edit2->Text());
    });

    const auto speed = [this](const char* name, int left, const char* caption) {
        auto* b = NewControl<TSpeedButton>(this, PDebug, name, left, 68, 100, 24);
        b->SetCaption(caption);
        return b;
    };
    SpeedButton1 = speed("SpeedButton1", 8, "Show SC");
    SpeedButton2 = speed("SpeedButton2", 112, "Fix_SCnotthere");
    SpeedButton3 = speed("SpeedButton3", 216, "Set Icon");
    // The one speed button of this row that gets its handler here.
    SpeedButton3->OnClick = [this](TObject*) { AddTrayIconAgain(); };
    BitBtn1 = NewControl<TBitBtn>(this, PDebug, "BitBtn1", 320, 68, 100, 24);
    BitBtn1->SetCaption("XPUpdate");
    BitBtn2 = NewControl<TBitBtn>(this, PDebug, "BitBtn2", 424, 68, 112, 24);
    BitBtn2->SetCaption("Shiow Memory List");
    BitBtn2->OnClick = [this](TObject*) {
        ShowDebugLines(MonitorSlots.MemoryList ? MonitorSlots.MemoryList() : std::vector<std::string>{});
    };

    const auto box = [this](const char* name, int left, int width, const char* caption) {
        auto* b = NewControl<TCheckBox>(this, PDebug, name, left, 100, width, 20);
        b->SetCaption(caption);
        return b;
    };
    CBTimerSCOn = box("CBTimerSCOn", 8, 110, "Timer SC On");
    CBTimerSCOn->SetChecked(true);
    CheckBox1 = box("CheckBox1", 124, 110, "ShortenMemo");
    CheckBox2 = box("CheckBox2", 240, 100, "SaveData");
    CheckBox3 = box("CheckBox3", 346, 100, "UpdateQX");
    // The handler captures the timer and the box by value, because the parameters are gone by the
    // time of the click.
    const auto watchTimer = [](WatchTimer timer, TCheckBox* b) {
        b->OnClick = [timer, b](TObject*) {
            if (MonitorSlots.EnableWatchTimer) MonitorSlots.EnableWatchTimer(timer, b->Checked());
        };
    };
    watchTimer(WatchTimer::ShortenMemo, CheckBox1);
    watchTimer(WatchTimer::SaveData, CheckBox2);
    // Unlike the two boxes above, this one goes to the run itself and not through a slot.
    CheckBox3->OnClick = [this](TObject*) { run_.EnableUpdateQX(CheckBox3->Checked()); };

    Memo1 = NewControl<TMemo>(this, PDebug, "Memo1", 8, 126, 528, 232);
    Memo1->SetReadOnly(true);
    Memo1->SetScrollBars(ssBoth);
}

void TFZarnellMonitor::ShowDebugPage() {
    // The tab is shown before it is selected, so that the page brought to the front is never one
    // with a hidden tab.
    PDebug->SetTabVisible(true);
    PC1->SetActivePage(PDebug);
}

// Replaces what Memo1 held; an empty list leaves it blank.
void TFZarnellMonitor::ShowDebugLines(const std::vector<std::string>& lines) {
    TStrings& memo = Memo1->Lines();
    memo.BeginUpdate();
    memo.Clear();
    for (const auto& line : lines) memo.Add(line);
    memo.EndUpdate();
}

void TFZarnellMonitor::BuildPage98() {
    P98 = NewControl<TPanel>(this, this, "P98", 0, 0, 560, 405);
    P98->SetCaption("");
    Label98 = NewControl<TLabel>(this, P98, "Label98", 12, 10, 536, 16);
    Label98->SetCaption("Renamed or moved files and folders whose ShortCuts may need fixing:");
    M98Memo = NewControl<TMemo>(this, P98, "M98Memo", 12, 30, 536, 300);
    M98Memo->SetReadOnly(true);
    B98Update = NewControl<TButton>(this, P98, "B98Update", 12, 340, 150, 28);
    B98Update->SetCaption("Auto-Fix ShortCuts");
    B98Update->SetHint("Locate and then update all shortcuts that need updating");
    B98Update->SetShowHint(true);
    DsFancyButton1 = NewControl<controls::TDsFancyButton>(this, P98, "DsFancyButton1", 170, 340, 170, 28);
    DsFancyButton1->SetCaption("Cancel Fixing ShortCuts");
    DsFancyButton1->SetHint(
        "Don't fix any ShortCuts that could have been broken because of the above Renames or Moves");
    DsFancyButton1->SetShowHint(true);
    B98Clear = NewControl<TButton>(this, P98, "B98Clear", 348, 340, 110, 28);
    B98Clear->SetCaption("Clear History");
    // Empties only the memo on the screen, whereas BXPClear asks for the history itself to be
    // cleared.
    B98Clear->OnClick = [this](TObject*) { M98Memo->Lines().Clear(); };
    BHelp98 = NewControl<TButton>(this, P98, "BHelp98", 466, 340, 82, 28);
    BHelp98->SetCaption("Help");
    BHelp98->OnClick = [](TObject*) { controls::ShowHelpTip(false, "Monitor|98"); };
}

// The items are created first and added at the end, so the order of the Add calls, not of
// creation, is the order in the menu.
void TFZarnellMonitor::BuildMenu() {
    PopupMenu1 = new TPopupMenu(this);  // owned by the window
    PopupMenu1->SetName("PopupMenu1");
    TMenuItem* items = PopupMenu1->Items();
    mnuShow = NewItem(
        this, "&Show Monitor Options Window", 0, [this](TObject*) { ShowMonitorWindow(); }, "mnuShow");
    mnuShow->SetDefault(true);
    mnuHide1 = NewItem(
        this, "&Hide Monitor Options Window", 0, [this](TObject*) { Close(); }, "mnuHide1");
    // Needs neither the window nor the run, so nothing is captured.
    mnuNoSC = NewItem(
        this, "Auto-Fix ShortCuts (On/Off)", 0, [](TObject*) { ChooseShortcutFixing(); }, "mnuNoSC");
    mnuAutoLoad = NewItem(
        this, "Auto-Loading Monitor on system start-up (On/Off)", 0,
        [this](TObject*) { ChooseAutoLoading(this); }, "mnuAutoLoad");
    // On earlier systems the item still exists and is in the menu, just invisible, so mnuAutoLoad
    // is a valid pointer on both.
    mnuAutoLoad->SetVisible(core::IsWin2000OrLater());
    mnuHelpMonitor = NewItem(
        this, "Help for program", 0, [](TObject*) { controls::ShowHelpTip(false, "Monitor"); },
        "mnuHelpMonitor");
    mnuHelp = NewItem(
        this, "&Help for menu", 0, [](TObject*) { controls::ShowHelpTip(false, "Monitor3Help"); }, "mnuHelp");
    mnuExit = NewItem(
        this, "E&xit Monitor Program", 0, [this](TObject*) { ExitMonitorFromMenu(run_); }, "mnuExit");
    for (TMenuItem* item : {mnuShow, mnuHide1}) items->Add(item);
    items->Add(NewLine(this));
    for (TMenuItem* item : {mnuNoSC, mnuAutoLoad}) items->Add(item);
    items->Add(NewLine(this));
    for (TMenuItem* item : {mnuHelpMonitor, mnuHelp}) items->Add(item);
    items->Add(NewLine(this));
    items->Add(mnuExit);
}

void TFZarnellMonitor::BuildTray() {
    // IconFor indexes this array with the TrayIcon value, so the order must stay Main, Warn, Stop.
    icons_ = {MakeTrayPicture(QColor(40, 160, 60), true), MakeTrayPicture(QColor(230, 180, 0), false),
              MakeTrayPicture(QColor(200, 30, 30), false)};
    // Both timers are children of the window and are left stopped here; SetWarnBlinking and
    // StartStopBlinking start them.
    TimerWarn = new QTimer(this);
    TimerWarn->setInterval(kTrayBlinkMs);
    connect(TimerWarn, &QTimer::timeout, this, [this] {
        tray_.WarnTick();
        ApplyTray();
    });
    TimerStop = new QTimer(this);
    TimerStop->setInterval(kTrayBlinkMs);
    connect(TimerStop, &QTimer::timeout, this, [this] {
        tray_.StopTick();
        // The model decides when the blinking is over and the QTimer follows. The last tick still
        // runs ApplyTray below, which puts the main picture back.
        if (!tray_.stopTimerEnabled) TimerStop->stop();
        ApplyTray();
    });
    MakeTrayIcon();
    // Gives the icon its picture and tip before it is shown, as Qt expects an icon to be set by
    // then.
    ApplyTray();
    // The icon appears once the event loop runs: a monitor that finds another one listening
    // ends before that and never shows an icon.
    QTimer::singleShot(0, this, [this] {
        // Checked again, since RemoveTrayIcon may have run between the request and this call.
        if (trayIcon_) trayIcon_->show();
    });
}

void TFZarnellMonitor::MakeTrayIcon() {
    // Leaves trayIcon_ null, which the other methods take to mean that there is no icon to update,
    // show or hide.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    trayIcon_ = std::make_unique<QSystemTrayIcon>();
    // The click is posted, so HandleTrayCallback runs after the icon's signal has returned. The
    // menu it opens can end the program and remove the icon, which should not happen inside the
    // icon's own signal.
    connect(trayIcon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::DoubleClick)
            PostMessage(this, WM_ICONTRAY, 0, kTrayDoubleClick);
        else if (r == QSystemTrayIcon::Trigger)
            PostMessage(this, WM_ICONTRAY, 0, kTrayLeftDown);
        else if (r == QSystemTrayIcon::Context)
            PostMessage(this, WM_ICONTRAY, 0, kTrayRightDown);
    });
}

// Also a second try at creation, for when no notification area was there at start-up. An existing
// icon is kept and only reset.
void TFZarnellMonitor::AddTrayIconAgain() {
    if (!trayIcon_) MakeTrayIcon();
    // Comes before show(), so that a newly made icon already has its picture.
    SetIconMain(tray_.Tips().main);
    if (trayIcon_) trayIcon_->show();
}

void TFZarnellMonitor::ApplyTray() {
    if (!trayIcon_) return;
    // Picture and tip are both written each time, from the model alone, so the call can be
    // repeated freely.
    trayIcon_->setIcon(IconFor(tray_.Icon()));
    // The tip's "\r\n" becomes one line break.
    QString tip = QString::fromStdString(tray_.Tip());
    tip.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    trayIcon_->setToolTip(tip);
}

// Like its two siblings, this changes the model even without an icon, so Tray() gives the same
// answers with or without a tray host.
void TFZarnellMonitor::SetIconMain(const std::string& tip) {
    tray_.SetIcon(TrayIcon::Main, tip);
    ApplyTray();
}
void TFZarnellMonitor::SetIconWarn(const std::string& tip) {
    tray_.SetIcon(TrayIcon::Warn, tip);
    ApplyTray();
}
void TFZarnellMonitor::SetIconStop(const std::string& tip) {
    tray_.SetIcon(TrayIcon::Stop, tip);
    ApplyTray();
}

// Flag and timer are switched together, since WarnTick ignores ticks while the flag is off. The
// first warning picture comes after one interval of 700 ms. Switching off leaves the last picture
// and the warning tip in place until one of the SetIcon methods changes them.
void TFZarnellMonitor::SetWarnBlinking(bool on) {
    tray_.warnTimerEnabled = on;
    if (on)
        TimerWarn->start();
    else
        TimerWarn->stop();
}

// The model must be enabled before the timer runs, or the first tick would find the flag off and
// stop the timer. From rest it takes 12 ticks of 700 ms, about 8.4 seconds; a call during the
// blinking sets the count back to 10.
void TFZarnellMonitor::StartStopBlinking() {
    tray_.StartStopBlink();
    TimerStop->start();
}

bool TFZarnellMonitor::TrayIconShown() const {
    return trayIcon_ && trayIcon_->isVisible();
}

// May be called repeatedly, as the slot and the destructor both do. The blink timers are not
// stopped; their ticks go on changing the model while ApplyTray returns early.
void TFZarnellMonitor::RemoveTrayIcon() {
    if (trayIcon_) trayIcon_->hide();
    trayIcon_.reset();
}

void TFZarnellMonitor::HandleTrayCallback(LPARAM lParam) {
    if (lParam == kTrayLeftDown || lParam == kTrayRightDown) {
        // On Windows a tray menu closes on a click elsewhere only if its program is in front, so
        // the window is activated before the popup.
        activateWindow();
        // The message carries no position, so the menu opens where the pointer is when the message
        // is handled.
        const TPoint at = Mouse->CursorPos();
        PopupMenu1->Popup(at.X, at.Y);
    } else if (lParam == kTrayDoubleClick) {
        activateWindow();
        // Takes the same message as any other request to show the window, which ends in
        // ShowMonitorWindow.
        PostMessage(this, WM_SHOWMONITOR);
    }
}

void TFZarnellMonitor::ShowMonitorWindow() {
    // Until FirstShowLayout has run there is no place to restore, and the window opens where it
    // stands. Afterwards each call moves it back to its first-show place, even if it was dragged
    // away, but keeps its current size.
    if (placeKnown_) SetBounds(rememberedLeft_, rememberedTop_, Width(), Height());
    Show();
    raise();
    activateWindow();
}

// Runs once, through the WM_SHOW2 message of the first show. The size at that moment becomes the
// minimum, so the user can enlarge the window but not shrink it below its first layout.
void TFZarnellMonitor::FirstShowLayout() {
    TSizeConstraints c = Constraints();
    c.MinWidth = Width();
    c.MinHeight = Height();
    SetConstraints(c);
    rememberedLeft_ = Left();
    rememberedTop_ = Top();
    // Set last, when both coordinates are valid, as ShowMonitorWindow relies on it before using
    // them.
    placeKnown_ = true;
}

}  // namespace monitor

namespace monitor {

// Hands RunMonitor a function that builds the window for a given run, so the window is made only
// when RunMonitor calls it.
int RunMonitorWithWindow(bool manualLoad, bool showWindow) {
    return RunMonitor(manualLoad, showWindow, [](MonitorRun& run, bool manual) {
        // Created without an owner component, so the returned pointer alone decides how long the
        // window lives. The window keeps a reference to the run, which therefore has to outlive
        // it.
        auto window = std::make_unique<TFZarnellMonitor>(nullptr, run);
        // Set before AfterConstruction, so that code running from there already sees the right
        // value.
        window->ManualLoad = manual;
        window->AfterConstruction();
        return std::unique_ptr<TForm>(std::move(window));
    });
}

}  // namespace monitor
