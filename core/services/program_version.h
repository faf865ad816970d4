// program_version.h — program versions. Executables here carry no version resource: the build
// writes the text file "VERSION" ("major.minor.release.build") into the program's folder, and a
// program without that file has no version.
#pragma once

#include <string>
#include <string_view>

namespace core {

inline constexpr const char* kVersionFileName = "VERSION";

struct ProgramVersion {
    int major = 0, minor = 0, release = 0, build = 0;
    // major x 100000 + minor x 10000 + release x 1000 + build: the one number two copies compare.
    long long Number() const { return major * 100000LL + minor * 10000LL + release * 1000LL + build; }
};

// "major.minor.release.build" (blanks and a final line break around it allowed); each part
// 0 .. 99999. False for anything else.
bool ParseVersionText(std::string_view text, ProgramVersion& version);
// The version of the program file `programPath`: the "VERSION" file beside it (the build), else
// the one in ../share/k7tolvaro/ beside it (an installed program). False when it is missing,
// unreadable or malformed.
bool ReadProgramVersion(const std::string& programPath, ProgramVersion& version);

}  // namespace core
