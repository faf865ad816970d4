// help_tips_window.cpp — the Help Tips window: opening, the controls, tips, links and history.
#include "controls/help/help_tips_window.h"

#include <QApplication>
#include <QCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolTip>
#include <random>

#include "controls/help/help_actions.h"
#include "controls/help/help_tips_controls.h"
#include "controls/hints/novice_hints.h"
#include "controls/xp/fancy_button.h"
#include "controls/xp/xp_button.h"
#include "controls/xp/xp_panel.h"
#include "controls/xp/xp_status_bar.h"
#include "controls/xp/xp_tabs.h"
#include "core/ui/question_dialog.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/stdctrls.h"

namespace controls {

// Runs the Help Tips window: loads the help file, fills the index tree and moves between tips by
// link, index, history and search. ShowTipTopic is the common path; it swaps the document in the
// view and updates currentTip_, the tree selection and the buttons. Moves that count as a new step
// call AddTipHistory after it, which records the key of currentTip_, so that order matters.
// History and search moves call ShowTipTopic alone. The tree and nodes_ share the same node
// numbers.
std::string HelpTipsPath;

namespace {

// Cuts at the last '/', so "data/Tolvaro.rtf" gives "Tolvaro.rtf". A path without a slash comes
// back whole.
std::string FileNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string DefaultHelpTipsPath() {
    // No separator is added, so the folder has to end with its own.
    return os::ProgramDataFolder() + "Tolvaro.rtf";
}

TFZarnellTips::TFZarnellTips(TComponent* AOwner, const std::string& helpPath)
    : core::TSnapForm(AOwner), file_(std::make_unique<THelpFile>()) {
    SetName("FZarnellTips");
    SetCaption("Help Tips");
    // The controls come first because LoadHelpIndex fills the tree, and the file is loaded before
    // that because the index is read from it.
    BuildControls();
    // Lets the form see keys before the focused control does, so Escape and Ctrl+D work from the
    // text and the tree too.
    SetKeyPreview(true);
    file_->Load(helpPath);
    LoadHelpIndex();
    OnShow = [this](TObject*) { FormShow(); };
    OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        if (key == VK_ESCAPE) {
            // Zeroing the key marks it as handled, so the focused control does not act on it as
            // well.
            key = 0;
            Close();
        } else if (key == 'D' && (shift & ssCtrl)) {
            key = 0;
            BHtml->SetVisible(true);
        }
    };
    OnCloseQuery = [this](TObject*, bool& canClose) {
        // While FindNext waits for the answer to its question, closing is refused, since that
        // function goes on using this window afterwards.
        if (searchQuestions_ > 0) canClose = false;
        if (FindDialog1 && FindDialog1->Visible()) FindDialog1->Close();
    };
    OnClose = [this](TObject*, TCloseAction& action) {
        Timer1->SetEnabled(false);
        // A modal window is only hidden, because OpenHelpTips still holds it and deletes it after
        // ShowModal returns. Freeing it here as well would delete it twice.
        action = Modal() ? caHide : caFree;
    };
}

TFZarnellTips::~TFZarnellTips() {
    FindDialog1.reset();
    // The view only borrows the document that shown_ holds. Members are destroyed once this body
    // ends, so the view has to let go of it first.
    RichEdit1->ShowDocument(nullptr);
}

void TFZarnellTips::LoadHelpIndex() {
    TreeView1->Fill(file_->Index());
    // Index n here and node number n in the tree must mean the same entry. The pointers are not
    // owned, so a reloaded file would need both filled again.
    nodes_ = file_->IndexNodes();
    for (const QString& missing : file_->MissingTopics())
        core::ShowMultiAsk(
            "Missing Topic...",
            "The tips file found a missing topic category of \"" + missing.toStdString() + "\".",
            "Probably a corrupt help file.", core::mtError, 1, "-&Ok");
    TreeView1->ExpandFirstRoot();
}

// Starts the blinking and arranges a first tip unless one is already shown. FirstTip is queued
// rather than called, so showing the window finishes first and a caller with a key can put its own
// tip up before it. Fewer than two tips counts as a missing help file.
void TFZarnellTips::FormShow() {
    StatusBar1->SetColor(Application->HintColor());
    Timer1->SetEnabled(true);
    if (tipShown_) return;
    if (file_->TipCount() >= 2) {
        QTimer::singleShot(0, this, [this] { FirstTip(); });
    } else {
        const std::string folder = os::ProgramDataFolder();
        core::ShowMultiAsk("No help file...", "HELP FILE IS MISSING!",
                           "You need to make sure that the file \"" + FileNameOf(file_->Path()) +
                               "\" is located in the same folder as \"K7 - Tolvaro\".\r\r" + folder,
                           core::mtError, 1, "-&Ok");
    }
}

void TFZarnellTips::FirstTip() {
    // Runs at most once per window, and gives way to a tip already shown or to a key the window
    // was opened with.
    if (firstTipDone_ || file_->TipCount() < 2) return;
    firstTipDone_ = true;
    if (tipShown_ || !OpenedWithKey.empty()) return;
    // Seeded once, at first use, and shared by later windows. The distribution includes both ends,
    // so n = 5 gives 0 to 4, and n must be at least 1.
    static std::mt19937 random{std::random_device{}()};
    const int tip =
        file_->FirstTip([](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); });
    ShowTipTopic(file_->TipKey(tip).toStdString(), true, true);
    AddTipHistory(0, 0, true);
}

