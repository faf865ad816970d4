// fixtures.cpp — temporary folders, files and the reference tool runner for tests.
#include "tests/harness/fixtures.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace testing_support {

namespace fs = std::filesystem;

namespace {
// Gives tests throw-away folders, whole-file reads and writes, child processes and a temporary cap
// on file size. Text and byte-vector writes both end in the string_view form of WriteBytes. A
// failed mkdtemp, open, write or utimes throws std::runtime_error, while RunTool reports trouble
// through its result. TempDir and FileSizeLimit change state outside the object when built and
// undo it when destroyed, so their scope bounds the effect.
std::string_view AsText(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}
}  // namespace

TempDir::TempDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp ? tmp : "/tmp";
    if (base.back() != '/') base += '/';
    std::string pattern = base + "t-XXXXXX";
    // mkdtemp overwrites the X's in place, so it needs a writable buffer with its own terminating
    // zero.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        throw std::runtime_error("mkdtemp failed: " + std::string(std::strerror(errno)));
    path_ = std::string(buf.data()) + "/";
}

TempDir::~TempDir() {
    // The error_code overloads keep file system errors from throwing, since an exception leaving a
    // destructor would end the process.
    std::error_code ec;
    // Folders made read-only by a test must not stop the clean-up.
    for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // A folder gets its owner bits back before the iterator steps into it. Symlinks are left
        // out because permissions() follows them and would change a folder outside this tree.
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(path_, ec);
}

std::string TempDir::operator/(std::string_view relative) const {
    return path_ + std::string(relative);
}

std::string TempDir::Write(std::string_view relative, std::string_view bytes) const {
    std::string path = *this / relative;
    fs::create_directories(fs::path(path).parent_path());
    WriteBytes(path, bytes);
    return path;
}

std::string TempDir::Write(std::string_view relative, const std::vector<std::uint8_t>& bytes) const {
    return Write(relative, AsText(bytes));
}

std::string TempDir::MakeDir(std::string_view relative) const {
    std::string path = *this / relative;
    fs::create_directories(path);
    if (path.back() != '/') path += '/';
    return path;
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    // istreambuf_iterator takes raw characters, so white space and zero bytes are kept; an empty
    // file gives an empty vector.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string ReadText(const std::string& path) {
    auto bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("write failed: " + path);
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    WriteBytes(path, AsText(bytes));
}

void SetModificationTime(const std::string& path, std::time_t when) {
    // utimes takes the access time first and the modification time second; both become `when` with
    // zero microseconds.
    struct timeval times[2] = {{when, 0}, {when, 0}};
    if (utimes(path.c_str(), times) != 0) throw std::runtime_error("utimes failed: " + path);
}

ToolResult RunTool(const std::string& program, const std::vector<std::string>& args, std::string_view input) {
    ToolResult result;
    QProcess process;
    QStringList list;
    for (const auto& a : args) list << QString::fromStdString(a);
    process.start(QString::fromStdString(program), list);
    // A program that has not started within 10 seconds leaves the default result: exit code -1 and
    // empty output.
    if (!process.waitForStarted(10000)) return result;
    if (!input.empty()) process.write(input.data(), static_cast<qint64>(input.size()));
    // Closing the input lets a tool that reads until end of file finish, even when no input was
    // given.
    process.closeWriteChannel();
    process.waitForFinished(120000);
    // A crash also gives -1, so the exit code alone does not tell it from a failed start.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    return result;
}

bool ToolAvailable(const std::string& program) {
    return !QStandardPaths::findExecutable(QString::fromStdString(program)).isEmpty();
}

std::string SourceDir() {
    const char* dir = std::getenv("TOLVARO_SOURCE_DIR");
    // An unset or empty variable gives "./", which depends on the working folder.
    std::string s = dir && *dir ? dir : ".";
    if (s.back() != '/') s += '/';
    return s;
}

void AppendBytes(std::vector<std::uint8_t>& bytes, std::initializer_list<int> values) {
    // The cast wraps: 256 is stored as 0 and -1 as 255.
    for (int v : values) bytes.push_back(static_cast<std::uint8_t>(v));
}

std::string BytesToString(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

std::string HugeFrameMetafile() {
    return BytesToString({0x01, 0x00, 0x09, 0x00, 0x00, 0x03, 0x16, 0x00, 0x00, 0x00, 0x00,
                          0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00,
                          0x0b, 0x02, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x0c,
                          0x02, 0x80, 0x3e, 0x80, 0x3e, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00});
}

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
    // The signal is ignored before the limit drops, because its default action ends the process.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    previousLimit_ = limit.rlim_cur;
    // Only the soft limit changes. The hard limit stays, so the destructor can raise the soft one
    // again without privileges. The limit covers the whole process, not one file.
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(previousLimit_);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The handler comes back last, once the old limit is in force again.
    std::signal(SIGXFSZ, previousHandler_);
}

}  // namespace testing_support
