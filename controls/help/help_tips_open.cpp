// help_tips_open.cpp — the Help Tips window's controls, its opening, printing and the HTML
// export command.
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <optional>

#include "controls/help/help_html_export.h"
#include "controls/help/help_tips_controls.h"
#include "controls/help/help_tips_window.h"
#include "controls/xp/fancy_button.h"
#include "controls/xp/xp_button.h"
#include "controls/xp/xp_panel.h"
#include "controls/xp/xp_status_bar.h"
#include "controls/xp/xp_tabs.h"
#include "core/ui/question_dialog.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"

namespace controls {

namespace {
// Builds the Help Tips window's controls and opens, replaces, prints and exports from that window.
// One static pointer records the current window. OpenHelpTips reads it to choose between reusing a
// window that runs modally and replacing one that does not, and stores a new window there before
// showing it. BuildControls has to run before other code touches the controls, since it fills the
// member pointers that the handlers use. Printing and export ask their questions through
// RunModalWindow, which gets one function for the real dialog and one for a scripted answer.
TFZarnellTips*& WindowVariable() {
    static TFZarnellTips* window = nullptr;
    return window;
}
}  // namespace

void TFZarnellTips::BuildControls() {
    SetClientWidth(542);
    SetClientHeight(466);
    setMinimumSize(550, 300);
    // The window can be maximized but offers no minimize button.
    SetBorderIcons(biSystemMenu | biMaximize);
    PMain = NewControl<TxpPanel>(this, this, "PMain", 0, 0, 542, 70);
    PMain->SetAlign(alTop);
    LHint = NewControl<TLabel>(PMain, PMain, "LHint", 8, 6, 526, 18);
    // The doubled ampersand shows as a single one; a lone one would mark the next character as the
    // shortcut key, as it does in "&Back".
    LHint->SetCaption("<<--To skip these tips && start viewing photos, click \"Close Tips\" button.");
    // The label has to be opaque for its black background to show. Timer1Tick makes it transparent
    // when the blinking ends.
    LHint->SetTransparent(false);
    LHint->SetColor(clBlack);
    LHint->Font().SetColor(clYellow);
    BBack = NewControl<TDsFancyButton>(this, PMain, "BBack", 8, 30, 90, 32);
    BBack->SetCaption("&Back");
    // Back and Forward start disabled because the history is still empty; UpdateHistoryButtons
    // sets them from then on.
    BBack->SetEnabled(false);
    BBack->OnClick = [this](TObject*) { BBackClick(); };
    BFore = NewControl<TDsFancyButton>(this, PMain, "BFore", 104, 30, 90, 32);
    BFore->SetCaption("&Forward");
    BFore->SetEnabled(false);
    BFore->OnClick = [this](TObject*) { BForeClick(); };
    BHelp = NewControl<TDsFancyButton>(this, PMain, "BHelp", 200, 30, 80, 32);
    BHelp->SetCaption("Help");
    BHelp->OnClick = [this](TObject*) { BHelpClick(); };
    BHtml = NewControl<TxpButton>(this, PMain, "BHtml", 286, 30, 120, 32);
    BHtml->SetCaption("Create Help HTML");
    // Hidden until Ctrl+D in the window's key handler shows it.
    BHtml->SetVisible(false);
    BHtml->OnClick = [this](TObject*) { BHtmlClick(); };
    BClose = NewControl<TxpButton>(this, PMain, "BClose", 414, 30, 120, 32);
    BClose->SetCaption("&Close Tips");
    // Held at the right, the button keeps its margin of 542 - 414 - 120 = 8 pixels when the window
    // gets wider.
    BClose->SetAnchors(akTop | akRight);
    BClose->OnClick = [this](TObject*) { Close(); };

    StatusBar1 = NewControl<TxpStatusBar>(this, this, "StatusBar1", 0, 446, 542, 20);
    StatusBar1->SetAlign(alBottom);
    StatusBar1->Panels().Add()->SetText(
        "To skip these tips & start viewing photos, click \"Close Tips\" button.");

    PageControl1 = NewControl<TxpPageControl>(this, this, "PageControl1", 0, 70, 542, 376);
    // The pages take what the panel and the status bar leave. At the design size that is 466 - 70
    // - 20 = 376, the height passed above.
    PageControl1->SetAlign(alClient);
    TabSheet2 = NewControl<TTabSheet>(this, nullptr, "TabSheet2", 0, 0, 534, 346);
    // Sheets join the page control in the order of these calls, so "View Tip" comes before "All
    // Tips Index".
    TabSheet2->SetPageControl(PageControl1);
    TabSheet2->SetCaption("View Tip");
    TabSheet1 = NewControl<TTabSheet>(this, nullptr, "TabSheet1", 0, 0, 534, 346);
    TabSheet1->SetPageControl(PageControl1);
    TabSheet1->SetCaption("All Tips Index");
    PageControl1->SetActivePage(TabSheet2);
    // The handler reads TreeView1 and Button1 when the page changes, not now. Both are created
    // further down, so no page change may reach it before they exist.
    PageControl1->OnChange = [this](TObject*) {
        // The page may change while the window is still hidden.
        TControl* first = PageControl1->ActivePage() == TabSheet1 ? static_cast<TControl*>(TreeView1)
                                                                  : static_cast<TControl*>(Button1);
        if (first->CanFocus()) first->SetFocus();
    };

    LTipNumber = NewControl<TLabel>(this, TabSheet2, "LTipNumber", 8, 4, 300, 16);
    RichEdit1 = NewControl<THelpRichText>(this, TabSheet2, "RichEdit1", 4, 22, 526, 278);
    // Held on all four sides, the text grows with the sheet, while the buttons below are held left
    // and bottom only. The gap of 308 - 22 - 278 = 8 pixels between them is thus kept on resizing.
    RichEdit1->SetAnchors(akLeft | akTop | akRight | akBottom);
    RichEdit1->OnTextMouseMove = [this](int c, QPoint p) { TextMouseMove(c, TPoint(p.x(), p.y())); };
    RichEdit1->OnTextMouseDown = [this](int c) { TextMouseDown(c); };
    // A row carries the address of the member pointer to fill, so one loop can create the button
    // and store it. Left positions leave 4 pixels between buttons: 4 + 80 + 4 = 88 for the second.
    struct Row {
        TxpButton** button;
        const char* name;
        const char* caption;
        int left, width;
    };
    const Row row[] = {{&BPrev, "BPrev", "< Tip -1", 4, 80},
                       {&BNext, "BNext", "Tip +1  >", 88, 80},
                       {&Button1, "Button1", "&Index of Tips", 172, 110},
                       {&BitBtn1, "BitBtn1", "Print Tip", 286, 90},
                       {&BSearch, "BSearch", "Find", 380, 70}};
    for (const Row& r : row) {
        *r.button = NewControl<TxpButton>(this, TabSheet2, r.name, r.left, 308, r.width, 30);
        (*r.button)->SetCaption(r.caption);
        (*r.button)->SetAnchors(akLeft | akBottom);
    }
    BPrev->OnClick = [this](TObject*) { BPrevClick(); };
    BNext->OnClick = [this](TObject*) { BNextClick(); };
    Button1->OnClick = [this](TObject*) {
        PageControl1->SetActivePage(TabSheet1);
        if (TreeView1->CanFocus()) TreeView1->SetFocus();
    };
    BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
    BSearch->OnClick = [this](TObject*) { BSearchClick(); };

    Label2 = NewControl<TLabel>(this, TabSheet1, "Label2", 8, 4, 400, 16);
    Label2->SetCaption("Double-click a topic to view its tip:");
    TreeView1 = NewControl<THelpIndexTree>(this, TabSheet1, "TreeView1", 4, 22, 526, 278);
    TreeView1->SetAnchors(akLeft | akTop | akRight | akBottom);
    // The tree reports a node by its number, which ShowNodeTip uses as the index into nodes_.
    TreeView1->OnNodeActivated = [this](int node) { ShowNodeTip(node); };
    BTopic = NewControl<TxpButton>(this, TabSheet1, "BTopic", 4, 308, 130, 30);
    BTopic->SetCaption("View Help Topic");
    BTopic->SetAnchors(akLeft | akBottom);
    BTopic->OnClick = [this](TObject*) { BTopicClick(); };
    BSearch2 = NewControl<TxpButton>(this, TabSheet1, "BSearch2", 140, 308, 70, 30);
    BSearch2->SetCaption("&Find");
    BSearch2->SetAnchors(akLeft | akBottom);
    // The same handler as the Find button on the other page, so both share one dialog and one
    // search position.
    BSearch2->OnClick = [this](TObject*) { BSearchClick(); };

    Timer1 = new TTimer(this);
    Timer1->SetInterval(500);
    // FormShow starts this timer, so the blinks are counted from the moment the window appears.
    Timer1->SetEnabled(false);
    Timer1->OnTimer = [this](TObject*) { Timer1Tick(); };
    Timer2 = new TTimer(this);
    Timer2->SetInterval(500);
    Timer2->OnTimer = [this](TObject*) { Timer2Tick(); };
}

// The dialog gets a pointer to the printer created first, so the user's choices land in the very
// object the document is printed with. A result other than mrOk prints nothing.
void TFZarnellTips::BitBtn1Click() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName("Printing Tip");
    const int result = RunModalWindow(
        "PrintDialog",
        [&] {
            QPrintDialog dialog(&printer, this);
            return dialog.exec() == QDialog::Accepted ? mrOk : mrCancel;
        },
        [&](const TModalAnswer& a) {
            // A scripted answer names the PDF file the tip is printed to.
            if (a.ModalResult == mrOk && !a.Texts.empty()) {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(QString::fromStdString(a.Texts.front()));
            }
            return a.ModalResult;
        });
    if (result == mrOk) RichEdit1->QtEdit()->document()->print(&printer);
}

