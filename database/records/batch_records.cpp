// batch_records.cpp — folder walks, journal replays, the append passes and the field helpers.
#include "database/records/batch_records.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <set>

#include "core/base/change_entries.h"
#include "core/base/drive_guard.h"
#include "core/base/text_helpers.h"
#include "core/services/file_kinds.h"
#include "database/engine/shared_notes_database.h"
#include "database/records/record_words.h"
#include "database/tools/notes_csv.h"
#include "formats/exif/exif_block.h"
#include "platform/vcl/base/datetime.h"

namespace database {

namespace {

constexpr const char* kDatabaseCaption = "Database:";

// Rounds to the nearest whole number, with halves going to the even one in the default rounding
// mode: 1 of 8 is 12.5 and gives 12. The total must not be zero, as the infinite or undefined
// quotient could not be converted to an integer.
std::int32_t Percent(double done, double total) {
    return static_cast<std::int32_t>(std::nearbyint(done * 100.0 / total));
}

// The callback is optional. The replays below send 0 when they start and -1 when they are done,
// with real percentages in between.
void Report(const NotesProgressFn& progress, void* owner, const std::string& caption, std::int32_t percent) {
    if (progress) progress(owner, caption, percent);
}

// Compares byte by byte, so texts of different length are never equal. The bytes go through
// unsigned char because tolower is undefined for negative values; in the C locale only ASCII
// letters fold, and an accented letter in UTF-8 must match exactly.
bool EqualsFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (std::tolower(x) != std::tolower(y) && !(x >= 0x80 && x == y)) return false;
    }
    return true;
}

enum class FolderOperation { Delete, Copy, Move };

