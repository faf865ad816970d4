// tool_bar_images.h — the derived image lists of the main window's button bar: the pictures at
// normal size or enlarged by half, for the normal state (resampled, the mask made hard) and for
// the hot state (smoothly scaled, lightened by a checkerboard, nothing transparent).
#pragma once

#include "core/settings/button_bar_layout.h"
#include "mainwindow/model/button_bar_edit.h"
#include "platform/vcl/graphics/color.h"

class TImageList;
class TToolBar;

namespace mainwindow {

// Fills `target` from every picture of `source`, each scaled by 1.5 when `large`; `barColour`
// lies behind the pictures.
void BuildToolBarImageList(TColor barColour, const TImageList& source, TImageList& target, bool large,
                           bool hot);

// Rebuilds the normal and hot lists when the size differs from the one `size` last built for,
// then sets the bar's captions and lays it out in one or two rows. True when the lists were
// rebuilt.
// The bar's options: two rows, large pictures and captions (autoHide is not read).
struct ToolBarImagesRequest {
    const TImageList* source = nullptr;
    TImageList* normalList = nullptr;
    TImageList* hotList = nullptr;
    core::ButtonBarOptions options;
    TColor barColour = clBtnFace;
};
bool SetupToolBarImages(const ToolBarImagesRequest& request, core::ButtonBar& bar, ToolBarImageSize& size);
inline bool SetupToolBarImages(const TImageList& source, TImageList& normalList, TImageList& hotList,
                               bool twoRows, bool showCaptions, bool large, core::ButtonBar& bar,
                               TColor barColour, ToolBarImageSize& size) {
    return SetupToolBarImages({.source = &source,
                               .normalList = &normalList,
                               .hotList = &hotList,
                               .options = {.show2Rows = twoRows,
                                           .showLarge = large,
                                           .showCaptions = showCaptions,
                                           .autoHide = false},
                               .barColour = barColour},
                              bar, size);
}

// The same for the main window's bar with the program's shared lists (nothing before they exist)
// and the program-wide record of the size they were built for.
bool SetupMainToolBarImages(core::ButtonBar& bar, const core::ButtonBarOptions& options, TColor barColour);
inline bool SetupMainToolBarImages(core::ButtonBar& bar, bool twoRows, bool showCaptions, bool large,
                                   TColor barColour) {
    return SetupMainToolBarImages(
        bar, {.show2Rows = twoRows, .showLarge = large, .showCaptions = showCaptions, .autoHide = false},
        barColour);
}

// The height of the main window's bar buttons: a picture of the shared glyph set (enlarged by half
// when `large`) with, when `captions`, the caption under it; a bar without the shared lists
// shows captions alone.
int MainToolBarButtonHeight(const TToolBar* bar, bool large, bool captions);

}  // namespace mainwindow
