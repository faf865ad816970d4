// atomic_file.h — reading a whole file, and replacing one safely: temp file in the same
// folder, fsync, rename.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The whole content of `path`; nullopt when it cannot be opened or read, with `missing`
// set when that is because it does not exist (ENOENT or ENOTDIR).
std::optional<std::string> ReadWholeFile(const std::string& path, bool& missing);

// Writes `bytes` as the new content of `path`. The new content goes to a fresh file
// beside the target, is flushed to disk and renamed over the target, so a crash or a
// failed write leaves either the old or the new file, never half of one. An existing
// file keeps its permission bits; a symbolic link is followed and its target replaced.
// Raises EFCreateError ("Cannot create file \"%s\". <reason>") when the temporary file
// cannot be made, EWriteError ("Stream write error") when writing, flushing or renaming fails.
void WriteFileAtomically(const std::string& path, std::string_view bytes);
void WriteFileAtomically(const std::string& path, const void* data, std::size_t size);

// The text of an errno value, as the system words it.
std::string SystemErrorText(int error);
