// maintenance_stamp.cpp — reading "LastCompressed", with the one-time take-over from the old place.
#include "database/verify/maintenance_stamp.h"

#include <algorithm>
#include <cmath>

#include "platform/vcl/base/inifiles.h"

namespace database {

namespace {

std::string IniIn(const std::string& folder) {
    return folder.empty() || folder.back() == '/' ? folder + "Tolvaro.ini" : folder + "/Tolvaro.ini";
}

double Finite(double v) {
    return std::isfinite(v) ? v : 0;
}

}  // namespace

double ReadLastCompressed(const std::string& settingsFolder, const std::string& oldFolder) {
    // Reading never raises: a missing or unreadable file reads as empty.
    const std::string path = IniIn(settingsFolder);
    const double stamp = Finite(TIniFile(path).ReadFloat(kMaintenanceSection, kLastCompressedKey, 0));
    if (oldFolder.empty() || IniIn(oldFolder) == path) return stamp;
    TIniFile old(IniIn(oldFolder));
    if (!old.ValueExists(kMaintenanceSection, kLastCompressedKey)) return stamp;
    const double earlier = Finite(old.ReadFloat(kMaintenanceSection, kLastCompressedKey, 0));
    try {
        if (earlier > stamp) TIniFile(path).WriteFloat(kMaintenanceSection, kLastCompressedKey, earlier);
        // Only once the value is safe in the settings folder does it leave the old file.
        old.DeleteKey(kMaintenanceSection, kLastCompressedKey);
    } catch (const std::exception&) {
        // A file that cannot be written: the old value stays where it is and is read again next time.
    }
    return std::max(stamp, earlier);
}

}  // namespace database
