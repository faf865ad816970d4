// gallery_services.h — fills the gallery's service slots with the program's own windows and file
// road: the message box, the picture-too-large error, the message pump, the text comments, and
// the rename of a picture with all its companions, reported to the rename journal.
#pragma once

#include <string>
#include <vector>

namespace publishing {

// Fills GalleryHooks (start-up); EmptyGalleryServices empties them again.
void InstallGalleryServices();
void EmptyGalleryServices();

// The program's rename of a picture and its companions (text comment, voice memo in its naming
// styles, notes share file), never replacing a file; a change entry for each file moved.
bool RenamePictureWithCompanions(const std::string& oldPath, const std::string& newPath,
                                 std::vector<std::string>& changes);

}  // namespace publishing
