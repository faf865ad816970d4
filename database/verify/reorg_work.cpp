// reorg_work.cpp — verify and compaction of the notes database.
#include "database/verify/reorg_work.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/base/drive_guard.h"
#include "database/engine/shared_notes_database.h"
#include "database/tools/backup_sets.h"
#include "database/tools/notes_csv.h"
#include "platform/os/file_queries.h"
#include "platform/os/path_tools.h"

namespace database {

// Checks the notes database or compacts it into a fresh pair of files, with messages, progress and
// questions passed through hooks. RunReorg is the way in: it clears this flag, recovers the pair
// and then either verifies or makes a backup set and hands over to CompactRun. A verify walks the
// index and then looks for the pictures. A compaction copies the data file's records into a
// temporary database, has the orphans resolved while both databases are open, closes them and
// swaps the new pair in. The long loops poll this flag, and a stopped compaction throws its
// temporary files away.
bool DatabaseStopFlag = false;

namespace {

// Calling an empty std::function throws, so a hook left unset is skipped here.
void Call(const std::function<void(const std::string&)>& f, const std::string& text) {
    if (f) f(text);
}

// The file name part of a key (keys are shown as stored).
std::string FileNamePart(const std::string& key) {
    const auto slash = key.rfind('/');
    return slash == std::string::npos ? key : key.substr(slash + 1);
}

void Warn(const TReorgHooks& hooks, const std::string& caption, const std::string& shortText,
          const std::string& longText) {
    if (hooks.Warn) hooks.Warn(caption, shortText, longText);
}

// The database is a pair of files that belong together. Run calls this before it creates the
// temporary pair and on each way out after that, so no half-built pair is left for a later run to
// meet.
void RemoveFiles(const std::string& base) {
    os::DeleteFile(base + ".NAM");
    os::DeleteFile(base + ".IDX");
}

// Live records of the data file that no index entry names and whose keys the index lacks (at
// most 11), as the message lists them. Records a rename or move retired are deleted and unindexed
// by design and never listed.
std::vector<std::string> CheckIndexAgainstData(TNotesDatabase& db) {
    std::vector<std::string> lines;
    const std::int32_t entries = db.EntryCount(), records = db.DataRecordCount();
    // Marks, by record number, what the index points to. The max keeps a negative count from
    // turning into a huge size, and entries outside the data file are passed over.
    std::vector<bool> named(static_cast<std::size_t>(std::max(records, 0)), false);
    for (std::int32_t p = 0; p < entries; ++p) {
        std::int32_t entry = 0;
        if (GetIndexEntry(db, p, entry) && entry >= 0 && entry < records) named[entry] = true;
    }
    // Record 0 is left out here, as in the other loops over the data file.
    for (std::int32_t n = 1; n < records && lines.size() < 11; ++n) {
        if (named[n]) continue;
        std::uint16_t result = 0;
        TNotesRecord record;
        ReadNotesDataRecord(db, n, result, record);
        // Corrupted records are left out of the list, whereas other failed reads are listed by
        // number since they have no name to show.
        if (result == kNotesCorrupted) continue;
        if (result != kNotesOk) {
            lines.push_back(std::to_string(n) + "  - Error reading record.");
            continue;
        }
        if (!(record.Flags() & kNotesLive)) continue;
        TNotesRecord probe;
        std::string folder, text;
        std::uint16_t exists = 0;
        MakeNotesKey(folder, probe, record.FileName());
        // A second test by key: an unnamed record whose key is in the index has merely been
        // replaced by a newer one there, and is not missing.
        NotesRecordExists(db, probe, folder, text, exists);
        if (exists != kNotesOk) lines.push_back(std::to_string(n) + "  - " + record.FileName());
    }
    return lines;
}

// Records of the data file that read back whole and are not deleted.
std::int32_t LiveRecordsOfData(TNotesDatabase& db) {
    // Reads the whole data file, so it is called just for the damage message.
    std::int32_t live = 0;
    for (std::int32_t n = 1; n < db.DataRecordCount(); ++n) {
        std::uint16_t result = 0;
        TNotesRecord record;
        ReadNotesDataRecord(db, n, result, record);
        if (result == kNotesOk && (record.Flags() & kNotesLive)) ++live;
    }
    return live;
}

// The message about the pair of files as a whole, when the open found it damaged.
void WarnAboutDamage(TNotesDatabase& db, const std::string& basePath, const TReorgHooks& hooks,
                     TReorgOutcome& out) {
    const TNotesDamage& damage = db.Damage;
    if (!damage.Damaged()) return;
    const std::string what = DescribeNotesDamage(damage, os::NameOf(basePath));
    std::string longText;
    // One message is chosen even when several kinds of damage are present, a stale index first.
    // This is the one case that fills MissingFromIndex.
    if (damage.IndexStale) {
        out.MissingFromIndex = CheckIndexAgainstData(db);
        longText = "Below is a partial list of records missing from the index file:\r";
        for (const auto& line : out.MissingFromIndex) longText += line + "\r";
    } else if (damage.DataCut) {
        longText =
            "The data file holds " + std::to_string(LiveRecordsOfData(db)) +
            " records that can still be read. COMPACT keeps every one of them and rebuilds the index; " +
            std::to_string(damage.UnreadableRecords()) + " records are lost with the part that was cut.";
    } else {
        longText = "The data file holds " + std::to_string(LiveRecordsOfData(db)) +
                   " records. COMPACT reads every one of them from the data file and builds a new index.";
    }
    Warn(hooks, "Database needs fixing...", what + "\r\rYou can fix this by using the COMPACT function.",
         longText);
}

}  // namespace

// Works in two passes over an open database. The first reads the entries in index order, checks
// that they can be read, are sorted and can be found by key, and collects live keys by folder; the
// second looks for the pictures of those keys. Findings go to the hooks and nothing is written to
// the records.
TReorgOutcome VerifyNotesDatabase(TNotesDatabase& db, const std::string& basePath, const TReorgHooks& hooks) {
    TReorgOutcome out;
    WarnAboutDamage(db, basePath, hooks, out);
    // Entries of an unreadable index, or beyond the end of a cut data file, were described as a
    // whole above; they are not read one by one.
    const bool indexUnreadable = db.Damage.IndexUnreadable;
    const std::int32_t dataRecords = db.DataRecordCount();

    // Keys by folder: those whose pictures must exist.
    std::map<std::string, std::vector<std::string>> byFolder;
    bool indexUnusable = false;
    std::string previous;
    bool havePrevious = false;
    const std::int32_t entries = db.EntryCount();
    for (std::int32_t c = 0; c < entries && !DatabaseStopFlag; ++c) {
        std::uint16_t result = 0;
        std::int32_t number = 0;
        std::string folder, error;
        TNotesRecord record;
        std::int32_t entry = 0;
        // An entry that points outside the data file has no record to read. With 100 records,
        // entries 0 to 99 are read and 100 is skipped.
        if (GetIndexEntry(db, c, entry) && (entry < 0 || entry >= dataRecords)) continue;
        ReadNotesRecordAt(true, c, db, result, number, folder, record);
        const std::string key = record.FileName();
        // Sentinels are the header key and results out of range; they are no user records and take
        // no part in the order test or the picture search.
        const bool sentinel = result == kNotesOutOfRange || IsNotesHeaderKey(key);
        if (!sentinel) {
            if (result == kNotesReadError) {
                error = "Record # " + std::to_string(c + 1) +
                        " couldn't be read from disk. Should be impossible!";
            } else if (result == kNotesCorrupted) {
                error = "Records # " + std::to_string(c) + " is corrupted.\r\rThis record for " +
                        FileNamePart(key) +
                        " will NOT cause any problems because it will be ignored.\r\rYou may want to "
                        "\"COMPACT\" the database so that all deleted and corrupted records can be removed!";
            } else if (!indexUnreadable && havePrevious && CompareNotesKeys(key, previous) < 0) {
                // `previous` is the last key that could be read, so sentinels and read errors in
                // between do not disturb the comparison. Equal keys pass, as just a smaller one is
                // out of order.
                error = "Records # " + std::to_string(c) + " and " + std::to_string(c + 1) +
                        " are out of order!\r\r" + previous + "\r" + key;
            }
        }
        // Shows every tenth entry and the last one, but an error is reported at once whatever its
        // position.
        if (c % 10 == 0 || !error.empty() || c == entries - 1) {
            Call(hooks.Log, "Verifying Order:");
            if (hooks.Progress) hooks.Progress(c);
            if (!error.empty()) Call(hooks.Error, error);
        }
        if (!sentinel && result != kNotesReadError) {
            previous = key;
            havePrevious = true;
            // Corrupted keys and keys without an absolute folder have no place on disk to look in,
            // so they cannot become orphans.
            if (result == kNotesOk && (record.Flags() & kNotesLive) && !IsCorruptedNotesKey(key) &&
                core::IsAbsolutePath(NotesKeyFolder(key)))
                byFolder[NotesKeyFolder(key)].push_back(key);
            TNotesRecord probe;
            std::string probeFolder, probeError;
            std::uint16_t found = 0;
            // Looks the key up again by search, not by position. A key that was just read from the
            // index but cannot be found through it means that searching is broken, though the
            // record is there. A corrupted record counts as found.
            MakeNotesKey(probeFolder, probe, key);
            ReadNotesRecord(db, probe, probeFolder, probeError, found);
            if (found != kNotesOk && found != kNotesCorrupted && !indexUnreadable) indexUnusable = true;
        }
        if (hooks.Pump && c % 200 == 0) hooks.Pump();
    }

    int orphans = 0;
    if (!DatabaseStopFlag) {
        Call(hooks.Status, "Searching for Orphans...");
        core::TFolderFileCache cache;
        core::InitFolderFileCache(cache);
        std::int32_t existing = 0;
        std::size_t done = 0;
        // Going folder by folder lets the cache deal with the keys of one folder together.
        for (const auto& [folder, keys] : byFolder) {
            if (DatabaseStopFlag) break;
            // The division is sound because the loop body runs just when there is a folder. With 4
            // folders the bar shows 0, 25, 50 and 75.
            if (hooks.Bar) hooks.Bar(static_cast<int>(done * 100 / byFolder.size()));
            ++done;
            for (const auto& key : keys) {
                std::int32_t date = 0;
                std::int64_t size = 0;
                if (core::LookupFolderFileCache(cache, key, date, size))
                    ++existing;
                else
                    ++orphans;
            }
            if (hooks.Number) hooks.Number(existing);
            if (hooks.Pump) hooks.Pump();
        }
        core::FreeFolderFileCache(cache);
    }
    if (hooks.Number) hooks.Number(entries - 1);
    out.OrphansFound = orphans;
    out.Stopped = DatabaseStopFlag;
    // After a stop the count covers part of the folders, so no warning is given on it.
    if (orphans > 0 && !DatabaseStopFlag)
        Warn(hooks, "ORPHANS DETECTED...",
             "You have " + std::to_string(orphans) +
                 " Orphans in the database.\r\rIn order to fix(resolve) them, you need to use the COMPACT "
                 "function.",
             "Orphans are database records that point to filenames that are no longer located in your "
             "system.");
    if (indexUnusable && hooks.IndexCorrupt)
        hooks.IndexCorrupt(
            "The database's Index file (" + basePath + ".IDX" +
            ") is corrupted.\r\rNOTE: You can still add/update/delete records from the database. "
            "You just won't be able to read some of the records until you fix it. Don't worry. "
            "These un-readable records are still there, they are just hidden.\r\rHINT: Fixing the "
            "database with the COMPACT function will bring these records back.");
    Call(hooks.Log, "Verifying Complete!");
    // Ok means the check ran to its end, not that the database is in order; a stop also sets it,
    // and Stopped tells the difference.
    out.Ok = true;
    return out;
}

// Copies the records of orphans unchanged from db to temp, so their notes survive without a
// picture. Whatever the read and write give, an orphan moves from `source` to `target`, so
// `source` is empty at the end. Both databases must still be open.
void AddOrphansBack(TNotesDatabase& db, TNotesDatabase& temp, TOrphanList& source, TOrphanList& target,
                    const std::function<void(const std::string&, int)>& progress,
                    const std::function<void(const std::string&)>& error, const std::string& caption) {
    // Taken before the loop, since `source` shrinks with each round. With 40 orphans the eleventh
    // reports 10 * 100 / 40 = 25 percent.
    const std::size_t total = source.size();
    std::size_t done = 0;
    while (!source.empty()) {
        TOrphan orphan = std::move(source.back());
        source.pop_back();
        if (progress && done % 10 == 0)
            progress(caption + FileNamePart(orphan.Key), static_cast<int>(done * 100 / total));
        ++done;
        TNotesRecord record;
        std::string folder, text;
        std::uint16_t result = 0;
        MakeNotesKey(folder, record, orphan.Key);
        ReadNotesRecord(db, record, folder, text, result);
        if (result == kNotesOk) {
            // The true keeps the stored date and size, as there is no picture to take them from.
            // Later scans match orphans by these two values.
            WriteNotesRecord(temp, record, folder, record.Flags() | kNotesReplaceFlags, true,
                             record.FileDate(), record.FileSize(), result, text);
            if (result != kNotesOk && error) error(text.empty() ? "Problem ADDING " + orphan.Key : text);
        }
        target.push_back(std::move(orphan));
    }
}

bool IsOrphanOnFixedDrive(const std::string& path, const std::vector<os::MountEntry>& mounts,
                          const std::function<os::DriveKind(const os::MountEntry&)>& classify) {
    const os::MountEntry* mount = os::FindMountHolding(mounts, path);
    static const char* const kMediaRoots[] = {"/media/", "/run/media/", "/mnt/"};
    // For "/media/u/stick/a.jpg" with just "/" mounted, 1 + 1 is not above the 7 characters of
    // "/media/", so the answer is false. With "/media/u/stick" mounted, 14 + 1 is above 7 and the
    // mount's kind decides.
    for (const char* root : kMediaRoots) {
        const std::string r = root;
        if (path.compare(0, r.size(), r) != 0) continue;
        // Nothing mounted below the media folder: the medium is not plugged in.
        if (!mount || mount->mountPoint.size() + 1 <= r.size()) return false;
    }
    // Away from the media folders, a path that no mount holds counts as fixed.
    if (!mount) return true;
    const os::DriveKind kind = classify(*mount);
    return kind == os::DriveKind::Fixed || kind == os::DriveKind::RamDisk;
}

// Reads the mount table anew on each call, so a medium plugged in meanwhile is noticed.
bool IsOrphanOnFixedDrive(const std::string& path) {
    return IsOrphanOnFixedDrive(path, os::ReadMountTable(),
                                [](const os::MountEntry& m) { return os::ClassifyMount(m); });
}

namespace {

// A failed open is reported and gives a default outcome. After a check the shared database is
// closed again, which RunReorg notices at its end.
TReorgOutcome RunVerify(const std::string& basePath, const TReorgHooks& hooks) {
    TNotesDatabase& db = SharedNotesDatabase();
    std::uint16_t result = 0;
    OpenOrCreateNotesDatabase(basePath, db, kNotesRecordLimit, result);
    if (result != kNotesOk) {
        Call(hooks.Error, "Could NOT OPEN " + basePath + " DataBase File!");
        return {};
    }
    if (hooks.Total) hooks.Total(GetNotesRecordCount(db));
    TReorgOutcome out = VerifyNotesDatabase(db, basePath, hooks);
    std::string text;
    CloseNotesDatabase(db, result, text);
    return out;
}

// Holds the state of one compaction. `lines` and `lineGone` grow together through AddLine, and a
// TOrphan's Line is an index into both. basePath and hooks are references, so the caller's objects
// must outlive the run.
struct CompactRun {
    const std::string& basePath;
    const TReorgHooks& hooks;
    int mode;
    TReorgOutcome out;
    std::vector<std::string> lines;
    std::vector<bool> lineGone;
    TOrphanList orphans;