// Returns the first node with this tip number, or -1 for a tip that is not in the index.
int TFZarnellTips::NodeOfTip(int tipNumber) const {
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i]->TipNumber == tipNumber) return int(i);
    return -1;
}

void TFZarnellTips::ShowTipTopic(const std::string& Key, bool NewEntry, bool NoForward) {
    // Back and Forward follow the history itself (AddTipHistory updates them again once a new
    // entry is recorded), so a new entry needs no rule of its own here.
    (void)NewEntry;
    tipShown_ = true;
    TShownTip next = file_->ShowTipTopic(QString::fromStdString(Key));
    if (!next.Found) {
        // The view is cleared before shown_ is replaced, because that releases the document on
        // display. currentTip_ keeps the number of the last tip found.
        RichEdit1->Clear();
        shown_ = std::move(next);
        core::AskMessageDlg(
            "Help file (" + FileNameOf(file_->Path()) + ") may be corrupt. The help tip can't be found!",
            core::mtError, core::mbOK);
        UpdateHistoryButtons(NoForward);
        return;
    }
    // The view moves to the new document before the old one goes.
    RichEdit1->ShowDocument(next.Document.get());
    shown_ = std::move(next);
    currentTip_ = shown_.TipNumber;
    RichEdit1->PlaceCaret(shown_.Caret);
    // Keeps the tree on the shown tip, which is where StepIndex starts counting. A tip outside the
    // index leaves the selection alone.
    if (const int node = NodeOfTip(currentTip_); node >= 0) TreeView1->Select(node);
    BPrev->SetHint("Go to PREVIOUS tip in the Tips' INDEX");
    BNext->SetHint("Go to NEXT tip in the Tips' INDEX");
    UpdateHistoryButtons(NoForward);
    if (shown_.IndexPosition > 0)
        LTipNumber->SetCaption("Tip: " + std::to_string(shown_.IndexPosition) + " of " +
                               std::to_string(file_->IndexedTips().size()));
}

void TFZarnellTips::UpdateHistoryButtons(bool NoForward) {
    BBack->SetEnabled(history_.CanBack());
    // NoForward keeps Forward off between showing a new tip and recording it, while the history
    // still holds the old entries. AddTipHistory then passes false, so the history alone decides.
    BFore->SetEnabled(!NoForward && history_.CanForward());
}

void TFZarnellTips::AddTipHistory(int Caret, int PreviousCaret, bool CutForward) {
    history_.Add(file_->TipKey(currentTip_), Caret, PreviousCaret, CutForward);
    UpdateHistoryButtons(false);
}

void TFZarnellTips::GoToHistory(const THelpHistory::Entry& e) {
    ShowTipTopic(e.Key.toStdString(), false, false);
    // Comes after ShowTipTopic, which puts the caret at the start its key asks for; the recorded
    // position has to win.
    RichEdit1->PlaceCaret(e.Caret);
    PageControl1->SetActivePage(TabSheet2);
}

void TFZarnellTips::BBackClick() {
    if (const auto e = history_.Back()) GoToHistory(*e);
}

void TFZarnellTips::BForeClick() {
    if (const auto e = history_.Forward()) GoToHistory(*e);
}

void TFZarnellTips::ShowNodeTip(int node) {
    // Tip number 0 marks a node without a tip of its own, so activating it does nothing.
    if (node < 0 || node >= int(nodes_.size()) || nodes_[node]->TipNumber == 0) return;
    PageControl1->SetActivePage(TabSheet2);
    // Read before ShowTipTopic, which loads another document and moves the caret.
    const int previous = RichEdit1->CaretPosition();
    currentTip_ = nodes_[node]->TipNumber;
    ShowTipTopic(file_->TipKey(currentTip_).toStdString(), true, true);
    AddTipHistory(RichEdit1->CaretPosition(), previous, true);
}

void TFZarnellTips::BTopicClick() {
    ShowNodeTip(TreeView1->SelectedNode());
}

void TFZarnellTips::StepIndex(int direction) {
    const int count = int(nodes_.size());
    // Walks from the selected node until one has a tip. With tip numbers 0, 5, 0, 7 and node 1
    // selected, a step of +1 skips node 2 and shows node 3. Running off either end changes
    // nothing.
    for (int n = TreeView1->SelectedNode() + direction; n >= 0 && n < count; n += direction)
        if (nodes_[n]->TipNumber > 0) {
            TreeView1->Select(n);
            ShowNodeTip(n);
            return;
        }
}

void TFZarnellTips::BNextClick() {
    if (currentTip_ < file_->TipCount()) StepIndex(+1);
}

void TFZarnellTips::BPrevClick() {
    if (currentTip_ > 1) StepIndex(-1);
}

