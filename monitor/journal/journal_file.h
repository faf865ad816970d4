// journal_file.h — one journal text file that several processes append to and one process
// reads and empties: lines end in CR LF, and every append, read, rewrite and read-and-empty holds
// an exclusive lock (flock) on a lock file beside it, so no line written between a reader's read
// and its emptying is lost.
//
// The wait for the lock is bounded. An append that cannot get the lock in time keeps its lines
// in this object and writes them, in order and before anything newer, with the next operation
// that gets the lock; a read that cannot get it answers "busy" and leaves the file for later.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace journal {

enum class JournalStatus {
    Done,    // the operation ran
    Busy,    // another process held the lock for longer than the wait
    Failed,  // the file or its folder could not be opened or written
};

// A journal larger than this is not read into memory at once; it is far beyond what years of
// renames write.
inline constexpr std::int64_t kJournalReadLimit = std::int64_t{512} << 20;

// The next whole line of `text` from `offset` on, its CR LF (or LF) removed, with `offset` moved
// past it; false, `offset` unchanged, when no whole line is left (at most a line without its end).
bool NextJournalLine(const std::string& text, std::size_t& offset, std::string& line);

class JournalFile {
public:
    // `path` is the journal; its lock file is `path` + ".lock".
    explicit JournalFile(std::string path);

    const std::string& Path() const { return path_; }
    // How long an operation waits for another process's lock (3 s unless set).
    void SetLockWait(std::chrono::milliseconds wait) { lockWait_ = wait; }

    // Appends each line with CR LF. A line that a crash left without its line end is closed
    // first, so the new line never runs into it. Busy or Failed: the lines are kept here for
    // the next operation.
    JournalStatus Append(const std::vector<std::string>& lines);
    // The same for a caller that keeps its lines itself: nothing is kept here on failure.
    JournalStatus AppendOrFail(const std::vector<std::string>& lines);
    // Every line (line ends removed; a last line without its line end is reported through
    // `cutLastLine` and left out). With `empty`, the file is emptied in the same lock.
    JournalStatus Read(std::vector<std::string>& lines, bool empty, bool* cutLastLine = nullptr);
    // Removes `lines` from the head of the file, in one lock with `beforeDrop` (which runs first
    // and can refuse by answering false). Failed when the file does not begin with exactly these
    // lines or `beforeDrop` refused; the file is then unchanged. Whatever follows them (lines
    // appended since) stays; a cut line right after them goes too with `dropCutTail`.
    JournalStatus DropLeading(const std::vector<std::string>& lines,
                              const std::function<bool()>& beforeDrop = {}, bool dropCutTail = false);
    // Replaces the whole file with these lines (atomically).
    JournalStatus Rewrite(const std::vector<std::string>& lines);
    // The byte size of the file, 0 when it is missing (no lock needed).
    std::int64_t Size() const;

    // Lines still waiting here because the lock could not be had.
    const std::vector<std::string>& Backlog() const { return backlog_; }
    // Writes the backlog when the lock can be had now.
    JournalStatus FlushBacklog();

private:
    class Lock;
    JournalStatus AppendLocked(const std::vector<std::string>& lines);

    std::string path_;
    std::chrono::milliseconds lockWait_{3000};
    std::vector<std::string> backlog_;
};

}  // namespace journal
