// main_form_bars.cpp — the main menu attached and detached by the auto-hide rules (with the
// start-up glimpse), the button bar's collapse and expansion with Timer3, the cursor hidden in a
// full-screen show, the "Button Bar Settings" commands and the status bar: shown while a menu is
// open or when asked for, the RAW load panels and the rename journal's progress line. The rules
// are model/auto_hide's; this file carries them out on the window.
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QThread>

#include "browser/list/cool_list_view.h"
#include "browser/tree/tree_view_folders.h"
#include "controls/view/zoom_image.h"
#include "controls/xp/cool_track_bar.h"
#include "controls/xp/xp_panel.h"
#include "controls/xp/xp_status_bar.h"
#include "core/files/file_tool_slots.h"
#include "core/settings/button_bar_layout.h"
#include "core/ui/check_list_box.h"
#include "core/ui/window_controls.h"
#include "mainwindow/model/main_messages.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/windows/tool_bar_images.h"
#include "platform/vcl/base/timer.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/forms/tool_bar.h"

namespace mainwindow {

namespace {

// The sizing frame a window without decorations still answers to.
constexpr int kBorderlessFrame = 4;

}  // namespace

// Run once while the window is built: it creates the strip, the timers and the menu hooks first,
// then reads the stored bar options, and only then sizes and rebuilds the tool bar, since the
// button height, the images and the menu check marks all depend on those options.
void TFZarnell1::BuildBarParts() {
    // The strip that stands for the collapsed bar.
    SPButtonBar = NewControl<controls::TxpPanel>(this, PButtonBar, "SPButtonBar", 0, 0, PButtonBar->Width(),
                                                 kCollapsedBarHeight);
    SPButtonBar->SetAlign(alClient);
    SPButtonBar->SetColor(clGreen);
    SPButtonBar->SetBlendPercent(0);
    SPButtonBar->SetHint("Move the mouse here to show the Button Bar");
    SPButtonBar->SetShowHint(true);
    SPButtonBar->SetVisible(false);
    SPButtonBar->OnMouseEnter = [this](TObject*) {
        BarRules.StripEntered();
        // Switching the timer off and on restarts its count, so the next tick comes a full 250 ms
        // after the pointer entered the strip and a brief pass over it does not meet a tick that
        // was already due.
        Timer3->SetEnabled(false);
        Timer3->SetEnabled(true);
    };
    SPButtonBar->OnMouseExit = [this](TObject*) { BarRules.StripLeft(); };

    Timer3 = new TTimer(this);
    Timer3->SetName("Timer3");
    // Each tick serves two independent rule sets, the bar's collapse or expansion and the hiding
    // of the idle cursor, so changing this interval changes the pace of both.
    Timer3->SetInterval(250);
    Timer3->OnTimer = [this](TObject*) { Timer3Timer(); };
    // A one-shot timer: it starts disabled, FinishMenuStartup arms it when a glimpse is due, and
    // its handler switches it off again.
    TimerGlimpse = new TTimer(this);
    TimerGlimpse->SetName("TimerGlimpse");
    TimerGlimpse->SetEnabled(false);
    TimerGlimpse->SetInterval(3000);
    TimerGlimpse->OnTimer = [this](TObject*) { TimerGlimpseTimer(); };
    TimerPointer = new TTimer(this);
    TimerPointer->SetName("TimerPointer");
    TimerPointer->SetInterval(50);
    // The pointer is polled rather than taken from mouse events. The position rules run only when
    // it has moved since the last tick, but MenuMessagePassed runs on every tick while the window
    // is visible, so the rules that depend on time go on while the pointer rests.
    TimerPointer->OnTimer = [this](TObject*) {
        if (!Visible()) return;
        const TPoint p = CursorPos ? CursorPos() : TMouse::Instance().CursorPos();
        if (p.X != LastCursorPos.X || p.Y != LastCursorPos.Y) {
            LastCursorPos = p;
            MenuPointerRules(p);
        }
        MenuMessagePassed();
    };

    // The lambda shares ownership of the timer, which therefore lives as long as MenuClock holds
    // it. The value is in milliseconds since this point, so only differences between two readings
    // mean anything.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    MenuClock = [clock] { return clock->elapsed(); };
    ApplicationActive = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };

