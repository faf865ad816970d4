// journal_file.cpp — the locked CR LF journal file.
#include "monitor/journal/journal_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/os/file_queries.h"
#include "platform/os/path_tools.h"

namespace journal {

namespace {

// Keeps a journal of CR LF lines that several processes may append to, read and shorten. Each
// operation that touches the journal's contents first takes an exclusive lock on a companion
// ".lock" file, trying again at this interval until its wait runs out. Lines given to Append go
// through backlog_, which holds them in memory until a write succeeds. AppendOrFail and Read write
// that backlog out before their own work, and Rewrite adds it after the new contents. AppendLocked
// takes no lock itself, so its callers must hold one.
constexpr std::chrono::milliseconds kLockRetry{10};

bool MakeFolderOf(const std::string& path) {
    const std::string folder = os::ParentOf(path);
    return folder.empty() || os::ForceDirectories(folder);
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A signal may interrupt the write before any byte is out, and a write may also be
        // partial; the loop goes on from done. A result of 0 counts as a failure, so it can't loop
        // for ever.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

}  // namespace

// Gives one finished line without its CR LF and moves offset behind it. For "a\r\nb" the first
// call gives "a" and offset 3. The second returns false and leaves offset at 3, where the
// unfinished "b" begins.
bool NextJournalLine(const std::string& text, std::size_t& offset, std::string& line) {
    const std::size_t end = text.find('\n', offset);
    if (end == std::string::npos) return false;
    line.assign(text, offset, end - offset);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    offset = end + 1;
    return true;
}

// The exclusive lock on the lock file, taken with a bounded wait.
class JournalFile::Lock {
public:
    Lock(const std::string& journalPath, std::chrono::milliseconds wait) {
        if (!MakeFolderOf(journalPath)) {
            status_ = JournalStatus::Failed;
            return;
        }
        fd_ = UniqueFd(::open((journalPath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        if (!fd_.Valid()) {
            status_ = JournalStatus::Failed;
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + wait;
        for (;;) {
            if (::flock(fd_.Get(), LOCK_EX | LOCK_NB) == 0) {
                status_ = JournalStatus::Done;
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) {
                status_ = JournalStatus::Failed;
                return;
            }
            // Checked after a try, so even a wait of 0 tries once. With a wait of 25 ms the tries
            // come at about 0, 10, 20 and 30 ms, and the last one ends as Busy.
            if (std::chrono::steady_clock::now() >= deadline) {
                status_ = JournalStatus::Busy;
                return;
            }
            std::this_thread::sleep_for(kLockRetry);
        }
    }
    ~Lock() {
        // The lock file itself stays on disk. If it were deleted, two processes could each lock a
        // different file of the same name.
        if (status_ == JournalStatus::Done) ::flock(fd_.Get(), LOCK_UN);
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    JournalStatus Status() const { return status_; }

private:
    UniqueFd fd_;
    JournalStatus status_ = JournalStatus::Failed;
};

JournalFile::JournalFile(std::string path) : path_(std::move(path)) {}

JournalStatus JournalFile::AppendLocked(const std::vector<std::string>& lines) {
    if (lines.empty()) return JournalStatus::Done;
    UniqueFd fd(::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
    if (!fd.Valid()) return JournalStatus::Failed;
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) return JournalStatus::Failed;
    std::string text;
    if (st.st_size > 0) {
        char last = 0;
        // The file ends in a cut line. Closing it first keeps the new line apart: "ab\r\ncd" plus
        // "ef" becomes "ab\r\ncd\r\nef\r\n".
        if (::pread(fd.Get(), &last, 1, st.st_size - 1) == 1 && last != '\n') text = "\r\n";
    }
    text += Joined(lines);
    if (!WriteAll(fd.Get(), text)) {
        // Leave no half line behind: the next reader would take it for a cut line at best.
        [[maybe_unused]] const int ignored = ::ftruncate(fd.Get(), st.st_size);
        return JournalStatus::Failed;
    }
    return JournalStatus::Done;
}

JournalStatus JournalFile::Append(const std::vector<std::string>& lines) {
    // Queued before the write, so lines keep their order and a Busy or Failed result leaves them
    // for the next attempt.
    backlog_.insert(backlog_.end(), lines.begin(), lines.end());
    return FlushBacklog();
}

// Unlike Append, it doesn't keep the given lines when it fails; the caller still has them and
// decides. Older backlog lines go first, and once written they are cleared even if the new lines
// then fail.
JournalStatus JournalFile::AppendOrFail(const std::vector<std::string>& lines) {
    Lock lock(path_, lockWait_);
    if (lock.Status() != JournalStatus::Done) return lock.Status();
    if (!backlog_.empty()) {
        if (AppendLocked(backlog_) != JournalStatus::Done) return JournalStatus::Failed;
        backlog_.clear();
    }
    return AppendLocked(lines);
}

JournalStatus JournalFile::FlushBacklog() {
    if (backlog_.empty()) return JournalStatus::Done;
    Lock lock(path_, lockWait_);
    if (lock.Status() != JournalStatus::Done) return lock.Status();
    const JournalStatus status = AppendLocked(backlog_);
    if (status == JournalStatus::Done) backlog_.clear();
    return status;
}

JournalStatus JournalFile::Read(std::vector<std::string>& lines, bool empty, bool* cutLastLine) {
    lines.clear();
    if (cutLastLine) *cutLastLine = false;
    Lock lock(path_, lockWait_);
    if (lock.Status() != JournalStatus::Done) return lock.Status();
    // Lines kept from an earlier busy append are older than anything read now.
    if (!backlog_.empty() && AppendLocked(backlog_) == JournalStatus::Done) backlog_.clear();

    UniqueFd fd(::open(path_.c_str(), (empty ? O_RDWR : O_RDONLY) | O_CLOEXEC));
    // A journal that doesn't exist yet reads as no lines, not as an error.
    if (!fd.Valid()) return errno == ENOENT ? JournalStatus::Done : JournalStatus::Failed;
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || st.st_size > kJournalReadLimit) return JournalStatus::Failed;
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::pread(fd.Get(), text.data() + got, text.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return JournalStatus::Failed;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    text.resize(got);

    std::size_t offset = 0;
    for (std::string line; NextJournalLine(text, offset, line);) lines.push_back(std::move(line));
    // offset stands behind the last line feed, so any bytes left over are an unfinished line.
    if (cutLastLine) *cutLastLine = offset < text.size();
    // Emptied under the same lock as the read, so no other process can append in between and lose
    // its lines. If it fails, the lines are withheld, because they are still in the file and would
    // be handed out twice.
    if (empty && got > 0 && ::ftruncate(fd.Get(), 0) != 0) {
        lines.clear();
        return JournalStatus::Failed;
    }
    return JournalStatus::Done;
}

// Removes the given lines from the front, but only if the file begins with exactly those;
// otherwise it fails and changes nothing. With a, b and c in the file, dropping a and b leaves c.
JournalStatus JournalFile::DropLeading(const std::vector<std::string>& lines,
                                       const std::function<bool()>& beforeDrop, bool dropCutTail) {
    Lock lock(path_, lockWait_);
    if (lock.Status() != JournalStatus::Done) return lock.Status();
    std::string text;
    if ((!lines.empty() || dropCutTail) && Size() > 0 &&
        !os::ReadWholeFile(path_, text, static_cast<std::uint64_t>(kJournalReadLimit)))
        return JournalStatus::Failed;
    std::size_t offset = 0;
    std::string line;
    for (const std::string& want : lines)
        if (!NextJournalLine(text, offset, line) || line != want) return JournalStatus::Failed;
    // Runs after the check and before the file changes, and returning false calls the drop off.
    // The lock is held, so a callback that uses a locking method on the same journal would wait
    // and get Busy.
    if (beforeDrop && !beforeDrop()) return JournalStatus::Failed;
    std::string rest = text.substr(offset);
    // A line a crash cut short (every append ends its lines) is never finished.
    const bool cutOnly = !rest.empty() && rest.find('\n') == std::string::npos;
    if (dropCutTail && cutOnly) rest.clear();
    // Nothing was dropped, so the file isn't rewritten.
    if (offset == 0 && rest.size() == text.size()) return JournalStatus::Done;
    if (!os::WriteFileAtomically(path_, rest, 0600)) return JournalStatus::Failed;
    return JournalStatus::Done;
}

JournalStatus JournalFile::Rewrite(const std::vector<std::string>& lines) {
    Lock lock(path_, lockWait_);
    if (lock.Status() != JournalStatus::Done) return lock.Status();
    if (!os::WriteFileAtomically(path_, Joined(lines), 0600)) return JournalStatus::Failed;
    // The new contents are already in place, so a failure here still returns Done and the backlog
    // waits for the next call.
    if (!backlog_.empty() && AppendLocked(backlog_) == JournalStatus::Done) backlog_.clear();
    return JournalStatus::Done;
}

// Takes no lock, so the size may be out of date at once unless the caller holds it. A missing
// journal, or a path that isn't a regular file, counts as 0.
std::int64_t JournalFile::Size() const {
    struct stat st {};
    return ::stat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : 0;
}

}  // namespace journal
