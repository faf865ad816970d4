// main_start.cpp — start folder, parameters, thumbnail size and window layout arithmetic.
#include "mainwindow/model/main_start.h"

#include "platform/os/path_tools.h"

#include <algorithm>

namespace mainwindow {

namespace {

using os::WithSlash;

// Keeps the slash: "/pics/a.jpg" gives "/pics/"; a bare name gives an empty folder.
std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

StartFolderChoice ChooseStartFolder(const StartFolderFacts& f) {
    // An empty path never counts as existing; without a folderExists callback any other path does.
    auto exists = [&](const std::string& folder) {
        return !folder.empty() && (!f.folderExists || f.folderExists(folder));
    };
    // The command-line folder is taken without an existence check, unlike the candidates below it.
    if (!f.commandLineFolder.empty()) return {WithSlash(f.commandLineFolder), StartFolderSource::CommandLine};
    if (!f.fromRemovableMedia && exists(f.homeFolder))
        return {WithSlash(f.homeFolder), StartFolderSource::Home};
    if (exists(f.picturesFolder)) return {WithSlash(f.picturesFolder), StartFolderSource::Pictures};
    if (exists(f.sampleFolder)) return {WithSlash(f.sampleFolder), StartFolderSource::Samples};
    return {};
}

// Each match replaces the whole result, so nothing of an earlier parameter survives: "/a/x.jpg"
// followed by "/b" gives the folder "/b/" and no file. The file is kept with its full path,
// whereas OpenForHandedOverPath answers the bare name.
CommandLineStart ParseStartParameters(const std::vector<std::string>& params, const PathFacts& facts) {
    CommandLineStart start;
    for (const std::string& param : params) {
        if (param.empty()) continue;
        std::string path = param;
        if (facts.resolveShortcut) {
            const std::string target = facts.resolveShortcut(param);
            // An empty target leaves the parameter itself to be tested as a folder or file.
            if (!target.empty()) path = target;
        }
        if (facts.isFolder && facts.isFolder(path)) {
            start = {true, WithSlash(path), ""};
        } else if (facts.isFile && facts.isFile(path)) {
            start = {true, FolderOf(path), path};
        }
    }
    return start;
}

// The three smaller widths must match exactly: 1152 falls between them and gives Small, not
// Medium.
ThumbnailSizeChoice ThumbnailSizeForWidth(int w) {
    if (w == 640) return ThumbnailSizeChoice::VerySmall;
    if (w == 800) return ThumbnailSizeChoice::Small;
    if (w == 1024) return ThumbnailSizeChoice::Medium;
    if (w >= 1280 && w <= 9000) return ThumbnailSizeChoice::Large;
    return ThumbnailSizeChoice::Small;
}

std::string ThumbnailSizeName(ThumbnailSizeChoice c) {
    switch (c) {
        case ThumbnailSizeChoice::VerySmall:
            return "Very Small";
        case ThumbnailSizeChoice::Small:
            return "Small";
        case ThumbnailSizeChoice::Medium:
            return "Medium";
        case ThumbnailSizeChoice::Large:
            return "Large";
    }
    // Reached only by a value outside the enumerators.
    return "Small";
}

bool StartsCdSlideShow(const CdSlideShowArgs& a) {
    return a.fromRemovableMedia && a.autoPlay && !a.openedFromCommandLine && a.hasFiles;
}

// The -1 sizes ask PlanWindowLayout for the whole work area. Any style other than 0 and 1 uses the
// saved size.
WindowRequest WindowRequestForStyle(int style, int savedWidth, int savedHeight) {
    switch (style) {
        case 0:
            return {-1, -1, true};
        case 1:
            return {-1, -1, false};
        default:
            return {savedWidth, savedHeight, false};
    }
}

int SizeClassForHeight(int height) {
    if (height <= 480) return 0;
    if (height <= 600) return 1;
    return 2;
}

// Settles the size first, then the place, since the limits for the place depend on the final size.
// A negative size fills the work area without counting as cut, so such a window keeps its corner
// unless it must be moved inside.
WindowLayoutPlan PlanWindowLayout(int width, int height, bool fullScreen, const LayoutRect& work,
                                  const LayoutRect& current) {
    WindowLayoutPlan plan;
    if (width < 0 || width > work.width) {
        // The test needs the size asked for, so it comes before the size is overwritten.
        plan.cut = plan.cut || width >= 0;
        width = work.width;
    }
    if (height < 0 || height > work.height) {
        // Keeps a cut already noted for the width.
        plan.cut = plan.cut || height >= 0;
        height = work.height;
    }
    plan.borderless = fullScreen;
    plan.moveToCorner = fullScreen || plan.cut;
    int left = current.left, top = current.top;
    if (plan.moveToCorner) {
        left = work.left;
        top = work.top;
    } else {
        // The width is by now no larger than the work area, so the upper limit isn't below the
        // lower one, as std::clamp requires. In a work area from 0 to 1920, a window 800 wide at
        // 1500 moves to 1120.
        left = std::clamp(left, work.left, work.left + work.width - width);
        top = std::clamp(top, work.top, work.top + work.height - height);
    }
    plan.bounds = {left, top, width, height};
    // Uses the height after cutting, not the one asked for.
    plan.sizeClass = SizeClassForHeight(height);
    return plan;
}

}  // namespace mainwindow
