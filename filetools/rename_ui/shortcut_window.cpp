// shortcut_window.cpp — the "ShortCuts Or Real Files" window.
#include "filetools/rename_ui/shortcut_window.h"

#include "controls/help/help_tips_window.h"
#include "controls/hints/novice_hints.h"
#include "controls/xp/xp_button.h"
#include "core/ui/question_dialog.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/stdctrls.h"

namespace filetools {

namespace {

// Builds and runs the window that asks how a file operation should treat real files and shortcut
// files. RunShortCutsWindow makes the window, calls Prepare to fill it and to disable a group that
// has no files, and shows it unless Prepare says it can be skipped. A click on a choice refreshes
// the explanation below its group; the radio buttons hold the answer until ComputeOptions turns
// them into options_, at the end of Prepare and again on closing. Continue closes without a
// question, while Cancel and Escape go through the close query, which asks first.
constexpr const char* kHeading =
    "Please decide how you want to perform the $copy$ File operation on regular real files and on special "
    "SHORTCUT files.";

// A word-wrapped label of a fixed box (an empty label sizes itself down when it is made).
TLabel* BoxLabel(TFZarnellShortCuts* form, TWinControl* parent, const char* name, int x, int y, int w,
                 int h) {
    auto* label = NewControl<TLabel>(form, parent, name, x, y, w, h);
    // Auto-sizing goes off before the size is set again; while it is on, the label would fit
    // itself to its caption and lose the box.
    label->SetAutoSize(false);
    label->SetWordWrap(true);
    label->SetWidth(w);
    label->SetHeight(h);
    return label;
}

// A group of choices: a framed panel with its caption at the top.
TPanel* Group(TFZarnellShortCuts* form, const char* name, int top, TLabel*& caption,
              const char* captionName) {
    auto* panel = NewControl<TPanel>(form, form, name, 10, top, 560, 74);
    panel->SetCaption("");
    panel->SetBevelOuter(bvLowered);
    caption = BoxLabel(form, panel, captionName, 8, 3, 540, 16);
    caption->Font().SetStyle(fsBold);
    return panel;
}

TPanel* TextPanel(TFZarnellShortCuts* form, const char* name, int top, TLabel*& label,
                  const char* labelName) {
    auto* panel = NewControl<TPanel>(form, form, name, 10, top, 560, 70);
    panel->SetCaption("");
    panel->SetBevelOuter(bvNone);
    label = BoxLabel(form, panel, labelName, 8, 6, 544, 58);
    label->Font().SetStyle(fsBold);
    // Lets the panel's colour, which ShowExplanation changes with the choice, show behind the
    // text.
    label->SetTransparent(true);
    return panel;
}

}  // namespace

TFZarnellShortCuts::TFZarnellShortCuts(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellShortCuts");
    SetCaption("ShortCuts Or Real Files");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    // The form must see keys before the focused control does, or OnKeyDown below would miss
    // Escape.
    SetKeyPreview(true);
    SetClientWidth(580);
    SetClientHeight(430);

    LHeading = BoxLabel(this, this, "LHeading", 10, 8, 560, 36);
    LHeading->SetCaption(kHeading);

    RGReal = Group(this, "RGReal", 48, LRealCaption, "LRealCaption");
    RGShortcut = Group(this, "RGShortcut", 200, LShortcutCaption, "LShortcutCaption");
    for (int i = 0; i < 2; ++i) {
        // Each pair sits on its own group panel, because radio buttons exclude each other within
        // one parent; on a shared parent, a shortcut choice would clear the real-file choice. The
        // tops are 22 and 22 + 24 = 46, so the second button ends at 66, inside the 74-high group.
        RBReal[i] =
            NewControl<TRadioButton>(this, RGReal, i ? "RBReal2" : "RBReal1", 16, 22 + 24 * i, 530, 20);
        RBShortcut[i] = NewControl<TRadioButton>(this, RGShortcut, i ? "RBShortcut2" : "RBShortcut1", 16,
                                                 22 + 24 * i, 530, 20);
        // The index is captured by value since the loop variable is gone when a click arrives.
        RBReal[i]->OnClick = [this, i](TObject*) {
            if (RBReal[i]->Checked()) ChooseReal(i);
        };
        RBShortcut[i]->OnClick = [this, i](TObject*) {
            if (RBShortcut[i]->Checked()) ChooseShortcut(i);
        };
    }
    PText1 = TextPanel(this, "PText1", 126, SText1, "SText1");
    PText2 = TextPanel(this, "PText2", 278, SText2, "SText2");

    // Gets its caption and hint in Prepare, as both contain the operation name.
    BContinue = NewControl<controls::TxpButton>(this, this, "BContinue", 10, 388, 130, 30);
    BCancel = NewControl<controls::TxpButton>(this, this, "BCancel", 150, 388, 100, 30);
    BCancel->SetCaption("Cancel");
    BHelpWindow = NewControl<controls::TxpButton>(this, this, "BHelpWindow", 300, 388, 130, 30);
    BHelpWindow->SetCaption("Help (this window)");
    BHelpWindow->SetHint("Help tips for this window");
    BHelpShortCuts = NewControl<controls::TxpButton>(this, this, "BHelpShortCuts", 440, 388, 130, 30);
    BHelpShortCuts->SetCaption("Help on ShortCuts");
    BHelpShortCuts->SetHint("Help tips on ShortCuts");
    for (controls::TxpButton* b : {BContinue, BCancel, BHelpWindow, BHelpShortCuts}) b->SetShowHint(true);

    BContinue->OnClick = [this](TObject*) {
        // Set before the modal result so that the close query lets the window go without asking.
        confirmedClose_ = true;
        SetModalResult(mrOk);
    };
    BCancel->OnClick = [this](TObject*) { Close(); };
    BHelpWindow->OnClick = [](TObject*) { controls::ShowHelpTip(false, "copymovedrop"); };
    BHelpShortCuts->OnClick = [](TObject*) { controls::ShowHelpTip(false, "ShortCuts"); };
    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key == VK_ESCAPE) {
            // Zero marks the key as handled, so the focused control does not get it too.
            key = 0;
            Close();
        }
    };
    // A refused confirmation leaves canClose false and the window stays open. A confirmed one sets
    // mrCancel, so ShowModal cannot report mrOk for it.
    OnCloseQuery = [this](TObject*, bool& canClose) {
        const bool goOn = confirmedClose_ || ModalResult() == mrOk;
        canClose = goOn || ConfirmCancel();
        if (canClose && !goOn) SetModalResult(mrCancel);
    };
    // Reads the buttons at the moment of closing, so options_ is up to date when the caller
    // fetches it after ShowModal.
    OnClose = [this](TObject*, TCloseAction&) { ComputeOptions(); };
}

