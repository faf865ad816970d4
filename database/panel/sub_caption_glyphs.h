// sub_caption_glyphs.h — the small pictures on the annotation panel's buttons, drawn from
// pixel maps kept in the program.
#pragma once

#include <memory>
#include <string>

#include "platform/vcl/graphics/bitmap.h"

namespace database {

// "BRestore", "BColor" (17 x 17), "BSave" (a strip of two 16 x 16 glyphs: normal, then
// disabled) or "BDatabase2"; nullptr for any other name. The bottom-left pixel is the
// transparent colour, as the buttons expect.
std::unique_ptr<TBitmap> SubCaptionGlyph(const std::string& name);

}  // namespace database
