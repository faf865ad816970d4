// forms.cpp — TForm: window flags, placement, showing, closing and modal results.
#include "platform/vcl/forms/forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <QMenuBar>

#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"

// Puts the class library's form behaviour on top of a Qt window. ApplyWindowFlags turns border,
// icons and style into one set of window flags. Show finishes construction, places the form, ties
// it to an open modal window and then makes it visible. A modal run goes from BeginModal through
// SetModalResult and a posted CheckModalClose to EndModal, with modal_ and modalResult_ as its
// state. Close joins that path when modal_ is set and otherwise asks the close handlers itself.
// AfterConstruction must run once the controls exist, since it records their anchoring reference.
TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) {
    setWindowFlags(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose, false);
    SetColor(clBtnFace);
    InitSize(320, 240);
    ApplyWindowFlags();
    Screen->AddForm(this);
}

// The order matters: a modal run is ended first so that its loop can quit, and OnDestroy fires
// while the owned components still exist, so a handler may use them. DestroyComponents therefore
// comes last.
TForm::~TForm() {
    MarkDestroying();
    if (modal_) EndModal();
    if (OnDestroy) OnDestroy(this);
    Screen->RemoveForm(this);
    // A freed main form is no main form (no dangling MainForm afterwards).
    if (Application->MainForm() == this) Application->SetMainForm(nullptr);
    DestroyComponents();
}

void TForm::AfterConstruction() {
    if (constructed_) return;
    // Set before the work below: DoAutoSize does nothing until it is true, and a nested call from
    // a handler returns at once.
    constructed_ = true;
    // Every control's design bounds become its anchoring reference.
    std::function<void(TWinControl*)> record = [&](TWinControl* w) {
        for (int i = 0; i < w->ControlCount(); ++i) {
            TControl* c = w->Controls(i);
            c->RecordAnchorOrigin();
            if (auto* cw = dynamic_cast<TWinControl*>(c)) record(cw);
        }
    };
    record(this);
    Realign();
    DoAutoSize();
    // OnCreate comes after layout and autosizing, so its handler sees the controls at their final
    // places.
    if (!created_) {
        created_ = true;
        if (OnCreate) OnCreate(this);
    }
}

std::string TForm::Caption() const {
    return windowTitle().toStdString();
}

void TForm::SetCaption(const std::string& text) {
    setWindowTitle(QString::fromStdString(text));
    TControl::SetCaption(text);
}

namespace {
bool FixedBorder(TFormBorderStyle s) {
    return s == bsSingle || s == bsDialog || s == bsToolWindow || s == bsNone;
}
}  // namespace

void TForm::SetBounds(int left, int top, int width, int height) {
    // A fixed border keeps the user from resizing; the program still may.
    setMinimumSize(0, 0);
    // An earlier setFixedSize left minimum and maximum equal to the old size, and Qt would clamp
    // the new size to it. Both limits are lifted first, then pinned again to the new size for a
    // fixed border.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    TControl::SetBounds(left, top, width, height);
    if (FixedBorder(borderStyle_)) setFixedSize(size());
}

void TForm::SetClientWidth(int v) {
    // Width() - ClientWidth() is the frame's share. With a width of 328 around a client width of
    // 320, asking for 400 gives 408.
    SetBounds(Left(), Top(), Width() - ClientWidth() + v, Height());
}
void TForm::SetClientHeight(int v) {
    SetBounds(Left(), Top(), Width(), Height() - ClientHeight() + v);
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
    borderStyle_ = style;
    ApplyWindowFlags();
}

void TForm::SetBorderIcons(TBorderIcons icons) {
    borderIcons_ = icons;
    ApplyWindowFlags();
}

void TForm::SetFormStyle(TFormStyle style) {
    formStyle_ = style;
    ApplyWindowFlags();
}

