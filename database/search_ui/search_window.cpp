// search_window.cpp — the database search window: its controls, the start-up, showing a record
// with its preview, and the moves through the database. Saving, the search and closing are in
// search_window_edit.cpp; the found list and the operations in search_window_list.cpp.
#include "database/search_ui/search_window.h"

#include <cstdlib>

#include <QElapsedTimer>

#include "controls/help/help_tips_window.h"
#include "controls/xp/fancy_button.h"
#include "controls/xp/xp_button.h"
#include "controls/xp/xp_check_radio.h"
#include "controls/xp/xp_group_box.h"
#include "controls/xp/xp_panel.h"
#include "controls/xp/xp_status_bar.h"
#include "core/base/drive_guard.h"
#include "core/base/program_globals.h"
#include "core/base/text_helpers.h"
#include "core/files/companions.h"
#include "core/files/file_operations.h"
#include "core/pictures/picture_display.h"
#include "core/ui/check_list_box.h"
#include "core/ui/progress_window.h"
#include "core/ui/question_dialog.h"
#include "core/ui/window_helpers.h"
#include "database/hold_ui/attention_windows.h"
#include "database/records/batch_records.h"
#include "database/records/field_lists.h"
#include "database/records_ui/field_pull_down.h"
#include "database/search/folder_records.h"
#include "database/search_ui/search_ui_helpers.h"
#include "database/verify_ui/reorg_window.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/timer.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/tool_bar.h"
#include "platform/vcl/graphics/bitmap.h"

