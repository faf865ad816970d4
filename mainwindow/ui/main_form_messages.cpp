// main_form_messages.cpp — the main window's share of the application's message traffic: the
// OnMessage hook (rename broadcasts, the wheel over a zoomed view, the hand-over from a second
// copy, the mouse bookkeeping), the messages 0x40B, 0x40C and 0x428, the status-bar hint and the
// tool tips.
#include <QApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>

#include "browser/list/cool_list_view.h"
#include "controls/hints/form_hint.h"
#include "controls/hints/novice_hints.h"
#include "controls/view/zoom_image.h"
#include "controls/xp/splitter.h"
#include "controls/xp/xp_status_bar.h"
#include "core/base/start_values.h"
#include "core/files/rename_monitor_slots.h"
#include "core/ui/check_list_box.h"
#include "mainwindow/model/main_messages.h"
#include "mainwindow/model/popup_rules.h"
#include "mainwindow/ui/main_form.h"
#include "platform/vcl/forms/extctrls.h"

namespace mainwindow {

namespace {

// True when `control` is `ancestor` or lies inside it.
bool IsWithin(const TWinControl* control, const TWinControl* ancestor) {
    for (const TWinControl* c = control; c; c = c->Parent())
        if (c == ancestor) return true;
    return false;
}

PathFacts DiskFacts() {
    PathFacts facts;
    facts.isFolder = [](const std::string& p) { return QFileInfo(QString::fromStdString(p)).isDir(); };
    facts.isFile = [](const std::string& p) { return QFileInfo(QString::fromStdString(p)).isFile(); };
    return facts;
}

// Files and folders dragged from the shell onto the window: local paths are accepted and, once
// dropped, opened by the window.
class PathDropWatch : public QObject {
public:
    explicit PathDropWatch(TFZarnell1* form) : QObject(form), form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove) {
            auto* drag = static_cast<QDropEvent*>(e);
            if (!LocalPaths(drag->mimeData()).empty()) drag->acceptProposedAction();
            return true;
        }
        if (e->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(e);
            const std::vector<std::string> paths = LocalPaths(drop->mimeData());
            if (paths.empty()) return true;
            drop->acceptProposedAction();
            // Opened after the drag has ended: opening may ask questions.
            QMetaObject::invokeMethod(
                form_, [form = form_, paths] { form->OpenDroppedPath(paths); }, Qt::QueuedConnection);
            return true;
        }
        return QObject::eventFilter(watched, e);
    }

private:
    static std::vector<std::string> LocalPaths(const QMimeData* data) {
        std::vector<std::string> paths;
        if (!data) return paths;
        for (const QUrl& url : data->urls())
            if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
        return paths;
    }
    TFZarnell1* form_;
};

}  // namespace

