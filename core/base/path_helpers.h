// path_helpers.h — taking path texts apart, final separators, true-case paths, unique
// temporary names and the monitor under a point.
//
// Paths are "/"-separated; a backslash and a colon are ordinary name characters here. Texts
// that come from Windows-made files are turned to slashes where they are read
// (BackslashesToSlashes), not by these helpers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QRect;

namespace core {

// The file-name part (the text after the last "/").
std::string SafeExtractFileName(std::string_view path);
// The folder part, including its final "/".
std::string SafeExtractFilePath(std::string_view path);
// The extension of the file-name part with its dot; empty when the name has no dot (a leading
// dot, as in ".bashrc", does not start an extension).
std::string SafeExtractFileExt(std::string_view path);
// The file-name part without its extension ("archive.tar.gz" gives "archive.tar").
std::string SafeExtractBaseName(std::string_view path);
// Deletes one final "/" in place.
void TrimTrailingBackslash(std::string& text);
// Empty stays empty; a text ending in "/" is unchanged; otherwise "/" is appended.
std::string AddTrailingBackslash(std::string_view text);
// The text without one final "/".
std::string RemoveTrailingBackslash(std::string_view text);

// The path with every existing component spelled as the file system stores it (on a file
// system that ignores case, "/media/card/dcim" may be stored as "DCIM"); components that do
// not exist, or sit on a drive that is not ready, keep the caller's spelling. The result has
// no final "/".
std::string GetTrueCasePath(const std::string& path);

// Reserves a numbered name in `folder`: tries folder + prefix + number + ext for the numbers
// start, start + 1, … (`tries` of them), the number written with `digits` digits (leading zeros,
// only its last `digits` digits count). Each candidate is created with an exclusive create, so
// an existing file is never replaced and two callers racing for one name get different names.
// True with `name` set when a file was made; false when every candidate existed or the folder
// does not take new files (`cannotCreate` then says which).
bool ReserveNumberedName(const std::string& folder, const std::string& prefix, const std::string& ext,
                         int digits, std::int64_t start, int tries, std::string& name,
                         bool* cannotCreate = nullptr);

// A temporary file name in `folder` that did not exist.
//   ext ".TMP" (any case): prefix + a hexadecimal number + ".TMP"; with makeUnique the file is
//   created (an unused number is picked), without it the number 1 is used and nothing is checked.
//   Other extensions (a leading "@" is dropped, so "@.TMP" asks for numbered ".TMP" names): the
//   numbers start at the last `digits` digits of the milliseconds since midnight and 200 are
//   tried; the name found is reserved by an empty file of that name.
// When no name could be reserved, `name` is a time-based name that may exist already and the
// answer is false; callers that write to the name must not replace a file they did not make.
bool MakeUniqueTempFileName(const std::string& folder, const std::string& prefix, const std::string& ext,
                            int digits, bool makeUnique, std::string& name);

// Index of the monitor whose rectangle holds the point (left and top inclusive); the highest
// index when several do; 0 when none.
int MonitorIndexAt(int x, int y, const std::vector<QRect>& monitors);
// The same over the screens of the running application, in their order.
int MonitorIndexAt(int x, int y);

}  // namespace core
