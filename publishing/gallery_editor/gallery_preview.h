// gallery_preview.h — what the gallery wizard's advanced editor shows and starts without its
// window: the mock-up of a gallery's first index page drawn from its settings (not a rendering
// of the HTML), and the argument list an alternate browser or HTML editor is started with.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/graphics/bitmap.h"
#include "publishing/gallery/gallery_settings.h"

namespace publishing {

// The size of the mock-up page.
inline constexpr int kGalleryPreviewWidth = 640;
inline constexpr int kGalleryPreviewHeight = 960;

// The points of a size choice: "Very Small" 8, "Small" 10, "Normal" 12, "Large" 14, "Larger" 18,
// "Very Large" 24, "Largest" 36 (a choice outside 0 .. 6 is taken as the nearest end).
int SizeChoiceToPoints(int choice);

// The pictures the editor has loaded for the page; an empty bitmap is a picture not loaded.
struct GalleryPreviewPictures {
    const TBitmap* Background = nullptr;  // tiled when "Use Image" is checked
    const TBitmap* Main = nullptr;        // fitted into 200 x 175 when "Use Image" is checked
};

// The mock-up of the first index page, 640 x 960 pixels: the background (colour, then the tiled
// picture), the title, the page lines at the top and bottom, the main picture, the wrapped
// description and the thumbnail area with outlines of the thumbnail size, in "Times New Roman".
// `page` is made 24-bit at that size.
void DrawGalleryPreview(const TGallerySettings& settings, const GalleryPreviewPictures& pictures,
                        TBitmap& page);

// The arguments an alternate program is started with: its parameters split once into words
// (quotes group words as a shell would, nothing else of a shell applies), then the page or
// template path as one argument of its own whatever it holds.
std::vector<std::string> AlternateProgramArguments(const std::string& parameters, const std::string& path);

}  // namespace publishing
