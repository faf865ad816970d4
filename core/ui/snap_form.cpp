// snap_form.cpp — TSnapForm: snapping arithmetic, timers, re-activation and text replacement.
#include "core/ui/snap_form.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QRandomGenerator>
#include <QShowEvent>
#include <cstdlib>

#include "core/ui/window_machinery.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/stdctrls.h"

namespace core {

namespace {

// Snaps a dragged window to the edges of its screen area, keeps forms enabled or in front by
// timers, and replaces placeholders in control texts. A user's move runs from moveEvent through
// WMMoving, which picks an area with SnapAreaFor and lets SnapMovingRect adjust the rectangle.
// SnapState carries the held edges and the drift from one move to the next, and SnapNewDrag has to
// reset the drift between drags. The timer ticks are independent of this and obey their own
// suspend counts.
int& EdgeOf(TRect& r, SnapEdge e) {
    switch (e) {
        case seLeft:
            return r.Left;
        case seTop:
            return r.Top;
        case seRight:
            return r.Right;
        default:
            return r.Bottom;
    }
}

int EdgeOf(const TRect& r, SnapEdge e) {
    return EdgeOf(const_cast<TRect&>(r), e);
}

bool Horizontal(SnapEdge e) {
    return e == seLeft || e == seRight;
}

constexpr SnapEdge kEdges[] = {seLeft, seTop, seRight, seBottom};

// Holds while the four edges are numbered 0 to 3 with opposite ones two apart; the Snapped bits
// use the same numbers.
SnapEdge Opposite(SnapEdge e) {
    return static_cast<SnapEdge>((e + 2) % 4);
}

// Hold-or-release of one snapped edge.
void HoldOrRelease(SnapState& s, SnapEdge e, const TRect& r, const TRect& a, int& shift) {
    if (!s.IsSnapped(e)) return;
    bool& fresh = Horizontal(e) ? s.FreshX : s.FreshY;
    const int release = Horizontal(e) ? s.ReleaseDistanceX : s.ReleaseDistanceY;
    int& drift = s.Drift[e];
    const int re = EdgeOf(r, e);
    const int ae = EdgeOf(a, e);
    // A held window goes back to the edge after a move, so m is the new travel and drift the sum
    // the user has really dragged.
    const int m = re - ae;
    drift += m;
    if (std::abs(drift) > release) {
        // Lets go: the window lands where the drag would have put it.
        drift -= m;
        // m is already in r, so the shift adds just the earlier travel: with a release distance of
        // 25 and moves of 10, 10 and 10, drift is 30, the shift 20, and the window ends 30 from
        // the edge.
        shift = drift;
        if (fresh) shift = 0;
        fresh = false;
        s.Snapped &= static_cast<std::uint8_t>(~(1u << e));
        drift = 0;
        return;
    }
    if (e == seLeft || e == seTop) {
        if (re - drift < ae + release) shift = ae - re;
    } else {
        if (re - drift > ae - release) shift = ae - re;
    }
    // In a fresh drag a still-held edge does not pull: the window moves freely from where it
    // stands until it is beyond the release distance, and can then be caught again.
    if (fresh) {
        shift = 0;
        drift = 0;
    }
}

}  // namespace

// Changes r in place. Held edges are dealt with first, and if one of them shifts the window, no
// new edge is caught in this call.
void SnapMovingRect(SnapState& s, TRect& r, const TRect& a) {
    if (!s.SnapEnabled) return;
    int shiftX = 0, shiftY = 0;
    for (SnapEdge e : kEdges) HoldOrRelease(s, e, r, a, Horizontal(e) ? shiftX : shiftY);
    if (shiftX != 0 || shiftY != 0) {
        OffsetRect(r, shiftX, shiftY);
        return;
    }
    for (SnapEdge e : kEdges) {
        // An axis holds one edge at a time, since the window keeps its size and two edges would
        // pull against each other.
        if (s.IsSnapped(Opposite(e)) || s.IsSnapped(e)) continue;
        const int distance = Horizontal(e) ? s.SnapDistanceX : s.SnapDistanceY;
        const int re = EdgeOf(r, e);
        const int ae = EdgeOf(a, e);
        if (ae - distance <= re && re <= ae + distance) {
            (Horizontal(e) ? shiftX : shiftY) = ae - re;
            // The jump counts as drift: caught at 12 from the edge, the window needs more than 13
            // further pixels the same way to pass a release distance of 25.
            s.Drift[e] = re - ae;
            s.Snapped |= static_cast<std::uint8_t>(1u << e);
            (Horizontal(e) ? s.FreshX : s.FreshY) = false;
        }
        // An edge already lying exactly on the area gives no shift, so the search goes on and a
        // second one can be caught.
        if (shiftX != 0 || shiftY != 0) break;
    }
    if (shiftX != 0 || shiftY != 0) OffsetRect(r, shiftX, shiftY);
}

// The Snapped bits stay, so a window left on an edge is still known to be held there; the fresh
// flags stop it from leaping when the new drag starts.
void SnapNewDrag(SnapState& s) {
    s.Drift = {};
    s.FreshX = true;
    s.FreshY = true;
}

TRect SnapAreaFor(TPoint cursor, const std::vector<TRect>& monitors, const TRect& workArea) {
    std::size_t index = 0;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const TRect& m = monitors[i];
        if (m.Left <= cursor.X && cursor.X < m.Right && m.Top <= cursor.Y && cursor.Y < m.Bottom) index = i;
    }
    // Index 0 also stands for a cursor on no monitor or an empty list, so these get the work area;
    // other monitors use their rectangle from the list.
    return index == 0 ? workArea : monitors[index];
}

