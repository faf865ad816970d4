// damaged_file.cpp — telling a damaged settings file and keeping a copy of it.
#include "platform/vcl/base/damaged_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/base/unique_fd.h"

bool LooksLikeDamagedText(std::string_view bytes) {
    for (const char ch : bytes) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control codes;
        // the cast keeps UTF-8 text from looking damaged.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != 0x1A) return true;
    }
    return false;
}

std::string KeepDamagedCopy(const std::string& path) {
    bool missing = false;
    const auto bytes = ReadWholeFile(path, missing);
    if (!bytes) return {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    const std::string stem = path + ".damaged-" + stamp;
    // The first try uses the bare stem, later ones "-2" to "-99"; after that the result is empty.
    for (int n = 1; n < 100; ++n) {
        const std::string name = n == 1 ? stem : stem + "-" + std::to_string(n);
        // O_EXCL makes the open fail on an existing name, so an earlier copy is never overwritten.
        // Mode 0600 limits the copy to its owner.
        UniqueFd fd(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!fd.Valid()) {
            if (errno == EEXIST) continue;
            return {};
        }
        try {
            WriteAllToFd(fd.Get(), bytes->data(), bytes->size());
        } catch (const Exception&) {
            fd.Reset();
            ::unlink(name.c_str());
            return {};
        }
        // A name is returned only after the flush succeeds; a failed write or flush removes the
        // partial copy.
        if (::fsync(fd.Get()) != 0) {
            fd.Reset();
            ::unlink(name.c_str());
            return {};
        }
        return name;
    }
    return {};
}
