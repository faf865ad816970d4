// burned_file_compare.cpp — comparing a source file with its copy on the disc.
#include "publishing/burn/burned_file_compare.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/vcl/base/unique_fd.h"
#include "publishing/burn/disc_reader.h"

namespace publishing {

namespace {

// Fills `buffer` with up to `want` bytes: the count read, less only at the end; -1 on an error.
long ReadFull(int fd, char* buffer, long want) {
    long done = 0;
    while (done < want) {
        const ssize_t n = ::read(fd, buffer + done, static_cast<std::size_t>(want - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += n;
    }
    return done;
}

long ReadFull(TDiscFile& file, char* buffer, long want) {
    long done = 0;
    while (done < want) {
        const int n = file.Read(buffer + done, static_cast<int>(want - done));
        if (n < 0) return -1;
        if (n == 0) break;
        done += n;
    }
    return done;
}

}  // namespace

TCompareResult CompareBurnedFile(const std::string& source, TDiscReader& disc, const std::string& discPath,
                                 const std::function<bool()>& between) {
    if (source.empty()) return cmpSourceNotOpened;
    UniqueFd fd(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return cmpSourceNotOpened;
    std::string error;
    std::unique_ptr<TDiscFile> copy = disc.OpenFile(discPath, error);
    if (!copy) return cmpCopyNotOpened;
    if (copy->Size() != static_cast<std::int64_t>(st.st_size)) return cmpSizeDiffers;
    std::vector<char> a(kCompareBlock), b(kCompareBlock);
    std::int64_t left = st.st_size;
    while (left > 0) {
        const long want = static_cast<long>(std::min<std::int64_t>(kCompareBlock, left));
        const long na = ReadFull(fd.Get(), a.data(), want);
        const long nb = ReadFull(*copy, b.data(), want);
        // A file that ends early or cannot be read is no proof of a good copy.
        if (na != want || nb != want) return cmpReadError;
        if (std::memcmp(a.data(), b.data(), static_cast<std::size_t>(want)) != 0) return cmpBytesDiffer;
        left -= want;
        if (between && !between()) return cmpCancelled;
    }
    return cmpEqual;
}

}  // namespace publishing
