// progress_window.cpp — TFZarnellCancel: the window, its progress and status, and the
// message pump that lets only its own input through.
#include "core/ui/progress_window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <limits>

#include "core/ui/shared_images.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/imglist.h"

namespace core {

namespace {

bool InsideWindow(QObject* o, const QWidget* window) {
    for (; o; o = o->parent())
        if (o->isWidgetType()) return static_cast<QWidget*>(o)->window() == window;
    return false;
}

bool IsInput(QEvent::Type t) {
    switch (t) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
            return true;
        default:
            return false;
    }
}

// While the job pumps: input of other windows is dropped (they are frozen, and a click
// kept for later would act on what the job has changed meanwhile), and timers of other
// objects wait (a timer fires again when its event is not taken).
class OwnMessagesFilter : public QObject {
public:
    explicit OwnMessagesFilter(const QWidget* window) : window_(window) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        const QEvent::Type t = e->type();
        if (t != QEvent::Timer && !IsInput(t)) return false;
        return !InsideWindow(watched, window_);
    }

private:
    const QWidget* window_;
};

}  // namespace

TFZarnellCancel::TFZarnellCancel(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellCancel");
    SetCaption("Cancel Printing");
    SetBorderStyle(bsToolWindow);
    SetBorderIcons(0);
    SetClientWidth(340);
    SetClientHeight(102);
    Font().SetHeight(11);

    StatusBar1 = NewControl<StatusBar>(this, this, "StatusBar1", 0, 83, 340, 19);
    StatusBar1->SetAlign(alBottom);
    controls::TStatusPanel* panel = StatusBar1->Panels().Add();
    panel->SetStyle(controls::psOwnerDraw);
    panel->SetBevel(controls::pbRaised);
    panel->SetWidth(-1);
    StatusBar1->SetColor(Application->HintColor());

    xpPanel1 = NewControl<DialogPanel>(this, this, "xpPanel1", 0, 0, 340, 83);
    xpPanel1->SetAlign(alClient);

    BCancel = NewControl<DialogButton>(this, xpPanel1, "BCancel", 14, 8, 309, 41);
    BCancel->SetCaption("Cancel Printing");
    BCancel->Font().SetHeight(19);
    BCancel->Font().SetStyle(fsBold);
    BCancel->SetSpacing(8);
    if (FZarnellU4) {
        BCancel->SetImages(FZarnellU4->ImageList1);
        BCancel->SetImageIndex(kGlyphCancel);
    }
    BCancel->OnClick = [this](TObject*) { Cancelled = true; };

    ProgressBar1 = NewControl<SmoothProgressBar>(this, xpPanel1, "ProgressBar1", 16, 56, 305, 16);
    ProgressBar1->SetRange(0, 100);
}

TFZarnellCancel::~TFZarnellCancel() {
    // The shared list outlives the window, but the button must not paint from it while
    // the window goes.
    if (BCancel) BCancel->SetImages(nullptr);
}

void TFZarnellCancel::ShowProgressWindow(const std::string& caption, const std::string& buttonCaption,
                                         TControl* owner) {
    SetCaption(caption);
    BCancel->SetCaption(buttonCaption);
    if (owner) CenterOver(owner);
    Cancelled = false;
    const QSize before = frameGeometry().size();
    Show();
    // The window system adds its frame on the first showing: centred again with it.
    if (owner && frameGeometry().size() != before) CenterOver(owner);
    Repaint();
}

void TFZarnellCancel::CenterOver(TControl* control) {
    if (!control) {
        SetPosition(poScreenCenter);
        QScreen* screen = QGuiApplication::primaryScreen();
        if (screen) CenterOn(FromQRect(screen->availableGeometry()));
        Repaint();
        return;
    }
    // A form's Left and Top are screen coordinates already; a control inside a window
    // is placed by its position on the screen, not by its position in its parent.
    TPoint origin(control->Left(), control->Top());
    if (!control->isWindow()) origin = FromQPoint(control->mapToGlobal(QPoint(0, 0)));
    SetBounds(origin.X + (control->Width() - Width()) / 2, origin.Y + (control->Height() - Height()) / 2,
              Width(), Height());
    Repaint();
}

void TFZarnellCancel::SetProgress(std::int64_t done, std::int64_t total) {
    if (total == 0) total = 1;
    // In 128 bits: byte counts of big files times 100 do not fit in 64.
    const __int128 percent = static_cast<__int128>(done) * 100 / total;
    const int position = static_cast<int>(
        std::clamp<__int128>(percent, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    ProgressBar1->SetPosition(position);
    ProgressBar1->Repaint();
}

void TFZarnellCancel::AddPanel() {
    StatusBar1->Panels().Add()->SetWidth(50);
}

void TFZarnellCancel::SetPanelText(int index, const std::string& text) {
    if (index < 0 || index >= StatusBar1->Panels().Count()) return;
    controls::TStatusPanel* panel = StatusBar1->Panels()[index];
    panel->SetWidth(StatusBar1->Canvas().TextWidth(text) + 16);
    panel->SetText(text);
    StatusBar1->Repaint();
}

void TFZarnellCancel::ProcessOwnMessages() {
    OwnMessagesFilter filter(this);
    qApp->installEventFilter(&filter);
    DeliverPostedMessages(BCancel);
    DeliverPostedMessages(this);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    qApp->removeEventFilter(&filter);
}

}  // namespace core
