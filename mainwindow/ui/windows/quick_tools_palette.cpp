// quick_tools_palette.cpp — the Quick Tools palette's buttons, posted presses, key hand-over and
// the program's one palette.
#include "mainwindow/ui/windows/quick_tools_palette.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QToolButton>

#include <algorithm>
#include <map>

#include "controls/help/help_tips_window.h"
#include "controls/xp/xp_check_radio.h"
#include "core/ui/shared_images.h"
#include "platform/vcl/base/timer.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/imglist.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/stdctrls.h"

namespace mainwindow {

namespace {

// Button n travels as this base plus n: the press of a button with message 0x22 is posted as
// 0x0422, and the constructor registers a message handler under that same sum.
constexpr UINT kWmUser = 0x0400;
// Side of a square button and also the step to the next one in its row. Rows lie kCell + 1 = 25
// pixels apart, which leaves one pixel between them.
constexpr int kCell = 24;

// The one living palette, or null. ShowQuickTools sets it; closing or destroying the palette
// clears it, so the free functions below test it before each use.
TFZarnellFeaturesAll* ThePalette = nullptr;
// Kept outside the palette because it may be set while none exists. BuildButtons and SetOnPreview
// read it to give the preview button its state.
bool PreviewAvailable = false;

// Without the program's shared glyphs a short mark stands on each button.
const std::map<std::string_view, const char*>& Marks() {
    static const std::map<std::string_view, const char*> marks = {
        {"SBSave", "Sav"},       {"SBEdit", "Edt"},         {"SBFilter", "Flt"},   {"SBPreview", "Prv"},
        {"SBRotateR", "R>"},     {"SBRotateL", "<R"},       {"SBFlip", "Flp"},     {"SBMirror", "Mir"},
        {"SBRotateAny", "R*"},   {"SBCrop", "Crp"},         {"SBZoom", "Rsz"},     {"SBRedEye", "Eye"},
        {"SBText", "Txt"},       {"SBAdjustColors", "Col"}, {"SBGray", "B/W"},     {"SBSepia", "Sep"},
        {"SBNeg", "Neg"},        {"SBSharp", "Shp"},        {"SBTagsOn", "T+"},    {"SBTagsFlip", "T~"},
        {"SBTagsOff", "T-"},     {"SBTagsCopy", "Cpy"},     {"SBTagsMove", "Mov"}, {"SBTagsDelete", "Del"},
        {"SBTagsRename", "Ren"}, {"SBTagsBatch", "Bat"},    {"SBWeb", "Web"},      {"SBContacts", "Cnt"},
        {"SBQuilt", "Qlt"},      {"SBDups", "Dup"},         {"SBPL", "PL"},        {"SBCDBurn", "CD"},
        {"SBPrint", "Prt"},      {"SBScanner", "Scn"},
    };
    return marks;
}

// Puts glyph `index` of `glyphs` on the button; false when there is none to show.
bool ShowGlyph(TSpeedButton* button, const TImageList* glyphs, int index, Qt::ToolButtonStyle style) {
    // Valid indexes run from 0 to Count() - 1. On false the button is left untouched, so
    // BuildButtons can put a text mark on it instead.
    if (!glyphs || index < 0 || index >= glyphs->Count()) return false;
    QToolButton* b = button->QtButton();
    b->setIcon(glyphs->Icon(index));
    b->setIconSize(QSize(glyphs->Width(), glyphs->Height()));
    b->setToolButtonStyle(style);
    return true;
}

}  // namespace

TFZarnellFeaturesAll::TFZarnellFeaturesAll(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellFeaturesAll");
    SetCaption("Quick Tools");
    SetBorderStyle(bsToolWindow);
    SetBorderIcons(biSystemMenu);
    SetClientWidth(129);
    SetKeyPreview(true);
    BuildButtons();
    Timer1 = new TTimer(this);
    Timer1->SetName("Timer1");
    Timer1->SetEnabled(false);
    Timer1->SetInterval(100);
    // ShowQuickTools starts the timer before it sets Active, so ticks up to that point end at the
    // first test and leave the interval as it is.
    Timer1->OnTimer = [this](TObject*) {
        if (!Active) return;
        // Stays above the main window without taking the activation.
        if (Visible() && !isActiveWindow()) raise();
        Timer1->SetInterval(100);
    };
    // The member is looked up at each key, not bound here, because the main window installs its
    // key handlers only after construction. The same goes for the two lambdas below.
    OnKeyDown = [this](TObject* s, Word& key, TShiftState shift) {
        if (keyDown_) keyDown_(s, key, shift);
    };
    OnKeyPress = [this](TObject* s, char& key) {
        if (keyPress_) keyPress_(s, key);
    };
    OnKeyUp = [this](TObject* s, Word& key, TShiftState shift) {
        if (keyUp_) keyUp_(s, key, shift);
    };
    // The shared pointer is dropped here, ahead of the destruction that caFree asks for, so a
    // later ShowQuickTools builds a new palette. The comparison with `this` keeps an old palette
    // from clearing the pointer to a newer one.
    OnClose = [this](TObject*, TCloseAction& action) {
        action = caFree;
        Active = false;
        Timer1->SetEnabled(false);
        if (ThePalette == this) ThePalette = nullptr;
        if (checkBox_ && checkBox_->Checked()) checkBox_->SetChecked(false);
    };
    // A key goes to the focused widget, which may be a child button, so the filter sits on the
    // application and eventFilter picks out the palette's own events. The destructor takes it off
    // first, before the members go.
    qApp->installEventFilter(this);
}

TFZarnellFeaturesAll::~TFZarnellFeaturesAll() {
    qApp->removeEventFilter(this);
    Active = false;
    if (ThePalette == this) ThePalette = nullptr;
}

// Lays the rows out from top to bottom, with `top` as the running position. A label takes 15
// pixels and a row of buttons 25, and the Help button follows the last row. The glyph list may be
// null, in which case the buttons get text marks.
void TFZarnellFeaturesAll::BuildButtons() {
    const TImageList* glyphs = core::FZarnellU4 ? core::FZarnellU4->ImageList1 : nullptr;
    int top = 4;
    for (const QuickToolsRow& row : QuickToolsRows()) {
        if (!row.label.empty()) {
            auto* label = NewControl<TLabel>(
                this, this, "L" + std::string(row.label.substr(0, row.label.find(' '))), 4, top, 121, 14);
            label->SetCaption(std::string(row.label));
            label->Font().SetStyle(fsBold);
            label->Font().SetSize(7);
            top += 15;
        }
        int left = 4;
        for (std::string_view name : row.names) {
            const auto b = std::find_if(QuickToolButtons().begin(), QuickToolButtons().end(),
                                        [&](const QuickToolButton& x) { return x.name == name; });
            // A name without a button entry is skipped before `left` moves on, so it leaves no gap
            // in the row.
            if (b == QuickToolButtons().end()) continue;
            auto* button = NewControl<TSpeedButton>(this, this, std::string(name), left, top, kCell, kCell);
            if (!ShowGlyph(button, glyphs, b->image, Qt::ToolButtonIconOnly)) {
                // at() throws std::out_of_range for an unknown name, so a button added to the
                // tables needs an entry in Marks() too.
                button->SetCaption(Marks().at(name));
                button->Font().SetSize(6);
            }
            button->SetHint(std::string(b->hint));
            button->SetShowHint(true);
            button->SetFlat(true);
            // Copied to a local because the lambdas below outlive this turn of the loop.
            const int message = b->message;
            button->OnClick = [this, message](TObject*) { PostMessage(this, kWmUser + message); };
            SetMessageHandler(kWmUser + message, [this, message](TMessage&) { RunButton(message); });
            // The message number is the index, here and in slots_, and entry 0 stays unused.
            // Nothing is checked at this point, so the table's numbers must fit the array.
            buttons_[static_cast<std::size_t>(message)] = button;
            left += kCell;
        }
        top += kCell + 1;
    }
    SBHelp = NewControl<TSpeedButton>(this, this, "SBHelp", 4, top + 4, 121, 22);
    SBHelp->SetCaption("Help");
    ShowGlyph(SBHelp, glyphs, kQuickToolsHelpImage, Qt::ToolButtonTextBesideIcon);
    SBHelp->OnClick = [](TObject*) { controls::ShowHelpTip(false, "features"); };
    // 4 pixels above the Help button, 22 for the button and 4 below it.
    SetClientHeight(top + 30);
    SetButtonEnabled("SBPreview", PreviewAvailable);
}

void TFZarnellFeaturesAll::SetOwnerWindow(TWinControl* owner, controls::TxpCheckBox* checkBox) {
    owner_ = owner;
    checkBox_ = checkBox;
}

void TFZarnellFeaturesAll::ClearHandlers() {
    for (TNotifyEvent& slot : slots_) slot = nullptr;
}

void TFZarnellFeaturesAll::SetHandler(int message, TNotifyEvent handler) {
    if (message < 1 || message > kQuickToolsButtonCount) return;
    slots_[static_cast<std::size_t>(message)] = std::move(handler);
}

void TFZarnellFeaturesAll::SetOnPreview(TNotifyEvent h) {
    SetHandler(0x04, std::move(h));
    SetButtonEnabled("SBPreview", PreviewAvailable);
}

void TFZarnellFeaturesAll::RunButton(int message) {
    if (message < 1 || message > kQuickToolsButtonCount) return;
    // A copy, so that the running handler stays alive even if it empties or replaces its own slot.
    const TNotifyEvent handler = slots_[static_cast<std::size_t>(message)];
    if (handler) handler(buttons_[static_cast<std::size_t>(message)]);
}

// Searches the numbered buttons only, so "SBHelp" gives null just as an unknown name does.
TSpeedButton* TFZarnellFeaturesAll::Button(std::string_view name) const {
    for (TSpeedButton* b : buttons_)
        if (b && b->Name() == name) return b;
    return nullptr;
}

void TFZarnellFeaturesAll::SetButtonEnabled(std::string_view name, bool enabled) {
    TSpeedButton* b = Button(name);
    if (!b) return;
    b->SetEnabled(enabled);
    b->Font().SetColor(enabled ? clBlack : clGray);
}

// Returning true ends the event's delivery: a space typed on a focused button goes to HandOver and
// doesn't press that button.
bool TFZarnellFeaturesAll::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::Wheel) return false;
    // Only what is meant for the palette or one of its buttons.
    for (QObject* o = watched; o; o = o->parent())
        if (o == this) {
            HandOver(event);
            return true;
        }
    return false;
}

