// autoplay.h — what the burner window uses to keep discs from starting programs while it is open
// (TRotQueryCancel, which keeps its interface although the desktop here has no such question to
// answer: Register reports that nothing could be registered) and LoadMedia, which closes a
// recorder's tray.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "publishing/burn/burn_codes.h"

namespace publishing {

inline constexpr HRESULT S_FALSE = 1;

using TAllowAutoPlayEvent = std::function<void(bool Allow, const std::string& Path, std::uint32_t ContentType,
                                               const std::string& VolumeLabel, std::uint32_t SerialNumber)>;

class TRotQueryCancel {
public:
    bool Allow = false;  // the answer given; false refuses AutoPlay
    TAllowAutoPlayEvent OnAllowAutoPlay;
    bool Enabled() const { return enabled_; }

    void Enable() { enabled_ = true; }
    // 255 when not enabled; otherwise 5: there is no table of running objects to register in.
    std::uint8_t Register() const { return enabled_ ? 5 : 255; }
    // Nothing was registered, so nothing is revoked.
    void Unregister() {}
    // S_FALSE (refuse) when Allow is false, S_OK when true; the handler is told and cannot change it.
    HRESULT AllowAutoPlay(const std::string& Path, std::uint32_t ContentType, const std::string& Label,
                          std::uint32_t SerialNumber);

private:
    bool enabled_ = false;
};

// Closes the tray of the recorder `device` ("/dev/sr0"). True when the tray was closed, and when
// the device cannot be opened (nothing was tried); false when the drive refused.
bool LoadMedia(const std::string& device);

}  // namespace publishing
