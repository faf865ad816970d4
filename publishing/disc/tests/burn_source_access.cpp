// burn_source_access.cpp — the test's reach into libisofs's burn source: its size and the first
// bytes of an image, the rest left as a hole.
#include "publishing/disc/tests/burn_source_access.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#define LIBISOFS_WITHOUT_LIBBURN 1
#include <libisofs/libisofs.h>

namespace disc_test {

std::int64_t BurnSourceSize(burn_source* s) {
    return s->get_size(s);
}

void WriteHead(burn_source* s, const std::string& path, std::int64_t head, std::int64_t total) {
    const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    std::vector<unsigned char> block(2048);
    for (std::int64_t done = 0; done < head && done < total; done += 2048) {
        ASSERT_EQ(s->read_xt(s, block.data(), 2048), 2048);
        ASSERT_EQ(::write(fd, block.data(), 2048), 2048);
    }
    ASSERT_EQ(::ftruncate(fd, total), 0);
    ::close(fd);
    s->cancel(s);
}

}  // namespace disc_test
