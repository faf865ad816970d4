// thumbnail_store.cpp — the per-folder thumbnail store: its file, the program-wide list of
// stores, the sweep of leftover stores and the RAM cache of rendered cells.
//
// Every number read back from a store file is checked against the file before it is used: a
// store cut short, overwritten or written by a broken run gives fewer records or no cell,
// never a read outside the file or an allocation the file cannot back.
#include "browser/items/thumbnail_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <numeric>

#include "core/base/program_globals.h"
#include "core/base/system_helpers.h"
#include "formats/jpeg/jpeg_image.h"
#include "platform/os/path_tools.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/base/streams.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/graphics/canvas.h"

namespace browser {

namespace {

// The header: a notice for whoever types the file, then the fields.
constexpr char kNotice[] = "Delete this file, If you see this text. It's just a temp file.\r\n";
static_assert(sizeof(kNotice) - 1 == 64);
constexpr std::size_t kEofMarkAt = 64;
constexpr std::size_t kCellWidthAt = 66;
constexpr std::size_t kCellHeightAt = 70;
constexpr std::size_t kSectionOffsetAt = 74;
constexpr std::size_t kRecordCountAt = 78;
constexpr std::size_t kFolderAt = 82;
static_assert(kFolderAt + kStoreFolderRoom + 1 == kStoreHeaderSize);

// A cell entry: tag (a short string "JPG"), file date, file size, name length with its zero
// byte, image-data length; then the name and the image.
constexpr std::size_t kEntryHeaderSize = 20;
// A record of the record section: its int32 length, then the stored list record; the name
// and its zero byte follow.
constexpr std::size_t kRecordLead = 4 + kFileDataSize;  // 233
constexpr std::int64_t kMaxRecordLength = std::int64_t(kRecordLead) + std::int64_t(kStoreNameRoom) + 1;
// No rendered cell comes near this; a larger length in a record is damage.
constexpr std::int32_t kMaxCellBytes = 64 << 20;
// Decoded cells above this many pixels are refused before their pixels are allocated.
constexpr std::int64_t kMaxCellPixels = std::int64_t(1) << 24;
// Slots beyond this are never worth their bookkeeping (only cells of a few pixels get there).
constexpr int kMaxRamSlots = 1 << 16;

void PutI32(std::uint8_t* at, std::int32_t value) {
    PutU32(at, static_cast<std::uint32_t>(value));
}

std::int32_t GetI32(const std::uint8_t* at) {
    return static_cast<std::int32_t>(GetU32(at));
}

// Repeats pread or pwrite until all `count` bytes are moved; false on an error or an early end.
template <typename Byte, typename Transfer>
bool TransferAll(Transfer transfer, int fd, std::int64_t offset, Byte* p, std::size_t count) {
    while (count > 0) {
        const ssize_t n = transfer(fd, p, count, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        offset += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

bool ReadAt(int fd, std::int64_t offset, void* buffer, std::size_t count) {
    return TransferAll(::pread, fd, offset, static_cast<std::uint8_t*>(buffer), count);
}

bool WriteAt(int fd, std::int64_t offset, const void* buffer, std::size_t count) {
    return TransferAll(::pwrite, fd, offset, static_cast<const std::uint8_t*>(buffer), count);
}

bool TruncateTo(int fd, std::int64_t size) {
    return ::ftruncate(fd, size) == 0;
}

std::int64_t SizeOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return -1;
    return st.st_size;
}

// True while `path` still names the file open as `fd` (no one deleted or replaced it between
// the open and the lock).
bool StillNamed(int fd, const std::string& path) {
    struct stat a {
    }, b{};
    return ::fstat(fd, &a) == 0 && ::lstat(path.c_str(), &b) == 0 && S_ISREG(a.st_mode) &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens a store file and takes the shared lock that keeps the stale sweep away from it.
os::UniqueFd OpenLocked(const std::string& path, int flags) {
    os::UniqueFd fd(::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.Valid()) return {};
    if (::flock(fd.Get(), LOCK_SH | LOCK_NB) != 0 || !StillNamed(fd.Get(), path)) return {};
    return fd;
}

std::string CutUtf8(const std::string& text, std::size_t room) {
    return formats::CutUtf8(text, room);
}

std::string StoreKey(const std::string& key, const std::string& folder) {
    return AnsiUpperCase(key + folder);
}

void DeleteFile(const std::string& path) {
    if (!path.empty()) ::unlink(path.c_str());
}

// The order both sides of the merge are sorted in: the names list's own comparison (case
// folded), and between names that differ only in case their bytes, so that "A.JPG" and
// "a.jpg" of one folder pair with their own records.
bool NameBefore(const std::string& a, const std::string& b) {
    const int c = AnsiCompareText(a, b);
    return c != 0 ? c < 0 : CompareStr(a, b) < 0;
}

// The pixel count of a Windows bitmap's header, or -1 when the bytes are no bitmap header.
std::int64_t BmpPixels(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M') return -1;
    const std::int32_t infoSize = GetI32(bytes.data() + 14);
    std::int64_t w = 0, h = 0;
    if (infoSize == 12) {
        w = std::int16_t(bytes[18] | bytes[19] << 8);
        h = std::int16_t(bytes[20] | bytes[21] << 8);
    } else if (infoSize >= 40) {
        w = GetI32(bytes.data() + 18);
        h = GetI32(bytes.data() + 22);
    } else {
        return -1;
    }
    return std::abs(w) * std::abs(h);
}

}  // namespace

std::string CellSizeKey(const TBitmap* cell) {
    if (!cell) return "0x0";
    return std::to_string(cell->Width()) + "x" + std::to_string(cell->Height());
}

// ---- Stores kept between runs -----------------------------------------------------------------

namespace {

constexpr const char* kKeptPrefix = "Cells_";
constexpr const char* kKeptExtension = ".clv";
// A kept store whose cells no record points at pass this share of the file (and a few
// megabytes) is made anew rather than carried on growing.
constexpr std::int64_t kKeptSlack = std::int64_t(4) << 20;

std::uint64_t NameHash(const std::string& text) {
    std::uint64_t h = 14695981039346656037ull;
    for (const unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

bool IsKeptStoreName(const std::string& name) {
    const std::size_t prefix = std::strlen(kKeptPrefix), extension = std::strlen(kKeptExtension);
    return name.size() == prefix + 16 + extension && name.rfind(kKeptPrefix, 0) == 0 &&
           name.compare(name.size() - extension, extension, kKeptExtension) == 0;
}

}  // namespace

std::string KeptStoreName(const std::string& keptFolder, const std::string& key, const std::string& folder) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx",
                  static_cast<unsigned long long>(NameHash(StoreKey(key, folder))));
    return IncludeTrailingPathDelimiter(keptFolder) + kKeptPrefix + hex + kKeptExtension;
}

std::vector<std::string> KeptStoreFiles(const std::string& keptFolder) {
    std::vector<std::string> files;
    if (keptFolder.empty()) return files;
    const std::string folder = IncludeTrailingPathDelimiter(keptFolder);
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(dir))
            if (IsKeptStoreName(e->d_name)) files.push_back(folder + e->d_name);
        ::closedir(dir);
    }
    std::sort(files.begin(), files.end());
    return files;
}

int PruneKeptStores(const std::string& keptFolder, int keep, std::int64_t maxBytes) {
    struct Kept {
        std::string path;
        std::int64_t size = 0;
        std::int64_t written = 0;  // nanoseconds
    };
    std::vector<Kept> kept;
    for (const std::string& path : KeptStoreFiles(keptFolder)) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        kept.push_back({path, std::int64_t(st.st_size),
                        std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec});
    }
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.written > b.written; });
    int deleted = 0, count = 0;
    std::int64_t total = 0;
    for (const Kept& k : kept) {
        if (count < keep && total + k.size <= maxBytes) {
            ++count;
            total += k.size;
            continue;
        }
        os::UniqueFd fd(::open(k.path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!fd.Valid() || ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0 || !StillNamed(fd.Get(), k.path))
            continue;
        if (::unlink(k.path.c_str()) == 0) ++deleted;
    }
    return deleted;
}

