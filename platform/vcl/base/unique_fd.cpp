// unique_fd.cpp — closing an owned file descriptor.
#include "platform/vcl/base/unique_fd.h"

#include <unistd.h>

#include <cerrno>

// errno survives the close, so `fd.Reset(::open(...))` still tells why the open failed.
void UniqueFd::Reset(int fd) {
    if (fd_ >= 0) {
        const int saved = errno;
        ::close(fd_);
        errno = saved;
    }
    fd_ = fd;
}
