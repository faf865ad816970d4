// gallery_picture_import.h — ImportPictureAsGif: a picture the user chose for a gallery's
// background, main picture or advertisement, brought into the gallery's pages folder as a GIF
// after the user agreed (a GIF is copied as it is, any other picture converted at its own size).
#pragma once

#include <string>

namespace publishing {

// True when `dest` now holds the picture; false when the user declined or it failed (said why).
bool ImportPictureAsGif(const std::string& source, const std::string& dest);

}  // namespace publishing
