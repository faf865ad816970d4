// thumbnail_front_end.h — the program-wide side of the thumbnail cache: the one main cache
// (opened only by the process that holds the single-instance lock "VexorZarnellMutex"), the
// read-only cache of a CD's mount point, and the small entry points the windows use.
//
// Every entry point is safe while the main cache is not open: it then does nothing and
// answers false, 0 or nothing.
//
// Names inside a CD's cache are "?:\" followed by the file's path relative to the burned
// folder with "\" between the parts; a look-up on a CD maps the file's path below its mount
// point to that form.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "browser/cache/thumbnail_cache.h"

class TStrings;

namespace os {
class NamedMutex;
}

namespace browser {

// ---- Program-wide state ----------------------------------------------------------------------

// The single-instance mutex the program start (or the rename monitor) made; not owned. Without
// one, OpenThumbnailCache makes its own of the viewer's name and keeps it.
void SetInstanceMutex(os::NamedMutex* mutex);
// The main cache, or null.
TCache_Thumbs* MainThumbnailCache();
// The cache of the CD last asked for, or null; and the mount point it was made for.
TCache_Thumbs* CDThumbnailCache();
const std::string& CDCacheRoot();
// The thumbnail box of the cache (150 x 150 until set).
int CacheBoxWidth();
int CacheBoxHeight();
void SetCacheBoxSize(int width, int height);
// The mount point ("/"-terminated) of the drive that holds a file. Tests put in their own
// answer; an empty function restores the mount table's.
std::string DriveRootOf(const std::string& fileName);
void SetDriveRootResolverForTesting(std::function<std::string(const std::string&)> resolver);
// Program end: both caches saved silently, released and freed; the CD state cleared.
void ShutdownThumbnailCaches();

// ---- Questions and notices -------------------------------------------------------------------

// What the caches the front end makes ask and tell the user: AskCompact, Inform, AskRemoveOrphans
// and AskRemoveDrive of `dialogs` (its other slots are the front end's own and are not taken), and
// the program name the compaction question shows (empty: the cache's own). The program sets them
// at start-up; the caches already open take them at once. Unset slots keep the cache's defaults.
void SetThumbnailCacheDialogs(const TThumbCacheHooks& dialogs, const std::string& programName);
// The dialogs as set (for the census).
const TThumbCacheHooks& ThumbnailCacheDialogs();

// ---- Folders and files -----------------------------------------------------------------------

std::string GetThumbnailCacheFolder();
// The folder an older version kept its cache in: none here (empty).
std::string GetOldThumbnailCacheFolder();
std::string GetThumbnailCacheBaseName();  // "ThumbsCache"
// Appends the main cache's three file names (the cache need not be open).
void GetThumbnailCacheFileNames(std::vector<std::string>& List);
// Moves the three cache files from Old to New (.thm, .dir, .dat) unless New holds any of them;
// a file that is missing or cannot be moved is skipped.
void MigrateThumbnailCache(const std::string& Old, const std::string& New);
// Renames Source to Dest on one drive; across drives copies (overwriting) and deletes Source
// only after the copy succeeded.
bool MoveCacheFile(const std::string& Source, const std::string& Dest);

// ---- Entry points on the main cache ----------------------------------------------------------

// Opens the main cache once, when no other process holds the single-instance mutex.
void OpenThumbnailCache();
void CloseThumbnailCache();
bool IsThumbnailCacheOpen();
// Where the thumbnail lists keep their per-folder stores of rendered cells between runs: the
// "Stores" folder beside the main cache's files, while this copy has the main cache open (one
// copy at a time); empty otherwise (the stores then last only for the run).
std::string KeptThumbnailStoreFolder();
void SaveThumbnailCache(bool Silent, bool Release);
bool StoreThumbnail(const std::string& FileName, TPicture* Picture, const TclvImageInfo& ImageInfo,
                    const formats::TExifSummary& Exif, std::uint8_t Quality, int BoxWidth, int BoxHeight,
                    bool SkipCache);
// The main cache's thumbnail, else the CD cache's.
bool LoadCachedThumbnail(const std::string& FileName, TPicture* Picture, int WantWidth, int WantHeight,
                         int BoxWidth, int BoxHeight, TclvImageInfo& ImageInfo, formats::TExifSummary& Exif,
                         bool FullOnly, bool& SkipCache, bool& TooSmall);
// The same look-up as a request (rawMode is not used: the main cache is asked for pictures).
TCache_Thumbs::ThumbResult LoadCachedThumbnail(const TCache_Thumbs::ThumbRequest& Request, TPicture* Picture);
bool IsThumbnailCached(const std::string& FileName, bool AlsoCD);
// Reads the main cache's thumbnail of the file through all its checks (the file's date and size,
// the entry's sums); an entry that fails them is dropped. True when it checks out.
bool VerifyCachedThumbnail(const std::string& FileName);
void RemoveCachedThumbnail(const std::string& FileName);
// Keeps the remembered rotation (quarter turns, clockwise) of a cached file for later runs.
bool RememberThumbnailTurns(const std::string& FileName, int Turns);
void RemoveFolderThumbnails(const std::string& Folder);
void RenameCachedThumbnails(const TStrings& OldNames, const TStrings& NewNames,
                            const TThumbCacheProgress& Progress);
void RenameThumbnailFolder(const std::string& OldFolder, const std::string& NewFolder,
                           const TThumbCacheProgress& Progress);
void PurgeThumbnailCacheOrphans(const TThumbCacheProgress& Progress);
void ClearThumbnailCache();
std::int64_t GetThumbnailCacheSize();
std::int32_t GetThumbnailCacheCount();

// ---- CD caches and other caches --------------------------------------------------------------

// The "?:\…" name of a file in the cache of the CD mounted at Root ("/"-terminated).
std::string CDNameBelowRoot(const std::string& FileName, const std::string& Root);
// Makes the CD cache the one of FileName's mount point (a new object when the root or the
// stamp of its "ThumbsCache.thm" changed).
void SelectCDCache(const std::string& FileName);
// Get on the cache of FileName's mount point (read only). SkipCache and TooSmall are handed
// back only on success.
bool LoadFromCDCache(const std::string& FileName, TPicture* Picture, int WantWidth, int WantHeight,
                     int BoxWidth, int BoxHeight, TclvImageInfo& ImageInfo, formats::TExifSummary& Exif,
                     bool RawMode, bool FullOnly, std::vector<std::uint8_t>* RawData, bool& SkipCache,
                     bool& TooSmall);
// The same look-up as a request.
TCache_Thumbs::ThumbResult LoadFromCDCache(const TCache_Thumbs::ThumbRequest& Request, TPicture* Picture);
// Whether the CD cache of FileName's mount point holds it.
bool CDCacheContains(const std::string& FileName);
void DeleteThumbnailCacheFiles(const std::string& Folder);
std::int64_t GetFolderThumbnailCacheSize(const std::string& Folder);

}  // namespace browser
