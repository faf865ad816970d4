// decoded_picture_cache.h — TCacheFile, the cache of decoded, scaled and upright pictures kept
// as temporary 24-bit bitmap files ("~ZN_Cache_" + five digits + ".BMP") in a folder only this
// user can open, bounded by an entry count and by the free space left on the cache drive; and
// InstallImageCache, which makes the program-wide ImageCache at start-up.
//
// Keys are structured (file name, box, variant): file names may hold any character, "*"
// included, and are kept and compared exactly as the file system does, as are the bitmap
// files' names. A cached entry is valid while its source keeps its modification time (to the
// nanosecond) and size.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base/cache_load_options.h"
#include "core/base/change_entries.h"
#include "formats/exif/exif_block.h"
#include "formats/raw/raw_image.h"
#include "platform/os/drive_probe.h"
#include "platform/vcl/base/exceptions.h"
#include "platform/vcl/base/unique_fd.h"
#include "platform/vcl/graphics/geometry.h"

class TBitmap;
class TPicture;

namespace browser {

TOLVARO_EXCEPTION(EInvalidCache, Exception);
// Carries "Cache File Load Failed. " followed by the real cause.
TOLVARO_EXCEPTION(ECache, EInvalidCache);

// The caller's load options, in and out (DefaultOptions: 4, 0, 0, 0, 0, 0): the one type that
// the display routines' hooks pass too.
using core::TCacheLoadOptions;

// The box side that stands for "no limit".
inline constexpr std::int32_t kNoLimit = 999999;

// One entry's key: the source file's name as given, the requested box and the variant.
struct TCacheKey {
    std::string FileName;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::string Variant;
    bool operator==(const TCacheKey&) const = default;
};

// The source file's identity when it was cached; a file with another one has changed.
struct TSourceStamp {
    std::int64_t ModifiedNs = 0;
    std::int64_t Size = -1;
    bool operator==(const TSourceStamp&) const = default;
};
// False (and a stamp that never matches) when the file cannot be read.
bool ReadSourceStamp(const std::string& fileName, TSourceStamp& stamp);

struct TCacheEntry {
    TCacheKey Key;
    std::int32_t PictureWidth = 0, PictureHeight = 0;  // the source picture's own size
    std::string BitmapFile;                            // full name, as made
    UniqueFd ReadHandle;                               // held open on BitmapFile while the entry lives
    TSourceStamp Source;
    std::uint8_t WasPcd = 0, WasRaw = 0, WasJpeg = 0;
    formats::TExifBlock Exif;
    formats::TExifSummary Summary;
    // The pixels of BitmapFile while the entry is among the most recently used that fit into
    // TCacheFile::MemoryMB, and the file as it was when they were taken (device, inode, size,
    // modification time); a hit copies them instead of reading the file while it is unchanged.
    std::shared_ptr<const TBitmap> Pixels;
    std::array<std::int64_t, 4> PixelsOf{};
};

// The variant texts of a request (the choices that change the decoded result).
struct TCacheVariants {
    std::string Variant;    // of the requested key
    std::string FullSizeA;  // of cached full-size decodings worth reusing ("" + "SR0"/"SR1" tried)
    std::string FullSizeB;
};
// How a camera RAW picture is developed for a request: from its embedded preview (mode 3),
// or at full size (best or fast interpolation) or half size. A full-size request follows the
// loading quality (0 full and best, 1 full and fast, 2 half and fast); a request for a box
// develops at full size with the best interpolation when the picture is narrower than the
// box, else at half size with the fast one.
struct RawDecodeChoice {
    bool preview = false;
    bool reduced = false;
    std::int32_t interpolation = -1;  // LibRaw's quality: -1 its default (best), 0 linear (fast)
};
RawDecodeChoice ChooseRawDecode(std::uint8_t rawMode, bool fullSizeRequest, std::int32_t reportedWidth,
                                std::int32_t boxWidth);

// The facts of the request the variants depend on besides the load options.
struct TCacheVariantsRequest {
    bool fullSize = false;
    bool takesRawPath = false;  // decoded through the RAW library (its mode counts)
    bool isPcd = false;         // a Photo-CD picture (its level counts)
    bool isJpegData = false;    // JPEG data (the automatic turn counts)
    bool autoRotate = false;
    bool fitRotated = false;
};
TCacheVariants BuildCacheVariants(const TCacheVariantsRequest& request, const TCacheLoadOptions& options);
inline TCacheVariants BuildCacheVariants(bool fullSize, bool takesRawPath, bool isPcd, bool isJpegData,
                                         const TCacheLoadOptions& options, bool autoRotate, bool fitRotated) {
    return BuildCacheVariants({.fullSize = fullSize,
                               .takesRawPath = takesRawPath,
                               .isPcd = isPcd,
                               .isJpegData = isJpegData,
                               .autoRotate = autoRotate,
                               .fitRotated = fitRotated},
                              options);
}
// The JPEG decode scale (formats::TJPEGScale) for a picture `fullWidth` wide shown `refWidth` wide.
std::uint8_t ChooseJpegScale(std::int64_t fullWidth, std::int64_t refWidth);
// The Photo-CD level 1..4 for the box side G along the picture's long side.
std::uint8_t ChoosePcdLevel(std::int64_t g);
// FF D8 FF at offset 0 or 128.
bool IsJpegData(const std::string& fileName);

class TCacheFile {
public:
    TCacheFile();
    ~TCacheFile();
    TCacheFile(const TCacheFile&) = delete;
    TCacheFile& operator=(const TCacheFile&) = delete;

