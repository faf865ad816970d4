// raw_session.h — the inside of one call of libTolvaro.so, shared by the file that opens the
// RAW file and answers the calls (raw_decoder.cpp) and the one that develops it
// (raw_develop.cpp): the LibRaw object, the caller's tables, and the exception a caller slot
// raised, kept until control is back on the library's side.
#pragma once

#include <libraw/libraw.h>

#include <cstdint>
#include <exception>
#include <memory>

#include "rawlib/table_datastream.h"
#include "rawlib/tolvaro_raw.h"

namespace rawlib::detail {

// Progress: LibRaw's stages fill 0..90 of 100, writing the rows the rest.
inline constexpr int kProgressTotal = 100;

// LibRaw with its step hooks reachable.
class HookedLibRaw : public LibRaw {
public:
    using LibRaw::LibRaw;
    void SetPrePreinterpolateHook(process_step_callback hook) { callbacks.pre_preinterpolate_cb = hook; }
};

struct Session {
    std::unique_ptr<HookedLibRaw> raw;
    std::unique_ptr<TableDatastream> stream;
    TRawImageSink* sink = nullptr;
    std::exception_ptr pending;
    TRawImageDescription description{};
    bool exifSeen = false;
    std::int64_t exifBase = 0;
    std::int64_t fileSize = 0;

    ~Session() {
        if (sink) sink->Description = nullptr;
    }

    // Runs a caller slot; an exception is kept and makes the result false.
    template <class F>
    bool Call(F&& f) {
        if (pending) return false;
        try {
            f();
            return true;
        } catch (...) {
            // Kept and raised again once control is back on our side (the C interface cannot carry
            // exceptions).
            pending = std::current_exception();
            return false;
        }
    }
};

// The session whose processing is running on this thread (for LibRaw's step hooks,
// which carry no data pointer of ours).
extern thread_local Session* t_session;

// The library's description of the picture, from what LibRaw knows now.
void FillDescription(Session& s);
// LibRaw's step before interpolation: the sink's colour filter on the working picture.
void OnPrePreinterpolate(void*);
// A LibRaw result of a decode as the library's result.
std::int32_t MapDecodeResult(int rc);

// The full decode into the caller's rows: unpack once, develop, and develop again for each
// answer 1 of the sink's development hook.
std::int32_t Develop(Session& s, TRawDecodeSettings& settings, std::uint8_t** rows, std::int32_t* width,
                     std::int32_t* height);

}  // namespace rawlib::detail