// The records of one folder's own files lie in one run of the index, starting at the folder
// text's insertion point: in the key order every "/" but the last compares as a blank and a
// backslash, so sub-folders sort before the run and no other key falls inside it. Letters compare
// folded first, so the run also holds the files of folders that differ from this one only in case
// (those are visited and passed over). The walk goes by index position; each operation says where
// the next record now stands.
void WalkFolderRecords(FolderOperation operation, const std::string& sourceFolder,
                       const std::string& targetFolder, const NotesProgressFn& progress, void* owner) {
    // "/p/a" and "/p/a/" both become "/p/a/". The closing slash matters, because the length of
    // this text is later used to cut the folder off a key.
    const std::string folderText = core::IncludeTrailingSlash(core::ExcludeTrailingSlash(sourceFolder));
    if (folderText.empty()) return;
    const std::string targetText = core::ExcludeTrailingSlash(targetFolder) + "/";
    // An empty target would turn into "/" above and send the records to the root folder, so copy
    // and move stop here. Delete has no target and goes on.
    if (operation != FolderOperation::Delete && targetFolder.empty()) return;

    TNotesDatabaseUse use;
    OpenNotesDatabase(use);
    TNotesDatabase& db = SharedNotesDatabase();
    if (!db.Open) {
        // The use is given back on this way out too, even though the database did not open.
        ReleaseNotesDatabase(use);
        return;
    }

    bool found = false;
    std::int32_t start = 0, end = 0;
    // Only the position counts here. The folder text itself is normally no key, so `found` is
    // ignored and `start` is the place where the folder's first file would stand.
    FindNotesKey(db, folderText, found, start);
    // The folder text followed by 450 letters Z serves as a key near the end of the run. Its
    // position feeds the percentage and limits the skipping of unreadable records; the normal end
    // of the walk is the first key of another folder.
    std::string lastKey = folderText;
    for (int i = 0; i < 6; ++i) lastKey += std::string(75, 'Z');
    FindNotesKey(db, lastKey, found, end);
    // With start 5 and end 8 the range is 4. It can be zero or less if the second search lands
    // before the first, hence the zero check before the division.
    const std::int32_t range = end - start + 1;

    std::int32_t position = start;
    std::int32_t visited = 0;
    TNotesRecord record;
    std::string folder, errorText;
    std::uint16_t result = kNotesFailed;
    std::int32_t recordNumber = 0;
    for (;;) {
        ReadNotesRecordAt(true, position, db, result, recordNumber, folder, record);
        // Out of range means the index has no entry at this position, which is the usual end when
        // the folder is the last one. A failed read also ends the walk.
        if (result == kNotesOutOfRange || result == kNotesFailed) break;
        ++visited;
        if (visited % 20 == 0 && range != 0)
            Report(progress, owner, kDatabaseCaption, Percent(visited + 1, range));
        // The key of such a record cannot be relied on, so the folder comparison below cannot end
        // the walk. The position found for the end of the run does it instead.
        if (result != kNotesOk) {
            // An unreadable or damaged record is passed over, within the folder's range.
            if (++position > end) break;
            continue;
        }
        const std::string key = record.FileName();
        const std::string keyFolder = NotesKeyFolder(key);
        // Folded comparison decides where the run ends, exact comparison decides what is touched.
        // Walking "/p/a/", a key in "/P/A/" is stepped over, while one in "/p/b/" ends the loop.
        if (!EqualsFolded(keyFolder, folderText)) break;
        const bool live = record.Flags() & kNotesLive;
        // Records without the live bit stay as they are in all three operations. Delete also
        // leaves alone the live records that NotesRecordLacksNotes reports.
        const bool qualifies = keyFolder == folderText && live &&
                               (operation != FolderOperation::Delete || !NotesRecordLacksNotes(record));
        if (!qualifies) {
            ++position;
            continue;
        }
        // Swaps the folder and keeps the file name: "/p/a/x.jpg" with the target "/q/b" becomes
        // "/q/b/x.jpg".
        const std::string target = targetText + key.substr(folderText.size());
        switch (operation) {
            case FolderOperation::Delete:
                // The entry stays in the index (only its live bit goes).
                DeleteNotesRecord(db, record, folder, errorText, result);
                ++position;
                break;
            case FolderOperation::Copy: {
                CopyNotesRecord(db, key, target, errorText, result);
                // A new target entry may have gone in before this one: find it again.
                std::int32_t at = position;
                // If this entry stood at 7 and the target went in before it, it is found at 8 and
                // the walk goes on at 9. Simply adding one would visit the same record again. When
                // the key is no longer found, the insertion point is already the place of the next
                // entry.
                FindNotesKey(db, key, found, at);
                position = found ? at + 1 : at;
                break;
            }
            case FolderOperation::Move: {
                // Declared anew for each entry, so a "D" from the previous move cannot hold the
                // position. If the rename leaves it empty, the walk steps on and does not read the
                // same entry forever.
                std::string direction;
                RenameNotesRecord(db, key, target, errorText, result, direction);
                // "D": the entry left for a later place (or merged into an existing record), so the
                // next entry now stands at this position. "U": it went before, the next one stays.
                if (direction != "D") ++position;
                break;
            }
        }
    }
    ReleaseNotesDatabase(use);
}

// Reads the record of `file` (key built here); a missing record reads as empty fields.
std::uint16_t ReadRecordOfFile(TNotesDatabase& db, const std::string& file, TNotesRecord& record) {
    std::string folder, errorText;
    std::uint16_t result = kNotesFailed;
    // The key has to be in the record before the read, because the read is given no file name and
    // finds the entry through the record. The result goes back to the caller, which tells a
    // missing record from a damaged one.
    MakeNotesKey(folder, record, file);
    ReadNotesRecord(db, record, folder, errorText, result);
    return result;
}

