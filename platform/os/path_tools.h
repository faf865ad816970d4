// path_tools.h — small POSIX path and file helpers the other os modules share.
#pragma once

#include <sys/types.h>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/vcl/base/unique_fd.h"

namespace os {

// The folder part of `path` (everything up to the last "/", without it; "/" for a
// name in the root, "." for a bare name).
std::string ParentOf(std::string_view path);
// The last component of `path` (a trailing "/" is ignored).
std::string NameOf(std::string_view path);
// `folder` with exactly one "/" at its end (an empty folder stays empty).
std::string WithSlash(std::string_view folder);
// The root of a drive with its "/": as WithSlash, but a drive not named (empty) is the root
// of the file system, "/".
std::string DriveWithSlash(std::string_view drive);
// `path` without a trailing "/" (except for "/" itself).
std::string WithoutSlash(std::string_view path);
// `path` made absolute against the current folder and cleaned lexically (".", "..",
// doubled "/"); no link is followed.
std::string AbsolutePath(std::string_view path);
// The real path of `path`: the longest existing leading part is resolved with
// realpath(), the rest is appended as written. Empty when `path` is empty.
std::string RealPathOf(std::string_view path);

// Exact comparison of paths: the file system is case-sensitive, so two paths name the same
// file only when their bytes are equal. Trailing "/" are ignored ("/p/Photos/" is "/p/Photos";
// "/" stays the root), nothing else is cleaned.
bool SamePath(std::string_view a, std::string_view b);
// True when `path` is `folder` itself or lies inside it, compared at component boundaries:
// "/p/Photos/a.jpg" and "/p/Photos" are within "/p/Photos/", "/p/Photos2" is not.
bool PathIsWithin(std::string_view path, std::string_view folder);

// The last extension of a name with its dot ("a.tar.gz" -> ".gz"); a leading dot
// does not start an extension (".bashrc" has none).
std::string ExtensionOf(std::string_view name);
// ASCII upper and lower case, byte for byte (multi-byte UTF-8 is left alone).
std::string AsciiUpper(std::string_view text);
std::string AsciiLower(std::string_view text);
bool EndsWithNoCase(std::string_view text, std::string_view tail);
// Unicode upper case of UTF-8 text, for texts the user reads ("straße" -> "STRASSE").
std::string UnicodeUpper(std::string_view text);

// The value of one hexadecimal digit (either case), or -1 for any other character.
int HexDigitValue(char c);

// Percent-encoding: ASCII letters and digits and the bytes in `alsoKept` stay, every
// other byte becomes %XX (upper-case hex).
std::string PercentEncode(std::string_view text, std::string_view alsoKept);
// Percent-encoding of a path for URLs and trash records: every byte except the
// unreserved ones (A-Z a-z 0-9 - . _ ~) and "/" becomes %XX.
std::string PercentEncodePath(std::string_view path);
// The reverse; a malformed escape is kept as it stands.
std::string PercentDecode(std::string_view text);

// Writes `bytes` to `path` through a temporary file in the same folder that is
// flushed and then renamed over it, so a crash leaves the old file or the new one.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t mode = 0644);
// Reads a whole file; false when it cannot be read or is larger than `limit`.
bool ReadWholeFile(const std::string& path, std::string& out, std::uint64_t limit = 16u << 20);

// Removes a folder and everything in it without following any symbolic link and
// without leaving the file system the folder is on. True when it is gone.
bool RemoveTree(const std::string& folder);

// An owned file descriptor: the platform's one (platform/vcl/base/unique_fd.h).
using ::UniqueFd;

}  // namespace os