void TForm::ApplyWindowFlags() {
    if (parent_) return;  // a form placed inside another control is a plain child
    Qt::WindowFlags f = Qt::Window;
    switch (borderStyle_) {
        case bsNone:
            f |= Qt::FramelessWindowHint;
            break;
        case bsDialog:
            // Assigned, not or-ed in: Qt::Dialog and Qt::Tool are window types that already
            // contain the Qt::Window bit.
            f = Qt::Dialog;
            break;
        case bsToolWindow:
        case bsSizeToolWin:
            f = Qt::Tool;
            break;
        default:
            break;
    }
    if (borderStyle_ != bsNone) {
        // CustomizeWindowHint switches off Qt's default title bar buttons, so the ones added below
        // are the ones asked for. Without biSystemMenu there is no button at all, whatever the
        // other icons say.
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (borderIcons_ & biSystemMenu) {
            f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            // A dialog border and tool windows carry no minimise or maximise box.
            const bool boxes = borderStyle_ == bsSingle || borderStyle_ == bsSizeable;
            if (boxes && (borderIcons_ & biMinimize)) f |= Qt::WindowMinimizeButtonHint;
            if (boxes && (borderIcons_ & biMaximize)) f |= Qt::WindowMaximizeButtonHint;
            if (borderIcons_ & biHelp) f |= Qt::WindowContextHelpButtonHint;
        }
    }
    if (formStyle_ == fsStayOnTop) f |= Qt::WindowStaysOnTopHint;
    // Both are read before setWindowFlags, which hides a shown window and may replace its native
    // window. wasVisible decides whether to show it again below.
    const bool wasVisible = isVisible();
    QWindow* transient = windowHandle() ? windowHandle()->transientParent() : nullptr;
    setWindowFlags(f);
    if (FixedBorder(borderStyle_))
        setFixedSize(size());
    else {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    // New flags may give the window a new native window: it keeps the modal form it follows.
    const auto keepTransient = [&] {
        if (followsModal_ && transient && windowHandle() && windowHandle()->transientParent() != transient)
            windowHandle()->setTransientParent(transient);
    };
    keepTransient();
    if (wasVisible) {
        // Creating the native window before show() lets the transient parent be set while the
        // window is still hidden, so a modal form does not block it when it appears.
        if (followsModal_ && transient) create();
        keepTransient();
        show();
    }
}

TWindowState TForm::WindowState() const {
    if (isMinimized()) return wsMinimized;
    if (isMaximized()) return wsMaximized;
    return wsNormal;
}

void TForm::SetWindowState(TWindowState state) {
    // Replaces just the minimised and maximised bits; other state bits, such as full screen, stay
    // as they are.
    Qt::WindowStates s = windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == wsMinimized) s |= Qt::WindowMinimized;
    if (state == wsMaximized) s |= Qt::WindowMaximized;
    setWindowState(s);
}

void TForm::SetAutoSize(bool v) {
    autoSize_ = v;
    DoAutoSize();
}

void TForm::DoAutoSize() {
    // autoSizing_ stops recursion, since the SetBounds below can lead to a new layout and back
    // here.
    if (!autoSize_ || autoSizing_ || !constructed_) return;
    autoSizing_ = true;
    int right = 0, bottom = 0;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        // A client-aligned control takes its size from the form, so counting it would keep the
        // form from shrinking.
        if (!c->Visible() || c->Align() == alClient) continue;
        right = std::max(right, c->Left() + c->Width());
        bottom = std::max(bottom, c->Top() + c->Height());
    }
    // With no visible control to measure, the size is left alone. If the furthest edges are 200
    // and 150 and the frame adds 8 to the width, the window becomes 208 wide around a client area
    // of 200 by 150.
    if (right > 0 && bottom > 0 && (right != ClientWidth() || bottom != ClientHeight())) {
        const int extraW = Width() - ClientWidth();
        const int extraH = Height() - ClientHeight();
        SetBounds(Left(), Top(), right + extraW, bottom + extraH);
    }
    autoSizing_ = false;
}

void TForm::SizeChanged() {
    // The menu bar is not one of the aligned controls, so its width is made to follow the window
    // here.
    if (menu_) menu_->MenuBar()->setGeometry(0, 0, width(), menuHeight_);
    TWinControl::SizeChanged();
}

int TForm::ClientHeight() const {
    return std::max(0, height() - menuHeight_);
}
QPoint TForm::ClientOffset() const {
    return QPoint(0, menuHeight_);
}
TRect TForm::AlignRect() {
    return Rect(0, 0, ClientWidth(), ClientHeight());
}

