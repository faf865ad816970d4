// fixtures.h — small helpers that tests share: temporary folder trees, files with
// given bytes and times, a reference tool runner and font checks.
#pragma once

#include <cstdint>
#include <ctime>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// A fresh folder under $TMPDIR (which the test main points at the binary's own
// temporary root), removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder's path, ending with "/".
    const std::string& Path() const { return path_; }
    // Path() + relative.
    std::string operator/(std::string_view relative) const;

    // Writes `bytes` to Path()/relative, making the folders on the way.
    std::string Write(std::string_view relative, std::string_view bytes) const;
    std::string Write(std::string_view relative, const std::vector<std::uint8_t>& bytes) const;
    // Makes the folder Path()/relative (and its parents).
    std::string MakeDir(std::string_view relative) const;

private:
    std::string path_;
};

// Whole-file helpers.
std::vector<std::uint8_t> ReadBytes(const std::string& path);
std::string ReadText(const std::string& path);
void WriteBytes(const std::string& path, std::string_view bytes);
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
// Appends byte values (each taken modulo 256) to a hand-built file.
void AppendBytes(std::vector<std::uint8_t>& bytes, std::initializer_list<int> values);
// The bytes as a string, for the APIs that take file contents as text.
std::string BytesToString(const std::vector<std::uint8_t>& bytes);
// A 44-byte Windows metafile whose window claims 16000 x 16000 (1 GB at 32 bits): a header, a
// window origin and extent, and the end record, with no drawing.
std::string HugeFrameMetafile();
// Sets the modification time (seconds since the epoch, UTC) of a file or folder.
void SetModificationTime(const std::string& path, std::time_t when);

// A command run with an argument list, never through a shell.
struct ToolResult {
    int exitCode = -1;  // -1 when the program could not be started
    std::string out;
    std::string err;
};
ToolResult RunTool(const std::string& program, const std::vector<std::string>& args,
                   std::string_view input = {});
// True when `program` is found on PATH.
bool ToolAvailable(const std::string& program);

// ImageMagick is called by its versioned name: a plain `convert` earlier on PATH
// may be a wrapper that paints transparent areas white.
inline constexpr const char* kImageMagick = "convert-im6.q16";

// True when the font family is installed (offscreen Qt draws a missing font as
// boxes without a warning, so text measuring tests check first).
// Defined in fonts.cpp, which only the Qt Gui and widget test mains link.
bool FontInstalled(const std::string& family);

// While alive, a file this process writes may grow to at most `bytes` (binding for root as well);
// writes beyond fail with EFBIG instead of raising SIGXFSZ: the disk "fills up".
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    std::uint64_t previousLimit_ = 0;
    void (*previousHandler_)(int) = nullptr;
};

// The checkout's root (from TOLVARO_SOURCE_DIR, set by ctest), ending with "/".
std::string SourceDir();

}  // namespace testing_support
