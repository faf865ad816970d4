// gallery_layout.cpp — the gallery's folders and names, the clean-up, the writable test and the
// picture list with its long-name fix.
#include "publishing/gallery/gallery_layout.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/base/drive_guard.h"
#include "core/base/path_helpers.h"
#include "core/base/text_helpers.h"
#include "core/base/windows_version.h"
#include "core/services/file_kinds.h"
#include "publishing/disc/disc_names.h"
#include "publishing/gallery/gallery_hooks.h"

namespace publishing {

namespace fs = std::filesystem;

// Derives a gallery's folder and file names from its web folder or title, and does the disk work
// on those folders. The naming functions just build text, and their folder results end with a
// slash so that callers can append a file name directly. Around a run, the writable test creates
// the two output folders, the clean-up empties them and the removal takes them away once they are
// empty. Warnings and renames go through the shared GalleryHooks, whose slots are tested before
// each call, so an unfilled slot means no message and no rename.
GalleryServices GalleryHooks;

namespace {

// Folds A to Z and nothing else, so the bytes of accented letters pass unchanged whatever the
// locale.
char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (LowerAscii(text[i]) != LowerAscii(prefix[i])) return false;
    return true;
}

// ASCII case folded first, then the bytes, so the order never depends on the machine.
bool LessNoCase(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char x = LowerAscii(a[i]), y = LowerAscii(b[i]);
        // Plain char may be signed, which would sort bytes from 0x80 up ahead of the ASCII
        // letters; the casts prevent that.
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    if (a.size() != b.size()) return a.size() < b.size();
    // Names that differ just in case, such as "A.jpg" and "a.jpg", still need a fixed order
    // because std::sort is not stable; the byte comparison puts "A.jpg" first.
    return a < b;
}

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

void Warn(const std::string& text) {
    if (GalleryHooks.ShowMessage) GalleryHooks.ShowMessage(text, GalleryMessageKind::Warning);
}

// The regular files directly in `folder` (names only); nothing when it cannot be listed.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code forms keep a missing or unreadable folder from throwing. An error part-way
    // ends the loop, and the names read so far are returned.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate error variable, so one entry whose type cannot be read is skipped without
        // ending the whole listing.
        std::error_code typeError;
        if (it->is_regular_file(typeError)) names.push_back(it->path().filename().string());
    }
    return names;
}

void RemoveFile(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

}  // namespace

std::string GetDocumentsProductFolder() {
    const std::string documents = core::GetMyDocumentsFolder();
    // A path of two characters or fewer, such as "C:", counts as no documents folder. With HOME
    // unset or empty as well, the result is "/tmp/MyDocuments/Tolvaro/".
    if (documents.size() <= 2) {
        const char* home = std::getenv("HOME");
        return core::IncludeTrailingSlash(home && *home ? home : "/tmp") + "MyDocuments/Tolvaro/";
    }
    return core::IncludeTrailingSlash(documents) + "Tolvaro/";
}

std::string GalleriesRootFolder() {
    return GetDocumentsProductFolder() + "WebGalleries/";
}

std::string DefaultGalleryFolder() {
    return GalleriesRootFolder() + "Sample/";
}

// Two titles that become equal once their characters are replaced share one folder.
std::string NamedGalleryFolder(const std::string& title) {
    return GalleriesRootFolder() + core::ReplaceUnsafeNameChars(title) + "/";
}

std::string BatchGalleryFolder(const std::string& sourceFolderName) {
    return GalleriesRootFolder() + "(Batch)/" + core::ReplaceUnsafeNameChars(sourceFolderName) + "/";
}

std::string PagesFolderOf(const std::string& webFolder) {
    return core::IncludeTrailingSlash(webFolder) + kPagesFolderName;
}

std::string ThumbsFolderOf(const std::string& webFolder) {
    return core::IncludeTrailingSlash(webFolder) + kThumbsFolderName;
}

std::string HomePageName(int choice) {
    return choice == 0 ? kDefaultHomeName : kIndexHomeName;
}

namespace {
// The extension must be the tail of the name, since the base is cut by its length: "index.html"
// gives "index" and ".html".
void SplitHomeName(const std::string& homeName, std::string& base, std::string& ext) {
    ext = core::SafeExtractFileExt(homeName);
    base = homeName.substr(0, homeName.size() - ext.size());
}
}  // namespace

std::string IndexPageName(const std::string& homeName, int n, bool frames) {
    // Without frames the first index page is the home page itself. With frames the home name is
    // taken by the frameset, so page 1 becomes "index1.html".
    if (n == 1 && !frames) return homeName;
    std::string base, ext;
    SplitHomeName(homeName, base, ext);
    return base + std::to_string(n) + ext;
}

std::string NextIndexPageName(const std::string& homeName, int n) {
    std::string base, ext;
    SplitHomeName(homeName, base, ext);
    return base + std::to_string(n + 1) + ext;
}

// The picture's own extension stays in the name, so "a.jpg" and "a.png" get separate pages.
// CleanGalleryOutput recognises these pages by the "Web_" prefix, so the two must change together.
std::string ImagePageName(const std::string& pictureName) {
    return "Web_" + pictureName + ".Html";
}