namespace database {

using namespace search_ui;

TFZarnellDataBaseSearch* FZarnellDataBaseSearch = nullptr;

namespace {

// Posted rather than called, so the event that sends one has returned before its handler runs. The
// start-up message and the navigation ones are bound to methods at the end of the constructor.
constexpr UINT kStartUp = WM_USER + 1;
constexpr UINT kShowNext = WM_USER + 3;
constexpr UINT kShowPrevious = WM_USER + 4;
constexpr UINT kShowFirst = WM_USER + 5;
constexpr UINT kShowLast = WM_USER + 6;

constexpr const char* kInstructions =
    "INSTRUCTIONS for searching:|Fill in the words you know in any of the fields, then click \"Search All\" "
    "(the whole database) or \"Search Current Folder\" (only the records of the folder's files).|A word "
    "matches anywhere in its field. Ranges: Smith..Roberts, 2005-01..2005-06, 2005.. and numbers as "
    "1##59.|\"Search All Fields\" looks for every word in any field but the file name.";

std::string CorruptedRecordText() {
    return "Current Record is corrupted in the database. Probably a virus attacked it, or bad drive/memory "
           "etc..." +
           CR + CR +
           "NOTE: It is highly suggested that you COMPACT the database to remove these bad records. OR if "
           "you "
           "just have a few corrupted records, manually inspect each corrupted record and make sure the "
           "information in each one is corrected.";
}

}  // namespace

// ---- The preview -------------------------------------------------------------------------------

bool ShowRecordPreview(const TRecordPreviewRequest& request, TPicture& picture, bool& keepShowing) {
    // The parameter's members are copied out first because the thumbnail request declared below
    // has the same name and hides it. The picture gets the thumbnail or the failure drawing; the
    // return value tells whether the file is missing, and keepShowing is the caller's lasting
    // choice about the message.
    const std::string& file = request.file;
    TControl* panel = request.panel;
    const bool hintFix = request.hintFix;
    // Only a missing file counts as a problem. One that exists but cannot be drawn still gets the
    // message, yet returns false, so ShowRecord does not offer its Fix button on that account.
    bool problem = false;
    // Run on the spot: the early returns inside leave only this block, and `problem` is still
    // returned after it.
    [&] {
        const bool exists = core::DoesFileExist(file);
        if (!exists) problem = true;
        core::TThumbnailCellRequest request;
        request.FileName = file;
        // At least 1 by 1, so that a panel without size does not ask for an empty picture; without
        // a panel 160 by 120 is used.
        request.Width = panel ? std::max(1, panel->Width()) : 160;
        request.Height = panel ? std::max(1, panel->Height()) : 120;
        request.Background = clWhite;
        core::TPictureImageInfo info;
        core::TThumbnailCellResult result;
        bool drawn = false;
        try {
            // The order matters: a missing file is not rendered here, and a result marked Failed
            // counts as not drawn even when the call returns true. An exception is treated the
            // same way.
            drawn = exists && core::RenderFileThumbnail(request, info, picture, result) && !result.Failed;
        } catch (const std::exception&) {
            drawn = false;
        }
        if (!exists) {
            // The thumbnail routine draws the failure text for a missing file.
            try {
                core::RenderFileThumbnail(request, info, picture, result);
            } catch (const std::exception&) {
            }
        }
        if (drawn) return;
        // ShowRecord holds an hourglass while it calls this; the message below needs a normal
        // pointer. ShowRecord's cursor object puts back the earlier cursor afterwards.
        TScreen::Instance().SetCursor(crDefault);
        // A corrupted key gets its own notice in ShowRecord, so a second message about the missing
        // file is left out here.
        if (!keepShowing || IsCorruptedNotesKey(file)) return;
        std::string details;
        if (exists) {
            details =
                "File wasn't able to load. More than likely you are low on system resources. On Win95/98 "
                "Systems, you can usually reboot and regain your resources." +
                CR + CR;
        } else {
            details =
                "Filename was not found, or filename is invalid. More than likely, you renamed the file or "
                "deleted the file AFTER you had added it to the database." +
                CR + CR;
            if (hintFix)
                details +=
                    "HINT : You can click on the \"FIX\" button next to the filename to assign the proper "
                    "filename of your choice to the orphaned data record." +
                    CR + CR +
                    "HINT : If you have lots of orphaned records in the database, it's faster to use the "
                    "\"COMPACT\" button to fix them all at once." +
                    CR + CR;
        }
        details += std::string("NOTE: The thumbnail preview will show \"") +
                   (exists ? "IMAGE PROBLEM" : "DELETED IMAGE") + "\" in RED to indicate a problem." + CR +
                   CR + "Decide if you wish to keep getting this message for missing/bad files.";
        const int answer = core::ShowMultiAsk(
            "Error in preview...", "Error in reading the current database record preview image.", details,
            core::mtWarning, 2, "+&Keep showing on error", "-&Don't show anymore");
        // Button 2 is remembered through the reference. The search window passes
        // KeepPreviewErrors, so the message stays off for the records shown after this one.
        if (answer == 2) keepShowing = false;
    }();
    return problem;
}

void ShowRecordPreview(const std::string& file, TPicture& picture, TControl* panel, bool& problem,
                       bool& keepShowing, bool hintFix) {
    // Sets `problem` but does not clear it, so a caller can gather the answer over several files
    // and has to start it at false.
    if (ShowRecordPreview({.file = file, .panel = panel, .hintFix = hintFix}, picture, keepShowing))
        problem = true;
}

// ---- Creation ----------------------------------------------------------------------------------

TFZarnellDataBaseSearch::TFZarnellDataBaseSearch(TComponent* AOwner)
    : TSnapForm(AOwner), scope_(std::make_unique<DatabaseWindowScope>("TFZarnellDataBaseSearch")) {
    // The build order counts: PRight is the parent of both the editor and the found list, so it
    // comes before them, and the steps that touch SBPaste, SBCompact, CLBFound or the texts of all
    // controls come after the build calls. The form's own event handlers are set last, when what
    // they use exists.
    SetName("FZarnellDataBaseSearch");
    SetCaption("DataBase Search");
    SetPosition(poScreenCenter);
    SetClientWidth(940);
    SetClientHeight(640);
    SetShowHint(true);

    StatusBar1 = NewControl<controls::TxpStatusBar>(this, this, "StatusBar1", 0, 620, 940, 20);
    StatusBar1->SetAlign(alBottom);
    // Panel 0 holds the record total, 1 the found count, 2 the tagged count and 3 the shown file's
    // path, which is why the last one is wider.
    for (int i = 0; i < 4; ++i) StatusBar1->Panels().Add()->SetWidth(i == 3 ? 400 : 110);
    BuildSearchSide();
    PRight = NewControl<controls::TxpPanel>(this, this, "PRight", 300, 0, 640, 620);
    PRight->SetAlign(alClient);
    // Lies under the editor and found-list panels, which StartUp hides when the database has no
    // records; that is when this text can be seen.
    Label1 = NewControl<TLabel>(this, PRight, "Label1", 40, 120, 560, 120);
    Label1->SetAutoSize(false);
    Label1->SetBounds(40, 120, 560, 120);
    Label1->SetWordWrap(true);
    Label1->SetTransparent(true);
    Label1->SetCaption(
        "There are NO records in the DataBase. To add records to the database, you need to be in the main "
        "program window viewing an actual image. Then click on the database menu item or action button.");
    BuildEditor();
    BuildFoundList();

    // Off until NavigationDown starts it; 500 ms is also the first wait of a held button.
    Timer1 = new TTimer(this);  // owned by the form
    Timer1->SetEnabled(false);
    Timer1->SetInterval(500);
    Timer1->OnTimer = [this](TObject*) { NavigationTick(); };

    // The copied record is kept outside the window, so a copy made in an earlier window can be
    // pasted in this one.
    SBPaste->SetEnabled(RecordClipboard().Full);
    // Appended to each row when it is drawn, so the text's background reaches past the right edge
    // and covers what was painted there before.
    RowPadding.assign(2001, ' ');
    OpenNotesDatabase(DatabaseUse);
    // Works on the captions and hints that exist by now, such as the "@name@" in SpeedButton1's
    // hint, so a text with a placeholder has to be set above this line.
    ReplaceTextInControls("$VexorView$", "this program", this);
    ReplaceTextInControls("@name@", "K7 - Tolvaro", this);
    core::SetAppWindowStyle(this);
    SBCompact->SetHint(
        "Compact the database to remove deleted records and corrupted records." + CR + CR +
        "NOTE: Also scans for ORPHANS that need relinking(fixing) to valid existing filenames.");
    CLBFound->SetHint("Click to show the database record." + CR + CR +
                      "DBL-CLICK to open a Preview Window of the image" + CR + CR +
                      "Highlight multiple files for tagging.");
    core::MemoBarsToLineBreaks(MInfo);
    RebuildKeywordList();
    ClearEditor();

    // Milliseconds since the first call, from one timer shared by all calls. The value wraps after
    // about 49 days (2^32 ms), so compare two readings by unsigned subtraction. It and the calls
    // below are held in members, so another function can be assigned in their place.
    Clock = [] {
        static QElapsedTimer steady;
        if (!steady.isValid()) steady.start();
        return static_cast<std::uint32_t>(steady.elapsed());
    };
    TransferFileList = [](TForm* owner, const TStrings& files, int mode, TStrings& changes,
                          const std::string& participle, const std::string& operation,
                          const std::string& caption) {
        return core::TransferFileList(owner, files, mode, changes, participle, operation, caption);
    };
    // "Tolvaro.ini" lives in the settings folder, where the duplicate finder reads the stamp back.
    RunMaintenance = [] { RunDatabaseMaintenance(false, os::SettingsFolder()); };
    Explore = [](const std::string& folder) { core::ExploreFolder(folder); };

    OnShow = [this](TObject*) { FormShow(); };
    OnCloseQuery = [this](TObject*, bool& canClose) { FormCloseQuery(canClose); };
    OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
    SetKeyPreview(true);
    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key == VK_ESCAPE) {
            key = 0;
            EscapePressed();
        }
    };
    SetMessageHandler(kStartUp, [this](TMessage&) { StartUp(); });
    SetMessageHandler(kShowNext, [this](TMessage&) { ShowNext(); });
    SetMessageHandler(kShowPrevious, [this](TMessage&) { ShowPrevious(); });
    SetMessageHandler(kShowFirst, [this](TMessage&) { ShowFirst(); });
    SetMessageHandler(kShowLast, [this](TMessage&) { ShowLast(); });

    // The records-needing-attention window shows its records here while the window is open.
    DatabaseSearchWindow.IsOpen = [this] { return !closed_; };
    DatabaseSearchWindow.ShowRecordOfFile = [this](const std::string& file) {
        BringToFront();
        ShowRecordOfFile(file);
    };
}

