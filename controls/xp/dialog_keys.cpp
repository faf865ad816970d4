// dialog_keys.cpp — routing of Enter, Esc and accelerator letters to a form's XP controls.
#include "controls/xp/dialog_keys.h"

#include <QKeyEvent>

#include "platform/vcl/forms/forms.h"

namespace controls {

namespace {

// Marks the router among the form's children; WatchDialogKeys searches for this name to avoid
// adding a second one.
constexpr const char* kRouterName = "xpDialogKeys";

// Watches the key presses that reach the form itself: those no control took (a focused
// edit keeps the letters it types, a memo its Enter).
class DialogKeyRouter : public QObject {
public:
    explicit DialogKeyRouter(TForm* form) : QObject(form), form_(form) {
        setObjectName(kRouterName);
        form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != form_ || e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // The keypad flag is masked out, so Enter on the keypad still counts as pressed without
        // modifiers.
        const Qt::KeyboardModifiers mods =
            k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        const Word key = VirtualKeyFromQt(k->key(), k->modifiers() & Qt::KeypadModifier);
        if (key == VK_RETURN || key == VK_ESCAPE) {
            if (mods != Qt::NoModifier) return false;
            // Returning true ends the event here; if no control took the key, the form handles it
            // as usual.
            if (BroadcastDialogKey(form_, key)) {
                k->accept();
                return true;
            }
            return false;
        }
        // Virtual key codes of letters and digits equal their upper-case character codes, so the
        // cast below yields the accelerator directly. Ctrl, Meta and combinations such as Alt with
        // Shift are left alone.
        const bool letter = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
        if (letter && (mods == Qt::NoModifier || mods == Qt::AltModifier || mods == Qt::ShiftModifier)) {
            if (BroadcastDialogChar(form_, static_cast<char>(key))) {
                k->accept();
                return true;
            }
        }
        return false;
    }

private:
    TForm* form_;
};

// Asks a control before its children and stops at the first taker, so the child lists are not read
// again after a control has acted. Controls that are no XpKeyTarget are still searched for
// children.
template <class F>
bool Walk(TWinControl* w, const F& f) {
    for (int i = 0; i < w->ControlCount(); ++i) {
        TControl* c = w->Controls(i);
        if (auto* t = dynamic_cast<XpKeyTarget*>(c))
            if (f(t)) return true;
        if (auto* cw = dynamic_cast<TWinControl*>(c))
            if (Walk(cw, f)) return true;
    }
    return false;
}

}  // namespace

void WatchDialogKeys(TControl* control) {
    TForm* form = control ? control->ParentForm() : nullptr;
    // A form is not watched on its own behalf, and a control without a form can simply call again
    // later.
    if (!form || form == control) return;
    // Searching direct children alone keeps the router of a nested form from being taken for this
    // form's own.
    if (form->findChild<QObject*>(kRouterName, Qt::FindDirectChildrenOnly)) return;
    new DialogKeyRouter(form);  // a Qt child of the form, freed with it
}

bool BroadcastDialogKey(TWinControl* form, Word key) {
    return form && Walk(form, [key](XpKeyTarget* t) { return t->DialogKey(key); });
}

// Code 0 stands for no accelerator and is turned away before any control is asked.
bool BroadcastDialogChar(TWinControl* form, char accel) {
    return form && accel != 0 && Walk(form, [accel](XpKeyTarget* t) { return t->DialogChar(accel); });
}

// Tests the direct parent alone; the control's own state is left to the caller.
bool ParentCanTakeAccelerator(const TControl* control) {
    const TWinControl* p = control->Parent();
    return p && p->Showing() && p->Enabled();
}

}  // namespace controls
