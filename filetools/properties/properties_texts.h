// properties_texts.h — the texts of the "Image Properties" window and the about box: a file's
// size and attributes, and the program's name with its version.
#pragma once

#include <cstdint>
#include <string>

namespace filetools {

// kilobytes + "K Bytes (" + bytes + " bytes )", both with "," between groups of three digits.
std::string FileSizeText(std::int64_t bytes);
// " - ReadOnly", " - Hidden", " - System", " - Archived" for the bits set, then " -";
// "No Attributes" when none is set or the attributes could not be read (faInvalid).
std::string AttributesText(int attributes);
// "K7 - Tolvaro " + major + "." + minor + release (5.1.2 reads 5.12); the name alone without a
// version.
std::string ProgramAndVersionText(bool hasVersion, int major, int minor, int release);

}  // namespace filetools
