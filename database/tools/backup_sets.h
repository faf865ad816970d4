// backup_sets.h — the three rotating backup sets of the notes database ("BACKUPS/1" newest to
// "BACKUPS/3" in the database folder), their summary, making and restoring a set, moving the
// database with its sets to another folder, and the list of every file that belongs to it.
//
// A new set is copied whole into a folder of its own first; the sets rotate only after both
// copies succeeded, so a failed backup leaves every set as it was.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace database {

inline constexpr const char* kNotesBackupsFolder = "BACKUPS";
inline constexpr int kNotesBackupSets = 3;

// The folder of a base path (with its trailing "/") and the base name ("QX_Database").
std::string NotesDatabaseFolder(const std::string& basePath);
std::string NotesDatabaseName(const std::string& basePath);
// F + "BACKUPS/" + k + "/".
std::string NotesBackupSetFolder(const std::string& basePath, int set);

struct TNotesBackupSetInfo {
    bool present = false;      // the folder holds both files
    std::int64_t size = 0;     // of the two files
    std::int64_t records = 0;  // ".NAM" size / 1,024 - 1
    std::string date;          // the folder's last-write time, "2005-07-04 - 10:15:00am"
};
TNotesBackupSetInfo GetNotesBackupSetInfo(const std::string& basePath, int set);

struct TNotesBackupSummary {
    int presentCount = 0;
    std::array<TNotesBackupSetInfo, kNotesBackupSets> sets;
    std::string text;  // one line a set, each ending in CR
};
TNotesBackupSummary SummariseNotesBackupSets(const std::string& basePath);

struct NotesBackupRequest {
    std::string basePath;
    // Sends the set that drops out to the trash; os::MoveToTrash when empty.
    std::function<bool(const std::string& folder)> trash;
};

enum class NotesBackupFailure { None, Copy, Rotate };

struct NotesBackupOutcome {
    bool ok = false;
    NotesBackupFailure failure = NotesBackupFailure::None;
    std::string failedFile;  // the file name whose copy failed
    int rotateFrom = 0;      // the set that could not be renamed (to rotateFrom + 1; 0: the new set)
    std::string setFolder;   // set 1's folder
    std::string warning;     // the old set 3 could not go to the trash (kept as "BACKUPS/3.old")
};

// Copies ".NAM" and ".IDX" into a new folder, then rotates (3 to the trash, 2 to 3, 1 to 2, the
// new folder to 1). A failed rename puts the earlier ones back. The caller holds the database
// closed (TNotesFilesHold).
NotesBackupOutcome MakeNotesBackupSet(const NotesBackupRequest& request);

// Moves the database files (".NAM", ".dir", ".IDX") of one folder into another (made as needed),
// unless the target holds any of them already. Across file systems a file is copied and then
// removed. A pair that cannot be moved whole is put back.
void MoveNotesDatabaseFiles(const std::string& fromFolder, const std::string& toFolder,
                            const std::string& name);
// The database files and then each backup set, from one database folder to another; folder
// names are used as written.
void MoveNotesDatabaseFolder(const std::string& oldFolder, const std::string& newFolder);
// B.dir, B.NAM, B.IDX; the same three of each set; the three set folders and "BACKUPS" (16).
std::vector<std::string> ListNotesDatabaseFiles(const std::string& basePath);

}  // namespace database
