// database_tool_hooks.h — what the database's file tools give the lower layers: the share-file
// copy and the folder move of core's PhotoDatabaseHooks, and the file list of the uninstaller.
#pragma once

#include <string>
#include <vector>

namespace database {

// Fills PhotoDatabaseHooks.CopyNotesRecordToShareFile and PhotoDatabaseHooks.MoveNotesDatabaseFolder.
void InstallDatabaseToolHooks();
// Empties them again.
void RemoveDatabaseToolHooks();
// Every file and folder of the database at the configured path (UninstallServices.databaseFiles).
std::vector<std::string> NotesDatabaseUninstallFiles();

}  // namespace database