// Empty text passes, as there is no character to object to. A sign, a blank or a decimal point
// fails.
bool AllDigits(std::string_view text) {
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Applies the change entries of one kind that name both paths, in list order, with progress.
void ReplayChangeEntries(const std::vector<std::string>& list, int kind, const std::string& frameCaption,
                         const NotesProgressFn& progress, void* owner,
                         const std::function<void(const std::string&, const std::string&)>& apply) {
    Report(progress, owner, frameCaption, 0);
    // The database is held open over the whole list, so that `apply` can work on the shared one
    // without opening it for each entry.
    TNotesDatabaseUse use;
    OpenNotesDatabase(use);
    const double count = static_cast<double>(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string first, second;
        int entryKind = 0;
        core::ParseChangeEntry(list[i], first, second, entryKind);
        // Entries of another kind are skipped but still count towards the percentage, which
        // follows the position in the list: the third of four entries reports 75 whatever came
        // before it.
        if (entryKind != kind || first.empty() || second.empty()) continue;
        Report(progress, owner, kDatabaseCaption, Percent(static_cast<double>(i) + 1, count));
        apply(first, second);
    }
    ReleaseNotesDatabase(use);
    Report(progress, owner, frameCaption, -1);
}

}  // namespace

// ---- Folders and journal replays ----------------------------------------------------------------

void DeleteFolderRecords(const std::string& folder, const NotesProgressFn& progress, void* owner) {
    // The empty target is accepted because the walk asks for one only when copying or moving.
    WalkFolderRecords(FolderOperation::Delete, folder, {}, progress, owner);
}

// Covers the files that lie directly in the source folder. Records of its sub-folders are not in
// the run that is walked and stay uncopied.
void CopyFolderRecords(const std::string& sourceFolder, const std::string& targetFolder,
                       const NotesProgressFn& progress, void* owner) {
    WalkFolderRecords(FolderOperation::Copy, sourceFolder, targetFolder, progress, owner);
}

// Moves one folder's own files. A folder with everything below it goes through
// MoveFolderTreeRecords, which calls this once for each folder it has gathered.
void MoveFolderRecords(const std::string& sourceFolder, const std::string& targetFolder,
                       const NotesProgressFn& progress, void* owner) {
    WalkFolderRecords(FolderOperation::Move, sourceFolder, targetFolder, progress, owner);
}

// Works in two passes: it first collects the folders that have records at or below the source,
// then moves them one at a time. Collecting first also means that the index is not changed while
// it is being read from end to end.
void MoveFolderTreeRecords(const std::string& sourceFolder, const std::string& targetFolder,
                           const NotesProgressFn& progress, void* owner) {
    const std::string sourceText = core::IncludeTrailingSlash(core::ExcludeTrailingSlash(sourceFolder));
    const std::string targetText = core::IncludeTrailingSlash(core::ExcludeTrailingSlash(targetFolder));
    // Moving a tree onto itself would have nothing to do, and an empty path has no folder to start
    // from.
    if (sourceText.empty() || targetText.empty() || sourceText == targetText) return;

    // The folders below sort apart from the folder's own run (the key order weighs every "/" but the
    // last), so they are gathered by one pass over the index first; the moves then go folder by
    // folder, each over its own run.
    std::set<std::string> folders;
    {
        TNotesDatabaseUse use;
        OpenNotesDatabase(use);
        TNotesDatabase& db = SharedNotesDatabase();
        if (db.Open) {
            TNotesRecord record;
            std::string folder;
            std::uint16_t result = kNotesFailed;
            std::int32_t recordNumber = 0;
            for (ReadFirstNotesRecord(true, db, result, recordNumber, folder, record);
                 result != kNotesOutOfRange && result != kNotesFailed;
                 ReadNextNotesRecord(true, db, result, recordNumber, folder, record)) {
                // An unreadable record is passed over; the loop header still fetches the next one.
                if (result != kNotesOk) continue;
                const std::string keyFolder = NotesKeyFolder(record.FileName());
                // An exact, case-sensitive prefix test. The closing slash in the source text keeps
                // a neighbour out: "/p/a/" matches "/p/a/b/" but not "/p/ab/". Folders that hold
                // nothing but deleted records are gathered as well, and their walk then changes
                // nothing.
                if (keyFolder.compare(0, sourceText.size(), sourceText) == 0) folders.insert(keyFolder);
            }
        }
        // Released before the moves, since each of them opens the database for itself.
        ReleaseNotesDatabase(use);
    }
    // A target inside the source ("/p/a/" to "/p/a/b/") goes deepest first, so that no folder
    // receives moved records before its own were moved on.
    const bool targetInside = targetText.compare(0, sourceText.size(), sourceText) == 0;
    auto move = [&](const std::string& folder) {
        // What follows the source is put behind the target: with "/p/a/" moved to "/q/", the
        // folder "/p/a/b/" becomes "/q/b/" and "/p/a/" itself becomes "/q/".
        MoveFolderRecords(folder, targetText + folder.substr(sourceText.size()), progress, owner);
    };
    // The set is sorted, so a parent comes before its sub-folders. Moving "/p/a/" to "/p/a/b/" in
    // reverse takes "/p/a/b/" to "/p/a/b/b/" first. The opposite case, "/p/a/b/" to "/p/a/", needs
    // the forward order, so that "/p/a/b/" is emptied before the records of "/p/a/b/b/" arrive
    // there.
    if (targetInside)
        std::for_each(folders.rbegin(), folders.rend(), move);
    else
        std::for_each(folders.begin(), folders.end(), move);
}

