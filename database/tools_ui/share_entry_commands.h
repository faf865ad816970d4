// share_entry_commands.h — the shareable entry file as the program uses it: writing with the
// disk-full message, the question before an existing entry file is updated, the record write that
// offers the update (keeping a "to All" answer across calls), and the copy of a record into a copy
// target's entry file.
#pragma once

#include <cstdint>
#include <string>

#include "database/engine/notes_database.h"

namespace database {

// Writes the entry file of the record's key; a failed save shows the disk-full message.
bool WriteShareableEntry(const TNotesRecord& record);
// mrYes or mrNo; with `withAll` also mrNoToAll and mrYesToAll. `fileName` is the picture's path.
int AskUpdateShareableEntry(const std::string& fileName, bool withAll);
// Writes the record (flags as WriteNotesRecord takes them, size and date from the file) and, when
// the picture has an entry file, asks whether to update it too, unless `answer` already holds
// No to All or Yes to All. Keep `answer` between the calls of one run (start with mrYes to offer
// the four-button question; 0 asks Yes / No).
void WriteNotesRecordAndShareableEntry(int& answer, TNotesDatabase& db, TNotesRecord& record,
                                       std::string& errorText, std::uint16_t& result, std::uint8_t flags,
                                       std::string& folder);
// Writes the source picture's record, keyed to the target picture, as the target's entry file
// (size and date of the target file). Nothing when the source has no live record with notes or a
// fingerprint.
void CopyNotesRecordToShareFile(TNotesDatabase& db, const std::string& sourceName,
                                const std::string& targetName, std::string& errorText, std::uint16_t& result);

}  // namespace database
