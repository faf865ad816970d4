// drop_panel.h — the slot control of the print layout's paper template: TDropPanel shows its
// photo as it will print (with the fit frame and the hovered and selected checkerboards),
// takes files dropped from the thumbnail list or other programs, lets its photo be dragged to
// another slot (dropping it there, or shoving the photos in between along), and selects itself
// into the window's crop panel when clicked. TPrintSlotPage is what the slots need of the
// window; the print layout window derives from it and fills in the crop panel's part.
#pragma once

#include <string>
#include <vector>

#include "formats/exif/exif_block.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/graphics/graphic.h"
#include "publishing/print_slots/slot_rules.h"

class TPopupMenu;

namespace publishing {

class TDropPanel;

class TPrintSlotPage {
public:
    virtual ~TPrintSlotPage() = default;

    // The slot table, slot 1 first.
    std::vector<TDropPanel*> SlotTable;
    int SelectedSlot = -1;
    bool DraggingFromSlot = false;
    int DragSourceSlot = -1;
    // The thumbnail error is shown while its answer keeps it allowed.
    bool ThumbnailErrorAllowed = true;
    bool Propagate = false;  // "Allow dropped photos to fill empty spots"
    double PhotoWidth = 1, PhotoHeight = 1;
    TPopupMenu* SlotMenu = nullptr;  // the pop-up of filled slots
    formats::TExifBlock ExifBlock;

    int SlotCount() const { return static_cast<int>(SlotTable.size()); }
    TDropPanel* Slot(int number) const;
    void ThumbnailError(bool always = false);

    // The drop question: 1 "Shove and Drop", 2 "Drop".
    virtual int AskShove();
    // Renders the file's thumbnail into picture at width x height on white; the photo's own
    // pixel size. False when it could not be rendered.
    virtual bool RenderThumbnail(const std::string& file, int width, int height, TPicture& picture,
                                 int& photoWidth, int& photoHeight);
    // The photo at full size (LoadSlotPhoto); false when it could not be loaded.
    virtual bool LoadPhoto(const std::string& file, TPicture& picture);
    // SelectSlot's part in the crop panel (the preview with the slot's edits, the lock buttons,
    // the check boxes, the crop). The default only refreshes every slot's look.
    virtual void LoadSlotIntoCropPanel(TDropPanel& slot);
    // Runs the drag of a slot's file; true when it ran.
    virtual bool RunFileDrag(TDropPanel& slot, const std::string& file);
    // Novice hint 6 at an empty slot that was clicked.
    virtual void ShowEmptySlotHint(TDropPanel& slot);
    virtual void ProcessMessages();
    virtual void Beep();
    // The window's status bar and whether it takes input (while kept photos come back).
    virtual void ShowStatus(const std::string& text);
    virtual void SetWindowEnabled(bool enabled);
};

class TDropPanel : public TPanel {
public:
    TDropPanel(TComponent* owner, TPrintSlotPage& page);
    ~TDropPanel() override;

    TImage* ImageMain = nullptr;  // the visible picture, filling the panel
    TPicture ImageSourceSmall;    // the clean thumbnail without marks
    TPanelInfo Info;
    TSpotRect SpotRect;
    bool Rotated = false;
    double Aspect = 1.0;
    int DragStartX = -1, DragStartY = -1;
    int SlotNumber = 0;
    std::string FileName;
    TPrintSlotPage& Page;
    int ImageWidth = 0, ImageHeight = 0;
    bool AcceptsShellDrops = true;

    // The empty slot's picture: black with a blue inside one pixel in from the edge.
    void PrepareBlank(int width, int height);
    void SetPhoto(bool askShove, const std::string& fileName);
    void SelectSlot();
    // The names of a drop from another program (or the thumbnail list).
    void DropFiles(const std::vector<std::string>& names);
    // Back to the empty state: blank picture, crNo, the numbered hint, no pop-up.
    void MakeEmpty();

    void ShowNormal();
    void ShowHovered();
    void ShowSelected();
    void RefreshLook();
    bool FitsPerfectly() const;

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void MouseDown(TMouseButton button, int x, int y);
    void MouseMove(TShiftState shift, int x, int y);
    void MouseUp();
    void ShowLook(const TColor* checker, bool selected = false);
    void FillAsPropagated(TDropPanel& from, const std::string& fileName);
};

// To takes From's photo (without the drop question) and its settings as a deep copy.
void CopySlot(TDropPanel& from, TDropPanel& to);
// The pop-up item: the slot's photo leaves the template; the first slot that still holds one
// is selected. The slot's settings stay as they were.
void RemoveSlotPhoto(TPrintSlotPage& page, int slotNumber);

// The photo of a slot at full size, mirrored and flipped. A photo that cannot be loaded shows
// the image error, becomes 2 x 2 and leaves the slot (false).
bool LoadSlotPhoto(TDropPanel& slot, TPicture& picture, bool flipped, bool mirrored);
// The preview picture of a slot: the photo at full size, mirrored, flipped, then edited with
// the records. A photo that cannot be loaded shows the image error, becomes 2 x 2 and leaves
// the slot.
void LoadSlotPictureWithEdits(TDropPanel& slot, TPicture& picture, const SlotEditRecords& records,
                              bool flipped, bool mirrored);

// The looks' drawing: every other pixel in colour; the three one-pixel frames.
void DrawChecker(TBitmap& bitmap, TColor colour);
void DrawFitFrame(TBitmap& bitmap, bool fits);
// The selected slot's mark: three frames (white, blue, white) inside the fit frame, the photo
// left as it is within them.
void DrawSelectionFrame(TBitmap& bitmap);

// BuildLayout's first and last steps: the photos and settings of the filled slots in slot
// order, and given back to the new slots (surplus ones dropped), each selected in turn.
std::vector<KeptSlot> SaveSlotSettings(const TPrintSlotPage& page);
void RestoreSlotSettings(TPrintSlotPage& page, const std::vector<KeptSlot>& kept);

}  // namespace publishing
