// novice_hints.cpp — the novice hint manager.
#include "controls/hints/novice_hints.h"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QTimer>

#include "core/settings/settings_store.h"
#include "core/ui/window_machinery.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/forms.h"

namespace controls {

// Decides whether a numbered hint box may appear, finds or creates its window, and shows it
// modelessly, modally or once a blocking dialog has gone. The show routines pass a request through
// IsNoviceHintAllowed, AcquireNoviceHintWindow and PrepareHint, work out a rectangle, and end in
// ShowPlacedHint. The window list and the flags live in one shared HintTables, which windows
// update through WindowDestroyed when they go. The hooks below are optional and are tested before
// they are called here, so settings can be plugged in at any time.
std::function<void(int, bool)> OnNoviceHintState;
std::function<void(int, bool)> OnNoviceHintReset;
std::function<void(bool&, int)> OnNoviceHintQuery;
std::function<void(int, TFFormHint*)> OnNoviceHintHelp;
// Handed to a window each time it is acquired, so a replacement reaches an open box only at its
// next show.
std::function<void(int, bool)> NoviceHintDontShowProc = SetNoviceHintDontShow;

namespace {

// The windows are raw pointers that stay valid because WindowDestroyed takes each one out. The
// shown flag can fall back to false when a box goes, while shownList keeps the number until
// ResetAllNoviceHints or ShutdownNoviceHints.
struct HintTables {
    std::vector<TFFormHint*> windows;
    std::vector<int> shownList;
    std::array<bool, kNoviceHintNumbers> shown{};
    std::array<bool, kNoviceHintNumbers> dontShow{};
};

// Built on first call, so code that runs during static initialisation can already use the tables.
HintTables& Tables() {
    static HintTables t;
    return t;
}

// Guards every index into the two flag arrays: 0 and 106 pass, -1 and 107 do not.
bool ValidNumber(int n) {
    return n >= 0 && n < kNoviceHintNumbers;
}

const char* const kCloseLine = "Close hint -- Click on the X at the top";
const char* const kDontShowLine = "Don't show again during this session -- Check the checkbox";

// The query runs for kind 2 as well, but its answer is then overridden. It runs before the number
// is range-checked, so a handler must cope with any int.
bool IsNoviceHintAllowed(std::uint8_t kind, int number) {
    bool allowed = true;
    if (OnNoviceHintQuery) OnNoviceHintQuery(allowed, number);
    if (kind == 2) allowed = true;
    return allowed;
}

// Keeps the list free of dead pointers. A box that went without its close box being used gives its
// number back, so kind 0 may show it again; after the close box the flag stays set and kind 0
// remains refused.
void WindowDestroyed(TFFormHint* w) {
    auto& t = Tables();
    t.windows.erase(std::remove(t.windows.begin(), t.windows.end(), w), t.windows.end());
    if (!w->ClosedByX && ValidNumber(w->HintNumber)) t.shown[std::size_t(w->HintNumber)] = false;
}

// A null window means the show was refused, and callers stop there.
struct Acquired {
    TFFormHint* window = nullptr;
    bool checkVisible = false;
    bool actionVisible = false;
};

// Applies the kind rules, then picks a window in order of preference: one already open for this
// number, an idle one, a new one. The number counts as shown from here on, before the box is
// measured or visible, so a hint still waiting behind a modal dialog is already recorded.
Acquired AcquireNoviceHintWindow(std::uint8_t kind, TNoviceHintFlags flags, int number, TControl* owner,
                                 const TNotifyEvent& onAction) {
    auto& t = Tables();
    if (!ValidNumber(number)) return {};
    if (kind == 0 && t.shown[std::size_t(number)]) return {};
    if (kind == 1 && t.dontShow[std::size_t(number)]) return {};
    t.shown[std::size_t(number)] = true;

    // A window whose closing has begun is on its way to being freed: it is never handed out.
    TFFormHint* w = nullptr;
    // A repeated kind 1 or kind 2 show lands here and refreshes the open box instead of stacking a
    // second one on it.
    for (TFFormHint* x : t.windows) {
        if (x->Closing || !x->InUse || x->HintNumber != number) continue;
        x->ResetState(owner);
        w = x;
    }
    if (!w) {
        for (TFFormHint* x : t.windows) {
            if (x->Closing || x->InUse) continue;
            x->ResetState(owner);
            w = x;
        }
    }
    if (!w) {
        w = new TFFormHint(owner);  // owned by `owner` (freed with it) or frees itself on close
        w->ResetState(owner);
        w->HintNumber = number;
        // Ties the window's end to the list; without it, the table would keep a pointer to a freed
        // window.
        w->DestroyNotification = WindowDestroyed;
        t.windows.push_back(w);
    }
    // Set on every acquisition, not only on creation, so a reused box drops the handlers and
    // number of its previous show.
    w->OnHelp = OnNoviceHintHelp;
    w->DontShowProc = NoviceHintDontShowProc;
    w->HintNumber = number;
    // A leftover true would make WindowDestroyed keep the shown flag although this show was not
    // ended by the close box.
    w->ClosedByX = false;
    Acquired a;
    a.window = w;
    a.checkVisible = kind == 1;
    a.actionVisible = (flags & nhAction) != 0;
    w->CheckVisible = a.checkVisible;
    w->ActionVisible = a.actionVisible;
    // A callback passed without nhAction is dropped, since there is no button to run it.
    w->OnAction = a.actionVisible ? onAction : TNotifyEvent{};
    // Keeps each number once, in first-shown order: shows of 9, 2, 9, 30 leave 9, 2, 30.
    if (std::find(t.shownList.begin(), t.shownList.end(), number) == t.shownList.end())
        t.shownList.push_back(number);
    // The settings learn at once that the number was shown, so that "No Repeats" holds for the
    // rest of this run too, not only from the next start on.
    if (OnNoviceHintState) OnNoviceHintState(number, true);
    return a;
}

// Gives the owner's top-left in screen coordinates. A form's own position is used as it stands,
// while a child's position is relative to its parent and is converted through it: a panel at (20,
// 30) becomes the parent's ClientToScreen(20, 30). The owner must not be null.
TPoint OwnerOrigin(TControl* owner) {
    if (dynamic_cast<TForm*>(owner)) return Point(owner->Left(), owner->Top());
    if (TWinControl* p = owner->Parent()) return p->ClientToScreen(Point(owner->Left(), owner->Top()));
    return owner->ClientToScreen(Point(0, 0));
}

void StepAsideForModalWindows(TFFormHint& w);

void ShowModeless(TFFormHint& w, bool ownerlessRich) {
    StepAsideForModalWindows(w);
    w.Show();
    w.PlaceOnScreen();
    w.ShowPlaced();
    // Only now is the final height used to seat the box at the bottom: with a work area from 0 to
    // 768 and a box 58 high, the top becomes 710. Target is rewritten to match, or it would still
    // describe the earlier position.
    if (ownerlessRich) {
        const TRect& wa = w.WorkArea;
        w.SetTop(wa.Height() - w.Target.Height());
        w.Target = Bounds(w.Left(), w.Top(), w.Target.Width(), w.Target.Height());
    }
}

// A hint of a window that a modal dialog blocks (the first picture's hint while the start-up
// question is open) would stand on top of that dialog's box: it waits until no modal dialog
// blocks its window any more. Hints of the modal window itself, or without a window, show at once.
bool BehindModalWindow(const TFFormHint& w) {
    // With no modal window, no owner, or the hint itself as the modal window, nothing can block
    // the box.
    QWidget* modal = QApplication::activeModalWidget();
    const TControl* owner = w.OwnerControl();
    if (!modal || !owner || modal == &w) return false;
    // A tool window shown during the modal run (the colour editor's region panel) belongs to
    // the modal window, and its hints show at once.
    return core::IsWindowBlockedByModal(owner->window());
}

// A shown box of a window that a modal window then opens over steps aside: hidden while the
// modal window blocks its window, shown again where it was when that ends.
void StepAsideForModalWindows(TFFormHint& w) {
    // A reused box comes through here at every modeless show; finding the timer by its name keeps
    // it to one watch per hint.
    if (w.findChild<QTimer*>(QStringLiteral("asideForModal"), Qt::FindDirectChildrenOnly)) return;
    auto* watch = new QTimer(&w);  // ends with the hint
    watch->setObjectName(QStringLiteral("asideForModal"));
    watch->setInterval(100);
    // Passing the hint as context drops the connection when the hint is destroyed, so the captured
    // reference cannot outlive it.
    QObject::connect(watch, &QTimer::timeout, &w, [&w] {
        if (w.Closing) return;
        const bool behind = BehindModalWindow(w);
        // The property marks boxes hidden by this watch. A box hidden for another reason has no
        // mark and is not brought back.
        if (behind && w.isVisible()) {
            w.setProperty("steppedAside", true);
            w.hide();
        } else if (!behind && w.property("steppedAside").toBool()) {
            w.setProperty("steppedAside", false);
            w.show();
        }
    });
    watch->start();
}

// Polls every 100 ms until the modal window no longer blocks the owner, then does the show that
// ShowPlacedHint put off. The timer's name lets a later show of the same box find and cancel the
// wait.
void ShowWhenModalEnds(TFFormHint& w, bool ownerlessRich) {
    auto* wait = new QTimer(&w);  // ends with the hint when it is freed before
    wait->setObjectName(QStringLiteral("waitForModal"));
    wait->setInterval(100);
    QObject::connect(wait, &QTimer::timeout, &w, [&w, wait, ownerlessRich] {
        // A box closed while it waited must not appear afterwards.
        if (w.Closing) {
            wait->deleteLater();
            return;
        }
        if (BehindModalWindow(w)) return;
        // Deleted later, not at once, because this code runs inside the timer's own signal.
        wait->deleteLater();
        ShowModeless(w, ownerlessRich);
    });
    wait->start();
}

// The show proper: placed, shown (modally or not), grown. Modal shows answer nullptr.
TFFormHint* ShowPlacedHint(TFFormHint* w, const TRect& r, TNoviceHintFlags flags, bool ownerlessRich) {
    w->Placement = r;
    if (TControl* o = w->OwnerControl()) o->Update();
    if (flags & nhModal) {
        // ShowModal returns only when the box has closed, so placing and growing it has to happen
        // from this callback during the modal run.
        w->ModalShownProc = [](TFFormHint* x) {
            x->PlaceOnScreen();
            x->ShowPlaced();
            const TRect& wa = x->WorkArea;
            // An empty work area, as ShowNoviceHintEx sets for an owned box, leaves the top where
            // PlaceOnScreen put it.
            if (wa.Left != wa.Right && wa.Top != wa.Bottom)
                x->SetTop(wa.Bottom - wa.Top - x->Target.Height());
        };
        w->ShowModal();
        // A modal box ends with its modal run and frees itself.
        w->Closing = true;
        // The freeing is deferred, so the window stays listed for a while; with Closing already
        // set, no show in between picks it.
        w->Release();
        return nullptr;
    }
    w->ModalShownProc = nullptr;
    // A box handed to this show is no longer waiting for an earlier one.
    if (auto* waiting = w->findChild<QTimer*>(QStringLiteral("waitForModal"), Qt::FindDirectChildrenOnly)) {
        // Stopped at once, since deleteLater leaves the timer alive until the event loop runs and
        // it could still fire. Clearing the name keeps another show from finding the dying timer.
        waiting->stop();
        waiting->setObjectName({});
        waiting->deleteLater();
    }
    // The caller gets a window that is not yet visible, so a non-null result does not mean the box
    // is on screen.
    if (BehindModalWindow(*w)) {
        ShowWhenModalEnds(*w, ownerlessRich);
        return w;
    }
    ShowModeless(*w, ownerlessRich);
    return w;
}

// Steps 4 to 7 of every show: text, body mode, measurement.
TRect PrepareHint(TFFormHint* w, bool rich, std::uint8_t kind, const Acquired& a, const std::string& text,
                  int width) {
    // The same composed text is stored and measured, so the box has room for the added instruction
    // lines.
    const std::string composed = ComposeNoviceHintText(text, rich, a.checkVisible);
    w->Rich = rich;
    w->SetHintText(composed);
    w->Kind = kind;
    return w->MeasureBox(a.checkVisible, a.actionVisible, composed, width);
}

}  // namespace

// The default target of a box's check box: ticking stores true and makes AcquireNoviceHintWindow
// refuse kind 1, unticking stores false and allows it again. Numbers out of range are ignored.
void SetNoviceHintDontShow(int HintNumber, bool Value) {
    if (ValidNumber(HintNumber)) Tables().dontShow[std::size_t(HintNumber)] = Value;
}

// A reference to the live list, which changes as boxes open and go; copy it before closing or
// showing anything in a loop.
const std::vector<TFFormHint*>& NoviceHintWindows() {
    return Tables().windows;
}
const std::vector<int>& NoviceHintsShownList() {
    return Tables().shownList;
}
// Stays true after a box was closed with its close box, so it does not tell whether a window is
// open.
bool NoviceHintShown(int n) {
    return ValidNumber(n) && Tables().shown[std::size_t(n)];
}
bool NoviceHintDontShow(int n) {
    return ValidNumber(n) && Tables().dontShow[std::size_t(n)];
}

// With the check box, "Tip" becomes "Tip", a blank line, the close line and the don't-show line; a
// rich body gets only the don't-show line, directly below "Tip".
std::string ComposeNoviceHintText(const std::string& text, bool rich, bool checkVisible) {
    std::string s = text;
    if (!rich) s += std::string("\r\r") + kCloseLine;
    if (checkVisible) s += std::string("\r") + kDontShowLine;
    return s;
}

// Centres a plain box on its owner: a box of 305 by 60 over an owner of 505 by 160 at (0, 0) lands
// at (100, 50). If the owner is smaller than the box, the final true keeps the box's top-left at
// the owner's.
TFFormHint* ShowNoviceHint(std::uint8_t Kind, TNoviceHintFlags Flags, int HintNumber, TNotifyEvent OnAction,
                           TControl* Owner, const std::string& Text) {
    if (!Owner) return nullptr;  // the box goes over its owner
    if (!IsNoviceHintAllowed(Kind, HintNumber)) return nullptr;
    const Acquired a = AcquireNoviceHintWindow(Kind, Flags, HintNumber, Owner, OnAction);
    if (!a.window) return nullptr;
    const TRect box = PrepareHint(a.window, false, Kind, a, Text, kNoviceHintTextWidth);
    const TRect r = CentreHintOver(box, OwnerOrigin(Owner), TSize(Owner->Width(), Owner->Height()), true);
    return ShowPlacedHint(a.window, r, Flags, false);
}

// Places the box 16 pixels right of and below the control's client origin, so a box measured at
// (0, 0) for a control at (200, 100) goes to (216, 116).
TFFormHint* ShowNoviceHintAtControl(std::uint8_t Kind, TNoviceHintFlags Flags, int HintNumber,
                                    TNotifyEvent OnAction, TControl* Control, const std::string& Text) {
    if (!Control) return nullptr;
    if (!IsNoviceHintAllowed(Kind, HintNumber)) return nullptr;
    const Acquired a = AcquireNoviceHintWindow(Kind, Flags, HintNumber, Control, OnAction);
    if (!a.window) return nullptr;
    const TRect box = PrepareHint(a.window, false, Kind, a, Text, kNoviceHintTextWidth);
    const TPoint o = Control->ClientToScreen(Point(0, 0));
    const TRect r = Bounds(box.Left + o.X + 16, box.Top + o.Y + 16, box.Width(), box.Height());
    return ShowPlacedHint(a.window, r, Flags, false);
}

// The common end of the request-based shows. Unlike ShowNoviceHint, it accepts a null owner.
TFFormHint* ShowNoviceHintEx(const TNoviceHintRequest& request) {
    const TNoviceHintRequest& q = request;
    if (!IsNoviceHintAllowed(q.kind, q.hintNumber)) return nullptr;
    const Acquired a = AcquireNoviceHintWindow(q.kind, q.flags, q.hintNumber, q.owner, q.onAction);
    if (!a.window) return nullptr;
    TFFormHint* w = a.window;
    // Written on every call, so a reused box with an owner does not keep the work area of an
    // earlier ownerless show.
    w->WorkArea = q.owner ? TRect{} : q.workArea;
    // The raised width also goes into the placement below, not only into the measuring: 120 counts
    // as 200 in both.
    const int width = std::max(q.width, kNoviceHintMinTextWidth);
    w->SetColors(q.backColor, q.textColor);
    const TRect box = PrepareHint(w, q.rich, q.kind, a, q.text, width);
    TRect r;
    // A rich box with an owner ignores x and y. The final false lets it overhang a smaller owner
    // on both sides: 305 wide over an owner 100 wide at 40 gives a left of 40 - 102 = -62.
    if (q.rich && q.owner)
        r = CentreHintOver(box, OwnerOrigin(q.owner), TSize(q.owner->Width(), q.owner->Height()), false);
    else
        r = PlaceHintAt(box, q.x, q.y, width, q.rightAligned);
    // The modal case is left out because ModalShownProc seats such a box itself.
    return ShowPlacedHint(w, r, q.flags, q.rich && !q.owner && !(q.flags & nhModal));
}

// Works on a copy and overwrites the fields this show does not use, so stray values in the request
// cannot reach ShowNoviceHintEx.
TFFormHint* ShowNoviceHintAt(const TNoviceHintRequest& request) {
    TNoviceHintRequest plain = request;
    plain.backColor = plain.textColor = clBlack;
    plain.rich = plain.rightAligned = false;
    plain.workArea = TRect{};
    return ShowNoviceHintEx(plain);
}

// With x 100 and width 250 the right edge is 100 + 250 + 55 = 405. A width of 120 is raised to 200
// first, which gives 355.
TFFormHint* ShowNoviceHintRightAligned(const TNoviceHintRequest& request) {
    TNoviceHintRequest plain = request;
    plain.backColor = plain.textColor = clBlack;
    plain.rich = false;
    plain.rightAligned = true;
    plain.workArea = TRect{};
    return ShowNoviceHintEx(plain);
}

TFFormHint* ShowColoredNoviceHint(const TNoviceHintRequest& request) {
    TNoviceHintRequest rich = request;
    rich.rich = true;
    rich.rightAligned = false;
    rich.x = rich.y = 0;
    rich.workArea = TRect{};
    // The box's height is not known yet, so y starts at the bottom edge and the top is corrected
    // when the box is shown.
    if (!rich.owner) {
        rich.workArea = Screen->WorkAreaRect();
        rich.x = rich.workArea.Left;
        rich.y = rich.workArea.Bottom;
    }
    return ShowNoviceHintEx(rich);
}

// Packs positional arguments into a request; the braced single argument selects the request
// overload. Designated initialisers must follow the field order of TNoviceHintRequest, so
// reordering that struct breaks these wrappers.
TFFormHint* ShowNoviceHintAt(std::uint8_t Kind, TNoviceHintFlags Flags, int HintNumber, TNotifyEvent OnAction,
                             int X, int Y, int Width, TControl* Owner, const std::string& Text) {
    return ShowNoviceHintAt({.kind = Kind,
                             .flags = Flags,
                             .hintNumber = HintNumber,
                             .onAction = std::move(OnAction),
                             .x = X,
                             .y = Y,
                             .width = Width,
                             .owner = Owner,
                             .text = Text});
}
TFFormHint* ShowNoviceHintRightAligned(std::uint8_t Kind, TNoviceHintFlags Flags, int HintNumber,
                                       TNotifyEvent OnAction, int X, int Y, int Width, TControl* Owner,
                                       const std::string& Text) {
    return ShowNoviceHintRightAligned({.kind = Kind,
                                       .flags = Flags,
                                       .hintNumber = HintNumber,
                                       .onAction = std::move(OnAction),
                                       .x = X,
                                       .y = Y,
                                       .width = Width,
                                       .owner = Owner,
                                       .text = Text});
}
// Takes no x or y, because the request overload sets both itself.
TFFormHint* ShowColoredNoviceHint(std::uint8_t Kind, TNoviceHintFlags Flags, int HintNumber,
                                  TNotifyEvent OnAction, int Width, TControl* Owner, const std::string& Text,
                                  TColor BackColor, TColor TextColor) {
    return ShowColoredNoviceHint({.kind = Kind,
                                  .flags = Flags,
                                  .hintNumber = HintNumber,
                                  .onAction = std::move(OnAction),
                                  .width = Width,
                                  .owner = Owner,
                                  .text = Text,
                                  .backColor = BackColor,
                                  .textColor = TextColor});
}
// The order differs from the other wrappers: Rich and RightAligned come first, and OnAction comes
// before HintNumber.
TFFormHint* ShowNoviceHintEx(bool Rich, bool RightAligned, std::uint8_t Kind, TNoviceHintFlags Flags,
                             TNotifyEvent OnAction, int HintNumber, int X, int Y, int Width, TColor BackColor,
                             TColor TextColor, TControl* Owner, const std::string& Text,
                             const TRect& WorkArea) {
    return ShowNoviceHintEx({.kind = Kind,
                             .flags = Flags,
                             .hintNumber = HintNumber,
                             .onAction = std::move(OnAction),
                             .x = X,
                             .y = Y,
                             .width = Width,
                             .owner = Owner,
                             .text = Text,
                             .backColor = BackColor,
                             .textColor = TextColor,
                             .rich = Rich,
                             .rightAligned = RightAligned,
                             .workArea = WorkArea});
}

void CloseAllNoviceHints() {
    // Closing can run handlers that show another hint and so change the list; the loop walks a
    // copy. Boxes opened that way are not closed here.
    const std::vector<TFFormHint*> copy = Tables().windows;
    for (TFFormHint* w : copy)
        if (!w->Closing) w->Close();
}

// Takes the last created visible box and closes only that one. Boxes waiting behind or hidden for
// a modal window are passed over. PressClose counts as the user's close, so a kind 0 hint stays
// refused afterwards.
bool CloseNewestShownNoviceHint() {
    const std::vector<TFFormHint*> copy = Tables().windows;
    for (auto it = copy.rbegin(); it != copy.rend(); ++it) {
        if ((*it)->Closing || !(*it)->isVisible()) continue;
        (*it)->PressClose();
        return true;
    }
    return false;
}

// Does not count as the close box, so a kind 0 hint may show again once its window is gone. The
// answer is also true when the matching box was already closing.
bool CloseNoviceHint(int HintNumber) {
    bool found = false;
    const std::vector<TFFormHint*> copy = Tables().windows;
    for (TFFormHint* w : copy) {
        if (w->HintNumber != HintNumber) continue;
        found = true;
        if (!w->Closing) w->Close();
    }
    return found;
}

// Searches from the newest back. The result may be closing or not yet visible, so check before
// using it.
TFFormHint* FindNoviceHint(int HintNumber) {
    const auto& list = Tables().windows;
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->HintNumber == HintNumber) return *it;
    return nullptr;
}