    // Folder + "/Temp/" (or the system temporary folder when empty) holds the cache sub-folder.
    void SetCacheFolder(const std::string& folder);
    // The folder last given to SetCacheFolder ("" while the system temporary folder is used).
    const std::string& ChosenFolder() const { return chosenFolder_; }
    // BaseFolder + SubFolder + "/".
    std::string CacheFolder() const;
    // The first character of BaseFolder, "?" when it is empty.
    char GetCacheDrive() const;

    // The picture of `fileName`, decoded and fitted into W x H (0 or less: no limit), from the
    // cache or decoded (and then cached). True, or raises ECache with the cause; an aborted
    // decode sets `aborted`.
    bool GetPicture(std::int32_t w, std::int32_t h, std::array<std::int32_t, 2>& sizeOut, bool fitRotated,
                    TCacheLoadOptions& options, const std::string& fileName, TPicture& picture, bool& aborted,
                    bool wantExif, formats::TExifBlock& exifBlock, bool autoRotate, bool make24Bit,
                    bool noStore);
    static void DefaultOptions(TCacheLoadOptions& options) { options = TCacheLoadOptions{}; }

    // The same load as a request with named fields:
    //   cache.GetPicture({.file = f, .box = {w, h}, .fitRotated = true}, picture)
    struct PictureRequest {
        std::string file;
        TSize box{0, 0};  // fit into this; 0 or less: no limit
        bool fitRotated = false;
        bool autoRotate = true;  // turn JPEG pictures upright by their EXIF orientation
        bool make24Bit = true;
        bool noStore = false;
        bool wantExif = false;
        TCacheLoadOptions options;  // in; the result carries them out
    };
    struct PictureResult {
        bool aborted = false;
        TSize sourceSize{0, 0};
        TCacheLoadOptions options;
        formats::TExifBlock exif;
    };
    // Raises ECache as the positional form does.
    PictureResult GetPicture(const PictureRequest& request, TPicture& picture);

    // Drops every entry of that source file.
    void RemoveFile(const std::string& fileName);
    // Drops the entries of one camera's pictures (`extensions` as "*.CR2;*.NEF;", compared
    // ignoring case; the JPEG and TIFF extensions are always included).
    void InvalidateCamera(const std::string& extensions, const std::string& make, const std::string& model);
    // Rewrites the keys of the files under a renamed folder (folder names end with "/").
    void RenameFolder(const std::string& oldFolder, const std::string& newFolder);
    void RenameFiles(const std::vector<std::string>& oldNames, const std::vector<std::string>& newNames);
    // The renames of one change list: folders through RenameFolder, files through RenameFiles.
    void Rename(const core::TRenameList& renames);
    // Drops every entry and removes the cache folder's bitmap files and the folder (when empty).
    void Clear();

    int GetCount() const { return static_cast<int>(entries_.size()); }
    int GetFreeDiskMB() const;
    int GetUsedMB() const;
    // Most recently used first.
    const std::vector<std::unique_ptr<TCacheEntry>>& Entries() const { return entries_; }

    // Settings; may be changed between requests.
    int MaxCount = 100;
    int FreeMarginMB = 160;
    int MinPixels = 1'048'576;
    bool Enabled = true;
    std::string SubFolder = "QXCache";
    // Set from outside to abort the decode in progress.
    bool AbortRequested = false;
    formats::TRawSettingsEvent OnRawSettings;
    // The most MiB of cached bitmaps also kept in memory (the most recently used ones); the
    // files stay the store. 0 keeps none.
    int MemoryMB = 160;
    // The free-space query of the cache drive (statvfs; a stand-in in tests).
    os::DiskSpaceCall DiskSpace = os::StatvfsDiskSpace;
    // The size of the display pictures are shown on. A drawing (a metafile) holds no pixels,
    // only a frame its file claims: it is drawn fitted into the box asked for, and into this
    // one when its full size is asked for. Unset, or answering an empty size: a square of
    // kMetafileBitmapBound.
    std::function<TSize()> DisplaySize;

private:
    struct Request;
    TCacheEntry* Lookup(Request& rq, std::int32_t w, std::int32_t h, const std::string& variant);
    TCacheEntry* TryFullSizeVariants(Request& rq);
    bool Decode(Request& rq, TPicture& picture);
    void FitBoxToOrientation(Request& rq, int pictureWidth, int pictureHeight);
    TCacheEntry* Add(Request& rq, std::int32_t pictureWidth, std::int32_t pictureHeight);
    bool MakeBitmapFile(std::string& name);
    void OpenReadHandle(TCacheEntry& entry);
    // Keeps `pixels` as the entry's in-memory copy and drops the copies of the least recently
    // used entries past MemoryMB.
    void KeepInMemory(TCacheEntry& entry, std::shared_ptr<const TBitmap> pixels);
    // The entry's bitmap into `picture`: from memory when kept there, else from its file
    // (then kept). False (with the cause) when the file is unreadable or damaged.
    bool LoadEntry(TCacheEntry& entry, TPicture& picture, std::string& cause);
    void DropAt(std::size_t index);
    void DeleteAll();
    std::int64_t FreeDiskMB() const;

    std::string systemTempFolder_;
    std::string baseFolder_;
    std::string chosenFolder_;
    std::uint32_t nextNumber_ = 0;
    std::vector<std::unique_ptr<TCacheEntry>> entries_;
};

// Installs the factory of the program-wide ImageCache (its size and sub-folder come from the
// program globals); the program calls it once at start-up, before or after InitProgramGlobals.
void InstallImageCache(std::function<TSize()> displaySize = {});

}  // namespace browser
