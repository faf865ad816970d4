// quilt_temp_area.h — the quilt's temporary area inside the run's private temporary folder: the
// run folder "Tolvaro_Quilt_" + n, one folder "_k" per quilt folder used in the run, the sixteen
// thumbnail folders "SP_0" .. "SP_15" picked by the path hash, and the clean-up of run folders
// left behind by runs that did not end normally.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace publishing {

inline constexpr int kQuiltOldRunFolders = 100;
inline constexpr int kQuiltThumbnailFolders = 16;

// (sum of byte x position, positions from 1) mod 16, over the path's UTF-8 bytes.
int QuiltPathHash(std::string_view path);
// "~Tmp_" + the photo's file name + ".jpg" in sub folder "SP_" + hash of the photo's path.
std::string QuiltThumbnailPath(const std::string& quiltTempFolder, const std::string& photoPath);
// The photo's file name a thumbnail name stands for ("~Tmp_" and ".jpg" taken off); empty when
// the name is not a thumbnail's.
std::string QuiltPhotoNameOfThumbnail(std::string_view thumbnailName);
// tempFolder + "Tolvaro_Quilt_" + n + "/".
std::string QuiltRunFolderName(const std::string& tempFolder, int n);

// The question about old run folders: answers the pressed button (1 delete, 2 cancel).
struct TQuiltAsk {
    std::string caption, shortText, longText;
    std::vector<std::string> buttons;
};
using TQuiltAskFunction = std::function<int(const TQuiltAsk&)>;
// The texts of that question.
TQuiltAsk OldQuiltTempFilesQuestion();

class TQuiltTempArea {
public:
    // The start-up clean-up and the making of this run's folder; does nothing once the run folder
    // is set. Old run folders 1 to 100 are offered for deletion through `ask`; one that cannot be
    // deleted goes to the trash. False when no run folder could be made.
    bool PrepareQuiltRunFolder(const std::string& tempFolder, const TQuiltAskFunction& ask);
    const std::string& RunFolder() const { return runFolder_; }

    // The quilt temp folder paired with a quilt folder, or empty when none is yet.
    std::string FindQuiltTempFolder(const std::string& quiltFolder) const;
    // The paired folder, made the next "_k" when the quilt folder has none yet (isNew then true).
    // Empty (isNew false) when the run folder is not set.
    std::string QuiltTempFolderFor(const std::string& quiltFolder, bool& isNew);

    // Program exit: the run folder deleted with all in it when it lies inside `tempFolder`; no
    // symbolic link inside is followed.
    void DeleteRunFolder(const std::string& tempFolder);

private:
    std::string runFolder_;
    std::vector<std::string> quiltFolders_, tempFolders_;
};

// The program's one temporary area (the run folder lives as long as the run).
TQuiltTempArea& ProgramQuiltTempArea();

}  // namespace publishing