TFZarnellDataBaseSearch::~TFZarnellDataBaseSearch() {
    // Freed without a close (a test, the end of the program): nothing is asked any more.
    OnCloseQuery = nullptr;
    // Cleared so that only the direct call below runs. FormClose is also the OnClose handler, so
    // after a normal close it runs a second time here and has to cope with that.
    OnClose = nullptr;
    FormClose();
}

void TFZarnellDataBaseSearch::BuildSearchSide() {
    PLeft = NewControl<controls::TxpPanel>(this, this, "PLeft", 0, 0, 300, 620);
    PLeft->SetAlign(alLeft);
    PLeft->SetCaption("DataBase Search Panel");
    PLeft->SetHint("Fill in what you know");
    MInfo = NewControl<TMemo>(this, PLeft, "MInfo", 6, 6, 288, 86);
    MInfo->SetReadOnly(true);
    MInfo->SetColor(clBlue);
    MInfo->Font().SetColor(clWhite);
    MInfo->SetScrollBars(ssVertical);
    MInfo->SetText(kInstructions);
    RGDeleted = NewControl<controls::TxpRadioGroup>(this, PLeft, "RGDeleted", 6, 96, 288, 92);
    RGDeleted->SetCaption("Search Type");
    for (const char* item : {"ONLY NON-Deleted Records", "Either Deleted or NON-Deleted",
                             "ONLY Deleted Records", "ONLY Corrupted Records"})
        RGDeleted->Items().Add(item);
    // Set before OnClick is assigned, so choosing the default does not run RGDeletedClick while
    // the window is still being built.
    RGDeleted->SetItemIndex(1);
    RGDeleted->OnClick = [this](TObject*) { RGDeletedClick(); };

    PSearch = NewControl<controls::TxpPanel>(this, PLeft, "PSearch", 6, 192, 288, 228);
    struct Row {
        TEdit** edit;
        const char* name;
        const char* label;
    };
    const Row rows[] = {{&ESFileKey, "ESFileKey", "FileName:"},   {&ESCategory, "ESCategory", "Category:"},
                        {&ESCat1, "ESCat1", "Type 1:"},           {&ESValue1, "ESValue1", "Value 1:"},
                        {&ESCat2, "ESCat2", "Type 2:"},           {&ESValue2, "ESValue2", "Value 2:"},
                        {&ESKeywords, "ESKeywords", "Keywords:"}, {&ESNotes, "ESNotes", "Notes:"},
                        {&ESDate, "ESDate", "Date Taken:"}};
    // Nine rows of 25 from 4 put the last field at 204; with its height of 22 it ends at 226, just
    // inside the 228 of PSearch. A tenth row needs a taller panel.
    int top = 4;
    for (const Row& r : rows) {
        NewLabel(this, PSearch, std::string("L") + r.name, 4, top + 3, 74, r.label);
        *r.edit = NewControl<TEdit>(this, PSearch, r.name, 80, top, 202, 22);
        (*r.edit)->SetHint("Enter search words separated by spaces");
        top += 25;
    }
    CBAllMatch = NewControl<controls::TxpCheckBox>(this, PLeft, "CBAllMatch", 10, 424, 280, 18);
    CBAllMatch->SetCaption("Search All Fields");
    CBAllMatch->SetHint("Search for matches in ANY field in the database (EXCEPT the filename field)");
    RGAllAny = NewControl<controls::TxpRadioGroup>(this, PLeft, "RGAllAny", 6, 444, 288, 56);
    RGAllAny->SetCaption("How To Search");
    RGAllAny->Items().Add("All Words Must Match");
    RGAllAny->Items().Add("Any Word Can Match");
    RGAllAny->SetItemIndex(0);
    BSearch = NewButton(this, PLeft, "BSearch", 6, 506, 140, 27, "&Search All",
                        "Search entire database for matches.");
    // Enter in a search field starts the search. The found list switches this off on a mouse
    // click, because there Enter opens the chosen row.
    BSearch->SetDefault(true);
    BSearchFilesList =
        NewButton(this, PLeft, "BSearchFilesList", 152, 506, 142, 27, "Search Current Folder", "");
    SBHelp1 = NewFancy(this, PLeft, "SBHelp1", 6, 542, 44, 25, "Help", "Help tips");
    SBDel = NewFancy(this, PLeft, "SBDel", 56, 542, 70, 25, "Delete",
                     "Delete the DATABASE to regain some disk space");
    SBCompact = NewFancy(this, PLeft, "SBCompact", 132, 542, 80, 25, "Compact", "");
    SButton1 = NewButton(this, PLeft, "SButton1", 6, 576, 100, 27, "Exit", "Close database window");
    SpeedButton1 = NewButton(this, PLeft, "SpeedButton1", 112, 576, 182, 27, "Exit && View Photo",
                             "Load Current photo into main @name@ screen, then close window");

    BSearch->OnClick = [this](TObject*) { RunSearch(false); };
    BSearchFilesList->OnClick = [this](TObject*) { RunSearch(true); };
    SBHelp1->OnClick = [](TObject*) { controls::ShowHelpTip(false, "DATABASESEARCH"); };
    SBDel->OnClick = [this](TObject*) { DeleteDatabaseClick(); };
    SBCompact->OnClick = [this](TObject*) { CompactClick(); };
    SButton1->OnClick = [this](TObject*) { ExitClick(false); };
    SpeedButton1->OnClick = [this](TObject*) { ExitClick(true); };
}

