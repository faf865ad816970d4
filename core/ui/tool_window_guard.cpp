// tool_window_guard.cpp — the tool-window guard, the Files List window, the low-resources
// check and the child-control helpers.
#include "core/ui/tool_window_guard.h"

#include <QFileDialog>
#include <QFileInfo>

#include <array>
#include <utility>

#include "controls/xp/fancy_button.h"
#include "controls/xp/xp_button.h"
#include "controls/xp/xp_panel.h"
#include "controls/xp/xp_status_bar.h"
#include "core/base/system_helpers.h"
#include "core/ui/question_dialog.h"
#include "core/ui/window_helpers.h"
#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"

namespace core {

namespace {

// Guards tool windows against a second opening, asks before opening windows on low resources, and
// implements the Files List window with its saving. CreateToolWindowOnce looks a form class up in
// this table; a class found here whose window exists goes to RefuseSecondToolWindow, which raises
// that window and shows the text from AlreadyOpenMessage. The resource check reads a replaceable
// meter, so its outcome can be set from outside. In the Files List window, saving sets ListSaved,
// which the close query reads to decide whether to ask the user.
constexpr std::array<std::pair<const char*, const char*>, 27> kToolWindows = {{
    {"TFZarnellShear", "3D / Shear"},
    {"TFZarnellDuplicates", "Duplicates"},
    {"TFZarnellQuilt", "Photo Quilt"},
    {"TFZarnellHints", "Configure Pop-Ups"},
    {"TFZarnellFilter", "Extension Filter"},
    {"TFZarnellWallPaper", "Wall Paper"},
    {"TFZarnellWebPage", "Web Page"},
    {"TEditorsMenu", "Configure Editors"},
    {"TFZarnellPrintPage", "Print Layout"},
    {"TFZarnellRecord", "Record Voice"},
    {"TFZarnellRedEye", "Red-Eye Reduction"},
    {"TFZarnellCrop", "Crop"},
    {"TFZarnellSave", "Save"},
    {"TFZarnellBatch", "Batch"},
    {"TFZarnellText", "Text/Image Overlay"},
    {"TFZarnellSharp", "Sharpen/Smoothing"},
    {"TFZarnellZoom", "Zoom"},
    {"TFZarnellRotate2", "Rotation"},
    {"TFColorAdjust", "Color Adjusting/Cloning"},
    {"TFZarnellDataBaseSearch", "Database Editing/Searching"},
    {"TFZarnellDataBaseQuick", "Quick Database Editing/Searching"},
    {"TREorgMenu", "Database Fixing/Compacting"},
    {"TFZarnellOnHold", "Photos On Hold"},
    {"TFZarnellDatabaseEdit", "Tagged Database Operations"},
    {"TFZarnellFavorites", "Favorites"},
    {"TFZarnellRAWAdjust", "RAW Colors Adjust"},
    {"TFZarnell3", "Option Settings"},
}};

// 80 lies above both limits in ConfirmOpenWhenLowResources (8 and 7), so with this meter the
// question is not shown.
int MeterlessResources(int) {
    return 80;
}

// The save dialog of the Files List window, through the modal runner (tests script the name).
std::string AskSaveFileName(QWidget* parent, const std::string& folder) {
    std::string chosen;
    // The runner takes two callbacks, one showing the real dialog and one taking a scripted
    // answer. Both store the path in chosen, which stays empty on cancel.
    RunModalWindow(
        "SaveDialog",
        [&] {
            QString selected;
            const QString name = QFileDialog::getSaveFileName(
                parent, {}, QString::fromStdString(folder), "Text files (*.txt);;Comma Delimited File (*.csv)", &selected);
            if (name.isEmpty()) return int(mrCancel);
            QString n = name;
            // A suffix is added only when the user typed none: "list" with the CSV filter becomes
            // "list.csv", while "list.old" stays as it is.
            if (QFileInfo(n).suffix().isEmpty()) n += selected.contains("csv") ? ".csv" : ".txt";
            chosen = n.toStdString();
            return int(mrOk);
        },
        [&](const TModalAnswer& a) {
            // A scripted name is used as given, without the suffix step of the real dialog.
            if (a.ModalResult == mrOk && !a.Texts.empty()) chosen = a.Texts.front();
            return a.ModalResult;
        });
    return chosen;
}

}  // namespace

std::string ToolWindowDisplayName(const std::string& formClass) {
    // The comparison is exact and case-sensitive. Keep the array size equal to the number of rows:
    // a larger size would leave null class names, which must not be compared with a std::string.
    for (const auto& [cls, name] : kToolWindows)
        if (formClass == cls) return name;
    // CreateToolWindowOnce takes the empty name as "not guarded" and then creates nothing, so a
    // new guarded window needs a row in the table.
    return {};
}

ToolWindowMessage AlreadyOpenMessage(const std::string& name) {
    ToolWindowMessage m;
    m.caption = "Screen already open...";
    m.shortText = "The \"" + name + "\" screen is already open.";
    m.longText =
        "You need to FINISH with the current \"" + name +
        "\" screen before you can open up another one.\r\rNOTE: You will now be shown the " + name +
        " screen that is already open.\r\rWARNING: It's possible that you WON'T be able to close/exit "
        "the current " +
        name + " screen, if you have other modal screens showing that need to be finished first!";
    return m;
}

void RefuseSecondToolWindow(TForm* open, const std::string& name) {
    if (open) {
        open->BringToFront();
        open->activateWindow();
    }
    // Pending events are handled before the message box goes modal, so the raised window can take
    // its place and paint first.
    Application->ProcessMessages();
    const ToolWindowMessage m = AlreadyOpenMessage(name);
    ShowMultiAsk(m.caption, m.shortText, m.longText, mtWarning, 1, "-&Ok");
}

std::function<int(int kind)> FreeResourcesMeter = MeterlessResources;

int GetFreeSystemResources() {
    // The fallback covers a meter set to an empty function, whose call would throw
    // std::bad_function_call.
    return FreeResourcesMeter ? FreeResourcesMeter(0) : 80;
}
int GetFreeGdiResources() {
    return FreeResourcesMeter ? FreeResourcesMeter(1) : 80;
}
int GetFreeUserResources() {
    return FreeResourcesMeter ? FreeResourcesMeter(2) : 80;
}

std::string LowResourcesQuestion(const std::string& name) {
    return "You are LOW on System Resources, if you choose to continue with opening up the \"" + name +
           "\" window, your running applications may start behaving wierd. Like not painting themselves or "
           "maybe "
           "locking up.\r\rContinue and open the \"" +
           name + "\" window?";
}

bool ConfirmOpenWhenLowResources(const std::string& name) {
    // The limits are strict: 8 percent of system resources already asks, 9 does not, and for GDI 8
    // is still enough. The && chain stops at the first low value, so later meters may go unread.
    if (GetFreeSystemResources() > 8 && GetFreeUserResources() > 8 && GetFreeGdiResources() > 7) return true;
    return AskMessageDlg(LowResourcesQuestion(name), mtWarning, mbYes | mbNo) != mrNo;
}

void EnableChildControls(TWinControl* container, int mode, bool enabled) {
    if (!container) return;
    for (int i = 0; i < container->ControlCount(); ++i) {
        TControl* c = container->Controls(i);
        const bool isButton = dynamic_cast<TButton*>(c) || dynamic_cast<TSpeedButton*>(c) ||
                              dynamic_cast<controls::TxpButton*>(c) ||
                              dynamic_cast<controls::TDsFancyButton*>(c);
        // In mode 1 a control that is not a button keeps its state.
        if (mode == 0 || isButton) c->SetEnabled(enabled);
        // The descent does not depend on the mode, so a button inside a panel is reached in mode 1
        // although the panel itself is left alone.
        if (auto* w = dynamic_cast<TWinControl*>(c)) EnableChildControls(w, mode, enabled);
    }
}

// The result is true even for an empty function, so it does not tell whether anything was dropped.
bool ExecuteFileDrag(const std::function<void()>& execute) {
    BeginShellCall();
    if (execute) execute();
    EndShellCall();
    return true;
}

// ---------------------------------------------------------------------------
// TFListBox

TFListBox::TFListBox(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FListBox");
    SetCaption("Files List");
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    // Key preview gives the form keys before the focused control sees them; the Escape handler
    // below relies on it while the list has the focus.
    SetKeyPreview(true);
    SetClientWidth(330);
    SetClientHeight(330);
    SetConstraints(TSizeConstraints{190, 200, 0, 0});

    // Positions are laid out for the 330 by 330 client area set above, and the anchors keep these
    // distances when the window is resized.
    xpPanel1 = NewControl<controls::TxpPanel>(this, this, "xpPanel1", 0, 0, 330, 330);
    Label1 = NewControl<TLabel>(this, xpPanel1, "Label1", 8, 8, 314, 16);
    Label1->SetAutoSize(false);
    Label1->Font().SetStyle(fsBold);
    Label1->SetAlignment(taCenter);
    Label1->SetTransparent(true);
    Label1->SetAnchors(akLeft | akTop | akRight);
    Label1->SetCaption("List of files that are currently in folder...");
    ListBox1 = NewControl<TListBox>(this, xpPanel1, "ListBox1", 8, 28, 314, 230);
    ListBox1->SetAnchors(akLeft | akTop | akRight | akBottom);
    Button1 = NewControl<controls::TxpButton>(this, xpPanel1, "Button1", 246, 266, 76, 25);
    Button1->SetCaption("&Close");
    Button1->SetDefault(true);
    Button1->SetModalResult(mrOk);
    Button1->SetAnchors(akRight | akBottom);
    BSave = NewControl<controls::TxpButton>(this, xpPanel1, "BSave", 8, 266, 76, 25);
    BSave->SetCaption("&Save");
    BSave->SetHint("Save the list to a disk file");
    BSave->SetShowHint(true);
    BSave->SetAnchors(akLeft | akBottom);
    xpStatusBar1 = NewControl<controls::TxpStatusBar>(this, this, "xpStatusBar1", 0, 311, 330, 19);
    xpStatusBar1->SetAlign(alBottom);
    xpStatusBar1->SetColor(clYellow);
    xpStatusBar1->SetBlendPercent(10);
    xpStatusBar1->Panels().Add()->SetWidth(50);

    BSave->OnClick = [this](TObject*) { SaveList(); };
    Button1->OnClick = [this](TObject*) {
        // In a modal run the button's ModalResult ends the window; a modeless window has no such
        // loop and must close itself.
        if (!Modal()) Close();
    };
    OnShow = [this](TObject*) { FormShow(); };
    OnResize = [this](TObject*) { ListBox1->Invalidate(); };
    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key == VK_ESCAPE) {
            // Zeroing the key marks it as handled, so Escape goes no further than this form.
            key = 0;
            Close();
        }
    };
    OnCloseQuery = [this](TObject*, bool& canClose) {
        // Closing is refused only when the list is unsaved, a callback is set and it answers mrNo.
        // Without a callback the window closes unasked.
        if (!ListSaved && OnCloseUnsaved && OnCloseUnsaved() == mrNo) canClose = false;
    };
}

void TFListBox::FormShow() {
    xpPanel1->SetAlign(alClient);
    SetAutoSize(false);
    if (ListBox1->Count() > 0) ListBox1->SetItemIndex(0);
    // Widths are measured from the items present at this moment, so fill the list before showing
    // the window.
    SetListBoxHorizontalExtent(ListBox1);
}

bool TFListBox::SaveListTo(const std::string& path) {
    std::string text;
    // Each line gets its own line feed, the last one too: items a and b give "a\nb\n", and an
    // empty list gives an empty file.
    for (int i = 0; i < ListBox1->Count(); ++i) text += ListBox1->Items()[i] + "\n";
    try {
        WriteFileAtomically(path, text);
    } catch (const std::exception&) {
        return false;  // the list stays unsaved; the window stays as it is
    }
    // Set only after the write succeeded, so a failed save still leads to the question on closing.
    ListSaved = true;
    return true;
}

bool TFListBox::SaveList() {
    const std::string name = AskSaveFileName(this, SaveFolder);
    // False stands for a cancelled dialog here and for a failed write below; the caller cannot
    // tell them apart.
    if (name.empty()) return false;
    return SaveListTo(name);
}

}  // namespace core
