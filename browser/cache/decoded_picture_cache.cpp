// decoded_picture_cache.cpp — TCacheFile: look-up, decode, scale and store of decoded pictures.
#include "browser/cache/decoded_picture_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <typeinfo>

#include "core/base/bitmap_helpers.h"
#include "core/base/program_globals.h"
#include "core/base/size_fitting.h"
#include "core/services/file_kinds.h"
#include "formats/exif/exif_reader.h"
#include "formats/extended/photo_cd_graphic.h"
#include "formats/jpeg/jpeg_image.h"
#include "formats/loader/picture_loader.h"
#include "formats/png/png_object.h"
#include "formats/png/png_text_chunks.h"
#include "formats/raster/smooth_scalers.h"
#include "platform/os/path_tools.h"
#include "platform/os/run_temp_folder.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/graphic.h"
#include "platform/vcl/graphics/metafile.h"

namespace browser {

namespace {

constexpr const char* kFailPrefix = "Cache File Load Failed. ";

// Makes the folder and its parents; the last one is made (or set) private to this user.
bool MakePrivateFolder(const std::string& folder) {
    // The error code is not looked at, because the stat below decides: a folder that already
    // exists, or that another program makes at the same moment, is as good as one made here.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (st.st_uid != ::getuid()) return false;  // someone else's folder: never write there
    // The mode is tightened only when it differs from 0700, so a folder that is already private is
    // not touched on later requests.
    if ((st.st_mode & 0777) != 0700) ::chmod(folder.c_str(), 0700);
    return true;
}

std::string Truncated(const std::string& s, std::size_t n) {
    return s.size() > n ? s.substr(0, n) : s;
}

}  // namespace

// Takes the modification time and size that Add stores with an entry and Lookup compares. A
// missing file, or one that is not a regular file, gets a fixed stamp with a negative size, which
// no real file can have, so an entry made while the source existed stops matching once the source
// is gone.
bool ReadSourceStamp(const std::string& fileName, TSourceStamp& stamp) {
    struct stat st {};
    if (::stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        stamp = TSourceStamp{-1, -2};
        return false;
    }
    // The seconds are widened to 64 bits before the multiplication; 2 s and 5 ns become
    // 2,000,000,005. Two writes within the same second therefore still give different stamps where
    // the file system records nanoseconds.
    stamp.ModifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    stamp.Size = st.st_size;
    return true;
}

// Looks for the bytes FF D8 FF at the start of the file or at offset 128. The buffer of 131 bytes
// is just large enough for the second place (128 + 3). A missing or short file is not an error:
// the count of bytes read rules out the places it does not reach.
bool IsJpegData(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    unsigned char b[131] = {};
    in.read(reinterpret_cast<char*>(b), sizeof b);
    auto got = in.gcount();
    auto sig = [&](int at) {
        return got >= at + 3 && b[at] == 0xFF && b[at + 1] == 0xD8 && b[at + 2] == 0xFF;
    };
    return sig(0) || sig(128);
}

namespace {
// Stricter than IsJpegData, since it accepts the signature at offset 0 alone. GetPicture uses it
// to send a file with a JPEG name but another beginning down the RAW path, so a file with its
// signature at offset 128 can count as JPEG data and take the RAW path as well.
bool StartsWithJpegSignature(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    unsigned char b[3] = {};
    in.read(reinterpret_cast<char*>(b), 3);
    return in.gcount() == 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}
}  // namespace

// Preview mode (3) wins over everything else. A full-size request then follows the user's mode: 1
// is full size and fast, 2 is reduced and fast, other values are full size at best quality. For a
// box the mode no longer matters, only the widths: a 3000-pixel picture for a 4000-pixel box needs
// every pixel and gets the best decode, while a 6000-pixel one for a 1920-pixel box is decoded
// reduced and fast.
RawDecodeChoice ChooseRawDecode(std::uint8_t rawMode, bool fullSizeRequest, std::int32_t reportedWidth,
                                std::int32_t boxWidth) {
    constexpr std::int32_t kBest = -1, kFast = 0;
    if (rawMode == 3) return {.preview = true};
    if (fullSizeRequest) {
        if (rawMode == 1) return {.interpolation = kFast};
        if (rawMode == 2) return {.reduced = true, .interpolation = kFast};
        return {.interpolation = kBest};
    }
    if (reportedWidth < boxWidth) return {.interpolation = kBest};
    return {.reduced = true, .interpolation = kFast};
}

// Builds the text that keeps different decodes of one file apart in the cache key. Variant is the
// request's own part; FullSizeA and FullSizeB are beginnings of full-size variants that a box
// request may scale down instead of decoding. A full-size RAW request in mode 2 without fitRotated
// gives "2SR0"; a box request for an auto-rotated JPEG gives "JPGR1SR0", with "JPGR1" to try at
// full size.
TCacheVariants BuildCacheVariants(const TCacheVariantsRequest& request, const TCacheLoadOptions& options) {
    TCacheVariants v;
    if (request.fullSize) {
        if (request.takesRawPath) v.Variant += std::to_string(options.RawMode);
        if (request.isPcd) v.Variant += std::to_string(options.PcdLevel);
    } else {
        // Outside preview mode the beginnings "0" and "1" match full-size entries stored under
        // RawMode 0 and 1, which were decoded unreduced. Entries of mode 2 hold a reduced decode
        // and are not tried.
        if (request.takesRawPath) {
            v.FullSizeA = options.RawMode == 3 ? "T" : "0";
            v.FullSizeB = options.RawMode == 3 ? "T" : "1";
        }
        // Only a full-size entry stored at Photo-CD level 4 is a candidate for scaling down; lower
        // levels are not looked up.
        if (request.isPcd) v.FullSizeA = "4";
    }
    // Turned and unturned pixels of the same JPEG must not answer for each other, so the
    // autoRotate flag becomes part of the three texts.
    if (request.isJpegData) {
        const std::string j = request.autoRotate ? "JPGR1" : "JPGR0";
        v.Variant += j;
        v.FullSizeA += j;
        v.FullSizeB += j;
    }
    // Only Variant gets its SR ending here. TryFullSizeVariants adds both endings to the other
    // two, so the order of the parts must stay the same in both places.
    v.Variant += request.fitRotated ? "SR1" : "SR0";
    return v;
}

// Picks the strongest reduction that still leaves at least refWidth pixels, so that later scaling
// goes down and not up. For a width of 6000 and a reference of 1500, an eighth would need 12000, a
// quarter needs exactly 6000, so the quarter is chosen. The 64-bit arguments keep 8 * refWidth
// from overflowing for a very large box.
std::uint8_t ChooseJpegScale(std::int64_t fullWidth, std::int64_t refWidth) {
    if (fullWidth >= 8 * refWidth) return formats::jsEighth;
    if (fullWidth >= 4 * refWidth) return formats::jsQuarter;
    if (fullWidth >= 2 * refWidth) return formats::jsHalf;
    return formats::jsFullSize;
}

// The argument is the box side along the picture's longer side. The limits come out at 1024, 512
// and 256 pixels: for 800, twice the value is 1600, which misses 2048 but reaches 1024, so level 3
// is used.
std::uint8_t ChoosePcdLevel(std::int64_t g) {
    if (2 * g >= 2048) return 4;
    if (2 * g >= 1024) return 3;
    if (2 * g >= 512) return 2;
    return 1;
}

// The per-request state.
struct TCacheFile::Request {
    std::string FileName;
    std::int32_t W = 0, H = 0;
    TCacheVariants Variants;
    bool WantExif = false;
    TCacheLoadOptions* Options = nullptr;
    // Starts as a copy of W and H, and FitBoxToOrientation may swap it. W and H themselves stay as
    // requested because they are part of the cache key.
    std::int32_t FitBoxWidth = 0, FitBoxHeight = 0;
    bool IsJpegData = false;
    bool IsPcd = false;
    bool TakesRawPath = false;
    bool FitRotated = false;
    bool AutoRotate = false;
    bool Make24Bit = false;
    // Decode clears this for pictures not worth a file. It stays true when the picture comes from
    // a full-size entry, because Decode is not run then.
    bool StoreIt = true;
    bool Aborted = false;
    // The size of the source picture as reported to the caller, not the size of the scaled bitmap
    // that is handed over.
    std::array<std::int32_t, 2> SizeOut{};
    formats::TExifBlock Exif;
    formats::TExifSummary Summary;
    std::string Failure;  // the cause of a False result
};

TCacheFile::TCacheFile() {
    systemTempFolder_ = core::GetTempFolder();
    if (systemTempFolder_ == "?") systemTempFolder_ = os::WithSlash(os::SystemTempBase());
    baseFolder_ = os::WithSlash(systemTempFolder_);
}

TCacheFile::~TCacheFile() {
    DeleteAll();
}

// The cache works in a "Temp/" folder below the chosen one; an empty name goes back to the
// system's temporary folder. Existing entries keep the full path of their bitmap and go on
// working, but the sweep in DeleteAll looks only in the new folder.
void TCacheFile::SetCacheFolder(const std::string& folder) {
    chosenFolder_ = folder;
    baseFolder_ = folder.empty() ? os::WithSlash(systemTempFolder_) : os::WithSlash(folder) + "Temp/";
}

std::string TCacheFile::CacheFolder() const {
    return baseFolder_ + SubFolder + "/";
}

char TCacheFile::GetCacheDrive() const {
    return baseFolder_.empty() ? '?' : baseFolder_[0];
}

std::int64_t TCacheFile::FreeDiskMB() const {
    os::DiskSpace space;
    std::string probe = baseFolder_;
    // The base folder may not exist yet: ask the nearest folder that does.
    std::error_code ec;
    // Goes up one level at a time, "/a/b/" to "/a/b" to "/a", until something exists. The root is
    // its own parent, so the comparison inside the loop is what ends it there.
    while (!probe.empty() && !std::filesystem::exists(probe, ec)) {
        auto p = std::filesystem::path(probe).parent_path();
        if (p.string() == probe) break;
        probe = p.string();
    }
    // A missing DiskSpace function or a failed query counts as no free space, so Add stores
    // nothing as long as its margin is above zero.
    if (!DiskSpace || !DiskSpace(probe.empty() ? "/" : probe, space)) return 0;
    return static_cast<std::int64_t>(space.available / 1024 / 1024);
}

int TCacheFile::GetFreeDiskMB() const {
    return static_cast<int>(std::min<std::int64_t>(FreeDiskMB(), INT32_MAX));
}

// Adds the real sizes on disk; a bitmap that has vanished counts as nothing. The rounding is done
// once on the sum, so three files of half a megabyte give 1, not 0.
int TCacheFile::GetUsedMB() const {
    std::int64_t total = 0;
    for (const auto& e : entries_) {
        struct stat st {};
        if (::stat(e->BitmapFile.c_str(), &st) == 0) total += st.st_size;
    }
    return static_cast<int>(total / 1024 / 1024);
}

// Removes the entry together with its bitmap file, open handle and pixels in memory. The entry
// object is destroyed, so a pointer to it must not be used afterwards; pointers to other entries
// stay good because the list holds them through unique pointers.
void TCacheFile::DropAt(std::size_t index) {
    if (index >= entries_.size()) return;
    auto& e = *entries_[index];
    if (!e.BitmapFile.empty()) ::unlink(e.BitmapFile.c_str());
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
}

// After dropping the known entries it also deletes files that carry the cache's own name prefix
// but belong to no entry, such as those left by a run that ended early. Two caches must therefore
// not share one folder, or clearing one would delete the other's bitmaps.
void TCacheFile::DeleteAll() {
    while (!entries_.empty()) DropAt(entries_.size() - 1);
    const std::string folder = CacheFolder();
    std::error_code ec;
    // With the error code a folder that does not exist simply ends the loop instead of throwing,
    // which matters because the destructor comes through here.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("~ZN_Cache_", 0) == 0 && it->is_regular_file(ec))
            std::filesystem::remove(it->path(), ec);
    }
    ::rmdir(folder.c_str());  // only when empty
}