    // Menu loops are counted from the menus' show and hide signals.
    for (int i = 0; i < MainMenu1->Items()->Count(); ++i) {
        QMenu* menu = MainMenu1->Items()->Items(i)->SubMenu();
        // An entry of the menu bar without a submenu opens nothing, so there is no loop to count.
        if (!menu) continue;
        QObject::connect(menu, &QMenu::aboutToShow, this, [this] {
            // The depth is raised before the status bar is asked for, because ShowStatusBar passes
            // the depth on to the rule that decides.
            MenuLoopEntered();
            ShowStatusBar(true, false);
        });
        QObject::connect(menu, &QMenu::aboutToHide, this, [this] { MenuLoopLeft(); });
    }
    for (std::string_view name : PopupNames()) {
        QMenu* menu = Popup(std::string(name))->Menu();
        QObject::connect(menu, &QMenu::aboutToShow, this, [this] {
            MenuLoopEntered();
            ShowStatusBar(true, false);
        });
        QObject::connect(menu, &QMenu::aboutToHide, this, [this] { MenuLoopLeft(); });
    }
    SetMessageHandler(msg::StatusBarUpdate, [this](TMessage& m) { WMStatusBar(m.WParam, m.LParam); });
    // Opening "View/Hide Side Panels" rebuilds the tool bar.
    if (QMenu* panels = MenuItem("ViewHidePanels1")->SubMenu())
        QObject::connect(panels, &QMenu::aboutToShow, this, [this] { ViewHidePanels1Click(); });

    // The four flags are filled here; the check marks, the model and the button height below are
    // all taken from them. Whether the bar is shown at all is not among them, so MButtonBarShow
    // starts checked.
    core::LoadButtonBarOptions(false, ButtonBarTwoRows, ButtonBarLarge, ButtonBarCaptions,
                               ButtonBarAutoHideOn);
    for (auto [name, on] :
         {std::pair{"MButtonBarShow", true}, std::pair{"MButtonBarAutoHide", ButtonBarAutoHideOn},
          std::pair{"MButtonBar2Lines", ButtonBarTwoRows}, std::pair{"MButtonBarLarge", ButtonBarLarge},
          std::pair{"MButtonBarShowCaptions", ButtonBarCaptions}})
        MenuItem(name)->SetChecked(on);
    ButtonBarModel.showCaptions = ButtonBarCaptions;
    ButtonBarModel.buttonHeight = MainToolBarButtonHeight(ToolBar1, ButtonBarLarge, ButtonBarCaptions);
    if (ToolBar1) {
        SetupMainToolBarImages(ButtonBarModel, ButtonBarTwoRows, ButtonBarCaptions, ButtonBarLarge,
                               ToolBar1->Color());
        // The bar was first built before its stored options were read.
        RebuildToolBar();
    }
    MenuItem("MEnableDisableAutoHideMenu")->SetTag(MenuRules.AutoHideTag());
    // The status bar shows only while it is needed.
    StatusBar1->SetVisible(false);
    BuildLayoutHandlers();
    BuildCommentHandlers();
    BuildContextMenus();
}

void TFZarnell1::RegisterBarCommands() {
    Commands.Register({
        {Command::AutoHideMenu, [this] { MEnableDisableAutoHideMenuClick(); }},
        {Command::ButtonBarShow, [this] { MButtonBarShowClick(); }},
        {Command::ButtonBarAutoHide, [this] { ButtonBarSettingClick("MButtonBarAutoHide"); }},
        {Command::ButtonBarTwoRows, [this] { ButtonBarSettingClick("MButtonBar2Lines"); }},
        {Command::ButtonBarLarge, [this] { ButtonBarSettingClick("MButtonBarLarge"); }},
        {Command::ButtonBarCaptions, [this] { ButtonBarSettingClick("MButtonBarShowCaptions"); }},
    });
}

// ---- The main menu ----

bool TFZarnell1::MenuAttached() const {
    return Menu() != nullptr;
}

