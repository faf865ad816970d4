// list_view_contents.cpp — what a thumbnail list holds and in which order: filling from a
// folder, from a list of names or from files dropped from another program, adding or
// replacing, removing entries, following renames, moving files to the front and sorting.
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "browser/list/cool_list_view.h"
#include "core/base/drive_guard.h"
#include "core/base/shell_links.h"
#include "core/files/file_kinds.h"
#include "platform/os/file_queries.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/application.h"

namespace browser {

namespace {

// Gathers names with their dates and sizes, filters them and puts them into the list's parallel
// names, kinds, records and display order. Folder loads, name lists and drops each build a
// TclvIncoming and meet in AddFiles, which either appends to the list or fills it anew, then sorts
// and repaints. Removing, renaming and moving work on the same items. Wherever records may change
// their index, the store's RAM slots are cleared. The display order holds data indexes, so
// DisplayIndexOf is needed to get from a record to its place on the screen.
constexpr int kIncomingRoom = 5000;

// The program-wide cursor for the length of an operation.
struct CursorGuard {
    // The old cursor is read before the new one is set, and the destructor puts it back on every
    // way out, early returns included.
    explicit CursorGuard(TCursor cursor) : old_(Screen->Cursor()) { Screen->SetCursor(cursor); }
    ~CursorGuard() { Screen->SetCursor(old_); }
    // A copy would restore the cursor a second time, at the wrong moment.
    CursorGuard(const CursorGuard&) = delete;
    CursorGuard& operator=(const CursorGuard&) = delete;
    TCursor old_;
};

// Keeps the three lists parallel, with the folder flag as the name's tag. Names must be unsorted:
// a sorted list would insert the name somewhere in the middle while date and size go to the end.
void AppendIncoming(TCoolListView::TclvIncoming& in, const std::string& name, int folderFlag,
                    std::int32_t date, std::int64_t size) {
    const int line = in.Names.Add(name);
    in.Names.PutTag(line, folderFlag);
    in.Dates.push_back(date);
    in.Sizes.push_back(size);
}

// Every entry of Folder in the order the file system lists it: files (tag 0) and, with
// IncludeFolders, sub-folders (tag 1), each with its last-write date and size.
void ListFolderIntoLists(bool IncludeFolders, const std::string& Folder, TCoolListView::TclvIncoming& in) {
    if (Folder.empty() || core::IsDriveNotReady(Folder)) return;
    const std::string base = IncludeTrailingPathDelimiter(Folder);
    std::error_code ec;
    // The error-code forms end the loop on a failure instead of throwing; entries read up to then
    // are kept.
    for (std::filesystem::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string path = base + it->path().filename().string();
        std::int64_t size = 0;
        std::int32_t date = -1;
        int attr = -1;
        core::GetFileSizeDateAttr(path, size, date, attr, 0);
        if (attr == -1) continue;
        const bool folder = (attr & os::faDirectory) != 0;
        if (folder && !IncludeFolders) continue;
        AppendIncoming(in, path, folder ? 1 : 0, date, size);
    }
}

// Sorts the incoming names (without regard to case), their dates and sizes moving with them.
void SortIncoming(TCoolListView::TclvIncoming& in) {
    TStringList sorted;
    for (int k = 0; k < in.Names.Count(); ++k) {
        // During the sort the tag carries the old position instead of the folder flag. For "b",
        // "a" the sorted lines are "a" with tag 1 and "b" with tag 0, and these lead back to the
        // right date, size and flag.
        const int line = sorted.Add(in.Names[k]);
        sorted.PutTag(line, k);
    }
    sorted.Sort();
    TCoolListView::TclvIncoming out;
    for (int k = 0; k < sorted.Count(); ++k) {
        const auto from = static_cast<std::size_t>(sorted.Tags(k));
        AppendIncoming(out, sorted[k], static_cast<int>(in.Names.Tags(static_cast<int>(from))),
                       from < in.Dates.size() ? in.Dates[from] : -1,
                       from < in.Sizes.size() ? in.Sizes[from] : 0);
    }
    in = std::move(out);
}

}  // namespace

void TCoolListView::LoadFolder(const std::string& Folder, bool SetSize, bool UseExtensionEvent) {
    // The loaders switch sorting off first, since a sorted name list would choose the place of an
    // added name itself, while its record is appended at the end.
    items_.Names.SetSorted(false);
    TclvIncoming in;
    in.Dates.reserve(kIncomingRoom);
    in.Sizes.reserve(kIncomingRoom);
    ListFolderIntoLists(false, Folder, in);
    in.Dates.shrink_to_fit();
    in.Sizes.shrink_to_fit();
    AddFiles(in, {.oneFolder = true, .useExtensionEvent = UseExtensionEvent});
    if (SetSize) {
        // A wanted height or width of -1 leaves that dimension as it is.
        if (layout_.WantedHeight != -1) SetHeight(layout_.WantedHeight);
        if (layout_.WantedWidth != -1) SetWidth(layout_.WantedWidth);
    }
}

// An empty Incoming is passed on when replacing, which empties the list; when adding there is
// nothing to do. AddFiles deletes refused entries from the caller's own Incoming, so its contents
// may be shorter afterwards.
void TCoolListView::LoadFileList(TclvIncoming& Incoming, bool DupsAllowed, bool Replace) {
    if (Incoming.Names.Count() == 0 && !Replace) return;
    items_.Names.SetSorted(false);
    bool oneFolder = true;
    // The names count as one folder when their paths are equal byte for byte; the loop stops at
    // the first that differs.
    const std::string first = Incoming.Names.Count() > 0 ? ExtractFilePath(Incoming.Names[0]) : std::string();
    for (int k = 1; k < Incoming.Names.Count() && oneFolder; ++k)
        oneFolder = ExtractFilePath(Incoming.Names[k]) == first;
    AddFiles(Incoming, {.oneFolder = oneFolder,
                        .useExtensionEvent = true,
                        .dupsAllowed = DupsAllowed,
                        .addToList = !Replace});
}

// Links that are not local files are passed over. True means that at least one local path was
// handed on, not that an item was added.
bool TCoolListView::TakeDroppedMimeData(const QMimeData& Data) {
    if (!Data.hasUrls()) return false;
    std::vector<std::string> paths;
    for (const QUrl& url : Data.urls())
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    if (paths.empty()) return false;
    TakeDroppedFiles(paths);
    return true;
}

void TCoolListView::TakeDroppedFiles(const std::vector<std::string>& Paths) {
    items_.Names.SetSorted(false);
    TclvIncoming in;
    int expanded = 0;
    {
        // The inner block ends this guard before AddFiles sets its own cursor.
        CursorGuard busy(crAppStart);
        // Each path is a copy, because resolving a shortcut overwrites it.
        for (std::string path : Paths) {
            if (allowShortCuts_) core::ResolveIfShortcut(path, 1);
            std::int64_t size = 0;
            std::int32_t date = -1;
            int attr = -1;
            core::GetFileSizeDateAttr(path, size, date, attr, 1);
            if (attr == -1) continue;  // a path that cannot be read is left out
            if ((attr & os::faDirectory) == 0) {
                AppendIncoming(in, path, 0, date, size);
            } else if (allowDropExpandFolder_) {
                // Adds the folder's files but not its sub-folders, and the folder itself does not
                // become an item.
                ListFolderIntoLists(false, path, in);
                ++expanded;
            } else {
                AppendIncoming(in, path, 1, date, size);
            }
        }
    }
    // The order in which the other program listed the files is given up for name order.
    SortIncoming(in);
    AddFiles(in, {.oneFolder = expanded == 1,
                  .dropped = true,
                  .dupsAllowed = dropAddsToListDup_,
                  .addToList = dropAddsToList_});
}

// Filters first, then follows one of two ways: appending new records behind the old ones, or
// refilling the whole list through FillItems. All changes to the items lie between BeginUpdate and
// EndUpdate; sorting, selecting and the dropped event come after, so the handler sees the finished
// lists.
void TCoolListView::AddFiles(TclvIncoming& in, const TAddOptions& options) {
    const bool OneFolder = options.oneFolder, Dropped = options.dropped;
    const bool UseExtensionEvent = options.useExtensionEvent, DupsAllowed = options.dupsAllowed;
    const bool AddToList = options.addToList;
    CursorGuard busy(crHourGlass);
    // Adding to an empty list takes the refill way below.
    const bool adding = AddToList && items_.Count() > 0;
    bool takeThem = true;
    if (Dropped && clvOnFileDropping) clvOnFileDropping(in.Names, takeThem);
    if (!takeThem) {
        RefreshList();
        return;
    }
    // The dropping handler receives the names themselves and may change their number. Dates and
    // sizes are brought to the same length, with -1 and 0 for unknown, so the indexing below stays
    // in range.
    in.Dates.resize(static_cast<std::size_t>(in.Names.Count()), -1);
    in.Sizes.resize(static_cast<std::size_t>(in.Names.Count()), 0);

    BeginUpdate();
    // Names are paths: a name is listed only when it is there byte for byte.
    std::unordered_map<std::string, int> listed;
    if (adding && !DupsAllowed)
        for (int d = 0; d < items_.Names.Count(); ++d) listed.emplace(items_.Names[d], d);
    int nowShowing = 0;
    int foundAt = -1;
    // Runs backwards so that deleting line k does not shift the lines still to be visited.
    for (int k = in.Names.Count() - 1; k >= 0; --k) {
        const std::string name = in.Names[k];
        const bool folder = in.Names.Tags(k) == 1;
        bool good = true;
        // A handler replaces the built-in test entirely, for folders as well. Without one, folders
        // pass and files must be sound, movie or listable files.
        if ((Dropped || UseExtensionEvent) && clvOnFileDropExtensions)
            clvOnFileDropExtensions(name, good);
        else if (!folder)
            good = core::IsSoundFileName(name) || core::IsMovieFile(name) || IsListableFile(name);
        // The map is filled only when adding without duplicates. As the loop runs backwards,
        // foundAt ends at the match of the earliest incoming name.
        if (!listed.empty()) {
            const auto it = listed.find(name);
            if (it != listed.end()) {
                good = false;
                foundAt = it->second;
            }
        }
        if (!good) {
            in.Names.Delete(k);
            in.Dates.erase(in.Dates.begin() + k);
            in.Sizes.erase(in.Sizes.begin() + k);
        }
    }
    if (foundAt >= 0) nowShowing = DisplayIndexOf(foundAt);

    if (adding) {
        const int old = items_.Names.Count();
        const int n = in.Names.Count();
        items_.Data.reserve(static_cast<std::size_t>(old + n));
        items_.Order.reserve(static_cast<std::size_t>(old + n));
        for (int k = 0; k < n; ++k) {
            items_.Names.Add(in.Names[k]);
            const bool folder = in.Names.Tags(k) == 1;
            items_.Kinds.push_back(folder ? 1 : 0);
            TclvFileData record;
            InitFileData(record, folder);
            record.Info.FileSize = static_cast<std::int32_t>(in.Sizes[static_cast<std::size_t>(k)]);
            record.Info.FileDate = in.Dates[static_cast<std::size_t>(k)];
            items_.Data.push_back(record);
            // New items go to the end of the display: with 10 old items, three new ones get the
            // data indexes 10, 11 and 12.
            items_.Order.push_back(old + k);
        }
        if (n > 0) {
            // Goes in as the index of the first new record and comes back as its index after the
            // re-sort, so the drop can select it.
            int first = old;
            browser::ResortNamesKeepData(items_, first);
            store_->ClearRamSlots();  // the records moved with their names
            nowShowing = DisplayIndexOf(first);
        }
        // Records now have other indexes, so the scan starts again from the first.
        scanPosition_ = 0;
    } else {
        std::vector<std::string> names;
        std::vector<int> flags;
        // Looked up by name, since the filled list need not have the order of the incoming one.
        std::unordered_map<std::string, int> incomingAt;
        for (int k = 0; k < in.Names.Count(); ++k) {
            names.push_back(in.Names[k]);
            flags.push_back(static_cast<int>(in.Names.Tags(k)));
            incomingAt.emplace(names.back(), k);
        }
        const std::string folder =
            OneFolder && !names.empty() ? ExtractFilePath(names.front()) : std::string();
        FillItems(folder, names, flags);
        for (int d = 0; d < items_.Names.Count(); ++d) {
            const auto it = incomingAt.find(items_.Names[d]);
            if (it == incomingAt.end()) continue;
            TclvFileData& record = items_.Data[static_cast<std::size_t>(d)];
            const auto k = static_cast<std::size_t>(it->second);
            // Fills in size and date just where the record still holds the "unknown" values 0 and
            // -1; values already present win.
            if (record.Info.FileSize == 0) record.Info.FileSize = static_cast<std::int32_t>(in.Sizes[k]);
            if (record.Info.FileDate == -1) record.Info.FileDate = in.Dates[k];
        }
        nowShowing = 0;
    }
    SetItemCount(items_.Count());
    EndUpdate();
    SortList();
    if (Dropped) {
        SelectIndex(nowShowing);
        if (clvOnFileDropped) clvOnFileDropped(items_.Names, items_.Order, items_.Data, nowShowing);
    }
    RefreshList();
}

void TCoolListView::clvClearList() {
    // The count goes to 0 first, so the view has no items left when their records disappear.
    SetItemCount(0);
    items_.Names.Clear();
    items_.Kinds.clear();
    items_.Order.clear();
    items_.Data.clear();
    store_->ClearRamSlots();
}

void TCoolListView::clvRemoveEntries(const std::vector<std::string>& Names) {
    TclvRemoveRequest request;
    request.Names = Names;
    RemoveEntriesNow(request);
}

void TCoolListView::clvRemoveEntries_ByIndex(const std::vector<int>& DataIndexes) {
    TclvRemoveRequest request;
    request.DataIndexes = DataIndexes;
    RemoveEntriesNow(request);
}

void TCoolListView::RemoveEntriesNow(TclvRemoveRequest& request) {
    CursorGuard busy(crHourGlass);
    // The previous selection goes into the request, and the result's Select names the item to
    // select once the entries are gone.
    request.PreviousSelected = previousSelected_;
    const TclvRemoveResult result = browser::RemoveEntries(items_, request);
    if (result.Removed == 0) return;
    store_->ClearRamSlots();  // records moved down
    SetItemCount(items_.Count());
    // Selection and focus are positions, which mean other items after the removal, so both are
    // reset before the new item is selected.
    ClearSelection();
    SetItemFocused(-1);
    previousSelected_ = result.Select;
    if (result.Select >= 0) SelectIndex(result.Select);
    RefreshList();
}

bool TCoolListView::ApplyChangeEntries(const std::vector<std::string>& Entries,
                                       const TclvRenameOptions& options, bool refresh) {
    CursorGuard busy(crHourGlass);
    const bool changed = browser::ApplyChangeEntries(items_, Entries, options);
    // Without a re-sort the records keep their indexes and the RAM slots stay usable. With
    // `refresh` false the caller repaints itself, going by the returned value.
    if (options.ReSort) store_->ClearRamSlots();
    if (refresh && changed) RefreshList();
    return changed;
}

void TCoolListView::RenameFolderPrefix(const std::string& OldFolder, const std::string& NewFolder) {
    const bool changed = browser::RenameFolderPrefix(items_, OldFolder, NewFolder);
    // Cleared whether or not a name changed; the repaint depends on a change.
    store_->ClearRamSlots();
    if (changed) RefreshList();
}

void TCoolListView::ResortNamesKeepData(int& PositionOf) {
    browser::ResortNamesKeepData(items_, PositionOf);
    store_->ClearRamSlots();
}

void TCoolListView::MoveFilesToFront(const std::vector<std::string>& Names) {
    BeginUpdate();
    // Each file is moved to position 0, so going through the names backwards leaves them in the
    // given order: for A, B first B goes to the front, then A before it.
    for (auto it = Names.rbegin(); it != Names.rend(); ++it) {
        int dataIndex = -1;
        for (int d = 0; d < items_.Names.Count(); ++d)
            if (items_.Names[d] == *it) {
                dataIndex = d;
                break;
            }
        const int display = dataIndex >= 0 ? DisplayIndexOf(dataIndex) : -1;
        // Names that are not in the list give -1 and are passed over.
        if (display >= 0) MoveDisplayItems(0, {display});
    }
    EndUpdate();
    RefreshList();
}

void TCoolListView::SortList() {
    if (sortMode_ == smFileNone) return;
    // The last value is the seed: 0 takes it from the clock, so in random mode each call,
    // including the one after adding files, shuffles anew. Just the display order changes, so the
    // RAM slots need no clearing.
    items_.Order = SortedDisplayOrder(items_, {sortMode_, sortPartialStart_, sortPartialLen_, 0});
    RefreshList();
}

// ---- Drops from other programs ---------------------------------------------------------------

void TCoolListView::dragEnterEvent(QDragEnterEvent* e) {
    // Tests for the presence of links; whether one is a local file is decided at the drop.
    if (acceptDrops() && e->mimeData() && e->mimeData()->hasUrls())
        e->acceptProposedAction();
    else
        e->ignore();
}

void TCoolListView::dragMoveEvent(QDragMoveEvent* e) {
    if (acceptDrops() && e->mimeData() && e->mimeData()->hasUrls())
        e->acceptProposedAction();
    else
        e->ignore();
}

void TCoolListView::dropEvent(QDropEvent* e) {
    // The files are loaded within this test, before the drop is accepted. The null check has to
    // stay in front of the call that uses the data.
    if (!acceptDrops() || !e->mimeData() || !TakeDroppedMimeData(*e->mimeData())) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
}

}  // namespace browser