std::string ThumbnailName(int n) {
    return "WP_THUMB_" + std::to_string(n) + ".JPG";
}

// Keeps an output folder from being used as a web folder, which would nest the output as
// "webpages/webpages/". Just one level is climbed.
std::string SelectParentOfSpecialFolder(const std::string& folder) {
    const std::string trimmed = core::ExcludeTrailingSlash(folder);
    const std::string last = Upper(core::SafeExtractFileName(trimmed));
    if (last != "WEBPAGES" && last != "WEBTHUMBS") return folder;
    const std::string parent = core::IncludeTrailingSlash(core::SafeExtractFilePath(trimmed));
    Warn("The following folders are special folders:\r\rwebthumbs\\\rwebpages\\\r\rThe PARENT folder \"" +
         parent + "\" will now be selected.");
    return parent;
}

std::string GalleryFolderNotWritableText() {
    return "The Folder you selected is on a DRIVE that is READ-ONLY or WRITE-PROTECTED or OUT-OF-DISK-SPACE, "
           "so "
           "please select a different folder before continuing any further!\r\rIf you find you no longer "
           "want to "
           "pick a Folder anymore, then just pick C:\\ , it then creates:\r\r      C:\\webpages\\\r      "
           "C:\\webthumbs\\\r\rAnd then when you exit this Web Folder window, they will be removed!";
}

bool TestGalleryFoldersWritable(const std::string& pagesFolder, const std::string& thumbsFolder) {
    for (const std::string& folder : {pagesFolder, thumbsFolder}) {
        std::error_code ec;
        // The error is dropped here because the checks below decide the result by looking at what
        // exists.
        if (!core::DirectoryExists(folder)) fs::create_directories(folder, ec);
    }
    const std::string probe = core::IncludeTrailingSlash(pagesFolder) + kWritableProbeName;
    if (FILE* f = std::fopen(probe.c_str(), "wb")) std::fclose(f);
    const bool ok = core::DirectoryExists(pagesFolder) && core::DirectoryExists(thumbsFolder) &&
                    core::DoesFileExist(probe);
    if (!ok) Warn(GalleryFolderNotWritableText());
    // Runs after a failed test too. A probe left behind would stop RemoveGalleryFolders from
    // seeing the pages folder as empty.
    RemoveFile(probe);
    return ok;
}

void CleanGalleryOutput(const std::string& webFolder, bool all) {
    const std::string pages = PagesFolderOf(webFolder);
    const std::string thumbs = ThumbsFolderOf(webFolder);
    // The listing is complete before the first deletion, and it holds regular files alone, so
    // sub-folders stay.
    for (const std::string& name : FilesIn(pages)) {
        // The prefix alone decides, whatever the case or extension: "Index notes.txt" is deleted,
        // while "WP_Template.Html" survives unless `all` is set.
        const bool generated = StartsWithNoCase(name, "index") || StartsWithNoCase(name, "default") ||
                               StartsWithNoCase(name, "Web_") || StartsWithNoCase(name, "KVWeb_");
        if (all || generated) RemoveFile(pages + name);
    }
    for (const std::string& name : FilesIn(thumbs)) RemoveFile(thumbs + name);
}

std::vector<std::string> ListGalleryPictures(bool fixNames, const std::string& folder) {
    std::vector<std::string> names;
    // The drive is asked first, so a drive that is not ready gives an empty list without the
    // folder being read.
    if (folder.empty() || core::IsDriveNotReady(folder)) return names;
    const std::string dir = core::IncludeTrailingSlash(folder);
    for (std::string& name : FilesIn(dir))
        if (core::IsCommonImageFileName(core::SafeExtractFileExt(name))) names.push_back(std::move(name));
    if (fixNames) {
        // The renames wait until the folder has been read.
        std::vector<std::string> changes;
        for (std::string& name : names) {
            // The reserve of 9 is the 4 characters of "Web_" plus the 5 of ".Html", which
            // ImagePageName adds around the name.
            const std::string fixed = ShortenDiscName(name, kGalleryNameReserve);
            if (fixed == name || !GalleryHooks.RenameWithCompanions) continue;
            // The list takes the new name just when the rename succeeded; otherwise it keeps the
            // old one, which is still the name on disk.
            if (GalleryHooks.RenameWithCompanions(dir + name, dir + fixed, changes)) name = fixed;
        }
        // The journal gets the changes of all renames in one call, and no call when nothing moved.
        if (!changes.empty() && GalleryHooks.NotifyRenamed) GalleryHooks.NotifyRenamed(changes);
    }
    // Sorting comes after the renames, since a shortened name may belong in another place.
    std::sort(names.begin(), names.end(), LessNoCase);
    return names;
}

void RemoveGalleryFolders(const std::string& webFolder) {
    for (const std::string& folder : {PagesFolderOf(webFolder), ThumbsFolderOf(webFolder)}) {
        std::error_code ec;
        // A missing folder fails the first test and is left alone. fs::remove does not delete a
        // directory with content, so a file that arrives after the emptiness test is kept.
        if (fs::is_directory(folder, ec) && fs::is_empty(folder, ec)) fs::remove(folder, ec);
    }
}

}  // namespace publishing
