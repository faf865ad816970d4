// database_commands.h — the notes database's file commands as the Database menu and the search
// window start them: backup, restore, delete (three questions), export with its questions, save
// dialog and progress window, the fingerprint reset, and the two import notices.
//
// Backup, restore and delete close the shared database for their whole run while holding its
// lock, and open it again at the end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "database/tools/notes_export.h"
#include "database/tools/quick_signature.h"

class TForm;

namespace database {

// Makes a new backup set 1; unless `silent` it asks first and reports the result. True when both
// files were copied and the sets rotated.
bool BackupNotesDatabase(bool silent);
// Asks which set to restore and restores it.
void RestoreNotesDatabase();
// Restores set `set` (1..3), reporting the outcome; `recordCount` is the set's record count.
bool RestoreNotesBackupSet(int set, std::int64_t recordCount);
// Deletes the database after three confirmations; `databaseName` is the product's display name
// ("K7 - Tolvaro"). True when the user confirmed three times.
bool DeleteNotesDatabase(const std::string& databaseName);

// 1 keep line breaks ("Standard"), 2 use the marker.
int AskCommentLineBreakHandling();
// The notice the import shows before it counts a large file.
void WarnManyImportRecords();

// The export command over the main window's file list (each entry tagged or not); its file dialog
// opens in `initialFolder`. Answers the export file chosen (empty when none was).
std::string ExportNotesDatabase(TForm* owner, const std::vector<NotesExportEntry>& files,
                                const std::string& initialFolder);

// Clears every stored fingerprint of the shared database, with the hourglass cursor.
void ClearAllFingerprints(const NotesProgressFn& progress, void* owner);

}  // namespace database
