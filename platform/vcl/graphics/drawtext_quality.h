// drawtext_quality.h — DrawText with the glyph quality chosen by the drawing itself (the font
// quality of the system's logical fonts): anti-aliased, never anti-aliased, or as the desktop
// draws text. It changes nothing outside this one drawing.
#pragma once

#include <string>

#include "platform/vcl/graphics/canvas.h"

enum class TTextQuality { Default, Antialiased, NonAntialiased };

// DrawText (canvas.h) with that quality.
int DrawTextQuality(TCanvas& canvas, const std::string& text, TRect& rect, unsigned flags, TTextQuality quality);