// Carries out a menu state on the window and does nothing when it already holds, so callers may
// pass the wanted state without checking. The bounds are read before SetMenu, as attaching or
// detaching may change them, and are put back afterwards.
void TFZarnell1::ApplyMenuState(bool shown) {
    if (shown == MenuAttached()) return;
    // The window keeps its outer size; the client area takes or gives the menu's height.
    const int l = Left(), t = Top(), w = Width(), h = Height();
    SetMenu(shown ? MainMenu1 : nullptr);
    SetBounds(l, t, w, h);
    MenuRules.attached = shown;
    // The views repaint with their new sizes (the queue is not run here: the hook and the pointer
    // timer call this, and a nested run would apply the rules again inside).
    const std::initializer_list<QWidget*> repainted = {CoolListView1, TVFolders, LBFileNames, ScrollBox1};
    for (QWidget* c : repainted)
        if (c) c->update();
    if (!ProgramOptions().ZoomMode) RefitImage();
}

// The rules' copy of the state is refreshed from the window before they are asked, as in the other
// menu methods here; a stale copy could make them answer for a menu that is no longer there. After
// SetShown the same field holds the state to be applied.
void TFZarnell1::SetMenuShown(bool shown) {
    MenuRules.attached = MenuAttached();
    if (MenuRules.SetShown(shown) != MenuAction::None) ApplyMenuState(MenuRules.attached);
}

void TFZarnell1::FinishMenuStartup() {
    // A stored 0 means that auto-hide is on; any other value means off.
    MenuRules.autoHideOn = Settings.AutoHideMenu == 0;
    MenuItem("MEnableDisableAutoHideMenu")->SetTag(MenuRules.AutoHideTag());
    MenuRules.attached = MenuAttached();
    std::vector<MenuAction> actions;
    const bool glimpse = MenuRules.FinishStartup(actions);
    // Only the end state is carried out: the menu does not flicker off and on.
    ApplyMenuState(MenuRules.attached);
    if (glimpse) {
        // Restarted rather than just enabled, so the glimpse gets its whole 3000 ms even if the
        // timer was already running.
        TimerGlimpse->SetEnabled(false);
        TimerGlimpse->SetEnabled(true);
    }
}

void TFZarnell1::TimerGlimpseTimer() {
    // Switched off first, so the glimpse ends once and the timer does not fire again every three
    // seconds.
    TimerGlimpse->SetEnabled(false);
    MenuRules.attached = MenuAttached();
    if (MenuRules.GlimpseFired() == MenuAction::Detach) ApplyMenuState(false);
}

void TFZarnell1::MEnableDisableAutoHideMenuClick() {
    MenuRules.attached = MenuAttached();
    const MenuAction a = MenuRules.ToggleAutoHide();
    TMenuItem* item = MenuItem("MEnableDisableAutoHideMenu");
    item->SetTag(MenuRules.AutoHideTag());
    // The setting stores the same number as the item's tag, the form that FinishMenuStartup reads
    // back. Of the rule's answers only Attach is acted on here; this method never takes the menu
    // off.
    Settings.AutoHideMenu = MenuRules.AutoHideTag();
    if (a == MenuAction::Attach) ApplyMenuState(true);
}

