// windows_version.h — the Windows-version class that other subsystems test, the VirtualStore
// mapping, "%NAME%" expansion, the special folders and the administrator test.
//
// There is no Windows version here: the class is 5 (the XP class: no elevation, no VirtualStore)
// unless the environment variable K7_WINDOWS_CLASS names another class (0 to 7), which lets
// tests run the other branches. The VirtualStore mapping is the identity on every class.
#pragma once

#include <cstdint>
#include <string>

class TStrings;

namespace core {

// Platform ids as the version query reports them.
inline constexpr int kPlatformWin9x = 1;
inline constexpr int kPlatformWinNT = 2;

// The class of a reported version: 0 unrecognised (NT above 6), 1 Windows 95, 2 98/ME, 3 NT 4,
// 4 2000, 5 XP, 6 Server 2003, 7 the Vista class (5.3 and up, every 6.x).
std::uint8_t WindowsVersionClassOf(int platformId, int major, int minor);
std::uint8_t GetWindowsVersionClass();
bool IsWin2000OrLater();       // 4..7
bool IsWin2000ToServer2003();  // 4..6
bool IsVistaOrLater();         // 7
bool IsBefore2000();           // not 4..7

// Replaces every %NAME% in text by the environment variable's value (a value is scanned again,
// so references inside it expand too, up to a bound that stops a value naming itself). Unknown
// and empty variables and a lone "%" stay as written. Returns the new text as well.
std::string ExpandEnvVars(std::string& text);

// Protected system folders have no per-user copies here: these leave the path as it is.
void VirtualStorePath(std::string& path, int mode);
// An empty path adds nothing; otherwise the (mapped) path is added to the list.
void AddPathWithVirtualStore(TStrings& list, const std::string& path);
void MapLinkToVirtualStore(std::string& path);

// Special folders, without a final "/"; empty when the system has no such folder.
std::string GetMyDocumentsFolder();    // the XDG documents folder
std::string GetDesktopFolder();        // the XDG desktop folder
std::string GetSendToFolder();         // none: empty
std::string GetFavoritesFolder();      // "Favorites" in the settings folder
std::string GetInternetCacheFolder();  // none: empty
std::string GetLinksFolder();          // the favourites folder on every class
// The folder under which the data shared by all users lives (its "Brontel" folder holds the
// database): $XDG_DATA_HOME. The common-files folder is the same place.
std::string GetCommonAppFolder();
std::string GetCommonFilesFolder();
// The folder whose entries start at login, with a final "/": $XDG_CONFIG_HOME/autostart/.
std::string GetCommonStartupFolder();
// True when a key can be made and removed in the machine-wide store (it is read-only here).
bool HasAdminRights();

}  // namespace core
