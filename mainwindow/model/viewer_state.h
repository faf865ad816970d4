// viewer_state.h — what the main window knows about the file it shows and the requests
// waiting to be shown; a plain record the show, slide-show and closing logic share.
#pragma once

#include <string>
#include <vector>

namespace mainwindow {

struct ViewerState {
    std::string CurrentFile;   // the file shown now ("" none)
    std::string OriginalPath;  // the path asked for, before a shortcut was resolved
    bool WasShortcut = false;
    int CurrentIndex = -1;       // position of CurrentFile in PlayOrder
    std::vector<int> PlayOrder;  // files-list indexes in the order of showing
    int ShowBusy = 0;            // shows running; closing is refused while above 0
    int ShowRequests = 0;        // requests that arrived while a show ran
    int QueuedCount = 0;
    int EffectNumber = 0;  // the transition of the running show
    long long PreloadCost = 0;
    int PendingMessage = 0;  // a message to post when the running show ends (0 none)
    bool StopRequested = false;
    bool ShowStopped = false;
    std::string FittedFileName;  // the file the fitted copy was made from
    std::string HandedOverPath;  // a path handed over by a second copy, not opened yet
};

// The start-up state of the main window's first showing.
struct StartupState {
    bool StartupInProgress = true;  // set at creation, cleared at the end of the deferred start-up
    bool OpenedFromCommandLine = false;
    std::string CommandLineFolder;  // with "/" at the end
    std::string CommandLineFile;    // "" when a folder was given
    bool ShowHandlerDone = false;
    bool AutoSlideShow = false;  // the CD auto slide show
    int LayoutBusy = 0;
    int SizeClass = 0;  // comment text size: 0 up to 480 high, 1 up to 600, 2 above
    std::string CurrentFolder;
};

}  // namespace mainwindow
