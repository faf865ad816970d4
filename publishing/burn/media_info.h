// media_info.h — TMediaInfo, the state of the disc in a recorder.
#pragma once

#include <cstdint>

#include "publishing/burn/burn_codes.h"

namespace publishing {

struct TMediaInfo {
    HRESULT Status = S_OK;  // the result of the last step of the query
    bool MediaPresent = false;
    bool Blank = false;
    bool Rewritable = false;
    bool Writable = false;
    bool Usable = false;
    std::uint8_t Sessions = 0;
    std::uint8_t LastTrack = 0;
    std::uint32_t StartAddress = 0;  // 2,048-byte blocks
    std::uint32_t NextWritable = 0;
    std::uint32_t FreeBlocks = 0;
    std::int64_t FreeBytes = 0;
    std::int64_t Capacity = 0;
};

}  // namespace publishing