    // The first character of a text also does the counting: '-' adds a removal, '+' a kept record,
    // and '<' turns an earlier removal into a kept one. Three orphans logged with '-' and two of
    // them later with '<' leave Removed at 1 and Kept at 2. Changing a prefix changes the totals.
    void Log(const std::string& text) {
        if (!text.empty() && text[0] == '-') ++out.Removed;
        if (!text.empty() && text[0] == '+') ++out.Kept;
        if (!text.empty() && text[0] == '<') --out.Removed, ++out.Kept;
        Call(hooks.Log, text);
    }
    int AddLine(const TNotesRecord& record) {
        lines.push_back(BuildNotesCsvLine(record, false));
        lineGone.push_back(false);
        return static_cast<int>(lines.size()) - 1;
    }
    void CopyRecords(TNotesDatabase& db, TNotesDatabase& temp);
    void Run();
};

// Goes through the data file by record number and not through the index, so records that a stale
// or broken index has lost come along too. A record is copied to temp, put on the orphan list or
// left behind.
void CompactRun::CopyRecords(TNotesDatabase& db, TNotesDatabase& temp) {
    core::TFolderFileCache cache;
    core::InitFolderFileCache(cache);
    const std::int32_t records = db.DataRecordCount();
    // A deleted record that no index entry names was retired by a rename or move (its notes live on
    // under the new name); it is nobody's deletion to keep. An unreadable index names nothing.
    std::vector<bool> named(static_cast<std::size_t>(std::max(records, 0)), db.Damage.IndexUnreadable);
    for (std::int32_t p = 0; p < db.EntryCount(); ++p) {
        std::int32_t entry = 0;
        if (GetIndexEntry(db, p, entry) && entry >= 0 && entry < records) named[entry] = true;
    }
    for (std::int32_t n = 1; n < records && !DatabaseStopFlag; ++n) {
        if (n % 125 == 0 && hooks.Pump) hooks.Pump();
        if (hooks.Progress) hooks.Progress(n);
        std::uint16_t result = 0;
        std::string text;
        TNotesRecord record;
        ReadNotesDataRecord(db, n, result, record);
        // Counts this record and those after it: with 100 records and a failure at 90, 10 are
        // added for 90 to 99. The sum comes on top of what the damage report put there before.
        if (result != kNotesOk && result != kNotesCorrupted) {
            // The rest of the data file cannot be read.
            out.Unreadable += records - n;
            break;
        }
        const bool corrupted = result == kNotesCorrupted;
        const std::uint8_t flags = record.Flags();
        const bool live = flags & kNotesLive;
        // Live and corrupted records go on even when no index entry names them.
        if (!live && !corrupted && !named[n]) continue;
        const std::string key = record.FileName();
        const bool absolute = core::IsAbsolutePath(NotesKeyFolder(key));
        const bool content = !NotesFlagsLackContent(flags);
        const bool corruptedKey = IsCorruptedNotesKey(key);
        // Deleted records are carried over just in the keep mode, and just when they hold notes.
        const bool keepDeleted = mode == kReorgCompactKeep && (flags & kNotesHasNotes) && !live;
        // Corrupted records are eligible whatever their flags, since flags of a damaged record
        // prove little.
        const bool eligible =
            (live && absolute && content) || keepDeleted || (corruptedKey && live) || corrupted;
        // Only records with notes go to the removed list: a fingerprint alone is rebuilt from the picture.
        const bool listable = live && absolute && (flags & kNotesHasNotes);
        bool kept = false, orphan = false;
        if (eligible) {
            std::int32_t date = 0;
            std::int64_t size = 0;
            const bool found = absolute && core::LookupFolderFileCache(cache, key, date, size);
            // Corrupted records are kept without looking for a picture, so a damaged key does not
            // turn them into orphans.
            kept = found || corruptedKey || corrupted;
            // A deleted copy never overwrites a record of the same name that was already kept.
            if (kept && keepDeleted && !corrupted) {
                TNotesRecord probe;
                std::string probeFolder;
                std::uint16_t exists = 0;
                MakeNotesKey(probeFolder, probe, key);
                NotesRecordExists(temp, probe, probeFolder, text, exists);
                // Leaves the record out without a log text, so it counts neither as kept nor as
                // removed.
                if (exists == kNotesOk) continue;
            }
            if (kept) {
                std::string newKey = key;
                if (corrupted) {
                    Call(hooks.Error, "Corrupted record:\r\r" + key);
                    Log("+Adding: Corrupted renamed record:" + FileNamePart(key));
                    newKey = "$CORRUPTED\\\\" + key;
                    ++out.Corrupted;
                } else {
                    Log("+Adding: " + FileNamePart(key));
                }
                record.SetFileName(newKey);
                // Derived after SetFileName, so that the folder belongs to the new key and not to
                // the old one.
                std::string newFolder = NotesKeyFolder(record.FileName());
                // A picture that was found brings the record's date and size up to date; otherwise
                // the stored values go over unchanged.
                const std::int32_t useDate = found ? date : record.FileDate();
                const std::uint32_t useSize = found ? static_cast<std::uint32_t>(size) : record.FileSize();
                // The live flag is set for deleted records as well: they are first written like
                // the others and then deleted in temp, which leaves them there as deleted records.
                WriteNotesRecord(temp, record, newFolder,
                                 static_cast<std::uint8_t>(flags | kNotesLive | kNotesReplaceFlags), true,
                                 useDate, useSize, result, text);
                if (result == kNotesOk && keepDeleted)
                    DeleteNotesRecord(temp, record, newFolder, text, result);
                if (result == kNotesFull) {
                    Call(hooks.Error, text);
                    break;
                }
                if (result != kNotesOk) Call(hooks.Error, "Problem ADDING " + newKey + " to TEMP DataBase");
            } else if (content && (flags & 0xFC)) {
                // The picture is missing but the record has content, so it is held back for the
                // resolving step. Line is -1 when the removed list has no line for it.
                orphan = true;
                TOrphan o;
                o.Key = key;
                o.Size = record.FileSize();
                o.Date = record.FileDate();
                o.Line = listable ? AddLine(record) : -1;
                orphans.push_back(std::move(o));
                ++out.OrphansFound;
            }
        }
        if (!kept && (absolute || corruptedKey)) {
            // Orphans are logged as removed here too. Run takes that back with a '<' text for
            // those that were kept or relinked.
            Log("-Removing: " + FileNamePart(key) + " from DataBase");
            // An orphan's line was already added above; adding it here again would list it twice.
            if (!orphan && listable) AddLine(record);
        }
    }
    core::FreeFolderFileCache(cache);
}

// Opens both databases, copies, resolves the orphans, closes both and then swaps the files. Until
// the swap the original pair is not replaced, so the earlier ways out just have to close and
// delete the temporary files.
void CompactRun::Run() {
    TNotesDatabase& db = SharedNotesDatabase();
    TNotesDatabase& temp = TempNotesDatabase();
    const std::string tempBase = TempNotesBasePath(basePath);
    std::uint16_t openResult = 0, createResult = 0, tempResult = 1;
    OpenOrCreateNotesDatabase(basePath, db, kNotesRecordLimit, openResult);
    if (openResult != kNotesOk) Call(hooks.Error, "Could NOT OPEN " + basePath + " DataBase File!");
    // Clears away a temporary pair left by a run that was cut short, before a new one is created
    // under the same name.
    RemoveFiles(tempBase);
    CreateNotesDatabase(tempBase, temp, createResult);
    if (createResult != kNotesOk) {
        Call(hooks.Error, "Could NOT CREATE TEMP DataBase File!");
    } else {
        temp.CommitDelayMs = 60 * 60 * 1000;  // one commit at the close
        OpenNotesDatabaseFiles(tempBase, temp, kNotesRecordLimit, tempResult);
        if (tempResult != kNotesOk) Call(hooks.Error, "Could NOT OPEN TEMP DataBase File!");
    }
    // Answers whether the temporary database closed well, as its files are the ones to be swapped
    // in. A failed close of the old database is reported but does not change the answer.
    const auto closeBoth = [&] {
        std::uint16_t r = 0;
        std::string text;
        if (db.Open) {
            CloseNotesDatabase(db, r, text);
            if (r != kNotesOk) Call(hooks.Error, "Could NOT CLOSE " + basePath + " DataBase File!");
        }
        if (temp.Open) {
            CloseNotesDatabase(temp, r, text);
            if (r != kNotesOk) Call(hooks.Error, "Could NOT CLOSE " + basePath + "_TMP DataBase File!");
            return r == kNotesOk;
        }
        return true;
    };
    // Tested once after all attempts, so that whichever database did open is closed again.
    if (openResult != kNotesOk || createResult != kNotesOk || tempResult != kNotesOk) {
        closeBoth();
        RemoveFiles(tempBase);
        return;
    }
    if (hooks.Total) hooks.Total(GetNotesRecordCount(db));
    // Set before CopyRecords, which adds to it; afterwards it would wipe out that count.
    out.Unreadable = db.Damage.UnreadableRecords();
    // Remembered now, because the database is closed by the time the closing message needs it.
    const bool damaged = db.Damage.Damaged();
    CopyRecords(db, temp);
    // A stopped copy holds part of the records and must not replace the whole.
    if (DatabaseStopFlag) {
        closeBoth();
        RemoveFiles(tempBase);
        out.Stopped = true;
        return;
    }

    // CopyRecords collected the orphans in data file order; the resolver is given them in key
    // order.
    std::sort(orphans.begin(), orphans.end(),
              [](const TOrphan& a, const TOrphan& b) { return CompareNotesKeys(a.Key, b.Key) < 0; });
    TOrphanResolution resolution;
    // The resolution works directly on the two open databases, so it has to be finished before
    // closeBoth.
    resolution.Db = &db;
    resolution.Temp = &temp;
    resolution.Orphans = std::move(orphans);
    // Without a hook there is nobody to ask, and the orphans are kept by adding them back.
    if (hooks.ResolveOrphans && !resolution.Orphans.empty())
        hooks.ResolveOrphans(resolution);
    else
        AddOrphansBack(db, temp, resolution.Orphans, resolution.TakenCareOf, {}, hooks.Error);
    out.Relinked = resolution.Relinked;
    // Orphans taken care of lose their line in the removed list. One that the resolver erased is
    // in neither list, so its line stays and it is reported as removed.
    for (const auto& o : resolution.TakenCareOf)
        if (o.Line >= 0 && o.Line < static_cast<int>(lineGone.size())) lineGone[o.Line] = true;
    for (const auto& o : resolution.Orphans) Log("<Adding: " + o.Key);
    for (const auto& o : resolution.TakenCareOf) Log("<Adding: " + o.Key);

    // Both databases are closed before their files are swapped. If the temporary one did not close
    // well, the swap is not tried.
    const bool tempClosed = closeBoth();
    bool placed = false;
    if (tempClosed) {
        // The hold on the files is taken before the swap, handed to it and released at the end of
        // this block; without it nothing is replaced.
        TNotesFilesHold hold(basePath);
        if (hold.Ok()) {
            const NotesPairResult swap = ReplaceNotesDatabasePair({.basePath = basePath,
                                                                   .namSource = tempBase + ".NAM",
                                                                   .idxSource = tempBase + ".IDX",
                                                                   .fault = hooks.SwapFault,
                                                                   .hold = &hold});
            placed = swap.ok;
        }
    }
    RemoveFiles(tempBase);
    // Returns before Ok, Completed and the removed list are set, so the outcome does not claim
    // removals that never took effect.
    if (!placed) {
        Call(hooks.Error, "Problem RENAMING " + basePath);
        return;
    }
    if (out.Corrupted > 0)
        Warn(
            hooks, "CORRUPTED RECORDS FOUND...",
            "There were " + std::to_string(out.Corrupted) + " corrupted records found.",
            "These records have been renamed to $CORRUPTED\\\\###originalfilename\r\rNow they can be located "
            "at "
            "the front of the database starting at record #1. You can review them and fix what may be needed "
            "to be fixed.");
    if (damaged || out.Unreadable > 0)
        Warn(hooks, "Database fixed...",
             "The database kept " + std::to_string(out.Kept) + " records; " + std::to_string(out.Unreadable) +
                 " records couldn't be read.",
             "Every record that could be read from the data file was kept" +
                 std::string(out.Corrupted > 0 ? " (damaged ones under $CORRUPTED\\\\)" : "") +
                 ". The files as they were before are kept as backup set #1.");
    Log("Compacting Complete!");
    // Filled just now, after the swap, when the removals are real.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!lineGone[i]) out.RemovedList.push_back(lines[i]);
    out.Ok = true;
    out.Completed = true;
}

}  // namespace

namespace {

bool KeepBackupBeforeCompact(const std::string& basePath, const TReorgHooks& hooks, TReorgOutcome& out) {
    // Without a data file there is nothing to copy. The compaction may go on, and BackupMade stays
    // unset.
    if (!os::FileExists(basePath + ".NAM")) return true;
    // The shared database is closed first, so the copy is not made from files it still holds open.
    CloseSharedNotesDatabase();
    const NotesBackupOutcome backup = MakeNotesBackupSet({.basePath = basePath, .trash = hooks.TrashOldSet});
    if (!backup.ok) {
        Call(hooks.Error,
             "The database could not be copied into a new backup set before compacting" +
                 (backup.failedFile.empty() ? std::string(".") : " (" + backup.failedFile + ").") +
                 "\r\rNothing was changed.");
        return false;
    }
    out.BackupMade = true;
    return true;
}

}  // namespace

// Recovery comes before both modes, so that neither reads a half-swapped pair. A compaction starts
// just when KeepBackupBeforeCompact answers true; otherwise the outcome goes back as it is.
TReorgOutcome RunReorg(int mode, const std::string& basePath, const TReorgHooks& hooks) {
    // A stop left from an earlier run would end this one at once. For the same reason a stop set
    // before this call has no effect.
    DatabaseStopFlag = false;
    // Whatever a run that was cut short left is put right before the files are read.
    RecoverNotesDatabasePair(basePath);
    TReorgOutcome out;
    if (mode == kReorgVerify) {
        out = RunVerify(basePath, hooks);
    } else if (!KeepBackupBeforeCompact(basePath, hooks, out)) {
        // Nothing is replaced without a copy of what it replaces.
    } else {
        CompactRun run{basePath, hooks, mode, {}, {}, {}, {}};
        run.Run();
        // The run has an outcome of its own, so the backup mark is carried over before that
        // outcome replaces this one.
        run.out.BackupMade = out.BackupMade;
        out = std::move(run.out);
    }
    // After a stop or a failed swap nothing was removed: no removed list then.
    if (!SharedNotesDatabase().Open) {
        // The run may have left the shared database closed; a use is taken and given back at once
        // to open it again.
        TNotesDatabaseUse use;
        OpenNotesDatabase(use);
        ReleaseNotesDatabase(use);
    }
    return out;
}

}  // namespace database