void TCacheFile::Clear() {
    DeleteAll();
}

void TCacheFile::RemoveFile(const std::string& fileName) {
    // One file can have several entries, for different boxes and variants. Walking from the back
    // keeps the positions still to be visited unchanged when DropAt erases one, and the form of
    // the condition also copes with an empty list and an unsigned index.
    for (std::size_t i = entries_.size(); i-- > 0;)
        if (entries_[i]->Key.FileName == fileName) DropAt(i);
}

void TCacheFile::InvalidateCamera(const std::string& extensions, const std::string& make,
                                  const std::string& model) {
    // The caller's extensions must be in the form "*.NEF;*.CR2;" with the last semicolon in place,
    // because the JPEG and TIFF patterns are appended directly.
    const std::string list = os::AsciiUpper(extensions) + "*.JPG;*.TIF;*.TIFF;*.JPEG;";
    const std::string umake = os::AsciiUpper(make), umodel = os::AsciiUpper(model);
    for (std::size_t i = entries_.size(); i-- > 0;) {
        const auto& e = *entries_[i];
        const std::string ext = os::AsciiUpper(os::ExtensionOf(e.Key.FileName));
        // The star and semicolon around the extension force a whole match: ".TIF" is looked for as
        // "*.TIF;" and so cannot be found inside "*.TIFF;". Files without an extension are passed
        // over.
        if (ext.empty() || list.find("*" + ext + ";") == std::string::npos) continue;
        // Summary holds the make and model as Decode cut them to their field widths, and the
        // comparison is for the whole text, ignoring ASCII case.
        if (os::AsciiUpper(e.Summary.Make) == umake && os::AsciiUpper(e.Summary.Model) == umodel) DropAt(i);
    }
}

