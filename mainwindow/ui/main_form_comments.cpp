// main_form_comments.cpp — the text comments of the main window: the caption editor's events
// and the saving of its text, the comment commands, the comment search (deferred while a picture
// is being shown), and the import of comments from a CSV file or from the file names and their
// export to a CSV file. The rules are model/text_comments'.
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

#include <cstdio>

#include "controls/hints/novice_hints.h"
#include "controls/xp/fancy_button.h"
#include "core/base/path_helpers.h"
#include "core/base/shell_links.h"
#include "core/files/folder_commands.h"
#include "core/files/operation_preparation.h"
#include "core/pictures/picture_display.h"
#include "core/ui/check_list_box.h"
#include "core/ui/progress_window.h"
#include "core/ui/question_dialog.h"
#include "database/panel/sub_caption.h"
#include "database/tools/notes_csv.h"
#include "database/tools_ui/database_commands.h"
#include "formats/raster/fast_file.h"
#include "mainwindow/model/main_messages.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/windows/comment_search.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/base/timer.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/dialogs.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/modal_runner.h"

namespace mainwindow {

namespace {

// The limits are compared with a strict "greater than": 200 checked files import without a
// progress window, 201 open one.
constexpr int kShowProgressAbove = 200;   // checked files (import)
constexpr int kShowProgressRows = 1000;   // CSV rows (import)
constexpr int kExportProgressAbove = 25;  // files (export)

// Runs an open or save dialog through RunFileDialog and returns the path it gives; the callers
// take an empty result as a cancelled dialog. The folder and the name are joined as they are, so a
// folder passed with a name has to end with its separator.
std::string AskFileName(TForm* owner, const char* kind, const std::string& title, const std::string& folder,
                        const std::string& name, const std::string& filter, bool save) {
    return RunFileDialog(kind, owner, title, folder + name, filter, [save](QFileDialog& dialog) {
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // Qt appends the suffix only when the typed name has none, so "photos" is saved as
        // "photos.csv" while "photos.txt" keeps its own ending.
        if (save) dialog.setDefaultSuffix("csv");
        if (!save) dialog.setFileMode(QFileDialog::ExistingFile);
    });
}

// "Import Fields Selection...": a column and a case rule for "Filename" and "Text Comments".
bool AskFieldAssignment(TForm* owner, const std::vector<std::string>& lines, CommentCsvMapping& mapping) {
    // The first record supplies the column names offered for both fields. For an empty file a
    // single blank name stands in, so the lists below still have one column to choose.
    const std::vector<std::string> header =
        lines.empty() ? std::vector<std::string>{""} : SplitCommentCsvRecord(lines.front());
    return RunModalWindow(
               "TFZarnellImport",
               [&] {
                   QDialog dialog(owner);
                   dialog.setWindowTitle("Import Fields Selection...");
                   auto* form = new QFormLayout(&dialog);
                   QComboBox* columns[2];
                   QComboBox* cases[2];
                   const char* fields[2] = {"Filename", "Text Comments"};
                   for (int f = 0; f < 2; ++f) {
                       columns[f] = new QComboBox(&dialog);
                       columns[f]->addItem("  [Not assigned to import field]");
                       columns[f]->addItem("  [Blank Data]");
                       for (const std::string& h : header) columns[f]->addItem(QString::fromStdString(h));
                       // Rows 0 and 1 are the special entries, so row 2 is the first CSV column
                       // and row 3 the second. The minimum keeps the preselection inside the list:
                       // with one column there are three rows, and both fields start on row 2.
                       columns[f]->setCurrentIndex(std::min<int>(2 + f, columns[f]->count() - 1));
                       cases[f] = new QComboBox(&dialog);
                       cases[f]->addItems({"Leave case as it is", "lower case", "Upper/Lower Case"});
                       form->addRow(fields[f], columns[f]);
                       form->addRow("", cases[f]);
                   }
                   auto* sample = new QLabel(&dialog);
                   QString shown;
                   // The sample stops after six records of at most 120 characters each, so a file
                   // with long comments does not stretch the dialog.
                   for (std::size_t i = 0; i < lines.size() && i < 6; ++i)
                       shown += QString::fromStdString(lines[i]).left(120) + "\n";
                   sample->setText(shown);
                   form->addRow(sample);
                   auto* buttons =
                       new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
                   buttons->button(QDialogButtonBox::Ok)->setText("Apply");
                   QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
                   QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
                   form->addRow(buttons);
                   // A cancelled dialog returns before the mapping is touched, so the caller's
                   // values stay as they were.
                   if (dialog.exec() != QDialog::Accepted) return int(mrCancel);
                   // The two special rows give an empty value.
                   mapping.fileNameColumn = columns[0]->currentIndex() - 2;
                   // The row index less 2 is the zero-based column: row 3 gives column 1, while
                   // the special rows 0 and 1 give -2 and -1. Code that reads the mapping must
                   // therefore expect negative columns.
                   mapping.commentColumn = columns[1]->currentIndex() - 2;
                   mapping.fileNameCase = cases[0]->currentIndex();
                   mapping.commentCase = cases[1]->currentIndex();
                   return int(mrOk);
               },
               [](const TModalAnswer& a) { return a.ModalResult; }) == mrOk;
}

// Formats a share with two decimals: 1 of 3 gives "33.33", and a total of zero gives "0.00"
// instead of a division by zero. Multiplying by 100.0 first turns the sum into floating point, so
// no fraction is lost to integer division.
std::string Percent(long long done, long long total) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%4.2f",
                  total > 0 ? done * 100.0 / static_cast<double>(total) : 0.0);
    return buffer;
}

}  // namespace