void TFZarnellTips::BHelpClick() {
    const int previous = RichEdit1->CaretPosition();
    ShowTipTopic("HELP", true, true);
    // A failed lookup leaves currentTip_ on the earlier tip, so recording it would add that tip
    // again.
    if (shown_.Found) AddTipHistory(RichEdit1->CaretPosition(), previous, true);
    PageControl1->SetActivePage(TabSheet2);
}

void TFZarnellTips::TextMouseMove(int c, TPoint screen) {
    // Repeated events at an unchanged position are dropped, so the tooltip and hint are not raised
    // again.
    if (screen == lastMouse_) return;
    lastMouse_ = screen;
    const TTipLink* link = c < 0 ? nullptr : TipLinkAt(shown_.Links, c);
    RichEdit1->QtEdit()->viewport()->setCursor(link ? Qt::PointingHandCursor : Qt::IBeamCursor);
    if (!link) {
        RichEdit1->SetHint("");
        QToolTip::hideText();
        return;
    }
    const QString caption = TipLinkCaption(*link);
    RichEdit1->SetHint(caption.toStdString());
    QToolTip::showText(QPoint(screen.X, screen.Y), caption, RichEdit1->QtEdit());
    const TTipLinkKind kind = TipLinkKind(*link);
    // Tip and window links also get a hint box, 16 pixels right of and below the pointer; web
    // links get the tooltip only.
    if (kind == TTipLinkKind::Tip)
        ShowNoviceHintAt(0, 0, 2, {}, screen.X + 16, screen.Y + 16, 250, this,
                         "You can click on the GREEN links to view another portion of the help file.");
    else if (kind == TTipLinkKind::Window)
        ShowNoviceHintAt(
            0, 0, 3, {}, screen.X + 16, screen.Y + 16, 250, this,
            "You can click on the BLUE links to go into various parts of the K7 - Tolvaro program.");
}

void TFZarnellTips::TextMouseDown(int c) {
    const TTipLink* link = c < 0 ? nullptr : TipLinkAt(shown_.Links, c);
    if (!link) return;
    const TTipLink l = *link;  // showing another tip replaces the table
    // Window and web links leave the shown tip and the history untouched; other kinds go on below
    // as a jump to a tip.
    switch (TipLinkKind(l)) {
        case TTipLinkKind::Window:
            RunWindowAction(WMActionMessage(l.Target.toStdString()));
            return;
        case TTipLinkKind::Web:
            OpenWebLink(l.Target.toStdString());
            return;
        default:
            break;
    }
    const int previous = RichEdit1->CaretPosition();
    ShowTipTopic(l.Target.toStdString(), true, true);
    if (shown_.Found) AddTipHistory(RichEdit1->CaretPosition(), previous, true);
}

void TFZarnellTips::BSearchClick() {
    // Each click on Find starts the search over, while the dialog is built once and then reused.
    search_ = {};
    if (!FindDialog1) {
        FindDialog1 = std::make_unique<THelpFindDialog>(this);
        FindDialog1->OnFind = [this] {
            FindNext(FindDialog1->FindText(), FindDialog1->WholeWord(), FindDialog1->MatchCase());
        };
    }
    FindDialog1->Show();
}

void TFZarnellTips::FindNext(const QString& text, bool wholeWord, bool matchCase) {
    // A match ends the loop and is selected without a history entry. Without one, the loop goes
    // round again only if the user answers Yes and the index has tips.
    for (;;) {
        if (const auto match = FindInHelp(*file_, search_, text, wholeWord, matchCase)) {
            PageControl1->SetActivePage(TabSheet2);
            ShowTipTopic(match->Key.toStdString(), false, false);
            RichEdit1->Select(match->Start, match->Length);
            return;
        }
        ++searchQuestions_;
        const int answer = core::AskMessageDlg(
            "Finished searching help contents. Do you wish to start searching again at the beginning of the "
            "help "
            "contents?",
            core::mtInformation, core::mbYes | core::mbNo);
        --searchQuestions_;
        if (answer != mrYes || file_->IndexedTips().empty()) return;
    }
}

void TFZarnellTips::Timer1Tick() {
    ++blinks_;
    // Ticks 1 to 31 alternate, odd ones lit and even ones dark. Tick 32, after 32 x 500 ms = 16
    // seconds, sets the resting colours and stops the timer.
    if (blinks_ > 31) {
        LHint->SetColor(clBtnFace);
        LHint->SetTransparent(true);
        LHint->Font().SetColor(clBlack);
        BClose->Font().SetStyle(0);
        Timer1->SetEnabled(false);
        return;
    }
    const bool lit = blinks_ % 2 == 1;
    LHint->Font().SetColor(lit ? clLime : clBlack);
    BClose->Font().SetStyle(lit ? fsBold : 0);
}

// Raises the window only if it was opened with OnTop and some window of the program is active, so
// it does not push itself forward while the user works in another program.
void TFZarnellTips::Timer2Tick() {
    // Qt keeps a window usable under a modal one when it is the modal window's child (see
    // OpenHelpTips), so only the bring-to-front is left to do here.
    if (onTop_ && QApplication::activeWindow() != nullptr && isVisible()) raise();
}

}  // namespace controls
