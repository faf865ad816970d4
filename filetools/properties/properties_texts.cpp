// properties_texts.cpp — the properties and about texts.
#include "filetools/properties/properties_texts.h"

#include "core/base/text_helpers.h"
#include "platform/os/file_queries.h"

namespace filetools {

// Turns plain numbers into display texts without opening any file, so callers look up the size,
// attributes and version themselves.
std::string FileSizeText(std::int64_t bytes) {
    if (bytes < 0) bytes = 0;
    // The division drops the remainder: 1023 bytes read 0K, and 1,536,000 read 1,500K.
    return core::IntToTextThousands(bytes / 1024) + "K Bytes (" + core::IntToTextThousands(bytes) +
           " bytes )";
}

std::string AttributesText(int attributes) {
    // Compared as a whole before the bits are tested, so the failure marker is not listed as
    // attributes.
    if (attributes == os::faInvalid) return "No Attributes";
    std::string text;
    if (attributes & os::faReadOnly) text += " - ReadOnly";
    if (attributes & os::faHidden) text += " - Hidden";
    if (attributes & os::faSysFile) text += " - System";
    if (attributes & os::faArchive) text += " - Archived";
    return text.empty() ? "No Attributes" : text + " -";
}

std::string ProgramAndVersionText(bool hasVersion, int major, int minor, int release) {
    std::string text = "K7 - Tolvaro ";
    if (hasVersion) text += std::to_string(major) + "." + std::to_string(minor) + std::to_string(release);
    return text;
}

}  // namespace filetools
