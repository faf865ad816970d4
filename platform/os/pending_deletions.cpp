// pending_deletions.cpp — reading, writing, extending and carrying out the pending-deletion list.
#include "platform/os/pending_deletions.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <set>

#include "platform/os/field_escape.h"
#include "platform/os/file_queries.h"
#include "platform/os/path_tools.h"
#include "platform/os/special_folders.h"

namespace os {

namespace {

// Deletes one item now: a folder only when empty, anything else (a link too) with unlink.
// True when it is gone afterwards.
bool DeleteNow(const std::string& path) {
    struct stat st {};
    // lstat looks at a link itself, not its target, so a link to a folder goes to unlink below and
    // the target stays. A path already missing counts as gone.
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (S_ISDIR(st.st_mode)) return ::rmdir(path.c_str()) == 0;
    return ::unlink(path.c_str()) == 0;
}

}  // namespace

std::string PendingDeletionsFile() {
    return SettingsFolder() + "PendingDeletions.txt";
}

std::vector<std::string> ReadPendingDeletions() {
    std::string text;
    std::vector<std::string> items;
    if (!ReadWholeFile(PendingDeletionsFile(), text)) return items;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // A raw carriage return here can only belong to the line ending, as one inside a name is
        // stored as "%0D".
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) items.push_back(UnescapeField(line));
        start = end + 1;
    }
    return items;
}

bool WritePendingDeletions(const std::vector<std::string>& items) {
    const std::string file = PendingDeletionsFile();
    if (items.empty()) return ::unlink(file.c_str()) == 0 || errno == ENOENT;
    std::string text;
    // Escaping keeps each path on one line: a line feed inside a name would otherwise split it
    // into two entries when read back.
    for (const auto& item : items) text += EscapeField(item) + "\n";
    return ForceDirectories(ParentOf(file)) && WriteFileAtomically(file, text, 0600);
}

int SchedulePendingDeletions(const std::vector<std::string>& paths, bool deleteNowWhenPossible) {
    std::vector<std::string> pending = ReadPendingDeletions();
    // The set only answers whether a path is listed; the vector keeps the order in which items
    // will be deleted.
    std::set<std::string> known(pending.begin(), pending.end());
    int added = 0;
    for (std::string p : paths) {
        if (p.empty() || p[0] != '/') continue;
        // Cut before the root check, so "//" becomes "/" and is refused too, and "/a/" matches a
        // listed "/a".
        if (p.size() > 1 && p.back() == '/') p.pop_back();
        if (p == "/") continue;
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0) continue;  // neither file nor folder: nothing to do
        // A failed deletion, such as a folder that still has contents, falls through and is
        // listed.
        if (deleteNowWhenPossible && DeleteNow(p)) continue;
        if (known.insert(p).second) {
            pending.push_back(p);
            ++added;
        }
    }
    if (added > 0 && !WritePendingDeletions(pending)) return 0;
    return added;
}

int CarryOutPendingDeletions() {
    const std::vector<std::string> pending = ReadPendingDeletions();
    if (pending.empty()) return 0;
    std::vector<std::string> left;
    int deleted = 0;
    // Order matters: a folder listed after its files is empty by its turn and goes in this pass;
    // listed before them, it waits for the next.
    for (const auto& p : pending) {
        if (p.empty() || p[0] != '/' || p == "/") continue;  // nothing but absolute paths, never the root
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0) continue;
        if (DeleteNow(p))
            ++deleted;
        else
            left.push_back(p);
    }
    // With nothing left, this removes the list file.
    WritePendingDeletions(left);
    return deleted;
}

}  // namespace os