bool WindowSystemPlacesWindows() {
    // Wayland and the offscreen platform place windows themselves; X11 lets the program.
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

std::string ReplacePlaceholder(const std::string& text, const std::string& placeholder,
                               const std::string& replacement) {
    // An empty key would be found at every position and the loop would not end.
    if (placeholder.empty()) return text;
    const std::string key = UpperCase(placeholder);
    std::string result = text;
    // A replacement that holds the placeholder would be found again for ever: then the
    // search goes on after each replacement instead of from the beginning.
    const bool restart = UpperCase(replacement).find(key) == std::string::npos;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = UpperCase(result).find(key, from);
        if (at == std::string::npos) break;
        result = result.substr(0, at) + replacement + result.substr(at + placeholder.size());
        // Starting over also catches a placeholder formed by joining the parts: removing "AB" from
        // "AABB" leaves "AB" and then nothing.
        from = restart ? 0 : at + replacement.size();
    }
    return result;
}

// ---------------------------------------------------------------------------

TSnapForm::TSnapForm(TComponent* AOwner) : TForm(AOwner) {
    InstallWindowMachinery();
    // The distance goes first because the release margin is added to it: 8 + 16 + 1 = 25.
    SetSnapDistance(16, 16);
    SetReleaseMargin(8, 8);
}

TSnapForm::~TSnapForm() {
    if (clearReference_) clearReference_();
    clearReference_ = nullptr;
    // The timers are the form's components and go with it; they must not tick into a
    // half-destroyed form.
    for (TTimer* t : {keepEnabledTimer_, keepInFrontTimer_})
        if (t) {
            t->SetEnabled(false);
            t->OnTimer = nullptr;
        }
}

void TSnapForm::SetSnapEnabled(bool value) {
    snap_.SnapEnabled = value;
    if (!value) snap_.Drift = {};
}

// Leaves the release distances as they are; SetReleaseMargin has to be called again to make them
// follow a new distance.
void TSnapForm::SetSnapDistance(int x, int y) {
    snap_.SnapDistanceX = x;
    snap_.SnapDistanceY = y;
}

void TSnapForm::SetReleaseMargin(std::uint16_t x, std::uint16_t y) {
    snap_.ReleaseDistanceX = x + snap_.SnapDistanceX + 1;
    snap_.ReleaseDistanceY = y + snap_.SnapDistanceY + 1;
}

// Calls are counted: off adds one suspension, on takes one away, and the tick works at exactly
// zero, so two offs need two ons.
void TSnapForm::SetKeepEnabled(bool on) {
    if (!on) {
        ++keepEnabledSuspend_;
        return;
    }
    --keepEnabledSuspend_;
    if (!keepEnabledTimer_) {
        keepEnabledTimer_ = new TTimer(this);  // owned by the form
        keepEnabledTimer_->SetInterval(250);
        keepEnabledTimer_->OnTimer = [this](TObject*) { KeepEnabledTick(); };
    }
}

void TSnapForm::SetKeepInFront(bool on) {
    if (!on) {
        ++keepInFrontSuspend_;
        return;
    }
    --keepInFrontSuspend_;
    if (!keepInFrontTimer_) {
        keepInFrontTimer_ = new TTimer(this);  // owned by the form
        keepInFrontTimer_->SetInterval(300);
        keepInFrontTimer_->OnTimer = [this](TObject*) { KeepInFrontTick(); };
    }
}

QWidget* TSnapForm::OwnerWindow() const {
    TComponent* owner = Owner();
    if (!owner) return nullptr;
    if (auto* control = dynamic_cast<TWinControl*>(owner)) return control;
    return Application->MainForm();
}

bool TSnapForm::KeepEnabledTick() {
    if (!isVisible() || !Application->Active() || keepEnabledSuspend_ != 0) return false;
    if (isEnabled() && !IsWindowBlockedByModal(this)) return false;
    // A form tied to its owner stays blocked for as long as the owner is.
    if (KeepEnabledWithOwner && !IsWindowEnabledNow(OwnerWindow())) return false;
    if (isEnabled()) {
        // Qt blocks the windows that were open when a modal run began instead of disabling
        // them: the form joins the modal run, as re-enabling it would do.
        FollowModalForm();
        return !IsWindowBlockedByModal(this);
    }
    SetEnabled(true);
    return true;
}

