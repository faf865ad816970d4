// page_packing.h — photo sizes of the print layout and the packing of photo spots onto the
// page: the size presets, the size checks with their messages, the custom size edits in
// inches or centimetres, the replicate size rule, the greedy strip packing, the regular
// grids and the screen template's pixel rectangles. Plain logic; the window shows the
// messages and owns the slot controls.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/vcl/graphics/geometry.h"

namespace publishing {

// Sizes within this of a limit count as the limit.
inline constexpr double kSizeTolerance = 0.005;
// True when value is more than the tolerance above limit; a value above it by less is set to it.
bool ExceedsWithTolerance(double& value, double limit);
// True when value equals limit or differs by less than the tolerance (then value := limit).
bool EqualsWithTolerance(double& value, double limit);

// The page's size in inches used by the packing: cut to hundredths after adding 0.01.
double PackingInches(double inches);

// The items of the photo size box, in order.
enum class PhotoPreset {
    FullSheet,
    Size16x20,
    Size13x19,
    Size11x14,
    Size8x10,
    Size5x7,
    Size4x6,
    Size35x5,
    Wallet,
    BusinessCards,
    Custom,
    Replicate,
    Fit2,
    Fit4
};
const std::vector<std::string>& PhotoPresetNames();
struct PhotoSize {
    double Width = 0, Height = 0;
};
// The size a preset gives on a page of pageW x pageH inches; none for Custom and Replicate.
std::optional<PhotoSize> PresetPhotoSize(PhotoPreset preset, double pageW, double pageH);

// "8.00x10.50": the page in inches, each "%4.2f".
std::string PrintAreaText(double pageW, double pageH);

// The check of ApplyPhotoSize against the exact page size.
enum class PhotoSizeCheck { Fits, TooSmall, TooLarge };
struct PhotoSizeResult {
    PhotoSizeCheck Check = PhotoSizeCheck::Fits;
    double Width = 0, Height = 0;  // as snapped to the page when fitting
    std::string Message;           // the information or warning to show when refused
};
PhotoSizeResult CheckPhotoSize(double width, double height, double pageW, double pageH);

// One spot of the packing, inches from the top-left corner of the printable area.
struct TPrintSpot {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
    std::uint8_t Rotated = 0;
};
struct FreeRect {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
};
// One greedy strip into the free rectangle for photos of w x h inches; the spots in slot
// order (empty when none fits); the free rectangle shrinks by the strip.
std::vector<TPrintSpot> PackStrip(FreeRect& free, double w, double h, bool spacing);

// At most this many slots on one template.
inline constexpr int kMaxLayoutSlots = 19999;

// One slot of the template.
struct TPhotoGridCell {
    std::uint8_t Rotated = 0;
    double Left = 0, Top = 0, Right = 0, Bottom = 0;  // inches
    TRect PixelRect{};                                // pixels inside the screen template
};
struct PageLayout {
    std::vector<TPhotoGridCell> Slots;  // slot 1 is Slots[0]
    int PackedCount = 0;
    enum class Kind { Packed, UprightGrid, TurnedGrid } Chosen = Kind::Packed;
    TRect Template{};  // the screen template inside the paper panel
    bool CutForResources = false;
};
// The free share of a resource in percent (system, user, GDI); the layout stops making slots
// when one falls below 5.
using ResourceProbe = std::function<int()>;
inline constexpr char kLowResourcesMessage[] =
    "You are getting low on system resources, so not all of the photos will appear on the Paper "
    "Template.\r\rWindows 95/98 have a limit on the number of photos that can be displayed on a "
    "single panel. Windows NT,2000 and XP do not have this resource problem. You can try to re-boot "
    "and then try the same photo template, or you might try a template that doesn't have so many "
    "photos on it.";
// The geometry of BuildLayout: packing page pageW x pageH (packing inches), photo w x h, the
// paper panel's client size for the screen template.
PageLayout BuildLayoutGeometry(double pageW, double pageH, double w, double h, bool spacing, int paperWidth,
                               int paperHeight, const ResourceProbe& freeResources = {});

// Custom size edits.
enum class SizeUnit { Inches, Centimeters };
// The number of an edit's text (0 for a text that is not a number; the size check refuses it).
double CustomEditNumber(const std::string& text);
// Step 2 of the custom size: a value beyond the page (in the unit shown) becomes the page
// size; the edit's new text ("%4.2f") when replaced.
std::optional<std::string> ClampCustomValue(double& value, double pageInches, SizeUnit unit);
// BAcceptClick's check of one edit.
struct EditCheck {
    bool Passed = false;
    std::string Warning;                 // shown when refused
    std::optional<std::string> NewText;  // the edit's replacement when clamped to the page
};
EditCheck ValidateCustomEdit(const std::string& text, double pageInches, SizeUnit unit, bool editGuard);
// The unit switch's new text of an edit (below 0.1 first becomes 0.1).
std::string ConvertCustomText(const std::string& text, SizeUnit to);
// Width and height in inches from the edits' numbers.
PhotoSize CustomSizeInches(double width, double height, SizeUnit unit);

// Replicate Photo: the size from the first photo's pixels and the short side entered.
struct ReplicateSize {
    double Width = 0, Height = 0;
    bool Adjusted = false;  // below 0.7: show kReplicateAdjustedMessage
};
inline constexpr char kReplicateAdjustedMessage[] =
    "Adjusting the short side to 0.7 since you had entered a value less than the minimum allowed.";
ReplicateSize ReplicatePhotoSize(int photoWidth, int photoHeight, double shortSide);

}  // namespace publishing
