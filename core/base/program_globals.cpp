// program_globals.cpp — start-up and shutdown of the program-wide values.
#include "core/base/program_globals.h"

#include <mutex>

#include "core/base/system_helpers.h"
#include "core/base/text_helpers.h"
#include "platform/os/file_queries.h"
#include "platform/os/run_temp_folder.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/base/message_numbers.h"

namespace core {

std::string TempFolder;
std::string ExeFolder;
std::string WindowsFolder;
std::string StartFolder;
std::uint8_t SecondCopyRunning = 0;
std::shared_ptr<browser::TCacheFile> ImageCache;
QObject* MediaPlayer = nullptr;
std::string DatabasePath = "KVNOTES";
std::string SupportedImageExtensions;
unsigned MouseWheelMessage = 0;
int DeleteBatchNesting = 0;
std::unique_ptr<TStringList> DeleteBatchList;

namespace {

// Set between InitProgramGlobals and FreeProgramGlobals; it makes a repeated call of either do
// nothing.
bool g_ready = false;
// Owns the private folder; GetTempFolder answers with its path as long as this is set.
std::unique_ptr<os::RunTempFolder> g_runTemp;
ImageCacheFactory g_cacheFactory;

// Without a factory the old cache is let go and the pointer becomes null, so users of ImageCache
// must expect null.
void MakeImageCache() {
    ImageCache = g_cacheFactory ? g_cacheFactory(kImageCacheMaxEntries, kImageCacheSubFolder) : nullptr;
}

}  // namespace

void SetImageCacheFactory(ImageCacheFactory factory) {
    g_cacheFactory = std::move(factory);
    // Before start-up the factory is only stored, and InitProgramGlobals calls it.
    if (g_ready) MakeImageCache();
}

void InitProgramGlobals() {
    if (g_ready) return;
    MouseWheelMessage = RegisterWindowMessage("MSH_MOUSEWHEEL_MSG");
    // Must come before TempFolder is filled, or GetTempFolder would answer with the system's
    // folder.
    g_runTemp = os::RunTempFolder::Create();
    TempFolder = GetTempFolder();
    ExeFolder = IncludeTrailingSlash(os::ProgramFolder());
    SecondCopyRunning = 0;
    WindowsFolder = GetWindowsFolder();
    // Needs ExeFolder, its fallback, to be set already.
    StartFolder = GetCurrentFolder(ExeFolder);
    DeleteBatchNesting = 0;
    DeleteBatchList = std::make_unique<TStringList>();
    MediaPlayer = nullptr;
    g_ready = true;
    MakeImageCache();
    // Runs last, when the folder texts are in place.
    CarryOutPendingDeletions();
}

void FreeProgramGlobals() {
    if (!g_ready) return;
    // The cache goes first, while the temporary folder still exists. This drops only the global
    // reference; another holder of the shared pointer keeps the cache alive.
    ImageCache.reset();
    DeleteBatchList.reset();
    DeleteBatchNesting = 0;
    TempFolder.clear();
    ExeFolder.clear();
    WindowsFolder.clear();
    StartFolder.clear();
    // InitProgramGlobals does not fill this again; after a new start-up its owner has to. The
    // cache factory, in contrast, is kept and used again.
    SupportedImageExtensions.clear();
    MediaPlayer = nullptr;
    g_runTemp.reset();
    g_ready = false;
}

bool ProgramGlobalsReady() {
    return g_ready;
}

std::string GetTempFolder() {
    if (g_runTemp) return g_runTemp->Path();
    // No private folder (before start-up, or none could be made): the system's own.
    const std::string base = os::SystemTempBase();
    return base.empty() ? std::string("?") : IncludeTrailingSlash(base);
}

std::string GetWindowsFolder() {
    return IncludeTrailingSlash(os::SettingsFolder());
}

std::string GetCurrentFolder(const std::string& defaultFolder) {
    const std::string current = os::GetCurrentDir();
    // An empty text is the sign that the current folder could not be read.
    return current.empty() ? defaultFolder : IncludeTrailingSlash(current);
}

}  // namespace core