// Takes a list in which files and folders are mixed. The outer use keeps the database open for the
// whole list, while a folder entry goes through a walk with a use of its own.
void DeleteRecordsOfRemovedFiles(const std::vector<std::string>& list, const NotesProgressFn& progress,
                                 void* owner) {
    Report(progress, owner, {}, 0);
    TNotesDatabaseUse use;
    OpenNotesDatabase(use);
    const double count = static_cast<double>(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string entry = core::TrimSpaces(list[i]);
        if (entry.empty()) continue;
        // Only "/" marks a folder here: a backslash is an ordinary character of a Linux file name.
        if (entry.back() == '/') {
            // Removes the records of the files directly in that folder; a sub-folder needs an
            // entry of its own in the list.
            DeleteFolderRecords(entry, progress, owner);
            continue;
        }
        Report(progress, owner, kDatabaseCaption, Percent(static_cast<double>(i) + 1, count));
        std::uint16_t result = kNotesFailed;
        std::string errorText;
        // The result is not examined, so a file without a record does not hold up the rest of the
        // list.
        DeleteNotesRecordOfFile(SharedNotesDatabase(), entry, result, errorText);
    }
    ReleaseNotesDatabase(use);
    Report(progress, owner, {}, -1);
}

void CopyRecordsOfCopiedFiles(const std::vector<std::string>& list, const NotesProgressFn& progress,
                              void* owner) {
    // Kind 1 marks a copied file, with the source path first and the new path second. The shared
    // database is open inside the callback because the replay holds it for the whole list.
    ReplayChangeEntries(list, 1, {}, progress, owner,
                        [](const std::string& first, const std::string& second) {
                            std::uint16_t result = kNotesFailed;
                            std::string errorText;
                            CopyNotesRecordOver(SharedNotesDatabase(), first, second, errorText, result);
                        });
}

void RenameRecordsOfMovedFiles(const std::vector<std::string>& list, const NotesProgressFn& progress,
                               void* owner) {
    // Kind 0 marks a renamed or moved file. List order matters here: if "a" became "b" and then
    // "b" became "c", the second entry finds its record only after the first has been applied.
    ReplayChangeEntries(
        list, 0, kDatabaseCaption, progress, owner, [](const std::string& first, const std::string& second) {
            std::uint16_t result = kNotesFailed;
            std::string errorText, direction;
            // The replaced photo's record never describes the photo that took its name.
            RenameNotesRecordOver(SharedNotesDatabase(), first, second, errorText, result, direction);
        });
}

