// cd_burn_disc.h — the main window's "Burn CD-ROM": the job the burn wizard hands back, and the
// disc it makes of it: every file of the job at its place below the job's folder (under
// "/WebGallery/" for web galleries), and, when the viewer goes along, the program's own files, the
// disc's thumbnail cache, "Autorun.INF" and the slide show's numbered music files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mainwindow {

// What the burn wizard's GetBurnJob answers.
struct TCdBurnJob {
    std::string volumeName;
    bool includeViewer = false;
    bool webMode = false;
    std::string galleryPage;  // the list page of the galleries ("RunMeNow.html"), web mode only
    std::string mainFolder;   // with "/"
    std::int64_t totalKB = 0;
    std::vector<std::string> files;
    std::vector<std::string> excluded;
    bool allFiles = false;
    bool backgroundMusic = false;
    bool autoStart = false;
    int slideDelay = 5;
};

// One line of the burner's list: the file and its path on the disc.
struct TCdDiscFile {
    std::string source;
    std::string discPath;
};

// Where the program's own files lie.
struct TCdProgramFiles {
    std::vector<std::string> programFiles;  // the program, its RAW library, help file and setup helper
    std::string tempFolder;                 // the disc's thumbnail cache and "Autorun.INF", with "/"
    std::string musicName = "Zarnell1.Wav";
};

inline constexpr const char* kAutorunName = "Autorun.INF";
inline constexpr const char* kCdProgramName = "zarnell";

// The program's own files that go on a disc with the viewer: the program, its RAW library, the
// help file and the setup helper, from `programFolder` (with "/").
std::vector<std::string> CdProgramFiles(const std::string& programFolder, const std::string& helpFile);
// The room those of them that exist take on a disc, in KB, each file rounded up to whole
// 2,048-byte sectors.
std::int64_t CdFilesKB(const std::vector<std::string>& files);
inline constexpr const char* kPlayInsertedName = "PlayInsertedCD.js";

// The lines of "Autorun.INF": the gallery form starts the list page through "/autorun", the
// slide-show form carries the delay and the auto-start flag.
std::vector<std::string> AutorunLines(const TCdBurnJob& job, const std::string& programName);
// The eight lines of "PlayInsertedCD.js", the script that opens the list page.
std::vector<std::string> PlayInsertedCdLines();
// "/" + the file's path below `base` ("/WebGallery/" + it for web galleries), or "/" + its name
// when it lies elsewhere.
std::string CdDiscPath(const std::string& file, const std::string& base, bool webGallery);
// The burner's list for `job`. The program files and the thumbnail cache are taken when they exist,
// and so are the numbered music files of the job's folder.
std::vector<TCdDiscFile> CdDiscFiles(const TCdBurnJob& job, const TCdProgramFiles& where,
                                     const std::string& autorunFile);
// Writes "Autorun.INF" and then "PlayInsertedCD.js" into `folder` (old copies made writable and
// replaced); answers the path of "Autorun.INF", empty when it could not be written.
std::string WriteAutorunFiles(const TCdBurnJob& job, const std::string& folder,
                              const std::string& programName);

}  // namespace mainwindow
