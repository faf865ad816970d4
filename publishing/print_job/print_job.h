// print_job.h — the print job of the print layout window: every slot that holds a photo is
// loaded at full size, mirrored or flipped, edited with its five records, cropped, turned to
// its spot's orientation, fitted and centred in its spot and sent to the printer through the
// band printer with the chosen enlargement filter. The window keeps the job and hands it the
// slotList; the job tells the window through its ports when to switch between printing and
// normal mode, what to show in the status bar, and the progress of each picture.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "formats/exif/exif_block.h"
#include "publishing/layout/print_placement.h"
#include "publishing/print_slots/panel_info.h"

class TPicture;

namespace publishing {

class TPrintSlotPage;

// What the job needs of one slot.
struct PrintJobSlot {
    std::string FileName;  // empty for an empty slot
    TSpotRect SpotRect;    // inches
    TCropInfo CropInfo;
    SlotEditRecords Edits;
    bool Mirrored = false, Flipped = false;
    int ImageWidth = 0, ImageHeight = 0;  // the photo as loaded for the slot's thumbnail
};

// The job's view of the window's slot table, slot 1 first.
std::vector<PrintJobSlot> PrintJobSlotsOf(const TPrintSlotPage& page);

// What the window does around the job. Each port may stay empty.
struct PrintJobPorts {
    // SetPrintingMode (Done): true back to normal, false into printing.
    std::function<void(bool done)> SetPrintingMode;
    // The status bar's text, shown at once.
    std::function<void(const std::string& text)> ShowStatus;
    // Gauge1's percent and LZoom's "RAM" or "Disk".
    std::function<void(bool inMemory, int percent)> ShowProgress;
    // Lets the window's messages run (the "CANCEL" click arrives here); empty: the application's.
    std::function<void()> ProcessMessages;
    // Loads a file at full size into a 24-bit picture; false when it could not. Empty: the
    // program's image cache.
    std::function<bool(const std::string& file, TPicture& picture)> LoadPicture;
};

class TPrintLayoutJob {
public:
    explicit TPrintLayoutJob(PrintJobPorts ports = {});

    enum class Outcome { Printed, Declined, Cancelled, PrinterFailed };

    // BPrintClick: while a job runs it only sets the abort flag (the button reads "CANCEL");
    // otherwise it runs a job over the slotList (slot 1 first) with the filter of the enlargement
    // method, the printer's resolution taken from the placement.
    Outcome BPrintClick(const std::vector<PrintJobSlot>& slotList, int filter,
                        const TPrintPlacement& placement);
    // True when any slot with a photo does not fit its spot perfectly (the fit question).
    static bool AnySlotMisfits(const std::vector<PrintJobSlot>& slotList);

    bool Running() const { return running_; }
    void RequestAbort() { abort_ = true; }
    bool AbortRequested() const { return abort_; }

    // PrintSlot: one slot onto the printer's canvas; remaining counts by slot position.
    void PrintSlot(const PrintJobSlot& slot, int remaining, bool& cancelled, int filter,
                   const TPrintPlacement& placement);
    // The band printer's and the resampler's progress: gauge, messages, cancel := abort flag.
    void PrintProgress(bool inMemory, int percent, int done, int total, bool& cancel);

    // The window's permission to show the thumbnail error (it stays while the message's
    // answer is OK).
    bool ThumbnailErrorAllowed = true;
    formats::TExifBlock ExifBlock;

private:
    void Status(const std::string& text) const;
    bool Load(const std::string& file, TPicture& picture) const;
    void ThumbnailError(bool always);

    PrintJobPorts ports_;
    bool running_ = false;
    bool abort_ = false;
};

}  // namespace publishing