// Connects the caption editor to this window and fills in the three Ask... hooks that the import
// and export call for their dialogs. SubCaptionMemo1 is used at once, so BuildComponents must have
// created it before this runs.
void TFZarnell1::BuildCommentHandlers() {
    database::TSubCaption* memo = SubCaptionMemo1;
    memo->OnSave = [this](TObject*) { SubCaptionMemo1Save(); };
    memo->OnEnter = [this](TObject*) { SubCaptionMemo1Enter(); };
    memo->OnMyLarge = [this](TObject*) { SubCaptionMemo1MyLarge(); };
    memo->OnMyWSize = [this](TObject*, int, bool) { SubCaptionMemo1MyWSize(); };
    memo->DatabaseButton->SetHint("Search files list for Photos with particular comments");
    memo->DatabaseButton->SetPopupMenu(nullptr);
    // A click only requests the search. The window itself is opened by WMCommentSearch when the
    // posted message arrives.
    memo->DatabaseButton->OnClick = [this](TObject*) { RequestCommentSearch(); };
    memo->OnDBSearch = [](TObject*) {};
    // Both ways out of RequestCommentSearch name this message: it is posted directly when no
    // picture is being shown, or carried inside a deferred message otherwise.
    SetMessageHandler(msg::CommentSearch, [this](TMessage&) { WMCommentSearch(); });
    AskCommentImportFile = [this](std::string& file) {
        // The user's folders, never the program's: this run's last import folder, the shown photo's.
        file =
            AskFileName(this, "OpenDialog", "Please enter import file name",
                        os::UserFileDialogFolder({LastImportFolder, Startup.CurrentFolder}), "",
                        "CSV and TXT files(*.csv *.txt);;Comma Delimited Import Files ( *.csv)(*.csv);;Text "
                        "Files(*.txt);;All Files (*)",
                        false);
        // The folder is remembered only after a real choice, so a cancelled dialog leaves the
        // previous one as the first suggestion for next time.
        if (!file.empty()) LastImportFolder = core::SafeExtractFilePath(file);
        return !file.empty();
    };
    // The same contract as the import hook: false means cancelled and leaves the name empty. The
    // export folder is kept apart from the import folder, so using one does not move the other.
    AskCommentExportFile = [this](std::string& file) {
        file = AskFileName(this, "SaveDialog", "Please enter export file name",
                           os::UserFileDialogFolder({LastExportFolder, Startup.CurrentFolder}),
                           "Comments.csv", "Comma Delimited Export Files (*.csv)", true);
        if (!file.empty()) LastExportFolder = core::SafeExtractFilePath(file);
        return !file.empty();
    };
    AskCommentFields = [this](const std::vector<std::string>& lines, CommentCsvMapping& mapping) {
        return AskFieldAssignment(this, lines, mapping);
    };
}