void TFZarnellDataBaseSearch::BuildEditor() {
    PEditor = NewControl<controls::TxpPanel>(this, PRight, "PEditor", 0, 0, 640, 330);
    PEditor->SetAlign(alTop);
    PEditor->SetCaption("DataBase Record Editor Panel");
    NewLabel(this, PEditor, "LFileName", 8, 27, 70, "FileName:");
    EFileName = NewControl<TEdit>(this, PEditor, "EFileName", 80, 24, 550, 22);
    EFileName->SetReadOnly(true);
    EFileName->SetAnchors(akLeft | akTop | akRight);
    struct Row {
        TEdit** edit;
        const char* name;
        const char* label;
        int maxLength;
    };
    // The last number limits the typed length: 25, 15, 15, 8, 8 and 10 are the same as in the
    // batch editor's kFieldWidths, and so are 128 and 200 for the two memos below. Change them
    // together.
    const Row rows[] = {{&EDCategory, "EDCategory", "Category:", 25}, {&EDCat1, "EDCat1", "Type 1:", 15},
                        {&EDCat2, "EDCat2", "Type 2:", 15},           {&EDValue1, "EDValue1", "Value 1:", 8},
                        {&EDValue2, "EDValue2", "Value 2:", 8},       {&EDDate, "EDDate", "DateTaken:", 10}};
    int top = 54;
    for (const Row& r : rows) {
        NewLabel(this, PEditor, std::string("L") + r.name, 8, top + 3, 70, r.label);
        *r.edit = NewControl<TEdit>(this, PEditor, r.name, 80, top, 190, 22);
        (*r.edit)->SetMaxLength(r.maxLength);
        (*r.edit)->OnChange = [this](TObject*) { EditorFieldChanged(true); };
        top += 26;
    }
    NewLabel(this, PEditor, "LKeywords", 280, 57, 60, "Keywords:");
    Memo1 = NewControl<TMemo>(this, PEditor, "Memo1", 344, 54, 256, 70);
    Memo1->SetMaxLength(128);
    // Writing a record into the fields fires this event as well, so ShowRecord calls SetUpdateOff
    // after its last field.
    Memo1->OnChange = [this](TObject*) { EditorFieldChanged(true); };
    SBKeywords = NewButton(this, PEditor, "SBKeywords", 604, 54, 28, 24, "...",
                           "Lookup all KEYWORDS ever used in the entire database");
    NewLabel(this, PEditor, "LNotes", 280, 133, 60, "Notes:");
    Memo2 = NewControl<TMemo>(this, PEditor, "Memo2", 344, 130, 288, 84);
    Memo2->SetMaxLength(200);
    Memo2->SetScrollBars(ssVertical);
    Memo2->OnChange = [this](TObject*) { EditorFieldChanged(true); };

    CBDeleted = NewControl<controls::TxpCheckBox>(this, PEditor, "CBDeleted", 8, 214, 150, 18);
    CBDeleted->SetCaption("Deleted Status");
    CBDeleted->SetHint("Check this if you want the record to be deleted from the database");
    // The box passes false where the text fields pass true, so a changed delete mark can be told
    // from edited text. Bold makes a deleted record stand out.
    CBDeleted->OnClick = [this](TObject*) {
        CBDeleted->Font().SetStyle(CBDeleted->Checked() ? fsBold : 0);
        EditorFieldChanged(false);
    };
    SBUpdate = NewFancy(this, PEditor, "SBUpdate", 170, 210, 100, 25, "Update",
                        "Update the currently displayed record in the Notes DataBase");
    SBUpdate->OnClick = [this](TObject*) { SaveRecord(); };

    NewLabel(this, PEditor, "LRecNum", 8, 249, 60, "Record #:");
    ERecNum = NewControl<TEdit>(this, PEditor, "ERecNum", 70, 246, 70, 22);
    ERecNum->SetHint("Enter any record number to Display");
    ERecNum->OnChange = [this](TObject*) { RecordNumberChanged(); };
    ToolBar1 = NewControl<TToolBar>(this, PEditor, "ToolBar1", 146, 244, 130, 26);
    struct Nav {
        TToolButton** button;
        const char* name;
        const char* caption;
        const char* hint;
        int move;
    };
    const Nav navs[] = {
        {&TBFirst, "TBFirst", "|<", "Jump to FIRST record in database", nmFirst},
        {&TBPrev, "TBPrev", "<", "Jump to PREVIOUS record in database (HOLD DOWN for repeated use)",
         nmPrevious},
        {&TBNext, "TBNext", ">", "Jump to NEXT record in database (HOLD DOWN for repeated use)", nmNext},
        {&TBLast, "TBLast", ">|", "Jump to LAST record in database", nmLast},
    };
    for (const Nav& n : navs) {
        auto* b = NewNavigationButton(this, ToolBar1, n.name, n.caption, n.hint);
        const int move = n.move;
        // Reacts to the press, not the click, because holding the button has to repeat the move
        // until NavigationUp. move is captured by value, as navs ends with this function.
        b->OnMouseDown = [this, move](TObject*, TMouseButton, TShiftState, int, int) {
            NavigationDown(move);
        };
        b->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { NavigationUp(); };
        *n.button = b;
    }
    ToolBar1->Arrange();

    PImage2 = NewControl<controls::TxpPanel>(this, PEditor, "PImage2", 80, 276, 0, 0);
    // Gives the panel its real size; ShowRecordPreview takes the thumbnail's width and height from
    // it.
    PImage2->SetBounds(470, 218, 160, 106);
    ImageTemp = NewControl<TImage>(this, PImage2, "ImageTemp", 0, 0, 160, 106);
    ImageTemp->SetAlign(alClient);
    ImageTemp->SetCenter(true);
    ImageTemp->SetHint("Double click to open up Preview Window");
    ImageTemp->OnDblClick = [this](TObject*) { PreviewDblClick(); };

    SBOnHold2 =
        NewFancy(this, PEditor, "SBOnHold2", 8, 296, 76, 25, "ON-HOLD",
                 "Transfer the file into the ON-HOLD window. The ON-HOLD window can be used for various "
                 "purposes, including BATCH DB functions");
    SBFix = NewFancy(
        this, PEditor, "SBFix", 90, 296, 50, 25, "Fix",
        "Fix the record by linking it to an existing file in your system   (Uses simple browse dialog "
        "window)");
    SBFix->SetVisible(false);
    SBExplore = NewFancy(this, PEditor, "SBExplore", 146, 296, 100, 25, "Explore Folder",
                         "Open Explorer window  (File Manager) with folder that contains the current file");
    SBCopy = NewFancy(this, PEditor, "SBCopy", 252, 296, 60, 25, "Copy",
                      "Copy record's data (so you can Paste to another record)");
    SBPaste = NewFancy(this, PEditor, "SBPaste", 318, 296, 60, 25, "Paste",
                       "Paste record's data (from a previous COPY)");
    SBOnHold2->OnClick = [this](TObject*) { OnHoldShownClick(); };
    SBFix->OnClick = [this](TObject*) { FixClick(); };
    SBExplore->OnClick = [this](TObject*) { ExploreClick(); };
    SBCopy->OnClick = [this](TObject*) { CopyRecordClick(); };
    SBPaste->OnClick = [this](TObject*) { PasteRecordClick(); };
    SBKeywords->OnClick = [this](TObject*) { KeywordsClick(); };

    // The pull-down of the entry fields, laid over whichever has the focus.
    pullDown_ = std::make_unique<TFieldPullDown>(this, PEditor);
    // Pointers, not copies: the pull-down sees the window's current state, such as Ready turning
    // true at the end of StartUp.
    pullDown_->ListsLoaded = &ListsLoaded;
    pullDown_->Ready = &Ready;
    pullDown_->Status = [this](int panel, const std::string& text) { SetStatus(panel, text); };
    pullDown_->OnEditorFieldEdited = [this](TEdit*) { EditorFieldChanged(true); };
    using F = TPullDownField;
    // Needs the fields of both panels, so BuildSearchSide has to run before BuildEditor; an edit
    // not yet created would be listed here with an unset pointer.
    const std::pair<TEdit*, F> served[] = {
        {ESFileKey, F::ESFileKey},   {ESCategory, F::ESCategory}, {ESCat1, F::ESCat1},
        {ESCat2, F::ESCat2},         {ESValue1, F::ESValue1},     {ESValue2, F::ESValue2},
        {ESDate, F::ESDate},         {ESKeywords, F::ESKeywords}, {ESNotes, F::ESNotes},
        {EDCategory, F::EDCategory}, {EDCat1, F::EDCat1},         {EDCat2, F::EDCat2},
        {EDValue1, F::EDValue1},     {EDValue2, F::EDValue2},     {EDDate, F::EDDate}};
    for (const auto& [edit, kind] : served) pullDown_->Attach(edit, kind);
}