void TForm::SetMenu(TMainMenu* menu) {
    if (menu == menu_) return;
    // Client height and child bounds are saved before menuHeight_ changes, because ClientHeight()
    // and ClientOffset() depend on it. With a client height of 240 and a bar of 22, the client
    // area drops to 218 until SetClientHeight at the end makes the window 22 taller.
    const int clientHeight = ClientHeight();
    std::vector<TRect> bounds;
    for (int i = 0; i < ControlCount(); ++i) bounds.push_back(Controls(i)->BoundsRect());
    if (menu_) menu_->MenuBar()->hide();
    menu_ = menu;
    menuHeight_ = 0;
    if (menu_) {
        QMenuBar* bar = menu_->MenuBar();
        bar->setParent(this);
        menuHeight_ = bar->sizeHint().height();
        bar->setGeometry(0, 0, width(), menuHeight_);
        bar->show();
    }
    // The children keep their client coordinates.
    for (int i = 0; i < ControlCount(); ++i) Controls(i)->PlaceAt(bounds[static_cast<std::size_t>(i)]);
    SetClientHeight(clientHeight);
}

TControl* TForm::ActiveControl() const {
    if (isActiveWindow() || isVisible()) {
        QWidget* f = focusWidget();
        // The focus may sit on an inner Qt widget of a control, so the walk goes up through the
        // parents to the first TControl. If none is found, the stored activeControl_ answers.
        for (QWidget* w = f; w && w != this; w = w->parentWidget())
            if (auto* c = dynamic_cast<TControl*>(w)) return c;
    }
    return activeControl_;
}

void TForm::SetActiveControl(TControl* control) {
    activeControl_ = control;
    if (control && isVisible() && control->CanFocus()) control->SetFocus();
}

bool TForm::Visible() const {
    return isVisible();
}

void TForm::SetVisible(bool v) {
    if (v)
        Show();
    else
        Hide();
}

void TForm::CenterOn(const TRect& area) {
    // In an area 1000 wide starting at 0, a form 300 wide gets left 350. A form larger than the
    // area sticks out on both sides.
    SetBounds(area.Left + (area.Width() - Width()) / 2, area.Top + (area.Height() - Height()) / 2, Width(),
              Height());
}

void TForm::PlaceOnShow() {
    // The position rule places the form when it is first shown.
    if (placedOnce_) return;
    TRect area;
    QScreen* screen = QGuiApplication::primaryScreen();
    const TRect screenArea = screen ? FromQRect(screen->availableGeometry()) : Rect(0, 0, 1024, 768);
    auto formRect = [](const TForm* f) { return f->BoundsRect(); };
    switch (position_) {
        case poScreenCenter:
        case poDesktopCenter:
            area = screenArea;
            break;
        case poMainFormCenter: {
            TForm* main = Application->MainForm();
            // A main form that is missing, hidden or this form itself gives no useful centre, so
            // the screen's available area stands in. The owner case below does the same.
            area = main && main != this && main->Visible() ? formRect(main) : screenArea;
            break;
        }
        case poOwnerFormCenter: {
            auto* owner = dynamic_cast<TForm*>(Owner());
            if (!owner) owner = Application->MainForm();
            area = owner && owner != this && owner->Visible() ? formRect(owner) : screenArea;
            break;
        }
        default:
            placedOnce_ = true;
            return;  // poDesigned / poDefault…: where the bounds or the desktop put it
    }
    placedOnce_ = true;
    CenterOn(area);
}

bool TForm::CanFocus() const {
    return isVisible() && isEnabled();
}

