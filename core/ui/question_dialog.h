// question_dialog.h — TMultiAskMenu, the one modal question dialog of the program, and its
// entry points: ShowMultiAsk (caption, short and long text, type, one to six buttons
// with in-band roles; the answer is the 1-based button number), ShowMultiAskExpanded,
// and the message-box style wrappers AskMessageDlg and AskYesNo. Every dialog goes
// through the modal runner (kind "TMultiAskMenu"), so tests answer it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/ui/question_dialog_layout.h"
#include "core/ui/snap_form.h"
#include "core/ui/window_controls.h"

class TImage;
class TImageList;
class TLabel;

namespace core {

// Dialog types (the class library's message-dialog types in the same order).
enum TMsgDlgType : std::uint8_t {
    mtWarning = 0,
    mtError = 1,
    mtInformation = 2,
    mtConfirmation = 3,
    mtCustom = 4
};

// The message-dialog buttons of AskMessageDlg, as bits of a set.
enum TMsgDlgBtn : std::uint16_t {
    mbYes = 1 << 0,
    mbNo = 1 << 1,
    mbOK = 1 << 2,
    mbCancel = 1 << 3,
    mbAbort = 1 << 4,
    mbRetry = 1 << 5,
    mbIgnore = 1 << 6,
    mbAll = 1 << 7,
    mbNoToAll = 1 << 8,
    mbYesToAll = 1 << 9,
    mbHelp = 1 << 10,
};
using TMsgDlgButtons = std::uint16_t;

// The long text is shown unfolded; the More/Less button toggles it, and the choice holds
// for every later dialog until the program ends.
extern bool MultiAskExpanded;
// Called when the user folds (false) or unfolds (true) the long text; the main window
// plays a sound.
extern std::function<void(bool expanded)> MultiAskMoreLessHook;

int ShowMultiAsk(const std::string& caption, const std::string& shortText, const std::string& longText,
                 std::uint8_t dlgType, int buttonCount, const std::string& b1, const std::string& b2 = {},
                 const std::string& b3 = {}, const std::string& b4 = {}, const std::string& b5 = {},
                 const std::string& b6 = {});
// As ShowMultiAsk, with the long text always shown: the More/Less button is disabled.
int ShowMultiAskExpanded(const std::string& caption, const std::string& shortText,
                         const std::string& longText, std::uint8_t dlgType, int buttonCount,
                         const std::string& b1, const std::string& b2 = {}, const std::string& b3 = {},
                         const std::string& b4 = {}, const std::string& b5 = {}, const std::string& b6 = {});
// The same dialog as a request with named fields:
//   ShowMultiAsk({.caption = "ERROR...", .shortText = text, .type = mtError, .buttons = {"-&Ok"}})
struct TMultiAskRequest {
    std::string caption;
    std::string shortText;
    std::string longText;
    std::uint8_t type = mtInformation;
    std::vector<std::string> buttons;  // one to six, with their in-band roles; more are not shown
    bool expandedOnly = false;         // the long text always shown (ShowMultiAskExpanded)
};
int ShowMultiAsk(const TMultiAskRequest& request);
// The request with expandedOnly set.
int ShowMultiAskExpanded(TMultiAskRequest request);
// The class library's MessageDlg through the question dialog: the modal result of the
// button pressed (mrYes, mrNo, mrOk …; 0 for Help or no button). At most five buttons.
int AskMessageDlg(const std::string& msg, std::uint8_t dlgType, TMsgDlgButtons buttons, int helpCtx = 0);
// Yes / No (and No to All / Yes to All with `withAll`): mrYes, mrNo, mrNoToAll or mrYesToAll.
int AskYesNo(bool withAll, const std::string& caption, const std::string& shortText,
             const std::string& longText, std::uint8_t dlgType);

class TMultiAskMenu : public TSnapForm {
public:
    explicit TMultiAskMenu(TComponent* AOwner);
    ~TMultiAskMenu() override;

    // Lays the dialog out for these arguments (before it is shown).
    void Prepare(const std::string& caption, const std::string& shortText, const std::string& longText,
                 std::uint8_t dlgType, int buttonCount,
                 const std::array<std::string, kMultiAskMaxButtons>& buttons, bool expandedOnly);
    const MultiAskLayout& Layout() const { return layout_; }

    // The More/Less button: toggles MultiAskExpanded, then unfolds or folds.
    void MoreLessClick();
    bool Folded() const { return folded_; }
    int FlashCount() const { return flashCount_; }

    // Components (design table).
    DialogPanel* xpPanel1 = nullptr;
    TImage* Image1 = nullptr;
    TLabel* MAsk = nullptr;
    TLabel* MAskShort = nullptr;
    MoreLessButton* BLess = nullptr;
    std::array<DialogButton*, kMultiAskMaxButtons> Buttons{};
    DialogPanel* PAskShort = nullptr;
    DialogPanel* Panel2 = nullptr;
    DialogPanel* Panel3 = nullptr;
    DialogTextBox* TransControl1 = nullptr;
    TImageList* ImageList1 = nullptr;

private:
    void Unfold();
    void Fold(bool animated);
    void Flash();
    void SetPanelHeight(int height);
    void SetMoreLessLook(bool expanded);

    MultiAskLayout layout_;
    TColor gradientStart_ = clBlue;
    TColor gradientEnd_ = clNavy;
    bool folded_ = false;
    int flashCount_ = 0;
};

}  // namespace core
