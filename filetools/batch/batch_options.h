// batch_options.h — what a batch adjustment of the tagged files is to do: the adjustment steps in
// the order they run, the output format and quality, the camera information, the destination
// folder and the text appended to the output names. The batch options window hands these out and
// the main window's batch run reads them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace filetools {

// One adjustment step (one byte, as the batch run keeps it).
enum class TBatchStep : std::uint8_t {
    bsColor = 0,
    bsRotation = 1,
    bsSharpen = 2,
    bsResize = 3,
    bsOverlays = 4,
    bsEffects = 5,
    bsNone = 6,
};

// The step combos list "NONE" first, then the six adjustments: item 0 gives bsNone, item k
// (1..6) the step k - 1. Items out of range give bsNone.
TBatchStep BatchStepFromComboItem(int item);
int ComboItemFromBatchStep(TBatchStep step);

struct TBatchOptions {
    std::array<TBatchStep, 6> Steps{TBatchStep::bsNone, TBatchStep::bsNone, TBatchStep::bsNone,
                                    TBatchStep::bsNone, TBatchStep::bsNone, TBatchStep::bsNone};
    // The destination folder (the source folder unless another was browsed for), ending in a
    // separator when not empty.
    std::string Folder;
    std::string Extension = ".JPG";  // ".JPG", ".BMP", ".GIF" or ".PNG"
    bool KeepExif = true;
    // ".JPG": 40..99; ".GIF": 1..4 (256, 128, 64 or 32 colours); left as the caller set it for
    // ".BMP" and ".PNG".
    int Quality = 92;
    std::string AppendText = "_Adjusted";
    std::vector<std::string> Files;  // the tagged files the window was set up with
};

}  // namespace filetools
