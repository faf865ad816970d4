// print_crop_panel.h — the crop panel of the print layout window: the crop control on the
// selected slot's working picture (the photo with its edits) with the cropped-area label,
// the aspect lock, unlock and "Flip Aspect", the duplicate-photo rule, "Mirror Photo" and
// "Flip Photo", the five editor buttons with their before and after steps, and "Save" with
// "_Crop". Every crop or edit change is carried into the selected slot (and, when asked, into
// every slot holding the same photo) by ApplyCropToSlots. The window owns the panel as its
// PMainCrop, hands it the slot page, and calls SelectSlot from the page's LoadSlotIntoCropPanel.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "controls/crop/crop_frame.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/graphics/graphic.h"
#include "publishing/print_slots/slot_edits.h"

class TCheckBox;
class TLabel;
class TSpeedButton;

namespace formats {
struct TExifBlock;
}
namespace controls {
class TImageCrop;
}

namespace publishing {

class TPrintSlotPage;
class TDropPanel;
struct PrintCropWindows;

// What an editor window's run left behind.
enum class CropEditorOutcome {
    Ok,        // the user accepted: the record holds the new settings, the picture the result
    Cancelled  // the user left: the picture has the record's (old) settings applied again
};

// One open editor window (colour, rotation, sharpening, overlays or shear) on the working
// picture. Destroying it frees the window.
class PrintCropEditor {
public:
    virtual ~PrintCropEditor() = default;
    // Runs the window modally on the picture with the record. May raise; the panel swallows it.
    virtual CropEditorOutcome Run(TPicture& picture, EditRecord& record, const EditApplyContext& context) = 0;
};

// What the panel needs of the window and of the program. Each port may stay empty; the
// default is given beside it.
struct PrintCropPorts {
    // "Auto Spacing Between Images": the slot thumbnails are centred when true. Empty: false.
    std::function<bool()> AutoSpacing;
    // The window's current folder (with or without "/" at the end). Empty: the photo's folder.
    std::function<std::string()> CurrentFolder;
    // Refreshes the thumbnail list after a save wrote a file. Empty: nothing.
    std::function<void()> RefreshThumbnails;
    // Opens the editor's window once (CreateToolWindowOnce); nullptr when none was created.
    // Empty: the real editor windows.
    std::function<std::unique_ptr<PrintCropEditor>(SlotEditor)> OpenEditor;
    // The save window on the cropped picture: true when a file was written (its path in
    // savedName). Empty: TFZarnellSave.Execute through the tool-window guard.
    std::function<bool(TPicture& picture, const std::string& fileName, const std::string& suffix,
                       std::string& savedName, const formats::TExifBlock& exif)>
        RunSave;
    // Copies the notes-database record of a file to another name. Empty: the shared notes
    // database (opened and released around the copy).
    std::function<void(const std::string& from, const std::string& to)> CopyNotes;
    // The picture error of a failed save. Empty: ShowImageTooLargeError.
    std::function<void()> ShowImageError;
};

// The hint of the crop control (novice hint 8).
inline constexpr int kCropNoviceHintNumber = 8;
extern const char* const kCropNoviceHint;
// The narrowest the window should make the panel (its texts fit from here on), and the
// smallest crop area (PResize refuses less).
inline constexpr int kPrintCropMinWidth = 280;
inline constexpr int kPrintCropMinArea = 100;
// The save's name suffix.
inline constexpr char kCropSaveSuffix[] = "_Crop";

class TPrintCropPanel : public TPanel {
public:
    TPrintCropPanel(TComponent* owner, TPrintSlotPage& page, PrintCropPorts ports = {});
    ~TPrintCropPanel() override;