void TForm::SetFocus() {
    if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) raise();
    activateWindow();
    // The form takes the focus itself just when it has no usable active control and the focus is
    // not already on a widget inside it.
    if (activeControl_ && activeControl_->CanFocus())
        activeControl_->SetFocus();
    else if (!isAncestorOf(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
}

void TForm::FollowModalForm() {
    if (parent_ || Application->MainForm() == this) return;
    // Qt blocks every window but the modal one and the windows that belong to it, where the
    // system the program was written for only disables the windows open when the modal run
    // began: a window shown later (a tool window, a panel, a hint, a question) is usable. So a
    // window shown now is made a transient child of the newest modal window.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == this || (modal && !modal->isVisible())) modal = nullptr;
    if (!modal) {
        // Shown with no modal form open: back to the window's own place.
        if (followsModal_ && windowHandle()) windowHandle()->setTransientParent(ownTransientParent_);
        followsModal_ = false;
        return;
    }
    // windowHandle() is null until the native window exists, and the transient parent can only be
    // set on that.
    create();
    QWindow* own = windowHandle();
    QWindow* modalWindow = modal->windowHandle();
    if (!own || !modalWindow || own == modalWindow) return;
    // Already its own (or the modal window belongs to this one: no cycle).
    if (modalWindow->isAncestorOf(own, QWindow::IncludeTransients) ||
        own->isAncestorOf(modalWindow, QWindow::IncludeTransients))
        return;
    // Remembered on the first attachment alone. When a second modal form takes the window over,
    // its current parent is the first modal window, which must not be stored as its own.
    if (!followsModal_) ownTransientParent_ = own->transientParent();
    followsModal_ = true;
    own->setTransientParent(modalWindow);
}

void TForm::Show() {
    AfterConstruction();
    // Worked out before showing, because PlaceOnShow sets placedOnce_ and the re-centring below
    // has to know that this call did the placing.
    const bool place = !isVisible() && !placedOnce_;
    if (place) PlaceOnShow();
    // Must come before the window becomes visible, so that it already belongs to the modal form
    // when it appears.
    if (!isVisible()) FollowModalForm();
    visible_ = true;
    const QSize before = frameGeometry().size();
    QWidget::setVisible(true);
    // The window system adds its frame on showing; a centred form is centred again
    // with it.
    if (place && frameGeometry().size() != before) {
        placedOnce_ = false;
        PlaceOnShow();
    }
    // The offscreen platform keeps no stacking order (and says so on every raise).
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) raise();
    activateWindow();
}

void TForm::Hide() {
    visible_ = false;
    QWidget::setVisible(false);
}

void TForm::showEvent(QShowEvent* e) {
    TWinControl::showEvent(e);
    if (e->spontaneous()) return;  // restored by the window system, not shown by the program
    if (OnShow) OnShow(this);
    // Runs after OnShow, so an active control chosen in that handler is the one focused.
    if (activeControl_ && activeControl_->CanFocus()) activeControl_->SetFocus();
}

void TForm::hideEvent(QHideEvent* e) {
    TWinControl::hideEvent(e);
    if (e->spontaneous()) return;
    if (OnHide) OnHide(this);
}

bool TForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

void TForm::Close() {
    if (modal_) {
        // Closing a modal form ends it with mrCancel (the check asks OnCloseQuery).
        SetModalResult(mrCancel);
        return;
    }
    // Stops a Close called from within OnCloseQuery or OnClose from asking the handlers a second
    // time.
    if (closing_) return;
    closing_ = true;
    if (CloseQuery()) {
        TCloseAction action = caHide;
        if (OnClose) OnClose(this, action);
        if (action != caNone) {
            // For the main form, any action but caNone hides it and ends the application, so
            // caFree and caMinimize have no effect of their own there.
            if (Application->MainForm() == this) {
                Hide();
                Application->Terminate();
            } else if (action == caHide) {
                Hide();
            } else if (action == caMinimize) {
                SetWindowState(wsMinimized);
            } else if (action == caFree) {
                Hide();
                Release();
            }
        }
    }
    closing_ = false;
}

void TForm::closeEvent(QCloseEvent* e) {
    // The window system's close box goes through the class library's Close.
    e->ignore();
    Close();
}

void TForm::Release() {
    if (releasePending_) return;
    // deleteLater leaves the form alive until control returns to the event loop, so a handler
    // running on it can finish.
    releasePending_ = true;
    deleteLater();
}

TModalResult TForm::ShowModal() {
    if (modal_ || !isEnabled()) throw EInvalidOperation("Cannot make a visible window modal");
    AfterConstruction();
    return RunModalForm(*this);
}

void TForm::BeginModal() {
    // modal_ and modalResult_ are set before Show, so a ModalResult assigned in OnShow is kept and
    // posts its check. The modality also has to be set while the window is hidden for Qt to apply
    // it.
    modal_ = true;
    modalResult_ = mrNone;
    setWindowModality(Qt::ApplicationModal);
    Show();
}

