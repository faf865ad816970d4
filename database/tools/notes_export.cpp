// notes_export.cpp — the export loop.
#include "database/tools/notes_export.h"

#include "database/engine/notes_database.h"
#include "database/tools/notes_csv.h"
#include "platform/os/path_tools.h"

namespace database {

NotesExportOutcome ExportNotesRecords(TNotesDatabase& db, const NotesExportRequest& r) {
    NotesExportOutcome out;
    std::string text = BuildNotesCsvHeader() + "\r\n";
    const auto take = [&](const TNotesRecord& record) {
        if (!(record.Flags() & kNotesLive) || NotesKeyFolder(record.KeyView()).empty()) return;
        text += BuildNotesCsvLine(record, r.keepLineBreaks);
        text += "\r\n";
        ++out.written;
    };
    std::int64_t tagged = 0;
    for (const auto& e : r.files) tagged += e.tagged ? 1 : 0;

    std::int64_t counter = 0;
    const auto report = [&](std::int64_t done, std::int64_t total) {
        if (r.status && out.written % 5 == 0) r.status("Exporting record:" + std::to_string(counter));
        if (r.progress) r.progress(done, total);
    };
    if (r.scope == NotesExportScope::AllRecords) {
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
            if (taggedOnly && !entry.tagged) continue;
            TNotesRecord record;
            std::string folder, errorText;
            std::uint16_t result = kNotesFailed;
            MakeNotesKey(folder, record, entry.path);
            ReadNotesRecord(db, record, folder, errorText, result);
            if (result == kNotesOk) take(record);
            counter = taggedOnly ? out.written : position;
            report(taggedOnly ? out.written : position, total);
        }
    }
    if (!os::WriteFileAtomically(r.target, text)) {
        out.failed = true;
        out.written = 0;
    }
    return out;
}

}  // namespace database
