// program_key.h — the values under the program's registry key: "HomeFolder",
// "DataBase_Backup" and the 20-entry recent lists ("<Name> List", values "0" to "19") that
// the list menus show.
//
// The entries of a recent list are folder paths. Paths on this file system differ by case, so
// entries are compared exactly ("/Photos" and "/photos" are two folders); the marker of an
// unused entry is a text for the user and matches without regard to case where it is searched
// for. Every routine opens the key (creating it when missing), works and closes it; no exception
// escapes.
#pragma once

#include <string>

#include "platform/vcl/base/datetime.h"

class TMenuItem;

namespace core {

inline constexpr const char* kProgramKey = "\\Software\\Brontel\\K7Tolvaro";
inline constexpr const char* kEntryNotUsed = "(Entry Not Used Yet)";
inline constexpr int kRecentListLength = 20;

// Folder := "HomeFolder" (empty when the key cannot be opened or the value is not a text);
// true only when that folder exists and its drive is ready.
bool ReadHomeFolder(std::string& folder);
bool WriteHomeFolder(const std::string& folder);
// "DataBase_Backup", an 8-byte binary date (days since 30 December 1899).
void WriteDatabaseBackupDate(TDateTime date);
// The stored date; 0 when the value is missing or unreadable; now when the key cannot be opened.
TDateTime ReadDatabaseBackupDate();

// The list menu's first 20 sub-items hold the entries.
// Puts `caption` at the top: an entry equal to it (the last, when several are) is taken out and
// the entries above it move down one; otherwise the last entry drops off. False (nothing changed)
// when the menu has fewer than 20 sub-items.
bool AddMenuListEntry(const std::string& caption, TMenuItem* menu);
bool FillRecentMenu(const std::string& caption, TMenuItem* menu);
// Marks every entry equal to `caption` unused; with `compact` the unused entries move to the end
// and the used ones keep their order.
void ClearMenuListEntry(const std::string& caption, TMenuItem* menu, bool compact);
// Sets the entries from "<name> List"; an empty or missing value gives the unused marker. True when
// the key could be opened and all 20 entries were set.
bool LoadMenuListFromRegistry(const std::string& name, TMenuItem* menu);
// Writes the used entries, each once and packed from "0", then empty texts up to "19". True when
// all 20 values were written.
bool SaveMenuListToRegistry(const std::string& name, TMenuItem* menu);

}  // namespace core