void TFZarnellDataBaseSearch::BuildFoundList() {
    Panel4 = NewControl<controls::TxpPanel>(this, PRight, "Panel4", 0, 330, 640, 290);
    Panel4->SetAlign(alClient);
    Panel4->SetCaption("FOUND From DataBase Search Panel");
    struct Spec {
        controls::TDsFancyButton** button;
        const char* name;
        const char* caption;
        const char* hint;
        int width;
    };
    const Spec specs[] = {
        {&TBTagAll, "TBTagAll", "All", "", 40},
        {&TBTagXor, "TBTagXor", "Flip", "", 40},
        {&TBNoTags, "TBNoTags", "None", "", 44},
        {&TBDelete, "TBDelete", "Del",
         "Deletes all CHECKED files from the Notes DataBase, NOT from your drive!", 40},
        {&TBUnDelete, "TBUnDelete", "Un-Del", "Make all CHECKED files NOT deleted in the Notes DataBase", 56},
        {&TBCopy, "TBCopy", "Copy", "COPY all tagged files to a different folder", 48},
        {&TBMove, "TBMove", "Move", "MOVE all tagged files to a different folder", 48},
        {&TBOnHold, "TBOnHold", "ON-HOLD",
         "Transfer the checked files into the ON-HOLD window. The ON-HOLD window can be used for various "
         "purposes",
         70},
        {&TBTagged, "TBTagged", "Batch DB",
         "Batch changes for Category, Type1, Type2, Keywords, etc... (For ex: You could take all tagged "
         "records and "
         "force the category to a different category)",
         70},
    };
    // Buttons follow one another with a gap of 4, and 16 after "None" to set the tag buttons
    // apart: 6, 50, 94, then 94 + 44 + 16 = 154 for "Del". The name is compared as a std::string
    // so that the text counts, not the pointer.
    int left = 6;
    for (const Spec& s : specs) {
        *s.button = NewFancy(this, Panel4, s.name, left, 22, s.width, 24, s.caption, s.hint);
        left += s.width + (s.name == std::string("TBNoTags") ? 16 : 4);
    }
    CLBFound = NewControl<core::TCheckListBoxFix>(this, Panel4, "CLBFound", 6, 50, 628, 234);
    CLBFound->SetAnchors(akLeft | akTop | akRight | akBottom);
    CLBFound->SetMultiSelect(true);
    CLBFound->SetStyle(lbOwnerDrawFixed);
    CLBFound->OnDrawItem = [this](TWinControl*, int index, TRect rect, TOwnerDrawState) {
        // A draw request may come for a row that is no longer there, so the index is checked
        // first.
        if (index < 0 || index >= CLBFound->Items().Count()) return;
        CLBFound->Canvas().TextOut(rect.Left, rect.Top, RowText(index) + RowPadding);
    };
    CLBFound->OnClick = [this](TObject*) { FoundListClick(); };
    CLBFound->OnDblClick = [this](TObject*) { FoundListOpen(); };
    CLBFound->OnClickCheck = [this](TObject*, int) { UpdateTagCount(); };
    CLBFound->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) {
        BSearch->SetDefault(false);
    };
    CLBFound->OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        // Enter opens the row only when one is chosen; otherwise the key passes on.
        if (key == VK_RETURN && CLBFound->ItemIndex() >= 0) {
            key = 0;
            FoundListOpen();
        }
    };
    Panel4->OnResize = [this](TObject*) { CLBFound->Invalidate(); };

    TBTagAll->OnClick = [this](TObject*) { TagRows(TTagAction::All); };
    TBNoTags->OnClick = [this](TObject*) { TagRows(TTagAction::None); };
    TBTagXor->OnClick = [this](TObject*) { TagRows(TTagAction::Flip); };
    TBDelete->OnClick = [this](TObject*) { DeleteTaggedClick(); };
    TBUnDelete->OnClick = [this](TObject*) { UnDeleteTaggedClick(); };
    TBCopy->OnClick = [this](TObject*) { TransferTagged(0); };
    TBMove->OnClick = [this](TObject*) { TransferTagged(1); };
    TBOnHold->OnClick = [this](TObject*) { OnHoldTaggedClick(); };
    TBTagged->OnClick = [this](TObject*) { BatchTaggedClick(); };
}

// ---- Outside calls -------------------------------------------------------------------------------

void TFZarnellDataBaseSearch::SetFileList(const std::string& currentFile,
                                          const std::vector<std::string>& files) {
    // Has to be set before StartUp runs, which adds records for FileList and shows CurrentFile.
    // StartUp clears CurrentFile when done, while FileList stays.
    FileList = files;
    CurrentFile = currentFile;
}

void TFZarnellDataBaseSearch::ShowRecordOfFile(const std::string& file) {
    // The key is set first and true is passed, so ReadSelectedRecord keeps it and does not take
    // the row selected in the found list.
    RecordKey = file;
    ReadSelectedRecord(true);
}