// Ties the five comment commands to their handlers. Saving and searching go on from there to the
// editor's own buttons, so a command and a button press take the same route.
void TFZarnell1::RegisterCommentCommands() {
    Commands.Register({
        {Command::EnterComments, [this] { EnterTextCommentsforphoto1Click(); }},
        {Command::SaveComments, [this] { CommentSave1Click(); }},
        {Command::SearchComments, [this] { CommentSearch1Click(); }},
        {Command::ImportComments, [this] { MImportCommentsDescriptionsClick(); }},
        {Command::ExportComments, [this] { MExportCommentsDescriptionsClick(); }},
    });
}

// ---- The caption editor ----

void TFZarnell1::SubCaptionMemo1Save() {
    // With no current photo there is no file to attach the comment to. The text stays in the
    // editor and keeps its modified state.
    if (Viewer.CurrentFile.empty()) {
        core::ShowSelectFileFirstMessage();
        return;
    }
    // The timer is held still while the comment is written, a possible error box is open and the
    // picture is drawn again. Its earlier state is noted so that the last line does not start a
    // timer that was off.
    const bool timerRan = Timer1->Enabled();
    Timer1->SetEnabled(false);
    const CommentWrite result = WriteTextComment(Viewer.CurrentFile, SubCaptionMemo1->stText());
    // Only a failed write brings up the message, and it leaves the modified flag alone, so the
    // text still counts as unsaved. Any other result clears the flag.
    if (result == CommentWrite::Failed)
        core::AskMessageDlg(
            "Error: Could NOT save your comments on the photo. More than likely you are trying to save the "
            "text "
            "to a write protected drive OR to a CD-ROM.\r\rYou can only add comments to photos that are on "
            "normal "
            "drives!",
            core::mtError, core::mbOK);
    else
        SubCaptionMemo1->SetModified(false);
    // FitCommentPanel may resize, show or hide the panel. The old height and visibility are taken
    // first, so the file list is repainted only when one of them has really changed.
    const int height = PComment->Height();
    const bool visible = PComment->Visible();
    FitCommentPanel();
    if (PComment->Height() != height || PComment->Visible() != visible) LBFileNames->Invalidate();
    // In the fitted view the name of the fitted file is cleared before RefitImage, because the
    // same photo has to be fitted again though its name has not changed. In zoom mode the picture
    // is only redrawn.
    if (!ProgramOptions().ZoomMode) {
        Viewer.FittedFileName.clear();
        RefitImage();
    } else {
        RedrawPicture();
    }
    FocusFileList(false);
    if (timerRan) Timer1->SetEnabled(true);
}

void TFZarnell1::SubCaptionMemo1Enter() {
    StopButtonBar();
}

// Shows the novice hint only while the editor has no lines. Both size handlers call it before they
// do their own work, and they carry on whether or not the hint appeared.
void TFZarnell1::ShowEmptyCommentHint() {
    if (SubCaptionMemo1->Memo->Lines().Count() > 0) return;
    // The hint is placed in screen coordinates: its height comes from the top edge of the comment
    // panel, its horizontal place from the window's left edge plus 100.
    const TPoint at = PComment->ClientToScreen(TPoint(0, 0));
    controls::ShowNoviceHintAt({.kind = 1,
                                .hintNumber = 22,
                                .x = Left() + 100,
                                .y = at.Y,
                                .width = 300,
                                .owner = this,
                                .text =
                                    "Clicking this button will have little effect since you haven't typed "
                                    "anything into the sub caption edit window."});
}

void TFZarnell1::SubCaptionMemo1MyLarge() {
    ShowEmptyCommentHint();
    SubCaptionMemo1->SizeButton->SetCaption("");
}

// Switches the comment panel to another height. ToggledCommentHeight works out the new height from
// the present one, so no separate flag is kept here. The picture area shares the window with the
// panel, hence the new fit afterwards, which zoom mode skips.
void TFZarnell1::SubCaptionMemo1MyWSize() {
    // The second window may not have been created yet, so the pointer is tested before its
    // visibility.
    if (FZarnell2 && FZarnell2->Visible()) FZarnell2->Hide();
    ShowEmptyCommentHint();
    PComment->SetHeight(ToggledCommentHeight(PComment->Height()));
    if (!ProgramOptions().ZoomMode) RefitImage();
}

