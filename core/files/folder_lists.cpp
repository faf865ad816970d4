// folder_lists.cpp — tree loading, the slow-drive question, captions, the folder signature and
// the folder dialogs (the scans themselves are in folder_scan.cpp).
#include "core/files/folder_lists.h"
#include "core/files/folder_scan.h"

#include <sys/statvfs.h>

#include <QFileDialog>
#include <QString>

#include "core/base/drive_guard.h"
#include "core/base/path_helpers.h"
#include "core/base/record_checksum.h"
#include "core/base/shell_links.h"
#include "core/ui/question_dialog.h"
#include "platform/os/file_queries.h"
#include "platform/os/file_search.h"
#include "platform/os/mounts.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/modal_runner.h"

namespace core {

// Lists a folder and passes the result to the window through hooks, asks how to go on with a slow
// drive, and builds captions, folder signatures and folder pickers. This function hands out the
// one hook table, built on first use and shared by all callers, who test a hook before calling it.
// A signature joins the volume text with one line per entry, so a change in either shows up when
// two signatures are compared. Both pickers run through ChooseFolder, which writes the chosen path
// only after a confirmed choice.
FolderListHooks& FolderListServices() {
    static FolderListHooks hooks;
    return hooks;
}

void LoadFolderIntoTree(bool expand, bool skipListView, TFolderLoadContext& context) {
    auto& hooks = FolderListServices();
    TStringList names;
    TList dates, sizes;
    bool isRoot = false;
    // The listing works on a copy, so context.Folder keeps its spelling for the tree and the path
    // text.
    std::string folder = context.Folder;
    ListFolderEntries(folder, names, dates, isRoot, kListPictures, kNoFolders, sizes);
    if (context.HasTree && context.OpenInTree && hooks.FillTreeNodes)
        hooks.FillTreeNodes(context.Folder, expand);
    if (!context.RememberedSubPath.empty()) TrimTrailingBackslash(context.RememberedSubPath);
    if (!skipListView && hooks.LoadFileList) hooks.LoadFileList(names, sizes, dates);
    if (context.RefreshView && hooks.RefreshListView) hooks.RefreshListView();
    context.PathText = context.Folder;
    // Read after the tree has been filled, since the count comes from the selected node. Without a
    // tree or a hook it is 0.
    const int children = context.HasTree && hooks.SelectedNodeChildCount ? hooks.SelectedNodeChildCount() : 0;
    context.CountCaption = SubFolderCountCaption(children);
    // The parent controls stay enabled unless a tree is present and its hook reports a top or
    // network node.
    context.ParentControlsEnabled =
        !(context.HasTree && hooks.SelectedNodeIsTopOrNetwork && hooks.SelectedNodeIsTopOrNetwork());
}

void AskContinueSlowFolderLoad(int milliseconds, int& choice) {
    // Whole seconds, rounded down: 7500 gives "7", and anything below 1000 gives "0".
    const std::string n = std::to_string(milliseconds / 1000);
    const std::string longText =
        "This is probably because...\r\r"
        "   1. If Local Drive     - More than 20,000 files in some folder\r"
        "   2. If Network Drive - More than 1000 files in some folder\r"
        "   3. If Network Drive - Slow network hubs/routers or network folder is many hubs away\r"
        "   4. Physical drive media is naturally slow\r\r"
        "Basically, the time to load all of the folders structure (Tree View) could take quite some. You can "
        "choose to continue on a little further to see if it finishes or you can continue all the way "
        "without "
        "prompting. Also, you can choose to abort, which means the tree view would be incomplete.\r\r"
        "NOTE: If you abort, you will need to refresh the folder tree view to see the complete tree view "
        "structure.\r\r"
        "How do you wish to continue?";
    const std::vector<std::string> buttons = {
        "+&Continue for another " + n + " seconds|Continue loading the folder structure for another " + n +
            " seconds to create the visible Tree View window",
        "Continue without prompting|Continue loading the folder structure until complete. This COULD take "
        "some "
        "time if the reading process has a lot more processing to do",
        "-&Abort processing|Use this if loading time is taking too long for your liking. This ABORTS "
        "processing, "
        "the visible Tree View will be incomplete"};
    const int answer = ShowMultiAsk(
        "Slow drive or lots of files...",
        "The drive/folder you are about to view will take some time to show the folder tree view layout.",
        longText, mtWarning, 3, buttons[0], buttons[1], buttons[2]);
    // Button numbers and choices differ: 1 (another period) gives 1, 2 (no more prompts) gives 0,
    // and 3 (abort) gives 2. Any other answer leaves choice as it was, so the caller must set it
    // beforehand.
    if (answer == 1)
        choice = 1;
    else if (answer == 2)
        choice = 0;
    else if (answer == 3)
        choice = 2;
}

void PlaceSlowDriveNotice() {
    auto& hooks = FolderListServices();
    if (!hooks.ShowNoviceHint) return;
    const std::string text =
        "NOTE: It appears that the drive/folder you are loading into the visible Tree View window is "
        "operating "
        "slow. This could be because it's on a network. Some networks are slower than others.\r\r"
        "In the interest of saving time, the folders in the tree view window will NOT GET SCANNED to see if "
        "they "
        "contain sub-folders.\r\r"
        "HINT: In order to indicate folders that are unsure if they contain sub-folders, a yellow \"?\" will "
        "be "
        "placed next to the folder name. This means it's possible that these folders with a \"?\" will have "
        "a "
        "\"+\" next to it but in fact NOT contain sub-folders.";
    hooks.ShowNoviceHint(80, text, 350);
}

void FitPathCaption(const std::string& path, int width, const TextWidthFn& textWidth, std::string& caption,
                    std::string& hint) {
    FitTextToWidth(width, path, textWidth, caption);
    // The hint is made from the full path, not from the fitted caption, so it still shows what the
    // caption had to drop.
    hint = SpaceAroundSlashes(path);
}

std::string SubFolderCountCaption(int count) {
    return "Sub folders:" + std::to_string(count);
}

// ---- Folder signature ----

std::string GetVolumeText(const std::string& folder) {
    const std::string path = AbsoluteScanFolder(folder);
    struct statvfs vfs {};
    // Readiness is tested first, and the short circuit keeps statvfs away from a drive that is not
    // ready.
    if (IsDriveNotReady(path) || ::statvfs(path.c_str(), &vfs) != 0) return "call failed";
    std::string label;
    const auto mounts = os::ReadMountTable();
    std::string real = path;
    // With a null buffer realpath allocates the result, which must be freed here. Resolving links
    // lets the search find the mount that really holds the folder; if it fails, the absolute path
    // is used.
    if (char* r = ::realpath(path.c_str(), nullptr)) {
        real = r;
        std::free(r);
    }
    // When no mount is found the label stays empty and the text starts with the comma.
    if (const os::MountEntry* m = os::FindMountHolding(mounts, real)) label = os::DriveCaption(*m);
    return label + ", " + std::to_string(static_cast<unsigned long>(vfs.f_fsid));
}

namespace {

// Unix seconds as the 100-ns intervals since 1601 that Windows file times count.
std::uint64_t FileTimeOf(std::int64_t unixSeconds) {
    // The shift to 1601 is added in seconds before scaling: Unix time 0 becomes
    // 116444736000000000.
    return static_cast<std::uint64_t>(unixSeconds + 11644473600LL) * 10000000ULL;
}
// Writes the low 32 bits and then the high 32 bits as decimal numbers, with no padding or
// separator: 4294967298 is 1 * 2^32 + 2 and gives "21".
void AppendHalves(std::string& line, std::uint64_t value) {
    line += std::to_string(static_cast<std::uint32_t>(value & 0xFFFFFFFFu));
    line += std::to_string(static_cast<std::uint32_t>(value >> 32));
}

}  // namespace

std::string GetFolderSignature(const std::string& folderIn) {
    const std::string folder = AbsoluteScanFolder(folderIn);
    std::vector<std::string> lines;
    // A drive that is not ready yields no lines, so its signature has the count 0 and the volume
    // text "call failed".
    if (!IsDriveNotReady(folder)) {
        TSearchRec rec;
        if (os::FindFirst(folder + "*.*", kScanEntryMask, rec) == 0) {
            do {
                std::string line = rec.Name;
                line += std::to_string(rec.Time);
                line += std::to_string(rec.Size);
                AppendHalves(line, FileTimeOf(rec.FindData.ftCreationTime));
                // The access time is part of the line, so merely reading a file can change the
                // signature where the file system records such times.
                AppendHalves(line, FileTimeOf(rec.FindData.ftLastAccessTime));
                AppendHalves(line, FileTimeOf(rec.FindData.ftLastWriteTime));
                lines.push_back(std::move(line));
            } while (os::FindNext(rec) == 0);
            os::FindClose(rec);
        }
    }
    std::string all;
    // Entries are joined in the order the search returns them, without sorting, so the same files
    // in another order give another hash.
    for (const auto& l : lines) all += l + "\r\n";
    const std::size_t n = lines.size();
    std::string sig = std::to_string(n) + "|" + GetVolumeText(folder) + "|";
    // Of the lines only the first, middle and last are written out; the hash stands for the rest.
    // Five entries give indexes 0, 2 and 4, a single entry appears three times, and an empty
    // folder leaves three empty fields.
    sig += (n ? lines.front() : std::string()) + "|";
    sig += (n ? lines[n / 2] : std::string()) + "|";
    sig += (n ? lines.back() : std::string()) + "|";
    sig += std::to_string(FileNameHash(all, false));
    return sig;
}

std::int64_t GetFileSizeOfFile(const std::string& fileName) {
    std::int64_t size = 0;
    std::int32_t date = 0;
    int attr = 0;
    GetFileSizeDateAttr(fileName, size, date, attr, 1);
    return size;
}

// ---- Folder dialogs ----

namespace {

bool ChooseFolder(const std::string& kind, const std::string& caption, const std::string& start,
                  std::string& folder) {
    std::string chosen;
    // The first callback opens the real dialog, and the second takes a prepared answer instead.
    // Both report 1 for a choice and 2 or another value for none.
    const int result = RunModalWindow(
        kind,
        [&]() {
            const QString dir = QFileDialog::getExistingDirectory(nullptr, QString::fromStdString(caption),
                                                                  QString::fromStdString(start));
            chosen = dir.toStdString();
            return dir.isEmpty() ? 2 : 1;
        },
        [&](const TModalAnswer& answer) {
            chosen = answer.Texts.empty() ? std::string() : answer.Texts.front();
            return answer.ModalResult;
        });
    // The text is tested as well, because a prepared answer can report 1 without any text.
    if (result != 1 || chosen.empty()) return false;
    folder = chosen;
    return true;
}

}  // namespace

bool SelectDirectoryClassic(std::string& folder) {
    // A folder that does not exist starts the dialog in the home folder.
    std::string start = folder;
    if (start.empty() || !DirectoryExists(start)) start = os::GetCurrentDir();
    // The start is a separate string, so cancelling leaves the caller's folder as it was.
    return ChooseFolder("SelectDirectory", "Select Directory", start, folder);
}

bool BrowseForFolder(const std::string& caption, const std::string& root, std::string& folder) {
    // Cancelling therefore gives an empty folder here. Root must not be the same string as folder,
    // or this would blank the starting point too.
    folder.clear();
    return ChooseFolder("BrowseForFolder", caption, root, folder);
}

}  // namespace core
