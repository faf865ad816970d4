// tool_slots.h — the editing and file-tool windows the main window's commands open, as named slots that the
// editing subsystem fills when its windows exist. An empty slot means the window is not there
// yet; the command that needs it then says so instead of failing. Tests fill the slots with
// recording fakes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "filetools/batch/batch_options.h"
#include "mainwindow/batch/batch_run.h"

class TPicture;
class TMenuItem;
class TForm;
class TBitmap;
namespace core {
struct TRawSettings;
}

namespace mainwindow {

// The choices of "Image Rotation Options" (the rotate-files options window).
struct RotateFilesChoice {
    std::uint8_t Direction = 0;     // 0 none, 1 left, 2 right
    std::uint8_t Manipulation = 0;  // 0 none, 1 flip, 2 mirror, 3 mirror and flip
    std::uint8_t SaveMethod = 1;    // 0 rotate the actual files, 1 set the rotation attribute
};

// The settings of "Make Dropped photos smaller..." (pictures converted for a drop).
struct DropSmallerSettings {
    int MaxWidth = 800, MaxHeight = 600;  // 0 = no limit
    int Quality = 85;                     // JPEG quality
    bool MaximumQuality = false;          // load JPEG, PCD and RAW pictures at full quality first
    bool KeepCamera = true;               // keep the camera information (EXIF)
};

struct EditingToolSlots {
    // "Image Rotation Options" shown modally: true on OK, with the choices filled.
    std::function<bool(RotateFilesChoice& choice)> AskRotateFilesOptions;
    // "Make Dropped photos smaller..." over the files of a drop: true on OK, with the settings filled.
    std::function<bool(const std::vector<std::string>& files, DropSmallerSettings& settings)>
        AskDropSmallerSettings;
    // "Cropping [ name ]" over the picture: true when it was cropped (the picture replaced).
    std::function<bool(TPicture& picture, const std::string& fileName)> CropPicture;
    // "Rotate by ANY Angle" over the picture, told whether it was turned before: true when
    // "Apply" turned it, with the angle in tenths of a degree (0 when nothing turned).
    std::function<bool(TPicture& picture, bool alreadyRotated, int& angle)> RotatePictureByAnyAngle;
    // "Red-Eye / Green Eye Removal" over the picture: true when fixes were applied to it.
    std::function<bool(TPicture& picture, const std::string& fileName)> RemoveRedEye;
    // "Select ZOOMing options" on the shown picture: true when it was resized (a failure is
    // reported by the window and leaves the picture as it was).
    std::function<bool(TPicture& picture)> ResizePicture;
    // The 3D / shear window on the shown picture: true when it was applied.
    std::function<bool(TPicture& picture)> ShearPicture;
    // "Color Adjustments" on the shown picture (24-bit), started in `folder` and told whether
    // its colours were adjusted before: true when an adjustment was applied to it.
    std::function<bool(TPicture& picture, const std::string& folder, bool alreadyAdjusted)> AdjustColours;
    // "Sharpening / Smoothing Effects" on the shown picture, told whether it was sharpened before:
    // true when "&Accept" filtered it.
    std::function<bool(TPicture& picture, bool alreadySharpened)> SharpenPicture;
    // "Text & Image Overlays" prepared with the current folder, the resolved path and the picture
    // (the caller refuses pictures under 30 x 30): true when "Accept" drew the overlays onto it.
    std::function<bool(TPicture& picture, const std::string& folder, const std::string& fileName)>
        AddOverlays;
    // "RAW Image color adjustments" for a RAW file, loaded with the camera's make and model and the
    // settings stored for them: true on OK, with the settings, make and model read back from the window.
    std::function<bool(const std::string& fileName, std::string& make, std::string& model,
                       core::TRawSettings& settings)>
        AdjustRawSettings;
    // The editors of one batch adjustment run, their six settings records at their defaults: the
    // windows shown on the first file and the saved settings applied, hidden, to the later files.
    std::function<std::unique_ptr<TBatchEditors>()> StartBatchEditors;
};

// The program-wide slots.
EditingToolSlots& EditingTools();

// The file tools' windows the main window opens (filled by the file tools).
struct FileToolWindowSlots {
    // At start-up: reads the editors' settings (with their first automatic configuration) and
    // sets the five "Edit with" items (MEditor1..MEditor5).
    std::function<void(const std::vector<TMenuItem*>& editItems)> LoadEditorMenu;
    // "Configure All Editors": the configuration window, which updates the five items.
    std::function<void(const std::vector<TMenuItem*>& editItems)> ConfigureEditors;
    // "&About": the about box, modal.
    std::function<void()> ShowAboutBox;
    // "Scan In Image": one page from the scanner into `page`, saved in the shown folder (or the
    // Pictures folder when that cannot take it); the result code (0 no bitmap, 1 no page, 2 saved
    // as fileName, 3 saving failed, 4 no scanner library).
    std::function<int(TForm* owner, const std::string& shownFolder, TBitmap& page, std::string& fileName)>
        AcquireScan;
    // "Select Scanner Device": true when a device was chosen.
    std::function<bool(TForm* owner)> SelectScanSource;
    // The scans saved in the temporary folder in this run, and deleting every "~SCAN*.BMP" there
    // (asked when the main window closes).
    std::function<int()> TempScans;
    std::function<void()> DeleteTempScans;
    // "Puzzle Fun": a new puzzle window on the shown picture of the file.
    std::function<void(const std::string& file, TPicture& picture)> ShowPuzzles;
    // "Batch Operation Options" over the source folder and the tagged files, shown modally: true
    // when it closed with OK, with the options filled. Before Continue is accepted the window
    // asks `mayContinue` with the options as they stand; false keeps the window open.
    std::function<bool(const std::string& folder, const std::vector<std::string>& files,
                       const std::function<bool(const filetools::TBatchOptions& options)>& mayContinue,
                       filetools::TBatchOptions& options)>
        AskBatchOptions;
};
FileToolWindowSlots& FileToolWindows();

// A tagged file of the main window as the duplicate finder takes it: its full path, its DOS date
// and its size in bytes (64-bit: films of more than 4 GB keep their size).
struct DuplicateSearchFile {
    std::string Path;
    std::int32_t Date = -1;
    std::int64_t Size = 0;
};

// The duplicate finder's entry (filled by the duplicate finder).
struct DuplicateFinderToolSlots {
    // "Search For Duplicate Images": the search wizard, then the finder window, for the current folder
    // and the tagged files; answers the folder the user chose as the specific folder.
    std::function<std::string(const std::string& folder, const std::vector<DuplicateSearchFile>& tagged)>
        StartSearch;
};
DuplicateFinderToolSlots& DuplicateFinderTools();

}  // namespace mainwindow
