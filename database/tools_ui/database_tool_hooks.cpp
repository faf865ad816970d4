// database_tool_hooks.cpp — the slots the database's file tools fill.
#include "database/tools_ui/database_tool_hooks.h"

#include "core/files/file_operation_hooks.h"
#include "database/engine/shared_notes_database.h"
#include "database/tools/backup_sets.h"
#include "database/tools_ui/share_entry_commands.h"

namespace database {

// Connects core's PhotoDatabaseHooks with the database tools through two slots that can be filled
// and emptied, and lists the database's files for removal. The copy slot opens the shared database
// for each call and releases it afterwards, so its callers need not hold it open.
void InstallDatabaseToolHooks() {
    auto& h = core::PhotoDatabaseHooks;
    h.CopyNotesRecordToShareFile = [](const std::string& source, const std::string& dest) {
        TNotesDatabaseUse use;
        OpenNotesDatabase(use);
        std::string errorText;
        std::uint16_t result = 0;
        // The text and the result end here; the copy itself shows a message when the entry file
        // can't be written.
        CopyNotesRecordToShareFile(SharedNotesDatabase(), source, dest, errorText, result);
        ReleaseNotesDatabase(use);
    };
    h.MoveNotesDatabaseFolder = [](const std::string& oldFolder, const std::string& newFolder) {
        MoveNotesDatabaseFolder(oldFolder, newFolder);
    };
}

void RemoveDatabaseToolHooks() {
    auto& h = core::PhotoDatabaseHooks;
    h.CopyNotesRecordToShareFile = nullptr;
    h.MoveNotesDatabaseFolder = nullptr;
}

std::vector<std::string> NotesDatabaseUninstallFiles() {
    return ListNotesDatabaseFiles(DatabasePath);
}

}  // namespace database
