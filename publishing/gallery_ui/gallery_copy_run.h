// gallery_copy_run.h — copying the chosen pictures into a gallery's web folder: smaller JPEG
// copies named "qxWeb_" + name + ".jpg" with their text comments and notes, behind the progress
// window with its Cancel question; and the wizard's "&Copy Chosen Files" action around it.
#pragma once

#include <string>
#include <vector>

#include "publishing/gallery/gallery_settings.h"

class TControl;

namespace publishing {

// The wizard's copy choices (the program run keeps them between wizards).
struct TGalleryCopySettings {
    int sizeChoice = 2;            // "Limit to 640x480"
    int qualityChoice = 1;         // Good 85
    bool keepJpegQuality = false;  // "Source JPGs maintain original quality"
    bool checkedOnly = false;      // "Only copy checked files"
};

// Copies the pictures of `names` (file names in sourceFolder; `chosen` one check mark a name)
// into destFolder, from the last to the first. True unless the user aborted or a picture ran out
// of resources.
bool CopyPicturesToWebFolder(const TGalleryCopySettings& settings, const std::string& sourceFolder,
                             const std::string& destFolder, const std::vector<std::string>& names,
                             const std::vector<bool>& chosen, TControl* owner = nullptr);

// "&Copy Chosen Files".
struct TCopyChosenRequest {
    std::string destination;         // "Web Location:"
    std::string sourceFolder;        // "Current Folder:"
    std::vector<std::string> names;  // the main window's file list, in order
    std::vector<bool> chosen;        // their check marks
    bool copyFromCurrent = true;     // "Copy Files FROM current folder TO Web Page Location"
    TGalleryCopySettings copy;
    TGallerySettings gallery;  // saved into the new web folder
    TControl* owner = nullptr;
};
struct TCopyChosenResult {
    bool copied = false;
    int webImages = 0;  // "has " + count + " web images."
};
TCopyChosenResult CopyChosenFiles(const TCopyChosenRequest& request);

}  // namespace publishing
