// cache_load_options.h — the options of a load from the decoded-picture cache, in and out: one
// type for the cache (browser/cache) and for the display routines that reach it through their
// hooks (core/pictures).
#pragma once

#include <cstdint>

namespace core {

struct TCacheLoadOptions {
    std::uint8_t PcdLevel = 4;         // Photo-CD level 1..4 of a full-size request
    std::uint8_t RawMode = 0;          // 0 full/best, 1 full/fast, 2 half/fast, 3 embedded preview
    std::uint8_t ForceRawVariant = 0;  // the RAW variant digits whatever the file is
    std::uint8_t WasRaw = 0;           // out
    std::uint8_t WasPcd = 0;           // out
    std::uint8_t WasJpeg = 0;          // out

    bool operator==(const TCacheLoadOptions&) const = default;
};

}  // namespace core
