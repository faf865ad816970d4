// main_form_keys.cpp — the window's keys (it previews every key), the files list's keys, the
// mouse wheel, and the clicks on the picture.
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>

#include "controls/view/zoom_image.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "database/panel/sub_caption.h"
#include "mainwindow/ui/main_form.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/menus.h"

namespace mainwindow {

namespace {

// Remembers whether the key press being delivered is an auto-repeat, so that held keys do
// not pile up commands.
class KeyRepeatWatch : public QObject {
public:
    bool repeat = false;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // Installed on the application object, this filter sees a press before the widget it is
        // meant for, so the flag already describes the current key when FormKeyPress asks for it.
        // It only takes note and lets the event go on.
        if (e->type() == QEvent::KeyPress) repeat = static_cast<QKeyEvent*>(e)->isAutoRepeat();
        return QObject::eventFilter(watched, e);
    }
};

// Ctrl with a letter arrives as the letter's place in the alphabet: 'Q' is 81 - 65 + 1 = 17 and
// 'T' is 20.
constexpr char kCtrlQ = 'Q' - 'A' + 1;
constexpr char kCtrlT = 'T' - 'A' + 1;
constexpr char kEscape = 27;

}  // namespace

void TFZarnell1::InstallKeys() {
    SetKeyPreview(true);
    auto watch = std::make_unique<KeyRepeatWatch>();
    // The raw pointer is taken before the move empties the unique_ptr. KeyIsRepeat holds on to it,
    // so it may be called only while keyRepeatWatch_ owns the object.
    KeyRepeatWatch* w = watch.get();
    QApplication::instance()->installEventFilter(w);
    keyRepeatWatch_ = std::move(watch);
    KeyIsRepeat = [w] { return w->repeat; };
    OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { FormKeyDown(key, shift); };
    OnKeyUp = [this](TObject*, Word& key, TShiftState shift) { FormKeyUp(key, shift); };
    OnKeyPress = [this](TObject*, char& key) { FormKeyPress(key); };
    OnMouseWheel = [this](TObject*, TShiftState, int delta, TPoint, bool& handled) {
        FormMouseWheel(delta, handled);
    };
    LBFileNames->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        LBFileNamesKeyDown(key, shift);
    };
    Image1->OnDblClick = [this](TObject*) {
        // The double-click event brings no position, so the cursor's screen position is converted
        // to the picture's own coordinates.
        const TPoint at = Image1->ScreenToClient(TMouse::Instance().CursorPos());
        Image1DblClick(at.X, at.Y);
    };
    ZoomImage1->OnDblClick = [this](TObject*) { ZoomImage1DblClick(); };
    ScrollBox1->OnDblClick = [this](TObject*) { ZoomImage1DblClick(); };
    Image1->OnClick = [this](TObject*) { PictureClick(); };
    ScrollBox1->OnClick = [this](TObject*) { PictureClick(); };
    ImageSourceLoaded->OnClick = [this](TObject*) { PictureClick(); };
}

void TFZarnell1::FormKeyDown(Word& key, TShiftState) {
    // Alt shows the menu bar and keeps it.
    if (key == VK_MENU) AltPressed();
}

void TFZarnell1::FormKeyUp(Word& key, TShiftState shift) {
    if (key != VK_DELETE || (shift & (ssShift | ssAlt | ssCtrl)) != 0) return;
    // In the caption memo Delete edits text; without this test, removing a character there would
    // also start deleting files.
    if (SubCaptionMemo1->Focused()) return;
    RunCommand(Command::DeleteFiles);
}

void TFZarnell1::FormKeyPress(char& key) {
    // The binding table is asked first, so a key bound there never reaches the fixed keys below.
    if (const KeyBinding* k = FindKeyBinding(key)) {
        const bool skip = k->skippedWhileKeyWaits && KeyIsRepeat && KeyIsRepeat();
        // The key is cleared even when the command is skipped: a held key's repeats are swallowed,
        // not passed on to the focused control.
        key = 0;
        if (!skip) RunCommand(k->command);
        return;
    }
    if (key == kCtrlQ) {
        key = 0;
        RunCommand(Command::PhotoQuilt);
    } else if (key == kCtrlT) {
        key = 0;
        if (TPopupMenu* menu = PopupMenu()) {
            const TPoint at = TMouse::Instance().CursorPos();
            menu->Popup(at.X, at.Y);
        }
    } else if (key == kEscape) {
        // During startup the key keeps its value and nothing is asked.
        if (Startup.StartupInProgress) return;
        key = 0;
        EscapePressed();
    }
}

void TFZarnell1::EscapePressed() {
    if (InFullScreen && InFullScreen()) {
        // The timer rests while the question is open and the cursor is made visible for answering
        // it. It starts again after either answer.
        Timer3->SetEnabled(false);
        ShowMouseCursor();
        Screen->SetCursor(crDefault);
        if (core::AskMessageDlg("Do you wish to return to normal viewing mode?", core::mtConfirmation,
                                core::mbYes | core::mbNo) == mrYes &&
            LeaveFullScreen)
            LeaveFullScreen();
        Timer3->SetEnabled(true);
        return;
    }
    // Only answer 1, the first button, closes; Close still goes through FormCloseQuery, which can
    // refuse.
    if (core::ShowMultiAsk("Closing program...", "Do you wish to close K7 - Tolvaro?", "",
                           core::mtConfirmation, 2, "+&Yes|Exit K7 - Tolvaro",
                           "-&No|Remain inside program") == 1)
        Close();
}

void TFZarnell1::LBFileNamesKeyDown(Word& key, TShiftState) {
    // Space goes on to the check-list box, which toggles the selected line once. Left and
    // Right move like Up and Down.
    if (key != VK_LEFT && key != VK_RIGHT) return;
    const Qt::Key as = key == VK_LEFT ? Qt::Key_Up : Qt::Key_Down;
    // Clearing the key stops the list from handling the sideways arrow as well. The Up or Down
    // sent instead passes the test above untouched, so it cannot loop.
    key = 0;
    QKeyEvent press(QEvent::KeyPress, as, Qt::NoModifier);
    QCoreApplication::sendEvent(LBFileNames->InnerWidget(), &press);
}

void TFZarnell1::FormMouseWheel(int delta, bool& handled) {
    // Marked as handled before the guards, so a wheel turn that is ignored goes nowhere else
    // either.
    handled = true;
    if (Startup.StartupInProgress || Closing || GifPlayerOpening > 0) return;
    // The sign picks the direction and at most one loop runs: 2 steps go back twice, -2 steps go
    // forward twice.
    const int steps = WheelSteps(delta);
    for (int i = 0; i < steps; ++i) RunCommand(Command::BackOne);
    for (int i = 0; i < -steps; ++i) RunCommand(Command::ForwardOne);
}

}  // namespace mainwindow
