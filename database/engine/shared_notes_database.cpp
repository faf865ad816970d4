// shared_notes_database.cpp — the program-wide database, its path and the borrow tokens.
#include "database/engine/shared_notes_database.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QTimer>

#include "platform/os/file_queries.h"
#include "platform/os/special_folders.h"

namespace database {

namespace {

// A static inside the function is built on the first call, so it is ready whenever it is used. The
// relative name holds until ApplyNotesDatabasePath copies the configured path over it.
std::string& WorkingBasePath() {
    static std::string path = "KVNOTES";
    return path;
}

// Starts as failed, so asking before the first open does not report success.
std::uint16_t& OpenResult() {
    static std::uint16_t result = kNotesFailed;
    return result;
}

bool& FlushArmed() {
    static bool armed = false;
    return armed;
}

void FlushShared() {
    // Disarmed before the flush, so that a later change can start a timer again. Result and text
    // of the flush are dropped here.
    FlushArmed() = false;
    std::uint16_t result = 0;
    std::string text;
    FlushNotesDatabase(SharedNotesDatabase(), result, text);
}

// Commits the tail of a batch once its delay has passed, while the event loop runs; without an
// event loop the next change, an explicit flush or the close commits it.
void ArmFlushTimer(int delayMs) {
    auto* app = QCoreApplication::instance();
    // One timer at a time: a request while one is armed is ignored, so further changes do not push
    // the commit back.
    if (!app || FlushArmed()) return;
    FlushArmed() = true;
    // With the application as its context, the call is dropped if the application object is gone
    // by then.
    QTimer::singleShot(delayMs, app, [] { FlushShared(); });
}

std::int64_t SizeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
}

}  // namespace

std::string DefaultDatabasePath() {
    return os::CommonDataFolder() + "DatabaseV1/QX_Database";
}

void InitDefaultDatabasePath() {
    DatabasePath = DefaultDatabasePath();
    os::ForceDirectories(os::CommonDataFolder() + "DatabaseV1/");
    ApplyNotesDatabasePath();
}

// An open database keeps its files; the copied path counts from the next open.
void ApplyNotesDatabasePath() {
    WorkingBasePath() = DatabasePath;
}

const std::string& NotesWorkingBasePath() {
    return WorkingBasePath();
}

TNotesDatabase& SharedNotesDatabase() {
    static TNotesDatabase db;
    return db;
}

TNotesDatabase& TempNotesDatabase() {
    static TNotesDatabase db;
    return db;
}

void OpenNotesDatabase(TNotesDatabaseUse& use) {
    TNotesDatabase& db = SharedNotesDatabase();
    if (!db.Open) {
        ApplyNotesDatabasePath();
        db.CurrentIndexPosition = 0;
        db.CurrentRecordNumber = 0;
        // Set before the open, so that the first change can already arm the timer.
        db.OnCommitPending = ArmFlushTimer;
        OpenOrCreateNotesDatabase(WorkingBasePath(), db, kNotesRecordLimit, OpenResult());
    }
    use.Position = GetNotesPosition(db);
    // Reset on each open, so a borrower that wants the database closed must set it afterwards.
    use.CloseOnRelease = false;
}

void ReleaseNotesDatabase(TNotesDatabaseUse& use) {
    TNotesDatabase& db = SharedNotesDatabase();
    if (use.CloseOnRelease) {
        std::uint16_t result = 0;
        std::string text;
        // Another holder may have closed it already. Borrowers are not counted: closing here
        // closes it for all of them.
        if (db.BlocksAllocated) CloseNotesDatabase(db, result, text);
    } else {
        SetNotesPosition(db, use.Position);
    }
}

std::uint16_t SharedNotesOpenResult() {
    return OpenResult();
}

bool NotesDatabaseReadable() {
    TNotesDatabaseUse use;
    OpenNotesDatabase(use);
    TNotesDatabase& db = SharedNotesDatabase();
    std::uint16_t result = 0;
    std::int32_t number = 0;
    std::string folder;
    TNotesRecord record;
    ReadFirstNotesRecord(true, db, result, number, folder, record);
    // An empty database answers the first read with out of range, which counts as readable only if
    // the open succeeded.
    bool readable = result == kNotesOutOfRange && db.Open;
    if (result == kNotesOk) {
        ReadLastNotesRecord(true, db, result, number, folder, record);
        readable = result == kNotesOk;
    }
    // The reads above moved the current position; the release puts it back.
    ReleaseNotesDatabase(use);
    return readable;
}

void CloseSharedNotesDatabase() {
    TNotesDatabase& db = SharedNotesDatabase();
    if (!db.BlocksAllocated) return;
    std::uint16_t result = 0;
    std::string text;
    CloseNotesDatabase(db, result, text);
}

std::int64_t CountNotesRecords() {
    // The division drops a partial record at the end: 4,096 bytes are 4 records, less the header
    // 3.
    return SizeOf(WorkingBasePath() + ".NAM") / static_cast<std::int64_t>(kNotesRecordSize) - 1;
}

std::int64_t GetNotesDatabaseSize() {
    // Uses the configured path and not the working one; the two differ from a change of
    // DatabasePath until it is applied.
    return SizeOf(DatabasePath + ".NAM") + SizeOf(DatabasePath + ".IDX");
}

}  // namespace database
