// burned_file_compare.h — the verify of a burned disc: one file on the computer against its copy
// on the disc, read back through the recorder.
#pragma once

#include <functional>
#include <string>

namespace publishing {

class TDiscReader;

enum TCompareResult : int {
    cmpEqual = 0,
    cmpSizeDiffers = 11,
    cmpBytesDiffer = 12,
    cmpSourceNotOpened = 13,  // also for an empty name
    cmpCopyNotOpened = 14,
    cmpReadError = 15,  // either file could not be read to its end: never taken as equal
    cmpCancelled = 16,  // the compare was stopped: the pair is not known to be equal
};

// The block the two files are read in.
inline constexpr int kCompareBlock = 64000;

// Compares `source` with the file at `discPath` on the disc of `disc`, block by block; `between`
// runs after each block (the window lets its messages run there) and answers false to stop.
TCompareResult CompareBurnedFile(const std::string& source, TDiscReader& disc, const std::string& discPath,
                                 const std::function<bool()>& between = {});

}  // namespace publishing
