// atomic_file.h — reading a whole file, and replacing one safely: temp file in the same
// folder, fsync, rename.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/vcl/base/exceptions.h"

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
// The same, a new file getting `newFileMode` (the umask applies) and a symbolic link being
// replaced itself rather than followed.
void WriteFileAtomically(const std::string& path, std::string_view bytes, unsigned newFileMode);

// ---- The one atomic replace ------------------------------------------------------------------
// Every writer that replaces a whole file goes through ReplaceFileAtomically: the content is
// written to a fresh file beside the target (O_EXCL), flushed (fsync), renamed over the target,
// and the folder is flushed so that the rename itself lasts. A failure at any step removes the
// temporary file and leaves the old file as it was, byte for byte.

// The steps of a replace that can fail (and that the fault seam below makes fail).
enum class ReplaceStep { Write, Flush, Rename };

struct ReplaceOptions {
    // Permission bits of a file that did not exist (the umask applies); a replaced file keeps its own.
    unsigned newFileMode = 0666;
    // A symbolic link's target is replaced; false replaces the link itself.
    bool followLink = true;
    // Bits added to a replaced file's own (a picture save makes the file writable for its owner).
    unsigned keptModeAdd = 0;
    // Called once the new content is on disk, just before the rename: the old file's last chance
    // (a save moves it to the trash). False stops the replace as a failed rename does.
    std::function<bool()> beforeRename;
    // The writer's own view of the fault seam (an owner's instance-scoped hook): true makes that
    // step fail as the process-wide ReplaceFaultScope does.
    std::function<bool(ReplaceStep)> fault;
};

// EWriteError ("Stream write error") that says which step failed.
class EReplaceError : public EWriteError {
public:
    explicit EReplaceError(ReplaceStep step) : EWriteError("Stream write error"), Step(step) {}
    ReplaceStep Step;
};

// Replaces `path` with what `writeContent` writes to the descriptor it is given (it raises on
// failure; what it raises goes on to the caller after the temporary file is removed). Raises
// EFCreateError when the temporary file cannot be made, EReplaceError when a step fails.
void ReplaceFileAtomically(const std::string& path, const std::function<void(int fd)>& writeContent,
                           const ReplaceOptions& options = {});

// Flushes a folder's entries to disk, so that a rename or a new name in it lasts a crash (for
// writers whose last step is a rename of their own, as a multi-file commit). Failures are ignored:
// some file systems cannot flush a folder, and the data itself is already on disk.
void FlushFolder(const std::string& folder);

// Writes all of `size` bytes to `fd`; raises EReplaceError(Write) when the system refuses.
void WriteAllToFd(int fd, const void* data, std::size_t size);

// Test seam: while a scope lives, the named step of every atomic replace of this process fails
// as the system call would (errno EIO). Scopes nest; the innermost one counts.
class ReplaceFaultScope {
public:
    explicit ReplaceFaultScope(ReplaceStep step);
    ~ReplaceFaultScope();
    ReplaceFaultScope(const ReplaceFaultScope&) = delete;
    ReplaceFaultScope& operator=(const ReplaceFaultScope&) = delete;

private:
    ReplaceFaultScope* outer_;
    ReplaceStep step_;
    friend bool ReplaceStepFails(ReplaceStep step);
};
// True when the fault seam makes `step` fail now (for writers that keep a step of their own).
bool ReplaceStepFails(ReplaceStep step);

// The text of an errno value, as the system words it.
std::string SystemErrorText(int error);
