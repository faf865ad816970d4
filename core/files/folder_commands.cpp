// folder_commands.cpp — creating, renaming and deleting folders with their prompts, the silent
// deletions and the shared prompts.
#include "core/files/folder_commands.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <cerrno>

#include "core/base/path_helpers.h"
#include "core/files/file_operation_hooks.h"
#include "core/files/file_operations.h"
#include "core/files/operation_preparation.h"
#include "core/services/file_kinds.h"
#include "core/ui/question_dialog.h"
#include "core/ui/tool_window_guard.h"
#include "platform/os/file_queries.h"
#include "platform/os/mounts.h"
#include "platform/os/path_tools.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/base/unique_fd.h"
#include "platform/vcl/forms/dialogs.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"

namespace core {

namespace {

// Creates, renames and deletes folders, either after questions to the user or silently, and holds
// a few prompts shared by several windows. The prompted delete lists the folder, asks, refuses
// roots and hands the work to DeleteFileList. The silent delete first asks IsProtectedFolder, then
// empties the folder through open descriptors with EmptyFolderAt and removes what is left. Both
// deletes use IsMountPoint to recognise a drive root. Before a file is unlinked in the recursive
// emptying, the media player is made to let go of it.
const std::string kTwoBreaks = "\r\r";

// Looks for the path in the mount table first, then compares device numbers with the parent
// folder. If /mnt/usb is on device 2065 and /mnt on device 2049, it counts as a mount point even
// when the table has no such entry.
bool IsMountPoint(const std::string& path) {
    const std::string p = os::WithoutSlash(path);
    for (const auto& m : os::ReadMountTable())
        if (m.mountPoint == p) return true;
    // A bind mount or a mount the table does not show: another device than the parent.
    struct stat self {
    }, parent{};
    // lstat looks at a link itself, so a symbolic link to a folder on another drive is not a mount
    // point by this test.
    if (::lstat(p.c_str(), &self) != 0 || !S_ISDIR(self.st_mode)) return false;
    const std::string up = os::WithoutSlash(SafeExtractFilePath(p));
    if (::stat(up.empty() ? "/" : up.c_str(), &parent) != 0) return false;
    return self.st_dev != parent.st_dev;
}

// The names in a folder (no "." and ".."), not entering anything.
std::vector<std::string> ListNames(const std::string& folder) {
    // The names are collected before the caller acts on them, so no folder stream is open while
    // entries are deleted. A folder that cannot be opened gives an empty list, just like an empty
    // one.
    std::vector<std::string> names;
    if (DIR* d = ::opendir(os::WithoutSlash(folder).c_str())) {
        while (dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        ::closedir(d);
    }
    return names;
}

// The paths are compared as plain text, so the file is released only when the path is spelled the
// way the player reports it.
void ReleaseHeldFile(const std::string& path) {
    if (MainWindowHooks.MediaPlayerFile && MainWindowHooks.MediaPlayerFile() == path &&
        MainWindowHooks.ClearMediaPlayerFile)
        MainWindowHooks.ClearMediaPlayerFile();
}

// Empties the folder open at `dirFd` (its path `path`, for the media player check): files and
// links are unlinked; with recurse sub folders on the same device are emptied and removed.
void EmptyFolderAt(int dirFd, const std::string& path, dev_t device, bool recurse, int depth) {
    // closedir also closes the descriptor given to fdopendir. The duplicate takes that, and dirFd
    // stays open for the fstatat, unlinkat and openat calls below.
    DIR* d = ::fdopendir(::dup(dirFd));
    if (!d) return;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
    // Deleting starts after the whole listing is read, because removing entries during readdir can
    // leave it unspecified which ones are still returned. The path must end in a slash, since
    // names are appended to it directly.
    for (const auto& n : names) {
        struct stat st {};
        // Without AT_SYMLINK_NOFOLLOW a link to a folder would look like a folder. This way it
        // takes the unlink branch, and its target is left alone.
        if (::fstatat(dirFd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISDIR(st.st_mode)) {
            ReleaseHeldFile(path + n);
            // The first failure may come from the file's attributes, so they are cleared and the
            // unlink is tried once more. A second failure is not reported here; the file that
            // stays makes the later removal of its folder fail.
            if (::unlinkat(dirFd, n.c_str(), 0) != 0) {
                ClearFileAttributes(path + n);
                ::unlinkat(dirFd, n.c_str(), 0);
            }
            continue;
        }
        // The device is that of the top folder, handed down unchanged, so another file system
        // mounted at any level is skipped. The top folder has depth 0; a folder at depth
        // kMaxFolderDepth still loses its files, but its sub folders stay.
        if (!recurse || st.st_dev != device || depth >= kMaxFolderDepth) continue;
        // O_NOFOLLOW makes the open fail if the entry has become a link since the check above. The
        // descriptor stays open during the recursion, so each level of nesting holds one.
        const UniqueFd sub(::openat(dirFd, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!sub.Valid()) continue;
        EmptyFolderAt(sub.Get(), path + n + "/", device, true, depth + 1);
        ::unlinkat(dirFd, n.c_str(), AT_REMOVEDIR);
    }
}

}  // namespace

std::string FolderFailureCauses() {
    return "1. Folder by same name exists already\r"
           "2. You used some invalid characters in the folder name\r"
           "3. A movie is showing/playing from that folder\r"
           "4. An Explorer Window is open with that folder selected\r"
           "5. There's a file currently open in the folder\r"
           "6. You can't modify folders on CD-ROMs\r"
           "7. You can't modify folders on write-protected drives\r"
           "8. You don't have access rights to the folder";
}

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    // The leading :: selects the platform's function; without it this one would call itself
    // without end.
    return ::InputQuery(caption, prompt, value);
}

bool CreateSubFolderWithPrompt(const std::string& folder) {
    std::string name;
    // Cancelling ends quietly, while confirming an empty or unusable name goes on to the error
    // message below.
    if (!InputQuery("Enter name of new sub folder", "Folder Name:", name)) return false;
    // A name is one folder level: a "/" in it would make (or reach) another place.
    if (!name.empty() && name.find('/') == std::string::npos && name != "." && name != ".." &&
        os::CreateDir(AddTrailingBackslash(folder) + name))
        return true;
    AskMessageDlg("The folder could NOT be created! This could be caused by the following:" + kTwoBreaks +
                      FolderFailureCauses(),
                  mtError, mbOK);
    return false;
}

bool RenameFolderWithPrompt(const std::string& oldFolder, const std::string& newFolder) {
    // Viewers are asked to close before anything is changed; when this does not give leave to
    // proceed, the folder keeps its name and its attributes.
    if (!CloseViewersBeforeFileOperation(
             {.verb = "Rename", .folder = AddTrailingBackslash(oldFolder), .folderMode = true})
             .proceed)
        return false;
    const std::string from = RemoveTrailingBackslash(oldFolder), to = RemoveTrailingBackslash(newFolder);
    ClearFileAttributes(from);
    // Never onto an existing folder or file.
    const int code = FileCalls().RenameNoReplace(from, to);
    // Stored on success too, where the code is 0, and before the message below asks for the error
    // text.
    SetLastFileError(code);
    if (code == 0) {
        // The new path comes before the old one in this call.
        NotifyRenamedItems(0, 0, {}, to, from);
        return true;
    }
    AskMessageDlg("The folder could NOT be RENAMED! This could be caused by the following:" + kTwoBreaks +
                      GetLastErrorText() + kTwoBreaks + FolderFailureCauses(),
                  mtError, mbOK);
    return false;
}

bool DeleteFolderWithPrompt(const std::string& folderIn, TForm* ownerWindow) {
    const std::string folder = os::WithoutSlash(folderIn);
    if (AskYesNo(false, "Delete Folder?",
                 "About to Delete Folder." + kTwoBreaks + "Are you sure you want to delete the folder?",
                 folder, mtWarning) != mrYes)
        return false;
    // Read once, before the second question, so the count in that question and the list shown for
    // answer 3 agree with each other even if the folder changes meanwhile.
    const std::vector<std::string> names = ListNames(folder);
    // A drive root here is a mount point (the root folder included).
    const bool isRoot = folder == "/" || IsMountPoint(folder);
    if (!names.empty()) {
        const int answer = ShowMultiAsk("Files/Folders Located in folder",
                                        "There are " + std::to_string(names.size()) +
                                            " files/folders in the current folder you are trying to delete.",
                                        folder + kTwoBreaks + "Are you sure you want to delete the folder?",
                                        mtWarning, 3, "+&Delete Folder Now|Delete the folder now",
                                        "-&Do NOT Delete Folder |Do NOT delete the folder",
                                        "&Skip && View Files|Do NOT delete, but VIEW those files/folders "
                                        "that are located in the folder you "
                                        "want to delete");
        // Viewing the names counts as a refusal: the list is shown and the command ends without
        // deleting.
        if (answer == 3) {
            TFListBox list(nullptr);
            for (const auto& n : names) list.ListBox1->Items().Add(n);
            list.ShowModal();
            return false;
        }
        if (answer == 2) return false;
    }
    if (isRoot) {
        ShowMultiAsk("Can't delete root directory", "YOU CAN NOT delete the ROOT folder.",
                     "The root folder is the top most directory (It has NO parent folder)!", mtError, 1,
                     "&-Ok");
        return false;
    }
    // No need to leave the folder first: a Linux folder can go while a process sits in it.
    const int result = DeleteFileList(folder + '\0', true, ownerWindow);
    // Only result 1 brings up a message; any other result except 0 ends quietly with false.
    if (result == 0) return true;
    if (result == 1) AskMessageDlg("There was a problem with deleting the current folder!", mtError, mbOK);
    return false;
}

// Tests the path both as given and with its links resolved, so a link that leads to the home
// folder is refused as well. With the home folder /home/user, /home is refused because "/home/"
// begins that path, while /home/us is not, because "/home/us/" does not.
bool IsProtectedFolder(const std::string& folderIn) {
    const std::string folder = os::WithoutSlash(folderIn);
    if (folder.empty() || folder == "/") return true;
    char resolved[PATH_MAX];
    // realpath fails for a path that does not exist; the spelling given is then tested in its
    // place.
    const std::string real = ::realpath(folder.c_str(), resolved) ? std::string(resolved) : folder;
    if (real == "/") return true;
    const std::string home = os::WithoutSlash(os::HomeFolder());
    char homeResolved[PATH_MAX];
    const std::string realHome = ::realpath(home.c_str(), homeResolved) ? std::string(homeResolved) : home;
    if (folder == home || real == realHome) return true;
    // A folder that holds the home folder.
    if (realHome.rfind(real + "/", 0) == 0) return true;
    return IsMountPoint(folder) || IsMountPoint(real);
}

bool DeleteFolderTree(const std::string& folderIn, bool recurse) {
    if (folderIn.empty()) return false;
    const std::string folder = os::WithoutSlash(folderIn);
    if (IsProtectedFolder(folder)) return false;
    // O_NOFOLLOW: a link in the folder's place is not a folder to empty.
    {
        const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd.Valid()) return false;
        struct stat st {};
        // The device is read from the open descriptor, so it belongs to the very folder being
        // emptied. Without recurse, a folder with a.jpg and a sub folder loses a.jpg, but the sub
        // folder stays and the result is false.
        if (::fstat(fd.Get(), &st) == 0) EmptyFolderAt(fd.Get(), folder + "/", st.st_dev, recurse, 0);
    }
    ::rmdir(folder.c_str());  // fails quietly while something is left
    // The answer comes from looking at the disk, not from rmdir, so a folder that something else
    // removed in the meantime also counts as gone.
    return !os::DirectoryExists(folder);
}

void DeleteFilesByMask(const std::string& mask) {
    const std::string folder = SafeExtractFilePath(mask);
    const std::string pattern = SafeExtractFileName(mask);
    if (folder.empty() || pattern.empty()) return;
    // "*.*" is the class library's "every file".
    const bool every = pattern == "*.*" || pattern == "*";
    for (const auto& n : ListNames(folder)) {
        // FNM_PERIOD keeps a wildcard from matching a leading dot: "*.tmp" leaves ".x.tmp" in
        // place, whereas the two masks above take hidden files as well.
        if (!every && ::fnmatch(pattern.c_str(), n.c_str(), FNM_PERIOD) != 0) continue;
        const std::string path = folder + n;
        struct stat st {};
        // A link to a folder is not a folder to lstat, so the link itself is deleted when its name
        // matches.
        if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        ClearFileAttributes(path);
        ::unlink(path.c_str());
    }
}

void GetDroppedFileNames(const std::vector<std::string>& drop, TStrings& names, std::string& firstFile) {
    TScreen& screen = TScreen::Instance();
    screen.SetCursor(crAppStart);
    firstFile.clear();
    if (!drop.empty()) {
        std::string item = drop.front();
        if (item.size() > 4096) item.resize(4096);  // PATH_MAX, as the 260 characters were there
        struct stat st {};
        // stat follows links, so a dropped link to a folder is treated as a folder. An item that
        // does not exist adds nothing and leaves firstFile empty.
        if (::stat(item.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) {
                names.Add(item);
            } else {
                names.Add(item);
                firstFile = item;
            }
        }
    }
    screen.SetCursor(crDefault);
}

void ShowDropNotAllowed() {
    QApplication::beep();
    ShowMultiAsk(
        "Drop not allowed...", "You can NOT drop files / folders while K7 - Tolvaro is busy.",
        "When the program is busy loading a folder or drive or other functions, you can NOT drop files or "
        "folders into the program window." +
            kTwoBreaks + "NOTE: You can try again later when the current operation is complete.",
        mtInformation, 1, "-&Ok");
}

int ShowSelectFileFirstMessage() {
    return AskMessageDlg("This function requires that you have selected a file FIRST." + kTwoBreaks +
                             "Since you have not selected a file, this function will be ignored.",
                         mtInformation, mbOK);
}

TForm* ShowStrengthSlidersHint(TForm* ownerForm) {
    // Callers must expect a null form when no hint service is set.
    if (!ControlsHooks.ShowNoviceHint) return nullptr;
    return ControlsHooks.ShowNoviceHint(
        88, 1, ownerForm,
        "These STRENGTH sliders control the VISIBILITY of each layer (Main and Overlay)" + kTwoBreaks +
            "By default, these two sliders are LINKED, so that as you make the main layer more visible, the "
            "overlay "
            "layer becomes less visible." +
            kTwoBreaks +
            "NOTE: You can UNLINK these sliders with the LINK BUTTON. This means you can control the "
            "visibility of "
            "the one layer while NOT AFFECTING the OTHER layer's visibility." +
            kTwoBreaks +
            "HINT: This means if you set BOTH sliders to the right, you are in effect producing a "
            "DOUBLE-EXPOSURE "
            "EFFECT.");
}

}  // namespace core
