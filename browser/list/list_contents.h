// list_contents.h — the content operations of a thumbnail list that need no window: removing
// entries with the selection rule, following renames of files and folders, re-sorting the names
// with their records, and moving display positions (the drag-around and moving files to the
// front). They keep the three parallel structures (names, display order, records) consistent.
//
// Names are paths: they are found and compared exactly, as the file system tells them apart
// ("A.JPG" and "a.jpg" are two items); only the displayed name order ignores case.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "browser/items/file_data.h"

namespace browser {

// ---- Removing entries ------------------------------------------------------------------------

struct TclvRemoveRequest {
    std::vector<std::string> Names;  // full names to remove
    std::vector<int> DataIndexes;    // data indexes to remove (as they are before the removal)
    int PreviousSelected = 0;        // the list's previous-selected display index
};

struct TclvRemoveResult {
    int Removed = 0;
    // The display index to select afterwards: min(previous-selected, lowest removed display
    // index), or the new last item when that is past the end; -1 for an empty list.
    int Select = -1;
};

// Removes every item whose name is in Names or whose data index is in DataIndexes; the records
// above a removed one move down and the order entries follow them.
TclvRemoveResult RemoveEntries(TclvListItems& items, const TclvRemoveRequest& request);

// ---- Renames ---------------------------------------------------------------------------------

struct TclvRenameOptions {
    bool ReSort = false;          // re-sort names and records together afterwards
    bool SameFolderOnly = false;  // rename only where old and new name share their folder
};

// Applies the rename entries (change-entry lines; other kinds are skipped) from the last to the
// first: a listed old name becomes the new one, its record staying with it. True when any old
// name was listed (even one left alone by SameFolderOnly).
bool ApplyChangeEntries(TclvListItems& items, const std::vector<std::string>& entries,
                        const TclvRenameOptions& options);

// Every name inside OldFolder (and a folder entry naming OldFolder itself) gets NewFolder in its
// place. The folders are compared as whole folders, "/p/Photos" never matching "/p/Photos2/…".
// The names are then re-sorted with their records. True when anything changed.
bool RenameFolderPrefix(TclvListItems& items, const std::string& OldFolder, const std::string& NewFolder);

// Sorts the names (without regard to case, stable) and moves every record and companion number
// with its name. The display order is left as it is: its entries now address the re-sorted
// records. PositionOf: a data index before, its new position after (left alone when outside).
void ResortNamesKeepData(TclvListItems& items, int& PositionOf);

// ---- Moving display positions ----------------------------------------------------------------

// Moves the order entry at Position to Target: before a later target it is inserted there and
// then taken out (ending at Target - 1, Step -1), else taken out and inserted (Step +1). The
// place it ends at, -1 (nothing moved) when a position is outside the order.
int MoveDisplayItem(std::vector<std::int32_t>& order, int Target, int Position, int& Step);

// Moves the display positions (ascending, not empty) as one block to Target, keeping their
// order: the places they end at, ascending.
std::vector<int> MoveDisplayItems(std::vector<std::int32_t>& order, int Target,
                                  const std::vector<int>& Positions);

// ---- Dragging --------------------------------------------------------------------------------

// The drag-around scroll speed at coordinate C of an extent E: 0 inside, 3 pixels for each pixel
// up to 10 outside, then 30 and half a pixel for each further one, signed by the side.
int AutoScrollSpeed(int C, int E);

// A drag begins once the pointer is 20 pixels or more from its start on either axis.
inline constexpr int kDragThreshold = 20;
bool DragThresholdPassed(int startX, int startY, int x, int y);

}  // namespace browser