// Collects the window's geometry as plain numbers for the menu rules, then tells the button bar
// rules where the pointer is. Nothing is judged while the window is hidden, still starting, or
// under a modal window or popup.
void TFZarnell1::MenuPointerRules(const TPoint& p) {
    if (!Visible() || Startup.StartupInProgress) return;
    const bool primaryDown = (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
    // A question or tool window over the viewer: the viewer's menu stays as it is.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return;
    const QRect frame = frameGeometry(), inner = geometry();
    MenuPointerFacts f;
    f.x = p.X;
    f.y = p.Y;
    f.left = frame.left();
    f.top = frame.top();
    f.width = frame.width();
    f.borderless = BorderStyle() == bsNone || frame == inner;
    // The side borders give the thickness of the top one, and what remains above the client area
    // is the caption. With a frame 816 wide around 800, the border is (816 - 800) / 2 = 8; if the
    // client area starts 31 below the frame's top, the caption is 31 - 8 = 23.
    f.frameHeight = f.borderless ? kBorderlessFrame : std::max(0, (frame.width() - inner.width()) / 2);
    f.captionHeight = f.borderless ? 0 : std::max(0, inner.top() - frame.top() - f.frameHeight);
    QMenuBar* bar = MainMenu1->MenuBar();
    f.menuHeight = bar ? bar->sizeHint().height() : 0;
    // The global y just below the menu bar, or -1 when no menu is attached and visible.
    f.menuBottom =
        bar && MenuAttached() && bar->isVisible() ? bar->mapToGlobal(QPoint(0, bar->height())).y() : -1;
    f.applicationActive = ApplicationActive ? ApplicationActive() : true;
    f.primaryButtonDown = primaryDown;
    MenuRules.attached = MenuAttached();
    const MenuAction a = MenuRules.PointerMoved(f, MenuClock());
    if (a != MenuAction::None) ApplyMenuState(a == MenuAction::Attach);

    // The button bar: the pointer inside the window, on or away from the expanded bar.
    if (primaryDown) return;
    const QPoint local = mapFromGlobal(QPoint(p.X, p.Y));
    if (!rect().contains(local)) return;
    // Only the height is compared: the pointer is already known to be inside the client area. A
    // hidden bar reports neither state.
    if (PButtonBar->Visible()) {
        const TPoint onBar = PButtonBar->ScreenToClient(p);
        if (onBar.Y >= 0 && onBar.Y < PButtonBar->Height())
            BarRules.PointerOnBar();
        else
            BarRules.PointerAwayFromBar();
    }
    ShowMouseCursor();
}

// Gives the menu rules the current time without a pointer position. Only a detach can come out of
// it.
void TFZarnell1::MenuMessagePassed() {
    if (!MenuClock) return;
    MenuRules.attached = MenuAttached();
    if (MenuRules.MessagePassed(MenuClock()) == MenuAction::Detach) ApplyMenuState(false);
}

void TFZarnell1::AltPressed() {
    MenuRules.attached = MenuAttached();
    if (MenuRules.AltPressed() == MenuAction::Attach) ApplyMenuState(true);
}

void TFZarnell1::MenuLoopEntered() {
    MenuRules.MenuLoopEntered();
}

void TFZarnell1::MenuLoopLeft() {
    // The message is posted, not sent, so its handler runs after the depth has been lowered below.
    // If another menu opens before then, the handler sees that menu counted as well.
    PostMessage(this, msg::StatusBarUpdate, 0, 0);
    MenuRules.MenuLoopLeft();
}

// ---- The button bar ----

bool TFZarnell1::ButtonBarCollapsed() const {
    // The visible strip is the mark of the collapsed state; before the strip is created the bar
    // counts as expanded.
    return SPButtonBar && SPButtonBar->Visible();
}

// Slides the bar in or out in small steps on the GUI thread, returning only when the slide is
// done. It works only while the auto-hide item is checked. The panel's Tag carries the full height
// from a collapse to the next expansion.
void TFZarnell1::CollapseOrExpandButtonBar(bool expand) {
    if (!MenuItem("MButtonBarAutoHide")->Checked()) return;
    const auto paint = [this] {
        // repaint draws at once, whereas update would wait for the event loop, which does not run
        // between the steps.
        PButtonBar->repaint();
        QThread::msleep(kBarAnimationSleepMs);
    };
    if (expand) {
        core::CloseFolderProperties();
        if (PButtonBar->Height() > kCollapsedBarHeight) return;
        // The panel stays disabled until the events queued during the slide have been processed
        // below, so clicks made meanwhile do not press its buttons.
        PButtonBar->SetEnabled(false);
        const int tag = static_cast<int>(PButtonBar->Tag());
        PSButtonBar->SetAlign(alNone);
        // The scroller starts just above the panel and slides down: with a stored height of 60 it
        // goes from top -60 to top 0, keeping its height of 60.
        PSButtonBar->SetBounds(0, -tag, PButtonBar->Width(), tag);
        PSButtonBar->SetVisible(true);
        for (const BarStep& s : ExpandSteps(tag, SPButtonBar->Height())) {
            PButtonBar->SetHeight(s.height);
            PSButtonBar->SetTop(s.scrollerTop);
            paint();
        }
        SPButtonBar->SetVisible(false);
        // The end values are set outright, so the final layout does not depend on where the last
        // step stopped. Alignment comes back last, as it would fight the manual positions during
        // the slide.
        PButtonBar->SetHeight(tag);
        PSButtonBar->SetTop(0);
        PSButtonBar->SetAlign(alClient);
        CTBZoom1->SetVisible(true);
        LMagnify->SetVisible(true);
        QApplication::processEvents();
        PButtonBar->SetEnabled(true);
        BarRules.Expanded();
    } else {
        BarRules.Collapsing();
        const int height = PButtonBar->Height();
        // A bar that is already collapsed must leave here, before the Tag is written; otherwise
        // the strip's height would replace the full height and the next expansion would have
        // nothing to open to.
        if (height <= kCollapsedBarHeight) return;
        // The panel takes the scroller's colour, so the area uncovered by the slide does not stand
        // out.
        PButtonBar->SetColor(PSButtonBar->Color());
        PButtonBar->SetTag(height);
        PSButtonBar->SetAlign(alNone);
        CTBZoom1->SetVisible(false);
        LMagnify->SetVisible(false);
        for (const BarStep& s : CollapseSteps(height)) {
            PButtonBar->SetHeight(s.height);
            PSButtonBar->SetTop(s.scrollerTop);
            paint();
        }
        PSButtonBar->SetVisible(false);
        PButtonBar->SetHeight(kCollapsedBarHeight);
        if (FZarnell2) FZarnell2->Hide();
        SPButtonBar->SetVisible(true);
    }
    if (!ProgramOptions().ZoomMode) RefitImage();
}

// The bar's action is carried out before the cursor is considered, so the pointer position read
// below is the one after any slide.
void TFZarnell1::Timer3Timer() {
    const BarAction a = BarRules.Tick(MenuItem("MButtonBarAutoHide")->Checked(), PButtonBar->Height());
    if (a != BarAction::None) CollapseOrExpandButtonBar(a == BarAction::Expand);
    const TPoint p = CursorPos ? CursorPos() : TMouse::Instance().CursorPos();
    const bool fullScreen = InFullScreen && InFullScreen();
    switch (CursorRules.Tick(MenuRules.menuLoopDepth > 0, fullScreen, p.X, p.Y)) {
        case CursorAction::Hide:
            // Qt keeps override cursors on a stack, so each Hide has to be matched by one restore,
            // either in the Show case below or in ShowMouseCursor.
            QApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
            break;
        case CursorAction::Show:
            QApplication::restoreOverrideCursor();
            break;
        case CursorAction::None:
            break;
    }
}

void TFZarnell1::ShowMouseCursor() {
    // Restores only when the rules say the cursor was hidden; an unconditional restore could
    // remove an override cursor set elsewhere.
    if (CursorRules.PointerMoved() == CursorAction::Show) QApplication::restoreOverrideCursor();
}

void TFZarnell1::PSButtonBarScroll() {
    // The tool bar lays its buttons out itself; a scrolled bar starts again at its left edge.
    if (ToolBar1 && ToolBar1->Left() != 0) ToolBar1->SetLeft(0);
}

void TFZarnell1::MButtonBarShowClick() {
    TMenuItem* item = MenuItem("MButtonBarShow");
    item->SetChecked(!item->Checked());
    if (item->Checked()) {
        // Position and buttons are brought up to date while the bar is still hidden, so it appears
        // in its final form.
        PlaceUnderThumbnails();
        RebuildToolBar();
        PButtonBar->SetVisible(true);
        BarRules.StripLeft();
    } else {
        PButtonBar->SetVisible(false);
    }
    if (!ProgramOptions().ZoomMode) RefitImage();
}

// Serves the four stored options, told apart by the menu item's name. The flag is changed first,
// because the button height, the saved options, the image lists and the rebuilt bar are all
// derived from it in that order.
void TFZarnell1::ButtonBarSettingClick(const std::string& name) {
    TMenuItem* item = MenuItem(name);
    item->SetChecked(!item->Checked());
    const bool on = item->Checked();
    if (name == "MButtonBarAutoHide") {
        ButtonBarAutoHideOn = on;
        // Switched off, a collapsed bar comes back at once.
        if (!on && ButtonBarCollapsed()) {
            // CollapseOrExpandButtonBar returns at once when this item is unchecked, so the mark
            // is set for the length of the call and then cleared again.
            item->SetChecked(true);
            CollapseOrExpandButtonBar(true);
            item->SetChecked(false);
        }
    } else if (name == "MButtonBar2Lines") {
        ButtonBarTwoRows = on;
        core::LayoutButtonBar(ButtonBarModel, on);
    } else if (name == "MButtonBarLarge") {
        ButtonBarLarge = on;
    } else if (name == "MButtonBarShowCaptions") {
        ButtonBarCaptions = on;
        ButtonBarModel.showCaptions = on;
    }
    ButtonBarModel.buttonHeight = MainToolBarButtonHeight(ToolBar1, ButtonBarLarge, ButtonBarCaptions);
    core::SaveButtonBarOptions(ButtonBarTwoRows, ButtonBarLarge, ButtonBarCaptions, ButtonBarAutoHideOn);
    // The bar's derived image lists follow its size.
    if (name != "MButtonBarAutoHide")
        SetupMainToolBarImages(ButtonBarModel, ButtonBarTwoRows, ButtonBarCaptions, ButtonBarLarge,
                               ToolBar1->Color());
    RebuildToolBar();
    // Auto-hide does not change the size of the buttons, and an expansion made above has already
    // refitted the image.
    if (name != "MButtonBarAutoHide" && !ProgramOptions().ZoomMode) RefitImage();
}

void TFZarnell1::ViewHidePanels1Click() {
    RebuildToolBar();
}

// ---- The status bar ----

bool TFZarnell1::StatusBarShown() const {
    return StatusBar1->Visible();
}

// Shows or hides the bar if the rule's answer differs from the present state; otherwise nothing is
// touched. With keepLayout the comment panel is not docked again and the image is not refitted,
// which suits short progress messages.
void TFZarnell1::ShowStatusBar(const StatusBarRequest& request, bool keepLayout) {
    const bool shown = StatusBarShown();
    const bool wanted = StatusBarWanted(request, shown, MenuRules.menuLoopDepth);
    if (wanted == shown) return;
    // Kept across the change and put back below, so that a layout pass caused by the status bar
    // cannot leave the button bar scrolled elsewhere.
    const int scroll = ButtonBarModel.scrollPosition;
    if (wanted) {
        // Below the comment panel: both sit at the bottom, the status bar last.
        StatusBar1->SetTop(ClientHeight());
        StatusBar1->SetVisible(true);
        if (!keepLayout) {
            // Dropping the alignment and setting it again makes the panel dock anew, now with the
            // status bar visible.
            PComment->SetAlign(alNone);
            PComment->SetAlign(alBottom);
        }
    } else {
        StatusBar1->SetVisible(false);
        GRaw->SetVisible(false);
        SBAbortRAW->SetVisible(false);
    }
    ButtonBarModel.scrollPosition = scroll;
    if (!keepLayout && !ProgramOptions().ZoomMode) RefitImage();
}

void TFZarnell1::SetStatusText(const std::string& text) {
    StatusBar1->Panels()[0]->SetText(text);
    // Drawn at once, so the text also appears during long work that does not return to the event
    // loop.
    StatusBar1->repaint();
}

void TFZarnell1::WMStatusBar(WPARAM wParam, LPARAM lParam) {
    const StatusBarRequest r =
        StatusBarMessage(static_cast<std::intptr_t>(wParam), static_cast<std::intptr_t>(lParam));
    if (r.valid) ShowStatusBar(r, false);
}

// Returns the index of the last panel. The first call turns one panel into three and returns 2; a
// repeated call finds three, adds nothing and returns 2 again.
int TFZarnell1::AddRawLoadPanels() {
    controls::TStatusPanels& panels = StatusBar1->Panels();
    if (panels.Count() == 1) {
        panels.Add()->SetWidth(90);
        panels.Add()->SetWidth(87);
        GRaw->SetVisible(true);
        SBAbortRAW->SetVisible(true);
        // The button must not stay pressed from an earlier load.
        SBAbortRAW->Perform(WM_LBUTTONUP);
    }
    return panels.Count() - 1;
}

void TFZarnell1::RemoveRawLoadPanels() {
    controls::TStatusPanels& panels = StatusBar1->Panels();
    while (panels.Count() > 1) panels.Delete(panels.Count() - 1);
}

// Updating decides what each call does. The bar is shown before its text is set, and an empty text
// leaves the panel as it was. Without an ApplicationActive hook the application counts as active.
void TFZarnell1::ShowUpdatingProgress(const std::string& text, int n) {
    const UpdatingProgress::Step s = Updating.Call(text, n, ApplicationActive ? ApplicationActive() : true);
    if (s.bar == UpdatingProgress::Bar::Show) ShowStatusBar(true, true);
    if (s.bar == UpdatingProgress::Bar::Hide) ShowStatusBar(false, true);
    if (s.repaint) repaint();
    if (!s.text.empty()) SetStatusText(s.text);
}

}  // namespace mainwindow
