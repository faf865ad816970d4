// files_test_support.h — what the file tests share: the picture masks the program would
// register at start-up, and small file makers.
#pragma once

#include <string>

#include "core/base/program_globals.h"

namespace files_test {

// The masks of the formats these tests use, as the program fills them at start-up.
inline void UseTestPictureMasks() {
    core::SupportedImageExtensions =
        "*.BMP;*.CR2;*.GIF;*.JPEG;*.JPG;*.NEF;*.PCX;*.PIC;*.PNG;*.TGA;*.TIF;*.MOV;*.AVI;*.MPG;";
}

}  // namespace files_test
