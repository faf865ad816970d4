// burner_entry.h — how the main window opens the burner window for a burn job: every file of the
// job with its place on the disc (its path below the job's base folder, under "/WebGallery" for a
// web gallery), the volume name and the job's size, then the window modally.
#pragma once

#include <functional>
#include <string>
#include <vector>

class TComponent;

namespace publishing {

class TFCDBurn;

struct TBurnerJob {
    std::string baseFolder;  // with a final "/"
    std::vector<std::string> files;
    std::string volumeName;
    bool allFiles = false;
    bool webGallery = false;
    std::function<void(TFCDBurn* Sender)> onHelp;
};

// The disc path of `file`: "/" + its path below `baseFolder` (or "/WebGallery/" + it), or
// "/" + its name when it lies outside the base folder.
std::string DiscPathFor(const std::string& file, const std::string& baseFolder, bool webGallery);

// Fills a new burner window with `job` and shows it modally; the window is freed afterwards.
void RunBurnerWindow(TComponent* owner, const TBurnerJob& job);

// The job the stand-in for the burn wizard makes of a folder and its files: the folder is the
// base, its name the volume name.
TBurnerJob FolderBurnJob(const std::string& folder, const std::vector<std::string>& files);

}  // namespace publishing