void TForm::EndModal() {
    if (!modal_) return;
    // Cleared first, so a second call, such as the destructor's, returns at once.
    modal_ = false;
    Hide();
    setWindowModality(Qt::NonModal);
    // The windows shown during the run that are still about belong to what this form
    // belonged to (an outer modal form), or to nothing again.
    if (QWindow* mine = windowHandle()) {
        for (int i = 0; i < Screen->FormCount(); ++i) {
            TForm* f = Screen->Forms(i);
            QWindow* theirs = f->windowHandle();
            if (f == this || !f->followsModal_ || !theirs || theirs->transientParent() != mine) continue;
            if (followsModal_ && mine->transientParent()) {
                // In a nested run, where form A opened B and a window C was shown during B, ending
                // B hands C on to A, and C still counts as following a modal form.
                theirs->setTransientParent(mine->transientParent());
            } else {
                theirs->setTransientParent(f->ownTransientParent_);
                f->followsModal_ = false;
            }
        }
    }
    // Quits last, when the form is hidden and the other windows have been passed on. The pointer
    // is null if no loop was set.
    if (modalLoop_) modalLoop_->quit();
}

void TForm::SetModalResult(TModalResult result) {
    modalResult_ = result;
    // Several results set within one event share one posted check, which sees the last: mrOk
    // followed by mrCancel is checked as mrCancel. With the form as its context, the timer is
    // dropped if the form is deleted first.
    if (modal_ && result != mrNone && !modalCheckPosted_) {
        modalCheckPosted_ = true;
        QTimer::singleShot(0, this, [this] {
            modalCheckPosted_ = false;
            CheckModalClose();
        });
    }
}

bool TForm::CheckModalClose() {
    if (!modal_ || modalResult_ == mrNone) return false;
    if (!CloseQuery()) {
        // Back to mrNone, so the refused result does not linger and the modal run goes on. A
        // caNone from OnClose is treated the same way.
        modalResult_ = mrNone;
        return false;
    }
    TCloseAction action = caHide;
    if (OnClose) OnClose(this, action);
    if (action == caNone) {
        modalResult_ = mrNone;
        return false;
    }
    // modalResult_ is left standing here, so it can still be read after the run. caHide and
    // caMinimize both simply end it.
    EndModal();
    if (action == caFree) Release();
    return true;
}

// Searches depth first in control order and returns the first match, or null. A hidden or disabled
// container is skipped with everything inside it.
TButton* TForm::FindButton(bool wantDefault) const {
    std::function<TButton*(const TWinControl*)> find = [&](const TWinControl* w) -> TButton* {
        for (int i = 0; i < w->ControlCount(); ++i) {
            TControl* c = w->Controls(i);
            if (!c->Visible() || !c->Enabled()) continue;
            if (auto* b = dynamic_cast<TButton*>(c))
                if (wantDefault ? b->Default() : b->Cancel()) return b;
            if (auto* cw = dynamic_cast<TWinControl*>(c))
                if (TButton* b = find(cw)) return b;
        }
        return nullptr;
    };
    return find(this);
}

bool TForm::DialogKey(Word key, TControl* from) {
    if (key == VK_RETURN) {
        // Enter presses the focused button even when another one is the Default button. Esc pays
        // no attention to the focus and goes straight to the Cancel button.
        if (auto* b = dynamic_cast<TButton*>(from)) {
            b->Click();
            return true;
        }
        if (TButton* b = FindButton(true)) {
            b->Click();
            return true;
        }
    } else if (key == VK_ESCAPE) {
        if (TButton* b = FindButton(false)) {
            b->Click();
            return true;
        }
    }
    return false;
}

bool TForm::event(QEvent* e) {
    switch (e->type()) {
        case QEvent::WindowActivate:
            // The handlers run before the base class processes the event, and the event is passed
            // on in either case.
            if (OnActivate) OnActivate(this);
            break;
        case QEvent::WindowDeactivate:
            if (OnDeactivate) OnDeactivate(this);
            break;
        default:
            break;
    }
    return TWinControl::event(e);
}