// Changes only the file name in the key, so the bitmaps survive the move; renaming leaves a file's
// size and write time alone, and Lookup still accepts the entry. The test is a plain prefix, so
// oldFolder should end in a slash: "/pics/a" would also match "/pics/ab.jpg". An empty name would
// match every entry and is refused.
void TCacheFile::RenameFolder(const std::string& oldFolder, const std::string& newFolder) {
    if (oldFolder.empty()) return;
    for (auto& e : entries_)
        if (e->Key.FileName.compare(0, oldFolder.size(), oldFolder) == 0)
            e->Key.FileName = newFolder + e->Key.FileName.substr(oldFolder.size());
}

// The two lists are paired by position. Each entry is looked up once under its old name, so an
// exchange works: with a to b and b to a in one call, neither entry is renamed twice.
void TCacheFile::RenameFiles(const std::vector<std::string>& oldNames,
                             const std::vector<std::string>& newNames) {
    for (auto& e : entries_) {
        auto it = std::find(oldNames.begin(), oldNames.end(), e->Key.FileName);
        if (it == oldNames.end()) continue;
        auto k = static_cast<std::size_t>(it - oldNames.begin());
        if (k < newNames.size()) e->Key.FileName = newNames[k];
    }
}

// Finds the entry for exactly this file, box and variant. A found entry is moved to position 0,
// and GetPicture counts on that when it drops a damaged one with DropAt(0). Null means a miss,
// whether the entry was absent or has just been dropped as stale.
TCacheEntry* TCacheFile::Lookup(Request& rq, std::int32_t w, std::int32_t h, const std::string& variant) {
    if (!Enabled) return nullptr;
    const TCacheKey key{rq.FileName, w, h, variant};
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e->Key == key; });
    if (it == entries_.end()) return nullptr;
    std::rotate(entries_.begin(), it, it + 1);  // most recently used first
    TCacheEntry& e = *entries_.front();
    TSourceStamp now;
    ReadSourceStamp(rq.FileName, now);
    struct stat st {};
    // The entry counts only while its bitmap is still a regular file and the source has the stamp
    // it had when the entry was made. This is also where an entry goes whose bitmap could not be
    // written, since that file was removed.
    if (::stat(e.BitmapFile.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !(now == e.Source)) {
        DropAt(0);
        return nullptr;
    }
    return &e;
}

TCacheEntry* TCacheFile::TryFullSizeVariants(Request& rq) {
    // For a file that is neither RAW, Photo-CD nor JPEG both beginnings are empty, and the tries
    // are simply "SR0" and "SR1", which is how such a file's full-size entry is stored.
    const std::string tries[] = {rq.Variants.FullSizeA + "SR0", rq.Variants.FullSizeA + "SR1",
                                 rq.Variants.FullSizeB + "SR0", rq.Variants.FullSizeB + "SR1"};
    for (const auto& v : tries) {
        TCacheEntry* e = Lookup(rq, kNoLimit, kNoLimit, v);
        if (!e) continue;
        const std::int64_t area = static_cast<std::int64_t>(rq.W) * rq.H;
        // The shift divides by 128. A 6000 x 4000 entry gives 187,500: a 400 x 300 box (120,000)
        // is smaller, so a JPEG or Photo-CD is decoded again at reduced size, while an 800 x 600
        // box (480,000) uses the full-size bitmap. Other formats use the bitmap whatever the box.
        const std::int64_t full = (static_cast<std::int64_t>(e->PictureWidth) * e->PictureHeight) >> 7;
        if (area < full && (rq.IsJpegData || rq.IsPcd)) return nullptr;  // a reduced decode is cheaper
        return e;
    }
    return nullptr;
}

// With FitRotated the box is turned to suit the picture and the picture is left as it is, which is
// why AutoRotate is switched off. A 1920 x 1080 box becomes 1080 x 1920 for a 2000 x 3000 picture;
// a square box or picture changes nothing. It must run before a decode scale is chosen from the
// box.
void TCacheFile::FitBoxToOrientation(Request& rq, int pictureWidth, int pictureHeight) {
    if (!rq.FitRotated) return;
    rq.AutoRotate = false;
    const bool boxWide = rq.FitBoxWidth > rq.FitBoxHeight, boxHigh = rq.FitBoxHeight > rq.FitBoxWidth;
    const bool picWide = pictureWidth > pictureHeight, picHigh = pictureHeight > pictureWidth;
    if ((boxWide && picHigh) || (boxHigh && picWide)) std::swap(rq.FitBoxWidth, rq.FitBoxHeight);
}

