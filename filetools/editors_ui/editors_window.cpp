// editors_window.cpp — the editors' configuration window, its quick-pick list, the "Edit with"
// menu items and the editor run.
#include "filetools/editors_ui/editors_window.h"

#include <QIcon>
#include <QListView>
#include <QListWidget>
#include <QPixmap>

#include <algorithm>
#include <memory>

#include "controls/help/help_tips_window.h"
#include "controls/hints/novice_hints.h"
#include "controls/xp/xp_button.h"
#include "core/settings/first_run.h"
#include "core/ui/question_dialog.h"
#include "core/ui/tool_window_guard.h"
#include "core/ui/window_helpers.h"
#include "filetools/editors_ui/program_edits.h"
#include "formats/raster/raster_rows.h"
#include "platform/os/file_queries.h"
#include "platform/os/path_tools.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/imglist.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"

namespace filetools {

namespace {

// Lets the user set up external editors, keeps the menu items that start them in step, and runs an
// editor on a picture file. The configuration window works on its own copy in the controls: it
// fills them from the shared state that EditorState() returns, and StoreOnClose writes them back
// when the window closes with OK. Quick pick changes one row of those controls and leaves that
// state alone. The editor run plans its launch from the same state, so it follows what was last
// stored there.
constexpr int kRowTop = 92, kRowStep = 38;

constexpr const char* kInstructions =
    "1. Type, BROWSE for, QUICK PICK or drop the program of each editor you want to use.|"
    "2. HIGHLIGHT one or more file types in the list.|"
    "3. Pick the Editor # that $VexorView$ should load for them (0 = no editor).|"
    "4. Click DONE.";

constexpr const char* kTopText =
    "Set up to five editor programs. \"Auto Edit Image\" loads the editor assigned to the picture's file "
    "type; "
    "\"Edit Image with Editor #1\" .. \"#5\" load that editor.";

controls::TxpButton* Button(TComponent* owner, TWinControl* parent, const std::string& name,
                            const std::string& caption, int x, int y, int w, int h = 26) {
    auto* b = NewControl<controls::TxpButton>(owner, parent, name, x, y, w, h);
    b->SetCaption(caption);
    return b;
}

// A path that doesn't exist gives an empty QIcon, so the list row is shown without a picture and
// the icon lookup is skipped.
QIcon ProgramIcon(const std::string& program) {
    if (!os::FileExists(program)) return {};
    TBitmap icon;
    TColor key = ColorToRGB(clBtnFace);
    formats::GetFileIconBitmap(program, icon, nullptr, false, key, false);
    return QIcon(QPixmap::fromImage(icon.toQImage()));
}

TEditorsMenu* EditorsWindow = nullptr;

}  // namespace

// ---- The "Edit with" menu items ----

void SetEditWithMenuItems(const TEditMenuItems& items, int configureImageIndex,
                          const std::array<std::string, kEditorCount>& paths, TImageList* images) {
    for (int k = 0; k < kEditorCount; ++k) {
        TMenuItem* item = items[k];
        if (!item) continue;
        const std::string& path = paths[k];
        // A path of nothing but spaces counts as unset, just like an empty one. The same test
        // decides in QuickPick which stored paths are offered.
        if (path.find_first_not_of(' ') == std::string::npos) {
            item->SetCaption("Configure Editor Now...");
            item->SetImageIndex(configureImageIndex);
            continue;
        }
        item->SetCaption("Edit with: " + os::NameOf(path));
        // Replace needs an existing entry, so the icon is drawn only when the list already has an
        // image k. With 3 images, slots 0 to 2 get their icon and slots 3 and 4 leave the list as
        // it is.
        if (images && k < images->Count()) {
            TBitmap icon;
            TColor key = ColorToRGB(clBtnFace);
            formats::GetFileIconBitmap(path, icon, nullptr, false, key, false);
            images->Replace(k, &icon);
        }
        item->SetImageIndex(k);
    }
}

// ---- Quick pick ----

TFZarnellEditorsQP::TFZarnellEditorsQP(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellEditorsQP");
    SetCaption("Quick Pick List");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(460);
    SetClientHeight(300);
    Label1 = NewControl<TLabel>(this, this, "Label1", 10, 8, 440, 18);
    Label1->SetCaption("Select an Editor from the following list...");
    ListView1 = NewControl<TListBox>(this, this, "ListView1", 10, 30, 440, 220);
    // A double click goes through ApplyClick like the button, so both paths share the selection
    // check and close with the same result.
    ListView1->OnDblClick = [this](TObject*) { ApplyClick(); };
    BApply = Button(this, this, "BApply", "Apply", 280, 262, 80);
    BApply->OnClick = [this](TObject*) { ApplyClick(); };
    BApply->SetDefault(true);
    BCancel = Button(this, this, "BCancel", "Cancel", 370, 262, 80);
    BCancel->SetCancel(true);
    BCancel->SetModalResult(mrCancel);
}

// Row i of the list must stay program i of programs_, because Chosen maps the selected row back by
// its index. The rows show the file name before the folder, so their text can't serve as the path.
// Sorting or filtering the list control on its own would return the wrong program.
void TFZarnellEditorsQP::SetPrograms(const std::vector<std::string>& programs) {
    programs_ = programs;
    ListView1->Clear();
    for (const std::string& p : programs_) ListView1->Items().Add(os::NameOf(p) + "    " + os::ParentOf(p));
    QListWidget* list = ListView1->QtList();
    for (int i = 0; i < list->count() && i < static_cast<int>(programs_.size()); ++i)
        list->item(i)->setIcon(ProgramIcon(programs_[static_cast<std::size_t>(i)]));
}

// The range test covers both no selection (index -1) and an index past the stored programs; either
// gives an empty string, which QuickPick treats as nothing chosen.
std::string TFZarnellEditorsQP::Chosen() const {
    const int i = ListView1->ItemIndex();
    return i >= 0 && i < static_cast<int>(programs_.size()) ? programs_[static_cast<std::size_t>(i)]
                                                            : std::string{};
}

void TFZarnellEditorsQP::ApplyClick() {
    if (ListView1->ItemIndex() < 0) {
        core::AskMessageDlg("You NEED to select an item in the list, BEFORE you click the APPLY button!",
                            core::mtInformation, core::mbOK);
        return;
    }
    // QuickPick accepts mrYes and nothing else, so this result and that test have to change
    // together.
    SetModalResult(mrYes);
}

// ---- The configuration window ----

TEditorsMenu::TEditorsMenu(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("EditorsMenu");
    SetCaption("Editor's Configuration Setup Window");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(700);
    SetClientHeight(560);

    auto* top = NewControl<TLabel>(this, this, "Label10", 10, 10, 680, 36);
    top->SetAutoSize(false);
    top->SetWordWrap(true);
    top->SetWidth(680);
    top->SetHeight(36);
    top->SetCaption(kTopText);
    auto* header = NewControl<TLabel>(this, this, "Label11", 118, 66, 200, 18);
    header->SetCaption("Editor program (Also a DRAG/DROP target)");
    for (int slot = 0; slot < kEditorCount; ++slot) BuildEditorRow(slot);

    // The list starts below the last editor row: with five editors this is 92 + 5 * 38 + 14 = 296.
    // The controls beneath are placed relative to it, while the bottom buttons hang from the
    // client height, so another row also needs a taller window.
    const int listTop = kRowTop + kEditorCount * kRowStep + 14;
    LabelTypes = NewControl<TLabel>(this, this, "LabelTypes", 10, listTop, 400, 18);
    LabelTypes->SetCaption("File types and their Editor # (highlight one or more)");
    ListBox1 = NewControl<TListBox>(this, this, "ListBox1", 10, listTop + 20, 420, 170);
    // Multiple selection is what lets SpinChanged give one editor number to several file types at
    // once.
    ListBox1->SetMultiSelect(true);
    if (QListWidget* list = ListBox1->QtList()) {
        // Three columns: the entries flow top to bottom and wrap.
        list->setFlow(QListView::TopToBottom);
        list->setWrapping(true);
        list->setResizeMode(QListView::Adjust);
        list->setGridSize(QSize(134, 18));
    }
    ListBox1->OnClick = [this](TObject*) { ListSelectionChanged(); };
    LabelSpin = NewControl<TLabel>(this, this, "LabelSpin", 446, listTop + 20, 240, 18);
    LabelSpin->SetCaption("Editor # for the highlighted types:");
    SpinEdit1 = NewControl<TSpinEdit>(this, this, "SpinEdit1", 446, listTop + 40, 60, 24);
    // The range 0 to 5 matches the single digit kept in each type entry, where 0 means no editor.
    // SpinChanged clamps to the same limits.
    SpinEdit1->SetMinValue(0);
    SpinEdit1->SetMaxValue(5);
    SpinEdit1->OnChange = [this](TObject*) { SpinChanged(); };
    Memo1 = NewControl<TMemo>(this, this, "Memo1", 446, listTop + 72, 244, 118);
    Memo1->Lines().SetText(kInstructions);
    Memo1->SetReadOnly(true);

    BApply = Button(this, this, "BApply", "Done", 590, ClientHeight() - 36, 100, 28);
    BApply->SetDefault(true);
    // Done is the default and the cancel button at once, so Enter and Esc both end with mrOk and
    // store the settings.
    BApply->SetCancel(true);
    BApply->SetModalResult(mrOk);
    SBHelpCrop = Button(this, this, "SBHelpCrop", "?", 10, ClientHeight() - 36, 28, 28);
    SBHelpCrop->OnClick = [](TObject*) { controls::ShowHelpTip(false, "EDIT"); };

    // This runs after the controls have their texts, since it works on what they hold at that
    // moment. A control created below this line would keep the raw placeholder.
    ReplaceTextInControls("$VexorView$", "K7 - Tolvaro", this);
    core::MemoBarsToLineBreaks(Memo1);
    OnShow = [this](TObject*) { FormShow(); };
    // Any result other than mrOk drops the edits: they exist just in the controls, and the next
    // FormShow overwrites them from the shared state.
    OnClose = [this](TObject*, TCloseAction&) {
        if (ModalResult() == mrOk) StoreOnClose();
    };
    // Filling the controls here as well as in OnShow makes the window usable through its public
    // methods before it is shown.
    FormShow();
}

// Creates the controls of one editor. The slot counts from 0 while names and captions count from
// 1, so slot 2 becomes "Editor #3" with Edit3 and stands at y = 92 + 2 * 38 = 168. The handlers
// capture slot by value because they run long after this call has returned.
void TEditorsMenu::BuildEditorRow(int slot) {
    const int y = kRowTop + slot * kRowStep;
    const std::string n = std::to_string(slot + 1);
    Labels[slot] = NewControl<TLabel>(this, this, "Label" + n, 10, y + 6, 64, 18);
    Labels[slot]->SetCaption("Editor #" + n);
    Images[slot] = NewControl<TImage>(this, this, "Image" + n, 76, y, 32, 32);
    Images[slot]->SetCenter(true);
    Edits[slot] = NewControl<TEdit>(this, this, "Edit" + n, 118, y + 4, 310, 24);
    // Typing updates just the hint, which shows a path too long for the box. The icon is left to
    // RefreshIcon, so it isn't looked up for each half-typed path.
    Edits[slot]->OnChange = [this, slot](TObject*) { Edits[slot]->SetHint(Edits[slot]->Text()); };
    AcceptProgramDrops(Edits[slot], [this, slot](const std::string&) { RefreshIcon(slot); });
    CBs[slot] = NewControl<TCheckBox>(this, this, "CB" + n, 436, y + 6, 120, 20);
    CBs[slot]->SetCaption("Quotes Needed");
    Browse[slot] = Button(this, this, "Button" + n, "Browse", 560, y + 3, 62);
    Browse[slot]->OnClick = [this, slot](TObject*) {
        const std::string chosen = BrowseForProgram(Edits[slot]->Text());
        // An empty result means no file was picked, and the row keeps its present program.
        if (chosen.empty()) return;
        Edits[slot]->SetText(chosen);
        RefreshIcon(slot);
    };
    BQuick[slot] = Button(this, this, "BQuick" + n, "Quick Pick", 626, y + 3, 66);
    BQuick[slot]->OnClick = [this, slot](TObject*) { QuickPick(slot); };
}

void TEditorsMenu::RefreshIcon(int slot) {
    Edits[slot]->SetHint(Edits[slot]->Text());
    ShowProgramIcon(Images[slot], Edits[slot]->Text());
}

// Loads the controls from the shared state and discards what they held. The type list is cleared
// first, otherwise the second call, from OnShow, would add each entry again.
void TEditorsMenu::FormShow() {
    const TEditorState& state = EditorState();
    for (int slot = 0; slot < kEditorCount; ++slot) {
        Edits[slot]->SetText(state.Paths[slot]);
        CBs[slot]->SetChecked(state.Quoted[slot]);
        RefreshIcon(slot);
    }
    ListBox1->Clear();
    for (const std::string& entry : state.Types) ListBox1->Items().Add(entry);
}

void TEditorsMenu::SetMenuItems(const TEditMenuItems& items, TImageList* images) {
    menuItems_ = items;
    menuImages_ = images;
}

// Offers the automatically found programs together with the ones already stored, and puts the
// choice into the row's controls. The stored state changes later, in StoreOnClose.
void TEditorsMenu::QuickPick(int slot) {
    // The search gets a copy, so whatever it writes into its state argument can't replace the
    // user's configured editors.
    TEditorState candidates = EditorState();
    std::vector<std::string> programs = AutoConfigureEditors(candidates, true, Sources);
    for (const std::string& p : EditorState().Paths)
        if (p.find_first_not_of(' ') != std::string::npos) programs.push_back(p);
    // unique removes equal neighbours only, so the sort must come first. For b, a, b it gives a,
    // b, b and then a, b; without it both b entries would stay.
    std::sort(programs.begin(), programs.end());
    programs.erase(std::unique(programs.begin(), programs.end()), programs.end());

    TFZarnellEditorsQP pick(this);
    pick.SetPrograms(programs);
    if (pick.ShowModal() != mrYes) return;
    const std::string chosen = pick.Chosen();
    if (chosen.empty()) return;
    Edits[slot]->SetText(chosen);
    CBs[slot]->SetChecked(true);
    RefreshIcon(slot);
}

// Shows the number the highlighted types share, or 0 when they differ. Here -1 means no selected
// type was seen yet. Types with 2, 2, 3 give 2, 2, 0, and once it is 0 no later type can raise it
// again.
void TEditorsMenu::ListSelectionChanged() {
    int digit = -1;
    for (int i = 0; i < ListBox1->Count(); ++i) {
        if (!ListBox1->Selected(i)) continue;
        const int d = EditorTypeDigit(ListBox1->Items().Strings(i)) - '0';
        digit = digit == -1 || digit == d ? d : 0;
    }
    // The flag makes SpinChanged ignore the change event of SetValue. Without it, selecting types
    // with editors 2 and 3 would show 0 and then write 0 into both.
    settingSpin_ = true;
    SpinEdit1->SetValue(std::max(digit, 0));
    settingSpin_ = false;
}

void TEditorsMenu::SpinChanged() {
    if (settingSpin_) return;
    if (ListBox1->SelCount() == 0) {
        core::AskMessageDlg("Please HIGHLIGHT at least one FILE TYPE before picking an Editor #",
                            core::mtInformation, core::mbOK);
        return;
    }
    // The clamp keeps the result one character from '0' to '5', which is the form
    // SetEditorTypeDigit takes.
    const char digit = static_cast<char>('0' + std::clamp(SpinEdit1->Value(), 0, 5));
    for (int i = 0; i < ListBox1->Count(); ++i) {
        if (!ListBox1->Selected(i)) continue;
        std::string entry = ListBox1->Items().Strings(i);
        SetEditorTypeDigit(entry, digit);
        ListBox1->Items().Put(i, entry);
        // Replacing an entry's text can drop its selection, so it is selected again. The user can
        // then step the number further for the same types.
        ListBox1->SetSelected(i, true);
    }
}

// The state is updated before the save and the menu, since both read the new paths from it. The
// types travel separately, as a list rebuilt from the list box in its row order.
void TEditorsMenu::StoreOnClose() {
    TEditorState& state = EditorState();
    for (int slot = 0; slot < kEditorCount; ++slot) {
        state.Paths[slot] = Edits[slot]->Text();
        state.Quoted[slot] = CBs[slot]->Checked();
    }
    std::vector<std::string> types;
    for (int i = 0; i < ListBox1->Count(); ++i) types.push_back(ListBox1->Items().Strings(i));
    SaveEditorSettings(state, &types);
    SetEditWithMenuItems(menuItems_, 10, state.Paths, menuImages_);
}

void RunEditorsConfiguration(const TEditMenuItems& items, TImageList* images) {
    // The guard hands the window back through EditorsWindow; when it declines, nothing is shown
    // and the call returns.
    if (!core::CreateToolWindowOnce("TEditorsMenu", EditorsWindow)) return;
    std::unique_ptr<TEditorsMenu> owned(EditorsWindow);
    // The menu must be handed over before ShowModal, because StoreOnClose uses it while the window
    // is closing.
    EditorsWindow->SetMenuItems(items, images);
    EditorsWindow->ShowModal();
}

// ---- The editor run ----

int EditWithEditor(TForm* owner, const std::string& fileName, int editorNumber, const TEditRunHooks& hooks,
                   bool noOverwriteWarning) {
    const TEditorLaunch plan = PlanEditorLaunch(EditorState(), fileName, editorNumber);
    if (plan.outcome == TEditorLaunch::Nothing) return 0;
    if (plan.outcome == TEditorLaunch::NoEditor) {
        core::AskMessageDlg(NoEditorMessage(plan.extension), core::mtInformation, core::mbOK);
        return 2;
    }
    TNotifyEvent configure;
    // The lambda holds its own copy of the hook, so it doesn't depend on the caller's hooks
    // object. Without a hook, configure stays empty.
    if (hooks.OnConfigure) configure = [f = hooks.OnConfigure](TObject*) { f(); };
    controls::ShowNoviceHint(1, controls::nhAction, 5, configure, owner,
                             EditHintText(plan.extension, editorNumber == -1));
    if (!noOverwriteWarning)
        core::ShowMultiAsk(
            "Editing file...", "Warning: Saving the file while in the editor overwrites your original file.",
            "Since the editor loads the file from disk to be able to edit it, when you SAVE the file, it "
            "saves the data back out to the same disk file.\r\rThis means that the original file will be "
            "updated.",
            core::mtWarning, 1, "-&Ok");
    int result = 0;
    // Owner and hooks are handled in pairs around the wait. A failed start just sets result to 1
    // and still runs OnAfterEdit and enables the owner again; returning early here would leave the
    // main window locked.
    if (owner) owner->SetEnabled(false);
    if (hooks.OnBeforeEdit) hooks.OnBeforeEdit();
    int errorCode = 0;
    std::string errorText;
    if (core::RunProgramAndWait(plan.program, plan.program, plan.arguments, errorCode, errorText, false) ==
        -1)
        result = 1;
    if (hooks.OnAfterEdit) hooks.OnAfterEdit();
    if (owner) owner->SetEnabled(true);
    return result;
}

}  // namespace filetools