// ---- TclvStoreRegistry ------------------------------------------------------------------------

struct TclvStoreRegistry::Entry {
    std::string key;   // key + folder, upper-cased
    std::string file;  // as made
    os::UniqueFd handle;
};

TclvStoreRegistry::TclvStoreRegistry() = default;
TclvStoreRegistry::~TclvStoreRegistry() = default;

bool TclvStoreRegistry::TakeStore(const std::string& key, const std::string& folder, std::string& fileName) {
    fileName.clear();
    const std::string wanted = StoreKey(key, folder);
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e->key == wanted; });
    if (it == entries_.end()) return false;
    std::unique_ptr<Entry> entry = std::move(*it);
    entries_.erase(it);
    entry->handle.Reset();
    fileName = entry->file;
    entries_.insert(entries_.begin(), std::move(entry));
    return true;
}

void TclvStoreRegistry::AddStore(const std::string& key, const std::string& folder,
                                 const std::string& fileName) {
    while (static_cast<int>(entries_.size()) >= kMaxStores) {
        std::unique_ptr<Entry> last = std::move(entries_.back());
        entries_.pop_back();
        last->handle.Reset();
        DeleteFile(last->file);
    }
    auto entry = std::make_unique<Entry>();
    entry->key = StoreKey(key, folder);
    entry->file = fileName;
    entries_.insert(entries_.begin(), std::move(entry));
}

