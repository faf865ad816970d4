// share_files.h — the shareable entry file beside a picture (the picture's own path + ".qxDB"):
// five CR LF lines holding the picture's notes record in the notes CSV form, for other users of
// the program who receive the picture with it.
//
// Writing and reading both name the file after the picture's path as the file system spells it,
// and the record read is always keyed to the local picture: the file name inside a received
// entry file is never trusted.
#pragma once

#include <string>
#include <string_view>

#include "database/engine/notes_record.h"

namespace database {

inline constexpr std::string_view kShareableEntryExtension = ".qxDB";
// The program-name placeholder of the entry file's second line (never changed).
inline constexpr std::string_view kShareableProgramName = "this program";

// The entry file of a picture.
std::string ShareableEntryFile(std::string_view pictureFile);
// The whole file: the three fixed lines, the header line and the record line (line breaks kept).
std::string BuildShareableEntryText(const TNotesRecord& record);

// Writes (replacing) the entry file of `pictureFile` with `record`; false when it could not be
// saved, with the system's reason in `why`.
bool WriteShareableEntryFor(std::string_view pictureFile, const TNotesRecord& record, std::string& why);
// The entry file of the record's key.
bool WriteShareableEntryFile(const TNotesRecord& record, std::string& why);

// The fourth and fifth records of an entry file; both empty when it cannot be opened.
void ReadShareableEntryLines(const std::string& entryFileName, std::string& headerLine,
                             std::string& recordLine);
// Clears `record` and fills it from the entry file of `fileName` when that holds a record line
// under the current header; the key is `fileName` itself. Flags stay 0. True when filled.
bool ReadShareableEntry(const std::string& fileName, TNotesRecord& record);

}  // namespace database