// ---- Fields --------------------------------------------------------------------------------------

const std::string& NotesFieldName(int fieldIndex) {
    // The position in this list is the field index used by NotesFieldText, SetNotesFieldText and
    // the width table, so the order must change in all of them together. Both objects are static
    // because the function returns a reference, which must stay valid for an unknown index too.
    static const std::array<std::string, kNotesFieldCount> names = {
        "Category", "Type1", "Type2", "Value 1", "Value 2", "Date Photo Taken", "Keywords", "Notes"};
    static const std::string none;
    return fieldIndex >= 0 && fieldIndex < kNotesFieldCount ? names[static_cast<std::size_t>(fieldIndex)]
                                                            : none;
}

// Gives any field as text, so that callers can treat the two numeric values like the others. An
// unknown index gives empty text.
std::string NotesFieldText(const TNotesRecord& record, int fieldIndex) {
    switch (fieldIndex) {
        case 0:
            return record.Category();
        case 1:
            return record.Type1();
        case 2:
            return record.Type2();
        case 3:
            return core::IntToText(record.Value1());
        case 4:
            return core::IntToText(record.Value2());
        case 5:
            return record.DatePhotoTaken();
        case 6:
            return record.Keywords();
        case 7:
            return record.Notes();
        default:
            return {};
    }
}

// The counterpart of NotesFieldText with the same index order. An unknown index leaves the record
// unchanged.
void SetNotesFieldText(TNotesRecord& record, int fieldIndex, const std::string& text) {
    switch (fieldIndex) {
        case 0:
            record.SetCategory(text);
            break;
        case 1:
            record.SetType1(text);
            break;
        case 2:
            record.SetType2(text);
            break;
        case 3:
            record.SetValue1(static_cast<std::int32_t>(core::TextToInt(text)));
            break;
        case 4:
            record.SetValue2(static_cast<std::int32_t>(core::TextToInt(text)));
            break;
        case 5:
            record.SetDatePhotoTaken(text);
            break;
        case 6:
            record.SetKeywords(text);
            break;
        case 7:
            record.SetNotes(text);
            break;
        default:
            break;
    }
}

// ---- Appending -----------------------------------------------------------------------------------

void AppendToNotesField(int mode, const std::string& fieldText, const std::string& text, std::string& result,
                        TAppendContext& context) {
    // This text stays in the result when the field index is invalid, and in check mode when the
    // new text fits. A check therefore has to be judged by comparing with the problem marker.
    result = "????";
    // Replacing takes the new text as it is, without looking at its length or touching the
    // counters. ApplyAppendToRecords cuts it to the field's width afterwards.
    if (!context.Append) {
        result = text;
        return;
    }
    const int index = context.FieldIndex;
    if (index < 0 || index >= kNotesFieldCount) return;
    const std::size_t width = static_cast<std::size_t>(NotesFieldWidths[static_cast<std::size_t>(index)]);
    const std::vector<std::string> words = SplitRecordWords(core::TrimSpaces(fieldText));
    if (mode == kAppendModeCheck) {
        std::size_t sum = 0;
        // Each old word counts with one blank, and one more blank goes before the new text,
        // exactly as the append below builds it. For a width of 25, "In Paris" gives 3 + 6 = 9,
        // and a text of 15 bytes makes 25 and still fits; 16 bytes would be a problem.
        for (const auto& w : words) sum += w.size() + 1;
        if (text.size() + sum + 1 > width) {
            ++context.ProblemCount;
            result = kAppendProblemMarker;
        }
        return;
    }
    context.ShortenedFlag = 0;
    std::string kept;
    for (const auto& w : words) {
        // Keeps all old words, whatever the length; the test after the loop then decides between
        // the joined text and the old field. A choice that is neither of the two keeps no old
        // word, so the new text stands alone.
        if (context.Choice == kAppendIfPossible) {
            kept += " " + w;
        } else if (context.Choice == kAppendAndShorten) {
            // Room for the new text is reserved while the old words are tried one by one. With
            // width 25 and "Rome 2004", "Holiday" fits (18), "photographs" does not (30) and is
            // dropped, and "sea" still fits (22). A later short word can thus survive a longer one
            // before it.
            if (kept.size() + 1 + w.size() + 1 + text.size() <= width)
                kept += " " + w;
            else
                context.ShortenedFlag = 1;
        }
    }
    // The flag is 0 or 1, so a record counts once however many words it lost.
    context.Shortened += context.ShortenedFlag;
    if (kept.size() + 1 + text.size() <= width) {
        result = kept + " " + text;
        ++context.Appended;
    } else {
        // The field goes back exactly as it was read, not rebuilt from its words.
        result = fieldText;
        ++context.Unchanged;
    }
}