void TclvStoreRegistry::DropStore(const std::string& key, const std::string& folder) {
    const std::string wanted = StoreKey(key, folder);
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e->key == wanted; });
    if (it == entries_.end()) return;
    std::unique_ptr<Entry> entry = std::move(*it);
    entries_.erase(it);
    entry->handle.Reset();
    DeleteFile(entry->file);
}

void TclvStoreRegistry::PinStore(const std::string& key, const std::string& folder) {
    std::string fileName;
    if (!TakeStore(key, folder, fileName)) return;
    // Only a read handle that holds the shared lock protects anything; without the lock the
    // handle is not kept.
    entries_.front()->handle = OpenLocked(fileName, O_RDONLY);
}

void TclvStoreRegistry::DeleteAll() {
    for (auto& entry : entries_) {
        entry->handle.Reset();
        DeleteFile(entry->file);
    }
    entries_.clear();
}

int TclvStoreRegistry::Count() const {
    return static_cast<int>(entries_.size());
}

std::string TclvStoreRegistry::KeyAt(int index) const {
    if (index < 0 || index >= Count()) return {};
    return entries_[static_cast<std::size_t>(index)]->key;
}

std::string TclvStoreRegistry::FileAt(int index) const {
    if (index < 0 || index >= Count()) return {};
    return entries_[static_cast<std::size_t>(index)]->file;
}

bool TclvStoreRegistry::HeldAt(int index) const {
    if (index < 0 || index >= Count()) return false;
    return entries_[static_cast<std::size_t>(index)]->handle.Valid();
}

TclvStoreRegistry& ProgramStores() {
    static TclvStoreRegistry stores;
    return stores;
}

// ---- DeleteStaleStores ------------------------------------------------------------------------

int DeleteStaleStores(const std::string& tempFolder, const std::function<void()>& deleteScratch) {
    int deleted = 0;
    if (!tempFolder.empty()) {
        const std::string folder = IncludeTrailingPathDelimiter(tempFolder);
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (const dirent* e = ::readdir(dir)) {
                const std::string name = e->d_name;
                if (name.rfind(kStorePrefix, 0) == 0) names.push_back(name);
            }
            ::closedir(dir);
        }
        for (const auto& name : names) {
            const std::string path = folder + name;
            struct stat st {};
            if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            // O_NONBLOCK: a fifo by that name must not stall the sweep.
            os::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            if (!fd.Valid()) continue;
            // A store in use holds a shared lock (on its own open file description, so this
            // also tells the stores of this process apart from their leftovers).
            if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) continue;
            if (!StillNamed(fd.Get(), path)) continue;
            if (::unlink(path.c_str()) == 0) ++deleted;
        }
    }
    if (deleteScratch) deleteScratch();
    return deleted;
}

// ---- TclvThumbnailStore -----------------------------------------------------------------------

struct TclvThumbnailStore::Impl {
    explicit Impl(TclvStoreRegistry& r) : registry(r) {}

    struct Slot {
        int dataIndex = -1;
        std::unique_ptr<TBitmap> cell;  // set while dataIndex is not -1
    };

    TclvStoreRegistry& registry;
    std::string folder;
    std::string key;  // the cell size key of the open store
    std::string fileName;
    os::UniqueFd store;
    bool reopened = false;
    bool reopenedKept = false;
    std::unique_ptr<TBitmap> cell;
    std::unique_ptr<TBitmap> border;
    std::vector<Slot> slots;
    std::size_t writePos = 0;

    // `keptCellValid` set: the store is one an earlier run kept (see TclvStoreSettings).
    bool OpenStore(TclvListItems& items, const std::string& name,
                   const std::function<bool(const std::string&)>* keptCellValid);
    bool CreateStore(const TclvStoreSettings& settings, const std::string& wantedName);
    bool WriteRecordSection(TclvListItems& items);
    bool ReadCell(const TclvFileData& record);
    void ReleaseStore(bool pin);
    void SizeRamCache(int maxCacheKB);
};

