// unique_fd.cpp — closing an owned file descriptor.
#include "platform/vcl/base/unique_fd.h"

#include <unistd.h>

void UniqueFd::Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}