// Presses the editor's save button instead of calling SubCaptionMemo1Save, so the command follows
// whatever the button does.
void TFZarnell1::CommentSave1Click() {
    SubCaptionMemo1->SaveButton->Click();
}

void TFZarnell1::CommentSearch1Click() {
    SubCaptionMemo1->DatabaseButton->Click();
}

// Asks for the search window without opening it here. The stop request and the halted button bar
// come first, so that a running show can wind down before the modal window takes over.
void TFZarnell1::RequestCommentSearch() {
    Viewer.StopRequested = true;
    StopButtonBar();
    // While a picture is being shown, the search message travels as the last parameter of a
    // deferred message. Otherwise it is posted straight away. Both forms are queued, so the
    // current handler returns before the search window opens.
    if (Shows().ShowBusy() > 0)
        PostMessage(this, msg::DeferredMessage, 0, msg::CommentSearch);
    else
        PostMessage(this, msg::CommentSearch);
}

// Runs the search window modally over a copy of the file list. Entries keep their list order, and
// the window gets a callback that shows a chosen file in this window.
void TFZarnell1::WMCommentSearch() {
    TFZarnellSearch search(this);
    std::vector<std::string> entries;
    for (int i = 0; i < LBFileNames->Items().Count(); ++i) entries.push_back(LBFileNames->Items()[i]);
    // The entries are moved into the search window, so the local vector must not be used after
    // this call. The callback holds this window's pointer, which stays valid because the search
    // window lives only until this method returns.
    search.SetFileList(Startup.CurrentFolder, std::move(entries),
                       [this](const std::string& path) { ShowFile(path, 2); });
    search.ShowModal();
}

// ---- Import ----

