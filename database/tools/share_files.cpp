// share_files.cpp — writing and reading shareable entry files.
#include "database/tools/share_files.h"

#include <cerrno>

#include "database/tools/notes_csv.h"
#include "formats/raster/fast_file.h"
#include "platform/os/path_tools.h"
#include "platform/vcl/base/atomic_file.h"

namespace database {

std::string ShareableEntryFile(std::string_view pictureFile) {
    return std::string(pictureFile) + std::string(kShareableEntryExtension);
}

// The reader finds the header and the record by position, as the fourth and fifth records, so
// exactly three lines must come before the header.
std::string BuildShareableEntryText(const TNotesRecord& record) {
    const std::string program(kShareableProgramName);
    std::string text;
    text += "DB Version 2\r\n";
    text += program + "'s special database entries that are sharable by other users of " + program + ".\r\n";
    text += "This is a special line that can be ignored\r\n";
    text += BuildNotesCsvHeader() + "\r\n";
    text += BuildNotesCsvLine(record, true) + "\r\n";
    return text;
}

bool WriteShareableEntryFor(std::string_view pictureFile, const TNotesRecord& record, std::string& why) {
    why.clear();
    // Cleared so that an old error is not reported as the reason; a failure that sets none is
    // reported as EIO.
    errno = 0;
    if (os::WriteFileAtomically(ShareableEntryFile(pictureFile), BuildShareableEntryText(record)))
        return true;
    why = SystemErrorText(errno ? errno : EIO);
    return false;
}

bool WriteShareableEntryFile(const TNotesRecord& record, std::string& why) {
    return WriteShareableEntryFor(record.KeyView(), record, why);
}

void ReadShareableEntryLines(const std::string& entryFileName, std::string& headerLine,
                             std::string& recordLine) {
    headerLine.clear();
    recordLine.clear();
    std::int32_t error = 0;
    formats::TFastFile file(entryFileName, formats::kFastFileRead | formats::kFastFileShareDenyNone, error);
    if (error != 0 || !file.IsOpen()) return;
    file.SeekTo(0);
    std::string line;
    // Counts CSV records, not raw lines. A file that ends early leaves the strings it did not
    // reach empty: with four records only the header is filled, and ReadShareableEntry then
    // refuses the file.
    for (int i = 1; i <= 5; ++i) {
        if (!ReadCsvRecord(file, line)) break;
        if (i == 4) headerLine = line;
        if (i == 5) recordLine = line;
    }
    file.Close();
}

// The record is cleared before anything is read, so a refused file leaves it blank rather than
// holding old notes.
bool ReadShareableEntry(const std::string& fileName, TNotesRecord& record) {
    ClearNotesRecord(record);
    std::string header, line;
    ReadShareableEntryLines(ShareableEntryFile(fileName), header, line);
    // The header must match the current one exactly; any other column layout is refused, not
    // partly read.
    if (line.empty() || header != BuildNotesCsvHeader()) return false;
    ParseNotesCsvLine(fileName, line, record);
    return true;
}

}  // namespace database
