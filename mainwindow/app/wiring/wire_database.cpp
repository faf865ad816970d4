// wire_database.cpp — the photo database's part of the wiring: PhotoDatabaseHooks over the one
// shared notes database. A second copy works without the database: its slots stay empty and
// DatabaseTurnedOff answers true.
#include "core/base/program_globals.h"
#include "core/files/file_operation_hooks.h"
#include "database/engine/notes_database.h"
#include "database/engine/notes_record.h"
#include "database/engine/shared_notes_database.h"
#include "database/hold_ui/attention_windows.h"
#include "database/hold_ui/on_hold_window.h"
#include "database/records_ui/batch_record_commands.h"
#include "database/search_ui/batch_edit_window.h"
#include "database/tools_ui/database_tool_hooks.h"
#include "mainwindow/app/wiring/hook_census.h"
#include "mainwindow/app/wiring/wiring.h"

namespace app {

namespace {

constexpr const char* kSecondCopyReason = "a second copy works without the notes database";
constexpr const char* kDatabaseSlots[] = {
    "PhotoDatabaseHooks.OpenNotesDatabase",       "PhotoDatabaseHooks.ReleaseNotesDatabase",
    "PhotoDatabaseHooks.CopyNotesRecord",         "PhotoDatabaseHooks.CopyNotesRecordToShareFile",
    "PhotoDatabaseHooks.MoveNotesDatabaseFolder", "PhotoDatabaseHooks.ApplyNotesDatabasePath",
    "PhotoDatabaseHooks.ReadNotesForFile",
};

int ReadNotesForFile(const std::string& file, std::string& category, std::string& keyWords,
                     std::string& notes, bool& lacksNotes) {
    database::TNotesRecord record;
    std::string folder, errorText;
    std::uint16_t result = 0;
    database::MakeNotesKey(folder, record, file);
    database::ReadNotesRecord(database::SharedNotesDatabase(), record, folder, errorText, result);
    if (result == 0) {
        category = record.Category();
        keyWords = record.Keywords();
        notes = record.Notes();
        lacksNotes = !(record.Flags() & database::kNotesLive) || database::NotesRecordLacksNotes(record);
        return 0;
    }
    return result == database::kNotesCorrupted ? 5 : 1;
}

}  // namespace

std::vector<std::string> NotesDatabaseFileList() {
    return database::NotesDatabaseUninstallFiles();
}

void WireDatabase(TProgram& program) {
    auto& h = core::PhotoDatabaseHooks;
    database::InstallProblemRecordsWindow();  // ShowProblemRecordsHook
    // The photos-on-hold window's preview is filled with the preview windows (wire_previews.cpp), its
    // print with the print layout window (wire_publishing.cpp).
    // The photos-on-hold window's "Batch DB": the batch record editor with its "Batch Delete"; in a
    // second copy it says the database is off.
    database::OnHoldHooks.BatchDatabaseEdit = [](TForm*, const std::vector<std::string>& files) {
        database::RunBatchRecordEditor(files, true, false);
    };
    // Whatever the mode, the switch answers the second-copy flag.
    h.DatabaseTurnedOff = [] { return core::SecondCopyRunning != 0; };
    if (program.wiringMode == WiringMode::SecondCopy) {
        for (const char* slot : kDatabaseSlots) NoteEmptySlot(slot, kSecondCopyReason);
        return;
    }
    TProgram* p = &program;
    h.OpenNotesDatabase = [p] {
        p->databaseUses.emplace_back();
        database::OpenNotesDatabase(p->databaseUses.back());
    };
    h.ReleaseNotesDatabase = [p] {
        if (p->databaseUses.empty()) return;
        database::ReleaseNotesDatabase(p->databaseUses.back());
        p->databaseUses.pop_back();
    };
    h.CopyNotesRecord = [](const std::string& source, const std::string& dest) {
        std::string errorText;
        std::uint16_t result = 0;
        // The file copy replaced whatever photo had the name.
        database::CopyNotesRecordOver(database::SharedNotesDatabase(), source, dest, errorText, result);
    };
    h.ApplyNotesDatabasePath = [](const std::string& path) {
        database::DatabasePath = path;
        database::ApplyNotesDatabasePath();
    };
    h.ReadNotesForFile = ReadNotesForFile;
    // Share files and the move of the database folder (with its backup sets).
    database::InstallDatabaseToolHooks();
}

void EmptyDatabaseSlots(TProgram& program) {
    auto& h = core::PhotoDatabaseHooks;
    while (!program.databaseUses.empty()) {
        database::ReleaseNotesDatabase(program.databaseUses.back());
        program.databaseUses.pop_back();
    }
    const auto turnedOff = h.DatabaseTurnedOff;
    h = {};
    h.DatabaseTurnedOff = turnedOff;
    for (const char* slot : kDatabaseSlots) NoteEmptySlot(slot, kSecondCopyReason);
}

void UnwireDatabase(TProgram& program) {
    EmptyDatabaseSlots(program);
    core::PhotoDatabaseHooks.DatabaseTurnedOff = nullptr;
    database::ShowProblemRecordsHook = nullptr;
    database::OnHoldHooks = {};
}

}  // namespace app
