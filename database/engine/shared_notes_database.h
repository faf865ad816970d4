// shared_notes_database.h — the one program-wide notes database that windows and tools borrow
// (opened on first use, given back on release), its configured base path, and the second
// database that a compaction builds.
#pragma once

#include <cstdint>
#include <string>

#include "core/base/program_globals.h"
#include "database/engine/notes_database.h"

namespace database {

// The configured base path of the database files is the program-wide core::DatabasePath (set at
// start-up by core::InitDatabasePath, which also moves an older database).
using core::DatabasePath;
// Where the program keeps the database: $XDG_DATA_HOME/Brontel/DatabaseV1/QX_Database.
std::string DefaultDatabasePath();
// Sets DatabasePath to the default, makes its folder and applies it (for programs and tests
// that run the database without the viewer's start-up).
void InitDefaultDatabasePath();
// Copies DatabasePath into the engine's working base path (used by the next open).
void ApplyNotesDatabasePath();
// The working base path.
const std::string& NotesWorkingBasePath();

TNotesDatabase& SharedNotesDatabase();
// The database that a compaction builds beside the shared one.
TNotesDatabase& TempNotesDatabase();

// Kept by each borrower of the shared database.
struct TNotesDatabaseUse {
    std::int32_t Position = 0;  // one-based position to return to
    bool CloseOnRelease = false;
};

// Opens the shared database when it is not open (the result is kept, see SharedNotesOpenResult),
// then remembers the current position in `use`. While the program's event loop runs, a pending
// batch is committed by a timer within the database's commit delay.
void OpenNotesDatabase(TNotesDatabaseUse& use);
// Closes the shared database when the token asks for it, else puts the position back.
void ReleaseNotesDatabase(TNotesDatabaseUse& use);
// The result of the last open of the shared database.
std::uint16_t SharedNotesOpenResult();
// True when the first and the last records read (or the database is empty).
bool NotesDatabaseReadable();
// The exit procedure: commits and closes the shared database.
void CloseSharedNotesDatabase();

// Records in the shared database's ".NAM" by its size (deleted ones included), less the header.
std::int64_t CountNotesRecords();
// Size of ".NAM" plus ".IDX" at the configured base path.
std::int64_t GetNotesDatabaseSize();

}  // namespace database
