// program_globals.h — the program-wide folders and values that every subsystem reads, set up
// once at start-up (InitProgramGlobals, or a ProgramGlobalsScope around main's body) and torn
// down at the end.
//
// Folders end with "/". TempFolder is this run's private temporary folder (mode 0700 under
// $TMPDIR, removed with everything in it at shutdown). There is no Windows folder here:
// WindowsFolder is the settings folder, where the program keeps what the system kept for it
// (the pending-deletion list).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QObject;
class TStringList;

namespace browser {
class TCacheFile;
}

namespace core {

extern std::string TempFolder;
extern std::string ExeFolder;
extern std::string WindowsFolder;
// The current folder at start-up (ExeFolder when it cannot be read).
extern std::string StartFolder;
// 1 when the user chose to run a second copy of the viewer beside a running one.
extern std::uint8_t SecondCopyRunning;
// The program-wide decoded-picture cache; made through the factory that the browser installs
// (empty until then, and in programs without a browser).
extern std::shared_ptr<browser::TCacheFile> ImageCache;
// The main window's movie player, or nothing; only a reference (the window frees it).
extern QObject* MediaPlayer;
// The base path of the notes database files (folder + "QX_Database"), set at start-up by
// InitDatabasePath; "KVNOTES" (the current folder) until then.
extern std::string DatabasePath;
// The upper-case list of supported picture masks ("*.JPG;*.PNG;…"), filled by the program body.
extern std::string SupportedImageExtensions;
// The message number registered for "MSH_MOUSEWHEEL_MSG".
extern unsigned MouseWheelMessage;
// The delete-batch bookkeeping of the file operations (they give it its meaning).
extern int DeleteBatchNesting;
extern std::unique_ptr<TStringList> DeleteBatchList;

// The decoded-picture cache's settings for the program-wide instance.
inline constexpr int kImageCacheMaxEntries = 300;
inline constexpr const char* kImageCacheSubFolder = "Tolvaro_Cache";
// Makes the program-wide cache; the browser installs it at start-up. When the globals are already
// set up the cache is made at once, else at InitProgramGlobals. An empty factory removes the cache.
using ImageCacheFactory =
    std::function<std::shared_ptr<browser::TCacheFile>(int maxEntries, const std::string& subFolder)>;
void SetImageCacheFactory(ImageCacheFactory factory);

// Sets every value above (a second call does nothing) and carries out the deletions left
// pending by an earlier run.
void InitProgramGlobals();
// Frees the cache and the delete-batch list, removes the run's temporary folder and empties the
// folder texts and SupportedImageExtensions.
void FreeProgramGlobals();
bool ProgramGlobalsReady();

class ProgramGlobalsScope {
public:
    ProgramGlobalsScope() { InitProgramGlobals(); }
    ~ProgramGlobalsScope() { FreeProgramGlobals(); }
    ProgramGlobalsScope(const ProgramGlobalsScope&) = delete;
    ProgramGlobalsScope& operator=(const ProgramGlobalsScope&) = delete;
};

// This run's temporary folder (the system's, $TMPDIR or /tmp, before start-up or when no private
// folder could be made); "?" when there is none.
std::string GetTempFolder();
std::string GetWindowsFolder();
// The current folder with a final "/"; `defaultFolder`, unchanged, when it cannot be read.
std::string GetCurrentFolder(const std::string& defaultFolder);


}  // namespace core