TFZarnellShortCuts::~TFZarnellShortCuts() = default;

// Must run before ShowModal. Returns true when the plan for these files needs no window.
bool TFZarnellShortCuts::Prepare(int Operation, const std::string& OperationName,
                                 const std::vector<std::string>& FileList, const std::string& FileName,
                                 bool SingleFile) {
    // A value outside soCopy to soDrop becomes soCopy, and everything below works from operation_
    // rather than the raw argument. An empty name is filled in from that corrected value.
    operation_ = Operation < soCopy || Operation > soDrop ? soCopy : Operation;
    operationName_ = OperationName.empty() ? ShortCutOperationName(operation_) : OperationName;
    BContinue->SetCaption(operationName_ + " now");
    BContinue->SetHint("Continue with " + operationName_);

    const TShortCutGroups& groups = ShortCutGroupsOf(operation_);
    LRealCaption->SetCaption(groups.realCaption);
    LShortcutCaption->SetCaption(groups.shortcutCaption);
    for (int i = 0; i < 2; ++i) {
        // With a single entry in realItems, the test for i = 1 is 1 < 1, so the second button is
        // hidden. shortcutItems has no such test and must hold two entries.
        const bool realShown = i < static_cast<int>(groups.realItems.size());
        RBReal[i]->SetVisible(realShown);
        if (realShown) RBReal[i]->SetCaption(groups.realItems[static_cast<std::size_t>(i)]);
        RBShortcut[i]->SetCaption(groups.shortcutItems[static_cast<std::size_t>(i)]);
    }
    RBReal[0]->SetChecked(true);
    RBShortcut[0]->SetChecked(true);
    ChooseReal(0);
    ChooseShortcut(0);
    // Works on the text the controls hold now, so it has to follow the captions and first
    // explanations set above.
    ReplaceTextInControls("$COPY$", operationName_, this);

    const TShortCutPlan plan = PlanShortCutChoice(operation_, FileList, FileName, SingleFile);
    RGReal->SetEnabled(plan.hasRealFiles);
    RGShortcut->SetEnabled(plan.hasShortcuts);
    for (int i = 0; i < 2; ++i) {
        // The buttons are disabled along with their panel, because a disabled parent blocks input
        // but does not grey its children.
        RBReal[i]->SetEnabled(plan.hasRealFiles);
        RBShortcut[i]->SetEnabled(plan.hasShortcuts);
    }
    ComputeOptions();
    return plan.skipWindow;
}

