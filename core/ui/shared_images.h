// shared_images.h — TFZarnellU4, the invisible form that holds the image lists and
// pictures every window shares: the button glyphs (referred to by index from the
// layouts), their disabled looks, the tool-bar images and the marble background.
#pragma once

#include "platform/vcl/forms/forms.h"

class TImage;
class TImageList;

namespace core {

// Indexes of the button glyph set that layouts refer to.
inline constexpr int kGlyphCancel = 102;
// How many glyphs the set holds (indexes without a picture of their own are empty).
inline constexpr int kButtonGlyphCount = 160;

class TFZarnellU4 : public TForm {
public:
    explicit TFZarnellU4(TComponent* AOwner);

    TImageList* ImageList1 = nullptr;
    TImageList* ImageListDisabled = nullptr;
    TImageList* ImageListNormal = nullptr;
    TImageList* ImageListHot = nullptr;
    TImage* ImageMarble = nullptr;
    TImage* MarbleColorized = nullptr;
    TImage* ImageMarbleOrig = nullptr;
};

// The program's instance, made by the program body at start-up (nullptr before).
extern TFZarnellU4* FZarnellU4;

}  // namespace core
