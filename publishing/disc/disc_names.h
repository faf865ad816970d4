// disc_names.h — the names a data disc accepts: at most 64 characters (counted as the disc's
// file system stores them, in UTF-16 code units) and none of / \ ; : ? * < > | or a control
// character; the automatic shortening with its program-wide counter (shared by the burner and the
// web gallery); and the names of a picture's voice memos that travel with it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace publishing {

inline constexpr int kDiscNameLimit = 64;

// The length of a UTF-8 name in UTF-16 code units (a byte that starts no valid character counts
// as one unit).
int DiscNameLength(std::string_view name);

// Cleaned := name with every forbidden character, every control character and every byte that is
// not valid UTF-8 replaced by "_". True when nothing was replaced and the name is not empty.
bool CleanDiscName(std::string_view name, std::string& cleaned);

// True for a name that goes on a disc as it is: not empty, clean and at most 64 units long.
bool IsDiscNameAllowed(std::string_view name);

// With Limit = 64 - reserve (reserve kept within 0..56): the cleaned name when it has at most
// Limit units; otherwise its first Limit div 2 - 3 units, "_", the counter as four upper-case
// hexadecimal digits, "_", and its last Limit - Limit div 2 - 3 units, and the counter is raised.
// The counter wraps after FFFF so the result never exceeds Limit; a character made of two units
// is never cut in half (the result is then one unit shorter).
std::string ShortenDiscName(std::string_view name, int reserve);

// The counter of automatic names: 0 when the program starts. Tests set it.
std::uint32_t DiscNameCounter();
void SetDiscNameCounter(std::uint32_t value);

// The three voice memo names of a picture, each ending in ".WAV": its name + ".WAV", its base name
// + ".WAV", and "SND_" + characters 5 to 8 of its base name + ".WAV" (all in its folder).
std::array<std::string, 3> CommentSoundNames(const std::string& picture);

}  // namespace publishing
