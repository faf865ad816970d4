// tolvaro_raw.cpp — the two calls libTolvaro.so exports.
#include "rawlib/tolvaro_raw.h"

#include "rawlib/raw_decoder.h"

// Gives the shared library its two C entry points, each a plain forward into namespace rawlib,
// with no state or checks of its own. Default visibility keeps both names exported even when the
// rest is built hidden.
#define TOLVARO_RAW_EXPORT __attribute__((visibility("default")))

extern "C" {

TOLVARO_RAW_EXPORT int32_t RawInfo(const TRawFileAccess* access, TRawExifLocation* exifLocation,
                                   TRawInfo* info, const char* fileName, int32_t previewSelector,
                                   int32_t* width, int32_t* height, int32_t* colors, int32_t* bits,
                                   char make[64], char model[64], char dateTaken[64], uint8_t* abortFlag) {
    return rawlib::RunRawInfo(access, exifLocation, info, fileName, previewSelector, width, height, colors,
                              bits, make, model, dateTaken, abortFlag);
}

// The two integers and the second text have no names because nothing is done with them. They must
// stay in the list, or the function would no longer match TFromRawToPSDFunction and callers would
// pass shifted arguments.
TOLVARO_RAW_EXPORT int32_t FromRawToPSD(const TRawFileAccess* access, int32_t, int32_t, TRawInfo* info,
                                        TRawImageSink* sink, const char* fileName, const char*,
                                        TRawDecodeSettings* settings, uint8_t** rows, int32_t* width,
                                        int32_t* height, char make[64], char model[64], char dateTaken[64],
                                        uint8_t* abortFlag) {
    return rawlib::RunFromRawToPSD(access, info, sink, fileName, settings, rows, width, height, make, model,
                                   dateTaken, abortFlag);
}

}  // extern "C"
