// options_window.h — TFZarnell3, "Program Options (Slide-Show & Others)": the controls of
// the live options with Apply, multi-level Undo, Revert, Defaults, Cancel and Close. The
// logic is OptionsEditing's; the form loads its controls from it and forwards each change.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/ui/snap_form.h"
#include "mainwindow/model/options_editing.h"

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TFontDialog;
class TLabel;
class TMemo;
class TSpinEdit;

namespace controls {
class TDsFancyButton;
class TxpPanel;
class TxpRadioGroup;
}  // namespace controls

namespace mainwindow {

// What the options window needs of the main window (filled by whoever shows it).
struct OptionsWindowPorts {
    // The comment panel's current font name and size (the font dialog starts from them).
    std::function<std::string()> commentFontName;
    std::function<int()> commentFontSize;
    // Opens the help tips at a key such as "options|zarnell" (empty: the buttons do nothing).
    std::function<void(const std::string& key)> showHelpTip;
};

class TFZarnell3 : public core::TSnapForm {
public:
    // Edits ProgramOptions().
    explicit TFZarnell3(TComponent* AOwner);
    // Edits `live` (tests give their own options object).
    TFZarnell3(TComponent* AOwner, T3& live);
    ~TFZarnell3() override;

    OptionsWindowPorts Ports;
    OptionsEditing& Editing() { return *editing_; }

    // Handlers (public so that tests can run them as a click would).
    void ApplyClick();
    void UndoClick();
    void RevertClick();
    void DefaultsClick();
    void CancelClick();
    void FontClick();
    // Every control set from the model's values, then the enable rules and button states.
    void LoadControls();

    controls::TxpPanel* Panel1;
    TCheckBox* CBLooping;
    TLabel* LDelay;
    TSpinEdit* SEDelay;
    controls::TxpRadioGroup* RGEffectsChoice;
    TLabel* LEffects;
    TComboBox* CBEffects;
    TCheckBox* CBMusic;
    TCheckBox* CBVoiceClips;
    TCheckBox* CBProgramSounds;
    TCheckBox* CBAnimations;
    TCheckBox* CBThumbCheck;
    TComboBox* CBMarble;
    TLabel* LSortOrder;
    TComboBox* CBSortOrder;
    TCheckBox* CBRotate;
    TCheckBox* CBActualSize;
    TMemo* MemoZoom;
    TCheckBox* CBEnlargeToFit;
    TCheckBox* CBSmooth;
    TCheckBox* CBCommentsAutoSize;
    TMemo* MemoAutoSize;
    TCheckBox* CBComments;
    TLabel* LFontName;
    TEdit* EFontName;
    controls::TDsFancyButton* DsFancyButton1;
    TCheckBox* CBSound;
    TMemo* MemoVoiceFiles;
    TCheckBox* CBSoundComplete;
    TMemo* MemoUntilDone;
    TButton* BApply;
    TButton* BCancel;
    TButton* BUndo;
    TButton* BRevert;
    TButton* BDefaults;
    TButton* BClose;
    TButton* BHelpOptions;
    TButton* BHelpSlideShow;
    TButton* BHelpCool;
    TButton* BHelpViewComments;
    TButton* BHelpBottom;
    TFontDialog* FontDialog1;

private:
    void BuildControls();
    void WireEvents();
    void FormShow();
    void FormCloseQuery(bool& canClose);
    void UpdateButtons();
    // A control changed: its value goes into the model and the controls load again.
    void Changed(const std::function<void(T3&)>& store);

    std::unique_ptr<OptionsEditing> editing_;
    bool loading_ = false;
};

// The options window of the program (nullptr while closed).
extern TFZarnell3* FZarnell3;

// Creates the options window once and shows it modeless; a second call brings the open one
// to the front with the "Screen already open..." message naming "Option Settings".
void ShowOptionsWindow(const OptionsWindowPorts& ports);

}  // namespace mainwindow
