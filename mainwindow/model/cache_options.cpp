// cache_options.cpp — slider texts, the drive check and the timed drive write test.
#include "mainwindow/model/cache_options.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/os/path_tools.h"
#include "platform/vcl/base/unique_fd.h"

namespace mainwindow {

namespace {

// Drives and folders here are roots with their "/"; an empty one is "/".
std::string WithSlash(std::string_view s) {
    // Makes the texts of the cache sliders, checks a chosen cache drive and times writes to find
    // the fastest one. ProbeFolderWritable and TimeDriveWrite share the same steps: make the
    // missing folders, create a uniquely named file, write, close, unlink, then remove the folders
    // made. TimeDriveWrite's answers are carried in DriveTestResult to DriveTestLines and
    // FastestDrive, which DriveTestReport joins. CheckCacheDrive reaches the disk, the messages
    // and the cache only through its ports.
    return os::DriveWithSlash(s);
}

// Makes `folder` and its missing parents; the folders made, deepest last.
bool MakeFolders(const std::string& folder, std::vector<std::string>& made) {
    std::vector<std::string> missing;
    std::filesystem::path p(folder);
    std::error_code ec;
    // Climbs from the wanted folder to the nearest existing parent, so the list runs deepest first
    // and has to be walked backwards for mkdir.
    while (!p.empty() && !std::filesystem::exists(p, ec)) {
        missing.push_back(p.string());
        const auto parent = p.parent_path();
        // A root path is its own parent; without this stop the loop would not end there.
        if (parent == p) break;
        p = parent;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // EEXIST is accepted because a folder given with a trailing "/" is listed twice, as "x/"
        // and "x", and the second mkdir finds it already there. On another error `made` still
        // holds what was created, so callers clean up after a false result too.
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) return false;
        made.push_back(*it);
    }
    // EEXIST also arises when a plain file has the name, so this final test decides whether a
    // folder is really there.
    return std::filesystem::is_directory(folder, ec);
}

void RemoveMadeFolders(const std::vector<std::string>& made) {
    // Goes deepest first, since a parent can be removed only after its children. A folder that
    // holds something makes rmdir fail, and that result is ignored on purpose.
    for (auto it = made.rbegin(); it != made.rend(); ++it) ::rmdir(it->c_str());  // only when empty
}

// A new file of a unique name in `folder` (O_EXCL through mkstemp); none when none can be made.
UniqueFd CreateUniqueFile(const std::string& folder, std::string& name) {
    std::string pattern = WithSlash(folder) + "~QXdrive_XXXXXX";
    // mkostemp replaces the X characters inside the string itself, so `pattern` holds the real
    // file name afterwards.
    UniqueFd fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (fd.Valid()) name = pattern;
    return fd;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // write may accept fewer bytes than asked for, so the loop moves on by n until nothing
        // remains. An interrupted call is repeated with the same data.
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

constexpr std::array<const char*, 9> kMegaPixelSizes = {"Any Image Size", "1250x839",  "1768x1186",
                                                        "2165x1453",      "2500x1678", "2795x1876",
                                                        "3062x2055",      "3307x2220", "3535x2374"};

}  // namespace

std::string MegaPixelSizeText(int position) {
    // Valid positions are 0 to 8; others give an empty text instead of reading past the table.
    if (position < 0 || position >= static_cast<int>(kMegaPixelSizes.size())) return {};
    return kMegaPixelSizes[static_cast<std::size_t>(position)];
}

std::string CacheFilesLabel(int position) {
    return std::to_string(position * kCacheFilesStep) + " Cached images";
}

std::string CacheSpaceLabel(int position) {
    return std::to_string(position * kCacheSpaceStepMB) + "MB Minimum free space";
}

std::string CacheMegaPixelsLabel(int position) {
    return std::to_string(position) + "MP image size   (" + MegaPixelSizeText(position) + ")";
}

std::string GroupedNumber(std::int64_t value) {
    const bool negative = value < 0;
    // The sign is put aside so that only digits are counted; otherwise -123 would come out as
    // "-,123".
    std::string digits = std::to_string(negative ? -value : value);
    // Works from the right so that earlier inserts don't shift the later places: 1234567 becomes
    // 1234,567 at i = 4 and 1,234,567 at i = 1. Stopping at i > 0 avoids a leading comma for 123.
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<std::size_t>(i), ",");
    return negative ? "-" + digits : digits;
}

