// folder_records.cpp — the start-up check of the current folder's records.
#include "database/search/folder_records.h"

#include <exception>

#include "core/base/drive_guard.h"
#include "core/base/text_helpers.h"
#include "database/records/batch_records.h"

namespace database {

// Makes sure the files of a folder have records by reading each one's record and writing a blank
// one where the read fails. The check walks the list in order, then handles the current file
// through the same step. Progress, cancelling, clock and message pump come in as hooks that may
// each be empty. Once the progress window is open it stays the condition for status texts and for
// asking about a cancel.
TNotesRecord MakeBlankNotesRecord(const std::string& file, const std::string& category,
                                  const std::string& dateTaken) {
    TNotesRecord record;
    std::string folder;
    MakeNotesKey(folder, record, file);
    record.SetCategory(category);
    record.SetDatePhotoTaken(dateTaken);
    return record;
}

// The folder for the write is taken from the finished key, so record and folder cannot disagree.
// The result starts as failed and is then set by the write.
std::uint16_t AddBlankNotesRecord(TNotesDatabase& db, const std::string& file, const std::string& category,
                                  const std::string& dateTaken, std::string& errorText) {
    TNotesRecord record = MakeBlankNotesRecord(file, category, dateTaken);
    std::string folder = NotesKeyFolder(record.KeyView());
    std::uint16_t result = kNotesFailed;
    WriteNotesRecord(db, record, folder, 4, false, 0, 0, result, errorText);
    return result;
}

TFolderCheckResult CheckFolderRecords(TNotesDatabase& db, const std::vector<std::string>& files,
                                      const std::string& currentFile, const std::string& newCategory,
                                      const TFolderCheckHooks& hooks) {
    TFolderCheckResult out;
    if (files.empty()) return out;
    const std::size_t count = files.size();
    const auto dateOf = [&](const std::string& f) {
        return hooks.DateTaken ? hooks.DateTaken(f) : DateTakenOfFile(f);
    };
    // Reached from the size check and from the time check; the flag makes sure the window is
    // opened once only.
    const auto openProgress = [&] {
        if (out.ProgressShown) return;
        out.ProgressShown = true;
        if (hooks.OpenProgress) hooks.OpenProgress();
    };
    // Strictly more: 3000 files start without the window, 3001 open it at once.
    if (count > kLargeFolderFileCount) {
        openProgress();
        if (hooks.LargeFolderNotice) hooks.LargeFolderNotice(count);
    }
    const auto process = [&](const std::string& file, std::size_t i) {
        TNotesRecord record;
        std::string folder, errorText;
        MakeNotesKey(folder, record, file);
        if (i % 30 == 0 && hooks.Pump) hooks.Pump();
        std::uint16_t result = kNotesFailed;
        ReadNotesRecord(db, record, folder, errorText, result);
        bool added = false;
        // Only a failed read leads to a new record; any other result leaves what is stored
        // untouched. A write that fails is not listed among the added files, and the check goes
        // on.
        if (result == kNotesFailed) {
            std::string writeError;
            if (AddBlankNotesRecord(db, file, newCategory, dateOf(file), writeError) == kNotesOk) {
                out.AddedFiles.push_back(file);
                added = true;
            }
        }
        if (i % 10 == 0 && out.ProgressShown && hooks.Progress) {
            // The number shown counts the file in hand as still to do: with 40 files, index 10
            // gives "Checking:[30]" and reports 11 of 40.
            const std::string left =
                core::IntToText(static_cast<std::int64_t>(count) - static_cast<std::int64_t>(i));
            hooks.Progress((added ? "Adding:[" : "Checking:[") + left + "]  " + file, i + 1, count);
        }
    };
    try {
        const std::uint32_t start = hooks.Clock ? hooks.Clock() : 0;
        for (std::size_t i = 0; i < count; ++i) {
            // Tested before each file, so a slow small folder gets the window part way through.
            // Without a clock a small folder never shows it.
            if (!out.ProgressShown && hooks.Clock &&
                core::TickDiff(start, hooks.Clock()) > kFolderCheckProgressDelayMs)
                openProgress();
            process(files[i], i);
            // A cancel can only come from the progress window, so it is not asked for before that
            // is open.
            if (out.ProgressShown && hooks.Cancelled && hooks.Cancelled()) {
                out.Cancelled = true;
                break;
            }
        }
        if (!currentFile.empty() && core::DoesFileExist(currentFile)) process(currentFile, count);
    } catch (const std::exception&) {
        // What was added stays; the window goes on with the records it has.
    }
    return out;
}

}  // namespace database
