// jpeg_scale.h — choosing the JPEG decoder's DCT reduction for a picture that is shown smaller.
#pragma once

#include <cstdint>

namespace formats {

// The largest DCT reduction (1/2^s, s at most 3, the TJPEGImage scale) whose decoded size of a
// w x h picture still covers fitW x fitH; 0 (full size) when none does.
inline std::uint8_t JpegScaleCovering(std::int32_t w, std::int32_t h, std::uint32_t fitW,
                                      std::uint32_t fitH) {
    for (int s = 3; s > 0; --s) {
        const std::int64_t d = std::int64_t(1) << s;
        if ((w + d - 1) / d >= std::int64_t(fitW) && (h + d - 1) / d >= std::int64_t(fitH))
            return static_cast<std::uint8_t>(s);
    }
    return 0;
}

}  // namespace formats
