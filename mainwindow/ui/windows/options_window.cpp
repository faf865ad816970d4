// options_window.cpp — the options window's component table and its thin handlers.
#include "mainwindow/ui/windows/options_window.h"

#include "controls/xp/fancy_button.h"
#include "controls/xp/xp_group_box.h"
#include "controls/xp/xp_panel.h"
#include "core/ui/question_dialog.h"
#include "core/ui/tool_window_guard.h"
#include "platform/vcl/forms/font_dialog.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"

namespace mainwindow {

// Builds a fixed-size window that edits a set of options through an OptionsEditing object. A
// change to a control is stored in that object, and LoadControls then writes all its values back
// to the controls, so values, enable rules and button states always come from one place. The flag
// loading_ is up during that reload and keeps the change handlers from storing what the reload
// itself sets. The Apply, Undo, Revert and Defaults buttons call the editing object and reload in
// the same way. ShowOptionsWindow creates the form, hands it its ports and shows it; closing may
// first ask about unsaved changes.
TFZarnell3* FZarnell3 = nullptr;

namespace {

// The memos keep their texts with "|" where a line breaks; the breaks are made on showing.
constexpr const char* kZoomText =
    "Zoom Mode shows each photo at its actual size|in a scrollable view. Double-click the photo|to switch "
    "between the viewing modes.";
constexpr const char* kAutoSizeText =
    "The comment window appears below the photo|whenever the photo has a comment, with a|font size that "
    "fits the comment.";
constexpr const char* kVoiceFilesText =
    "A voice clip is a WAV file beside the photo:|\"Photo12.Jpg.Wav\" or \"Photo12.Wav\" for|the photo "
    "\"Photo12.Jpg\".";
constexpr const char* kUntilDoneText =
    "The slide show waits on a photo until its|voice clip has finished playing, even when|the time delay "
    "has passed.";

// Each bar becomes a carriage return and a line feed, so "a|b" grows from three characters to
// four. Text without a bar comes back unchanged, which makes a second pass over broken text
// harmless.
std::string BreakLines(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '|')
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

// The box has no handler yet and its state is not set here; WireEvents and LoadControls do that
// once all controls exist.
TCheckBox* Check(TFZarnell3* f, TWinControl* parent, const char* name, int left, int top, int width,
                 const char* caption) {
    auto* box = NewControl<TCheckBox>(f, parent, name, left, top, width, 19);
    box->SetCaption(caption);
    return box;
}

// The memo serves as a caption of several lines: read-only, skipped by the Tab key and coloured
// like a button face. Its text still holds the bars until FormShow breaks it. The height of 48 is
// built into the column: MemoZoom at 33 ends at 81 and the next check box starts at 86, so a
// taller memo means moving what is below it.
TMemo* Memo(TFZarnell3* f, TWinControl* parent, const char* name, int left, int top, const char* text) {
    auto* memo = NewControl<TMemo>(f, parent, name, left, top, 262, 48);
    memo->SetReadOnly(true);
    memo->SetTabStop(false);
    memo->SetColor(clBtnFace);
    memo->SetCaption(text);
    return memo;
}

TButton* Button(TFZarnell3* f, TWinControl* parent, const char* name, int left, int top, int width,
                const char* caption) {
    auto* b = NewControl<TButton>(f, parent, name, left, top, width, 25);
    b->SetCaption(caption);
    return b;
}

}  // namespace

// Hands the program-wide options object to the other constructor, so both ways of creating the
// form run the same set-up.
TFZarnell3::TFZarnell3(TComponent* AOwner) : TFZarnell3(AOwner, ProgramOptions()) {}

// The order of the last steps matters. BuildControls gives the control pointers their first
// values, WireEvents copies those pointers into its handlers, and LoadControls can select an entry
// only in lists that are already filled.
TFZarnell3::TFZarnell3(TComponent* AOwner, T3& live)
    : TSnapForm(AOwner), editing_(std::make_unique<OptionsEditing>(live)) {
    SetName("FZarnell3");
    SetCaption("Program Options (Slide-Show & Others)");
    SetBorderStyle(bsSingle);
    SetBorderIcons(biSystemMenu);
    SetFormStyle(fsStayOnTop);
    SetPosition(poScreenCenter);
    // Lets the form see a key before the focused control does, so Esc closes the window wherever
    // the focus is.
    SetKeyPreview(true);
    SetClientWidth(580);
    SetClientHeight(498);
    BuildControls();
    WireEvents();
    // The position in this list is the number stored as SortOrder, so the names must keep the
    // order in which SortOrderNames gives them.
    for (const auto& name : SortOrderNames()) CBSortOrder->Items().Add(name);
    LoadControls();
}

TFZarnell3::~TFZarnell3() = default;

// The control pointers have no initial values in the class, so nothing may use them before this
// has run. The form is passed as the first argument for each control, and Panel1 is the parent of
// the others.
void TFZarnell3::BuildControls() {
    Panel1 = NewControl<controls::TxpPanel>(this, this, "Panel1", 0, 0, 580, 498);
    Panel1->SetAlign(alClient);
    TWinControl* p = Panel1;
    // Left column: the slide show.
    CBLooping = Check(this, p, "CBLooping", 12, 12, 250, "Continuous Looping");
    LDelay = NewControl<TLabel>(this, p, "LDelay", 12, 41, 160, 16);
    LDelay->SetCaption("Time Delay between photos");
    LDelay->SetTransparent(true);
    SEDelay = NewControl<TSpinEdit>(this, p, "SEDelay", 200, 37, 56, 22);
    // Zero is a permitted delay; the upper end is 59.
    SEDelay->SetMinValue(0);
    SEDelay->SetMaxValue(59);
    RGEffectsChoice = NewControl<controls::TxpRadioGroup>(this, p, "RGEffectsChoice", 12, 66, 262, 84);
    RGEffectsChoice->SetCaption("Sequential Or Single Effect");
    // The item index is stored as EffectsMode: 0 for the one selected effect, 1 for sequential, 2
    // for random. Reordering these lines would change the meaning of stored values.
    RGEffectsChoice->Items().Add("One Selected Transition Effect");
    RGEffectsChoice->Items().Add("Sequential Effects");
    RGEffectsChoice->Items().Add("Random Transition Effects");
    LEffects = NewControl<TLabel>(this, p, "LEffects", 12, 158, 200, 16);
    LEffects->SetCaption("Transition Effect List");
    LEffects->SetTransparent(true);
    CBEffects = NewControl<TComboBox>(this, p, "CBEffects", 12, 176, 262, 22);
    CBEffects->SetStyle(csDropDownList);
    CBEffects->SetDropDownCount(30);
    // The index in this list is stored as Effect, so its order is part of the stored value too.
    for (const auto& name : TransitionEffectNames()) CBEffects->Items().Add(name);
    CBMusic = Check(this, p, "CBMusic", 12, 208, 262, "Play music during Slide Show (Zarnell[1-9].Wav)");
    CBVoiceClips = Check(this, p, "CBVoiceClips", 12, 232, 262, "Voice Clips Must Play");
    CBProgramSounds = Check(this, p, "CBProgramSounds", 12, 256, 262, "Play cool program sounds");
    CBAnimations = Check(this, p, "CBAnimations", 12, 280, 262, "Auto Thumbnail  sliding");
    CBThumbCheck = Check(this, p, "CBThumbCheck", 12, 304, 262, "Thumbnail CheckBoxes");
    CBMarble = NewControl<TComboBox>(this, p, "CBMarble", 12, 330, 262, 22);
    CBMarble->SetStyle(csDropDownList);
    // The index is stored as Background: 0 dark texture, 1 coloured texture, 2 solid black.
    CBMarble->Items().Add("Dark textured matting background");
    CBMarble->Items().Add("Colored textured matting background");
    CBMarble->Items().Add("Solid black background");
    LSortOrder = NewControl<TLabel>(this, p, "LSortOrder", 12, 362, 200, 16);
    LSortOrder->SetCaption("File Sort Order:");
    LSortOrder->SetTransparent(true);
    CBSortOrder = NewControl<TComboBox>(this, p, "CBSortOrder", 12, 380, 262, 22);
    CBSortOrder->SetStyle(csDropDownList);
    CBSortOrder->SetDropDownCount(30);
    CBRotate = Check(this, p, "CBRotate", 12, 412, 262, "Rotation  Memory");
    // Right column: viewing and comments.
    CBActualSize = Check(this, p, "CBActualSize", 300, 12, 230, "Zoom Mode");
    MemoZoom = Memo(this, p, "MemoZoom", 300, 33, kZoomText);
    CBEnlargeToFit = Check(this, p, "CBEnlargeToFit", 300, 86, 262, "Enlarge Photo To Fit Screen");
    CBSmooth = Check(this, p, "CBSmooth", 300, 108, 262, "Smoothing when sizing to fit screen");
    CBCommentsAutoSize = Check(this, p, "CBCommentsAutoSize", 300, 136, 230, "Auto Size/Show Comment Window");
    MemoAutoSize = Memo(this, p, "MemoAutoSize", 300, 157, kAutoSizeText);
    CBComments = Check(this, p, "CBComments", 300, 210, 230, "Show Comments At Bottom");
    LFontName = NewControl<TLabel>(this, p, "LFontName", 300, 236, 120, 16);
    LFontName->SetCaption("Comment font:");
    LFontName->SetTransparent(true);
    EFontName = NewControl<TEdit>(this, p, "EFontName", 300, 254, 150, 22);
    EFontName->SetReadOnly(true);
    DsFancyButton1 = NewControl<controls::TDsFancyButton>(this, p, "DsFancyButton1", 456, 252, 106, 26);
    DsFancyButton1->SetCaption("&Font Selection");
    CBSound = Check(this, p, "CBSound", 300, 286, 262, "Play Voice Clip Comments");
    MemoVoiceFiles = Memo(this, p, "MemoVoiceFiles", 300, 307, kVoiceFilesText);
    CBSoundComplete =
        Check(this, p, "CBSoundComplete", 300, 360, 262, "Show Photo until Voice clip complete");
    MemoUntilDone = Memo(this, p, "MemoUntilDone", 300, 381, kUntilDoneText);
    // Help buttons beside their sections.
    BHelpOptions = Button(this, p, "BHelpOptions", 546, 8, 24, "?");
    BHelpSlideShow = Button(this, p, "BHelpSlideShow", 246, 8, 24, "?");
    BHelpCool = Button(this, p, "BHelpCool", 246, 254, 24, "?");
    BHelpViewComments = Button(this, p, "BHelpViewComments", 546, 134, 24, "?");
    BHelpBottom = Button(this, p, "BHelpBottom", 546, 208, 24, "?");
    // The button row.
    const int y = 462;
    // The buttons start 94 apart, 84 of width and a gap of 10: 12, 106, 200, 294, 388, 482. The
    // last is 86 wide and ends at 568, which leaves the same margin of 12 on the right of the 580
    // wide window as on the left.
    BApply = Button(this, p, "BApply", 12, y, 84, "Apply");
    BCancel = Button(this, p, "BCancel", 106, y, 84, "Cancel");
    BUndo = Button(this, p, "BUndo", 200, y, 84, "Undo");
    BRevert = Button(this, p, "BRevert", 294, y, 84, "Revert");
    BDefaults = Button(this, p, "BDefaults", 388, y, 84, "Defaults");
    BClose = Button(this, p, "BClose", 482, y, 86, "Close");
    FontDialog1 = new TFontDialog(this);
    // The size bounds set below count only because fdLimitSize is among these options.
    FontDialog1->SetOptions(fdTrueTypeOnly | fdScalableOnly | fdForceFontExist | fdLimitSize);
    FontDialog1->SetMinFontSize(8);
    FontDialog1->SetMaxFontSize(72);
}

// Must run after BuildControls, because the handlers keep the pointer values they find here.
// Ports, in contrast, is read when a handler runs, since it is assigned after construction.
void TFZarnell3::WireEvents() {
    // Wires a check box to one option. The store argument is a plain function pointer, so the
    // lambdas passed in cannot capture anything. The click handler outlives this call and
    // therefore copies both the box and the pointer.
    auto box = [this](TCheckBox* c, void (*store)(T3&, bool)) {
        c->OnClick = [this, c, store](TObject*) { Changed([&](T3& o) { store(o, c->Checked()); }); };
    };
    box(CBLooping, [](T3& o, bool v) { o.Looping = v; });
    box(CBMusic, [](T3& o, bool v) { o.Music = v; });
    box(CBProgramSounds, [](T3& o, bool v) { o.ProgramSounds = v; });
    box(CBAnimations, [](T3& o, bool v) { o.AutoThumbnailSliding = v; });
    box(CBThumbCheck, [](T3& o, bool v) { o.ThumbnailCheckBoxes = v; });
    box(CBRotate, [](T3& o, bool v) { o.RotationMemory = v; });
    box(CBActualSize, [](T3& o, bool v) { o.ZoomMode = v; });
    box(CBEnlargeToFit, [](T3& o, bool v) { o.EnlargeToFit = v; });
    box(CBSmooth, [](T3& o, bool v) { o.Smoothing = v; });
    box(CBComments, [](T3& o, bool v) { o.CommentsAtBottom = v; });
    box(CBSound, [](T3& o, bool v) { o.PlayVoiceClips = v; });
    box(CBSoundComplete, [](T3& o, bool v) { o.ShowUntilClipDone = v; });
    // This option goes through a method of the editing object instead of a plain store. It
    // bypasses Changed, so it needs its own loading_ test, and the reload shows whatever the
    // method did to the other options.
    CBVoiceClips->OnClick = [this](TObject*) {
        if (loading_) return;
        editing_->ChangeVoiceClipsMustPlay(CBVoiceClips->Checked());
        LoadControls();
    };
    // Handled like the voice clip box above: its own loading_ test, a method of the model, then a
    // full reload.
    CBCommentsAutoSize->OnClick = [this](TObject*) {
        if (loading_) return;
        editing_->ChangeAutoSizeComments(CBCommentsAutoSize->Checked());
        LoadControls();
    };
    SEDelay->OnChange = [this](TObject*) { Changed([this](T3& o) { o.DelaySeconds = SEDelay->Value(); }); };
    RGEffectsChoice->OnClick = [this](TObject*) {
        Changed([this](T3& o) { o.EffectsMode = RGEffectsChoice->ItemIndex(); });
    };
    CBEffects->OnChange = [this](TObject*) { Changed([this](T3& o) { o.Effect = CBEffects->ItemIndex(); }); };
    CBMarble->OnChange = [this](TObject*) {
        Changed([this](T3& o) { o.Background = CBMarble->ItemIndex(); });
    };
    CBSortOrder->OnChange = [this](TObject*) {
        Changed([this](T3& o) { o.SortOrder = CBSortOrder->ItemIndex(); });
    };
    BApply->OnClick = [this](TObject*) { ApplyClick(); };
    BCancel->OnClick = [this](TObject*) { CancelClick(); };
    BUndo->OnClick = [this](TObject*) { UndoClick(); };
    BRevert->OnClick = [this](TObject*) { RevertClick(); };
    BDefaults->OnClick = [this](TObject*) { DefaultsClick(); };
    BClose->OnClick = [this](TObject*) { Close(); };
    DsFancyButton1->OnClick = [this](TObject*) { FontClick(); };
    // The key is kept as a bare pointer for the life of the button, so it must be a string literal
    // or live as long.
    auto help = [this](TButton* b, const char* key) {
        b->OnClick = [this, key](TObject*) {
            if (Ports.showHelpTip) Ports.showHelpTip(key);
        };
    };
    help(BHelpOptions, "options|zarnell");
    help(BHelpSlideShow, "options|1");
    help(BHelpCool, "options|cool");
    help(BHelpViewComments, "options|viewcomments");
    help(BHelpBottom, "options|bottom");
    OnShow = [this](TObject*) { FormShow(); };
    OnKeyPress = [this](TObject*, char& key) {
        if (key == 27) {
            // Clearing the key marks it as handled, so the focused control does not receive the
            // Esc as well.
            key = 0;
            Close();
        }
    };
    OnCloseQuery = [this](TObject*, bool& canClose) { FormCloseQuery(canClose); };
    // The form frees itself after closing, so nobody may use the pointer to it past that point.
    OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
}

// While loading_ is up the change comes from LoadControls itself; storing it would re-enter the
// reload halfway through. Otherwise the one value is stored, and the full reload then brings
// dependent controls and buttons up to date.
void TFZarnell3::Changed(const std::function<void(T3&)>& store) {
    if (loading_) return;
    store(editing_->MutableControls());
    LoadControls();
}

void TFZarnell3::LoadControls() {
    // Raised before the first setter, because setting a value can fire the same events as the user
    // does.
    loading_ = true;
    const T3& c = editing_->Controls();
    CBLooping->SetChecked(c.Looping);
    SEDelay->SetValue(c.DelaySeconds);
    RGEffectsChoice->SetItemIndex(c.EffectsMode);
    CBEffects->SetItemIndex(c.Effect);
    CBMusic->SetChecked(c.Music);
    CBVoiceClips->SetChecked(c.VoiceClipsMustPlay);
    CBProgramSounds->SetChecked(c.ProgramSounds);
    CBAnimations->SetChecked(c.AutoThumbnailSliding);
    CBThumbCheck->SetChecked(c.ThumbnailCheckBoxes);
    CBMarble->SetItemIndex(c.Background);
    CBSortOrder->SetItemIndex(c.SortOrder);
    CBRotate->SetChecked(c.RotationMemory);
    CBActualSize->SetChecked(c.ZoomMode);
    CBEnlargeToFit->SetChecked(c.EnlargeToFit);
    CBSmooth->SetChecked(c.Smoothing);
    CBCommentsAutoSize->SetChecked(c.AutoSizeComments);
    CBComments->SetChecked(c.CommentsAtBottom);
    EFontName->SetText(c.GetCommentFont());
    CBSound->SetChecked(c.PlayVoiceClips);
    CBSoundComplete->SetChecked(c.ShowUntilClipDone);
    // Worked out from the values just loaded. A disabled control still shows its stored value, so
    // nothing is lost when it is enabled again.
    const OptionsEnables e = ControlEnables(c);
    CBEnlargeToFit->SetEnabled(e.enlargeToFit);
    CBSmooth->SetEnabled(e.smoothing);
    CBEffects->SetEnabled(e.effectList);
    LEffects->SetEnabled(e.effectList);
    CBSoundComplete->SetEnabled(e.showUntilClipDone);
    CBComments->SetEnabled(e.commentsAtBottom);
    // Must drop again before the method ends, or every later change by the user would be ignored.
    loading_ = false;
    UpdateButtons();
}

// The button states come from the editing object as a whole, not from the option values alone.
// Defaults and Close are left out, so they stay as they were built.
void TFZarnell3::UpdateButtons() {
    const OptionsEnables e = editing_->Enables();
    BApply->SetEnabled(e.apply);
    BCancel->SetEnabled(e.cancel);
    BUndo->SetEnabled(e.undo);
    BRevert->SetEnabled(e.revert);
}

void TFZarnell3::FormShow() {
    // Goes straight to the program-wide options at each showing, not through the editing object.
    ProgramOptions().SetRandomEffects(false);
    // The captions are read back from the memos and replaced, so the texts do not have to be
    // listed again here.
    for (TMemo* m : {MemoZoom, MemoAutoSize, MemoVoiceFiles, MemoUntilDone})
        m->SetCaption(BreakLines(m->Caption()));
    // The port is optional, and an empty name leaves the font of the model in place. The
    // constructor has already loaded the controls by now, so the new name appears only through the
    // reload below.
    if (Ports.commentFontName) {
        const std::string name = Ports.commentFontName();
        if (!name.empty()) editing_->MutableControls().StoreCommentFont(name);
    }
    LoadControls();
}

void TFZarnell3::ApplyClick() {
    editing_->Apply();
    // LoadControls does not touch this caption, so each handler that can change the undo state has
    // to refresh it after its call to the editing object.
    BUndo->SetCaption(editing_->UndoCaption());
    LoadControls();
}

void TFZarnell3::UndoClick() {
    editing_->Undo();
    BUndo->SetCaption(editing_->UndoCaption());
    LoadControls();
}

void TFZarnell3::RevertClick() {
    editing_->Revert();
    BUndo->SetCaption(editing_->UndoCaption());
    LoadControls();
}

void TFZarnell3::DefaultsClick() {
    editing_->Defaults();
    BUndo->SetCaption(editing_->UndoCaption());
    LoadControls();
}

// The editing object is told first, because Close runs FormCloseQuery, which asks that same object
// whether the question about unsaved changes is needed.
void TFZarnell3::CancelClick() {
    editing_->Cancel();
    Close();
}

void TFZarnell3::FontClick() {
    // Without a port the dialog starts from the name shown in the edit box.
    FontDialog1->Font().SetName(Ports.commentFontName ? Ports.commentFontName() : EFontName->Text());
    if (Ports.commentFontSize) FontDialog1->Font().SetSize(Ports.commentFontSize());
    // A failing dialog leaves the font as it was.
    if (!FontDialog1->Execute()) return;
    // Only the name is taken over; the size given above is just a starting value for the dialog. A
    // button click never comes from LoadControls, so no loading_ test is needed.
    editing_->MutableControls().StoreCommentFont(FontDialog1->Font().Name());
    LoadControls();
}

// Leaves canClose as it came in unless the user chooses to stay. With nothing to ask about it
// returns at once and the window closes without a question.
void TFZarnell3::FormCloseQuery(bool& canClose) {
    if (!editing_->NeedsCloseQuestion()) return;
    const int answer = core::ShowMultiAsk(
        "Save your changes?", "You have NOT saved your changes.\r\rDo you wish to apply your changes now?",
        "", core::mtConfirmation, 3, "+Apply && Close|Save your changes and then close the window",
        "Loose Changes && Close|DONT'T save the changes and just close the window",
        "-Continue making changes|Stay in the " + Caption() + " window");
    // Answer 1 applies and closes, and answer 2 closes without applying. Any other result, not
    // only the third button, keeps the window open, so unsaved changes are never dropped by
    // default.
    if (answer == 1)
        editing_->Apply();
    else if (answer != 2)
        canClose = false;
}

// When the window is already open the call ends at the first line, and the open form keeps the
// ports it was given before.
void ShowOptionsWindow(const OptionsWindowPorts& ports) {
    if (!core::CreateToolWindowOnce("TFZarnell3", FZarnell3)) return;
    // Has to come before Show, because FormShow already asks the ports for the comment font.
    FZarnell3->Ports = ports;
    FZarnell3->Show();
}

}  // namespace mainwindow
