// backup_sets.cpp — backup sets, their rotation, moving and listing the database files.
#include "database/tools/backup_sets.h"

#include <sys/stat.h>
#include <unistd.h>

#include "core/base/shell_links.h"
#include "core/base/text_helpers.h"
#include "database/engine/notes_record.h"
#include "platform/os/file_queries.h"
#include "platform/os/path_tools.h"
#include "platform/os/trash.h"

namespace database {

namespace {

// access() follows symbolic links, so a link whose target is gone counts as absent. Files and
// folders both count as existing.
bool Exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

// A failed stat() reads as "not a folder", so a missing path and a plain file give the same
// answer. Links are followed, so a link to a folder passes.
bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The result ends in "/", so callers append a set number or a working name directly.
std::string BackupsFolder(const std::string& basePath) {
    return NotesDatabaseFolder(basePath) + kNotesBackupsFolder + "/";
}

// No trailing "/" here, because the result is used as a rename source and target and as a list
// entry. NotesBackupSetFolder adds the slash for callers that append file names.
std::string SetPath(const std::string& basePath, int set) {
    return BackupsFolder(basePath) + std::to_string(set);
}

}  // namespace

// "/data/QX_Database" gives "/data/". A base path without a slash gives an empty string, so the
// names built on it stay relative to the current folder.
std::string NotesDatabaseFolder(const std::string& basePath) {
    const auto slash = basePath.rfind('/');
    return slash == std::string::npos ? std::string() : basePath.substr(0, slash + 1);
}

// The counterpart of NotesDatabaseFolder: folder plus name always gives back the base path, also
// when there is no slash.
std::string NotesDatabaseName(const std::string& basePath) {
    const auto slash = basePath.rfind('/');
    return slash == std::string::npos ? basePath : basePath.substr(slash + 1);
}

std::string NotesBackupSetFolder(const std::string& basePath, int set) {
    return SetPath(basePath, set) + "/";
}

// An absent set returns early with size and records 0 and an empty date, so callers must look at
// `present` first.
TNotesBackupSetInfo GetNotesBackupSetInfo(const std::string& basePath, int set) {
    TNotesBackupSetInfo info;
    const std::string folder = NotesBackupSetFolder(basePath, set);
    const std::string name = NotesDatabaseName(basePath);
    const std::int64_t nam = os::FileSizeOf(folder + name + ".NAM");
    const std::int64_t idx = os::FileSizeOf(folder + name + ".IDX");
    // A negative size marks a file that could not be measured. A set with only one of its two
    // files therefore counts as absent.
    info.present = IsFolder(folder) && nam >= 0 && idx >= 0;
    if (!info.present) return info;
    info.size = nam + idx;
    // The division drops a partial record at the end, and one record's room is taken off the
    // count. With 1,024-byte records a ".NAM" file of 10,240 bytes gives 10 - 1 = 9.
    info.records = nam / static_cast<std::int64_t>(kNotesRecordSize) - 1;
    std::int64_t size = 0;
    std::int32_t date = -1;
    int attr = -1;
    core::GetFileSizeDateAttr(SetPath(basePath, set), size, date, attr, 0);
    info.date = core::DosDateToIsoText(date) + " - " + core::DosDateToTimeText(date);
    return info;
}

TNotesBackupSummary SummariseNotesBackupSets(const std::string& basePath) {
    TNotesBackupSummary summary;
    for (int k = 1; k <= kNotesBackupSets; ++k) {
        // A reference into the summary, so the assignment below fills the array itself. Set k sits
        // at index k - 1.
        TNotesBackupSetInfo& info = summary.sets[static_cast<std::size_t>(k - 1)];
        info = GetNotesBackupSetInfo(basePath, k);
        const std::string head = "Backup SET #" + std::to_string(k) + " - ";
        if (info.present) {
            ++summary.presentCount;
            // Whole kilobytes, rounded down, then padded on the left to three characters: 7,168
            // bytes give "7", shown as "  7 KB". Longer numbers are left as they are.
            std::string kb = core::IntToTextThousands(info.size / 1024);
            if (kb.size() < 3) kb.insert(0, 3 - kb.size(), ' ');
            summary.text +=
                head + info.date + " - " + std::to_string(info.records) + " Records - " + kb + " KB\r";
        } else {
            summary.text += head + "EMPTY\r";
        }
    }
    return summary;
}

// Works in two phases. The copy phase touches only the staging folder, and the rotation phase uses
// only renames, which `undo` can reverse. On each failure path the staging folder is removed and
// the outcome names the file or the set that stopped the work.
NotesBackupOutcome MakeNotesBackupSet(const NotesBackupRequest& request) {
    NotesBackupOutcome out;
    const std::string& base = request.basePath;
    const std::string name = NotesDatabaseName(base);
    const auto trash = [&](const std::string& folder) {
        return request.trash ? request.trash(folder) : os::MoveToTrash(folder).ok;
    };
    const std::string backups = BackupsFolder(base);
    // Both working folders lie beside the numbered sets, so putting them in place is a rename
    // within BACKUPS and no second copy is needed.
    const std::string staging = backups + "new";
    const std::string retired = backups + "3.old";
    // Filled before anything can fail, so a failed outcome carries it too; `ok` tells whether the
    // new set is really there.
    out.setFolder = NotesBackupSetFolder(base, 1);
    // The result is not looked at here. If BACKUPS cannot be made, creating the staging folder
    // below fails too and is reported as a copy failure.
    os::ForceDirectories(backups);

    // 1. The new set, whole, in a folder of its own.
    if (Exists(staging)) os::RemoveTree(staging);
    const auto copyFailed = [&](const std::string& file) {
        os::RemoveTree(staging);
        out.failure = NotesBackupFailure::Copy;
        out.failedFile = file;
        return out;
    };
    if (!os::ForceDirectories(staging)) return copyFailed(base + ".NAM");
    for (const char* ext : {".NAM", ".IDX"}) {
        const std::string source = base + ext;
        if (!os::CopyFile(source, staging + "/" + name + ext, false)) return copyFailed(source);
    }

    // 2. Rotation; every step can be undone until the new set is in place.
    const auto rotateFailed = [&](int from) {
        os::RemoveTree(staging);
        out.failure = NotesBackupFailure::Rotate;
        out.rotateFrom = from;
        return out;
    };
    // A "3.old" left by an earlier run holds the name that set 3 needs next. Nothing has been
    // renamed yet, so a failure here needs no undo.
    if (Exists(retired) && !trash(retired)) return rotateFailed(3);
    std::vector<std::pair<std::string, std::string>> done;  // renames made, to undo
    const auto undo = [&] {
        // Newest rename first, because each rename moved into the name the one before it had
        // freed. If 3 went to "3.old" and 2 to 3, then 3 must return to 2 before "3.old" can
        // return to 3.
        for (auto it = done.rbegin(); it != done.rend(); ++it) os::RenameFile(it->second, it->first);
    };
    const auto step = [&](const std::string& from, const std::string& to) {
        // A missing set counts as success and is not noted in `done`, so the first backups rotate
        // although fewer than three sets exist.
        if (!Exists(from)) return true;
        if (!os::RenameFile(from, to)) return false;
        done.emplace_back(from, to);
        return true;
    };
    // Oldest first: each set moves into a name that has just been freed. Starting with set 1 would
    // run into set 2.
    if (!step(SetPath(base, 3), retired)) return rotateFailed(3);
    if (!step(SetPath(base, 2), SetPath(base, 3))) {
        undo();
        return rotateFailed(2);
    }
    if (!step(SetPath(base, 1), SetPath(base, 2))) {
        undo();
        return rotateFailed(1);
    }
    // The new set takes the number 1 last. If this fails, `undo` gives the older sets their
    // numbers back and rotateFailed(0) then drops the staging folder.
    if (!step(staging, SetPath(base, 1))) {
        undo();
        return rotateFailed(0);
    }
    // The old set 3 is given up only once the new set is in place. A failure here is just a
    // warning and `ok` stays true; the next run tries "3.old" again before it rotates.
    if (Exists(retired) && !trash(retired))
        out.warning = "The oldest backup set could not be moved to the trash; it is kept in " + retired + ".";
    out.ok = true;
    return out;
}

// Returns nothing in every case, so a caller that needs to know whether the files moved has to
// look at the folders.
void MoveNotesDatabaseFiles(const std::string& fromFolder, const std::string& toFolder,
                            const std::string& name) {
    const std::string from = os::WithSlash(fromFolder), to = os::WithSlash(toFolder);
    const char* const kExts[] = {".NAM", ".dir", ".IDX"};
    os::ForceDirectories(to);
    // The check covers all three extensions before the first rename, so files of two databases are
    // never mixed in one folder.
    for (const char* ext : kExts)
        if (Exists(to + name + ext)) return;  // the target's database is kept
    std::vector<const char*> moved;
    for (const char* ext : kExts) {
        const std::string source = from + name + ext;
        // A missing file is skipped and not treated as a failure, so a database without a ".dir"
        // file still moves.
        if (!Exists(source)) continue;
        if (!os::RenameFile(source, to + name + ext)) {
            // Half a pair would be two broken databases: put back what went.
            for (const char* back : moved) os::RenameFile(to + name + back, from + name + back);
            return;
        }
        // Noted only after the rename succeeded, so the way back touches just the files that this
        // call moved.
        moved.push_back(ext);
    }
}

void MoveNotesDatabaseFolder(const std::string& oldFolder, const std::string& newFolder) {
    const std::string from = os::WithSlash(oldFolder), to = os::WithSlash(newFolder);
    // The names are compared as text. Two spellings of one folder get past this line, but
    // MoveNotesDatabaseFiles then finds the files already in the target and returns.
    if (from.empty() || to.empty() || from == to) return;
    const std::string name = "QX_Database";
    MoveNotesDatabaseFiles(from, to, name);
    for (int k = 1; k <= kNotesBackupSets; ++k) {
        const std::string set = std::string(kNotesBackupsFolder) + "/" + std::to_string(k) + "/";
        // The check keeps empty set folders from being made in the target, since
        // MoveNotesDatabaseFiles creates its target folder first. Only the files move; the old set
        // folders stay.
        if (IsFolder(from + set)) MoveNotesDatabaseFiles(from + set, to + set, name);
    }
}

// Names are built without looking at the disk, so the list may hold paths that do not exist. The
// count is 3 + 3 * 3 + 3 + 1 = 16.
std::vector<std::string> ListNotesDatabaseFiles(const std::string& basePath) {
    std::vector<std::string> list = {basePath + ".dir", basePath + ".NAM", basePath + ".IDX"};
    const std::string name = NotesDatabaseName(basePath);
    for (int k = 1; k <= kNotesBackupSets; ++k) {
        const std::string folder = NotesBackupSetFolder(basePath, k);
        for (const char* ext : {".dir", ".NAM", ".IDX"}) list.push_back(folder + name + ext);
    }
    // Folders follow the files they hold, and BACKUPS follows the set folders inside it, so the
    // list can be worked through in order with contents before containers.
    for (int k = 1; k <= kNotesBackupSets; ++k) list.push_back(SetPath(basePath, k));
    list.push_back(os::WithoutSlash(BackupsFolder(basePath)));
    return list;
}

}  // namespace database
