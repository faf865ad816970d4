// trash.cpp — moving files and folders into the freedesktop trash.
#include "platform/os/trash.h"

#include "platform/os/path_tools.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace os {

namespace {

// A relative XDG_DATA_HOME is ignored just like an unset one, and the path is then built under
// HOME, with "/" standing in when HOME is unset or empty.
std::string DefaultHomeTrash() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return WithSlash(data) + "Trash";
    const char* home = std::getenv("HOME");
    return WithSlash(home && *home ? home : "/") + ".local/share/Trash";
}

// A folder of ours: made 0700 when missing; an existing one must be a real folder owned by `uid`.
bool EnsureOwnFolder(const std::string& folder, uid_t uid) {
    // EEXIST is no failure here, because the check below decides whether what exists will do. Only
    // the last folder is made, so the parent must already be there.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    // lstat does not follow links, so a link to a folder fails S_ISDIR and is refused.
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid;
}

std::string LocalTimeText(std::time_t when) {
    std::tm tm{};
    localtime_r(&when, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    return buf;
}

bool WriteAllTo(int fd, const std::string& text) {
    std::size_t done = 0;
    // write may take fewer bytes than asked, so the loop goes on from what was done, and a call
    // interrupted by a signal is tried again.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The n-th name tried for `name` in the trash: the name itself, then "stem.2.ext", …
std::string CandidateName(const std::string& name, bool isFolder, int n) {
    if (n == 1) return name;
    // A dot in a folder's name does not start an extension: as the second try, folder "a.b"
    // becomes "a.b.2", while file "a.b" becomes "a.2.b".
    const std::string ext = isFolder ? std::string() : ExtensionOf(name);
    return name.substr(0, name.size() - ext.size()) + "." + std::to_string(n) + ext;
}

}  // namespace

TrashChoice ChooseTrash(const std::string& realPath, const TrashContext& context) {
    const std::vector<MountEntry> mounts = context.mounts.empty() ? ReadMountTable() : context.mounts;
    const std::string homeTrash = context.homeTrash.empty() ? DefaultHomeTrash() : context.homeTrash;
    const uid_t uid = context.uid == static_cast<uid_t>(-1) ? ::getuid() : context.uid;

    TrashChoice choice;
    // The result points into the local mount list, so two paths are on the same mount exactly when
    // the pointers are equal.
    const MountEntry* pathMount = FindMountHolding(mounts, realPath);
    if (!pathMount) return choice;
    const MountEntry* homeMount = FindMountHolding(mounts, RealPathOf(homeTrash));
    if (homeMount == pathMount) {
        // Nothing is made for the home trash here; MoveToTrash makes it once this choice is
        // returned.
        choice.place = TrashPlace::Home;
        choice.trashFolder = homeTrash;
        return choice;
    }
    // The root mount becomes an empty text, so that adding "/.Trash" does not give a double slash.
    const std::string top = pathMount->mountPoint == "/" ? "" : pathMount->mountPoint;
    const std::string shared = top + "/.Trash";
    struct stat st {};
    // The shared folder is trusted only when it is a real folder with the sticky bit, so
    // other users cannot take over this user's sub-folder.
    if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        const std::string mine = shared + "/" + std::to_string(uid);
        // If the sub-folder cannot be had, control falls through to the per-user folder at the top
        // of the mount.
        if (EnsureOwnFolder(mine, uid)) {
            choice.place = TrashPlace::VolumeShared;
            choice.trashFolder = mine;
            choice.topFolder = top.empty() ? "/" : top;
            return choice;
        }
    }
    const std::string own = top + "/.Trash-" + std::to_string(uid);
    // When this fails too, the place stays None, which MoveToTrash reports as an error before
    // touching the item.
    if (EnsureOwnFolder(own, uid)) {
        choice.place = TrashPlace::VolumeUser;
        choice.trashFolder = own;
        choice.topFolder = top.empty() ? "/" : top;
    }
    return choice;
}