void TFZarnell1::InstallMessageHandlers() {
    CursorPos = [] { return Mouse->CursorPos(); };
    ShiftHeld = [] { return (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0; };
    SetMessageHandler(msg::OpenHandedOverPath, [this](TMessage&) { WMOpenHandedOverPath(); });
    setAcceptDrops(true);
    installEventFilter(new PathDropWatch(this));
    SetMessageHandler(msg::SelectAndShowEntry, [this](TMessage& m) { WMSelectAndShowEntry(m.WParam); });
    SetMessageHandler(msg::RenameBroadcast, [this](TMessage&) { WMRenameBroadcast(); });
    // The window's own children cover it: its background is never erased before they paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    previousOnMessage_ = Application->OnMessage;
    Application->OnMessage = [this](TMsg& m, bool& handled) { AppMessageHook(m, handled); };
    PrimaryButtonHeld = [] { return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0; };
    previousOnHint_ = Application->OnHint;
    Application->OnHint = [this](TObject*) { AppHint(Application->Hint()); };
    previousOnShowHint_ = Application->OnShowHint;
    Application->OnShowHint = [this](std::string& hintStr, bool& canShow, THintInfo& info) {
        AppShowHint(hintStr, canShow, info);
    };
    StartHandOverListener();
    InstallSelectionHandlers();
    OnCloseQuery = [this](TObject*, bool& canClose) { FormCloseQuery(canClose); };
    OnClose = [this](TObject*, TCloseAction& action) { FormClose(action); };
    copyLock_ = std::make_unique<ViewerCopyLock>();
}

void TFZarnell1::UninstallMessageHandlers() {
    handOver_.reset();
    if (Application->OnMessage) Application->OnMessage = previousOnMessage_;
    previousOnMessage_ = nullptr;
    if (Application->OnHint) Application->OnHint = previousOnHint_;
    previousOnHint_ = nullptr;
    if (Application->OnShowHint) Application->OnShowHint = previousOnShowHint_;
    previousOnShowHint_ = nullptr;
}

void TFZarnell1::StartHandOverListener() {
    if (SecondCopy || handOver_) return;
    auto listener = std::make_unique<core::SharedRequestListener>(core::kViewerBlockName);
    if (!listener->Listen()) return;
    listener->SetTargetForm(this);
    listener->WatchInEventLoop();
    handOver_ = std::move(listener);
}

void TFZarnell1::AppMessageHook(TMsg& m, bool& handled) {
    // 1. A rename broadcast: one journal read for every copy queued now.
    if (core::MsgBroadCastRename != 0 && m.message == core::MsgBroadCastRename && !SecondCopy) {
        RemovePostedMessages(nullptr, core::MsgBroadCastRename);
        if (PostedMessageCount(this, msg::RenameBroadcast) == 0) PostMessage(this, msg::RenameBroadcast);
    }
    // 2. The wheel over a zoomed picture that scrolls up and down scrolls it and is not passed
    //    on (the form's wheel would change the photo).
    if (m.message == WM_MOUSEWHEEL && IsWithin(m.hwnd, ScrollBox1) && ScrollBox1->Visible() &&
        ScrollBox1->QtScrollArea()->verticalScrollBar()->isVisible()) {
        QScrollBar* bar = ScrollBox1->QtScrollArea()->verticalScrollBar();
        const int delta = static_cast<std::int16_t>(m.wParam >> 16);
        bar->setValue(bar->value() - delta * bar->singleStep() * QApplication::wheelScrollLines() / 120);
        handled = true;
    }
    // Esc while a novice hint is up closes the hint, in whichever of the program's windows the
    // user pressed it, and does nothing else there.
    if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE && controls::CloseNewestShownNoviceHint()) {
        handled = true;
        return;
    }
    // 3. The hand-over of a second copy.
    if (core::MsgVexorZarnell != 0 && m.message == core::MsgVexorZarnell) {
        if (m.wParam == core::kSharedPing) {
            core::SignalSharedFlag(core::kViewerBlockName);
            SetBounds(0, 0, Width(), Height());
        } else if (m.wParam == core::kSharedRequest) {
            core::SharedRequest request;
            core::AnswerSharedRequest(core::kViewerBlockName, request, "");
            if (!request.empty()) {
                Viewer.HandedOverPath = HandedOverPathOf(request);
                PostMessage(this, msg::OpenHandedOverPath);
            }
            handled = true;
        }
    }
    // 5. A press anywhere keeps the thumbnails at the top and the files list at the right.
    if (m.message == WM_LBUTTONDOWN) {
        if (ThumbnailsShown && PThumbNails->Top() != 0) PThumbNails->SetTop(0);
        if (FilesListShown) {
            const int left = Splitter1->Left() + Splitter1->Width();
            if (PLists->Left() != left) PLists->SetLeft(left);
        }
    }
    // 6. Pointer moves.
    if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
        const TPoint p = CursorPos ? CursorPos() : TPoint(-1, -1);
        if (p.X != LastCursorPos.X || p.Y != LastCursorPos.Y) {
            LastCursorPos = p;
            MenuPointerRules(p);
        }
        if (!IsWithin(m.hwnd, CoolListView1) && !IsWithin(m.hwnd, LBFileNames)) CoolListView1->CancelHint();
        if (m.hwnd != this && !IsWithin(m.hwnd, ScrollBox1) && FZarnell2 && !IsWithin(m.hwnd, FZarnell2) &&
            FZarnell2->Visible())
            FZarnell2->Hide();
        const TPoint inLabel = LFolder->ScreenToClient(p);
        const bool overLabel =
            inLabel.X >= 0 && inLabel.Y >= 0 && inLabel.X < LFolder->Width() && inLabel.Y < LFolder->Height();
        if (!overLabel) {
            LFolder->Font().SetStyle(fsBold);
            LFolder->Font().SetColor(TColor(0x0000E0E0));  // RGB(224, 224, 0)
        }
    }
    // 7. An armed hide of the menu runs out.
    MenuMessagePassed();
    // 8. The handler that was there before.
    if (previousOnMessage_) previousOnMessage_(m, handled);
}

HandedOverOpen TFZarnell1::HandedOverOpenArguments() const {
    return OpenForHandedOverPath(Viewer.HandedOverPath, DiskFacts());
}

void TFZarnell1::WMOpenHandedOverPath() {
    const HandedOverOpen open = HandedOverOpenArguments();
    // A path that is neither an existing folder nor an existing file opens nothing.
    if (open.folder.empty()) return;
    OpenPath(true, open.folder, open.file.empty() ? std::string() : open.folder + open.file);
}

void TFZarnell1::WMSelectAndShowEntry(WPARAM index) {
    const int i = SelectAndShowIndex(index, LBFileNames->Items().Count());
    if (i < 0) return;
    FocusListItem(i);
    ShowSelectedFile(0);
}

void TFZarnell1::WMRenameBroadcast() {
    core::CheckPendingRenames(true);
}

void TFZarnell1::AppHint(const std::string& hint) {
    StatusBar1->Panels()[0]->SetText(SingleLineHint(GetLongHint(hint)));
}

void TFZarnell1::AppShowHint(std::string& hintStr, bool& canShow, THintInfo& hintInfo) {
    (void)canShow;  // a refused tip is an empty text here
    const TControl* control = hintInfo.HintControl;
    ToolTipFacts facts;
    facts.toolTipsOn = ToolTipsOn(Settings);
    facts.inNoviceHint = control && dynamic_cast<const controls::TFFormHint*>(control->window());
    for (const TControl* c = control; c && !facts.overPicture; c = c->Parent())
        facts.overPicture = c == ImageSourceLoaded || c == Image1 || c == ZoomImage1 || c == ScrollBox1;
    facts.primaryButtonDown = facts.overPicture && PrimaryButtonHeld && PrimaryButtonHeld();
    facts.suppressOnce = SuppressNextPictureHint;
    const ToolTipAnswer answer = ToolTipRule(facts);
    hintInfo.HintMaxWidth = kToolTipMaxWidth;
    if (!answer.show) hintStr.clear();
    if (answer.hideTimeout >= 0) hintInfo.HideTimeout = answer.hideTimeout;
    SuppressNextPictureHint = false;
}

}  // namespace mainwindow
