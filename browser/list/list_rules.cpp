// list_rules.cpp — the window-free item rules of a thumbnail list.
#include "browser/list/list_rules.h"

#include <algorithm>
#include <cstdint>

#include "core/base/shell_links.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/graphics/graphic.h"

namespace browser {

namespace {

// Judges names by their extension, finds thumbnails that no longer fit their file or options, and
// carries item states over a change of cell size. A shortcut's name is first replaced by its
// target, so the size and date compared belong to the picture itself. Nothing is rendered here:
// the rules set a record's Rebuild flag. Names and records are parallel, entry i of one belonging
// to entry i of the other. SaveItemStates must run before the records are re-read and
// RestoreItemStates after it, with the same items in the same order.
bool ResolveWith(const TShortcutResolver& resolve, std::string& path, int mode) {
    return resolve ? resolve(path, mode) : core::ResolveIfShortcut(path, mode);
}

// The resolve that also asks whether the target exists, without any user interface.
constexpr int kResolveQuietly = 1;

}  // namespace

// The final ";" closes the last mask too, so that a search for "*.JPG;" finds it at any place in
// the list.
std::string SupportedExtensionList() {
    return UpperCase(GraphicFileMask(GraphicClassOf<TGraphic>())) + ";";
}

std::string ExtensionEntry(std::string_view fileName) {
    return "*" + UpperCase(ExtractFileExt(fileName)) + ";";
}

// Searching with both the "*" and the ";" matches whole entries: a name ending in ".jp" gives
// "*.JP;", which does not occur in "*.JPG;".
bool ExtensionListed(const std::string& list, std::string_view fileName) {
    const std::string ext = ExtractFileExt(fileName);
    if (ext.empty()) return false;  // "*;" is no extension of any picture format
    std::string upper = UpperCase(list);
    if (!upper.empty() && upper.back() != ';') upper += ';';  // a last entry without its ";"
    return upper.find(ExtensionEntry(fileName)) != std::string::npos;
}

bool IsJpegName(std::string_view fileName) {
    const std::string ext = UpperCase(ExtractFileExt(fileName));
    return ext == ".JPG" || ext == ".JPE" || ext == ".JFIF" || ext == ".JPEG";
}

bool IsShortcutName(std::string_view fileName) {
    return UpperCase(ExtractFileExt(fileName)) == ".LNK";
}

void ResolveItemShortcut(bool allowShortCuts, TclvFileData* record, std::string& name,
                         const TShortcutResolver& resolve) {
    if (!allowShortCuts || !IsShortcutName(name)) return;
    const bool knownMissing = record && record->ShortcutTargetMissing;
    ResolveWith(resolve, name, knownMissing ? core::kResolveReadOnly : kResolveQuietly);
    std::int64_t size = 0;
    std::int32_t date = -1;
    int attr = -1;
    core::GetFileSizeDateAttr(name, size, date, attr, 1);
    // The date was preset to -1, so a date that could not be read counts as a missing target. The
    // flag is set here but not cleared.
    if (date == -1 && record) record->ShortcutTargetMissing = 1;
}

void InvalidateRecord(TclvFileData& record) {
    ClearExifInfo(record.Exif);
    record.State.Rotation = 0;
    record.Rebuild = 1;
    record.HeaderScanned = 0;
}

// Works on a copy of the name, since resolving a shortcut overwrites it. Both sizes are compared
// in 32 bits: a file of 5,000,000,000 bytes is held as 705,032,704, and comparing the full value
// would report it as changed on each call.
bool MarkIfFileChanged(TclvFileData& record, const std::string& fileName, bool allowShortCuts) {
    if (record.Rebuild) return false;
    std::string name = fileName;
    ResolveItemShortcut(allowShortCuts, &record, name);
    std::int64_t size = 0;
    std::int32_t date = -1;
    int attr = -1;
    core::GetFileSizeDateAttr(name, size, date, attr, 1);
    // The record keeps the size in 32 bits, as the header scan wrote it.
    if (static_cast<std::int32_t>(size) == record.Info.FileSize && date == record.Info.FileDate) return false;
    InvalidateRecord(record);
    return true;
}

int MarkForAutoRotate(TclvListItems& items, int cellWidth, int cellHeight) {
    int marked = 0;
    for (TclvFileData& r : items.Data) {
        if (r.Rebuild) continue;
        // Rotations 0 and 4 leave the cell alone, while 1 to 3 mark it.
        if (OrientationMismatch(cellWidth, cellHeight, r) || r.State.Rotation % 4 != 0) {
            r.Rebuild = 1;
            ++marked;
        }
    }
    return marked;
}

int MarkForRotationMemory(TclvListItems& items) {
    int marked = 0;
    for (TclvFileData& r : items.Data) {
        // Tests for exactly 0, not modulo 4 as above. Records already marked are handled too,
        // because their stored cell has to be dropped as well.
        if (r.State.Rotation == 0) continue;
        r.StoreOffset = -1;
        r.Rebuild = 1;
        ++marked;
    }
    return marked;
}

int InvalidateCameraRecords(TclvListItems& items, const std::string& extensions, const std::string& make,
                            const std::string& model) {
    const std::string wantMake = AnsiUpperCase(make);
    const std::string wantModel = AnsiUpperCase(model);
    int changed = 0;
    // The shorter of the two lengths keeps both lookups in range.
    const int n = std::min<int>(items.Names.Count(), static_cast<int>(items.Data.size()));
    for (int i = 0; i < n; ++i) {
        TclvFileData& r = items.Data[static_cast<std::size_t>(i)];
        if (r.Rebuild || !ExtensionListed(extensions, items.Names[i])) continue;
        if (AnsiUpperCase(r.Exif.Make) != wantMake || AnsiUpperCase(r.Exif.Model) != wantModel) continue;
        InvalidateRecord(r);
        ++changed;
    }
    return changed;
}

TclvSavedItems SaveItemStates(const TclvListItems& items, int itemCount,
                              const std::function<bool(int index)>& selected) {
    // There is one entry per name even when records are fewer; those without a record keep the
    // default state.
    TclvSavedItems saved(static_cast<std::size_t>(items.Names.Count()));
    for (std::size_t i = 0; i < saved.size(); ++i) {
        const int index = static_cast<int>(i);
        saved[i].Selected = index < itemCount && selected && selected(index);
        if (i < items.Data.size()) {
            const TclvFileData& r = items.Data[i];
            saved[i].State = r.State;
            saved[i].Info = r.Info;
            saved[i].Exif = r.Exif;
        }
    }
    return saved;
}

void RestoreItemStates(TclvListItems& items, const TclvSavedItems& saved,
                       const std::function<void(int index, bool selected)>& select) {
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (select) select(static_cast<int>(i), saved[i].Selected);
        if (i >= items.Data.size()) continue;
        TclvFileData& r = items.Data[i];
        // Both comparisons must come before the copies below, which overwrite the values they
        // need. A cell re-read with rotation 1 while the saved state says 0 is marked here.
        if (r.State.Rotation != saved[i].State.Rotation) r.Rebuild = 1;
        // A cell of this size rendered from another version of the file (the other size saw it
        // change) is rendered again.
        if (saved[i].Info.FileDate != -1 &&
            (r.Info.FileDate != saved[i].Info.FileDate || r.Info.FileSize != saved[i].Info.FileSize))
            r.Rebuild = 1;
        r.State = saved[i].State;
        r.Info = saved[i].Info;
        r.Exif = saved[i].Exif;
    }
}

}  // namespace browser
