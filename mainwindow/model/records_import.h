// records_import.h — the import of notes-database records from a comma-delimited file: the eleven import
// fields, the mapping of each to a column of the file (or to no value, or to "keep what the record has"),
// one record line turned into an update of the photo's notes record, the counts and the report.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "database/engine/notes_record.h"
#include "mainwindow/model/text_comments.h"

namespace mainwindow {

// The import fields, in the order the field-assignment window shows them.
enum RecordImportField {
    kImportFileName,
    kImportCategory,
    kImportType1,
    kImportType2,
    kImportValue1,
    kImportValue2,
    kImportDateTaken,
    kImportKeywords,
    kImportNotes,
    kImportFileDate,
    kImportFileSize,
    kImportFieldCount
};
// "FileName", "Category", … "FileSize".
const std::array<std::string, kImportFieldCount>& RecordImportFieldNames();

// A field's source: a column of the record (0 and up), no value, or the record's current value.
inline constexpr int kImportNoValue = -1;
inline constexpr int kImportKeepOriginal = -2;
struct RecordImportMapping {
    std::array<int, kImportFieldCount> column{};
    std::array<int, kImportFieldCount> caseRule{};  // 0 unchanged, 1 lower case, 2 capitalised words
    RecordImportMapping() { column.fill(kImportNoValue); }
};

// At most this many fields of a record are read; later ones are ignored.
inline constexpr std::size_t kMostImportFields = 1001;
// The fields of one record line.
std::vector<std::string> SplitImportRecord(std::string record);

// What the import reads and writes (tests give their own).
struct RecordImportPorts {
    std::function<std::string(const std::string& path)> resolve;
    std::function<bool(const std::string& path)> fileExists;
    // The record of the key already set in `record`: kNotesOk, kNotesFailed (not found) or
    // kNotesCorrupted are usable, any other result is a database error.
    std::function<std::uint16_t(database::TNotesRecord& record, std::string& errorText)> readRecord;
    // Writes the record with these flags added; false (with the text) when it failed.
    std::function<bool(database::TNotesRecord& record, std::uint8_t flags, std::string& errorText)>
        writeRecord;
};
// Over the shared notes database (a use must be open).
RecordImportPorts SharedDatabaseImportPorts();

struct RecordImportCounts {
    int updated = 0;  // records written, and those that met a database error
    int errors = 0;
    int passedOver = 0;
    int skippedMissing = 0;  // "Skip Non-Existing Filenames" and the file is not there
    int fromCurrentFolder = 0;
    int fromOtherFolders = 0;
    std::set<std::string> folders;  // upper case
};

enum class RecordImportRow { Header, Empty, PassedOver, Imported, DatabaseError };

class RecordImporter {
public:
    RecordImporter(ImportFileScope scope, RecordImportMapping mapping, bool skipMissing,
                   RecordImportPorts ports);
    // One record line of the file. A usable record leaves its file's path in `path`; a database error
    // its text in `errorText`.
    RecordImportRow Row(const std::string& line, std::string& errorText, std::string& path);
    // The file's first record, whose fields named the columns: it is passed as the header once.
    void SetHeaderLine(std::string line) { fileHeader_ = std::move(line); }
    const RecordImportCounts& Counts() const { return counts_; }
    int Scope() const { return scope_.Scope(); }

private:
    ImportFileScope scope_;
    RecordImportMapping mapping_;
    bool skipMissing_;
    RecordImportPorts ports_;
    std::string header_;
    std::string fileHeader_;
    bool fileHeaderPassed_ = false;
    RecordImportCounts counts_;
};

// The report after the import (scopes 1 and 2 the short one, else the long one).
std::string RecordImportReport(int scope, const RecordImportCounts& counts, int filesInList,
                               int checkedCount);

}  // namespace mainwindow
