// program_version.cpp — the "VERSION" file beside a program.
#include "core/services/program_version.h"

#include <array>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/os/special_folders.h"

namespace core {

// Finds a program's version by reading a small text file and parsing it strictly. The reader looks
// beside the program first and turns to the data folder only if that file can't be opened, so a
// malformed file beside the program ends the search. The parser trims blanks at both ends, wants
// four digit groups joined by single dots, and sets the caller's version only once the whole text
// has passed.
bool ParseVersionText(std::string_view text, ProgramVersion& version) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    std::array<int, 4> parts{};
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            if (p == end || *p != '.') return false;
            ++p;
        }
        if (p == end || *p < '0' || *p > '9') return false;
        auto [next, ec] = std::from_chars(p, end, parts[i]);
        // from_chars reports an int overflow through ec; the second test stops values that still
        // fit, such as 100000.
        if (ec != std::errc() || parts[i] > 99999) return false;
        p = next;
    }
    if (p != end) return false;
    version = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

bool ReadProgramVersion(const std::string& programPath, ProgramVersion& version) {
    const auto slash = programPath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : programPath.substr(0, slash + 1);
    std::ifstream in(folder + kVersionFileName, std::ios::binary);
    if (!in) in.open(os::ProgramDataFolderOf(folder) + kVersionFileName, std::ios::binary);
    if (!in) return false;
    // At most 64 bytes are read. A shorter file sets the stream's fail state, so the length comes
    // from gcount().
    std::string text(64, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return ParseVersionText(text, version);
}

}  // namespace core