TrashResult MoveToTrash(const std::string& path, const TrashContext& context) {
    TrashResult result;
    if (path.empty()) {
        result.error = "no path";
        return result;
    }
    // The trailing slash must go first: with it, lstat would follow a link to a folder instead of
    // looking at the link.
    const std::string absolute = WithoutSlash(AbsolutePath(path));
    struct stat st {};
    if (absolute == "/" || ::lstat(absolute.c_str(), &st) != 0) {
        result.error = "not found";
        return result;
    }
    // The folder is made real; the item itself is not followed (a link goes as the link).
    const std::string parent = RealPathOf(ParentOf(absolute));
    // With /home/u/pics linking to /data/p, the path /home/u/pics/x becomes /data/p/x, so the
    // mount is chosen by where the item really lies.
    const std::string real = (parent == "/" ? "" : parent) + "/" + NameOf(absolute);
    const uid_t uid = context.uid == static_cast<uid_t>(-1) ? ::getuid() : context.uid;

    const TrashChoice choice = ChooseTrash(real, context);
    if (choice.place == TrashPlace::None) {
        result.error = "no trash can be used on this drive";
        return result;
    }
    if (choice.place == TrashPlace::Home) {
        const std::string dataFolder = ParentOf(choice.trashFolder);
        struct stat dataSt {};
        // The loop makes each level in turn, "/a" and then "/a/b". Its mkdir results are ignored
        // because levels may already exist; a real failure shows up in EnsureOwnFolder below.
        if (::stat(dataFolder.c_str(), &dataSt) != 0) {
            // $XDG_DATA_HOME itself may be missing on a fresh account.
            for (std::size_t i = 1; i <= dataFolder.size(); ++i)
                if (i == dataFolder.size() || dataFolder[i] == '/')
                    ::mkdir(dataFolder.substr(0, i).c_str(), 0700);
        }
        if (!EnsureOwnFolder(choice.trashFolder, uid)) {
            result.error = "the trash folder cannot be made";
            return result;
        }
    }
    const std::string files = choice.trashFolder + "/files";
    const std::string info = choice.trashFolder + "/info";
    if (!EnsureOwnFolder(files, uid) || !EnsureOwnFolder(info, uid)) {
        result.error = "the trash folder cannot be made";
        return result;
    }

    std::string recorded = real;
    if (choice.place != TrashPlace::Home) {
        const std::string top = choice.topFolder == "/" ? "" : choice.topFolder;
        // For top "/mnt/usb" and item "/mnt/usb/x/pic.png" this skips 8 characters and the slash,
        // leaving "x/pic.png". For the root mount it drops just the leading slash.
        recorded = real.substr(top.size() + 1);
    }
    const std::string record = "[Trash Info]\nPath=" + PercentEncodePath(recorded) +
                               "\nDeletionDate=" + LocalTimeText(std::time(nullptr)) + "\n";

    const std::string name = NameOf(real);
    const bool isFolder = S_ISDIR(st.st_mode);
    for (int n = 1; n < 100000; ++n) {
        const std::string candidate = CandidateName(name, isFolder, n);
        const std::string infoPath = info + "/" + candidate + ".trashinfo";
        // Making the record claims the name: with O_EXCL only one process can succeed, and the
        // others get EEXIST and try the next number.
        UniqueFd fd(::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd.Valid()) {
            if (errno == EEXIST) continue;
            result.error = std::string("the trash record cannot be made: ") + std::strerror(errno);
            return result;
        }
        const std::string target = files + "/" + candidate;
        struct stat existing {};
        // The record just made would describe the wrong item, so it is removed before the next
        // name is tried.
        if (::lstat(target.c_str(), &existing) == 0) {  // left there without a record
            fd.Reset();
            ::unlink(infoPath.c_str());
            continue;
        }
        // The record is flushed to disk before the move, so the item does not enter the trash
        // ahead of the note of where it came from.
        const bool written = WriteAllTo(fd.Get(), record) && ::fsync(fd.Get()) == 0;
        fd.Reset();
        bool moved = false;
        if (written) {
            // RENAME_NOREPLACE fails with EEXIST if the target appeared after the check above.
            // Where the flag is not supported (EINVAL or ENOSYS), plain rename is used, but only
            // after another look at the target, because rename would replace an existing file.
            moved = ::renameat2(AT_FDCWD, real.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0;
            if (!moved && (errno == EINVAL || errno == ENOSYS) && ::lstat(target.c_str(), &existing) != 0)
                moved = ::rename(real.c_str(), target.c_str()) == 0;
        }
        if (!moved) {
            // Kept before unlink, which may change errno.
            const int saved = errno;
            ::unlink(infoPath.c_str());
            // Only a failed move counts as a taken name; an EEXIST seen without a written record
            // does not lead to another try.
            if (written && saved == EEXIST) continue;
            result.error = std::string("cannot move into the trash: ") + std::strerror(saved);
            return result;
        }
        result.ok = true;
        result.trashedAs = target;
        return result;
    }
    // Reached only after all 99,999 names were found taken.
    result.error = "no free name in the trash";
    return result;
}

// A failure does not stop the rest. Failed paths are appended to the list without clearing it,
// their error texts are dropped, and an empty input gives true.
bool MoveToTrash(const std::vector<std::string>& paths, std::vector<std::string>* failed) {
    bool all = true;
    for (const auto& p : paths) {
        if (!MoveToTrash(p).ok) {
            all = false;
            if (failed) failed->push_back(p);
        }
    }
    return all;
}

}  // namespace os