// The trial run before an append: it reads the records and writes none. ProblemCount and
// ProblemRecords are added to and not cleared, so the caller has to start with a fresh context.
void CheckAppendProblems(TNotesDatabase& db, TAppendContext& context, const std::vector<std::string>& files,
                         const std::string& text, const NotesProgressFn& progress, void* owner) {
    const double count = static_cast<double>(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        // A new record for each file, so that no field of the previous one remains when a file has
        // no record. Such a file is checked as an empty field.
        TNotesRecord record;
        ReadRecordOfFile(db, files[i], record);
        std::string result;
        AppendToNotesField(kAppendModeCheck, NotesFieldText(record, context.FieldIndex), text, result,
                           context);
        if (result == kAppendProblemMarker) context.ProblemRecords.push_back(files[i]);
        if ((i + 1) % 100 == 0)
            Report(progress, owner, kDatabaseCaption, Percent(static_cast<double>(i + 1), count));
    }
}

// The returned function keeps a reference to the database, which must therefore outlive it. The
// folder is taken from the record's key, so the record needs its key before it is written.
NotesRecordWriter PlainNotesRecordWriter(TNotesDatabase& db) {
    return [&db](TNotesRecord& record, std::uint8_t flags, std::uint16_t& result, std::string& errorText) {
        std::string folder = NotesKeyFolder(record.KeyView());
        WriteNotesRecord(db, record, folder, flags, false, 0, 0, result, errorText);
    };
}

// Runs the append or replacement over the files and hands each changed record to `write`. The
// return value counts the files visited, including those passed over as damaged.
int ApplyAppendToRecords(TNotesDatabase& db, TAppendContext& context, const std::vector<std::string>& files,
                         const std::string& text, const NotesRecordWriter& write,
                         const NotesProgressFn& progress, void* owner) {
    const double count = static_cast<double>(files.size());
    // An invalid index gives width 0. The value is then cut to nothing, and SetNotesFieldText
    // ignores the index anyway.
    const std::size_t width =
        context.FieldIndex >= 0 && context.FieldIndex < kNotesFieldCount
            ? static_cast<std::size_t>(NotesFieldWidths[static_cast<std::size_t>(context.FieldIndex)])
            : 0;
    int processed = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        TNotesRecord record;
        const std::uint16_t readResult = ReadRecordOfFile(db, files[i], record);
        ++processed;
        // The engine refuses to write over a damaged record; it is left for the verify window.
        if (readResult == kNotesCorrupted) continue;
        std::string value;
        AppendToNotesField(kAppendModeAppend, NotesFieldText(record, context.FieldIndex), text, value,
                           context);
        SetNotesFieldText(record, context.FieldIndex, std::string(CutUtf8(value, width)));
        // A failed read means that the file has no record yet, so a new one is being made. The
        // defaults come after the field was set and fill empty fields only; a category or date
        // that the user has just entered is kept.
        if (readResult == kNotesFailed) {
            if (record.Category().empty()) record.SetCategory(NewCategoryText());
            if (record.DatePhotoTaken().empty()) record.SetDatePhotoTaken(DateTakenOfFile(files[i]));
        }
        std::uint16_t result = kNotesFailed;
        std::string errorText;
        // An empty writer skips the storing, while the counters in the context still run. The mask
        // clears the top bit of the flags. The outcome of the write is not looked at here, so a
        // writer that wants to report errors has to do it itself.
        if (write)
            write(record, static_cast<std::uint8_t>((record.Flags() | kNotesHasNotes) & 0x7F), result,
                  errorText);
        if ((i + 1) % 25 == 0)
            Report(progress, owner, kDatabaseCaption, Percent(static_cast<double>(i), count));
    }
    return processed;
}