// Asks three questions in turn, gathers the answers in options and then writes the pages. Only the
// folder question can stop the export: a cancelled path keeps the default, and an answer other
// than Yes to the second question leaves SingleFile false.
void TFZarnellTips::BHtmlClick() {
    THelpHtmlExportOptions options;
    options.Folder = os::DocumentsFolder();
    const int asked = RunModalWindow(
        "InputQuery",
        [&] {
            bool ok = false;
            const QString p = QInputDialog::getText(this, "Enter help path", "Path:", QLineEdit::Normal,
                                                    QString::fromStdString(options.WebPath), &ok);
            if (ok) options.WebPath = p.toStdString();
            return mrOk;  // a cancelled question keeps the default
        },
        [&](const TModalAnswer& a) {
            if (a.ModalResult == mrOk && !a.Texts.empty()) options.WebPath = a.Texts.front();
            return mrOk;
        });
    (void)asked;
    options.SingleFile = core::AskMessageDlg("Do you want SINGLE LARGE FILE?", core::mtInformation,
                                             core::mbYes | core::mbNo) == mrYes;
    // The pages go to a folder the user picks (documents at first).
    const int picked = RunModalWindow(
        "SelectDirectory",
        [&] {
            const QString dir = QFileDialog::getExistingDirectory(this, "Folder for the help pages",
                                                                  QString::fromStdString(options.Folder));
            // Qt returns an empty string when the user cancels, so options.Folder is changed only
            // by a real choice.
            if (dir.isEmpty()) return mrCancel;
            options.Folder = dir.toStdString();
            return mrOk;
        },
        [&](const TModalAnswer& a) {
            // A scripted mrOk without a text accepts the documents folder set at the start.
            if (a.ModalResult == mrOk && !a.Texts.empty()) options.Folder = a.Texts.front();
            return a.ModalResult;
        });
    if (picked != mrOk) return;
    const THelpHtmlExportResult r = ExportHelpHtml(*file_, options);
    if (!r.Ok)
        core::ShowMultiAsk("Create Help HTML", "The help pages could not all be written.",
                           r.Error + "\r\r" + std::to_string(r.Files.size()) + " pages were written.",
                           core::mtError, 1, "-&Ok");
}

