// shortcut_links_fixture.h — a temporary tree with pictures, documents and real shortcut links
// (symbolic links named *.lnk), and the helpers the repair tests share.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/change_entries.h"
#include "core/base/program_globals.h"
#include "platform/vcl/base/datetime.h"
#include "tests/harness/fixtures.h"

namespace monitor::testing {

// Gives the shortcut tests real symbolic links in a temporary directory, with dates they can set
// and read back. Dos and JournalLine build link dates and stamped journal lines from the same
// calendar values, so tests can place a move before, at or after a link's date. LinkTree creates
// the files and links and, while it lives, replaces the global list of picture extensions;
// ReadLink and OwnMTime then show what the tested code did to a link itself.
inline std::string ReadLink(const std::string& link) {
    char buf[4096];
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf);
    return n < 0 ? std::string() : std::string(buf, static_cast<std::size_t>(n));
}

// By default reads the date of the link and not of its target; -1 stands for a failed call.
inline std::int64_t OwnMTime(const std::string& path, bool follow = false) {
    struct stat st {};
    const int rc = follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
    return rc == 0 ? static_cast<std::int64_t>(st.st_mtime) : -1;
}

// Noon is the default, as in JournalLine, so the same day gives the same second in both. DOS times
// count in steps of two seconds, so an odd second does not survive.
inline std::int32_t Dos(int y, int mo, int d, int h = 12, int mi = 0, int s = 0) {
    return DateTimeToFileDate(EncodeDate(y, mo, d) + EncodeTime(h, mi, s, 0));
}

// A stamped journal line of a rename or move.
inline std::string JournalLine(int y, int mo, int d, const std::string& oldPath, const std::string& newPath) {
    std::string entry;
    core::MakeChangeEntry(oldPath, newPath, 0, entry);
    return core::ChangeEntryStamp(y, mo, d, 12, 0, 0) + entry;
}

class LinkTree {
public:
    LinkTree() {
        // The list is global, so the old value is kept for the destructor; otherwise this setting
        // would reach later tests.
        previous_ = core::SupportedImageExtensions;
        core::SupportedImageExtensions = "*.JPG;*.PNG;";
    }
    ~LinkTree() { core::SupportedImageExtensions = previous_; }
    LinkTree(const LinkTree&) = delete;
    LinkTree& operator=(const LinkTree&) = delete;

    // Callers append names directly, so the path has to end in a slash.
    std::string Root() const { return dir.Path(); }
    std::string File(const std::string& relative, std::time_t mtime = 1500000000) {
        const std::string path = dir.Write(relative, "bytes of " + relative);
        testing_support::SetModificationTime(path, mtime);
        return path;
    }
    // A link at `relative` pointing at `target`, its own date set to `date`.
    std::string Link(const std::string& relative, const std::string& target, std::int32_t date) {
        const std::string path = dir / relative;
        // For "links/a.lnk" the last slash is at 5, so the first 6 characters, "links/", are
        // created.
        dir.MakeDir(relative.substr(0, relative.rfind('/') + 1));
        ::symlink(target.c_str(), path.c_str());
        // The access time is left alone and only the modification time is set, on the link and not
        // on its target.
        struct timespec times[2] = {{0, UTIME_OMIT}, {FileDateToUnixTime(date), 0}};
        ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
        return path;
    }

    testing_support::TempDir dir;

private:
    std::string previous_;
};

}  // namespace monitor::testing
