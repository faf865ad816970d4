// gallery_wizard_rules.h — the rules of the gallery wizard that need no window: which gallery
// folders may be made below the galleries root, the typing rule of "Web Location:", the settings
// the simple layouts give a gallery, the copy labels of the files step and the summary of a batch.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "publishing/gallery/gallery_settings.h"

namespace publishing {

// A gallery folder's name that may be used: not empty, not only blanks and dots (".", ".." and
// the like would name the root itself or its parent).
bool IsUsableGalleryName(std::string_view name);

// True when `folder` lies strictly below `root` once both are made canonical: symbolic links in
// the existing part of either are followed and "." and ".." are resolved, so neither a ".."
// component nor a link that leads out of the root passes.
bool IsFolderBelowRoot(const std::string& folder, const std::string& root);

// A folder the wizard may make a gallery in: one level below the galleries root with a usable
// name, and really below the root on disk.
bool IsAcceptableGalleryFolder(const std::string& folder, const std::string& galleriesRoot);

// The typing rule of "Web Location:": the text must begin with the galleries root (any case; the
// answer spells the root in its own case) and name one usable folder directly below it (a slash
// only as its last character). Anything else answers nullopt, and the wizard puts the last valid
// text back.
std::optional<std::string> AcceptWebLocation(const std::string& typed, const std::string& galleriesRoot);

// The text of "Web Page Title:" made safe as a folder name; empty when that name is not usable.
std::string GalleryFolderNameForTitle(const std::string& title);

// ---- The simple layouts ----

// "Web Page Gallery Layout": 0 "Linked Page Layout", 1 "Split Window Layout".
inline constexpr int kLinkedLayout = 0;
inline constexpr int kSplitLayout = 1;
// "Web Page Gallery Colors": 0 black, 1 white, 2 blue.
inline constexpr int kBlackColours = 0;
inline constexpr int kWhiteColours = 1;
inline constexpr int kBlueColours = 2;

// Windows colour values (0x00BBGGRR) of the simple colour schemes.
inline constexpr std::uint32_t kColourBlack = 0x000000;
inline constexpr std::uint32_t kColourWhite = 0xFFFFFF;
inline constexpr std::uint32_t kColourBlue = 0xFF0000;
inline constexpr std::uint32_t kColourAqua = 0xFFFF00;
inline constexpr std::uint32_t kColourYellow = 0x00FFFF;
inline constexpr std::uint32_t kColourGreen = 0x008000;
inline constexpr std::uint32_t kColourSilver = 0xC0C0C0;

// What the simple wizard (or a batch) chose.
struct TSimpleGalleryChoices {
    int layout = kLinkedLayout;
    int colours = kBlackColours;
    int commentSource = kCommentsText;  // "Show Description"
    bool templateMode = false;          // "Use TEMPLATES" of the batch page
    bool batch = false;
    // The batch page's thumbnail options (a single gallery uses 30 a page of 150 x 150).
    int thumbsPerPage = 30;
    int thumbWidth = 150;
    int thumbHeight = 150;
};

// The settings of a simple gallery: `base` (the gallery's loaded settings) with the comments,
// frames, sizes, thumbnails, image pages, colours and the single description line of the simple
// layouts.
TGallerySettings SimpleGallerySettings(TGallerySettings base, const TSimpleGalleryChoices& choices);
// The colours of a scheme put into the settings; link colours other than the visited ones stay.
void ApplySimpleColours(TGallerySettings& settings, int colours);

// The single description line of a simple gallery.
inline constexpr const char* kSimpleDescription =
    "If you would like to see the larger real sized image, just click one of the smaller thumbnails below.";

// The labels of the format step.
std::string LayoutLabel(int layout);
std::string ColoursLabel(int colours);

// ---- The files step's copy labels ----
enum class TCopyMode { NotChosen, All, CheckedOnly };
// The label beside the copy choices: with copying on, the request to choose, or the count of
// files to copy; with copying off, the pictures the web folder holds already.
std::string CopyChoiceLabel(bool copying, TCopyMode mode, int listed, int checked, int webPictures);
// "has " + count + " web images."
std::string WebImagesLabel(int count);

// ---- Batches ----
// The lines put at the top of the "BATCH Results" report.
std::vector<std::string> BatchSummaryLines(int selected, int made, int notMade);

}  // namespace publishing