std::string CacheFolderOnDrive(const std::string& drive, const std::string& subFolder) {
    return WithSlash(drive) + "Temp/" + subFolder + "/";
}

bool ProbeFolderWritable(const std::string& folder) {
    std::vector<std::string> made;
    bool ok = MakeFolders(folder, made);
    if (ok) {
        std::string name;
        UniqueFd fd = CreateUniqueFile(folder, name);
        ok = fd.Valid();
        if (ok) {
            // Creating the file is not proof enough, since a full drive may still take an empty
            // file but no data.
            ok = WriteAll(fd.Get(), "x", 1);
            // close() reports a late write error: the descriptor leaves its owner for it.
            ok = ::close(fd.Release()) == 0 && ok;
            ::unlink(name.c_str());
        }
    }
    // Runs after the unlink, because rmdir needs empty folders, and also when MakeFolders got only
    // part of the way.
    RemoveMadeFolders(made);
    return ok;
}

bool CheckCacheDrive(const CacheDriveCheckInput& input, const CacheDriveCheckPorts& ports) {
    const std::string drive = WithSlash(input.chosenDrive);
    const std::string current = WithSlash(input.currentDrive);
    const bool changed = drive != current;
    const std::string title = "Drive " + drive + " can not be used as your cache drive!";
    // Can be negative when the wanted minimum exceeds the free space.
    const std::int64_t room = input.freeMB - input.minFreeMB;
    const auto show = [&](CacheMessage m) {
        if (ports.show) ports.show(m);
    };
    // With a minimum of 160 MB, 260 MB free leaves 100 and passes, while 259 leaves 99 and does
    // not. The unchanged drive passes with less only while caching is on; with caching off it ends
    // at the "Drive full" message.
    if (room > 99 || (!changed && input.cachingOnNow)) {
        // Reached only for the unchanged drive with caching on, as a changed one needs room above
        // 99. It informs and goes on, so the result can still be true.
        if (room < 0)
            show({"Caching turned off...", "Cache is turned off because of your choice of settings.",
                  "If you position the \"Minimum Free Disk Space\" slider so that the free space on the "
                  "caching "
                  "drive is NOT ENOUGH to have the amount of \"Minimum Free Disk Space\" that you selected, "
                  "then "
                  "you have basically turned caching OFF!"});
        // A missing `writable` port counts as a refusal, unlike the other two ports, which are
        // simply left out.
        if (!ports.writable || !ports.writable(drive)) {
            show({"Drive access error...", title,
                  "You should pick a drive letter that you have WRITE ACCESS for. The drive appears to be "
                  "write "
                  "protected which means you can not stote files to the drive."});
            return false;
        }
        // Comes after the write test, so a refused drive leaves the existing cache untouched.
        if (changed) {
            show({"Cache drive change...", "Cache is reset and will start slow again.",
                  "Since you have CHANGED the drive used for holding the cached files from   " + current +
                      "   to   " + drive +
                      "  , your cache will be reset.\r\rThis means all files that were cached and loading "
                      "FASTER "
                      "than normal, will now load at normal speed until they are cached once again."});
            if (ports.clearCache) ports.clearCache();
        }
        return true;
    }
    show(
        {"Drive full...", title,
         "You should pick a different drive for the cached files, OR reduce the \"Minimum Free Disk Space:\" "
         "option.\r\rThe drive used for cached files, needs to make sure that at least 100MB can be used on "
         "it."});
    return false;
}

