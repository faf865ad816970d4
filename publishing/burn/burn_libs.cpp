// burn_libs.cpp — the one-time start of the recorder libraries and their message queue.
#include "publishing/burn/burn_libs.h"

#include <array>
#include <cerrno>
#include <mutex>

#include "publishing/disc/disc_image.h"

namespace publishing {

// Starts the recorder libraries once per process and drains their queued problems into one text.
// The start queues messages from SORRY upwards and prints none; TakeBurnMessages asks for the same
// minimum and appends the disc image's own problems.
bool InitBurnLibraries(std::string& error) {
    static std::once_flag once;
    static std::string failure;
    std::call_once(once, [] {
        std::array<char, 1024> msg{};
        if (!burn::isoburn_initialize(msg.data(), 0)) {
            failure = std::string("The disc recorder library could not start: ") + msg.data();
            return;
        }
        char queue[] = "SORRY", print[] = "NEVER", prefix[] = "";
        burn::burn_msgs_set_severities(queue, print, prefix);
        // Names come and go as UTF-8, whatever the locale says; libisofs's own problems are queued.
        char utf8[] = "UTF-8";
        iso_set_local_charset(utf8, 0);
        iso_set_msgs_severities(queue, print, prefix);
    });
    // The start is not tried again after a failure, so later calls return the same text and false.
    error = failure;
    return failure.empty();
}

std::string TakeBurnMessages(bool* roomRanOut) {
    std::string text;
    std::array<char, BURN_MSGS_MESSAGE_LEN> message{};
    std::array<char, 81> severity{};
    int code = 0, osErrno = 0;
    char minimum[] = "SORRY";
    // Each call takes one message off the queue, so the loop leaves it without any at this
    // severity.
    while (burn::burn_msgs_obtain(minimum, &code, message.data(), &osErrno, severity.data()) == 1) {
        if (!text.empty()) text += "\n";
        text += message.data();
        // Only ever set to true, so the caller must start it at false.
        if (roomRanOut && (osErrno == ENOSPC || osErrno == EFBIG || osErrno == EDQUOT)) *roomRanOut = true;
    }
    const std::string image = TDiscImage::TakeImageProblems();
    if (!image.empty()) text += (text.empty() ? "" : "\n") + image;
    return text;
}

}  // namespace publishing
