// unique_fd_tests.cpp — the owner of a descriptor: closed when it goes or is reset, handed on by
// a move, and errno left as the open that filled it set it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/vcl/base/unique_fd.h"

namespace {

bool IsOpen(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

TEST(UniqueFd, ClosesOnceAndMovesOwnership) {
    int raw = -1;
    {
        UniqueFd a(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(a.Valid());
        raw = a.Get();
        UniqueFd b(std::move(a));
        EXPECT_FALSE(a.Valid());
        EXPECT_EQ(b.Get(), raw);
        UniqueFd c;
        c = std::move(b);
        EXPECT_TRUE(IsOpen(raw));
    }
    EXPECT_FALSE(IsOpen(raw));

    UniqueFd d(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    const int released = d.Release();
    EXPECT_FALSE(d.Valid());
    EXPECT_TRUE(IsOpen(released));  // the caller owns it now
    ::close(released);
}

TEST(UniqueFd, ResetKeepsTheErrnoOfTheFailedOpen) {
    UniqueFd fd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    const int old = fd.Get();
    fd.Reset(::open("/no/such/folder/file", O_RDONLY | O_CLOEXEC));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(fd.Valid());
    EXPECT_FALSE(IsOpen(old));
}

}  // namespace