void TFZarnellShortCuts::ShowExplanation(TPanel* panel, TLabel* label, const TShortCutExplanation& e,
                                         TControl* group) {
    label->SetCaption(e.text);
    // The text colour changes with the background to stay readable: black on yellow for a choice
    // that needs care, white on blue otherwise.
    panel->SetColor(e.needsCare ? clYellow : clBlue);
    label->Font().SetColor(e.needsCare ? clBlack : clWhite);
    if (e.noviceHint != 0) controls::ShowNoviceHint(2, {}, e.noviceHint, nullptr, group, e.noviceHintText);
}

void TFZarnellShortCuts::ChooseReal(int item) {
    ShowExplanation(PText1, SText1, ExplainRealFileChoice(operation_, item), RGReal);
}

void TFZarnellShortCuts::ChooseShortcut(int item) {
    ShowExplanation(PText2, SText2, ExplainShortcutChoice(operation_, item), RGShortcut);
}

void TFZarnellShortCuts::ComputeOptions() {
    // A disabled group keeps its first item.
    const int real = RGReal->Enabled() && RBReal[1]->Visible() && RBReal[1]->Checked() ? 1 : 0;
    // Both shortcut buttons stay visible, so no visibility test is needed here. Example: with no
    // real files and the second shortcut item checked, real is 0 and shortcut is 1.
    const int shortcut = RGShortcut->Enabled() && RBShortcut[1]->Checked() ? 1 : 0;
    options_ = ShortCutOptionsOf(real, shortcut);
}

bool TFZarnellShortCuts::ConfirmCancel() {
    // Only the answer 1 cancels; any other result keeps the window open.
    return core::ShowMultiAsk("Cancel " + operationName_,
                              "Are you sure you want to CANCEL the " + operationName_ + " operation?", "",
                              core::mtWarning, 2, "+&Yes", "-&No") == 1;
}

int RunShortCutsWindow(const std::string& operation, int mode, const std::vector<std::string>& list,
                       std::uint8_t& choice) {
    // The default stands unless the user confirms the window: a skipped window returns mrOk with
    // it, and a cancelled one returns 2 with it.
    choice = DefaultShortCutOptions;
    TFZarnellShortCuts window(nullptr);
    if (window.Prepare(mode, operation, list, {}, false)) return mrOk;
    const int result = window.ShowModal();
    if (result != mrOk) return 2;
    window.GetOptions(choice);
    return mrOk;
}

}  // namespace filetools
