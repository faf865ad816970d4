// rename_journal.cpp — the journal folder, the line formats and the journals' writers and readers.
#include "monitor/journal/rename_journal.h"

#include <memory>

#include "core/base/change_entries.h"
#include "core/base/program_globals.h"
#include "core/base/windows_version.h"
#include "platform/os/file_queries.h"
#include "platform/os/path_tools.h"

namespace journal {

namespace {

// Space, tab, CR and LF all count as blank, so text made only of these comes back empty and
// ReadShortCutJournal leaves it out.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string Entry(const std::string& first, const std::string& second, int kind) {
    std::string entry;
    core::MakeChangeEntry(first, second, kind, entry);
    return entry;
}

std::string Stamped(const std::string& item) {
    std::string line;
    core::AddTimeStampPrefix(item, line);
    return line;
}

// The string is built at the first call, and the reference lets SetJournalFolderForTesting assign
// to it. Empty means that no override is set.
std::string& FolderOverride() {
    static std::string folder;
    return folder;
}

}  // namespace

std::string GetRenameJournalFolder() {
    if (!FolderOverride().empty()) {
        os::ForceDirectories(FolderOverride());
        return os::WithSlash(FolderOverride());
    }
    const std::string common = core::GetCommonAppFolder();
    // A common folder of fewer than three characters, such as an empty one or "/", is not used and
    // the folder beside the program takes its place. Both results end in "/", like the override.
    const std::string folder = common.size() < 3 ? os::WithSlash(core::ExeFolder) + "RenamedList/"
                                                 : os::WithSlash(common) + "Brontel/RenamedList/";
    os::ForceDirectories(folder);
    return folder;
}

std::optional<JournalLine> ParseChangeItem(const std::string& item) {
    if (item.size() < 3) return std::nullopt;
    const std::string head = item.substr(0, 3);
    JournalLine line;
    if (head == "*R*")
        line.kind = 0;
    else if (head == "*C*")
        line.kind = 1;
    else if (head == "*D*")
        line.kind = 2;
    else
        return std::nullopt;
    // The paths are field-escaped, so exactly one "*" separates them.
    const std::string rest = item.substr(3);
    const auto star = rest.find('*');
    if (star == std::string::npos || rest.find('*', star + 1) != std::string::npos) return std::nullopt;
    // A deletion cut off just after its "*" has nothing where the "?" belongs and is refused here,
    // while the raw text is still at hand.
    if (line.kind == 2 && rest.substr(star + 1) != "?") return std::nullopt;
    std::string first, second;
    int kind = 0;
    core::ParseChangeEntry(item, first, second, kind);
    // Only absolute paths pass, so an empty or relative name never reaches the stores.
    if (first.empty() || first.front() != '/') return std::nullopt;
    if (line.kind == 2) {
        second.clear();
    } else if (second.empty() || second.front() != '/') {
        return std::nullopt;
    }
    line.first = std::move(first);
    line.second = std::move(second);
    // The entry is kept as written because ApplyUnit batches and sorts file changes as entries,
    // not as split paths.
    line.item = item;
    return line;
}

std::optional<JournalLine> ParseJournalLine(const std::string& text) {
    const std::string file = kFileLineHead, folder = kFolderLineHead;
    bool isFolder = false;
    std::string item;
    if (text.compare(0, file.size(), file) == 0) {
        item = text.substr(file.size());
    } else if (text.compare(0, folder.size(), folder) == 0) {
        isFolder = true;
        item = text.substr(folder.size());
    } else {
        return std::nullopt;
    }
    auto line = ParseChangeItem(item);
    if (line) line->folder = isFolder;
    return line;
}

// Both journal paths are built from folder_, so it must stay declared before them in the class:
// members are initialised in declaration order.
RenameJournals::RenameJournals(std::string folder)
    : folder_(os::WithSlash(folder)),
      renames_(folder_ + kRenameJournalName),
      shortCuts_(folder_ + kShortCutJournalName) {}