// Reserves a name by creating the empty file, which the save later fills. O_EXCL makes the check
// and the creation one step, so an existing file is never taken over.
bool TCacheFile::MakeBitmapFile(std::string& name) {
    const std::string folder = CacheFolder();
    for (int attempt = 0; attempt < 100000; ++attempt) {
        char digits[8];
        // The number wraps after 99999, so it has five digits and fits the buffer with its
        // terminator. The loop's 100000 attempts try each number once.
        std::snprintf(digits, sizeof digits, "%05u", nextNumber_ % 100000);
        ++nextNumber_;
        std::string candidate = folder + "~ZN_Cache_" + digits + ".BMP";
        const UniqueFd fd(::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (fd.Valid()) {
            name = candidate;
            return true;
        }
        // Only a name already in use is worth another try; with another cause, such as a missing
        // folder, the next number would fail too.
        if (errno != EEXIST) return false;
    }
    return false;
}

// Makes room, reserves a bitmap file and puts a new entry at the front; the caller then writes the
// pixels. Null means that nothing is to be written: the key exists already, space is short or no
// file could be made. It may drop the last entry, so entry pointers obtained earlier must not be
// used after this call.
TCacheEntry* TCacheFile::Add(Request& rq, std::int32_t pictureWidth, std::int32_t pictureHeight) {
    const TCacheKey key{rq.FileName, rq.W, rq.H, rq.Variants.Variant};
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e->Key == key; });
    if (it != entries_.end()) {
        std::rotate(entries_.begin(), it, it + 1);
        return nullptr;  // already there: nothing to write
    }
    std::int64_t estimate;
    if (rq.FitBoxWidth == kNoLimit || rq.FitBoxHeight == kNoLimit) {
        // Three bytes a pixel, in whole megabytes rounded down: 6000 x 4000 gives 72,000,000
        // bytes, counted as 68. When a side has no limit the picture is reckoned at its full size,
        // otherwise at its size after fitting the box.
        estimate = static_cast<std::int64_t>(pictureWidth) * pictureHeight * 3 / 1'048'576;
    } else {
        std::uint32_t fw = 0, fh = 0;
        core::FitSizeKeepAspect(static_cast<std::uint32_t>(std::max(pictureWidth, 0)),
                                static_cast<std::uint32_t>(std::max(pictureHeight, 0)),
                                static_cast<std::uint32_t>(rq.FitBoxWidth),
                                static_cast<std::uint32_t>(rq.FitBoxHeight), fw, fh);
        estimate = static_cast<std::int64_t>(fw) * fh * 3 / 1'048'576;
    }
    std::int64_t freeMB = FreeDiskMB();
    const std::int64_t needed = estimate + FreeMarginMB;
    // At most one entry, the least recently used, makes way for the new one. Free space is then
    // measured again, and if it still falls short the picture is simply not stored.
    if (freeMB < needed || static_cast<int>(entries_.size()) >= MaxCount) {
        if (!entries_.empty()) {
            DropAt(entries_.size() - 1);
            freeMB = FreeDiskMB();
        }
    }
    if (freeMB < needed) return nullptr;
    std::string bitmapFile;
    if (!MakeBitmapFile(bitmapFile)) return nullptr;
    auto entry = std::make_unique<TCacheEntry>();
    entry->Key = key;
    entry->PictureWidth = pictureWidth;
    entry->PictureHeight = pictureHeight;
    entry->BitmapFile = bitmapFile;
    ReadSourceStamp(rq.FileName, entry->Source);
    // The EXIF block, summary and format flags are stored with the entry so that a later hit can
    // answer for them without opening the source file.
    formats::ExifBlockCopy(rq.Exif, entry->Exif);
    entry->Summary = rq.Summary;
    entry->WasPcd = rq.Options->WasPcd;
    entry->WasRaw = rq.Options->WasRaw;
    entry->WasJpeg = rq.Options->WasJpeg;
    entries_.insert(entries_.begin(), std::move(entry));
    return entries_.front().get();
}

void TCacheFile::OpenReadHandle(TCacheEntry& entry) {
    entry.ReadHandle.Reset(::open(entry.BitmapFile.c_str(), O_RDONLY | O_CLOEXEC));
}

