// burn_selection.cpp — the files of a disc job and the room they take.
#include "publishing/burn_select/burn_selection.h"

#include <algorithm>
#include <filesystem>
#include <numeric>

#include "core/services/file_kinds.h"
#include "platform/vcl/base/sysutils.h"

namespace publishing {

namespace {

namespace fs = std::filesystem;

// Matched without regard to case when it is a ticked item, but as an exact path prefix in
// SkippedBatchFolder.
constexpr const char* kBatchFolder = "(Batch)";

// An empty text stays empty, so that it does not turn into the root folder "/".
std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// The last part of a folder path ("a/b/" gives "b").
std::string FolderName(const std::string& folder) {
    std::string f = folder;
    while (!f.empty() && f.back() == '/') f.pop_back();
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is the
    // name.
    return f.substr(f.find_last_of('/') + 1);
}

std::string FileName(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

// The bytes a file takes on the disc: whole blocks, and one more on a block boundary.
std::int64_t DiscBytes(std::int64_t size) {
    // A negative size counts as 0. 4,095 bytes give 4,096, 4,096 give 6,144 and an empty file
    // gives 2,048, so the result is a whole number of blocks and at least one.
    return std::max<std::int64_t>(0, size) + PadToSector(std::max<std::int64_t>(0, size));
}

// Adds a directory record to a directory of `size` bytes: a record never spans a block boundary.
void AddDirectoryRecord(std::int64_t& size, std::int64_t record) {
    // With 2,000 bytes used, 48 are left in the block: a record of 60 starts at 2,048 and the size
    // becomes 2,108. On a boundary PadToSector gives a full block, so nothing is skipped there.
    if (record > PadToSector(size)) size += PadToSector(size);
    size += record;
}

// A directory of both name trees with the records of `names` (the entries in it), in blocks.
std::int64_t DirectoryBlocks(const std::vector<std::string>& names) {
    // Joliet: the name in two-byte units. ISO 9660 with Rock Ridge: the short name plus the
    // POSIX attributes, time stamps and the long name the Rock Ridge entries carry.
    constexpr std::int64_t kSelfAndParent = 68;
    constexpr std::int64_t kRockRidgeEntries = 124;
    // Both trees start with the records for the directory itself and its parent; on the Rock Ridge
    // side each of the two carries its entries as well. An empty directory therefore comes to 68
    // and 316 bytes, one block in each tree.
    std::int64_t joliet = kSelfAndParent, iso = kSelfAndParent + 2 * kRockRidgeEntries;
    for (const std::string& name : names) {
        const auto length = static_cast<std::int64_t>(name.size());
        AddDirectoryRecord(joliet, 2 * length + 34);
        // The length counts twice here, once for the ISO name and once for the long name in the
        // Rock Ridge entry: 16 characters give 16 + 34 + 124 + 16 = 190 bytes.
        AddDirectoryRecord(iso, length + 34 + kRockRidgeEntries + length);
    }
    return (joliet + PadToSector(joliet)) / kDiscBlockBytes + (iso + PadToSector(iso)) / kDiscBlockBytes;
}

}  // namespace

std::int64_t PadToSector(std::int64_t size) {
    return kDiscBlockBytes - size % kDiscBlockBytes;
}

std::uint16_t BurnFileFilter(const TBurnChoices& c) {
    // The kinds replace each other, they are not combined; only the viewer's 512 is added on top.
    // Web galleries always include the viewer, so that job asks for 256 + 512 = 768.
    std::uint16_t filter = 8;
    if (c.WebMode())
        filter = 256;
    else if (c.IncludeComments())
        filter = 136;
    else if (c.AllFiles())
        filter = 1;
    if (c.IncludeViewer()) filter |= 512;
    return filter;
}

bool BurnNameLess(const std::string& a, const std::string& b) {
    const int c = CompareText(a, b);
    // The byte comparison breaks ties between names that differ only in case, so the sorted order
    // does not depend on the order the folder was read in.
    return c != 0 ? c < 0 : a < b;
}

std::vector<std::string> ListSubFolders(const std::string& folder, bool recursive) {
    std::vector<std::string> found;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    if (ec) return found;
    for (; it != end; it.increment(ec)) {
        // An error in the middle of a listing ends the loop but keeps the folders found so far.
        if (ec) break;
        std::error_code kindError;
        if (it->is_symlink(kindError) || !it->is_directory(kindError)) continue;
        found.push_back(WithSlash(folder) + it->path().filename().string() + "/");
    }
    std::sort(found.begin(), found.end(), BurnNameLess);
    if (!recursive) return found;
    std::vector<std::string> all;
    for (const std::string& sub : found) {
        all.push_back(sub);
        // Deep trees end where a path could no longer be opened; a link loop is never entered.
        if (sub.size() > 3900) continue;
        // Each folder is followed by its own subtree before its next sibling, and each level is
        // sorted on its own.
        for (std::string& below : ListSubFolders(sub, true)) all.push_back(std::move(below));
    }
    return all;
}

void TBurnSelection::SetTaggedNames(const std::vector<std::string>& names) {
    tagged_.clear();
    // Names are stored as given apart from the case. IsTagged looks up the bare file name, so a
    // name handed in with its folder would not match.
    for (const std::string& n : names) tagged_.push_back(AnsiUpperCase(n));
    // IsTagged uses a binary search, which needs this order.
    std::sort(tagged_.begin(), tagged_.end());
    tagged_.erase(std::unique(tagged_.begin(), tagged_.end()), tagged_.end());
}

bool TBurnSelection::IsTagged(const std::string& fileName) const {
    std::string name = FileName(fileName);
    if (core::IsCommentFileName(name)) {
        // Only the last extension goes, which leaves the picture's own extension in place for the
        // lookup.
        const auto dot = name.find_last_of('.');
        if (dot != std::string::npos) name.resize(dot);
    }
    return std::binary_search(tagged_.begin(), tagged_.end(), AnsiUpperCase(name));
}

std::vector<std::string> TBurnSelection::SubFolders(const std::string& folder, bool recursive) const {
    return disk.ListSubFolders ? disk.ListSubFolders(WithSlash(folder), recursive)
                               : std::vector<std::string>{};
}

TBurnListing TBurnSelection::ScanBurnFolder(bool sort, const std::string& folder, bool taggedOnly) const {
    TBurnListing listing;
    if (disk.ListFiles) listing = disk.ListFiles(WithSlash(folder), BurnFileFilter(choices));
    // Files and sizes are read by the same index from here on. A file the listing gave no size for
    // counts as 0 bytes, which DiscBytes still turns into one block.
    listing.sizes.resize(listing.files.size(), 0);
    if (!choices.WebMode() && taggedOnly) {
        // Running from the back keeps the indexes still to be visited valid after an erase. The
        // untagged files dropped here are not added to the excluded list.
        for (std::size_t i = listing.files.size(); i-- > 0;) {
            if (IsTagged(listing.files[i])) continue;
            listing.files.erase(listing.files.begin() + static_cast<std::ptrdiff_t>(i));
            listing.sizes.erase(listing.sizes.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    if (sort) {
        // The positions are sorted instead of the names, so that each size can be moved along with
        // its file. The comparison reads the listing, which must stay unchanged until the sorted
        // copy is complete.
        std::vector<std::size_t> order(listing.files.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return BurnNameLess(listing.files[a], listing.files[b]);
        });
        TBurnListing sorted;
        for (std::size_t i : order) {
            sorted.files.push_back(listing.files[i]);
            sorted.sizes.push_back(listing.sizes[i]);
        }
        // The left-out files keep the order of the listing; CollectBurnFiles sorts them where it
        // wants that.
        sorted.excluded = std::move(listing.excluded);
        listing = std::move(sorted);
    }
    return listing;
}

void TBurnSelection::Status(const std::string& folder) const {
    if (OnStatus) OnStatus("Reading folder info:" + FolderName(folder));
}

bool TBurnSelection::SkippedBatchFolder(const std::string& folder) const {
    const std::string batch = WithSlash(mainFolder) + kBatchFolder + "/";
    // The "(Batch)" folder itself is not skipped, only folders below it can be.
    if (folder.size() <= batch.size() || folder.compare(0, batch.size(), batch) != 0) return false;
    const std::string rest = folder.substr(batch.size());
    // A folder deeper in a gallery shares that gallery's fate: "(Batch)/g1/webpages/" is judged by
    // "(Batch)/g1/". The check does not depend on the job kind.
    const std::string gallery = batch + rest.substr(0, rest.find('/')) + "/";
    int status = 0;
    return !IsGalleryComplete(gallery, gallery + "webpages/", gallery + "webthumbs/", status);
}

std::int64_t TBurnSelection::CollectBurnFiles(bool sort, bool includeMain, std::vector<std::string>& files,
                                              std::vector<std::string>* excluded) const {
    std::int64_t bytes = 0;
    const auto take = [&](const TBurnListing& listing) {
        for (std::size_t i = 0; i < listing.files.size(); ++i) {
            bytes += DiscBytes(listing.sizes[i]);
            files.push_back(listing.files[i]);
        }
    };
    // The list is taken by value, so it can be sorted and its texts moved out without touching the
    // caller's listing.
    const auto leaveOut = [&](std::vector<std::string> left, bool sortThem) {
        if (!excluded) return;
        if (sortThem) std::sort(left.begin(), left.end(), BurnNameLess);
        for (std::string& f : left) excluded->push_back(std::move(f));
    };
    if (includeMain) {
        TBurnListing main = ScanBurnFolder(sort, mainFolder, choices.TaggedOnly());
        take(main);
        // The numbered music files go on the disc as the slide show's music.
        if (choices.IncludeViewer() && choices.musicBurned)
            std::erase_if(main.excluded,
                          [](const std::string& f) { return core::IsProgramSoundFileName(f); });
        leaveOut(std::move(main.excluded), false);
    }
    // The tagged-only rule covers the main folder alone; the ticked items and the folders below
    // them are scanned without it.
    for (const std::string& item : tickedItems) {
        const std::string folder = WithSlash(mainFolder) + item + "/";
        TBurnListing listing = ScanBurnFolder(sort, folder, false);
        take(listing);
        leaveOut(std::move(listing.excluded), false);
        for (const std::string& below : SubFolders(folder, true)) {
            if (SkippedBatchFolder(below)) continue;
            Status(below);
            TBurnListing inner = ScanBurnFolder(sort, below, false);
            take(inner);
            leaveOut(std::move(inner.excluded), true);
        }
    }
    // Every summand is a whole number of blocks, so the division loses nothing.
    return bytes / kDiscBlockBytes;
}

bool TBurnSelection::IsGalleryComplete(const std::string& gallery, const std::string& pagesFolder,
                                       const std::string& thumbsFolder, int& status) const {
    const auto count = [&](const std::string& folder) {
        return disk.ListFiles ? disk.ListFiles(WithSlash(folder), BurnFileFilter(choices)).files.size()
                              : std::size_t{0};
    };
    const std::size_t pictures = count(gallery);
    // The first failed check decides the status: a gallery without pictures reports that even when
    // its thumbnails and pages are missing too.
    if (pictures == 0) {
        status = kGalleryNoImages;
        return false;
    }
    if (count(thumbsFolder) < pictures) {
        status = kGalleryTooFewThumbnails;
        return false;
    }
    bool home = false;
    if (disk.ListFiles) {
        // The pages are listed with the all-files flag, because the job's own filter need not let
        // the home page through.
        for (const std::string& f : disk.ListFiles(WithSlash(pagesFolder), 1).files) {
            const std::string name = FileName(f);
            home = home || SameText(name, "Index.html") || SameText(name, "Default.htm");
        }
    }
    status = home ? kGalleryComplete : kGalleryNoPages;
    return home;
}

int TBurnSelection::GalleryItemStatus(const std::string& galleriesFolder, const std::string& name) const {
    const std::string gallery = WithSlash(galleriesFolder) + name + "/";
    const auto exists = [&](const std::string& f) { return disk.DirectoryExists && disk.DirectoryExists(f); };
    // A "(Batch)" item that has both web folders of its own is checked like any other gallery;
    // only without them does it pass unchecked.
    if (exists(gallery) && exists(gallery + "webpages/") && exists(gallery + "webthumbs/")) {
        int status = kGalleryMissingFolders;
        IsGalleryComplete(gallery, gallery + "webpages/", gallery + "webthumbs/", status);
        return status;
    }
    return SameText(name, kBatchFolder) ? kGalleryComplete : kGalleryMissingFolders;
}

std::vector<std::string> TBurnSelection::WebGalleryFolders(const std::string& galleriesFolder) const {
    std::vector<std::string> names;
    for (const std::string& item : tickedItems) {
        if (!SameText(item, kBatchFolder)) {
            // Ordinary items are passed on without a check here. With "Trip" and "(Batch)" ticked,
            // and only g1 complete in the batch folder, the result is "Trip" and "(Batch)/g1".
            names.push_back(item);
            continue;
        }
        for (const std::string& sub : SubFolders(WithSlash(galleriesFolder) + kBatchFolder + "/", false)) {
            int status = 0;
            if (IsGalleryComplete(sub, sub + "webpages/", sub + "webthumbs/", status))
                names.push_back(std::string(kBatchFolder) + "/" + FolderName(sub));
        }
    }
    return names;
}

std::int64_t TBurnSelection::FileSystemOverheadKB() const {
    // The system area (16 blocks), the primary and Joliet volume descriptors and the set
    // terminator, and the blocks libisofs keeps for its own use after them.
    std::int64_t blocks = 19 + 16;
    // Path tables: one entry a directory, in both byte orders and both name trees.
    std::int64_t table = 10;
    // The names in the root directory; the other folders are gathered with their full paths and
    // sized after the loop.
    std::vector<std::string> rootNames;
    std::vector<std::string> directories;
    // A directory holds records for its direct entries only, so the folders are listed one level
    // deep.
    const auto names = [&](const std::string& folder) {
        std::vector<std::string> in;
        if (disk.ListFiles)
            for (const std::string& f : disk.ListFiles(WithSlash(folder), BurnFileFilter(choices)).files)
                in.push_back(FileName(f));
        for (const std::string& sub : SubFolders(folder, false)) in.push_back(FolderName(sub));
        return in;
    };
    const auto addFolder = [&](const std::string& folder) {
        Status(folder);
        // Each entry is sized for two-byte names, plus 8 fixed bytes and one for padding: a folder
        // "Trip" adds 2 * 4 + 9 = 17 bytes.
        table += 2 * static_cast<std::int64_t>(FolderName(folder).size()) + 9;
        directories.push_back(folder);
    };
    if (!choices.WebMode() && disk.ListFiles)
        for (const std::string& f : disk.ListFiles(WithSlash(mainFolder), BurnFileFilter(choices)).files)
            rootNames.push_back(FileName(f));
    // The program's own files beside the pictures when the viewer goes along.
    if (choices.IncludeViewer()) rootNames.insert(rootNames.end(), 12, std::string(16, 'x'));
    if (choices.WebMode()) table += 2 * 10 + 9;  // "WebGallery"
    for (const std::string& item : tickedItems) {
        rootNames.push_back(item);
        const std::string folder = WithSlash(mainFolder) + item + "/";
        addFolder(folder);
        for (const std::string& below : SubFolders(folder, true)) addFolder(below);
    }
    // The table is stored four times, in two byte orders for each of the two name trees, and each
    // copy starts on a block of its own.
    blocks += 4 * ((table + PadToSector(table)) / kDiscBlockBytes);
    blocks += DirectoryBlocks(rootNames);
    // The galleries lie in a folder of their own on the disc, so that directory needs records for
    // them too.
    if (choices.WebMode()) blocks += DirectoryBlocks(tickedItems);
    for (const std::string& folder : directories) blocks += DirectoryBlocks(names(folder));
    // Two KB a block. A job with no files, no items and no viewer takes 35 + 4 + 2 = 41 blocks,
    // which is 82 KB.
    return blocks * (kDiscBlockBytes / 1024);
}

}  // namespace publishing
