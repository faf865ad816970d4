// records_import.cpp — one import record line into the photo's notes record, and the report.
#include "mainwindow/model/records_import.h"

#include "core/base/drive_guard.h"
#include "core/base/shell_links.h"
#include "core/base/text_helpers.h"
#include "database/engine/notes_database.h"
#include "database/engine/shared_notes_database.h"
#include "database/tools/notes_csv.h"
#include "platform/vcl/base/sysutils.h"

namespace mainwindow {

// The names stand in the order of RecordImportField, so a field's enum value is its index here.
// The two lists must be changed together.
const std::array<std::string, kImportFieldCount>& RecordImportFieldNames() {
    static const std::array<std::string, kImportFieldCount> names = {
        "FileName",         "Category", "Type1", "Type2",    "Value 1",  "Value 2",
        "Date Photo Taken", "Keywords", "Notes", "FileDate", "FileSize",
    };
    return names;
}

// The record is taken by value because the loop uses it up, field by field, until it is empty.
std::vector<std::string> SplitImportRecord(std::string record) {
    std::vector<std::string> fields;
    // The test comes after the first field, so even an empty record yields one field.
    do {
        std::string field;
        database::TakeNotesCsvField(record, field);
        fields.push_back(std::move(field));
    } while (!record.empty() && fields.size() < kMostImportFields);
    return fields;
}

// The functions ask for the shared database on each call and keep no handle, so the database has
// to be open when they run, not when they are made.
RecordImportPorts SharedDatabaseImportPorts() {
    RecordImportPorts ports;
    ports.resolve = [](const std::string& path) {
        std::string resolved = path;
        core::ResolveIfShortcut(resolved, core::kResolveReadOnly);
        return resolved;
    };
    ports.fileExists = [](const std::string& path) { return core::FileExists(path); };
    ports.readRecord = [](database::TNotesRecord& record, std::string& errorText) {
        std::string folder;
        // Starts as "not found", which Row accepts as a usable result.
        std::uint16_t result = database::kNotesFailed;
        database::ReadNotesRecord(database::SharedNotesDatabase(), record, folder, errorText, result);
        return result;
    };
    ports.writeRecord = [](database::TNotesRecord& record, std::uint8_t flags, std::string& errorText) {
        const database::TNotesOperationResult r =
            database::WriteNotesRecord(database::SharedNotesDatabase(), record, {.flags = flags});
        errorText = r.errorText;
        return r.ok();
    };
    return ports;
}

RecordImporter::RecordImporter(ImportFileScope scope, RecordImportMapping mapping, bool skipMissing,
                               RecordImportPorts ports)
    : scope_(std::move(scope)),
      mapping_(mapping),
      skipMissing_(skipMissing),
      ports_(std::move(ports)),
      header_(database::BuildNotesCsvHeader()) {}

// Sorts out blank and header lines first, then maps the columns, checks the file against the
// scope, and only then reads, changes and writes the record. `path` is left untouched for lines
// that end before the database step.
RecordImportRow RecordImporter::Row(const std::string& line, std::string& errorText, std::string& path) {
    // A blank line (an empty record between others) carries nothing: the import goes on past it.
    if (line.empty()) return RecordImportRow::Empty;
    // The standard header is recognised without regard to case and on any line, however often it
    // appears.
    if (SameText(line, header_)) return RecordImportRow::Header;
    // The file's own header must match exactly and is passed once; a later identical line is
    // handled as data.
    if (!fileHeaderPassed_ && !fileHeader_.empty() && line == fileHeader_) {
        fileHeaderPassed_ = true;
        return RecordImportRow::Header;
    }
    const std::vector<std::string> fields = SplitImportRecord(line);
    // Each field's value; `keep` marks "the record's current value".
    std::array<std::string, kImportFieldCount> value;
    // A value stays empty when its field has no column or the record is too short, such as column
    // 7 in a record of five fields. Empty text is still handed to the text setters and replaces
    // what was there, while an empty number leaves the record alone. Only `keep` protects a text
    // field.
    std::array<bool, kImportFieldCount> keep{};
    for (int f = 0; f < kImportFieldCount; ++f) {
        const int column = mapping_.column[static_cast<std::size_t>(f)];
        if (column == kImportKeepOriginal) {
            keep[static_cast<std::size_t>(f)] = true;
            continue;
        }
        if (column >= 0 && column < static_cast<int>(fields.size()))
            value[static_cast<std::size_t>(f)] = ApplyImportCase(
                fields[static_cast<std::size_t>(column)], mapping_.caseRule[static_cast<std::size_t>(f)]);
    }
    std::string fileName = value[kImportFileName];
    // A name written on Windows (backslashes and no "/") is read with slashes.
    if (fileName.find('/') == std::string::npos && fileName.find('\\') != std::string::npos)
        fileName = core::BackslashesToSlashes(fileName);
    // The file name is the key that finds the record, so "keep the current value" has no meaning
    // for it and the line is passed over.
    if (fileName.empty() || keep[kImportFileName]) {
        ++counts_.passedOver;
        return RecordImportRow::PassedOver;
    }
    const ImportRowPlace place = scope_.Place(fileName);
    if (!scope_.Takes(place)) {
        ++counts_.passedOver;
        return RecordImportRow::PassedOver;
    }
    if (skipMissing_ && !ports_.fileExists(place.resolved)) {
        // A missing file is counted twice, so skippedMissing is a part of passedOver and the two
        // must not be added up.
        ++counts_.skippedMissing;
        ++counts_.passedOver;
        return RecordImportRow::PassedOver;
    }

    path = place.resolved;
    database::TNotesRecord record;
    std::string keyFolder;
    // The key must be in the record before the read, which looks the record up by it.
    database::MakeNotesKey(keyFolder, record, place.resolved);
    const std::uint16_t read = ports_.readRecord(record, errorText);
    // A record that is not found or is corrupted goes on to be filled and written. Any other
    // result skips the write, so a read error does not overwrite stored notes.
    bool failed =
        read != database::kNotesOk && read != database::kNotesFailed && read != database::kNotesCorrupted;
    if (!failed) {
        const auto text = [&](RecordImportField f, void (database::TNotesRecord::*set)(std::string_view)) {
            if (!keep[f]) (record.*set)(value[f]);
        };
        const auto number = [&](RecordImportField f, auto set) {
            // Text that is not a number becomes 0.
            if (!keep[f] && !value[f].empty()) set(StrToIntDef(value[f], 0));
        };
        text(kImportCategory, &database::TNotesRecord::SetCategory);
        text(kImportType1, &database::TNotesRecord::SetType1);
        text(kImportType2, &database::TNotesRecord::SetType2);
        text(kImportDateTaken, &database::TNotesRecord::SetDatePhotoTaken);
        text(kImportKeywords, &database::TNotesRecord::SetKeywords);
        text(kImportNotes, &database::TNotesRecord::SetNotes);
        number(kImportValue1, [&](std::int32_t v) { record.SetValue1(v); });
        number(kImportValue2, [&](std::int32_t v) { record.SetValue2(v); });
        number(kImportFileDate, [&](std::int32_t v) { record.SetFileDate(v); });
        number(kImportFileSize, [&](std::int32_t v) { record.SetFileSize(static_cast<std::uint32_t>(v)); });
        // The flag is added to those the record already has, so the others survive the write.
        failed = !ports_.writeRecord(
            record, static_cast<std::uint8_t>(record.Flags() | database::kNotesHasNotes), errorText);
    }
    // Counted before the failure test, so it includes the failed records, as do the folder
    // counters below. Three records with one failure give updated 3 and errors 1.
    ++counts_.updated;
    if (place.inCurrentFolder)
        ++counts_.fromCurrentFolder;
    else
        ++counts_.fromOtherFolders;
    // Upper case makes paths that differ only in case count as one folder.
    counts_.folders.insert(AnsiUpperCase(place.folder));
    if (failed) {
        ++counts_.errors;
        return RecordImportRow::DatabaseError;
    }
    return RecordImportRow::Imported;
}

std::string RecordImportReport(int scope, const RecordImportCounts& c, int filesInList, int checkedCount) {
    const std::string errorLine =
        c.errors == 0 ? std::string("\r")
                      : std::to_string(c.errors) + " records couldn't be imported. (database errors)\r\r";
    // With updated 10 and errors 2 this says 8 were imported and the error line says 2 were not.
    // Lines end in "\r" alone.
    std::string text = std::to_string(c.updated - c.errors) + " records were imported.\r" + errorLine;
    if (scope == kScopeTagged || scope == kScopeCurrentFolder) {
        text += "There were " + std::to_string(c.skippedMissing) +
                " records SKIPPED because of non-existing filenames.\r";
    } else {
        text += std::to_string(c.fromCurrentFolder) + " were for the current folder.\r" +
                std::to_string(c.fromOtherFolders) + " were for other folders.\rThere were " +
                std::to_string(c.skippedMissing) +
                " records SKIPPED because of non-existing filenames.\rThere were " +
                std::to_string(c.folders.size()) + " different folders that contained imported records.\r";
    }
    text += "There are " + std::to_string(filesInList) + " files in files list.\rThere are " +
            std::to_string(checkedCount) + " files tagged in the files list.";
    return text;
}

}  // namespace mainwindow