namespace {

// Loads a cached bitmap file; false (with the cause) when it is unreadable or damaged.
bool LoadBitmapFile(const std::string& file, TPicture& picture, std::string& cause) {
    try {
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->LoadFromFile(file);
        // A bitmap without pixels is reported like a damaged one, so GetPicture treats it as a
        // miss and decodes the source again.
        if (bitmap->Width() <= 0 || bitmap->Height() <= 0) {
            cause = "The cached bitmap " + file + " is empty";
            return false;
        }
        picture.TakeGraphic(std::move(bitmap));
        return true;
    } catch (const std::exception& e) {
        cause = "The cached bitmap " + file + " cannot be read: " + e.what();
        return false;
    }
}

// The picture gets a copy of `pixels`. A bitmap it already holds takes the copy into its own
// memory (a show's pictures are mostly of one size, so nothing new is allocated); any other
// graphic is replaced by a new bitmap.
void ServeCopy(const TBitmap& pixels, TPicture& picture) {
    TGraphic* held = picture.Graphic();
    // The type must be exactly TBitmap: a graphic of a class derived from it is replaced, not
    // assigned to.
    if (held && typeid(*held) == typeid(TBitmap)) {
        static_cast<TBitmap*>(held)->Assign(&pixels);
        return;
    }
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->Assign(&pixels);
    picture.TakeGraphic(std::move(bitmap));
}

// What tells a bitmap file from a rewritten or cut one; zeros when it cannot be read.
std::array<std::int64_t, 4> BitmapFileIdentity(const std::string& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return {};
    // A replaced file shows in the inode, a cut one in the size and one rewritten in place in the
    // write time.
    return {static_cast<std::int64_t>(st.st_dev), static_cast<std::int64_t>(st.st_ino),
            static_cast<std::int64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

std::int64_t PixelBytes(const TBitmap& bitmap) {
    return static_cast<std::int64_t>(bitmap.BytesPerLine()) * bitmap.Height();
}

bool SaveBitmapFile(TBitmap& bitmap, const std::string& file, std::string& cause) {
    try {
        bitmap.SaveToFile(file);
        return true;
    } catch (const std::exception& e) {
        // A half-written file must not stay behind: without it Lookup finds no bitmap for the
        // entry and drops it.
        cause = "The cache file " + file + " cannot be written: " + e.what();
        ::unlink(file.c_str());
        return false;
    }
}

}  // namespace

// The caller must have finished writing the bitmap file, because its identity is taken here and
// LoadEntry compares against it. The entry should stand at the front of the list, or the budget
// may take its pixels away again at once.
void TCacheFile::KeepInMemory(TCacheEntry& entry, std::shared_ptr<const TBitmap> pixels) {
    entry.Pixels = std::move(pixels);
    entry.PixelsOf = BitmapFileIdentity(entry.BitmapFile);
    const std::int64_t budget = static_cast<std::int64_t>(std::max(MemoryMB, 0)) * 1'048'576;
    std::int64_t used = 0;
    for (auto& e : entries_) {
        if (!e->Pixels) continue;
        // Entries are visited from the most recently used, and dropped pixels stay in the sum, so
        // everything older than the first one over the budget goes too. With a budget of 100 MB
        // and pixels of 60, 30, 20 and 5 MB, the sums 60 and 90 are kept, 110 and 115 are dropped.
        // The bitmap files remain.
        used += PixelBytes(*e->Pixels);
        if (used > budget) e->Pixels.reset();
    }
}

bool TCacheFile::LoadEntry(TCacheEntry& entry, TPicture& picture, std::string& cause) {
    if (entry.Pixels) {
        const auto now = BitmapFileIdentity(entry.BitmapFile);
        // Four zeros mean that the file could not be examined. That must not pass as a match, even
        // if the stored identity is zeros as well.
        if (now != std::array<std::int64_t, 4>{} && now == entry.PixelsOf) {
            ServeCopy(*entry.Pixels, picture);
            return true;
        }
        entry.Pixels.reset();  // the file was changed behind the cache's back: it counts
    }
    if (!LoadBitmapFile(entry.BitmapFile, picture, cause)) return false;
    if (MemoryMB > 0) {
        // Pixels larger than the whole budget are not copied, since KeepInMemory would release
        // them straight away.
        if (const auto* loaded = dynamic_cast<const TBitmap*>(picture.Graphic());
            loaded && PixelBytes(*loaded) <= static_cast<std::int64_t>(MemoryMB) * 1'048'576) {
            // A copy of its own is kept because the picture belongs to the caller, and GetPicture
            // may still convert it to 24 bits.
            auto kept = std::make_shared<TBitmap>();
            kept->Assign(loaded);
            KeepInMemory(entry, std::move(kept));
        }
    }
    return true;
}

// Loads the source and decodes it at a size suited to the box. Each format reports its full size
// first, then the box is turned, and only then are scale and quality chosen. On failure it returns
// false with the cause in Failure; on success it leaves the source size in SizeOut and decides in
// StoreIt whether the result deserves a file.
bool TCacheFile::Decode(Request& rq, TPicture& picture) {
    const auto start = std::chrono::steady_clock::now();
    std::array<std::int32_t, 2> pictureSize{0, 0};
    // An abort asked for during an earlier request must not stop this one; only one that arrives
    // from here on counts.
    AbortRequested = false;
    rq.Aborted = false;
    rq.StoreIt = true;
    formats::ExifBlockFree(rq.Exif);
    formats::ClearExifSummary(rq.Summary);
    bool special = false;  // RAW or Photo-CD
    rq.FitBoxWidth = rq.W;
    rq.FitBoxHeight = rq.H;
    std::string label, value;
    try {
        // A picture wanted in 24 bits keeps only a JPEG's pixels (below, or converted at the end):
        // its compressed bytes are read from the file as it decodes rather than held beside them.
        formats::LoadPictureFromFile(
            picture, rq.FileName,
            rq.Make24Bit ? formats::PictureUse::PixelsOnly : formats::PictureUse::Whole);
        TGraphic* graphic = picture.Graphic();
        if (!graphic) throw Exception("The file " + rq.FileName + " holds no picture");
        if (auto* raw = dynamic_cast<formats::TRAWImage*>(graphic)) {
            // Outside preview mode the size is answered from the load; in preview mode asking it
            // would decode the preview, and that decode would then be the picture whatever the
            // quality chosen below.
            raw->SetPreviewMode(false);
            pictureSize = {raw->Width(), raw->Height()};
            rq.Options->WasRaw = 1;
            special = true;
            FitBoxToOrientation(rq, pictureSize[0], pictureSize[1]);
            const RawDecodeChoice choice =
                ChooseRawDecode(rq.Options->RawMode, rq.W == kNoLimit, pictureSize[0], rq.FitBoxWidth);
            // Quality, preview mode and colour settings have to be in place before DecodeRawFile
            // below, which does the actual work with them.
            raw->SetDecodeQuality(choice.reduced, choice.interpolation);
            raw->SetPreviewMode(choice.preview);
            raw->MakeText(label, value);
            rq.Summary.Make = Truncated(value, formats::kExifSummaryMakeWidth);
            raw->ModelText(label, value);
            rq.Summary.Model = Truncated(value, formats::kExifSummaryModelWidth);
            // The handler chooses its settings by file, make and model, so the two texts are read
            // before it is called.
            if (OnRawSettings) {
                formats::TRawColorSettings settings{};
                OnRawSettings(rq.FileName, rq.Summary.Make, rq.Summary.Model, settings);
                formats::ApplyRawColorSettings(*raw, settings);
            }
            if (!raw->DecodeRawFile()) {
                rq.Aborted = true;
                throw Exception("The RAW decode of " + rq.FileName + " was cancelled");
            }
            if (rq.AutoRotate && !raw->ApplyExifOrientation())
                throw Exception("Cannot rotate image to proper orientation");
            formats::ExifBlockCopy(raw->ExifBlock(), rq.Exif);
            raw->DateTakenText(label, value);
            rq.Summary.DateTime = Truncated(value, formats::kExifSummaryDateTimeWidth);
        } else if (auto* pcd = dynamic_cast<formats::TPCDGraphic*>(graphic)) {
            const bool landscape = pcd->Width() > pcd->Height();
            // The size reported is fixed at 3072 x 2048, or upright, whatever level is loaded, so
            // a reduced decode does not change what the caller sees as the source size. A square
            // picture counts as upright.
            pictureSize =
                landscape ? std::array<std::int32_t, 2>{3072, 2048} : std::array<std::int32_t, 2>{2048, 3072};
            rq.Options->WasPcd = 1;
            special = true;
            FitBoxToOrientation(rq, pictureSize[0], pictureSize[1]);
            std::uint8_t level = ChoosePcdLevel(landscape ? rq.FitBoxWidth : rq.FitBoxHeight);
            // The user's level applies to full-size requests only, and only within 1 to 4;
            // otherwise the level chosen from the box stands.
            if (rq.W == kNoLimit && rq.Options->PcdLevel >= 1 && rq.Options->PcdLevel <= 4)
                level = rq.Options->PcdLevel;
            pcd->SetResolution(level);
            pcd->ReloadImage();
        } else if (auto* png = dynamic_cast<formats::TPNGObject*>(graphic)) {
            pictureSize = {png->Width(), png->Height()};
            FitBoxToOrientation(rq, pictureSize[0], pictureSize[1]);
            // The EXIF data of a PNG is taken from the text chunk named "Properties", byte for
            // byte.
            if (auto* text = png->Chunks().FindChunk<formats::TChunktEXt>("Properties")) {
                const std::string& t = text->Text();
                rq.Exif.Present = true;
                rq.Exif.Data.assign(t.begin(), t.end());
                rq.Exif.Size = static_cast<std::int32_t>(rq.Exif.Data.size());
                const formats::ExifBytes bytes(rq.Exif.Data);
                // The position of the TIFF data in the block: 6 after the "Exif" marker and its
                // two zero bytes, 0 when the block starts with the TIFF header itself, and -1 when
                // it starts with neither.
                const std::int64_t tiff = formats::IsExifHeader(bytes)   ? 6
                                          : formats::IsTiffHeader(bytes) ? 0
                                                                         : -1;
                formats::ExifGetMake(bytes, tiff, label, value);
                rq.Summary.Make = Truncated(value, formats::kExifSummaryMakeWidth);
                formats::ExifGetModel(bytes, tiff, label, value);
                rq.Summary.Model = Truncated(value, formats::kExifSummaryModelWidth);
                formats::ExifGetDateTime(bytes, tiff, label, value);
                rq.Summary.DateTime = Truncated(value, formats::kExifSummaryDateTimeWidth);
            }
        } else if (auto* metafile = dynamic_cast<TMetafile*>(graphic)) {
            // Drawn, not decoded: at the box asked for (the display for its full size), never at
            // the frame its file claims. The drawing is the picture from here on.
            TSize display = DisplaySize ? DisplaySize() : TSize{};
            if (display.cx <= 0 || display.cy <= 0) display = {kMetafileBitmapBound, kMetafileBitmapBound};
            auto drawn = std::make_unique<TBitmap>();
            // The two sides are decided separately, so a request limited in width alone takes its
            // height from the display.
            metafile->DrawInto(*drawn, rq.W == kNoLimit ? display.cx : rq.W,
                               rq.H == kNoLimit ? display.cy : rq.H);
            picture.TakeGraphic(std::move(drawn));
            // The size is read back from the picture, which now holds the drawn bitmap, so the
            // source size reported for a metafile is the size it was drawn at.
            pictureSize = {picture.Width(), picture.Height()};
            FitBoxToOrientation(rq, pictureSize[0], pictureSize[1]);
        } else if (auto* jpeg = dynamic_cast<formats::TJPEGImage*>(graphic)) {
            pictureSize = {jpeg->Width(), jpeg->Height()};
            rq.Options->WasJpeg = 1;
            jpeg->SetPerformance(formats::jpBestQuality);
            FitBoxToOrientation(rq, pictureSize[0], pictureSize[1]);
            std::int64_t ref = rq.FitBoxWidth;
            // When the picture is going to be turned, its stored width ends up as the height shown
            // and must be measured against the box height. A stored 6000 x 4000 for a 1920 x 1080
            // box is compared with 1080: a quarter leaves 1500, which is enough, whereas 1920
            // would have asked for a half.
            if (!rq.FitRotated && rq.AutoRotate && jpeg->SwapsWidthHeight()) ref = rq.FitBoxHeight;
            jpeg->FreeBitmap();
            jpeg->SetScale(ChooseJpegScale(pictureSize[0], ref));
            if (!jpeg->GetBitmap()) throw Exception("The JPEG file " + rq.FileName + " cannot be decoded");
            if (rq.AutoRotate && !jpeg->ApplyExifOrientation())
                throw Exception("Cannot rotate image to proper orientation");
            formats::ExifBlockCopy(jpeg->ExifBlock(), rq.Exif);
            // Without an EXIF block the texts stay empty, as cleared at the start.
            if (rq.Exif.Present) {
                jpeg->ExifMake(label, value);
                rq.Summary.Make = Truncated(value, formats::kExifSummaryMakeWidth);
                jpeg->ExifModel(label, value);
                rq.Summary.Model = Truncated(value, formats::kExifSummaryModelWidth);
                jpeg->ExifDateTime(label, value);
                rq.Summary.DateTime = Truncated(value, formats::kExifSummaryDateTimeWidth);
            }
            // A 24-bit picture is wanted in the end: the decoded bitmap itself becomes the
            // picture rather than a copy of it (a 100-megapixel photo is held once).
            if (rq.Make24Bit && jpeg->GetBitmap()->PixelFormat() == pf24bit)
                picture.TakeGraphic(jpeg->TakeBitmap());
        } else {
            pictureSize = {graphic->Width(), graphic->Height()};
            FitBoxToOrientation(rq, pictureSize[0], pictureSize[1]);
        }
    } catch (const std::exception& e) {
        rq.Failure = e.what();
        formats::ExifBlockFree(rq.Exif);
        // An abort can surface as an exception from within a decoder; the flag lets the caller
        // tell it from a damaged file.
        if (AbortRequested) rq.Aborted = true;
        return false;
    }
    // A decoder may also stop on an abort without throwing. What it leaves behind could be
    // incomplete and must not be stored or shown as the picture.
    if (AbortRequested) {
        rq.Aborted = true;
        rq.Failure = "The decode of " + rq.FileName + " was aborted";
        return false;
    }
    if (picture.Width() <= 0 || picture.Height() <= 0) {
        rq.Failure = "The file " + rq.FileName + " holds an empty picture";
        return false;
    }
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    // A picture is left out of the cache only if it is small, quick to decode and neither RAW nor
    // Photo-CD. With MinPixels at 1,000,000, an 800 x 600 PNG read in 200 ms is not stored, but
    // the same one taking 1200 ms is.
    if (static_cast<std::int64_t>(pictureSize[0]) * pictureSize[1] < MinPixels && !special && ms < 1000)
        rq.StoreIt = false;
    if (!Enabled) rq.StoreIt = false;
    rq.SizeOut = pictureSize;
    return true;
}

// Tries the exact entry first, then a full-size entry that can be scaled down, and last a decode
// of the source; a new result is stored on the way out if it may be. Failure is reported by
// throwing ECache, with aborted set beforehand, so a normal return is always true. sizeOut is
// written only on success.
bool TCacheFile::GetPicture(std::int32_t w, std::int32_t h, std::array<std::int32_t, 2>& sizeOut,
                            bool fitRotated, TCacheLoadOptions& options, const std::string& fileName,
                            TPicture& picture, bool& aborted, bool wantExif, formats::TExifBlock& exifBlock,
                            bool autoRotate, bool make24Bit, bool noStore) {
    aborted = false;
    options.WasRaw = options.WasPcd = options.WasJpeg = 0;
    // Zero or less means no limit on that side. The width alone decides whether a request counts
    // as full size.
    if (w <= 0) w = kNoLimit;
    if (h <= 0) h = kNoLimit;

    Request rq;
    rq.FileName = fileName;
    rq.W = w;
    rq.H = h;
    rq.FitRotated = fitRotated;
    rq.AutoRotate = autoRotate;
    rq.Make24Bit = make24Bit;
    rq.WantExif = wantExif;
    rq.Options = &options;
    rq.IsJpegData = IsJpegData(fileName);
    rq.IsPcd = os::AsciiUpper(os::ExtensionOf(fileName)) == ".PCD";
    rq.TakesRawPath = core::IsRawFileName(fileName) || options.ForceRawVariant != 0 ||
                      (core::IsJpegFileName(fileName) && !StartsWithJpegSignature(fileName));
    const bool fullSize = w == kNoLimit;
    rq.Variants = BuildCacheVariants({.fullSize = fullSize,
                                      .takesRawPath = rq.TakesRawPath,
                                      .isPcd = rq.IsPcd,
                                      .isJpegData = rq.IsJpegData,
                                      .autoRotate = autoRotate,
                                      .fitRotated = fitRotated},
                                     options);
    // A cache folder that cannot be made only turns storing off.
    const bool folderReady = MakePrivateFolder(CacheFolder());

    bool result = true;
    bool fromCache = false;
    TCacheEntry* entry = Lookup(rq, w, h, rq.Variants.Variant);
    if (entry) {
        std::string cause;
        if (LoadEntry(*entry, picture, cause)) {
            fromCache = true;
            rq.SizeOut = {entry->PictureWidth, entry->PictureHeight};
            options.WasPcd = entry->WasPcd;
            options.WasRaw = entry->WasRaw;
            options.WasJpeg = entry->WasJpeg;
            if (wantExif) formats::ExifBlockCopy(entry->Exif, exifBlock);
            OpenReadHandle(*entry);
        } else {
            // A damaged or truncated bitmap is a miss: drop it and decode again.
            DropAt(0);
            entry = nullptr;
        }
    }
    TCacheEntry* fresh = nullptr;
    if (!fromCache) {
        TCacheEntry* full = (!fullSize && Enabled) ? TryFullSizeVariants(rq) : nullptr;
        std::string cause;
        if (full && LoadEntry(*full, picture, cause)) {
            // Decode, which otherwise sets the fitting box, is not run on this path, so it is set
            // and turned here.
            rq.FitBoxWidth = w;
            rq.FitBoxHeight = h;
            FitBoxToOrientation(rq, picture.Width(), picture.Height());
            rq.SizeOut = {picture.Width(), picture.Height()};
            // What is needed from the full-size entry is copied now, because Add further down may
            // drop that very entry to make room.
            formats::ExifBlockCopy(full->Exif, rq.Exif);
            rq.Summary = full->Summary;
            options.WasPcd = full->WasPcd;
            options.WasRaw = full->WasRaw;
            options.WasJpeg = full->WasJpeg;
        } else {
            if (full) DropAt(0);  // the full-size bitmap was damaged
            result = Decode(rq, picture);
        }
        bool store = result && Enabled && rq.StoreIt && !noStore && folderReady;
        // A BMP shown at more than three quarters of its size would be cached as nearly the same
        // file again, so it is handed over without storing. For a 2000 x 1000 picture the box must
        // be over 1500 wide and 750 high.
        const bool bmpAsIs = os::AsciiUpper(os::ExtensionOf(fileName)) == ".BMP" &&
                             w > 0.75 * picture.Width() && h > 0.75 * picture.Height();
        if (store && bmpAsIs) {
            if (wantExif) formats::ExifBlockCopy(rq.Exif, exifBlock);
            sizeOut = rq.SizeOut;
            return true;
        }
        if (store) fresh = Add(rq, rq.SizeOut[0], rq.SizeOut[1]);
        if (fresh) {
            std::string writeCause;
            bool written = false;
            // The height is taken without its sign, because the tests and the unsigned sizes below
            // need a positive number.
            const int pw = picture.Width(), ph = std::abs(picture.Height());
            std::shared_ptr<TBitmap> kept;  // what was written, kept in memory too
            const std::int64_t budget = static_cast<std::int64_t>(std::max(MemoryMB, 0)) * 1'048'576;
            auto* held = dynamic_cast<TBitmap*>(picture.Graphic());
            // Scaling is skipped when the box reaches three quarters of the picture on both sides:
            // a 2000 x 1500 picture is stored whole for a 1500 x 1125 box and scaled for one 1400
            // wide.
            if (w >= 0.75 * pw && h >= 0.75 * ph && held && held->PixelFormat() == pf24bit) {
                // Already what the file holds: written as it is, and copied only to be kept in
                // memory when it fits there.
                written = SaveBitmapFile(*held, fresh->BitmapFile, writeCause);
                if (written && PixelBytes(*held) <= budget) {
                    auto copy = std::make_shared<TBitmap>();
                    copy->Assign(held);
                    kept = std::move(copy);
                }
            } else if (w >= 0.75 * pw && h >= 0.75 * ph) {
                auto bitmap = std::make_shared<TBitmap>();
                written = core::PictureToBitmap24(picture, *bitmap, false) &&
                          SaveBitmapFile(*bitmap, fresh->BitmapFile, writeCause);
                kept = std::move(bitmap);
            } else {
                std::uint32_t nw = 0, nh = 0;
                // Fits into the box as turned by FitBoxToOrientation, not into w and h, which are
                // still the box as requested.
                core::FitSizeKeepAspect(static_cast<std::uint32_t>(pw), static_cast<std::uint32_t>(ph),
                                        static_cast<std::uint32_t>(rq.FitBoxWidth),
                                        static_cast<std::uint32_t>(rq.FitBoxHeight), nw, nh);
                auto source = std::make_shared<TBitmap>();
                if (core::PictureToBitmap24(picture, *source, false)) {
                    auto reduced =
                        std::make_unique<TBitmap>(static_cast<int>(nw), static_cast<int>(nh), pf24bit);
                    formats::PaletteTable palette{};
                    const TRect rect(0, 0, static_cast<int>(nw), static_cast<int>(nh));
                    // Zero means the scaling worked. The caller then gets the reduced bitmap as
                    // its picture, while sizeOut goes on reporting the source size. If it did not
                    // work, the unscaled 24-bit bitmap is stored and the picture stays as decoded.
                    if (formats::AreaAverageScale(*source, *reduced, rect, palette) == 0) {
                        written = SaveBitmapFile(*reduced, fresh->BitmapFile, writeCause);
                        kept = std::make_shared<TBitmap>();
                        kept->Assign(reduced.get());
                        picture.TakeGraphic(std::move(reduced));
                    } else {
                        written = SaveBitmapFile(*source, fresh->BitmapFile, writeCause);
                        kept = std::move(source);
                    }
                } else {
                    writeCause = "The picture of " + fileName + " cannot be made a 24-bit bitmap";
                }
            }
            // A bitmap that was not written leaves its entry to be dropped by the next look-up.
            if (written) {
                // Both steps need the finished file: an identity taken before the save would
                // describe the empty file, and the pixels kept in memory would never be accepted.
                OpenReadHandle(*fresh);
                if (kept && MemoryMB > 0) KeepInMemory(*fresh, std::move(kept));
            } else {
                ::unlink(fresh->BitmapFile.c_str());
            }
        }
    }
    // Comes after storing, and applies to cached and decoded pictures alike, so the wish for 24
    // bits needs no place in the cache key.
    if (result && make24Bit && !core::ConvertPictureTo24Bit(picture)) {
        result = false;
        rq.Failure = "The picture of " + fileName + " cannot be made a 24-bit bitmap";
    }
    // On a hit the block was already copied from the entry; rq.Exif is empty then and would wipe
    // it out.
    if (result && wantExif && !fromCache) formats::ExifBlockCopy(rq.Exif, exifBlock);
    if (!result) {
        aborted = rq.Aborted;
        throw ECache(kFailPrefix + (rq.Failure.empty() ? std::string("Unknown error") : rq.Failure));
    }
    sizeOut = rq.SizeOut;
    return true;
}

// Registers a factory with core, so the rest of the program can ask for a cache without knowing
// this class. Each call makes a separate cache with its own limit and subfolder, and the names
// must differ because clearing a cache sweeps its folder.
void InstallImageCache(std::function<TSize()> displaySize) {
    core::SetImageCacheFactory([displaySize](int maxEntries, const std::string& subFolder) {
        auto cache = std::make_shared<TCacheFile>();
        cache->MaxCount = maxEntries;
        cache->SubFolder = subFolder;
        cache->DisplaySize = displaySize;
        return cache;
    });
}

TCacheFile::PictureResult TCacheFile::GetPicture(const PictureRequest& request, TPicture& picture) {
    PictureResult result;
    // The options are copied first because the call below writes the WasRaw, WasPcd and WasJpeg
    // flags into them; the caller's request stays unchanged. An ECache passes through to the
    // caller.
    result.options = request.options;
    std::array<std::int32_t, 2> size{};
    GetPicture(request.box.cx, request.box.cy, size, request.fitRotated, result.options, request.file,
               picture, result.aborted, request.wantExif, result.exif, request.autoRotate, request.make24Bit,
               request.noStore);
    result.sourceSize = {size[0], size[1]};
    return result;
}

// Folders are renamed at once and in order, files together after all of them. A file in a renamed
// folder must therefore be listed under its new folder: after "/a/" becomes "/b/", an entry reads
// "/b/x.jpg" and "/a/x.jpg" no longer finds it.
void TCacheFile::Rename(const core::TRenameList& renames) {
    std::vector<std::string> oldNames, newNames;
    for (const auto& r : renames) {
        if (r.folder) {
            RenameFolder(r.from, r.to);
        } else {
            oldNames.push_back(r.from);
            newNames.push_back(r.to);
        }
    }
    if (!oldNames.empty()) RenameFiles(oldNames, newNames);
}

}  // namespace browser
