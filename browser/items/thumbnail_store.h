// thumbnail_store.h — the per-folder thumbnail store of a thumbnail list: a temporary file of
// rendered cells ("~ZN_CLV" + the list's name part + a number + ".TMP" in the run's temporary
// folder) that outlives the list's contents for the rest of the run, the program-wide list of
// up to 100 such stores (most recent first), and the small RAM cache of rendered cells.
//
// Stores in use are protected from the sweep of leftover stores by a shared lock (flock) held
// on every open and every pinned store; the sweep deletes only files it can lock exclusively,
// so a store of a list still running, in this copy of the program or another, is never removed.
//
// The copy of the program that owns the main thumbnail cache also keeps its stores between
// runs: a list given a kept-stores folder makes its stores there, one file a folder and cell
// size (`KeptStoreName`), and a later run re-opens that file instead of rendering every cell
// again. A kept store is re-opened only when its header names the list's folder and cell size
// and its file is not mostly cells no record points at any more; otherwise it is made anew.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser/items/file_data.h"
#include "platform/vcl/graphics/bitmap.h"

namespace browser {

inline constexpr const char* kStorePrefix = "~ZN_CLV";
inline constexpr std::size_t kStoreHeaderSize = 343;
inline constexpr std::size_t kStoreFolderRoom = 260;  // characters of the folder field
inline constexpr std::size_t kStoreNameRoom = 260;    // characters of an entry's file name
inline constexpr int kMaxStores = 100;

// "<width>x<height>" of a cell bitmap; "0x0" without one.
std::string CellSizeKey(const TBitmap* cell);

// ---- The program-wide list of stores ----------------------------------------------------------

class TclvStoreRegistry {
public:
    TclvStoreRegistry();
    ~TclvStoreRegistry();  // closes the handles; the files stay (DeleteAll removes them)
    TclvStoreRegistry(const TclvStoreRegistry&) = delete;
    TclvStoreRegistry& operator=(const TclvStoreRegistry&) = delete;

    // Finds key + folder (without regard to case), closes its handle, moves it to the front and
    // answers its file; false and an empty name when absent.
    bool TakeStore(const std::string& key, const std::string& folder, std::string& fileName);
    // A new entry at the front; at 100 entries the last is removed and its file deleted.
    void AddStore(const std::string& key, const std::string& folder, const std::string& fileName);
    // Removes the entry and deletes its file.
    void DropStore(const std::string& key, const std::string& folder);
    // Brings the entry to the front and keeps a read handle (with its shared lock) on its file.
    void PinStore(const std::string& key, const std::string& folder);
    // Program end: every entry's handle closed and file deleted, first to last.
    void DeleteAll();

    int Count() const;
    std::string KeyAt(int index) const;  // key + folder, upper-cased
    // The store file's full name as made: paths keep their case here (the file system tells
    // case apart), keys are compared without it.
    std::string FileAt(int index) const;
    bool HeldAt(int index) const;  // a read handle is kept

private:
    struct Entry;
    std::vector<std::unique_ptr<Entry>> entries_;
};

// The one list of the program.
TclvStoreRegistry& ProgramStores();

// Deletes the store files in `tempFolder` that no list of any running copy holds, then calls
// `deleteScratch` when given (the main thumbnail cache's throw-away blob file). The number deleted.
int DeleteStaleStores(const std::string& tempFolder, const std::function<void()>& deleteScratch = {});

// ---- Stores kept between runs -----------------------------------------------------------------

inline constexpr int kMaxKeptStores = 100;
inline constexpr std::int64_t kMaxKeptStoreBytes = std::int64_t(1) << 30;

// The file in `keptFolder` (ends with "/") that keeps the store of `folder` at the cell size
// `key` between runs: "Cells_" + 16 hexadecimal digits of the upper-cased key and folder + ".clv".
std::string KeptStoreName(const std::string& keptFolder, const std::string& key, const std::string& folder);

// The kept stores in `keptFolder` (full names; none when it is missing).
std::vector<std::string> KeptStoreFiles(const std::string& keptFolder);

// Deletes the kept stores of `keptFolder` beyond the `keep` most recently written ones or beyond
// `maxBytes` in all (newest first), except stores in use (locked). The number deleted.
int PruneKeptStores(const std::string& keptFolder, int keep = kMaxKeptStores,
                    std::int64_t maxBytes = kMaxKeptStoreBytes);

// ---- One list's store and RAM cache ----------------------------------------------------------

struct TclvStoreSettings {
    std::string TempFolder;        // where new stores are made (ends with "/")
    std::string TempNames = "_A";  // the list's part of the file names
    int MaxCacheKB = 4000;         // RAM cache size
    // Where the stores are kept between runs (ends with "/"); empty: a store lasts for this run.
    std::string KeptFolder;
    // Whether a cell an earlier run kept may stand for the file (full name) without being
    // rendered again; a cell it refuses keeps its record but is marked for rebuilding. Unset:
    // every kept cell stands.
    std::function<bool(const std::string&)> KeptCellValid;
};

class TclvThumbnailStore {
public:
    explicit TclvThumbnailStore(TclvStoreRegistry& registry);
    ~TclvThumbnailStore();  // releases without writing the record section (call Close first)
    TclvThumbnailStore(const TclvThumbnailStore&) = delete;
    TclvThumbnailStore& operator=(const TclvThumbnailStore&) = delete;

    // PrepareThumbnails from step 2 on (the list sets its scan position and layout first): the
    // cell bitmap (cellWidth x cellHeight, 24 bits), the border bitmap (height + borderWidth),
    // every record initialised (folder flag from items.Kinds), the folder's store of this cell
    // size re-opened and merged or a new one made (named fileName when not empty), the RAM
    // cache sized, and without a re-opened store every record marked for rebuilding. With a
    // kept-stores folder in `settings` a folder's store that this run has not listed is looked
    // for there, and a new one made there (unless fileName is given).
    void Prepare(TclvListItems& items, const std::string& folder, int cellWidth, int cellHeight,
                 int borderWidth, const TclvStoreSettings& settings, const std::string& fileName);
    // CloseThumbnails: the record section written in display order, the store closed and pinned
    // in the program-wide list, the bitmaps and the RAM cache freed. Without an open store (one
    // could not be made) only the bitmaps and the RAM cache are freed.
    void Close(TclvListItems& items);

    bool Prepared() const;  // has cell bitmaps
    bool StoreOpen() const;
    bool Reopened() const;      // the last Prepare re-used a store
    bool ReopenedKept() const;  // ... one an earlier run kept
    const std::string& FileName() const;
    TBitmap* CellBitmap();
    TBitmap* BorderBitmap();

    // RAM cache of rendered cells.
    int RamSlotCount() const;
    int FindRamSlot(int dataIndex) const;  // -1 none
    void ForgetRamSlot(int dataIndex);
    void ClearRamSlots();

    // Puts the item's rendered cell into the cell bitmap: from its RAM slot, else from
    // `justRendered` (a picture with a width), else from the store; a cell that did not come
    // from a slot is kept in the next slot. False when nothing could be put there (the cell
    // bitmap is then as it was, and no slot is given to the item). A store entry is read only
    // when it lies wholly inside the file.
    bool FillCellBitmap(const TclvFileData& record, int dataIndex, const TBitmap* justRendered);
    // Appends a rendered cell (JPEG quality 80) for the file; sets the record's offset and
    // length, both -1 on failure.
    bool WriteStoreEntry(TclvFileData& record, const std::string& fileName, const TBitmap& rendered);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace browser