void ClearNoviceHintFlags(int HintNumber) {
    if (!ValidNumber(HintNumber)) return;
    Tables().shown[std::size_t(HintNumber)] = false;
    Tables().dontShow[std::size_t(HintNumber)] = false;
}

// The flags are cleared before the hook runs, so a handler that shows the hint again is not
// refused by them.
void ResetNoviceHint(int HintNumber) {
    ClearNoviceHintFlags(HintNumber);
    if (OnNoviceHintReset) OnNoviceHintReset(HintNumber, false);
}

void ResetAllNoviceHints() {
    // Starts at 1, so 106 numbers are reported and cleared; number 0 keeps its flags.
    for (int n = 1; n < kNoviceHintNumbers; ++n) {
        if (OnNoviceHintState) OnNoviceHintState(n, false);
        ClearNoviceHintFlags(n);
    }
    Tables().shownList.clear();
}

void ReportShownNoviceHints() {
    if (!OnNoviceHintState) return;
    // A handler that shows or resets hints may change the list during the loop, hence the copy.
    const std::vector<int> copy = Tables().shownList;
    for (int n : copy) OnNoviceHintState(n, true);
}

void InstallNoviceHintServices() {
    // Looks up OnNoviceHintState only when the hook runs, so the handler may be set after this
    // call.
    core::ReportShownNoviceHintsHook = [] { ReportShownNoviceHints(); };
}

void ShutdownNoviceHints() {
    auto& t = Tables();
    while (!t.windows.empty()) {
        TFFormHint* w = t.windows.back();
        // The notification is cut and the entry popped before the delete, so WindowDestroyed does
        // not edit the list this loop is emptying.
        w->DestroyNotification = nullptr;
        t.windows.pop_back();
        delete w;  // removes itself from its owner's components
    }
    t.shownList.clear();
    t.shown.fill(false);
    t.dontShow.fill(false);
}

}  // namespace controls
