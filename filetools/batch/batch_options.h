// batch_options.h — what a batch adjustment of the tagged files is to do: the adjustment steps in
// the order they run, the output format and quality, the camera information, the destination
// folder and the text appended to the output names. The batch options window hands these out and
// the main window's batch run reads them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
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

// ---- The rules of the batch options window ----

// The items of the six step combos, "NONE" first.
inline constexpr std::array<const char*, 7> kBatchStepItems{"NONE",
                                                            "Color",
                                                            "Rotation",
                                                            "Sharpen Smoothing",
                                                            "Resizing",
                                                            "Text/Image Overlays",
                                                            "3D Perspective / Shear /  Fish-Eye / Effects"};
// The output formats, in the format combo's order.
inline constexpr std::array<const char*, 4> kBatchExtensions{".JPG", ".BMP", ".GIF", ".PNG"};
inline constexpr std::array<const char*, 6> kBatchJpegQualityItems{
    "Custom Quality",        "Highest Quality JPG (97)", "High Quality JPG (92)",
    "Good Quality JPG (80)", "Medium Quality JPG (70)",  "Low Quality JPG (50)"};
inline constexpr std::array<const char*, 4> kBatchGifQualityItems{
    "High Quality GIF (256 Colors)", "Good Quality GIF (128 Colors)", "Medium Quality GIF (64 Colors)",
    "Low Quality GIF (32 Colors)"};
inline constexpr int kBatchCustomJpegMin = 40, kBatchCustomJpegMax = 99, kBatchCustomJpegDefault = 88;
inline constexpr const char* kDefaultAppendText = "_Adjusted";
inline constexpr const char* kStep4Message =
    "The STEP 4 text must be at least 3 characters. The only VALID characters are:\r\r"
    "              a - z   A - Z   0 - 9   and  _  (  )  [  ]  \r\r"
    "Do you want to use the default STEP 4 text setting?";

// Step combo `changed` now shows its item: every other combo showing the same item goes back to
// "NONE" (0), so that each adjustment is chosen at most once. Choosing "NONE" changes nothing else.
void ExcludeRepeatedStep(std::array<int, 6>& items, int changed);
std::array<TBatchStep, 6> BatchStepsFromItems(const std::array<int, 6>& items);

// Which quality and camera controls the chosen format shows.
struct TBatchFormatControls {
    bool keepExifEnabled = false;
    bool jpegEnabled = false;  // CBJPG
    bool jpegVisible = false;  // CBJPG, LJPG and SEJPG
    bool gifVisible = false;   // CBGIF
};
TBatchFormatControls BatchFormatControls(std::string_view extension);
// LJPG and SEJPG are enabled only for "Custom Quality".
inline bool CustomJpegQualityEnabled(int jpegItem) {
    return jpegItem == 0;
}

// The Quality value handed out: the JPEG item's value (the custom value for item 0), 1..4 for the
// GIF items, and `previous` (the caller's value) for ".BMP" and ".PNG".
int BatchQuality(std::string_view extension, int jpegItem, int customJpeg, int gifItem, int previous);
// A custom JPEG quality read from its text: the number clamped to 40..99, 88 when it is no number.
int CustomJpegQualityFromText(std::string_view text);
// KeepExif is handed out true only when the box is ticked and enabled (".JPG" and ".PNG").
inline bool BatchKeepExif(std::string_view extension, bool ticked) {
    return ticked && BatchFormatControls(extension).keepExifEnabled;
}

// At least 3 characters, each one of a-z, A-Z, 0-9, "_", "(", ")", "[", "]".
bool IsValidAppendText(std::string_view text);
// The destination folder with a separator added unless it ends in "/" or "\"; "" stays "".
std::string BatchDestinationFolder(const std::string& folder);
// The close check asks "No BATCH functions?" when every step is NONE without format conversion.
bool NoBatchFunctionsChosen(const std::array<TBatchStep, 6>& steps, bool formatConversionOnly);

}  // namespace filetools
