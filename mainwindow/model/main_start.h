// main_start.h — the decisions of the main window's creation and first showing, as plain
// functions: the start folder, the command-line parameters, the thumbnail size by monitor
// width, whether the CD slide show starts, and the arithmetic of SetWindowLayout.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace mainwindow {

// ---- Start folder ----

struct StartFolderFacts {
    std::string commandLineFolder;  // "" when none was given
    bool fromRemovableMedia = false;
    std::string homeFolder;  // the home folder kept in the registry ("" none)
    std::string picturesFolder;
    std::string sampleFolder;
    // Whether a folder exists (tests answer from a table).
    std::function<bool(const std::string&)> folderExists;
};

enum class StartFolderSource { CommandLine, Home, Pictures, Samples, None };

struct StartFolderChoice {
    std::string folder;  // ends with "/" ("" when no folder could be found)
    StartFolderSource source = StartFolderSource::None;
};

// The command-line folder; else, not from removable media, the home folder when it exists;
// else the user's Pictures folder when it exists; else the sample folder.
StartFolderChoice ChooseStartFolder(const StartFolderFacts& facts);

// ---- Command-line parameters ----

struct CommandLineStart {
    bool opened = false;  // a parameter named a folder or a file
    std::string folder;   // ends with "/"
    std::string file;     // "" for a folder
};

struct PathFacts {
    // The target of a shortcut ("" when `path` is not a shortcut or it cannot be resolved).
    std::function<std::string(const std::string&)> resolveShortcut;
    std::function<bool(const std::string&)> isFolder;
    std::function<bool(const std::string&)> isFile;
};

// Each parameter is resolved when it is a shortcut; a folder becomes the start folder, a
// file makes its folder the start folder and itself the start file; the last one counts.
// Parameters that name nothing are passed over.
CommandLineStart ParseStartParameters(const std::vector<std::string>& params, const PathFacts& facts);

// ---- First showing ----

enum class ThumbnailSizeChoice { VerySmall, Small, Medium, Large };
// 640 very small, 800 small, 1024 medium, 1280 to 9000 large, any other width small.
ThumbnailSizeChoice ThumbnailSizeForWidth(int monitorWidth);
// "Very Small", "Small", "Medium", "Large".
std::string ThumbnailSizeName(ThumbnailSizeChoice choice);

// Whether the deferred start-up starts the CD slide show: running from removable media with
// "AutoPlay" set, files in the list, and no folder or file asked for on the command line.
struct CdSlideShowArgs {
    bool fromRemovableMedia = false;
    bool autoPlay = false;  // "AutoPlay" set
    bool openedFromCommandLine = false;
    bool hasFiles = false;
};
bool StartsCdSlideShow(const CdSlideShowArgs& args);
inline bool StartsCdSlideShow(bool fromRemovableMedia, bool autoPlay, bool openedFromCommandLine,
                              bool hasFiles) {
    return StartsCdSlideShow({.fromRemovableMedia = fromRemovableMedia,
                              .autoPlay = autoPlay,
                              .openedFromCommandLine = openedFromCommandLine,
                              .hasFiles = hasFiles});
}

// ---- Window layout ----

struct LayoutRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const LayoutRect&) const = default;
};

// The SetWindowLayout call of a WindowStyle: 0 work area, full screen; 1 work area;
// 2 the saved WindowWidth x WindowHeight.
struct WindowRequest {
    int width = -1, height = -1;
    bool fullScreen = false;
    bool operator==(const WindowRequest&) const = default;
};
WindowRequest WindowRequestForStyle(int windowStyle, int savedWidth, int savedHeight);

struct WindowLayoutPlan {
    LayoutRect bounds;  // the window's new frame rectangle
    bool borderless = false;
    bool cut = false;  // the size asked for did not fit the work area
    bool moveToCorner = false;
    int sizeClass = 0;
};

// Width and height are cut to the work area (-1 takes all of it); full screen and a cut
// size move the window to the work area's corner, otherwise it keeps its place (moved back
// inside the work area when needed).
WindowLayoutPlan PlanWindowLayout(int width, int height, bool fullScreen, const LayoutRect& workArea,
                                  const LayoutRect& current);

// The size class of comment texts for a window height: 0 up to 480, 1 up to 600, 2 above.
int SizeClassForHeight(int height);

}  // namespace mainwindow
