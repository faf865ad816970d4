// notes_export.cpp — the export loop.
#include "database/tools/notes_export.h"

#include "database/engine/notes_database.h"
#include "database/tools/notes_csv.h"
#include "platform/vcl/base/atomic_file.h"

namespace database {

namespace {

// The export's lines on their way to the file: sent on in blocks, so the whole export is never
// held in memory.
class TExportWriter {
public:
    // The extra 4,096 bytes leave room for the line that crosses the block mark, so the buffer
    // seldom has to grow. The descriptor is only borrowed and is not closed here.
    explicit TExportWriter(int fd) : fd_(fd) { text_.reserve(kBlock + 4096); }
    void Add(const std::string& line) {
        text_ += line;
        text_ += "\r\n";
        // The check follows the append, so a line is never split between two flushes and a block
        // can be larger than 64 KB.
        if (text_.size() >= kBlock) Flush();
    }
    // No destructor calls this, so whoever adds lines must flush at the end or the last partial
    // block is lost.
    void Flush() {
        WriteAllToFd(fd_, text_.data(), text_.size());
        text_.clear();
    }

private:
    static constexpr std::size_t kBlock = 64 * 1024;
    int fd_;
    std::string text_;
};

// Both branches pass their records through `take`, which filters and counts, and then call
// `report`. Results go into `out` as the loop runs, so the counts hold at whatever point it ends.
void WriteExport(TNotesDatabase& db, const NotesExportRequest& r, NotesExportOutcome& out, TExportWriter& w) {
    w.Add(BuildNotesCsvHeader());
    const auto take = [&](const TNotesRecord& record) {
        // Records without the live flag, and keys without a folder part, are left out and not
        // counted in `written`.
        if (!(record.Flags() & kNotesLive) || NotesKeyFolder(record.KeyView()).empty()) return;
        w.Add(BuildNotesCsvLine(record, r.keepLineBreaks));
        ++out.written;
    };
    // Counted ahead of the loop because progress needs its total from the first call on.
    std::int64_t tagged = 0;
    for (const auto& e : r.files) tagged += e.tagged ? 1 : 0;

    std::int64_t counter = 0;
    // `counter` is captured by reference, so each loop must set it before calling this.
    const auto report = [&](std::int64_t done, std::int64_t total) {
        if (r.status && out.written % 5 == 0) r.status("Exporting record:" + std::to_string(counter));
        if (r.progress) r.progress(done, total);
    };
    if (r.scope == NotesExportScope::AllRecords) {
        // Starts as failed, so the loop below runs only if the first read sets it to kNotesOk. Any
        // other result ends the loop.
        std::uint16_t result = kNotesFailed;
        std::int32_t number = 0;
        std::string folder;
        TNotesRecord record;
        const std::int64_t total = GetNotesRecordCount(db);
        std::int64_t read = 0;
        ReadFirstNotesRecord(true, db, result, number, folder, record);
        while (result == kNotesOk) {
            if (r.cancelled && r.cancelled()) {
                out.cancelled = true;
                break;
            }
            // Counts the skipped records too, since the total it is reported against covers the
            // whole database.
            ++read;
            counter = db.CurrentIndexPosition + 1;
            take(record);
            report(read, total);
            ReadNextNotesRecord(true, db, result, number, folder, record);
        }
    } else {
        const bool taggedOnly = r.scope == NotesExportScope::TaggedFiles;
        const std::int64_t total = taggedOnly ? tagged : static_cast<std::int64_t>(r.files.size());
        std::int64_t position = 0;
        for (const auto& entry : r.files) {
            if (r.cancelled && r.cancelled()) {
                out.cancelled = true;
                break;
            }
            ++position;
            // Comes after the cancel check, so a long run of untagged files can still be
            // interrupted.
            if (taggedOnly && !entry.tagged) continue;
            TNotesRecord record;
            std::string folder, errorText;
            std::uint16_t result = kNotesFailed;
            MakeNotesKey(folder, record, entry.path);
            ReadNotesRecord(db, record, folder, errorText, result);
            // A listed file without a readable record is passed over without an error, and the
            // export goes on.
            if (result == kNotesOk) take(record);
            counter = taggedOnly ? out.written : position;
            report(taggedOnly ? out.written : position, total);
        }
    }
    // Also reached after a cancel, which is how the records gathered up to then get into the file.
    w.Flush();
}

}  // namespace

NotesExportOutcome ExportNotesRecords(TNotesDatabase& db, const NotesExportRequest& r) {
    NotesExportOutcome out;
    try {
        // Written beside the target and renamed over it: a failure leaves the old file as it was.
        ReplaceFileAtomically(r.target,
                              [&](int fd) {
                                  // The writer lives only inside this callback, because the
                                  // descriptor belongs to ReplaceFileAtomically.
                                  TExportWriter w(fd);
                                  WriteExport(db, r, out, w);
                              },
                              {.newFileMode = 0644, .followLink = false});
    } catch (const EStreamError&) {
        out.failed = true;
        // The count is reset because the records written so far went into a file that did not
        // replace the target. Only EStreamError is turned into an outcome; other exceptions reach
        // the caller.
        out.written = 0;
    }
    return out;
}

}  // namespace database