void TFZarnellDataBaseSearch::DeferRenameUpdates() {
    database::DeferRenameUpdates();
}

// The record total in panel 0 is renewed on each call, whichever panel is meant, so SetStatus(0,
// {}) is the way to renew just that. A negative count is shown as 0.
void TFZarnellDataBaseSearch::SetStatus(int panel, const std::string& text) {
    core::SetStatusPanelText(
        StatusBar1, 0,
        "Total Records:" + core::IntToText(std::max(0, GetNotesRecordCount(SharedNotesDatabase()))));
    if (panel > 0) core::SetStatusPanelText(StatusBar1, panel, text);
}

// ---- Start-up ----------------------------------------------------------------------------------------

void TFZarnellDataBaseSearch::FormShow() {
    StatusBar1->SetColor(Application->HintColor());
    // Posted so that the slow folder check and its messages start after the show event has
    // returned.
    PostMessage(this, kStartUp);
}

void TFZarnellDataBaseSearch::StartUp() {
    if (Ready) return;  // once per showing
    UpdateTagCount();
    // A font height may be negative, which in VCL means the character height alone, so its size is
    // taken: -11 gives rows of 13.
    CLBFound->SetItemHeight(std::abs(CLBFound->Font().Height()) + 2);
    for (TEdit* e : {ESFileKey, ESCategory, ESCat1, ESCat2, ESValue1, ESValue2, ESDate, ESKeywords, ESNotes})
        e->Clear();
    SetStatus(1, "Found:0");
    SetStatus(2, "Tagged:0");
    ReadSelectedRecord(false);
    SetUpdateOff();
    // Comes before the current file is looked up, so that file's record normally exists by then,
    // and before CurrentFile is cleared, because it is passed on and its folder is named in the
    // hint.
    AddMissingFolderRecords();

    TNotesDatabase& db = SharedNotesDatabase();
    bool showFirst = CurrentFile.empty();
    if (!CurrentFile.empty()) {
        TNotesRecord record;
        std::string folder, errorText;
        std::uint16_t result = kNotesFailed;
        MakeNotesKey(folder, record, CurrentFile);
        ReadNotesRecord(db, record, folder, errorText, result);
        if (result == kNotesOk) {
            // The position has to be taken right after the read: it is where "next" and "previous"
            // start from.
            ShownPosition = GetNotesPosition(db);
            RecordKey = record.FileName();
            ShowRecord(record);
        } else if (result == kNotesCorrupted) {
            // A damaged record is shown with its notice: writing a blank one over it would be refused.
            RecordKey = record.FileName();
            ReadSelectedRecord(true);
        } else {
            // Reached when there is no readable record: a blank one is added, then read back so
            // that the database stands on it and the stored form is shown. If the add fails,
            // readBack keeps kNotesFailed and the first record is shown in its place.
            const std::uint16_t added = AddBlankNotesRecord(db, CurrentFile, NewCategoryText(),
                                                            DateTakenOfFile(CurrentFile), errorText);
            TNotesRecord written;
            MakeNotesKey(folder, written, CurrentFile);
            std::uint16_t readBack = kNotesFailed;
            if (added == kNotesOk) ReadNotesRecord(db, written, folder, errorText, readBack);
            if (readBack == kNotesOk) {
                ShownPosition = GetNotesPosition(db);
                RecordKey = written.FileName();
                ShowRecord(written);
            } else {
                showFirst = true;
            }
        }
    }
    // Posted, so the move runs after StartUp has finished and Ready is set. Skipped for an empty
    // database, where there is nothing to show.
    if (showFirst && GetNotesRecordCount(db) > 0) PostMessage(this, kShowFirst);
    CurrentFile.clear();
    UpdateTagCount();
    const bool any = GetNotesRecordCount(db) > 0;
    Panel4->SetVisible(any);
    PEditor->SetVisible(any);
    SetStatus(0, {});

    // The consistency probe: the first record, and when it reads the last one.
    TNotesRecord probe;
    std::string folder;
    std::int32_t recordNumber = 0;
    std::uint16_t first = kNotesFailed, last = kNotesOk;
    const std::int32_t keep = GetNotesPosition(db);
    ReadFirstNotesRecord(true, db, first, recordNumber, folder, probe);
    if (first == kNotesOk) ReadLastNotesRecord(true, db, last, recordNumber, folder, probe);
    // The two reads moved the database; this puts it back where it stood.
    SetNotesPosition(db, keep);
    // kNotesOutOfRange from the first read raises no warning; another failure does, and so does a
    // last record that cannot be read after a good first one.
    if ((first != kNotesOk && first != kNotesOutOfRange) || (first == kNotesOk && last != kNotesOk))
        core::ShowMultiAsk(
            "Database corruption...", "Your database appears to have some corruption.",
            "It's highly suggested that you do a \"database COMPACT\" function as soon as possible "
            "AFTER reviewing your records to see if you can salvage some records.",
            core::mtWarning, 1, "-&Ok");
    // The editor panel is hidden when there are no records, and focusing a hidden control is an
    // error in VCL.
    if (EDCategory->CanFocus()) EDCategory->SetFocus();
    // Set last, since the pull-down watches it and a second kStartUp returns at once when it is
    // true.
    Ready = true;
}

