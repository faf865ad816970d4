// main_form_database.cpp — the Database menu's editor windows: "Database Simple Record Editor /
// Searching" and "Database Advanced Record Editor / Searching" over the current folder's files
// (after the advanced one the file it ended on is opened here), and "Database BATCH Tagged
// Functions" over the tagged files.
#include <algorithm>

#include "core/base/drive_guard.h"
#include "core/base/shell_links.h"
#include "core/ui/check_list_box.h"
#include "database/quick_ui/quick_window.h"
#include "database/search_ui/batch_edit_window.h"
#include "database/search_ui/search_window.h"
#include "mainwindow/ui/main_form.h"

namespace mainwindow {

void TFZarnell1::RegisterDatabaseCommands() {
    Commands.Register({
        {Command::DatabaseEdit, [this] { MDataBaseEditClick(); }},
        {Command::DatabaseBatch, [this] { MDatabaseAlterClick(); }},
        {Command::DatabaseQuickEdit, [this] { MDatabaseEditQuickClick(); }},
    });
}

void TFZarnell1::FolderFilesForDatabase(std::string& current, std::vector<std::string>& files) const {
    const TStrings& lines = LBFileNames->Items();
    files.clear();
    files.reserve(static_cast<std::size_t>(lines.Count()));
    for (int i = 0; i < lines.Count(); ++i) {
        std::string path = Startup.CurrentFolder + lines[i];
        core::ResolveIfShortcut(path, core::kResolveReadOnly);
        files.push_back(path);
    }
    const int index = LBFileNames->ItemIndex();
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
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    database::RunBatchRecordEditor(files, true, false);
}

}  // namespace mainwindow