void TFZarnell1::MImportCommentsDescriptionsClick() {
    // Import runs in this order: questions first, then the busy state, then the rows, the report
    // and a reload of the folder. Nothing is imported until the last question has been answered.
    PauseShow();
    StopButtonBar();
    auto progress = std::make_unique<core::TFZarnellCancel>(this);
    const TCursor savedCursor = Screen->Cursor();
    Screen->SetCursor(crAppStart);
    core::TBusyState busy;
    // The state is saved before anything changes it, since each way out restores it through the
    // lambda below.
    SaveWindowBusyState(*this, busy);
    // Common ending for the early returns and the normal end: window state, progress window, then
    // cursor. A new return added to this method has to go through it, or the waiting cursor and
    // the busy state would remain.
    const auto finish = [&] {
        RestoreBusyState(*this, busy);
        progress->Close();
        Screen->SetCursor(savedCursor);
    };

    int itemIndex = -1, lastChecked = -1;
    bool proceed = false, currentOnly = false;
    std::vector<bool> checked;
    // The question is made in silent mode here; what matters is the count and the checked flags,
    // which later decide on the progress window and mark the entries of the list.
    const int checkedCount =
        core::AskCurrentOrCheckedFiles(LBFileNames, itemIndex, lastChecked, "Import Comments/Descriptions",
                                       proceed, checked, core::kAskSilent, currentOnly);
    if (LBFileNames->Items().Count() == 0) return finish();
    const int filesInList = LBFileNames->Items().Count();

    int scope = kScopeAnyFolder;  // the long report also after a Cancel
    CommentImportCounts counts;
    // The lambda captures by reference, so it reports the scope and counts as they stand when it
    // is called. After a cancel at the first question the counts are still in their initial state.
    const auto report = [&] {
        core::AskMessageDlg(CommentImportReport(scope, counts, filesInList, checkedCount),
                            core::mtInformation, core::mbOK);
    };
    const int method = core::ShowMultiAsk(
        "Select Import Method", "Please select the method of importing (CSV or Special)",
        "You can import in 2 ways. You can import from a data file that is comma delimited (*.csv). Or you "
        "can "
        "use the special import feature; this imports the filename as the comment field. This means that the "
        "file named \"IMG_001.jpg\" would then have a text comment of \"IMG_001.jpg\". This is only useful "
        "if "
        "you want to see the filename in the comments field. \r\rNOTE: Some people name their files with "
        "descriptive names, and as such would make good use of this special import feature.\r\rChoose how "
        "you "
        "want to import:",
        core::mtConfirmation, 3, "+&Import from a CSV File (Normal)|Import from a selected import data file",
        "&Use Filenames (Special Import)|Use the filenames for the comments",
        "-&Cancel|Don't import at this time");
    if (method != 1 && method != 2) {
        finish();
        return report();
    }
    const int insertion = core::ShowMultiAsk(
        "Select Comment Insertion Method", "Please select how the imported comments are to be processed.",
        "When importing comments, you may NOT want to ignore any current comments that exist. You have 3 "
        "choices "
        "for inserting the imported comments.\r   1. You can REPLACE comments with the imported data.\r   2. "
        "You "
        "can INSERT the imported comments at the front of any existing comments.\r   3. You can ADD the "
        "imported "
        "comments to the end of any existing comments.\r\rPlease select your comment insertion method:",
        core::mtConfirmation, 3,
        "+&Replace|Replace comments, thus losing any old comments for files found in the import data",
        "&Insert|Insert the comments at the front of any existing comments",
        "&Add|Add the comments to the end of any existing comments");
    // Answer 2 selects Insert and 3 selects Add. Any other value falls through to Replace, which
    // is also the first button.
    const CommentMerge merge = insertion == 2   ? CommentMerge::Insert
                               : insertion == 3 ? CommentMerge::Add
                                                : CommentMerge::Replace;
    // May be called more than once: the visibility test keeps a second call from opening the
    // progress window again. It is tried here for the checked files and again when the number of
    // rows and the scope are known.
    const auto showProgress = [&] {
        if (!progress->Visible())
            progress->ShowProgressWindow("Importing Comments...", "Stop Importing", this);
    };
    if (checkedCount > kShowProgressAbove) showProgress();

    std::string importFile;
    CommentCsvMapping mapping;
    // For the import from file names there is one row per listed file. The CSV branch replaces
    // this figure with the number of records.
    long long rowCount = filesInList;
    // The CSV file is read twice: first to count the records and collect a sample for the field
    // dialog, then further down to import them. The total has to be known beforehand for the
    // percentage.
    if (method == 1) {
        core::AskMessageDlg(
            "Please select a filename for this import process to use.\r\rThe file should contain a list of "
            "filenames and comments.",
            core::mtInformation, core::mbOK);
        if (!AskCommentImportFile || !AskCommentImportFile(importFile)) return finish();
        // The first records for the field assignment, and the number of records.
        std::vector<std::string> lines;
        rowCount = 0;
        {
            // The inner block ends the life of this file object before the same file is opened
            // again for the import.
            std::int32_t error = 0;
            formats::TFastFile in(importFile, formats::kFastFileRead | formats::kFastFileShareDenyNone,
                                  error);
            for (std::string record; error == 0 && database::ReadCsvRecord(in, record);) {
                // Only the first 1000 records are kept, but the counting goes on: a file with 2500
                // records leaves 1000 lines and a row count of 2500.
                if (lines.size() < 1000) lines.push_back(record);
                ++rowCount;
            }
        }
        if (rowCount >= 1000) database::WarnManyImportRecords();
        if (!AskCommentFields || !AskCommentFields(lines, mapping)) return finish();
        std::string firstName, firstComment;
        // Record 0 is taken as the header, so record 1 is the first with data. Its mapped file
        // name decides whether the scope question is asked: without a folder part the import is
        // limited to the tagged files.
        if (lines.size() > 1)
            MapCommentCsvRecord(SplitCommentCsvRecord(lines[1]), mapping, firstName, firstComment);
        if (HasFolderPart(firstName)) {
            const int answer = core::ShowMultiAsk(
                "Select Files To Import...",
                "Please select which files you want to process for the import process.",
                "You can process records using 3 different methods:\r\rTAGGED ONLY: This processes records "
                "only for "
                "tagged files in the current folder.\rALL Files in current folder: This processes records "
                "for all "
                "files in the current folder.\rAll Files in ANY folder: This processes records for files "
                "that are "
                "in the current folder AND in other folders on your system. \r\rChoose what files you want "
                "to "
                "processes records for",
                core::mtConfirmation, 3, "+&Tagged Only|Only tagged files in the current folder",
                "-&All Files in current folder|Process all files referenced in the import file that are in "
                "the "
                "current viewing folder",
                "-&All Files in any folder|Process all files referenced in the import file no matter where "
                "they "
                "are on your system");
            // Any answer other than 2 or 3 gives the narrowest scope, the tagged files.
            scope = answer == 2 ? kScopeCurrentFolder : answer == 3 ? kScopeAnyFolder : kScopeTagged;
        } else {
            scope = kScopeTagged;
        }
    } else {
        const int answer = core::ShowMultiAsk(
            "Select Files To Import...", "Select which files you want to process for this import function.",
            "You can choose to process ALL files in the files list, or you can process just the tagged files."
            "\r\rChoose what files you want to process",
            core::mtConfirmation, 2, "+&Tagged Only|Only tagged files in the current folder",
            "-&All Files|Process all files referenced in the import file that are in the current viewing "
            "folder");
        scope = answer == 2 ? kScopeCurrentFolder : kScopeTagged;
    }
    // Second chance for the progress window. More than 1000 rows are enough even if few files are
    // tagged, and a scope wider than the tagged files opens it whatever the count.
    if (checkedCount > kShowProgressAbove || rowCount > kShowProgressRows || scope != kScopeTagged)
        showProgress();
    // The busy state starts only now, after the last question, and ends in finish.
    core::SetBusyState(*this, busy, false);

    std::vector<CommentListEntry> list;
    // The flags can be fewer than the files, so the index is checked first and an entry without a
    // flag counts as not tagged.
    for (int i = 0; i < filesInList; ++i)
        list.push_back({LBFileNames->Items()[i], i < static_cast<int>(checked.size()) && checked[i]});
    CommentImporter importer(Startup.CurrentFolder, list, merge, scope, DiskCommentImportPorts());
    long long rows = 0;
    bool stopped = false;
    // Shared by both import methods: counts the row, updates the progress, checks for a stop and
    // passes the pair to the importer, whose list and scope decide what becomes of it.
    const auto row = [&](const std::string& name, const std::string& comment) {
        ++rows;
        // Text, bar and messages are handled on every 25th row to keep the overhead low. With 1000
        // rows, row 250 shows "25.00%".
        if (rows % 25 == 0) {
            if (rowCount > 0) {
                progress->SetPanelText(0, "Importing Comment Files:" + Percent(rows, rowCount) + "%");
                progress->SetProgress(rows, rowCount);
            }
            progress->ProcessOwnMessages();
        }
        // The flag is looked at before the importer is called, so the row on which the stop is
        // noticed is not imported. Rows already passed on are not undone.
        if (progress->Cancelled) {
            core::AskMessageDlg("Import operation has been stopped! The comments were NOT all imported!",
                                core::mtInformation, core::mbOK);
            stopped = true;
            return;
        }
        if (importer.Row(name, comment))
            progress->SetPanelText(
                0, "Processing:[" + std::to_string(importer.Counts().imported) + "]  " + name);
    };
    if (method == 1) {
        std::int32_t error = 0;
        formats::TFastFile in(importFile, formats::kFastFileRead | formats::kFastFileShareDenyNone, error);
        // The stop flag is tested before the next record is read. Every record read goes through
        // the row lambda, including the first, just as the first pass counted them.
        for (std::string record; !stopped && error == 0 && database::ReadCsvRecord(in, record);) {
            std::string name, comment;
            MapCommentCsvRecord(SplitCommentCsvRecord(record), mapping, name, comment);
            row(name, comment);
        }
    } else {
        // All listed files are offered, tagged or not; the importer knows the flags and the scope
        // from its constructor.
        for (const CommentListEntry& e : list) {
            if (stopped) break;
            row(e.name, CommentFromFileName(e.name));
        }
    }
    // The counts must be copied before the report, which reads this variable and not the importer.
    // This also holds after a stop, so the report covers the part that was done.
    counts = importer.Counts();
    finish();
    report();
    // The current photo's comment may have changed: the folder and the photo again.
    const std::string current = Viewer.CurrentFile;
    // The name was copied above because reloading the folder may change the viewer's current file.
    // An empty name means that no photo was shown, and then none is reopened.
    core::TPopupDataInfo context;
    FillBrowseContext(context);
    ReloadFolder(context);
    if (!current.empty()) ShowFileInFolder(current);
}