    // ---- What the window calls ----
    // The slot's part of SelectSlot: the working picture with the slot's edits in the crop
    // control, the lock buttons, the check boxes and the editor records copied in, the crop,
    // then ApplyCropToSlots. Slot numbers from 1; an empty or unknown slot changes nothing.
    void SelectSlot(int slotNumber);
    // The photo size of step 1 (PhotoWidth x PhotoHeight on the page), then UpdateCropAspect.
    void SetPhotoSize(double width, double height);
    // The crop control's aspect from the lock buttons, "Flip Aspect" and the photo size.
    void UpdateCropAspect();
    // The crop aspect again, the crop area recomputed for it and the selected slot's picture
    // (and its duplicates') made from the new crop, so the template shows what prints.
    void AspectChanged();
    // Carries the crop and the current settings into the selected slot (and its duplicates).
    void ApplyCropToSlots();
    // The size/move loop and resizes: the selected slot's CropInfo is stored, and later the
    // crop control shows the working picture again with the stored crop at its new scales.
    void StoreCropInfo();
    void RestoreCrop();
    // 0x231 and 0x232 of the window: entering (stores, marks a resize running) and leaving
    // (restores, ends the mark) the size/move loop.
    void EnterSizeMove();
    void ExitSizeMove();
    // Splitter1's can-resize (sizes below 100 refused; stores the crop when no resize runs and
    // marks one running) and moved (ends the mark when no mouse button is held) events.
    void SplitterCanResize(int& newSize, bool& accept);
    void SplitterMoved(bool mouseButtonHeld);
    bool ResizeRunning() const { return resizeRunning_; }
    // The crop control without a picture (first show, and when no slot is selected).
    void SetBlank();
    // Printing disables the panel (false) and the end of printing enables it again (true).
    void SetEnabledForPrinting(bool enabled);
    // The file the last Save wrote; "" when none (the window clears it on every show).
    const std::string& LastSavedFile() const { return lastSavedFile_; }
    void ClearLastSavedFile() { lastSavedFile_.clear(); }
    // FormClose: the crop control's pictures and the working picture released.
    void Release();

    // ---- The controls' handlers (public for the tests) ----
    void ImageDimensions();
    void CropChanged();  // move, resize, corner, double-click and crop mouse-up of the crop control
    void HelpCropClick();
    void LockClick();
    void UnlockClick();
    void FlipAspectClick();
    void CropDupClick();
    void MirrorClick();
    void FlipClick();
    void PResizeCanResize(int newWidth, int newHeight, bool& accept);
    void PResizeResize();
    void EditorClick(SlotEditor editor);
    void SaveClick();

    // ---- The panel's state ----
    TPicture& WorkingPicture() { return working_; }
    SlotEditRecords& CurrentEdits() { return edits_; }
    const controls::TCropInfo& StoredCropInfo() const { return storedCrop_; }
    TDropPanel* Selected() const;
    TPrintSlotPage& Page() { return page_; }

    // ---- The controls ----
    TPanel* PResize = nullptr;  // holds the crop control; resizes with the panel
    controls::TImageCrop* ImageCrop1 = nullptr;
    TLabel* LRect2 = nullptr;  // "Cropped Area: ..."
    TSpeedButton* SBLockAspect = nullptr;
    TSpeedButton* SBUnLockAspect = nullptr;
    TCheckBox* CBFlipAspect = nullptr;  // "Flip Aspect"
    TSpeedButton* SBHelpCrop = nullptr;
    TCheckBox* CBCropDup = nullptr;  // "Use same Adjustments for duplicate photos"
    TCheckBox* CBMirror = nullptr;   // "Mirror Photo"
    TCheckBox* CBFlip = nullptr;     // "Flip Photo"
    TSpeedButton* SBAdjustColors = nullptr;
    TSpeedButton* SBRotate = nullptr;
    TSpeedButton* SBSharp = nullptr;
    TSpeedButton* SBText = nullptr;
    TSpeedButton* SBShear = nullptr;
    TSpeedButton* SBSave = nullptr;

protected:
    // Stores the crop before the crop area changes size (PResize's can-resize).
    void SizeChanged() override;

private:
    void BuildControls();
    void LayoutControls();
    void MirrorOrFlipChanged(bool mirror);
    void LoadPreview(TDropPanel& slot, bool flipped, bool mirrored);
    void RunEditor(TDropPanel& slot, SlotEditor editor, PrintCropEditor& window);
    void ShowWorkingPicture(bool reapplyAspect);
    std::string EditorFolder(const std::string& file) const;

    TPrintSlotPage& page_;
    PrintCropPorts ports_;
    std::unique_ptr<PrintCropWindows> windows_;  // the editor and save windows while they are open
    TPicture working_;
    SlotEditRecords edits_;
    controls::TCropInfo storedCrop_;
    int checkGuard_ = 0;  // "Mirror Photo", "Flip Photo" and "Flip Aspect" set by the program
    int restoring_ = 0;   // the crop control's values do not go into the slot
    bool resizeRunning_ = false;
    std::string lastSavedFile_;
};

}  // namespace publishing
