// autoplay.cpp — the AutoPlay answer and the tray of a recorder.
#include "publishing/burn/autoplay.h"

#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/vcl/base/unique_fd.h"

namespace publishing {

// Answers the AutoPlay question from Allow and closes a recorder's tray; the answer is fixed
// before the handler runs, so a handler that changes Allow affects only later calls.
HRESULT TRotQueryCancel::AllowAutoPlay(const std::string& Path, std::uint32_t ContentType,
                                       const std::string& Label, std::uint32_t SerialNumber) {
    const HRESULT answer = Allow ? S_OK : S_FALSE;
    if (OnAllowAutoPlay) OnAllowAutoPlay(Allow, Path, ContentType, Label, SerialNumber);
    return answer;
}

bool LoadMedia(const std::string& device) {
    // O_NONBLOCK lets the open succeed with no disc in the drive.
    const UniqueFd fd(::open(device.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.Valid()) return true;
    return ::ioctl(fd.Get(), CDROMCLOSETRAY, 0) == 0;
}

}  // namespace publishing
