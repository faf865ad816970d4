// rename_journal.h — the two journals every copy of the program shares: the rename journal
// "RenamedList.Txt" (renames, moves, copies and deletions waiting to be applied to the stores
// keyed by path) and the shortcut journal "ShortCuts.Txt" (every applied rename or move, stamped,
// for the shortcut repair). Both live in $XDG_DATA_HOME/Brontel/RenamedList/.
//
//   "RenamedList.Txt"   "FILE:" + change entry    one file change; consecutive lines form a batch
//                       "FOLDER:" + change entry  one folder change, applied alone
//   "ShortCuts.Txt"     "<y,m,d,h,n,s>" + change entry of kind 0 (local time, no leading zeros)
//
// A journal line is taken only when it parses completely: "FILE:" or "FOLDER:", then "*R*" or
// "*C*" with both paths, or "*D*" with a path and "?". Anything else (a line cut short by a
// crash, a line of another program) is reported and skipped, never applied as a folder change.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "monitor/journal/journal_file.h"

namespace journal {

inline constexpr const char* kRenameJournalName = "RenamedList.Txt";
inline constexpr const char* kShortCutJournalName = "ShortCuts.Txt";
inline constexpr const char* kFileLineHead = "FILE:";
inline constexpr const char* kFolderLineHead = "FOLDER:";

// The journal folder with a trailing "/": "RenamedList" in "Brontel" of the common application
// folder, else "RenamedList" beside the program. Made (with its parents) by every call.
std::string GetRenameJournalFolder();

// One parsed line of the rename journal.
struct JournalLine {
    bool folder = false;        // "FOLDER:" (else "FILE:")
    int kind = 0;               // 0 renamed or moved, 1 copied, 2 deleted
    std::string first, second;  // second empty for kind 2
    std::string item;           // the change entry as written
};
// The line when it parses completely, else nothing.
std::optional<JournalLine> ParseJournalLine(const std::string& line);
// The change entry when it parses completely (the same rules without the head).
std::optional<JournalLine> ParseChangeItem(const std::string& item);

// The two journals of one folder. Tests make their own over a temporary folder; the program
// uses Journals().
class RenameJournals {
public:
    explicit RenameJournals(std::string folder);
    const std::string& Folder() const { return folder_; }
    JournalFile& Renames() { return renames_; }
    JournalFile& ShortCuts() { return shortCuts_; }
    void SetLockWait(std::chrono::milliseconds wait);

    // ---- Writers of the rename journal (each answers how the write went) ----
    JournalStatus AppendFileItemsToJournal(const std::vector<std::string>& items);
    JournalStatus AppendFolderRename(const std::string& oldPath, const std::string& newPath);
    JournalStatus AppendFolderCopy(const std::string& oldPath, const std::string& newPath);
    JournalStatus AppendFolderDelete(const std::string& path);
    // Any mix of lines already headed "FILE:" or "FOLDER:", in order. Without keep, lines that
    // cannot be written are not kept here (the caller keeps them).
    JournalStatus AppendLines(const std::vector<std::string>& lines, bool keep = true);
    // The byte size of "RenamedList.Txt" (0 when missing).
    std::int64_t GetRenameJournalSize() const;

    // ---- The shortcut journal ----
    // With items: each item of kind 0 with its stamp; without items and with withPair, the
    // stamped kind-0 item of the two folders (each ending in "/").
    JournalStatus AppendShortCutJournal(const std::vector<std::string>& items, const std::string& oldPath,
                                        const std::string& newPath, bool withPair);
    // Every trimmed non-empty line; with empty the file is emptied in the same lock.
    JournalStatus ReadShortCutJournal(bool empty, std::vector<std::string>& lines);
    JournalStatus WriteShortCutJournal(bool append, const std::vector<std::string>& lines);
    // Whether at least one non-empty line waits (reads at most the first few).
    bool HasPendingShortCutUpdates();

private:
    std::string folder_;
    JournalFile renames_;
    JournalFile shortCuts_;
};

// The program's journals in GetRenameJournalFolder() (made at first use).
RenameJournals& Journals();
// Tests point the program's journals at another folder; empty goes back to the real one.
void SetJournalFolderForTesting(const std::string& folder);

}  // namespace journal
