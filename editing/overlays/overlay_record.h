// overlay_record.h — the records of text and image overlays: one overlay box (TAdjustText),
// a set of them with the picture size they were laid out on (TAAdjustText), what the overlay
// editor reports for one picture (TAdjustTextResponse), and the set operations the editor, the
// batch driver and the print layout share: deep copy, clearing, fresh defaults and the rescale
// to another picture size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/graphics/color.h"
#include "platform/vcl/graphics/geometry.h"

namespace editing {

// One overlay: a text box, or an image logo when UseLogo is set.
struct TAdjustText {
    bool UseLogo = false;
    std::string LogoFile;
    TColor LogoBackColor = 0;
    bool LogoUseTrans = false;
    std::int32_t LogoWidth = 640, LogoHeight = 480;
    TRect TextRect{0, 0, 100, 100};  // in picture pixels
    std::string SText = "Sample";    // lines separated by CR LF
    std::int32_t ML = 0, MR = 0;     // margins in pixels
    std::string FontName = "Arial";
    std::int32_t FontSize = 16;  // points
    double FontSizeRelative = 1.0;
    std::int32_t FontCharSet = 1;
    TColor FontColor = 0xFFFFFF;
    TColor FontColorBack = 0x808000;
    std::uint8_t FontStyle = 0;  // bit 0 bold, 1 italic, 2 underline, 3 strike-out
    bool Smoothing = true;
    bool Outline = true;
    TColor OutlineColor = 0;
    bool TransparentBack = false;
    std::int32_t TransparentTolerance = 0;  // 0..75
    std::int32_t FeatherIndex = 0;          // item of the feather list
    std::int32_t FeatherAmount = 0;         // 0..75
    std::int32_t OpaqueV = 0;               // "Strength (Main)" 0..50
    std::int32_t OpaqueV2 = 100;            // "Strength (Overlay)"; above 50 counts as 50
    std::int32_t LocationIndex = 0;         // 0 none, 1 bottom, 2 top, 3 left, 4 right side
    bool Relative = true;                   // box and font follow the picture size
    std::int32_t JustifyIndex = 0;          // 0 left, 1 centred, 2 right
    std::int32_t DirectionIndex = 0;        // 0 horizontal, 1 vertical up, 2 vertical down
    bool ShadowEffects = true;
    std::int32_t ShadowDepth = 2;  // 0..50
    TColor ShadowColor = 0;
    std::int32_t ShadowDirectionIndex = 0;  // 0 upper left, 1 lower right, 2 lower left, 3 upper right

    friend bool operator==(const TAdjustText&, const TAdjustText&) = default;
};

// The items of the text-overflow list.
enum TOverflowMode : std::int32_t {
    kOverflowIgnore = 0,
    kOverflowCheck = 1,
    kOverflowCheckNoDescenders = 2,
};

struct TAAdjustText {
    std::int32_t OverflowMode = kOverflowIgnore;
    std::int32_t BaseWidth = 0, BaseHeight = 0;  // 0 = unknown
    std::vector<TAdjustText> Overlays;           // in drawing order
};

struct TAdjustTextResponse {
    std::string FileName;
    bool Overflowed = false;      // some text did not fit its box
    bool ImageDistorted = false;  // a relative image box changed its aspect by 10 % or more
    bool BoxOutside = false;      // some box reaches below the picture's last row
};

// Clears Target, then copies every overlay of Source and its base size (not OverflowMode).
void CopyOverlaySet(const TAAdjustText& Source, TAAdjustText& Target);
// Empties the overlays; base size and overflow mode stay.
void ClearOverlaySet(TAAdjustText& Set);
// The same, under the name the batch driver and print layout call.
void ResetOverlaySet(TAAdjustText& Set);
// The editor's fresh overlay: " Sample Text" in a 195 x 40 box at 0,0 limited to the picture
// (a picture size of 0 leaves the box alone), relative only in batch mode.
void NewOverlayDefaults(TAdjustText& Overlay, bool batchMode, int pictureWidth = 0, int pictureHeight = 0);

// Rescales the relative overlays from FirstIndex on from the set's base size to W x H (nothing
// when the base size is 0 x 0 or W or H is 0); the base size becomes W x H. True when an image
// overlay's box changed its aspect ratio by 10 % or more.
bool RescaleOverlaySet(TAAdjustText& Set, int FirstIndex, int W, int H);

// The first overlay (in order) whose box holds the point, edges included; -1 when none.
int OverlayAt(const TAAdjustText& Set, int x, int y);

}  // namespace editing
