// notes_csv.h — the comma-delimited record format of the notes database: the header line, the
// record line, the text encoding, the record reader (line breaks inside quotes belong to the
// field), the field taker and the line parser, and the import frame with its field table.
//
// Every text is UTF-8. A file name is encoded like the other texts (quotes doubled, line breaks
// kept inside the quotes), since names on this system may hold quotes, commas and line breaks.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "database/engine/notes_record.h"

namespace formats {
class TFastFile;
}

namespace database {

// The eight characters that stand for CR LF in a text exported without line breaks.
inline constexpr std::string_view kNotesCsvLineBreakMarker = "\\*CRLF*\\";
// The longest record the reader takes; a longer one is reported and skipped.
inline constexpr std::size_t kNotesCsvRecordLimit = 99998;

// The widths of Category, Type1, Type2, Value 1, Value 2, Date Photo Taken, Keywords and Notes.
inline constexpr std::array<int, 8> NotesFieldWidths = {25, 15, 15, 8, 8, 10, 128, 200};

std::string BuildNotesCsvHeader();
// The fifteen fields of a record in header order (flags and checksum are not exported).
std::string BuildNotesCsvLine(const TNotesRecord& record, bool keepLineBreaks);
// Quotes doubled; without keepLineBreaks CR LF becomes the marker and any other LF is dropped.
std::string EncodeNotesCsvText(bool keepLineBreaks, std::string_view text);

enum class CsvRecordOutcome {
    Record,   // `line` holds the record without its line end (LF, CR LF or CR)
    End,      // nothing was left to read (or a Ctrl-Z stood alone at the end)
    TooLong,  // the record ran past the limit: it was read to its end and dropped; `line` holds its start
};
CsvRecordOutcome ReadCsvRecordChecked(formats::TFastFile& file, std::string& line);
// True while records come; a record that was too long reads as an empty line.
bool ReadCsvRecord(formats::TFastFile& file, std::string& line);

// The next field of `line`; the marker and every byte 0xFF in it become CR LF.
void TakeNotesCsvField(std::string& line, std::string& field);
// Fills `record` from a record line (missing fields are empty or 0; flags stay 0). A non-empty
// `fileNameOverride` is the key instead of the line's file name. A name written on Windows
// (backslashes and no "/") is read with slashes.
void ParseNotesCsvLine(std::string_view fileNameOverride, std::string line, TNotesRecord& record);

// One importable text field of the import driver: its text and eight bytes of its own.
struct TDBFieldsPack {
    std::string Text;
    std::array<std::uint8_t, 8> Extra{};
};
using TDBFieldsTable = std::array<TDBFieldsPack, 8>;

// The import's text file: the driver opens it; the frame closes it when it is left open.
struct TImportTextFile {
    std::unique_ptr<formats::TFastFile> File;
    TImportTextFile();
    ~TImportTextFile();
    bool IsOpen() const;
    void Close();
};

// Runs the import driver's routine with a fresh text file and field table, and closes the file
// afterwards when the routine left it open (also when the routine raised; the exception goes on).
void RunWithImportFieldTable(
    const std::function<void(TImportTextFile& file, TDBFieldsTable& fields)>& routine);

}  // namespace database