bool TSnapForm::KeepInFrontTick() {
    if (!isVisible() || !Application->Active() || !Enabled() || keepInFrontSuspend_ != 0) return false;
    if (KeepInFrontWithOwner) {
        QWidget* owner = OwnerWindow();
        if (!owner || !windowHandle() || !IsWindowEnabledNow(owner)) return false;
    }
    // Raised without being activated; the offscreen platform keeps no stacking order.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) raise();
    // The next tick comes after 300 to 549 ms, so forms doing the same do not stay in step.
    if (keepInFrontTimer_)
        keepInFrontTimer_->SetInterval(300 + static_cast<unsigned>(QRandomGenerator::global()->bounded(250)));
    return true;
}

TRect TSnapForm::WMMoving(const TRect& proposed) {
    TRect r = proposed;
    if (!snap_.SnapEnabled) return r;
    std::vector<TRect> monitors;
    for (const TMonitor& m : Screen->AllMonitors()) monitors.push_back(m.BoundsRect);
    SnapMovingRect(snap_, r, SnapAreaFor(Mouse->CursorPos(), monitors, Screen->WorkAreaRect()));
    return r;
}

void TSnapForm::WMNCMouseMove() {
    // With the left button down the drag is still running, and resetting the drift would lose the
    // way it has gone.
    if (QGuiApplication::mouseButtons() & Qt::LeftButton) return;
    SnapNewDrag(snap_);
}

void TSnapForm::WMActivate(bool active) {
    if (active && !IsWindowEnabledNow(this) && KeepInFrontWithOwner) ActivateModalForms();
}

bool TSnapForm::event(QEvent* e) {
    const bool result = TForm::event(e);
    if (e->type() == QEvent::WindowActivate) WMActivate(true);
    if (e->type() == QEvent::NonClientAreaMouseMove) WMNCMouseMove();
    return result;
}

void TSnapForm::moveEvent(QMoveEvent* e) {
    TForm::moveEvent(e);
    // Only the user's drags snap: moves the window system reports, on a window system
    // that lets the program place its windows.
    if (placing_ || !e->spontaneous() || !isVisible() || !snap_.SnapEnabled || !WindowSystemPlacesWindows())
        return;
    // X11 reports no mouse moves over the frame: a pause between two moves means that
    // the last drag ended, which is when the class library saw the mouse over the frame.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (lastMoveMs_ < 0 || now - lastMoveMs_ > 400) WMNCMouseMove();
    lastMoveMs_ = now;
    const TRect proposed = FromQRect(frameGeometry());
    const TRect adjusted = WMMoving(proposed);
    if (adjusted == proposed) return;
    // move() causes another moveEvent, which this flag makes return early instead of snapping
    // again.
    placing_ = true;
    move(adjusted.Left, adjusted.Top);
    placing_ = false;
}

void TSnapForm::showEvent(QShowEvent* e) {
    // Every window opens on the monitor of the active form.
    if (!e->spontaneous() && !shownOnce_) {
        // A later show skips this step, so a form the user has moved is not centred here again.
        shownOnce_ = true;
        if (Position() == poScreenCenter || Position() == poDesktopCenter) {
            TForm* active = Screen->ActiveForm();
            if (active && active != this) {
                const TMonitor m = Screen->MonitorFromWindow(active, mdPrimary);
                if (!m.Primary && m.MonitorNum >= 0) CenterOn(m.WorkareaRect);
            }
        }
    }
    TForm::showEvent(e);
}

// ---------------------------------------------------------------------------

namespace {

void ReplaceTexts(TComponent* c, const std::string& placeholder, const std::string& replacement) {
    if (auto* item = dynamic_cast<TMenuItem*>(c)) {
        item->SetCaption(ReplacePlaceholder(item->Caption(), placeholder, replacement));
        item->SetHint(ReplacePlaceholder(item->Hint(), placeholder, replacement));
    } else if (auto* control = dynamic_cast<TControl*>(c)) {
        const std::string text = control->Caption();
        const std::string newText = ReplacePlaceholder(text, placeholder, replacement);
        if (newText != text) control->SetCaption(newText);
        const std::string hint = control->Hint();
        const std::string newHint = ReplacePlaceholder(hint, placeholder, replacement);
        if (newHint != hint) control->SetHint(newHint);
    }
}

// Follows ownership, not parentage: a control is reached through the component that owns it.
void ReplaceInRoot(TComponent* root, const std::string& placeholder, const std::string& replacement) {
    ReplaceTexts(root, placeholder, replacement);
    for (int i = 0; i < root->ComponentCount(); ++i) {
        TComponent* c = root->Components(i);
        if (dynamic_cast<TWinControl*>(c)) ReplaceInRoot(c, placeholder, replacement);
        ReplaceTexts(c, placeholder, replacement);
    }
}

}  // namespace

void TSnapForm::ReplaceTextInControls(const std::string& placeholder, const std::string& replacement,
                                      TComponent* root) {
    if (root) ReplaceInRoot(root, placeholder, replacement);
}

}  // namespace core
