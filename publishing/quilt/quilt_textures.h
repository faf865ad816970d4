// quilt_textures.h — the texture pictures the program ships in its "Textures" folder for
// "Texturize Photo": canvas, brick, paper, weave and stucco, each drawn by code from a fixed seed,
// so every build writes the same pictures.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/graphics/bitmap.h"

namespace publishing {

inline constexpr int kQuiltTextureSide = 256;

// The names of the textures ("Canvas", "Brick", "Paper", "Weave", "Stucco").
std::vector<std::string> QuiltTextureNames();
// One texture, side x side pixels, 24-bit; nullptr for an unknown name.
std::unique_ptr<TBitmap> MakeQuiltTexture(const std::string& name, int side = kQuiltTextureSide);
// Writes every texture into the folder as name + ".jpg" (quality 90), making the folder; the
// number of pictures written.
int WriteQuiltTextures(const std::string& folder);

}  // namespace publishing
