// quilt_temp_area.cpp — naming, pairing and cleaning the quilt's temporary folders.
#include "publishing/quilt/quilt_temp_area.h"

#include "platform/os/file_queries.h"
#include "platform/os/path_tools.h"
#include "platform/os/trash.h"

namespace publishing {

namespace {
// Names the quilt's temporary folders and thumbnails and keeps track of the one run folder in use.
// PrepareQuiltRunFolder has to succeed first, since QuiltTempFolderFor returns an empty path until
// runFolder_ is set. After that, quiltFolders_ and tempFolders_ grow together, and equal indices
// form a pair. DeleteRunFolder removes the tree and clears all three, so a later prepare starts
// afresh.
constexpr std::string_view kThumbPrefix = "~Tmp_";
constexpr std::string_view kThumbSuffix = ".jpg";
}  // namespace

int QuiltPathHash(std::string_view path) {
    std::uint64_t sum = 0;
    // The cast keeps bytes above 127 from counting as negative. "ab" sums to 97 * 1 + 98 * 2 =
    // 293, and 293 mod 16 picks folder 5.
    for (std::size_t i = 0; i < path.size(); ++i) sum += std::uint64_t(std::uint8_t(path[i])) * (i + 1);
    return int(sum % kQuiltThumbnailFolders);
}

std::string QuiltThumbnailPath(const std::string& quiltTempFolder, const std::string& photoPath) {
    return os::WithSlash(quiltTempFolder) + "SP_" + std::to_string(QuiltPathHash(photoPath)) + "/" +
           std::string(kThumbPrefix) + os::NameOf(photoPath) + std::string(kThumbSuffix);
}

std::string QuiltPhotoNameOfThumbnail(std::string_view name) {
    // The length test also turns away a bare "~Tmp_.jpg", which would leave an empty name, and
    // keeps the substr length below from wrapping.
    if (name.size() <= kThumbPrefix.size() + kThumbSuffix.size() || !name.starts_with(kThumbPrefix) ||
        !name.ends_with(kThumbSuffix))
        return {};
    return std::string(
        name.substr(kThumbPrefix.size(), name.size() - kThumbPrefix.size() - kThumbSuffix.size()));
}

std::string QuiltRunFolderName(const std::string& tempFolder, int n) {
    return os::WithSlash(tempFolder) + "Tolvaro_Quilt_" + std::to_string(n) + "/";
}

TQuiltAsk OldQuiltTempFilesQuestion() {
    return {
        "Old Temp Files...",
        "Old temp files used for Quilting were found.\r\rDo you want to remove these temp files?",
        "There are K7 - Tolvaro Quilt temp folders found. These are USUALLY found if you aborted K7 - "
        "Tolvaro "
        "without letting it exit normally. They can also be present if you are running multiple copies of K7 "
        "- "
        "Tolvaro.\r\rIf you are NOT running multiple copies of K7 - Tolvaro at this moment, then it's a good "
        "idea to delete them at this time so you can regain some disk space.\r\rDo you want to remove the "
        "old "
        "Quilt temp folder files now?",
        {"+&Delete Old Temp Files|Delete old temp files no longer needed.", "-&Cancel|Don't do anything"}};
}

bool TQuiltTempArea::PrepareQuiltRunFolder(const std::string& tempFolder, const TQuiltAskFunction& ask) {
    if (!runFolder_.empty()) return true;
    bool anyOld = false;
    // Stops at the first hit, which is enough for the question; the deletion loop goes through all
    // the numbers again.
    for (int n = 1; n <= kQuiltOldRunFolders && !anyOld; ++n)
        anyOld = os::DirectoryExists(QuiltRunFolderName(tempFolder, n));
    // Without an ask function, or with an answer other than 1, the old folders stay.
    if (anyOld && ask && ask(OldQuiltTempFilesQuestion()) == 1) {
        for (int n = 1; n <= kQuiltOldRunFolders; ++n) {
            const std::string folder = QuiltRunFolderName(tempFolder, n);
            if (!os::DirectoryExists(folder)) continue;
            os::RemoveTree(folder);
            // Whatever RemoveTree left behind is found by testing again.
            if (os::DirectoryExists(folder)) os::MoveToTrash(os::WithoutSlash(folder));
        }
    }
    for (int n = 1;; ++n) {
        const std::string folder = QuiltRunFolderName(tempFolder, n);
        // Takes the first free number, with no upper bound; a plain file of that name blocks it as
        // well.
        if (os::DirectoryExists(folder) || os::FileExists(os::WithoutSlash(folder))) continue;
        if (!os::ForceDirectories(folder)) return false;
        runFolder_ = folder;
        return true;
    }
}

std::string TQuiltTempArea::FindQuiltTempFolder(const std::string& quiltFolder) const {
    for (std::size_t i = 0; i < quiltFolders_.size(); ++i)
        if (os::SamePath(quiltFolders_[i], quiltFolder)) return tempFolders_[i];
    return {};
}

std::string TQuiltTempArea::QuiltTempFolderFor(const std::string& quiltFolder, bool& isNew) {
    isNew = false;
    if (runFolder_.empty()) return {};
    std::string folder = FindQuiltTempFolder(quiltFolder);
    if (folder.empty()) {
        // runFolder_ already ends in a slash. Pairs are never removed singly, so size + 1 is
        // always an unused number.
        folder = runFolder_ + "_" + std::to_string(tempFolders_.size() + 1) + "/";
        quiltFolders_.push_back(quiltFolder);
        tempFolders_.push_back(folder);
        isNew = true;
    }
    // Runs for known pairs too, which brings back a folder deleted in the meantime.
    os::ForceDirectories(folder);
    return folder;
}

void TQuiltTempArea::DeleteRunFolder(const std::string& tempFolder) {
    // The recursive delete goes ahead only for a run folder inside tempFolder; otherwise the state
    // is kept as it was.
    if (runFolder_.empty() || tempFolder.empty() || !os::PathIsWithin(runFolder_, tempFolder)) return;
    os::RemoveTree(runFolder_);
    runFolder_.clear();
    quiltFolders_.clear();
    tempFolders_.clear();
}

TQuiltTempArea& ProgramQuiltTempArea() {
    // Built on the first call; every caller shares this instance.
    static TQuiltTempArea area;
    return area;
}

}  // namespace publishing
