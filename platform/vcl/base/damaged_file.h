// damaged_file.h — settings files that were damaged on disk: telling them, and keeping the
// damaged file beside the new one so that a rewrite never silently loses it.
#pragma once

#include <string>
#include <string_view>

// True when `bytes` hold control characters that no text settings file holds (NUL and the other
// C0 codes except tab, CR, LF and the end-of-file mark 0x1A).
bool LooksLikeDamagedText(std::string_view bytes);

// Copies `path` beside itself as path + ".damaged-" + the local date and time
// ("settings.ini.damaged-2026-12-18-031502"; "-2", "-3" … added when that name is taken) and
// flushes the copy. The copy's name, or empty when it could not be made.
std::string KeepDamagedCopy(const std::string& path);