// ---- Export ----

void TFZarnell1::MExportCommentsDescriptionsClick() {
    // Export gathers the whole CSV text in memory and writes it in one go at the end. As in the
    // import, the window state is saved first and each way out passes through the finish lambda.
    PauseShow();
    StopButtonBar();
    auto progress = std::make_unique<core::TFZarnellCancel>(this);
    const TCursor savedCursor = Screen->Cursor();
    Screen->SetCursor(crAppStart);
    core::TBusyState busy;
    SaveWindowBusyState(*this, busy);
    const auto finish = [&] {
        RestoreBusyState(*this, busy);
        progress->Close();
        Screen->SetCursor(savedCursor);
    };

    const int which =
        core::ShowMultiAsk("Select Comments to export...",
                           "You can select to export ALL comment files in current folder, or you can export "
                           "just the tagged files.",
                           "Please select which comment files to export:", core::mtConfirmation, 3,
                           "&Tagged Files|Export only tagged files in current viewing folder",
                           "+&All Files|Export all files in current viewing folder", "-&Cancel");
    if (which != 1 && which != 2) return finish();
    const int n = LBFileNames->Items().Count();
    // Every file starts as selected, which already serves the "All Files" answer. Only the tagged
    // choice below replaces the flags and the count.
    std::vector<bool> checked(static_cast<std::size_t>(n), true);
    int toExport = n;
    if (which == 1) {
        int itemIndex = -1, lastChecked = -1;
        bool proceed = false, currentOnly = false;
        toExport = core::AskCurrentOrCheckedFiles(LBFileNames, itemIndex, lastChecked, "Export", proceed,
                                                  checked, core::kAskExportComments, currentOnly);
        // Leaves before a file name is asked for if the user declined or nothing is selected.
        if (!proceed || toExport == 0) return finish();
    }
    core::AskMessageDlg(
        "Please select a filename for this export process to create.\r\rThis file will contain comments for "
        "all of "
        "the tagged files. You can later use this file to import into some other database or back into K7 - "
        "Tolvaro.",
        core::mtInformation, core::mbOK);
    std::string exportFile;
    if (!AskCommentExportFile || !AskCommentExportFile(exportFile)) return finish();
    // Asked once for the whole export; answer 2 drops the line breaks inside comments and any
    // other answer keeps them.
    const bool keepBreaks = database::AskCommentLineBreakHandling() != 2;
    if (toExport > kExportProgressAbove)
        progress->ShowProgressWindow("Exporting Comments...", "Stop Exporting", this);
    core::SetBusyState(*this, busy, false);

    std::string csv = CommentsCsvHeader() + "\r\n";
    int exported = 0;
    for (int i = 0; i < n; ++i) {
        // The bar follows the position in the list, not the number of exported files. With 200
        // files the 50th moves it to a quarter even if it is not tagged.
        progress->SetProgress(i + 1, n);
        if (!checked[static_cast<std::size_t>(i)]) continue;
        if (i % 25 == 0) repaint();
        progress->ProcessOwnMessages();
        // A stop leaves only the loop. The lines gathered so far are still written below.
        if (progress->Cancelled) {
            core::AskMessageDlg("Export operation has been stopped! The comments were NOT all exported!",
                                core::mtInformation, core::mbOK);
            break;
        }
        const std::string name = LBFileNames->Items()[i];
        // Counts down the files still to do: with 40 selected, the first shows 40 and the last
        // shows 1.
        progress->SetPanelText(0, "Processing:[" + std::to_string(toExport - exported) + "]  " + name);
        std::string path = Startup.CurrentFolder + name;
        // The path is replaced in place when the entry is a shortcut, so both the comment that is
        // read and the path in the CSV line belong to the target file.
        core::ResolveIfShortcut(path, 3);
        csv += CommentsCsvLine(path, ReadTextComment(path), keepBreaks) + "\r\n";
        ++exported;
    }
    // What was gathered is written, also after a stop.
    try {
        // A write error arrives as an exception and is turned into a message, so finish below
        // still restores the window.
        WriteFileAtomically(exportFile, csv);
    } catch (const std::exception& e) {
        core::AskMessageDlg("The comments could not be written to:\r" + exportFile + "\r\r" + e.what(),
                            core::mtError, core::mbOK);
    }
    finish();
}

}  // namespace mainwindow
