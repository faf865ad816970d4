// thumbnail_front_end.cpp — the main and CD thumbnail caches and their entry points.
#include "browser/thumbs/thumbnail_front_end.h"

#include <filesystem>
#include <memory>

#include "browser/thumbs/thumbnail_loading.h"
#include "core/base/drive_guard.h"
#include "core/base/shared_requests.h"
#include "core/base/single_instance.h"
#include "platform/os/file_queries.h"
#include "platform/os/mounts.h"
#include "platform/os/named_mutex.h"
#include "platform/os/path_tools.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/sysutils.h"

namespace browser {

namespace {

// Holds the main cache and one CD cache in a single program-wide state and forwards the windows'
// calls to them. The main cache exists only between a successful OpenThumbnailCache and its close
// or shutdown, whereas the CD cache is made on demand and replaced when the disc changes. A
// picture look-up tries the main cache first and goes on to the CD cache after a miss or an
// exception. Dialogs and program name are kept in the state as well, so that caches made later
// receive them too.
constexpr const char* kBaseName = "ThumbsCache";
// The three files form one cache, so listing and migration handle them as a set.
constexpr const char* kExtensions[] = {".thm", ".dir", ".dat"};

// Owns both caches. cdRoot, cdBlobSize and cdBlobDate describe the cache held in cd and must
// change together with it, or SelectCDCache would keep or drop the wrong one.
struct FrontEndState {
    std::unique_ptr<TCache_Thumbs> main;
    std::unique_ptr<TCache_Thumbs> cd;
    std::string cdRoot;
    // -1 in size and date stands for a root without a cache file.
    std::int64_t cdBlobSize = -1;
    std::int32_t cdBlobDate = -1;
    // Either borrowed through SetInstanceMutex or pointing at ownMutex; the code that uses it need
    // not know which.
    os::NamedMutex* mutex = nullptr;
    std::unique_ptr<os::NamedMutex> ownMutex;
    int boxWidth = 150;
    int boxHeight = 150;
    std::function<std::string(const std::string&)> driveRoot;
    TThumbCacheHooks dialogs;
    std::string programName;
};

// The state is built on the first call, so it is ready even for a caller that runs during static
// initialisation.
FrontEndState& State() {
    static FrontEndState state;
    return state;
}

// A drive root or cache folder that comes back empty means the root, never a relative name.
std::string WithSlash(std::string_view folder) {
    return os::DriveWithSlash(folder);
}

struct CDStamp {
    std::int64_t size = -1;
    std::int32_t date = -1;
    bool operator==(const CDStamp&) const = default;
};

// Size and date of the root's .thm file serve as the fingerprint of a disc. The root must already
// end in a slash, as the name is simply appended. A root without the file gives -1 and -1, which
// is a valid stamp to compare.
CDStamp ReadCDCacheStamp(const std::string& root) {
    CDStamp stamp;
    const std::string blob = root + kBaseName + ".thm";
    if (!core::FileExists(blob)) return stamp;
    stamp.size = os::FileSizeOf(blob);
    stamp.date = core::FileAge(blob);
    // The size can fail after the existence check has passed; the date is then dropped too, so no
    // stamp has a date without a size.
    if (stamp.size < 0) stamp.date = -1;
    return stamp;
}

// Touches only the four dialog hooks and the name, which is why it can run again on an open cache
// without losing TempFreeSpace or CDCacheContains. Unset slots are copied as well and so clear an
// earlier dialog.
void ApplyDialogs(TCache_Thumbs& cache) {
    const FrontEndState& s = State();
    cache.Hooks.AskCompact = s.dialogs.AskCompact;
    cache.Hooks.Inform = s.dialogs.Inform;
    cache.Hooks.AskRemoveOrphans = s.dialogs.AskRemoveOrphans;
    cache.Hooks.AskRemoveDrive = s.dialogs.AskRemoveDrive;
    if (!s.programName.empty()) cache.ProgramName = s.programName;
}

void WireCacheHooks(TCache_Thumbs& cache) {
    // The free space is asked for at each call, not fixed at the time of wiring.
    cache.Hooks.TempFreeSpace = [] { return TempDriveFreeBytes(); };
    ApplyDialogs(cache);
}

}  // namespace

// ---- Program-wide state ----------------------------------------------------------------------

void SetInstanceMutex(os::NamedMutex* mutex) {
    // Only the pointer is kept, so the mutex must outlive its use by OpenThumbnailCache.
    State().mutex = mutex;
}

TCache_Thumbs* MainThumbnailCache() {
    // The pointer is good until the cache is closed or shut down, so callers should fetch it anew
    // instead of keeping it.
    return State().main.get();
}

TCache_Thumbs* CDThumbnailCache() {
    // Any call that selects another disc destroys this object and makes a new one, so the pointer
    // must not be kept across CD look-ups.
    return State().cd.get();
}

const std::string& CDCacheRoot() {
    return State().cdRoot;
}

int CacheBoxWidth() {
    return State().boxWidth;
}

int CacheBoxHeight() {
    return State().boxHeight;
}

void SetCacheBoxSize(int width, int height) {
    // This changes only what CacheBoxWidth and CacheBoxHeight report; storing and loading take
    // their box from their own arguments.
    State().boxWidth = width;
    State().boxHeight = height;
}

std::string DriveRootOf(const std::string& fileName) {
    // A resolver that is set replaces the mount table entirely, and its answer still gets the
    // closing slash.
    if (State().driveRoot) return WithSlash(State().driveRoot(fileName));
    const auto mounts = os::ReadMountTable();
    std::error_code ec;
    // The path is cleaned as text, without following links: /mnt/cd/../a.jpg becomes /mnt/a.jpg
    // and is matched to the mount that holds /mnt, not to the CD. The file itself need not exist.
    std::string absolute = std::filesystem::absolute(fileName, ec).lexically_normal().string();
    if (ec) absolute = fileName;
    if (const os::MountEntry* m = os::FindMountHolding(mounts, absolute)) return WithSlash(m->mountPoint);
    return "/";
}

void SetDriveRootResolverForTesting(std::function<std::string(const std::string&)> resolver) {
    State().driveRoot = std::move(resolver);
}

void ShutdownThumbnailCaches() {
    FrontEndState& s = State();
    // The loop goes over the owning pointers, so the reset empties the state itself. The main
    // cache comes first: its CDCacheContains hook can create a CD cache, and the second pass still
    // releases that.
    for (auto* cache : {&s.main, &s.cd}) {
        if (!*cache) continue;
        try {
            (*cache)->Save(true, true);
        } catch (...) {
            // Shutting down: a cache that cannot be saved loses only thumbnails built this run; the rest of
            // the shutdown goes on.
        }
        cache->reset();
    }
    // With the cache gone its root and stamp go too. The dialogs, the resolver and the mutex stay
    // set for a later opening.
    s.cdRoot.clear();
    s.cdBlobSize = -1;
    s.cdBlobDate = -1;
    s.boxWidth = s.boxHeight = 150;
}

// ---- Questions and notices -------------------------------------------------------------------

void SetThumbnailCacheDialogs(const TThumbCacheHooks& dialogs, const std::string& programName) {
    FrontEndState& s = State();
    // Starting from an empty set and copying four slots keeps any other hook the caller filled in
    // out of the stored dialogs.
    s.dialogs = {};
    s.dialogs.AskCompact = dialogs.AskCompact;
    s.dialogs.Inform = dialogs.Inform;
    s.dialogs.AskRemoveOrphans = dialogs.AskRemoveOrphans;
    s.dialogs.AskRemoveDrive = dialogs.AskRemoveDrive;
    s.programName = programName;
    // Caches that do not exist yet are skipped; they get the same dialogs from WireCacheHooks when
    // they are made.
    for (auto* cache : {s.main.get(), s.cd.get()})
        if (cache) ApplyDialogs(*cache);
}

const TThumbCacheHooks& ThumbnailCacheDialogs() {
    return State().dialogs;
}

// ---- Folders and files -----------------------------------------------------------------------

std::string GetThumbnailCacheFolder() {
    return WithSlash(os::ThumbnailCacheFolder());
}

std::string GetOldThumbnailCacheFolder() {
    return {};
}

std::string GetThumbnailCacheBaseName() {
    return kBaseName;
}

void GetThumbnailCacheFileNames(std::vector<std::string>& List) {
    const std::string folder = GetThumbnailCacheFolder();
    for (const char* ext : kExtensions) List.push_back(folder + kBaseName + ext);
}

bool MoveCacheFile(const std::string& Source, const std::string& Dest) {
    // A rename cannot cross file systems, so files on different mounts are copied and then
    // deleted.
    if (DriveRootOf(Source) != DriveRootOf(Dest)) {
        if (!os::CopyFile(Source, Dest, false)) return false;
        // False here can also mean that the copy is complete but Source could not be deleted,
        // which leaves both files in place.
        return os::DeleteFile(Source);
    }
    return os::RenameFile(Source, Dest);
}

void MigrateThumbnailCache(const std::string& Old, const std::string& New) {
    // Names are taken as given: file names here tell case apart.
    const std::string from = WithSlash(Old), to = WithSlash(New);
    // One file in the new folder is enough to stop the whole move, even if only the .dat is there;
    // otherwise parts of two caches could end up side by side.
    for (const char* ext : kExtensions)
        if (core::DoesFileExist(to + kBaseName + ext)) return;
    os::ForceDirectories(to);
    for (const char* ext : kExtensions) {
        const std::string source = from + kBaseName + ext;
        if (!core::DoesFileExist(source)) continue;
        // The result is not looked at, so one file that fails to move does not hold back the
        // others.
        MoveCacheFile(source, to + kBaseName + ext);
    }
}

// ---- Entry points on the main cache ----------------------------------------------------------

void OpenThumbnailCache() {
    FrontEndState& s = State();
    if (s.main) return;
    // The program's own mutex is made once and then stays in the state, so later openings test the
    // same object.
    if (!s.mutex) {
        s.ownMutex = std::make_unique<os::NamedMutex>(core::kViewerMutexName);
        s.mutex = s.ownMutex.get();
    }
    // The main cache stays null in this case, and the other entry points then answer as for a
    // closed cache. A later call tests the mutex again.
    if (core::IsObjectUnsignalled(s.mutex)) return;  // another copy of the program uses the files
    auto cache = std::make_unique<TCache_Thumbs>(std::string());
    // The folder must exist before the cache is opened in it.
    os::ForceDirectories(cache->Folder());
    const std::string old = GetOldThumbnailCacheFolder();
    // The comparison ignores case and guards against migrating a folder into itself.
    // GetOldThumbnailCacheFolder returns an empty name, so this step is passed over.
    if (!old.empty() && UpperCase(old) != UpperCase(cache->Folder()))
        MigrateThumbnailCache(old, cache->Folder());
    // The hooks go in before Open, so anything asked or checked while opening already reaches the
    // program's dialogs.
    WireCacheHooks(*cache);
    // Only the main cache gets this hook; it leads from there to the CD cache.
    cache->Hooks.CDCacheContains = [](const std::string& name) { return CDCacheContains(name); };
    cache->Open();
    // The state takes the cache only once Open has returned. If Open throws, the local pointer
    // frees the cache and the main cache still counts as closed.
    s.main = std::move(cache);
}

void CloseThumbnailCache() {
    FrontEndState& s = State();
    if (!s.main) return;
    try {
        s.main->Save(true, true);
    } catch (...) {
        // Closing: a failed save loses only the thumbnails added since the last save; the cache is released
        // all the same.
    }
    // Only the main cache goes; the CD cache and the mutex remain, so OpenThumbnailCache can be
    // called again.
    s.main.reset();
}

bool IsThumbnailCacheOpen() {
    return State().main != nullptr;
}

std::string KeptThumbnailStoreFolder() {
    const FrontEndState& s = State();
    if (!s.main || s.main->Folder().empty()) return {};
    return WithSlash(s.main->Folder()) + "Stores/";
}

void SaveThumbnailCache(bool Silent, bool Release) {
    // Exceptions from Save reach the caller here, unlike in the closing functions, which swallow
    // them.
    if (auto* c = MainThumbnailCache()) c->Save(Silent, Release);
}

bool StoreThumbnail(const std::string& FileName, TPicture* Picture, const TclvImageInfo& ImageInfo,
                    const formats::TExifSummary& Exif, std::uint8_t Quality, int BoxWidth, int BoxHeight,
                    bool SkipCache) {
    auto* c = MainThumbnailCache();
    if (!c) return false;
    try {
        return c->Store(FileName, Picture, BoxWidth, BoxHeight, ImageInfo, Exif, Quality, false, nullptr,
                        SkipCache);
    } catch (const std::exception&) {
        // A failed store looks the same to the caller as a closed cache: false, with no exception.
        return false;
    }
}

bool LoadCachedThumbnail(const std::string& FileName, TPicture* Picture, int WantWidth, int WantHeight,
                         int BoxWidth, int BoxHeight, TclvImageInfo& ImageInfo, formats::TExifSummary& Exif,
                         bool FullOnly, bool& SkipCache, bool& TooSmall) {
    auto* c = MainThumbnailCache();
    // Without a main cache the CD cache is not asked either.
    if (!c) return false;
    try {
        // An exception counts as a miss and goes on to the CD cache. Get works on the caller's own
        // variables, so the CD look-up starts from whatever a miss left in them.
        if (c->Get(FileName, Picture, WantWidth, WantHeight, BoxWidth, BoxHeight, ImageInfo, Exif, false,
                   FullOnly, nullptr, SkipCache, TooSmall))
            return true;
    } catch (const std::exception&) {
    }
    return LoadFromCDCache(FileName, Picture, WantWidth, WantHeight, BoxWidth, BoxHeight, ImageInfo, Exif,
                           false, FullOnly, nullptr, SkipCache, TooSmall);
}

TCache_Thumbs::ThumbResult LoadCachedThumbnail(const TCache_Thumbs::ThumbRequest& Request,
                                               TPicture* Picture) {
    TCache_Thumbs::ThumbResult r;
    // The image information is both input and output of the look-up, so the request's copy has to
    // be in place before the call.
    r.imageInfo = Request.imageInfo;
    r.found =
        LoadCachedThumbnail(Request.file, Picture, Request.want.cx, Request.want.cy, Request.box.cx,
                            Request.box.cy, r.imageInfo, r.exif, Request.fullOnly, r.skipCache, r.tooSmall);
    return r;
}

bool IsThumbnailCached(const std::string& FileName, bool AlsoCD) {
    auto* c = MainThumbnailCache();
    if (!c) return false;
    try {
        return c->Contains(FileName, AlsoCD);
    } catch (const std::exception&) {
        return false;
    }
}

bool VerifyCachedThumbnail(const std::string& FileName) {
    auto* c = MainThumbnailCache();
    if (!c) return false;
    try {
        // The fetched entry is thrown away; only whether it could be read counts.
        return c->Fetch(FileName).has_value();
    } catch (const std::exception&) {
        return false;
    }
}

void RemoveCachedThumbnail(const std::string& FileName) {
    if (auto* c = MainThumbnailCache()) c->RemoveFile(FileName);
}

bool RememberThumbnailTurns(const std::string& FileName, int Turns) {
    auto* c = MainThumbnailCache();
    return c && c->RememberTurns(FileName, Turns);
}

void RemoveFolderThumbnails(const std::string& Folder) {
    if (auto* c = MainThumbnailCache()) c->RemoveFolder(Folder);
}

void RenameCachedThumbnails(const TStrings& OldNames, const TStrings& NewNames,
                            const TThumbCacheProgress& Progress) {
    if (auto* c = MainThumbnailCache()) c->RenameFiles(OldNames, NewNames, Progress);
}

void RenameThumbnailFolder(const std::string& OldFolder, const std::string& NewFolder,
                           const TThumbCacheProgress& Progress) {
    if (auto* c = MainThumbnailCache()) c->RenameFolder(OldFolder, NewFolder, Progress);
}

void PurgeThumbnailCacheOrphans(const TThumbCacheProgress& Progress) {
    if (auto* c = MainThumbnailCache()) c->PurgeOrphans(Progress);
}

void ClearThumbnailCache() {
    if (auto* c = MainThumbnailCache()) c->Clear();
}

std::int64_t GetThumbnailCacheSize() {
    auto* c = MainThumbnailCache();
    // 0 stands for a closed cache as well as an empty one.
    return c ? c->GetSize() : 0;
}

std::int32_t GetThumbnailCacheCount() {
    auto* c = MainThumbnailCache();
    return c ? c->GetCount() : 0;
}

// ---- CD caches -------------------------------------------------------------------------------

std::string CDNameBelowRoot(const std::string& FileName, const std::string& Root) {
    // With root /media/cd/ the file /media/cd/pics/a.jpg leaves pics/a.jpg and becomes
    // ?:\pics\a.jpg. A name that does not begin with the root is kept whole apart from its leading
    // slashes, so /home/a.jpg gives ?:\home\a.jpg.
    std::string rest = FileName.compare(0, Root.size(), Root) == 0 ? FileName.substr(Root.size()) : FileName;
    while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
    for (char& ch : rest)
        if (ch == '/') ch = '\\';
    return "?:\\" + rest;
}

void SelectCDCache(const std::string& FileName) {
    FrontEndState& s = State();
    const std::string root = DriveRootOf(FileName);
    const CDStamp stamp = ReadCDCacheStamp(root);
    // The stamp catches a disc changed at the same mount point. A root without a cache file has
    // the stamp -1 and -1 each time, so its cache object is kept too and not rebuilt at every
    // look-up.
    if (s.cd && root == s.cdRoot && stamp.size == s.cdBlobSize && stamp.date == s.cdBlobDate) return;
    if (s.cd) {
        try {
            s.cd->Save(true, true);
        } catch (...) {
            // Changing discs: a failed save of the old disc's cache loses only its new thumbnails; the new
            // disc's cache opens all the same.
        }
        s.cd.reset();
    }
    s.cd = std::make_unique<TCache_Thumbs>(root);
    s.cd->SetWriteBack(false);
    WireCacheHooks(*s.cd);
    // Root and stamp are recorded after the new cache exists. If making it throws, cd is null and
    // the next call starts afresh.
    s.cdRoot = root;
    s.cdBlobSize = stamp.size;
    s.cdBlobDate = stamp.date;
}

namespace {

// Returns an open cache for the file's mount point, or throws; both callers turn exceptions into
// false.
TCache_Thumbs* OpenCDCacheFor(const std::string& FileName) {
    SelectCDCache(FileName);
    TCache_Thumbs* cd = State().cd.get();
    // Set again at each use, so a kept cache is read-only here even if its setting was changed in
    // the meantime.
    cd->SetWriteBack(false);
    if (cd->Closed()) cd->Open();
    return cd;
}

}  // namespace

bool LoadFromCDCache(const std::string& FileName, TPicture* Picture, int WantWidth, int WantHeight,
                     int BoxWidth, int BoxHeight, TclvImageInfo& ImageInfo, formats::TExifSummary& Exif,
                     bool RawMode, bool FullOnly, std::vector<std::uint8_t>* RawData, bool& SkipCache,
                     bool& TooSmall) {
    try {
        TCache_Thumbs* cd = OpenCDCacheFor(FileName);
        // Get works on copies, so a miss or an exception leaves the caller's four values as they
        // were. Picture and RawData are passed straight through and have no such cover.
        bool skip = SkipCache, small = TooSmall;
        TclvImageInfo info = ImageInfo;
        formats::TExifSummary exif = Exif;
        // The name is built from the root that OpenCDCacheFor has just recorded, so that call must
        // come first.
        if (!cd->Get(CDNameBelowRoot(FileName, State().cdRoot), Picture, WantWidth, WantHeight, BoxWidth,
                     BoxHeight, info, exif, RawMode, FullOnly, RawData, skip, small))
            return false;
        ImageInfo = info;
        Exif = exif;
        SkipCache = skip;
        TooSmall = small;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

TCache_Thumbs::ThumbResult LoadFromCDCache(const TCache_Thumbs::ThumbRequest& Request, TPicture* Picture) {
    TCache_Thumbs::ThumbResult r;
    r.imageInfo = Request.imageInfo;
    // The raw data buffer is passed only in raw mode; otherwise the look-up gets a null pointer
    // and rawData stays empty.
    r.found = LoadFromCDCache(Request.file, Picture, Request.want.cx, Request.want.cy, Request.box.cx,
                              Request.box.cy, r.imageInfo, r.exif, Request.rawMode, Request.fullOnly,
                              Request.rawMode ? &r.rawData : nullptr, r.skipCache, r.tooSmall);
    return r;
}

bool CDCacheContains(const std::string& FileName) {
    try {
        TCache_Thumbs* cd = OpenCDCacheFor(FileName);
        // The false is the argument that IsThumbnailCached fills with AlsoCD: this already is the
        // CD cache, so the search ends here.
        return cd->Contains(CDNameBelowRoot(FileName, State().cdRoot), false);
    } catch (const std::exception&) {
        return false;
    }
}

void DeleteThumbnailCacheFiles(const std::string& Folder) {
    try {
        // A short-lived cache object of its own does the deleting; the main and CD caches in the
        // state are not touched.
        TCache_Thumbs cache(WithSlash(Folder));
        cache.DeleteFiles();
    } catch (...) {
        // Deleting what cannot be opened leaves the files for the next clearing; nothing to report to the
        // caller.
    }
}

std::int64_t GetFolderThumbnailCacheSize(const std::string& Folder) {
    try {
        TCache_Thumbs cache(WithSlash(Folder));
        return cache.GetSize();
    } catch (...) {
        // A cache that cannot be opened counts as empty.
        return 0;
    }
}

}  // namespace browser