void OpenHelpTips(bool OnTop, bool Modal, const std::string& Key) {
    TFZarnellTips* old = HelpTipsWindow();
    std::optional<QRect> bounds;
    if (old) {
        // A modal window can't be replaced, because the OpenHelpTips call that created it is still
        // waiting in ShowModal and deletes it afterwards. The request is served in that window
        // instead, and OnTop and Modal have no effect. An empty key leaves the current tip in
        // place.
        if (old->Modal()) {
            // Its own modal loop is running: show the tip in it.
            if (!Key.empty()) {
                old->ShowTipTopic(Key, true, true);
                old->AddTipHistory(0, 0, true);
            }
            old->raise();
            return;
        }
        // Read while the old window still exists, so the new one can take over its size and
        // position.
        bounds = old->geometry();
        // Freed once the current event is over: the old window may own the hint box whose help
        // box was clicked.
        old->SetFormReference(static_cast<TFZarnellTips**>(nullptr));
        // The old window lives on until the event loop deletes it. Both links to it are cut now,
        // so that HelpTipsWindow does not return it and it keeps no reference to the variable that
        // soon holds its successor.
        WindowVariable() = nullptr;
        old->hide();
        old->deleteLater();
    }
    const std::string path = HelpTipsPath.empty() ? DefaultHelpTipsPath() : HelpTipsPath;
    auto* w = new TFZarnellTips(&TApplication::Instance(), path);
    WindowVariable() = w;
    w->SetFormReference(&WindowVariable());
    // Under a modal window Qt blocks every other window: the help window becomes the modal
    // window's child so that it accepts input.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != w)
        w->setParent(modal, w->windowFlags() | Qt::Window);
    // Must be set before the window is shown: FirstTip checks it and picks no random tip for a
    // window opened with a key.
    w->OpenedWithKey = Key;
    // Keeps only the caller's wish, which Timer2Tick reads. The topmost style below can also come
    // from the active window, and onTop_ then stays false.
    w->onTop_ = OnTop;
    const QWidget* active = QApplication::activeWindow();
    // A topmost active window would cover an ordinary one, so the new window takes the same style
    // even when OnTop is false.
    if (OnTop || (active && (active->windowFlags() & Qt::WindowStaysOnTopHint))) w->SetFormStyle(fsStayOnTop);
    w->TreeView1->Select(0);
    if (bounds) {
        w->setGeometry(*bounds);
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        w->SetBounds((area.width() - w->Width()) / 2, (area.height() - w->Height()) / 2, w->Width(),
                     w->Height());
    }
    w->history_.Clear();
    w->PageControl1->SetActivePage(w->TabSheet2);
    // The tip has to be in place before ShowModal, which returns only when the window closes. With
    // an empty key, FormShow queues FirstTip, which then runs inside the modal loop.
    if (Modal) {
        if (!Key.empty()) {
            w->ShowTipTopic(Key, true, true);
            w->AddTipHistory(0, 0, true);
        }
        w->ShowModal();
        // The close handler only hides a modal window, so it still exists here and this call has
        // to delete it. A window that is not modal is freed by its close action instead.
        delete w;
        return;
    }
    w->Show();
    // Show may already have queued FirstTip through FormShow. That call then does nothing, because
    // OpenedWithKey is set and ShowTipTopic sets tipShown_.
    if (!Key.empty()) {
        w->ShowTipTopic(Key, true, true);
        w->AddTipHistory(0, 0, true);
    }
}

TFZarnellTips* HelpTipsWindow() {
    return WindowVariable();
}

void ShowHelpTip(bool Modal, const std::string& Key) {
    OpenHelpTips(false, Modal, Key);
}

void ShowHelpTipOnTop(bool Modal, const std::string& Key) {
    OpenHelpTips(true, Modal, Key);
}

void BringHelpTipsToFront() {
    // The work waits for the next pass of the event loop, after the current event has been
    // handled. Passing w as the context object makes Qt drop the call if the window is destroyed
    // first.
    if (TFZarnellTips* w = HelpTipsWindow())
        QTimer::singleShot(0, w, [w] {
            w->raise();
            w->activateWindow();
        });
}

}  // namespace controls
