// maintenance_stamp.h — [DataBase] "LastCompressed" of "Tolvaro.ini": the date and time of the
// notes database's last completed compaction. The maintenance window writes it into the settings
// folder; the duplicate finder reads it to offer a compaction after a month.
//
// Earlier, a compaction started from the search window wrote it into a "Tolvaro.ini" beside the
// program instead. A read takes such a value over: the later of the two goes into the settings
// folder and the key leaves the old file, so the old place is read only once.
#pragma once

#include <string>

namespace database {

inline constexpr const char* kMaintenanceSection = "DataBase";
inline constexpr const char* kLastCompressedKey = "LastCompressed";

// The stamp in `settingsFolder` ("Tolvaro.ini" there), after taking over one left in `oldFolder`
// (empty, or the same folder: none). 0 when neither holds one or the files cannot be read.
double ReadLastCompressed(const std::string& settingsFolder, const std::string& oldFolder);

}  // namespace database
