// batch_records.h — the notes database applied to many files at once: keeping records in step
// when whole folders or lists of files were deleted, copied, moved or renamed (the rename journal
// replays its entries through these), the two passes of appending a text to one field of many
// records, and the small field helpers of the editing windows (date taken, values, the category of
// a new record).
//
// The folder and journal operations borrow the shared notes database and give it back with its
// position as it was. They ask nothing and report nothing but progress: the questions of the batch
// append and the tagged delete are in the records_ui library.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "database/engine/notes_database.h"
#include "database/tools/quick_signature.h"

namespace database {

// ---- Folders and journal replays ----------------------------------------------------------------
//
// A folder operation touches the records of the files directly in the folder: a record whose
// folder part is exactly the folder (with one trailing "/"). Sub-folders, sibling folders that
// begin with the same letters and folders elsewhere whose path contains the folder's are left
// alone. Progress: (owner, "Database:", percent) after every 20th record visited.

// Deletes the live records with notes (records holding only a fingerprint stay).
void DeleteFolderRecords(const std::string& folder, const NotesProgressFn& progress, void* owner);
// Copies every live record to the same file name under the target folder (an existing record of
// the target takes the copied fields; the flags are combined).
void CopyFolderRecords(const std::string& sourceFolder, const std::string& targetFolder,
                       const NotesProgressFn& progress, void* owner);
// Re-keys every live record to the same file name under the target folder.
void MoveFolderRecords(const std::string& sourceFolder, const std::string& targetFolder,
                       const NotesProgressFn& progress, void* owner);

// A folder renamed or moved as a whole (the rename journal's folder lines): the records of the folder
// and of every folder below it are re-keyed under the target folder, each folder by
// MoveFolderRecords. Folders below are those whose path begins with the folder's, component by
// component; "/p/a0/" is not below "/p/a/".
void MoveFolderTreeRecords(const std::string& sourceFolder, const std::string& targetFolder,
                           const NotesProgressFn& progress, void* owner);

// `list` holds paths; an entry ending in "/" is a folder (DeleteFolderRecords), any other a file.
void DeleteRecordsOfRemovedFiles(const std::vector<std::string>& list, const NotesProgressFn& progress,
                                 void* owner);
// `list` holds change entries (ParseChangeEntry); the copy entries ("*C*") are applied in order.
// A record under a copy's or a move's target name belonged to the photo it replaced and is deleted.
void CopyRecordsOfCopiedFiles(const std::vector<std::string>& list, const NotesProgressFn& progress,
                              void* owner);
// `list` holds change entries; the rename and move entries ("*R*") are applied in order.
void RenameRecordsOfMovedFiles(const std::vector<std::string>& list, const NotesProgressFn& progress,
                               void* owner);

// ---- Appending a text to one field of many records -----------------------------------------------

// The importable fields in the order Category, Type1, Type2, Value 1, Value 2, Date Photo Taken,
// Keywords, Notes (their widths: NotesFieldWidths).
inline constexpr int kNotesFieldCount = 8;
// "Category", "Type1", "Type2", "Value 1", "Value 2", "Date Photo Taken", "Keywords", "Notes".
const std::string& NotesFieldName(int fieldIndex);
// The field's text as the append works on it (the values as decimal text).
std::string NotesFieldText(const TNotesRecord& record, int fieldIndex);
// Stores a text into the field, cut to its width (the values read with TextToInt).
void SetNotesFieldText(TNotesRecord& record, int fieldIndex, const std::string& text);

// The choices of the problem question.
inline constexpr int kAppendIfPossible = 1;
inline constexpr int kAppendAndShorten = 2;
inline constexpr int kShowProblemRecords = 3;
inline constexpr int kQuitAppend = 4;

// The one-character text (a zero byte) the check gives for a record that cannot take the text.
inline const std::string kAppendProblemMarker(1, '\0');

// Shared by the passes of one run.
struct TAppendContext {
    bool FromSearchWindow = false;
    bool Append = true;  // false: the field is set to the text
    int FieldIndex = 0;
    int ProblemCount = 0;
    int ShortenedFlag = 0;  // of the record being appended
    int Choice = kAppendIfPossible;
    // Counters of the run.
    int Shortened = 0;
    int Unchanged = 0;
    int Appended = 0;
    // The files whose records cannot take the text (the check pass fills it).
    std::vector<std::string> ProblemRecords;
    bool ProblemWindowShown = false;
};

inline constexpr int kAppendModeAppend = 0;
inline constexpr int kAppendModeCheck = 1;

// One field's new value. Mode 1 (check): `result` is the problem marker when the text cannot be
// appended without removing words (and the problem count grows), else it stays "????". Mode 0:
// the words are kept by the context's choice and the text appended after a blank; when even then
// it does not fit, the field stays as it was. In replace mode the result is the text itself.
void AppendToNotesField(int mode, const std::string& fieldText, const std::string& text, std::string& result,
                        TAppendContext& context);

// The check pass: reads every file's record (a missing one as empty fields) and collects the files
// whose field cannot take the text in context.ProblemRecords. Progress every 100th file.
void CheckAppendProblems(TNotesDatabase& db, TAppendContext& context, const std::vector<std::string>& files,
                         const std::string& text, const NotesProgressFn& progress, void* owner);

// Writes one record (flags as WriteNotesRecord takes them, size and date from the file).
using NotesRecordWriter = std::function<void(TNotesRecord& record, std::uint8_t flags, std::uint16_t& result,
                                             std::string& errorText)>;
// The writer without entry files: WriteNotesRecord into `db`.
NotesRecordWriter PlainNotesRecordWriter(TNotesDatabase& db);

// The append pass: every file's field gets its new value and the record is written with its
// flags plus the notes bit. A record that did not exist yet gets NewCategoryText for an empty
// Category and DateTakenOfFile for an empty date taken. A damaged record is left as it is.
// Progress every 25th file. Answers the number of files processed.
int ApplyAppendToRecords(TNotesDatabase& db, TAppendContext& context, const std::vector<std::string>& files,
                         const std::string& text, const NotesRecordWriter& write,
                         const NotesProgressFn& progress, void* owner);

// ---- Field helpers -------------------------------------------------------------------------------

// A date text as "YYYY-MM-DD": a month/day/year date is turned round, a camera date with colons
// gets hyphens; at most 10 characters.
std::string NormalizeDateTaken(const std::string& text);
// "[New] " and today as "YYYY-MM-DD".
std::string NewCategoryText();
// The camera's date taken of the picture, else the file's last-write date, normalised; empty when
// the file has neither.
std::string DateTakenOfFile(const std::string& fileName);
// YYYY-MM-DD with month 1..12 and day 1..31; else false with the DATE TAKEN message.
bool ValidateDateTaken(const std::string& text, std::string& error);
// Digits only (an empty text is valid); else false with the VALUE message.
bool ValidateValues(const std::string& value1Text, const std::string& value2Text, std::string& error);

}  // namespace database
