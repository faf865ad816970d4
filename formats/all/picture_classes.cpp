// picture_classes.cpp — gathers the class lists of every format module.
#include "formats/all/picture_classes.h"

#include "formats/extended/extended_graphic.h"
#include "formats/gif/gif_graphic.h"
#include "formats/loader/picture_loader.h"
#include "formats/pcx/pcx_graphic.h"
#include "formats/pic/pic_graphic.h"
#include "formats/png/png_object.h"
#include "formats/raw/raw_image.h"
#include "formats/tga/tga_graphic.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/icon.h"
#include "platform/vcl/graphics/metafile.h"

namespace formats {

std::vector<TGraphicClass> AllPictureClasses() {
    // The platform's own classes too: the extended list registers their rows once more with its texts.
    std::vector<TGraphicClass> classes{GraphicClassOf<TBitmap>(), GraphicClassOf<TIcon>(),
                                       GraphicClassOf<TMetafile>()};
    for (const auto& more :
         {LoaderOwnPictureClasses(), PngPictureClasses(), GifPictureClasses(), PcxPictureClasses(),
          PicPictureClasses(), TgaPictureClasses(), ExtendedPictureClasses(), RawPictureClasses()})
        classes.insert(classes.end(), more.begin(), more.end());
    return classes;
}

}  // namespace formats
