// list_rules.h — the item rules of a thumbnail list that need no window: which files a list
// takes (the supported-extension list, JPEG names, shortcuts standing for their targets), when
// an item's thumbnail is out of date (a changed file, a camera's new colour settings, a switch
// of the rotation options), and the item states a list keeps across a change of thumbnail size.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "browser/items/file_data.h"

namespace browser {

// ---- Which files a list takes ----------------------------------------------------------------

// Every mask of the picture-format registry as "*.EXT;" entries, upper-cased, with a final ";".
std::string SupportedExtensionList();
// "*" + the upper-cased dotted extension + ";" (the form the lists above hold).
std::string ExtensionEntry(std::string_view fileName);
// The file's entry occurs in `list` (a list of "*.EXT;" entries, any case).
bool ExtensionListed(const std::string& list, std::string_view fileName);
// The extension is ".JPG", ".JPE", ".JFIF" or ".JPEG" (any case).
bool IsJpegName(std::string_view fileName);
// The extension is ".LNK" (any case).
bool IsShortcutName(std::string_view fileName);

// Replaces `path` by its shortcut's target and answers true; false leaves it. Mode 0 reads the
// stored target; mode 1 also asks that the target exists. The default is the program's own.
using TShortcutResolver = std::function<bool(std::string& path, int mode)>;

// A shortcut item stands for its target (only with allowShortCuts and a ".LNK" name): the link
// is read in mode 0 when the record already knows its target is missing, else resolved in
// mode 1; `name` becomes the target. The target's date is then read: a missing target sets the
// record's target-missing flag, so later calls only read the link. `record` may be null.
void ResolveItemShortcut(bool allowShortCuts, TclvFileData* record, std::string& name,
                         const TShortcutResolver& resolve = {});

// ---- Out-of-date thumbnails ------------------------------------------------------------------

// The record's thumbnail is no longer right: EXIF summary cleared, rotation 0, rebuild flag set,
// header-scanned flag cleared.
void InvalidateRecord(TclvFileData& record);

// True (and the record invalidated) when the item's file no longer has the size and date its
// record holds; false when the record is already marked for rebuilding or still matches.
bool MarkIfFileChanged(TclvFileData& record, const std::string& fileName, bool allowShortCuts);

// After clvAutoRotate changed: every record not yet marked whose image's orientation fights the
// cell's, or whose rotation is not a whole number of turns, is marked. The number marked.
int MarkForAutoRotate(TclvListItems& items, int cellWidth, int cellHeight);
// After clvRotationMemory changed: every record with a remembered rotation loses its stored
// cell and is marked. The number marked.
int MarkForRotationMemory(TclvListItems& items);
// After a camera's colour settings changed: every record not yet marked whose file's extension
// is in `extensions` ("*.EXT;" entries, any case) and whose EXIF make and model are the camera's
// (without regard to case) is invalidated. The number invalidated.
int InvalidateCameraRecords(TclvListItems& items, const std::string& extensions, const std::string& make,
                            const std::string& model);

// ---- Item states across a change of thumbnail size -------------------------------------------

struct TclvSavedItem {
    bool Selected = false;
    TclvItemState State;  // bytes 11..37: check mark, rotation, reserved fields
    TclvImageInfo Info;
    formats::TExifSummary Exif;
};
using TclvSavedItems = std::vector<TclvSavedItem>;

// One entry per name: the selection of item i (false beyond itemCount) and record i's state,
// image information and EXIF summary.
TclvSavedItems SaveItemStates(const TclvListItems& items, int itemCount,
                              const std::function<bool(int index)>& selected);
// Puts them back after the records were re-read for a new size: item i's selection through
// `select`; a record whose rotation now differs from the saved one is marked for rebuilding
// (its stored cell shows the old turn); state, image information and EXIF summary copied back.
void RestoreItemStates(TclvListItems& items, const TclvSavedItems& saved,
                       const std::function<void(int index, bool selected)>& select);

}  // namespace browser