// Hands the folder's files to CheckFolderRecords, which decides when to open the progress window,
// warn about a large folder, pump and stop; this method supplies those actions as hooks. Records
// already added stay after a cancel, and the files added are collected in AddedFiles.
void TFZarnellDataBaseSearch::AddMissingFolderRecords() {
    if (FileList.empty()) return;
    ScreenCursor cursor(crAppStart);
    const std::string newCategory = NewCategoryText();
    // Stays null until OpenProgress runs, which a quick check of a small folder does not need, so
    // the other hooks that use it test it first.
    std::unique_ptr<core::TFZarnellCancel> progress;
    TFolderCheckHooks hooks;
    hooks.Clock = Clock;
    hooks.OpenProgress = [&] {
        progress = std::make_unique<core::TFZarnellCancel>(nullptr);
        progress->ShowProgressWindow("Checking database for filename entries...", "Stop Checking or Adding",
                                     this);
    };
    hooks.LargeFolderNotice = [](std::size_t count) {
        core::AskMessageDlg(
            "NOTE: The current folder contains a lot of filenames (" +
                core::IntToText(static_cast<std::int64_t>(count)) +
                "). This may take some time to complete." + CR + CR +
                "This takes time because the database needs to check to see if each filename is already in "
                "the "
                "database and if not, then a blank entry is made <ready for you to enter data>. "
                "Once these filenames are added to the database, the NEXT TIME you enter the database "
                "editor, "
                "this process will go MUCH faster.",
            core::mtInformation, core::mbOK);
    };
    hooks.Cancelled = [&] { return progress && progress->Cancelled; };
    hooks.Progress = [&](const std::string& text, std::size_t done, std::size_t count) {
        if (!progress) return;
        progress->SetPanelText(0, text);
        progress->SetProgress(static_cast<std::int64_t>(done), static_cast<std::int64_t>(count));
        progress->Repaint();
        Repaint();
    };
    // Lets the progress window take its clicks, so that the stop button can set Cancelled during
    // the check.
    hooks.Pump = [&] {
        if (progress) progress->ProcessOwnMessages();
    };
    // Messages are handled during the check, so the window is disabled to keep a click from
    // starting another action on the database meanwhile.
    SetEnabled(false);
    const TFolderCheckResult result =
        CheckFolderRecords(SharedNotesDatabase(), FileList, CurrentFile, newCategory, hooks);
    SetEnabled(true);
    AddedFiles.insert(AddedFiles.end(), result.AddedFiles.begin(), result.AddedFiles.end());
    if (progress) {
        if (result.Cancelled)
            core::ShowMultiAsk(
                "Checking/Adding canceled...", "The checking/adding of database entries has been canceled.",
                "Since you canceled the Checking/Adding process, it is possible that NOT ALL of the " +
                    core::IntToText(static_cast<std::int64_t>(FileList.size())) +
                    " filenames will be found in the database. This doesn't hurt anything. Just be "
                    "aware that you won't find every filename, from the current folder, in the "
                    "database as you use the database editor.",
                core::mtWarning, 1, "-&Ok");
        progress->Close();
        progress.reset();
    }
    if (!result.AddedFiles.empty())
        core::ShowMultiAsk(
            "Records added...",
            "There were " + core::IntToText(static_cast<std::int64_t>(result.AddedFiles.size())) +
                " filename records added to the database.",
            "NOTE: These newly added records will have \"" + newCategory +
                "\" placed in the Category field. This is useful so that at a later date you can "
                "find all the records you added on a particular date!",
            core::mtInformation, 1, "-&Ok");
    std::string hint =
        "FASTER: Only SEARCHES records in the database that exist in the currently displayed folder.";
    if (!CurrentFile.empty()) hint += CR + NotesKeyFolder(CurrentFile);
    BSearchFilesList->SetHint(hint);
}

// ---- Showing records -----------------------------------------------------------------------------------

void TFZarnellDataBaseSearch::ClearEditor() {
    // A counter and not a flag, because the calls nest: ReadSelectedRecord raises it, then
    // ClearEditor and ShowRecord raise it again, and moves stay blocked until the outermost one
    // lowers it.
    ++NavigationBusy;
    for (TEdit* e : {EFileName, EDCategory, EDCat1, EDCat2, EDValue1, EDValue2, EDDate}) e->Clear();
    Memo1->Clear();
    Memo2->Clear();
    --NavigationBusy;
}

// Puts a record into the editor, then its preview. The database has to stand on this record when
// it is called, as the record number is taken from the database position and not from the record.
void TFZarnellDataBaseSearch::ShowRecord(const TNotesRecord& record) {
    ScreenCursor busy(crHourGlass);
    ++NavigationBusy;  // the record-number field does not move while it is written
    EFileName->SetText(record.FileName());
    EFileName->SelectAll();
    CBDeleted->SetChecked(!(record.Flags() & kNotesLive));
    CBDeleted->Font().SetStyle(CBDeleted->Checked() ? fsBold : 0);
    const std::string position = core::IntToText(GetNotesPosition(SharedNotesDatabase()));
    // Left alone when equal: after typing 12 the field already reads 12, and writing it again
    // could move the caret while the user types.
    if (ERecNum->Text() != position) ERecNum->SetText(position);
    EDCategory->SetText(record.Category());
    EDCat1->SetText(record.Type1());
    EDCat2->SetText(record.Type2());
    EDDate->SetText(record.DatePhotoTaken());
    Memo1->SetText(record.Keywords());
    Memo2->SetText(record.Notes());
    EDValue1->SetText(core::IntToText(record.Value1()));
    EDValue2->SetText(core::IntToText(record.Value2()));
    --NavigationBusy;
    RecordCopy = record;
    SetUpdateOff();
    const std::string key = record.FileName();
    bool problem = ShowRecordPreview({.file = key, .panel = PImage2, .hintFix = true}, ImageTemp->Picture(),
                                     KeepPreviewErrors);
    // These are records that a COMPACT kept under a substitute key. The notice explains them, and
    // problem is set so that the Fix button appears whatever the preview answered.
    if (IsCorruptedNotesKey(key)) {
        core::ShowMultiAsk(
            "Record was corrupted...",
            "Current record WAS CORRUPTED at one time and cleaned up during a COMPACT process.",
            "This record is left for you to fix. Edit the textual fields to the proper values and "
            "then \"FIX\" the filename with the \"FIX\" button. Then click the \"Update\" button to "
            "update the record.",
            core::mtWarning, 1, "-&Ok");
        problem = true;
    }
    EFileName->SetColor(problem ? clWhite : clSilver);
    SBFix->SetVisible(problem);
}

void TFZarnellDataBaseSearch::ShowFoundRecord(const TNotesRecord& record) {
    ClearEditor();
    RecordKey = record.FileName();
    ShowRecord(record);
    CLBFound->SetSorted(true);
    const TStrings& rows = CLBFound->Items();
    int found = -1;
    // The row has to equal the key exactly. Without a match found stays -1 and the list is left
    // with nothing selected, as when a move lands on a record the search did not find.
    for (int i = 0; i < rows.Count() && found < 0; ++i)
        if (rows[i] == RecordKey) found = i;
    CLBFound->ClearSelection();
    CLBFound->SetItemIndex(found);
    if (found >= 0) CLBFound->SetSelected(found, true);
    // Pixels left for panel 3: with a bar 940 wide and three panels of 110, 940 - 12 - 330 = 598.
    // The path is measured with the bar's own canvas and shortened to that.
    int free = StatusBar1->Width() - 12;
    for (int i = 0; i < 3; ++i) free -= StatusBar1->Panels()[i]->Width();
    SetStatus(3, ShortenPathToWidth(RecordKey, free, [this](const std::string& t) {
                  return StatusBar1->Canvas().TextWidth(t);
              }));
}