bool TclvThumbnailStore::Impl::OpenStore(TclvListItems& items, const std::string& name,
                                         const std::function<bool(const std::string&)>* keptCellValid) {
    const bool kept = keptCellValid != nullptr;
    if (folder.empty() || name.empty()) return false;
    try {
        os::UniqueFd fd = OpenLocked(name, O_RDWR);
        if (!fd.Valid()) return false;
        std::array<std::uint8_t, kStoreHeaderSize> header{};
        if (!ReadAt(fd.Get(), 0, header.data(), header.size())) return false;
        if (std::memcmp(header.data(), kNotice, kEofMarkAt) != 0 || header[kEofMarkAt] != 26 ||
            header[kEofMarkAt + 1] != 0)
            return false;
        if (GetI32(&header[kCellWidthAt]) != cell->Width() ||
            GetI32(&header[kCellHeightAt]) != cell->Height())
            return false;
        // A kept store is found by a hash of its key: it must be this folder's.
        if (kept) {
            const auto* field = reinterpret_cast<const char*>(&header[kFolderAt]);
            const auto* end = static_cast<const char*>(std::memchr(field, 0, kStoreFolderRoom + 1));
            if (!end || std::string(field, end) != folder) return false;
        }
        const std::int64_t fileSize = SizeOf(fd.Get());
        const std::int64_t section = GetI32(&header[kSectionOffsetAt]);
        const std::int64_t count = GetI32(&header[kRecordCountAt]);

        // The stored records, read as far as they make sense.
        std::vector<std::pair<std::string, TclvFileData>> stored;
        const bool sectionValid = section >= std::int64_t(kStoreHeaderSize) && section <= fileSize;
        if (sectionValid && count > 0) {
            const std::int64_t fits = (fileSize - section) / std::int64_t(kRecordLead);
            stored.reserve(static_cast<std::size_t>(std::min(count, fits)));
            const std::string base = IncludeTrailingPathDelimiter(folder);
            // The section is read in large pieces; a record may straddle two.
            std::vector<std::uint8_t> buffer;
            std::int64_t bufferAt = section;
            std::size_t used = 0;
            auto take = [&](std::size_t n, const std::uint8_t*& out) {
                if (buffer.size() - used < n) {
                    buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(used));
                    bufferAt += std::int64_t(used);
                    used = 0;
                    const std::int64_t have = std::int64_t(buffer.size());
                    const std::int64_t left = fileSize - bufferAt - have;
                    const std::int64_t more =
                        std::min<std::int64_t>(left, std::max<std::int64_t>(n, 1 << 16));
                    if (more < std::int64_t(n) - have) return false;
                    buffer.resize(static_cast<std::size_t>(have + more));
                    if (!ReadAt(fd.Get(), bufferAt + have, buffer.data() + have,
                                static_cast<std::size_t>(more)))
                        return false;
                }
                out = buffer.data() + used;
                used += n;
                return true;
            };
            for (std::int64_t i = 0; i < count && i < fits; ++i) {
                const std::uint8_t* lead = nullptr;
                if (!take(kRecordLead, lead)) break;
                const std::int64_t length = GetI32(lead);
                if (length < std::int64_t(kRecordLead) || length > kMaxRecordLength) break;
                TclvFileData record = DecodeFileData(lead + 4);
                const std::uint8_t* nameBytes = nullptr;
                const auto nameSize = static_cast<std::size_t>(length - std::int64_t(kRecordLead));
                if (nameSize > 0 && !take(nameSize, nameBytes)) break;
                std::string fileName;
                if (nameSize > 0) {
                    const auto* end = static_cast<const std::uint8_t*>(std::memchr(nameBytes, 0, nameSize));
                    fileName.assign(reinterpret_cast<const char*>(nameBytes),
                                    end ? static_cast<std::size_t>(end - nameBytes) : nameSize);
                }
                // An entry must lie between the header and the record section.
                const std::int64_t at = record.StoreOffset, len = record.StoreLength;
                if (at < std::int64_t(kStoreHeaderSize) || len <= 0 || len > kMaxCellBytes ||
                    at + std::int64_t(kEntryHeaderSize) + len > section) {
                    record.StoreOffset = -1;
                    record.StoreLength = -1;
                    record.Rebuild = 1;
                }
                stored.emplace_back(base + fileName, record);
            }
        }

        // Both sides in one order, then walked together; the list's names keep their places.
        // Both are mostly in order already (the section is written in display order, the names
        // come sorted): a side already in order is left as it is.
        const auto storedBefore = [](const auto& a, const auto& b) { return NameBefore(a.first, b.first); };
        if (!std::is_sorted(stored.begin(), stored.end(), storedBefore))
            std::stable_sort(stored.begin(), stored.end(), storedBefore);
        const int n = std::min<int>(items.Names.Count(), static_cast<int>(items.Data.size()));
        std::vector<std::string> names;
        names.reserve(static_cast<std::size_t>(std::max(n, 0)));
        for (int k = 0; k < n; ++k) names.push_back(items.Names[k]);
        std::vector<std::size_t> sorted(names.size());
        std::iota(sorted.begin(), sorted.end(), std::size_t(0));
        const auto nameBefore = [&](std::size_t a, std::size_t b) { return NameBefore(names[a], names[b]); };
        if (!std::is_sorted(sorted.begin(), sorted.end(), nameBefore))
            std::stable_sort(sorted.begin(), sorted.end(), nameBefore);
        std::vector<std::pair<std::size_t, std::size_t>> matches;  // (data index, stored index)
        std::size_t i = 0, j = 0;
        while (i < stored.size() && j < sorted.size()) {
            const std::size_t d = sorted[j];
            const int c = AnsiCompareText(names[d], stored[i].first);
            if (c == 0) {
                matches.emplace_back(d, i);
                ++i;
                ++j;
            } else if (c > 0) {
                ++i;
            } else {
                ++j;
            }
        }
        if (kept) {
            // A cell the caller does not vouch for is rendered again.
            if (*keptCellValid)
                for (const auto& [d, k] : matches) {
                    TclvFileData& record = stored[k].second;
                    if (!record.Rebuild && !(*keptCellValid)(names[d])) record.Rebuild = 1;
                }
            // The cells the list will use again, against the file's cells in all: a store that
            // is mostly cells of files gone or rendered again starts afresh.
            std::int64_t live = 0;
            for (const auto& [d, k] : matches) {
                const TclvFileData& record = stored[k].second;
                if (record.StoreOffset == -1 || record.Rebuild) continue;
                live += std::int64_t(kEntryHeaderSize + ExtractFileName(names[d]).size() + 1) +
                        record.StoreLength;
            }
            const std::int64_t cells = (sectionValid ? section : fileSize) - std::int64_t(kStoreHeaderSize);
            if (cells > 2 * live + kKeptSlack) return false;
        }
        for (const auto& [d, k] : matches) items.Data[d] = stored[k].second;

        // The section is written again at the next close; until then the header says there
        // is none, so no one reads entries as records.
        if (sectionValid) {
            if (!TruncateTo(fd.Get(), section)) return false;
            std::array<std::uint8_t, 8> none;
            none.fill(0xFF);
            WriteAt(fd.Get(), kSectionOffsetAt, none.data(), none.size());
        }
        store = std::move(fd);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TclvThumbnailStore::Impl::CreateStore(const TclvStoreSettings& settings, const std::string& wantedName) {
    std::string name = wantedName;
    os::UniqueFd fd;
    bool reserved = false;
    if (name.empty()) {
        std::string tempFolder = settings.TempFolder.empty() ? core::GetTempFolder() : settings.TempFolder;
        if (tempFolder.empty() || tempFolder == "?") return false;
        // The list's part of the name stays inside the temporary folder.
        std::string part = settings.TempNames;
        std::replace(part.begin(), part.end(), '/', '_');
        part.erase(std::remove(part.begin(), part.end(), '\0'), part.end());
        if (!core::MakeUniqueFileName(tempFolder, kStorePrefix + part, "@.TMP", 5, true, name)) return false;
        reserved = true;
        fd = OpenLocked(name, O_RDWR);
    } else {
        fd = OpenLocked(name, O_RDWR | O_CREAT | O_TRUNC);
    }
    std::array<std::uint8_t, kStoreHeaderSize> header;
    header.fill(0xFF);
    std::memcpy(header.data(), kNotice, kEofMarkAt);
    header[kEofMarkAt] = 26;
    header[kEofMarkAt + 1] = 0;
    PutI32(&header[kCellWidthAt], cell->Width());
    PutI32(&header[kCellHeightAt], cell->Height());
    // The folder is cut to its room here and never read back for matching: the program-wide
    // list compares the whole folder.
    const std::string cut = CutUtf8(folder, kStoreFolderRoom);
    std::memcpy(&header[kFolderAt], cut.data(), cut.size());
    header[kFolderAt + cut.size()] = 0;
    if (!fd.Valid() || ::ftruncate(fd.Get(), 0) != 0 || !WriteAt(fd.Get(), 0, header.data(), header.size())) {
        fd.Reset();
        if (reserved) DeleteFile(name);
        return false;
    }
    store = std::move(fd);
    fileName = name;
    return true;
}

bool TclvThumbnailStore::Impl::WriteRecordSection(TclvListItems& items) {
    const std::int64_t section = SizeOf(store.Get());
    if (section < std::int64_t(kStoreHeaderSize) || section > std::numeric_limits<std::int32_t>::max())
        return false;
    std::vector<std::uint8_t> buffer;
    std::int64_t at = section;
    std::int32_t written = 0;
    bool ok = true;
    auto flush = [&] {
        if (ok && !buffer.empty()) ok = WriteAt(store.Get(), at, buffer.data(), buffer.size());
        at += std::int64_t(buffer.size());
        buffer.clear();
    };
    for (int i = 0; i < items.Count() && ok; ++i) {
        int dataIndex = -1;
        std::string fullName;
        const TclvFileData* record = items.ItemAt(i, dataIndex, fullName);
        if (!record) continue;
        const std::string name = CutUtf8(ExtractFileName(fullName), kStoreNameRoom);
        std::array<std::uint8_t, 4> length{};
        PutI32(length.data(), static_cast<std::int32_t>(kRecordLead + name.size() + 1));
        const auto bytes = EncodeFileData(*record);
        buffer.insert(buffer.end(), length.begin(), length.end());
        buffer.insert(buffer.end(), bytes.begin(), bytes.end());
        buffer.insert(buffer.end(), name.begin(), name.end());
        buffer.push_back(0);
        ++written;
        if (buffer.size() >= (1u << 16)) flush();
    }
    flush();
    if (!ok || at > std::numeric_limits<std::int32_t>::max()) {
        TruncateTo(store.Get(), section);
        return false;
    }
    // The header names the section only once all of it is there.
    std::array<std::uint8_t, 8> fields{};
    PutI32(&fields[0], static_cast<std::int32_t>(section));
    PutI32(&fields[4], written);
    return WriteAt(store.Get(), kSectionOffsetAt, fields.data(), fields.size());
}

bool TclvThumbnailStore::Impl::ReadCell(const TclvFileData& record) {
    if (!store.Valid() || !cell) return false;
    const std::int64_t at = record.StoreOffset, length = record.StoreLength;
    if (at < std::int64_t(kStoreHeaderSize) || length <= 0 || length > kMaxCellBytes) return false;
    try {
        std::array<std::uint8_t, kEntryHeaderSize> head{};
        if (!ReadAt(store.Get(), at, head.data(), head.size())) return false;
        const std::int64_t nameLength = GetI32(&head[12]);
        if (nameLength < 1 || nameLength > std::int64_t(kStoreNameRoom) + 1) return false;
        const std::int64_t dataAt = at + std::int64_t(kEntryHeaderSize) + nameLength;
        if (dataAt + length > SizeOf(store.Get())) return false;
        std::vector<std::uint8_t> data(static_cast<std::size_t>(length));
        if (!ReadAt(store.Get(), dataAt, data.data(), data.size())) return false;
        const bool jpeg = head[0] == 3 && head[1] == 'J' && head[2] == 'P' && head[3] == 'G';
        if (!jpeg && BmpPixels(data) > kMaxCellPixels) return false;
        TMemoryStream stream;
        stream.WriteBuffer(data.data(), static_cast<std::int32_t>(data.size()));
        stream.SetPosition(0);
        if (!jpeg) {
            TBitmap bitmap;
            bitmap.LoadFromStream(stream);
            cell->Assign(&bitmap);
            return true;
        }
        formats::TJPEGImage image;
        image.LoadFromStream(stream);
        const std::int64_t w = image.Width(), h = image.Height();
        if (w <= 0 || h <= 0 || w * h > kMaxCellPixels) return false;
        TBitmap* decoded = image.GetBitmap();
        if (!decoded || decoded->Empty()) return false;
        if (decoded->Width() == cell->Width() && decoded->Height() == cell->Height()) {
            const TPixelFormat format = cell->PixelFormat();
            cell->Assign(decoded);
            cell->SetPixelFormat(format);
        } else {
            cell->Canvas().Draw(0, 0, decoded);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TclvThumbnailStore::Impl::ReleaseStore(bool pin) {
    if (!store.Valid()) return;
    // The read handle is taken before the store's own closes, so the file is never unguarded.
    if (pin) registry.PinStore(key, folder);
    store.Reset();
}

void TclvThumbnailStore::Impl::SizeRamCache(int maxCacheKB) {
    const double perCellKB = double(cell->Width()) * double(cell->Height()) * 3.0 / 1024.0;
    const double kb = std::clamp(maxCacheKB, 0, 128000);
    double n = perCellKB > 0 ? std::trunc(kb / perCellKB) : 0;
    n = std::min(n, double(kMaxRamSlots - 1));
    slots.clear();
    slots.resize(static_cast<std::size_t>(n) + 1);
    writePos = 0;
}

TclvThumbnailStore::TclvThumbnailStore(TclvStoreRegistry& registry)
    : impl_(std::make_unique<Impl>(registry)) {}

TclvThumbnailStore::~TclvThumbnailStore() = default;

void TclvThumbnailStore::Prepare(TclvListItems& items, const std::string& folder, int cellWidth,
                                 int cellHeight, int borderWidth, const TclvStoreSettings& settings,
                                 const std::string& fileName) {
    Impl& s = *impl_;
    s.ReleaseStore(true);
    s.folder = folder;
    s.fileName.clear();
    s.reopened = false;
    s.reopenedKept = false;
    s.cell = std::make_unique<TBitmap>(std::max(cellWidth, 0), std::max(cellHeight, 0), pf24bit);
    s.border =
        std::make_unique<TBitmap>(s.cell->Width(), s.cell->Height() + std::max(borderWidth, 0), pf24bit);

    const int count = items.Names.Count();
    auto initRecords = [&] {
        items.Data.assign(static_cast<std::size_t>(count), TclvFileData{});
        for (int i = 0; i < count; ++i) {
            const bool isFolder = static_cast<std::size_t>(i) < items.Kinds.size() && items.Kinds[i] == 1;
            InitFileData(items.Data[static_cast<std::size_t>(i)], isFolder);
        }
    };
    initRecords();

    s.key = CellSizeKey(s.cell.get());
    std::string found;
    if (s.registry.TakeStore(s.key, folder, found)) {
        if (s.OpenStore(items, found, nullptr)) {
            s.reopened = true;
            s.fileName = found;
        } else {
            s.registry.DropStore(s.key, folder);
        }
    }
    // A folder this run has not shown yet: the store an earlier run kept, else a new one kept for
    // the next run. A folder too long for the header's field is never kept (its header could not
    // tell it from another).
    std::string keptName;
    std::error_code ec;
    if (!settings.KeptFolder.empty() && !folder.empty() && fileName.empty() &&
        CutUtf8(folder, kStoreFolderRoom) == folder) {
        std::filesystem::create_directories(settings.KeptFolder, ec);
        if (!ec) keptName = KeptStoreName(settings.KeptFolder, s.key, folder);
    }
    if (!s.reopened && !keptName.empty() && std::filesystem::is_regular_file(keptName, ec)) {
        if (s.OpenStore(items, keptName, &settings.KeptCellValid)) {
            s.reopened = s.reopenedKept = true;
            s.fileName = keptName;
            s.registry.AddStore(s.key, folder, keptName);
        } else {
            initRecords();
        }
    }
    if (!s.reopened) {
        bool made = !keptName.empty() && s.CreateStore(settings, keptName);
        if (!made) made = s.CreateStore(settings, fileName);
        if (made) s.registry.AddStore(s.key, folder, s.fileName);
    }

    s.SizeRamCache(settings.MaxCacheKB);
    if (!s.reopened)
        for (auto& record : items.Data) record.Rebuild = 1;
}

void TclvThumbnailStore::Close(TclvListItems& items) {
    Impl& s = *impl_;
    if (s.store.Valid()) {
        // A section that could not be written leaves the header saying there is none: the
        // store then re-opens without records and every cell is rebuilt.
        s.WriteRecordSection(items);
        s.ReleaseStore(true);
    }
    s.cell.reset();
    s.border.reset();
    s.slots.clear();
    s.writePos = 0;
}

bool TclvThumbnailStore::Prepared() const {
    return impl_->cell != nullptr;
}

bool TclvThumbnailStore::StoreOpen() const {
    return impl_->store.Valid();
}

bool TclvThumbnailStore::Reopened() const {
    return impl_->reopened;
}

bool TclvThumbnailStore::ReopenedKept() const {
    return impl_->reopenedKept;
}

const std::string& TclvThumbnailStore::FileName() const {
    return impl_->fileName;
}

TBitmap* TclvThumbnailStore::CellBitmap() {
    return impl_->cell.get();
}

TBitmap* TclvThumbnailStore::BorderBitmap() {
    return impl_->border.get();
}

int TclvThumbnailStore::RamSlotCount() const {
    return static_cast<int>(impl_->slots.size());
}

int TclvThumbnailStore::FindRamSlot(int dataIndex) const {
    if (dataIndex < 0) return -1;
    const auto& slots = impl_->slots;
    for (int i = static_cast<int>(slots.size()) - 1; i >= 0; --i)
        if (slots[static_cast<std::size_t>(i)].dataIndex == dataIndex) return i;
    return -1;
}

void TclvThumbnailStore::ForgetRamSlot(int dataIndex) {
    if (dataIndex < 0) return;
    for (auto& slot : impl_->slots)
        if (slot.dataIndex == dataIndex) {
            slot.dataIndex = -1;
            slot.cell.reset();
        }
}

void TclvThumbnailStore::ClearRamSlots() {
    for (auto& slot : impl_->slots) {
        slot.dataIndex = -1;
        slot.cell.reset();
    }
}

bool TclvThumbnailStore::FillCellBitmap(const TclvFileData& record, int dataIndex,
                                        const TBitmap* justRendered) {
    Impl& s = *impl_;
    if (!s.cell) return false;
    const int slot = FindRamSlot(dataIndex);
    if (slot >= 0) {
        s.cell->Assign(s.slots[static_cast<std::size_t>(slot)].cell.get());
        return true;
    }
    bool filled = false;
    if (justRendered && justRendered->Width() > 0) {
        s.cell->Assign(justRendered);
        filled = true;
    } else {
        filled = s.ReadCell(record);
    }
    // Only a cell that really is this item's may stand for it later.
    if (filled && dataIndex >= 0 && !s.slots.empty()) {
        auto& target = s.slots[s.writePos];
        target.cell = std::make_unique<TBitmap>();
        target.cell->Assign(s.cell.get());
        target.dataIndex = dataIndex;
        s.writePos = (s.writePos + 1) % s.slots.size();
    }
    return filled;
}

bool TclvThumbnailStore::WriteStoreEntry(TclvFileData& record, const std::string& fileName,
                                         const TBitmap& rendered) {
    Impl& s = *impl_;
    record.StoreOffset = -1;
    record.StoreLength = -1;
    if (!s.store.Valid() || rendered.Empty()) return false;
    const std::int64_t at = SizeOf(s.store.Get());
    if (at < std::int64_t(kStoreHeaderSize)) return false;
    std::vector<std::uint8_t> jpeg;
    try {
        jpeg = formats::EncodeJpegBytes(rendered, 80);
    } catch (const std::exception&) {
        return false;
    }
    if (jpeg.empty() || jpeg.size() > std::size_t(kMaxCellBytes)) return false;
    const std::string name = CutUtf8(ExtractFileName(fileName), kStoreNameRoom);
    const std::size_t nameLength = name.size() + 1;
    // Offsets and lengths are 32-bit in the records.
    if (at + std::int64_t(kEntryHeaderSize + nameLength + jpeg.size()) >
        std::numeric_limits<std::int32_t>::max())
        return false;

    std::vector<std::uint8_t> entry(kEntryHeaderSize + nameLength + jpeg.size(), 0);
    entry[0] = 3;
    entry[1] = 'J';
    entry[2] = 'P';
    entry[3] = 'G';
    PutI32(&entry[4], record.Info.FileDate);
    PutI32(&entry[8], record.Info.FileSize);
    PutI32(&entry[12], static_cast<std::int32_t>(nameLength));
    PutI32(&entry[16], static_cast<std::int32_t>(jpeg.size()));
    std::memcpy(&entry[kEntryHeaderSize], name.data(), name.size());
    std::memcpy(&entry[kEntryHeaderSize + nameLength], jpeg.data(), jpeg.size());
    if (!WriteAt(s.store.Get(), at, entry.data(), entry.size())) {
        // A half-written entry is cut off again so the next one starts clean.
        TruncateTo(s.store.Get(), at);
        return false;
    }
    record.StoreOffset = static_cast<std::int32_t>(at);
    record.StoreLength = static_cast<std::int32_t>(jpeg.size());
    return true;
}

}  // namespace browser
