// cleanup_apply.cpp — Apply of the to-be-cleaned sets.
#include "duplicates/cleanup/cleanup_apply.h"

#include <sys/stat.h>

#include "core/base/drive_guard.h"
#include "core/base/shell_links.h"
#include "core/services/file_kinds.h"

namespace duplicates {

namespace {

// Carries out the clean-up decisions: ApplyCleanSets walks the sets in order and sends the files
// that are neither kept nor protected to the trash, optionally leaving a shortcut. RemoveComments
// deals with a file's voice and text companions before the file itself goes. Both reach the
// outside through Calls, which puts a default behind several unset ports. Marks are written back
// to the TSetsData as the loop advances, while the counters, the result and a standing "to all"
// answer carry over from set to set.
const char* const kCR = "\r";

// Has to be called before the file is moved, as afterwards there is nothing to measure. A file
// that cannot be examined counts as 0 bytes.
std::int64_t SizeOnDisk(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
}

// The ports with the program's defaults in the members left unset.
struct Calls {
    explicit Calls(const TCleanupApplyPorts& p) : ports(p) {}
    // Only a reference, so the ports must outlive this object.
    const TCleanupApplyPorts& ports;

    bool Exists(const std::string& path) const {
        return ports.FileExists ? ports.FileExists(path) : core::FileExists(path);
    }
    bool Shortcut(const std::string& target, const std::string& link) const {
        return ports.CreateShortcut ? ports.CreateShortcut(target, link)
                                    : core::CreateShortcut(target, "", link, kShortcutDescription);
    }
    void ClearAttributes(const std::string& path) const {
        if (ports.ClearAttributes)
            ports.ClearAttributes(path);
        else
            core::ClearFileAttributes(path);
    }
    // Sounds are stopped and attributes cleared before the move, since a playing or read-only file
    // could hinder it. Without a DeleteToTrash port the result is false, so nothing is counted as
    // removed.
    bool Trash(const std::string& path) const {
        if (ports.StopAllSounds) ports.StopAllSounds();
        ClearAttributes(path);
        return ports.DeleteToTrash && ports.DeleteToTrash(path);
    }
    void Pump(int times) const {
        if (ports.ProcessMessages)
            for (int i = 0; i < times; ++i) ports.ProcessMessages();
    }
    // Reads through the pointer at each call, so a click handled during Pump or inside a port is
    // seen at the next check.
    bool Cancelled() const { return ports.CancelFlag && *ports.CancelFlag; }
};

// The comment files of one removed file: asked about unless an earlier "to all" answer holds.
void RemoveComments(const Calls& c, const std::string& file, bool withAll, int& toAll,
                    TCleanupCounters& counters) {
    std::string voice, comment;
    if (c.ports.FindCompanions) c.ports.FindCompanions(file, voice, comment);
    const struct {
        const std::string& path;
        const char* kind;
    } companions[] = {{voice, "Voice Comment"}, {comment, "Text Comment"}};
    for (const auto& companion : companions) {
        if (companion.path.empty() || !c.Exists(companion.path)) continue;
        // 0 means that no standing answer exists. After a 9 for a voice comment, the text comment
        // and the companions of all later files are left alone without a question.
        int answer = toAll;
        if (answer == 0) {
            const std::string kind = companion.kind;
            answer = c.ports.AskYesNo
                         ? c.ports.AskYesNo(withAll, "Deleting " + kind + " File...",
                                            "Do you wish to delete the following " + kind + " file?",
                                            companion.path)
                         : kCleanupNo;
            // A plain Yes or No holds for this one companion and is not stored.
            if (answer == kCleanupYesToAll || answer == kCleanupNoToAll) toAll = answer;
        }
        if (answer != kCleanupYes && answer != kCleanupYesToAll) continue;
        const std::int64_t size = SizeOnDisk(companion.path);
        if (c.Trash(companion.path)) {
            ++counters.CommentsRemoved;
            counters.BytesRecovered += size;
        }
    }
}

}  // namespace

// Inode numbers are unique only within one device, so both values are compared. If either path
// cannot be examined the answer is false.
bool IsSameFileOnDisk(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

TCleanupApplyResult ApplyCleanSets(TSetsData& clean, bool makeShortcuts, TCleanupCounters& counters,
                                   const TCleanupApplyPorts& ports) {
    const Calls c(ports);
    TCleanupApplyResult result;
    std::vector<std::string>& files = clean.Files();
    // With a single set the "to all" answers are not offered.
    const bool withAll = clean.SetCount() > 1;
    int toAll = 0;
    for (int position = 1; position <= clean.SetCount(); ++position) {
        // Lets a waiting click on Cancel be handled before the flag is read.
        c.Pump(10);
        if (c.Cancelled()) {
            result.Cancelled = true;
            break;
        }
        TSetType set = clean.GetSet(position - 1);
        set.Mark = 1;
        // GetSet returns a copy, so a changed mark takes effect only through PutSet.
        clean.PutSet(position - 1, set);
        ++result.SetsApplied;
        if (ports.ShowSet) ports.ShowSet(position);
        // Without a valid choice of the file to keep, nothing may be removed. An undecided set
        // normally has KeepIndex -1 and ends here.
        if (!set.Done || set.KeepIndex < 0 || set.KeepIndex >= set.FileCount) continue;
        // KeepIndex counts within the set: with FirstIndex 10 and KeepIndex 2 the kept file is
        // files[12].
        const std::string kept = files[static_cast<std::size_t>(set.FirstIndex + set.KeepIndex)];
        // Checked before the first removal, because with the kept file gone the others may be the
        // last copies.
        if (!c.Exists(kept)) {
            set.Mark = 0;  // nothing of it was applied: it stays to be cleaned
            clean.PutSet(position - 1, set);
            --result.SetsApplied;
            if (ports.ShowSeriousError) ports.ShowSeriousError(KeptFileMissingText(kept));
            result.Cancelled = result.SeriousError = true;
            break;
        }
        for (int i = 0; i < set.FileCount && !result.SeriousError; ++i) {
            if (i == set.KeepIndex) continue;
            std::string& entry = files[static_cast<std::size_t>(set.FirstIndex + i)];
            const std::string file = entry;
            if (clean.IsProtectedPath(file)) {
                ++counters.FilesProtected;
            } else if (IsSameFileOnDisk(file, kept)) {
                ++counters.FilesProtected;
                result.SameFileLeft.push_back(file);
            } else {
                RemoveComments(c, file, withAll, toAll, counters);
                // Taken before the move but added to the counter only when the move succeeded.
                const std::int64_t size = SizeOnDisk(file);
                if (c.Trash(file)) {
                    ++counters.FilesRemoved;
                    counters.BytesRecovered += size;
                    const std::string link = file + kShortcutEnding;
                    // "/p/a.jpg" gives the shortcut "/p/a.jpg.LNK". The list entry changes only if
                    // the shortcut was really made.
                    if (makeShortcuts && c.Shortcut(kept, link)) entry = link;
                }
            }
            // Catches a removal that took the kept file with it although the device and inode
            // differed, and stops before another file of the set goes.
            if (!c.Exists(kept)) {
                if (ports.ShowSeriousError) ports.ShowSeriousError(KeptFileDeletedText(kept));
                result.Cancelled = result.SeriousError = true;
            }
            if (ports.ShowCounters) ports.ShowCounters(counters);
            if (c.Cancelled()) result.Cancelled = true;
            if (result.Cancelled) break;
        }
        // A serious error leaves before the set is counted as cleaned; a user's cancel is acted on
        // only after the count.
        if (result.SeriousError) break;
        ++counters.SetsCleaned;
        if (ports.ShowCounters) ports.ShowCounters(counters);
        if (result.Cancelled) break;
    }
    return result;
}

std::string KeptFileMissingText(const std::string& path) {
    return std::string(
               "There was a serious error during the clean up process.\r\rThe file you wanted to KEEP does "
               "not exist anymore. You probably deleted it manually while this program was running, OR "
               "you have disconnected the network/USB drive where this file was located.\r\r") +
           path + kCR + kCR + "The clean up process is now CANCELED!";
}

std::string KeptFileDeletedText(const std::string& path) {
    return std::string(
               "There was a serious error during the clean up process.\r\rThe file chosen to KEEP has been "
               "deleted because the duplicate file that was being deleted was in fact NOT A DUPLICATE "
               "file, but instead the SAME file as the chosen file to keep.\r\rNOTE: You can recover the "
               "deleted file by using your Recycle Bin to recover the file named:\r\r") +
           path + kCR + kCR + "The clean up process is now CANCELED!";
}

std::string SameFileLeftText(const std::vector<std::string>& paths) {
    std::string text =
        "These files were NOT removed: each one is the file you chose to KEEP, reached through another "
        "folder (a linked or mounted folder), or a hard link of it. Removing it would remove the kept file "
        "or recover no space, so it was left in place and counted as protected:\r";
    // Each path begins with its own line break, so an empty list leaves just the explanation.
    for (const std::string& p : paths) text += std::string(kCR) + p;
    return text;
}

}  // namespace duplicates