void TFZarnellDataBaseSearch::ShowCorruptedRecordNotice() {
    core::AskMessageDlg(CorruptedRecordText(), core::mtError, core::mbOK);
}

// Reads the record named by RecordKey and shows it. Without fromCaller the selected row of the
// found list replaces the key first; with no row selected the old key stays in use.
void TFZarnellDataBaseSearch::ReadSelectedRecord(bool fromCaller) {
    ++NavigationBusy;
    if (!fromCaller) {
        const int row = CLBFound->ItemIndex();
        if (row >= 0 && row < CLBFound->Items().Count()) RecordKey = CLBFound->Items()[row];
    }
    TNotesRecord record;
    std::string folder, errorText;
    std::uint16_t result = kNotesFailed;
    MakeNotesKey(folder, record, RecordKey);
    int moved = 0;
    NotesDatabaseOperation(SharedNotesDatabase(), record, folder, {}, kNotesOpRead, 0, {}, moved, result,
                           true, errorText);
    // A corrupted record is shown all the same, with the notice after it, so that what is left of
    // it can be seen and edited.
    if (result == kNotesOk || result == kNotesCorrupted) {
        ShownPosition = GetNotesPosition(SharedNotesDatabase());
        ClearEditor();
        ShowRecord(record);
        if (result == kNotesCorrupted) ShowCorruptedRecordNotice();
    } else if (!RecordKey.empty()) {
        core::AskMessageDlg(
            "Error in reading the database.." + CR + CR + "FILE: " + RecordKey + CR + CR + errorText,
            core::mtError, core::mbOK);
    }
    --NavigationBusy;
}

// ---- Moving through the database ----------------------------------------------------------------------

void TFZarnellDataBaseSearch::ShowMoved(const TNotesRecord& record) {
    ShowFoundRecord(record);
}

// One step of the navigation buttons: `read` from the start, the end or the shown record's
// position (`fromShown`); a step past either end reads `atEnd` instead. A damaged record is
// shown with its notice.
void TFZarnellDataBaseSearch::Navigate(NotesReader read, NotesReader atEnd, bool fromShown) {
    // Drops moves that arrive while one is running: ConfirmRecordChanges may ask a question,
    // during which the repeat timer can go on ticking, and ShowRecord writes the number field,
    // whose change event leads back here.
    if (NavigationBusy > 0) return;
    ++NavigationBusy;
    // A refused confirmation leaves the position and the shown record as they are.
    if (ConfirmRecordChanges()) {
        TNotesDatabase& db = SharedNotesDatabase();
        TNotesRecord record;
        std::string folder;
        std::int32_t number = 0;
        std::uint16_t result = kNotesFailed;
        // Other reads, such as the lookup of a file's record, move the shared database, so a
        // relative step first goes back to the shown record.
        if (fromShown) SetNotesPosition(db, ShownPosition);
        read(true, db, result, number, folder, record);
        // With the last of 57 records shown, "next" finds nothing more, and ReadLastNotesRecord
        // brings back record 57. A damaged record counts as found and is not passed over.
        if (atEnd && result != kNotesOk && result != kNotesCorrupted)
            atEnd(true, db, result, number, folder, record);
        ShownPosition = GetNotesPosition(db);
        if (result == kNotesOk || result == kNotesCorrupted) ShowMoved(record);
        if (result == kNotesCorrupted) ShowCorruptedRecordNotice();
    }
    --NavigationBusy;
}

void TFZarnellDataBaseSearch::ShowFirst() {
    Navigate(ReadFirstNotesRecord, nullptr, false);
}

void TFZarnellDataBaseSearch::ShowLast() {
    Navigate(ReadLastNotesRecord, nullptr, false);
}

void TFZarnellDataBaseSearch::ShowPrevious() {
    Navigate(ReadPreviousNotesRecord, ReadFirstNotesRecord, true);
}

void TFZarnellDataBaseSearch::ShowNext() {
    Navigate(ReadNextNotesRecord, ReadLastNotesRecord, true);
}

// Runs on each keystroke: typing 12 shows record 1 and then record 12. An empty field or letters
// give 0 and change nothing. A number past the end falls back to the last record, by way of
// ShowNext, and the field then shows that record's number.
void TFZarnellDataBaseSearch::RecordNumberChanged() {
    if (NavigationBusy > 0) return;
    const int n = RecordNumberFromText(ERecNum->Text());
    if (n <= 0) return;
    // "Record n" is the record after position n - 1: as "next" from there.
    ShownPosition = n - 1;
    ShowNext();
}

void TFZarnellDataBaseSearch::NavigationDown(int move) {
    // Has to stay in the order of the nm values that are used as index; `& 3` keeps the index
    // within the four entries.
    static constexpr UINT messages[] = {kShowFirst, kShowPrevious, kShowNext, kShowLast};
    // The first move is posted at once; the timer brings the next after the first wait, so a short
    // press moves one record.
    PostMessage(this, messages[move & 3]);
    Repeat.Start(move);
    Timer1->SetInterval(Repeat.IntervalMs);
    Timer1->SetEnabled(true);
}

// Tick adds the wait just over and chooses the next one, so the interval has to be set again after
// each step; a long hold goes from 500 down to 50 ms.
void TFZarnellDataBaseSearch::NavigationTick() {
    const int move = Repeat.Tick();
    switch (move) {
        case nmFirst:
            ShowFirst();
            break;
        case nmPrevious:
            ShowPrevious();
            break;
        case nmNext:
            ShowNext();
            break;
        default:
            ShowLast();
            break;
    }
    Timer1->SetInterval(Repeat.IntervalMs);
}

void TFZarnellDataBaseSearch::NavigationUp() {
    Repeat.Stop();
    Timer1->SetEnabled(false);
}

}  // namespace database
