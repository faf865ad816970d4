// help_tips_window.h — the Help Tips window (TFZarnellTips): browses the help and tips file
// with its index tree, back and forward, next and previous, the "HELP" tip, search and
// printing; links jump to tips, open program windows through the main window's command
// receiver (help_actions.h) or open web pages. Ctrl+D shows the hidden HTML export.
#pragma once

#include <memory>
#include <string>

#include "controls/help/help_file.h"
#include "core/ui/snap_form.h"

class TLabel;
class TTimer;

namespace controls {

class TDsFancyButton;
class TxpButton;
class TxpPageControl;
class TTabSheet;
class TxpPanel;
class TxpStatusBar;
class THelpRichText;
class THelpIndexTree;
class THelpFindDialog;

// The help file's path; the program sets it at start-up. Empty: DefaultHelpTipsPath().
extern std::string HelpTipsPath;
// os::ProgramDataFolder() + "Tolvaro.rtf".
std::string DefaultHelpTipsPath();

// Open the one Help Tips window at `Key` ("topic" or "topic|anchor"; empty: a random indexed
// tip), replacing an open one (its size and position are kept). Modal shows run the window's
// own loop and return when it closes.
void ShowHelpTip(bool Modal, const std::string& Key);
void ShowHelpTipOnTop(bool Modal, const std::string& Key);
// Brings an open Help Tips window to the front.
void BringHelpTipsToFront();

void OpenHelpTips(bool OnTop, bool Modal, const std::string& Key);

class TFZarnellTips : public core::TSnapForm {
public:
    explicit TFZarnellTips(TComponent* AOwner, const std::string& helpPath);
    ~TFZarnellTips() override;

    const THelpFile& HelpFile() const { return *file_; }
    const THelpHistory& History() const { return history_; }
    const TShownTip& Shown() const { return shown_; }
    int CurrentTip() const { return currentTip_; }
    bool TipShown() const { return tipShown_; }
    bool OnTop() const { return onTop_; }

    // Shows the tip of `Key` (the "may be corrupt" box for an unknown one).
    void ShowTipTopic(const std::string& Key, bool NewEntry, bool NoForward);
    void AddTipHistory(int Caret, int PreviousCaret, bool CutForward);
    void FirstTip();  // WM_USER+1

    // What the mouse does over the text at a link position (the character's index + 1).
    void TextMouseMove(int linkPosition, TPoint screenPoint);
    void TextMouseDown(int linkPosition);

    void BBackClick();
    void BForeClick();
    void BHelpClick();
    void BTopicClick();
    void BNextClick();
    void BPrevClick();
    void BSearchClick();  // opens the find dialog, the search reset to its start
    void FindNext(const QString& text, bool wholeWord, bool matchCase);
    void BitBtn1Click();  // print
    void BHtmlClick();    // the HTML export
    void Timer1Tick();
    void Timer2Tick();

    TxpStatusBar* StatusBar1 = nullptr;
    TLabel* LHint = nullptr;
    TDsFancyButton* BBack = nullptr;
    TDsFancyButton* BFore = nullptr;
    TDsFancyButton* BHelp = nullptr;
    TxpButton* BClose = nullptr;
    TxpPanel* PMain = nullptr;
    TxpPageControl* PageControl1 = nullptr;
    TTabSheet* TabSheet2 = nullptr;
    TTabSheet* TabSheet1 = nullptr;
    TLabel* LTipNumber = nullptr;
    THelpRichText* RichEdit1 = nullptr;
    TxpButton* BPrev = nullptr;
    TxpButton* BNext = nullptr;
    TxpButton* Button1 = nullptr;
    TxpButton* BitBtn1 = nullptr;
    TxpButton* BSearch = nullptr;
    TLabel* Label2 = nullptr;
    TxpButton* BTopic = nullptr;
    TxpButton* BSearch2 = nullptr;
    THelpIndexTree* TreeView1 = nullptr;
    TxpButton* BHtml = nullptr;
    TTimer* Timer1 = nullptr;
    TTimer* Timer2 = nullptr;
    std::unique_ptr<THelpFindDialog> FindDialog1;

    std::string OpenedWithKey;
    int BlinkCount() const { return blinks_; }

private:
    friend void OpenHelpTips(bool OnTop, bool Modal, const std::string& Key);
    void BuildControls();
    void LoadHelpIndex();
    void FormShow();
    void UpdateHistoryButtons(bool NoForward);
    void ShowNodeTip(int node);
    void StepIndex(int direction);
    void GoToHistory(const THelpHistory::Entry& e);
    int NodeOfTip(int tipNumber) const;

    std::unique_ptr<THelpFile> file_;
    std::vector<const THelpIndexNode*> nodes_;
    THelpHistory history_;
    TShownTip shown_;
    int currentTip_ = 0;
    bool tipShown_ = false;
    bool firstTipDone_ = false;
    bool onTop_ = false;
    int searchQuestions_ = 0;
    THelpFindState search_;
    TPoint lastMouse_{-1, -1};
    int blinks_ = 0;
};

// The open Help Tips window, or nullptr.
TFZarnellTips* HelpTipsWindow();

}  // namespace controls
