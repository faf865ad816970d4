// pick_alt_window.cpp — the window of the web gallery's alternate programs.
#include "filetools/editors_ui/pick_alt_window.h"

#include "controls/xp/xp_button.h"
#include "core/ui/window_helpers.h"
#include "filetools/editors/web_folders.h"
#include "filetools/editors_ui/program_edits.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/stdctrls.h"

namespace filetools {

namespace {

// Lets the user choose an alternate browser and three HTML editors, each with a command line
// option. Row 0 is the browser and rows 1 to 3 are the editors, so one index addresses a program's
// box, option, icon and Browse button. The constructor fills the rows from the shared settings,
// and SaveClick copies them back and writes the file. The file name and focus request must be set
// before the window is shown, because the show handler uses both.
constexpr const char* kBrowserHint = "Program to use to Browse Web Files (Also a DRAG/DROP target)";
constexpr const char* kEditorHint = "Program to use to Edit Web Files (Also a DRAG/DROP target)";
constexpr const char* kInstructions =
    "Pick the programs the web gallery offers besides your default browser and HTML editor.|"
    "Type a program's path, BROWSE for it or drop it on its box.|"
    "Each program may get a command line option.";

}  // namespace

TFZarnellPickAltIE::TFZarnellPickAltIE(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellPickAltIE");
    SetCaption("Pick ALTernate Internet Browser & Editor programs");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(660);
    SetClientHeight(400);
    core::SetAppWindowStyle(this);

    Memo1 = NewControl<TMemo>(this, this, "Memo1", 10, 10, 640, 62);
    Memo1->Lines().SetText(kInstructions);
    Memo1->SetReadOnly(true);
    core::MemoBarsToLineBreaks(Memo1);
    LabelBrowser = NewControl<TLabel>(this, this, "LabelBrowser", 10, 84, 300, 18);
    LabelBrowser->SetCaption("ALTERNATE Internet Browser (Just one)");
    BuildRow(0, 106);
    LabelEditors = NewControl<TLabel>(this, this, "LabelEditors", 10, 164, 300, 18);
    LabelEditors->SetCaption("ALTERNATE HTML Editors (Up to 3)");
    // The editor rows are 52 apart, at y = 186, 238 and 290, which leaves room for the option
    // label above each box.
    for (int row = 1; row <= 3; ++row) BuildRow(row, 186 + (row - 1) * 52);

    Button2 = NewControl<controls::TxpButton>(this, this, "Button2", 440, 356, 110, 30);
    Button2->SetCaption("&Save Settings");
    Button2->OnClick = [this](TObject*) { SaveClick(); };
    Button3 = NewControl<controls::TxpButton>(this, this, "Button3", 560, 356, 90, 30);
    Button3->SetCaption("&Cancel");
    Button3->SetCancel(true);
    Button3->SetModalResult(mrCancel);

    // The stored options stay shown although setting the editor paths rewrote them.
    const TWebFolderSettings& s = WebFolderSettings();
    Edits[0]->SetText(s.AltBrowser);
    Edits[1]->SetText(s.AltHTMLEditor1);
    Edits[2]->SetText(s.AltHTMLEditor2);
    Edits[3]->SetText(s.AltHTMLEditor3);
    EParms[0]->SetText(s.AltBrowserParm);
    EParms[1]->SetText(s.AltHTMLEditor1Parm);
    EParms[2]->SetText(s.AltHTMLEditor2Parm);
    EParms[3]->SetText(s.AltHTMLEditor3Parm);
    for (int row = 0; row < 4; ++row) RefreshIcon(row);
    OnShow = [this](TObject*) { FormShow(); };
}

// Control names count from 1, so row 0 owns Edit1 and HTML editor 2 is row 2 with Edit3. The
// Browse buttons break that pattern and take their names from a table.
void TFZarnellPickAltIE::BuildRow(int row, int y) {
    const std::string n = std::to_string(row + 1);
    Images[row] = NewControl<TImage>(this, this, "Image" + n, 10, y, 32, 32);
    Images[row]->SetCenter(true);
    Edits[row] = NewControl<TEdit>(this, this, "Edit" + n, 50, y + 4, 400, 24);
    Edits[row]->SetHint(row == 0 ? kBrowserHint : kEditorHint);
    Edits[row]->SetShowHint(true);
    // An editor's option follows its path: a file name such as NETSCAPE.EXE gives "-edit", and any
    // other path empties the box. An option typed by hand therefore lasts until the path changes,
    // so the path has to be entered first. The browser row has no such handler and keeps its
    // option.
    if (row > 0)
        Edits[row]->OnChange = [this, row](TObject*) {
            EParms[row]->SetText(HtmlEditorOption(Edits[row]->Text()));
        };
    AcceptProgramDrops(Edits[row], [this, row](const std::string&) { RefreshIcon(row); });
    static const char* const kButtonNames[] = {"Button1", "Button4", "Button5", "Button6"};
    Browse[row] = NewControl<controls::TxpButton>(this, this, kButtonNames[row], 456, y + 3, 66, 26);
    Browse[row]->SetCaption("Browse");
    Browse[row]->OnClick = [this, row](TObject*) {
        const std::string chosen = BrowseForProgram(Edits[row]->Text());
        if (chosen.empty()) return;
        // For an editor row this also recomputes the option through OnChange. The hint then shows
        // the full path in place of the general text.
        Edits[row]->SetText(chosen);
        Edits[row]->SetHint(chosen);
        RefreshIcon(row);
    };
    auto* label = NewControl<TLabel>(this, this, "LabelParm" + n, 530, y - 12, 126, 14);
    label->SetCaption("Command Line Option");
    EParms[row] = NewControl<TEdit>(this, this, "EParm" + n, 530, y + 4, 120, 24);
}

void TFZarnellPickAltIE::RefreshIcon(int row) {
    ShowProgramIcon(Images[row], Edits[row]->Text());
}

// A request of 2 + 3 * 256 = 770 means editor 3 and so leads to Edits[3]. A negative edit number
// means no box was asked for, and the return must come before it is used as an index.
void TFZarnellPickAltIE::FormShow() {
    if (!iniFile_.empty()) LoadWebFolderSettings(iniFile_);
    const TFocusRequest focus = DecodeFocusRequest(focusRequest_);
    if (focus.edit < 0) return;
    TEdit* edit = Edits[static_cast<std::size_t>(focus.edit)];
    edit->SetText(focus.text);
    // The prompt text is selected as a whole, so the first key typed replaces it.
    edit->SelectAll();
    if (edit->CanFocus()) edit->SetFocus();
}

// Editor number n equals its row, because row 0 is taken by the browser. The shared settings are
// updated even without a file name; just the write is skipped then.
void TFZarnellPickAltIE::SaveClick() {
    TWebFolderSettings& s = WebFolderSettings();
    s.AltBrowser = Edits[0]->Text();
    s.AltBrowserParm = EParms[0]->Text();
    for (int n = 1; n <= 3; ++n) {
        s.Editor(n) = Edits[static_cast<std::size_t>(n)]->Text();
        s.EditorParm(n) = EParms[static_cast<std::size_t>(n)]->Text();
    }
    if (!iniFile_.empty()) SaveWebFolderSettings(iniFile_);
    SetModalResult(mrOk);
}

// The result is true for mrOk alone, which SaveClick sets, so Cancel gives false. The settings are
// loaded again in either case, which brings the shared instance back to what the file holds.
bool RunPickAlternatePrograms(const std::string& iniPath, int focusRequest) {
    TFZarnellPickAltIE window(nullptr);
    window.SetIniFileName(iniPath);
    window.SetFocusRequest(focusRequest);
    const bool saved = window.ShowModal() == mrOk;
    LoadWebFolderSettings(iniPath);
    return saved;
}

}  // namespace filetools