void RenameJournals::SetLockWait(std::chrono::milliseconds wait) {
    renames_.SetLockWait(wait);
    shortCuts_.SetLockWait(wait);
}

// One Append call writes the whole list under one lock, so a line from another process cannot
// split the batch. Items are not checked here; one that does not parse is logged and skipped when
// the journal is applied.
JournalStatus RenameJournals::AppendFileItemsToJournal(const std::vector<std::string>& items) {
    std::vector<std::string> lines;
    lines.reserve(items.size());
    for (const auto& item : items) lines.push_back(kFileLineHead + item);
    return renames_.Append(lines);
}

JournalStatus RenameJournals::AppendFolderRename(const std::string& oldPath, const std::string& newPath) {
    return renames_.Append({kFolderLineHead + Entry(oldPath, newPath, 0)});
}

JournalStatus RenameJournals::AppendFolderCopy(const std::string& oldPath, const std::string& newPath) {
    return renames_.Append({kFolderLineHead + Entry(oldPath, newPath, 1)});
}

JournalStatus RenameJournals::AppendFolderDelete(const std::string& path) {
    return renames_.Append({kFolderLineHead + Entry(path, {}, 2)});
}

JournalStatus RenameJournals::AppendLines(const std::vector<std::string>& lines, bool keep) {
    return keep ? renames_.Append(lines) : renames_.AppendOrFail(lines);
}

std::int64_t RenameJournals::GetRenameJournalSize() const {
    return renames_.Size();
}

// A non-empty `items` decides alone: the two paths are then ignored, even if no item is a rename.
// Folder copies and deletions arrive with withPair false and so add no line.
JournalStatus RenameJournals::AppendShortCutJournal(const std::vector<std::string>& items,
                                                    const std::string& oldPath, const std::string& newPath,
                                                    bool withPair) {
    std::vector<std::string> lines;
    if (!items.empty()) {
        for (const auto& item : items) {
            const auto parsed = ParseChangeItem(item);
            if (parsed && parsed->kind == 0) lines.push_back(Stamped(item));
        }
    } else if (withPair && !oldPath.empty() && !newPath.empty()) {
        lines.push_back(Stamped(Entry(os::WithSlash(oldPath), os::WithSlash(newPath), 0)));
    }
    return shortCuts_.Append(lines);
}

JournalStatus RenameJournals::ReadShortCutJournal(bool empty, std::vector<std::string>& lines) {
    std::vector<std::string> raw;
    const JournalStatus status = shortCuts_.Read(raw, empty);
    // The result is cleared whatever the status, so no lines means an empty journal only together
    // with Done.
    lines.clear();
    for (const auto& line : raw)
        if (std::string t = Trimmed(line); !t.empty()) lines.push_back(std::move(t));
    return status;
}

JournalStatus RenameJournals::WriteShortCutJournal(bool append, const std::vector<std::string>& lines) {
    return append ? shortCuts_.Append(lines) : shortCuts_.Rewrite(lines);
}

// The cheap checks come first: the backlog in memory, then the size, which needs no lock. The
// content is read last because a file holding only blank lines has a size but nothing pending.
bool RenameJournals::HasPendingShortCutUpdates() {
    if (!shortCuts_.Backlog().empty()) return true;
    if (shortCuts_.Size() == 0) return false;
    std::vector<std::string> lines;
    ReadShortCutJournal(false, lines);
    return !lines.empty();
}

// The folder is looked up on each call, and a different one replaces the object together with its
// backlog and lock wait. A reference from an earlier call must not be used after such a change.
RenameJournals& Journals() {
    static std::unique_ptr<RenameJournals> journals;
    static std::string folder;
    const std::string wanted = GetRenameJournalFolder();
    if (!journals || folder != wanted) {
        journals = std::make_unique<RenameJournals>(wanted);
        folder = wanted;
    }
    return *journals;
}

// Takes effect at the next Journals() call, which sees that the folder differs and makes new
// journals there.
void SetJournalFolderForTesting(const std::string& folder) {
    FolderOverride() = folder;
}

}  // namespace journal
