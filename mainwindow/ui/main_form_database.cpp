// main_form_database.cpp — the Database menu: "Database Simple Record Editor / Searching" and
// "Database Advanced Record Editor / Searching" over the current folder's files (after the advanced
// one the file it ended on is opened here), "Database BATCH Tagged Functions" over the tagged files,
// maintenance, delete, backup (with its date), restore and export, and the switch that turns the
// database commands off in a second copy of the viewer.
#include <algorithm>

#include "core/base/path_helpers.h"
#include "core/settings/program_key.h"
#include "database/engine/shared_notes_database.h"
#include "database/tools_ui/database_commands.h"
#include "database/verify_ui/reorg_window.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/datetime.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/menus.h"

#include "core/base/drive_guard.h"
#include "core/base/shell_links.h"
#include "core/ui/check_list_box.h"
#include "database/quick_ui/quick_window.h"
#include "database/search_ui/batch_edit_window.h"
#include "database/search_ui/search_window.h"
#include "mainwindow/ui/main_form.h"

namespace mainwindow {

// Routes the database commands to their handlers and carries them out on the notes database. The
// handlers here first pause the show, then stop if DatabaseCommandsEnabled is false, the flag that
// SetDatabaseCommandsOff keeps in step with the menu and the button bar. The quick editor, the
// search window and the export share one list of the folder's files, built by
// FolderFilesForDatabase, while the batch editor builds its own from the ticked rows. Delete,
// backup and restore bracket their work with an open and a release of the database.
void TFZarnell1::RegisterDatabaseCommands() {
    Commands.Register({
        {Command::DatabaseEdit, [this] { MDataBaseEditClick(); }},
        {Command::DatabaseBatch, [this] { MDatabaseAlterClick(); }},
        {Command::DatabaseQuickEdit, [this] { MDatabaseEditQuickClick(); }},
        {Command::DatabaseCompact, [this] { MDatabaseCompactClick(); }},
        {Command::DatabaseDelete, [this] { MDatabaseDeleteClick(); }},
        {Command::DatabaseBackup, [this] { MDBBackupClick(); }},
        {Command::DatabaseRestore, [this] { MDBRestoreClick(); }},
        {Command::DatabaseExport, [this] { MDatabaseExportClick(); }},
        {Command::DatabaseImport, [this] { ImportDatabaseRecords(); }},
    });
}

void TFZarnell1::SetDatabaseCommandsOff(bool off, bool force) {
    TMenuItem* menu = MenuItem("MDataBase1");
    if (!menu) return;
    // Without force, a call that changes nothing ends here: off = true with the menu already
    // disabled gives true != false and returns, while off = true with an enabled menu goes on.
    if (!force && off != menu->Enabled()) return;
    DatabaseCommandsEnabled = !off;
    menu->SetEnabled(!off);
    // The configured bar's button with the database button's caption.
    const auto designed = std::find_if(ToolButtonEntries().begin(), ToolButtonEntries().end(),
                                       [](const ToolButtonEntry& t) { return t.name == "TBDataBase"; });
    // The flag and the menu are already switched at this point; only the bar is left alone when
    // the designed button is not found.
    if (designed == ToolButtonEntries().end()) return;
    for (core::BarButton& b : ButtonBarModel.buttons) {
        if (b.caption != designed->caption) continue;
        b.enabled = !off;
        b.imageIndex = off ? kDatabaseOffImage : kDatabaseOnImage;
    }
    // One rebuild after the loop covers every button that carries the caption.
    RebuildToolBar();
}

void TFZarnell1::MDatabaseCompactClick() {
    PauseShow();
    if (!DatabaseCommandsEnabled) return;
    // The shared database is closed before maintenance starts, and closed again afterwards in case
    // it was opened meanwhile.
    database::CloseSharedNotesDatabase();
    database::RunDatabaseMaintenance(false, ProgramSettingsFolder());
    database::CloseSharedNotesDatabase();
}

void TFZarnell1::MDatabaseDeleteClick() {
    PauseShow();
    if (!DatabaseCommandsEnabled) return;
    database::TNotesDatabaseUse use;
    // Must be set before the use is opened and released, as the release at the end acts on it.
    use.CloseOnRelease = true;
    database::OpenNotesDatabase(use);
    database::DeleteNotesDatabase("K7 - Tolvaro");
    database::ReleaseNotesDatabase(use);
}

void TFZarnell1::MDBBackupClick() {
    PauseShow();
    if (!DatabaseCommandsEnabled) return;
    database::TNotesDatabaseUse use;
    use.CloseOnRelease = true;
    database::OpenNotesDatabase(use);
    // The date is written only after a backup that reports success, so a failed one keeps the
    // earlier date.
    if (database::BackupNotesDatabase(false)) core::WriteDatabaseBackupDate(Now());
    database::ReleaseNotesDatabase(use);
}

void TFZarnell1::MDBRestoreClick() {
    PauseShow();
    if (!DatabaseCommandsEnabled) return;
    database::TNotesDatabaseUse use;
    use.CloseOnRelease = true;
    database::OpenNotesDatabase(use);
    database::RestoreNotesDatabase();
    database::ReleaseNotesDatabase(use);
}

void TFZarnell1::MDatabaseExportClick() {
    PauseShow();
    if (!DatabaseCommandsEnabled) return;
    std::string current;
    std::vector<std::string> files;
    FolderFilesForDatabase(current, files);
    std::vector<database::NotesExportEntry> entries;
    entries.reserve(files.size());
    // Row i of the list belongs to files[i] because FolderFilesForDatabase adds exactly one path
    // per row and skips none; skipping a row there would attach the ticks to the wrong files.
    for (std::size_t i = 0; i < files.size(); ++i)
        entries.push_back({files[i], LBFileNames->Checked(static_cast<int>(i))});
    // The user's folders, never the program's: this run's last export folder, the shown photo's.
    const std::string target = database::ExportNotesDatabase(
        this, entries, os::UserFileDialogFolder({LastExportFolder, Startup.CurrentFolder}));
    // An empty target means there is no export to remember, and the previous folder stays.
    if (!target.empty()) LastExportFolder = core::SafeExtractFilePath(target);
}

void TFZarnell1::FolderFilesForDatabase(std::string& current, std::vector<std::string>& files) const {
    const TStrings& lines = LBFileNames->Items();
    files.clear();
    files.reserve(static_cast<std::size_t>(lines.Count()));
    for (int i = 0; i < lines.Count(); ++i) {
        std::string path = Startup.CurrentFolder + lines[i];
        // A shortcut's path is replaced in place by what it points to, so records are looked up
        // for the photo and not for the link.
        core::ResolveIfShortcut(path, core::kResolveReadOnly);
        files.push_back(path);
    }
    const int index = LBFileNames->ItemIndex();
    // With no row selected, the file the viewer holds becomes the current one; it need not be
    // among the listed files.
    if (index >= 0 && index < static_cast<int>(files.size()))
        current = files[static_cast<std::size_t>(index)];
    else
        current = Viewer.CurrentFile;
}

void TFZarnell1::MDatabaseEditQuickClick() {
    PauseShow();
    if (!DatabaseCommandsEnabled) return;  // a second copy works without the database
    std::string current;
    std::vector<std::string> files;
    FolderFilesForDatabase(current, files);
    database::RunQuickDatabase(current, files);
}

void TFZarnell1::MDataBaseEditClick() {
    PauseShow();
    if (!DatabaseCommandsEnabled) return;
    std::string current;
    std::vector<std::string> files;
    FolderFilesForDatabase(current, files);
    const std::string shown = database::RunDatabaseSearch(current, files);
    // The search window hands back the file it ended on; it is opened only if there is one and it
    // still exists.
    if (!shown.empty() && core::DoesFileExist(shown)) ShowFileInFolder(shown);
}

void TFZarnell1::MDatabaseAlterClick() {
    PauseShow();
    if (!DatabaseCommandsEnabled) return;
    const TStrings& lines = LBFileNames->Items();
    std::vector<std::string> files;
    for (int i = 0; i < lines.Count(); ++i) {
        if (!LBFileNames->Checked(i)) continue;
        std::string path = Startup.CurrentFolder + lines[i];
        core::ResolveIfShortcut(path, core::kResolveReadOnly);
        files.push_back(path);
    }
    // Duplicates must be neighbours for unique to drop them, hence the sort. A ticked photo and a
    // ticked shortcut to it resolve to the same path and leave one entry, so its record is handled
    // once.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    database::RunBatchRecordEditor(files, true, false);
}

}  // namespace mainwindow
