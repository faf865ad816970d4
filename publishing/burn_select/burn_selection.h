// burn_selection.h — which files a disc job takes and which it leaves out: the file kinds asked
// of the folder listing, the tagged-only rule, the folders below the chosen ones (incomplete batch
// galleries skipped), the web-gallery check, and the room the files and the disc's own file system
// take in 2,048-byte blocks.
//
// The folders are read through TBurnDisk, so the rules run on a disc of any shape in tests; the
// burn wizard hands in the program's folder listing. Sizes are 64-bit throughout. Folder texts end
// with "/".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace publishing {

inline constexpr std::int64_t kDiscBlockBytes = 2048;

// The bytes that fill a file of `size` up to whole blocks, one whole block more when it already
// fills them (an empty file too): 2,048 - size mod 2,048.
std::int64_t PadToSector(std::int64_t size);

// The four kinds of job the wizard offers.
inline constexpr int kBurnCurrentFolder = 0;
inline constexpr int kBurnAnyFolder = 1;
inline constexpr int kBurnAnyFolderAllFiles = 2;
inline constexpr int kBurnWebGalleries = 3;

// The wizard's choices that steer the selection, and what follows from them.
struct TBurnChoices {
    int mode = kBurnCurrentFolder;
    bool viewerTicked = false;   // "Include Tolvaro"
    bool commentsTicked = true;  // "Include Comment Files"
    bool taggedChoice = false;   // "Tagged files viewable by Tolvaro"
    bool musicBurned = false;    // "Include Background Music" enabled and ticked

    bool IncludeViewer() const { return viewerTicked || mode == kBurnWebGalleries; }
    bool IncludeComments() const {
        return commentsTicked && (mode == kBurnCurrentFolder || mode == kBurnAnyFolder);
    }
    bool TaggedOnly() const { return taggedChoice && mode == kBurnCurrentFolder; }
    bool AllFiles() const { return mode == kBurnAnyFolderAllFiles; }
    bool WebMode() const { return mode == kBurnWebGalleries; }
};

// The file kinds of the folder listing (core's list flags): 256 for web galleries, else 136 with
// comments, 1 for all files, else 8; 512 more (play lists) with the viewer.
std::uint16_t BurnFileFilter(const TBurnChoices& choices);

// One folder's files: those taken with their sizes (same order) and those left out.
struct TBurnListing {
    std::vector<std::string> files;
    std::vector<std::int64_t> sizes;
    std::vector<std::string> excluded;
};

// How the selection reads folders. An empty slot reads as an empty folder.
struct TBurnDisk {
    // The files of one folder (not below it) by the list flags.
    std::function<TBurnListing(const std::string& folder, std::uint16_t filter)> ListFiles;
    // The folders in `folder` (full paths with "/", sorted without regard to case); with
    // `recursive` every folder below it, each folder followed by those below it.
    std::function<std::vector<std::string>(const std::string& folder, bool recursive)> ListSubFolders;
    std::function<bool(const std::string& folder)> DirectoryExists;
};

// ListSubFolders over the file system: folders that cannot be read add nothing, symbolic links to
// folders are not entered.
std::vector<std::string> ListSubFolders(const std::string& folder, bool recursive);

// Gallery states of IsGalleryComplete and the wizard's check.
inline constexpr int kGalleryMissingFolders = 0;
inline constexpr int kGalleryNoImages = 1;
inline constexpr int kGalleryTooFewThumbnails = 2;
inline constexpr int kGalleryNoPages = 3;
inline constexpr int kGalleryComplete = 4;

// Sorting a file list the way the selection sorts: letters without regard to case, then bytes.
bool BurnNameLess(const std::string& a, const std::string& b);

class TBurnSelection {
public:
    TBurnDisk disk;
    TBurnChoices choices;
    std::string mainFolder;                // with "/"
    std::vector<std::string> tickedItems;  // names of the ticked folder items, in list order
    // Shown while folders below the chosen ones are read: "Reading folder info:" + name.
    std::function<void(const std::string& text)> OnStatus;

    // The tagged names: upper-cased and sorted.
    void SetTaggedNames(const std::vector<std::string>& names);
    bool IsTagged(const std::string& fileName) const;

    // One folder's files by BurnFileFilter; with taggedOnly (outside web galleries) only the
    // tagged ones (a comment file by its picture's name, so PHOTO.JPG.TXT counts as PHOTO.JPG);
    // with `sort` in BurnNameLess order, sizes following their files.
    TBurnListing ScanBurnFolder(bool sort, const std::string& folder, bool taggedOnly) const;

    // Every file of the job: the main folder's (with includeMain), then each ticked item's and
    // every folder below it. Appends to `files` and, when given, `excluded` (left out, except the
    // numbered music files of the main folder while the viewer and its music are burned). Answers
    // the blocks the files take.
    std::int64_t CollectBurnFiles(bool sort, bool includeMain, std::vector<std::string>& files,
                                  std::vector<std::string>* excluded) const;

    // Whether a gallery has pictures, no fewer thumbnails than pictures and a home page
    // ("Index.html" or "Default.htm", any case); `status` says which (the constants above).
    bool IsGalleryComplete(const std::string& gallery, const std::string& pagesFolder,
                           const std::string& thumbsFolder, int& status) const;
    // The wizard's check of a ticked gallery item: IsGalleryComplete when the gallery and its two
    // folders exist; else complete for the "(Batch)" item and status 0 for any other.
    int GalleryItemStatus(const std::string& galleriesFolder, const std::string& name) const;

    // The folders a gallery job burns: each ticked item's name, the "(Batch)" item replaced by
    // "(Batch)/" + each complete gallery in it.
    std::vector<std::string> WebGalleryFolders(const std::string& galleriesFolder) const;

    // The room the disc's own file system takes, in KB: the system area and volume descriptors,
    // the path tables and the directories of both name trees (ISO with Rock Ridge, and Joliet) for
    // the root and every chosen folder with the files in it.
    std::int64_t FileSystemOverheadKB() const;

private:
    void Status(const std::string& folder) const;
    bool SkippedBatchFolder(const std::string& folder) const;
    std::vector<std::string> SubFolders(const std::string& folder, bool recursive) const;
    std::vector<std::string> tagged_;
};

}  // namespace publishing