// ---- Field helpers -------------------------------------------------------------------------------

std::string NormalizeDateTaken(const std::string& text) {
    std::string t = text;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // Detects a date with the year last by a digit at the fifth place and a separator at the
    // sixth: "04/05/2003" is rebuilt from its parts as "2003-04-05". In "2003:04:05" the fifth
    // character is a colon, so it is left for the next step.
    if (t.size() > 9 && digit(t[4]) && !digit(t[5]))
        t = t.substr(6, 4) + "-" + t.substr(0, 2) + "-" + t.substr(3, 2);
    // Puts dashes in place of the camera's colons and then cuts off the time: "2003:04:05
    // 06:07:08" ends as "2003-04-05". The length checks keep the writes inside a short text, which
    // otherwise passes through unchanged.
    if (t.size() > 5) t[4] = '-';
    if (t.size() > 8) t[7] = '-';
    return t.substr(0, 10);
}

std::string NewCategoryText() {
    // The current time goes through the DOS form so that the same formatter serves here and for
    // file dates.
    return "[New] " + core::DosDateToIsoText(DateTimeToFileDate(Now()));
}

std::string DateTakenOfFile(const std::string& fileName) {
    formats::TExifSummary summary;
    std::string date;
    // The camera's date comes first. It is trimmed because a field of blanks counts as no date and
    // must fall through to the file's own date.
    if (core::ReadExifSummaryFromFile(fileName, summary)) date = core::TrimSpaces(summary.DateTime);
    if (date.empty()) {
        const std::int32_t dosDate = core::FileAge(fileName);
        // A file without a date (gone, or on a drive that is not ready) gets no invented one.
        if (dosDate == -1) return {};
        date = core::DosDateToIsoText(dosDate);
    }
    // Dates from both sources pass through here, so the caller gets one format whichever was used.
    return NormalizeDateTaken(date);
}

bool ValidateDateTaken(const std::string& text, std::string& error) {
    error.clear();
    // The length is settled first, since the checks below index up to the tenth character.
    bool ok = text.size() >= 10;
    if (ok) {
        const std::string_view t(text);
        ok = AllDigits(t.substr(0, 4)) && AllDigits(t.substr(5, 2)) && AllDigits(t.substr(8, 2)) &&
             t[4] == '-' && t[7] == '-';
        if (ok) {
            // The digits have been checked by now, so the subtraction gives 0 to 9 for each
            // character. "2003-13-05" yields 1 * 10 + 3 = 13 and is refused.
            const int month = (t[5] - '0') * 10 + (t[6] - '0');
            const int day = (t[8] - '0') * 10 + (t[9] - '0');
            ok = month >= 1 && month <= 12 && day >= 1 && day <= 31;
        }
    }
    if (!ok) error = "DATE TAKEN should have a length of 10 characters and is in the format of YYYY-MM-DD.";
    return error.empty();
}

// Both texts share one message, so the caller learns that a value was refused but not which one.
// Empty texts are accepted.
bool ValidateValues(const std::string& value1Text, const std::string& value2Text, std::string& error) {
    error.clear();
    if (!AllDigits(value1Text) || !AllDigits(value2Text))
        error = "VALUE1 and VALUE2 FIELDS can only contain numeric values.";
    return error.empty();
}

}  // namespace database
