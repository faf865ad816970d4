// cd_burn_disc.cpp — the disc of a burn job.
#include "mainwindow/model/cd_burn_disc.h"

#include <algorithm>

#include "core/files/companions.h"
#include "formats/raw/raw_library.h"
#include "platform/os/file_queries.h"
#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/base/sysutils.h"

namespace mainwindow {

namespace {

// Works out what goes onto a burned disc: the content of the start files, the path of each file on
// the disc and the space the files need. WriteAutorunFiles runs before CdDiscFiles, which takes
// the path it returned, while CdProgramFiles supplies a list of viewer files that fits
// TCdProgramFiles. Missing viewer files are dropped when the disc list is built, not when their
// paths are collected.
const char* const kThumbnailCacheFiles[] = {"ThumbsCache.thm", "ThumbsCache.dir", "ThumbsCache.dat"};

std::string NameOf(const std::string& path) {
    // Without a "/" find_last_of gives npos, and npos + 1 wraps to 0, so the whole string is
    // returned.
    return path.substr(path.find_last_of('/') + 1);
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

}  // namespace

std::vector<std::string> AutorunLines(const TCdBurnJob& job, const std::string& programName) {
    // In web mode the program is told to open the gallery page, and the slide show settings are
    // left out because no slide show section is written.
    if (job.webMode) return {"[autorun]", "open=" + programName + " /autorun \"RunMeNow.html\""};
    return {"[autorun]", "open=" + programName, "[Zarnell]", "DelaySeconds=" + std::to_string(job.slideDelay),
            std::string("AutoPlay=") + (job.autoStart ? "1" : "0")};
}

std::vector<std::string> PlayInsertedCdLines() {
    return {"// Create an instance of the scripting Shell Object",
            " WshShell = WScript.CreateObject(\"WScript.Shell\");",
            "",
            " // Have the Shell Object call ShellExecute on our HTML // file",
            " WshShell.Run(\"RunMeNow.html\", 1, 0);",
            "",
            " // Destroy the Shell Object",
            " WScript.DisconnectObject(WshShell);"};
}

std::string CdDiscPath(const std::string& file, const std::string& base, bool webGallery) {
    std::string relative;
    // A file below the base keeps its subfolders: "/pics/a/1.jpg" with base "/pics/" becomes
    // "/a/1.jpg". The base must end with "/", or the rest would begin with one and the disc path
    // would hold two. Files elsewhere go in under their bare name.
    if (!base.empty() && file.size() > base.size() && file.compare(0, base.size(), base) == 0)
        relative = file.substr(base.size());
    else
        relative = NameOf(file);
    return (webGallery ? "/WebGallery/" : "/") + relative;
}

std::vector<std::string> CdProgramFiles(const std::string& programFolder, const std::string& helpFile) {
    // The RAW library the program loads: the first of its places that has it, else the first.
    const std::vector<std::string> candidates = formats::RawLibraryCandidates(programFolder);
    const auto found = std::find_if(candidates.begin(), candidates.end(),
                                    [](const std::string& f) { return os::FileExists(f); });
    // front() needs at least one candidate. The fallback path may not exist, which is harmless to
    // CdDiscFiles, as it checks each program file before adding it.
    const std::string rawLibrary = found != candidates.end() ? *found : candidates.front();
    // The program folder is joined without a separator, so it has to end with "/".
    return {programFolder + kCdProgramName, rawLibrary, helpFile, programFolder + "fendrow"};
}

std::int64_t CdFilesKB(const std::vector<std::string>& files) {
    constexpr std::int64_t kSector = 2048;
    std::int64_t sectors = 0;
    for (const std::string& f : files)
        if (!f.empty() && os::FileExists(f))
            sectors += (std::max<std::int64_t>(os::FileSizeOf(f), 0) + kSector - 1) / kSector;
    return sectors * (kSector / 1024);
}

std::vector<TCdDiscFile> CdDiscFiles(const TCdBurnJob& job, const TCdProgramFiles& where,
                                     const std::string& autorunFile) {
    std::vector<TCdDiscFile> disc;
    // The job's own files are listed without an existence check, unlike everything added at the
    // root below.
    for (const std::string& f : job.files) disc.push_back({f, CdDiscPath(f, job.mainFolder, job.webMode)});
    // Without the viewer the disc holds just the job's files; the start file is left out too, even
    // if one was written.
    if (!job.includeViewer) return disc;
    const auto addAtRoot = [&](const std::string& f) {
        // The empty test matters for autorunFile, which is empty when WriteAutorunFiles could not
        // provide one.
        if (!f.empty() && os::FileExists(f)) disc.push_back({f, "/" + NameOf(f)});
    };
    for (const std::string& f : where.programFiles) addAtRoot(f);
    for (const char* name : kThumbnailCacheFiles) addAtRoot(where.tempFolder + name);
    if (job.webMode) addAtRoot(job.galleryPage);
    addAtRoot(autorunFile);
    // Music belongs to the viewer's slide show and is not added in web mode.
    if (!job.webMode && job.backgroundMusic) {
        // Each number is looked for on its own: a missing one does not end the search.
        for (int n = 1; n <= 9; ++n) {
            const std::string music =
                core::FindFileCached(core::MakeNumberedFileName(where.musicName, job.mainFolder, n));
            // An empty result means that no file was found for this number.
            if (!music.empty()) disc.push_back({music, "/" + NameOf(music)});
        }
    }
    return disc;
}

std::string WriteAutorunFiles(const TCdBurnJob& job, const std::string& folder,
                              const std::string& programName) {
    const std::string autorun = folder + kAutorunName;
    try {
        // The start file is written first, so if only the second write fails, the catch block
        // still finds it and returns its path.
        WriteFileAtomically(autorun, Joined(AutorunLines(job, programName)), 0644);
        WriteFileAtomically(folder + kPlayInsertedName, Joined(PlayInsertedCdLines()), 0644);
    } catch (const std::exception&) {
        // A disc without its start file still holds every picture; the caller burns on.
        return os::FileExists(autorun) ? autorun : std::string();
    }
    // Only the start file's path is returned; the script beside it is written but not reported to
    // the caller.
    return autorun;
}

}  // namespace mainwindow