// The focus moves first, then a key is replayed through the stored handlers. A wheel turn only
// moves the focus; the turn itself isn't passed on.
void TFZarnellFeaturesAll::HandOver(QEvent* event) {
    if (owner_ && owner_->CanFocus()) {
        owner_->activateWindow();
        owner_->SetFocus();
    } else {
        // Nothing of the palette keeps the focus.
        if (QWidget* focus = QApplication::focusWidget(); focus && (focus == this || isAncestorOf(focus)))
            focus->clearFocus();
    }
    // The main window's own key handling sees the key.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(event);
        Word key = VirtualKeyFromQt(k->key(), (k->modifiers() & Qt::KeypadModifier) != 0);
        const TShiftState shift = ShiftStateFromQt(k->modifiers());
        if (event->type() == QEvent::KeyPress) {
            if (keyDown_) keyDown_(this, key, shift);
            // Keys such as the arrows carry no text and give no key press. The test also
            // guarantees that at(0) has a character to return.
            if (keyPress_ && !k->text().isEmpty()) {
                char c = k->text().toLatin1().at(0);
                keyPress_(this, c);
            }
        } else if (keyUp_) {
            keyUp_(this, key, shift);
        }
    }
}

TFZarnellFeaturesAll* ShowQuickTools(TWinControl* owner, controls::TxpCheckBox* checkBox, int top,
                                     int rightEdge) {
    if (!ThePalette) {
        ThePalette = new TFZarnellFeaturesAll(owner);
        ThePalette->AfterConstruction();
    }
    TFZarnellFeaturesAll* p = ThePalette;
    p->SetOwnerWindow(owner, checkBox);
    p->Timer1->SetEnabled(true);
    p->ClearHandlers();
    // Aligned by the right edge: with rightEdge 1000 and a width of 135 the left side lands at
    // 865. It is computed again after Show, when the width may have grown by the frame.
    p->SetBounds(rightEdge - p->Width(), top, p->Width(), p->Height());
    p->Show();
    // The frame is known once the window shows.
    p->SetLeft(rightEdge - p->Width());
    p->Active = true;
    // Makes the first tick, and with it the first raise, come almost at once. The timer's handler
    // then goes back to 100 ms.
    p->Timer1->SetInterval(1);
    return p;
}

void SetQuickToolsPreviewEnabled(bool enabled) {
    PreviewAvailable = enabled;
    if (ThePalette) ThePalette->SetButtonEnabled("SBPreview", enabled);
}

bool QuickToolsPreviewEnabled() {
    return PreviewAvailable;
}

// Reaches a living palette only and isn't remembered, unlike the preview state: a palette created
// later doesn't learn of it.
void EnableQuickTools(bool enabled) {
    if (ThePalette) ThePalette->SetEnabled(enabled);
}

// Asks for the window's real activation, not the Active member, which stays true while another
// window is in front.
bool IsQuickToolsActive() {
    return ThePalette && ThePalette->isActiveWindow();
}

bool QuickToolsExists() {
    return ThePalette != nullptr;
}

TFZarnellFeaturesAll* QuickToolsPalette() {
    return ThePalette;
}

// The OnClose handler does the rest: it stops the timer, clears ThePalette and unchecks the
// owner's box.
void CloseQuickTools() {
    if (ThePalette) ThePalette->Close();
}

}  // namespace mainwindow
