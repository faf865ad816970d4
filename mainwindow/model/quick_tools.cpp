// quick_tools.cpp — the Quick Tools palette's button table and rows.
#include "mainwindow/model/quick_tools.h"

#include <array>

namespace mainwindow {

namespace {

using C = Command;

// Entry i has message i + 1, from 0x01 to 0x22, and new buttons must keep that order. The array
// size is fixed by kQuickToolsButtonCount: an extra entry fails to compile, but a missing one
// compiles and leaves a last button with message 0 and image -1. The picture numbers follow no
// order of their own, so they cannot be worked out from the position.
constexpr std::array<QuickToolButton, kQuickToolsButtonCount> kButtons = {{
    {"SBSave", "Save the current image to disk.", 0x01, C::Save, 2},
    {"SBEdit", "Edit the current image (Using EXTERNAL Editor)", 0x02, C::AutoEdit, 33},
    {"SBFilter",
     "Filter what file types are displayed in the files list. (For example: You could have only *.BMP files "
     "show "
     "in the list)",
     0x03, C::Filter, 8},
    {"SBPreview", "Open a Preview Comparison window for current image", 0x04, C::Preview, 54},
    {"SBCrop", "Crop the image so that only the section of the image you want remains", 0x05, C::Crop, 23},
    {"SBRotateR", "Rotate image to the right", 0x06, C::RotateRight, 20},
    {"SBRotateL", "Rotate the image to the left", 0x07, C::RotateLeft, 21},
    {"SBRotateAny", "Rotate the image to ANY ANGLE", 0x08, C::RotateByAnyAngle, 55},
    {"SBMirror", "Mirror the image from left to right", 0x09, C::MirrorLeftToRight, 57},
    {"SBFlip", "Flip the image from top to bottom", 0x0A, C::FlipTopToBottom, 56},
    {"SBRedEye", "Remove Red-Eye from humans and Green-Eye from animals", 0x0B, C::RedEye, 31},
    {"SBAdjustColors", "Adjust the colors, brightness, hue etc...", 0x0C, C::AdjustColors, 24},
    {"SBSharp", "How much SHARPENING or SMOOTHING should be applied, if any.", 0x0D, C::Sharpen, 28},
    {"SBZoom", "Resize the image using normal or Digital Zooming methods", 0x0E, C::Resize, 29},
    {"SBText", "Overlay TEXT boxes or Images onto your current image (Double-Exposure effects too)", 0x0F,
     C::TextBoxes, 30},
    {"SBTagsOn", "Checkmark ALL files in list", 0x10, C::CheckAll, 36},
    {"SBTagsFlip", "Flip all checkmarks", 0x11, C::FlipChecked, 37},
    {"SBTagsOff", "UN-check all checkmarks", 0x12, C::UncheckAll, 38},
    {"SBTagsCopy", "Copy SINGLE file or MULTIPLE files to a different folder.", 0x13, C::CopyChecked, 5},
    {"SBTagsMove", "Move SINGLE file or MULTIPLE files to a different folder.", 0x14, C::MoveChecked, 6},
    {"SBTagsDelete", "Delete SINGLE file or MULTIPLE files from your disk drive.", 0x15, C::DeleteChecked, 3},
    {"SBTagsRename", "Rename SINGLE file or MULTIPLE files in various ways", 0x16, C::RenameChecked, 4},
    {"SBTagsBatch", "Batch process MULTIPLE files for (Color, Rotate, Sharpen, Resize, TextBoxes) .", 0x17,
     C::Batch, 32},
    {"SBWeb", "WWW - Auto Build Web page gallery for a folder of images.", 0x18, C::WebGallery, 15},
    {"SBContacts", "Generate Contact Sheets to print or to save to disk", 0x19, C::ContactSheets, 49},
    {"SBCDBurn", "Burn CD-ROMs with folders of images, or Web Galleries", 0x1A, C::BurnCd, 12},
    {"SBPrint", "Custom Printing", 0x1B, C::PrintCustom, 48},
    {"SBQuilt", "Generate a QUILTED photo made up of a folder of photos (Neat effect)", 0x1C, C::PhotoQuilt,
     14},
    {"SBDups", "Find duplicate images on your system", 0x1D, C::Duplicates, 13},
    {"SBPL", "Create / Edit a Slide Show Play List", 0x1E, C::EditPlayLists, 47},
    {"SBGray", "Color to look like a black & white photo", 0x1F, C::Gray, 25},
    {"SBNeg", "Color to look like a negative", 0x20, C::Negative, 27},
    {"SBSepia", "Color to look like an old style sepia tone photo.", 0x21, C::Sepia, 26},
    {"SBScanner", "Scanner Functions", 0x22, C::ScannerMenu, 11},
}};

// The rows refer to buttons by name, and each name must match one in kButtons letter for letter.
// The compiler does not check this. Together the eight rows hold each of the 34 buttons once, so a
// button added to the table also needs a place in a row.
constexpr std::string_view kRow1[] = {"SBSave", "SBEdit", "SBFilter", "SBPreview"};
// The order within a row is independent of the message order: this row runs 0x06, 0x07, 0x0A,
// 0x09, 0x08.
constexpr std::string_view kRow2[] = {"SBRotateR", "SBRotateL", "SBFlip", "SBMirror", "SBRotateAny"};
constexpr std::string_view kRow3[] = {"SBCrop", "SBZoom", "SBRedEye", "SBText"};
constexpr std::string_view kRow4[] = {"SBAdjustColors", "SBGray", "SBSepia", "SBNeg", "SBSharp"};
constexpr std::string_view kRow5[] = {"SBTagsOn", "SBTagsFlip", "SBTagsOff"};
constexpr std::string_view kRow6[] = {"SBTagsCopy", "SBTagsMove", "SBTagsDelete", "SBTagsRename",
                                      "SBTagsBatch"};
constexpr std::string_view kRow7[] = {"SBWeb", "SBContacts", "SBQuilt", "SBDups", "SBPL"};
constexpr std::string_view kRow8[] = {"SBCDBurn", "SBPrint", "SBScanner"};

// An empty label continues the group above, so "Editing Functions" covers the first four rows and
// "Tag Functions" the next two. Moving a labelled row without its followers would put those under
// another group. Each entry only views its name array, which works because the arrays live as long
// as the program.
constexpr QuickToolsRow kRows[] = {
    {"Editing Functions", kRow1},
    {"", kRow2},
    {"", kRow3},
    {"", kRow4},
    {"Tag Functions", kRow5},
    {"", kRow6},
    {"Gallery Functions", kRow7},
    {"Other Functions", kRow8},
};

}  // namespace

// Returns a view of the constant table, with no copy; it stays valid for the whole run.
std::span<const QuickToolButton> QuickToolButtons() {
    return kButtons;
}

// Takes the number with WM_USER already subtracted: 0x0E finds "SBZoom", whose command is Resize,
// while 0 and 0x23 find nothing. The search compares the message field rather than indexing, so a
// number outside the table needs no range check.
const QuickToolButton* FindQuickToolButton(int message) {
    for (const QuickToolButton& b : kButtons)
        if (b.message == message) return &b;
    // Callers must test for this before using the button. A found pointer refers to the constant
    // table and must not be freed.
    return nullptr;
}

std::span<const QuickToolsRow> QuickToolsRows() {
    return kRows;
}

}  // namespace mainwindow
