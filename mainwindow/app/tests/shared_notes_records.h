// shared_notes_records.h — a record of the program's shared notes database written and read in a
// test as the program keys it (the caller has the database open).
#pragma once

#include <cstdint>
#include <string>

#include "database/engine/notes_database.h"
#include "database/engine/notes_record.h"
#include "database/engine/shared_notes_database.h"

namespace app {

// A live record of `path` holding `notes`; the engine's result (0 when written).
inline std::uint16_t WriteSharedNotes(const std::string& path, const std::string& notes,
                                      std::string& errorText) {
    database::TNotesRecord record;
    std::string folder;
    std::uint16_t result = 0;
    database::MakeNotesKey(folder, record, path);
    record.SetNotes(notes);
    database::WriteNotesRecord(database::SharedNotesDatabase(), record, folder, database::kNotesLive, false,
                               0, 0, result, errorText);
    return result;
}

// The record of `path` as stored, with the engine's result (kNotesOk when read).
inline database::TNotesRecord ReadSharedRecord(const std::string& path, std::uint16_t& result) {
    database::TNotesRecord record;
    std::string folder, errorText;
    result = database::kNotesFailed;
    database::MakeNotesKey(folder, record, path);
    database::ReadNotesRecord(database::SharedNotesDatabase(), record, folder, errorText, result);
    return record;
}

}  // namespace app