std::int64_t TimeDriveWrite(const std::string& folder, std::uint64_t freeBytes, const DriveWriteTest& test) {
    if (freeBytes < kDriveTestMinFree || !test.nowMs) return kDriveNotTested;
    // The clock starts before the folders and the file are made, so that work is part of the
    // measured time.
    const std::int64_t start = test.nowMs();
    std::vector<std::string> made;
    if (!MakeFolders(folder, made)) {
        RemoveMadeFolders(made);
        return kDriveNotTested;
    }
    std::string name;
    UniqueFd file = CreateUniqueFile(folder, name);
    // A borrowed descriptor: `file` remains the owner and closes it on an early exit, until
    // Release hands it over below.
    const int fd = file.Get();
    if (!file.Valid()) {
        RemoveMadeFolders(made);
        return kDriveNotTested;
    }
    std::array<char, kDriveTestRecordSize> record{};
    bool failed = false, slow = false;
    // The second pass first empties the file, so it does not grow beyond one pass: 51200 records
    // of 1024 bytes are 50 MB, within the 100 MB required to be free.
    for (int pass = 0; pass < 2 && !failed && !slow; ++pass) {
        // The second pass writes the file again from its start.
        if (pass == 1 && (::lseek(fd, 0, SEEK_SET) != 0 || ::ftruncate(fd, 0) != 0)) {
            failed = true;
            break;
        }
        for (int i = 0; i < test.records; ++i) {
            if (!WriteAll(fd, record.data(), record.size())) {
                failed = true;
                break;
            }
            // Checked after each record, so a slow drive is given up soon after the limit instead
            // of finishing both passes.
            if (test.nowMs() - start > kDriveTestLimitMs) {
                slow = true;
                break;
            }
        }
    }
    // Written data may still sit in the system's memory; fsync waits until it is handed to the
    // device, so the time below reflects the drive. It is skipped once the outcome is settled.
    if (!failed && !slow && ::fsync(fd) != 0) failed = true;
    // close() reports a late write error: the descriptor leaves its owner for it.
    if (::close(file.Release()) != 0) failed = true;
    ::unlink(name.c_str());
    RemoveMadeFolders(made);
    // Failure is tested before slowness, so a drive that was slow and then failed to close is
    // reported as not tested.
    if (failed) return kDriveNotTested;
    const std::int64_t elapsed = test.nowMs() - start;
    // The loop may end within the limit while fsync pushes the total past it, hence the second
    // comparison.
    if (slow || elapsed > kDriveTestLimitMs) return kDriveTooSlow;
    // 0 and 1 are the two answers that are not times.
    return std::max<std::int64_t>(2, elapsed);
}

std::string DriveTestLines(const std::vector<DriveTestResult>& results) {
    std::string lines;
    for (const DriveTestResult& r : results) {
        // Untested drives leave no line, while drives over the limit are still listed.
        if (r.result == kDriveNotTested) continue;
        lines += "           " + r.drive + "   test time: ";
        if (r.result == kDriveTooSlow) {
            lines += "( >20 Seconds)";
        } else {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%6.2f", static_cast<double>(r.result) / 1024.0);
            lines += "(" + std::string(seconds) + ")";
        }
        // Integer division drops the part below a whole MB: 104857600 bytes print as 100.
        lines += "  (Available space=" + GroupedNumber(static_cast<std::int64_t>(r.freeBytes / 1024 / 1024)) +
                 "MB\r";
    }
    return lines;
}

std::string FastestDrive(const std::vector<DriveTestResult>& results) {
    // Points into `results`, and its drive name is copied out before returning. The strict
    // comparison lets the first of two equal times win, and the two answers that are not times are
    // passed over.
    const DriveTestResult* best = nullptr;
    for (const DriveTestResult& r : results)
        if (r.result > kDriveTooSlow && (!best || r.result < best->result)) best = &r;
    return best ? best->drive : "?";
}

std::string DriveTestReport(const std::vector<DriveTestResult>& results) {
    return "The following drives with at least 100MB free space have been tested:\r" +
           DriveTestLines(results) + "\rThe BEST(fastest) drive for the cache is \"" + FastestDrive(results) +
           "\". NOTE: You should also make sure the drive you select has plenty of free disk space. It's of "
           "no "
           "value to select a super fast drive with very little free disk space.";
}

}  // namespace mainwindow
